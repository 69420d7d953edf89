#pragma once

#include "model/template_file.h"

#include <QString>

#include <optional>

namespace orv {

/// The events of the local template library.
struct LocalTemplateEvent
{};

/// A set of the local library was saved or changed; every library page lists again.
struct LocalTemplateUpdateEvent : LocalTemplateEvent
{
    using Parent = LocalTemplateEvent;
    qint64 setId = 0;
};

/// The pointer entered (`selected`) or left a catalogue entry of a library page. Folder tiles name the page
/// that shows them, so a chooser and the browser behind it never act on each other's entries.
struct TemplateListSelectEvent
{
    TemplateFile file;
    bool selected = false;
    std::optional<QString> pageId;
};

/// Shows or hides the download-app code over the home page.
struct DisplayDownloadAppQRCode
{
    bool show = false;
};

} // namespace orv
