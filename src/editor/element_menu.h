#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QMenu;
class QWidget;

namespace orv {

/// The menu of a right-clicked element: lock or unlock, copy, rotate by 90, 180 or 270 degrees (a
/// submenu), delete. Each entry posts its edit event for the set; the canvas applies it to its selection.
namespace ElementMenu {

/// A native menu owned by `parent`, not yet shown; `translate` gives the text of a translation key.
[[nodiscard]] QMenu*
create(QWidget* parent, bool locked, qint64 setId, const std::function<QString(const QString&)>& translate);

} // namespace ElementMenu
} // namespace orv
