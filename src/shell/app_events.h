#pragma once

#include "model/template_set.h"

#include <QString>

namespace orv {

/// The template commands of the editing page that the main window carries out.
enum class TemplateState
{
    Create,
    Tab,
};

/// The common base of the application's editing events; the main window hears the whole family.
struct EditEvent
{};

/// A template command from the editing page's shortcuts.
struct KeyboardMainEvent : EditEvent
{
    using Parent = EditEvent;
    TemplateState state = TemplateState::Create;
};

/// Asks the main window to redraw (its shortcuts follow `keyboardShortcutsEnabled`).
struct RefreshMainEvent : EditEvent
{
    using Parent = EditEvent;
};

/// Asks the main window to show the sign-in page.
struct ShowLoginEvent : EditEvent
{
    using Parent = EditEvent;
};

/// Asks the main window to close the current template tab.
struct ExitEditTemplate : EditEvent
{
    using Parent = EditEvent;
};

/// A newly created set to open in a new tab.
struct CreateTemplatePageEvent : EditEvent
{
    using Parent = EditEvent;
    TemplateSet set;
};

/// A set to edit: its tab is selected when open, else a tab is opened.
struct TemplateEditEvent : EditEvent
{
    using Parent = EditEvent;
    TemplateSet set;
};

/// The save state of an open set: changed after an edit, not changed after a save.
struct TemplateSaveOrChangeEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 templateSetId = 0;
    bool changed = false;
};

/// The vendor's desktop configuration was received and kept.
struct ConfigChangeEvent : EditEvent
{
    using Parent = EditEvent;
};

/// A template tab became current; its editing page takes the keyboard.
struct RefreshTemplateEvent : EditEvent
{
    using Parent = EditEvent;
    qint64 templateSetId = 0;
};

/// The interface language changed.
struct ChangeLanguageEvent : EditEvent
{
    using Parent = EditEvent;
};

/// A template needs a newer version of the program; the message is already translated.
struct TemplateVersionsLowEvent : EditEvent
{
    using Parent = EditEvent;
    QString message;
};

/// A vendor configuration was loaded or received.
struct NewVendorConfigEvent
{};

/// A library page (named by its route) reloads its list.
struct TemplateRefreshEvent
{
    QString routeName;
};

} // namespace orv
