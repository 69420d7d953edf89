#pragma once

#include "editor/edit_events.h"
#include "model/template_file.h"

#include <QString>

#include <optional>

namespace orv {

/// The pointer entered (`selected`) or left a catalogue entry of a library page. Folder tiles name the page
/// that shows them, so a chooser and the browser behind it never act on each other's entries.
struct TemplateListSelectEvent
{
    TemplateFile file;
    bool selected = false;
    std::optional<QString> pageId;
};

} // namespace orv
