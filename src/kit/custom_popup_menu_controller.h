#pragma once

#include <QObject>

namespace orv::kit {

/// Opens and closes the menus of the pop-up menus that listen to it. Both calls notify even when the
/// flag does not change.
class CustomPopupMenuController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] bool menuIsShowing() const { return m_shown; }

    void showMenu();
    void hideMenu();

signals:
    void changed(bool shown);

private:
    bool m_shown = false;
};

} // namespace orv::kit
