#pragma once

#include "editor/edit_events.h"
#include "model/template_set.h"

#include <QString>

namespace orv {

// The editing events the main window hears (EditEvent and its family) are in editor/edit_events.h.

/// A vendor configuration was loaded or received.
struct NewVendorConfigEvent
{};

/// A library page (named by its route) reloads its list.
struct TemplateRefreshEvent
{
    QString routeName;
};

} // namespace orv
