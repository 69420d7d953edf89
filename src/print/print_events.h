#pragma once

#include <QtGlobal>

namespace orv {

/// A set of the local library changed in the catalogue; its lists refresh.
struct LocalTemplateUpdateEvent
{
    qint64 templateSetId = 0;
};

/// A set was saved or changed outside its editing tab.
struct TemplateSaveOrChangeEvent
{
    qint64 templateSetId = 0;
    bool changed = true;
};

} // namespace orv
