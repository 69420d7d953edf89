#pragma once

#include "cloud/cloud_events.h"
#include "editor/edit_events.h"

#include <QString>

namespace orv {

/// A vendor configuration was loaded or received.
struct NewVendorConfigEvent
{};

/// A library page (named by its route) reloads its list.
struct TemplateRefreshEvent
{
    QString routeName;
};

} // namespace orv
