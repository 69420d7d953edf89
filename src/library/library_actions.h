#pragma once

#include "model/template_set.h"

#include <QList>

#include <functional>

class QWidget;

namespace orv {

/// What the library pages do with a local set or folder, shared by the folder browser, the recent list and
/// the flat list.
namespace LibraryActions {

/// Opens `set` for editing: a set already open is brought to the front; a sixth set is refused silently.
/// Pages a listing left undecoded are read before the open request is posted.
void openTemplate(const TemplateSet& set);

/// The hint that a set open in a tab must be saved and closed first.
void showEditHint(QWidget* context);

/// True when any of the ids is open in a template tab.
[[nodiscard]] bool anyOpen(const QList<qint64>& ids);

/// Removes a deleted set's remembered index and its folder with everything in it, in the background.
void clearTemplateCache(qint64 id);

/// Asks to delete the local set; an open set gets the edit hint instead. On confirming, deletes its row
/// and its files and then runs `deleted` (on the UI thread while `context` lives).
void deleteTemplate(QWidget* context, const TemplateSet& set, std::function<void()> deleted);

/// Actions that other areas provide: the print page, sharing and uploading a set. Unset actions do
/// nothing.
struct Hooks
{
    std::function<void(QWidget* context, const TemplateSet& set)> print;
    std::function<void(QWidget* context, const TemplateSet& set)> share;
    std::function<void(QWidget* context, const TemplateSet& set)> upload;
};

void setHooks(Hooks hooks);

/// Print, share and upload as the cards and menus offer them: an open set gets the edit hint; share and
/// upload ask for the sign-in page when nobody is signed in. The hooks get the set with its pages read.
void print(QWidget* context, const TemplateSet& set);
void share(QWidget* context, const TemplateSet& set);
void upload(QWidget* context, const TemplateSet& set);

/// True when a user is signed in; otherwise asks the main window for the sign-in page.
[[nodiscard]] bool isLogin();

} // namespace LibraryActions
} // namespace orv
