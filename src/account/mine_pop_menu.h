#pragma once

#include <QWidget>

class QLabel;

namespace orv {

namespace kit {
class CustomPopupMenuController;
}

/// The account menu of the home settings column: who is signed in, and a menu to change the password or
/// log out. It reads the current user at every redraw and redraws when the login changes.
class MinePopMenu : public QWidget
{
    Q_OBJECT
public:
    explicit MinePopMenu(QWidget* parent = nullptr);

    [[nodiscard]] bool menuOpen() const { return m_menuOpen; }

    /// The shown name: the masked name of the current user, cut at 11 characters.
    [[nodiscard]] QString shownName() const;

    void refresh();

private:
    QWidget* buildMenu();
    void changePassword();

    kit::CustomPopupMenuController* m_controller;
    QLabel* m_name;
    QLabel* m_triangle;
    bool m_menuOpen = false;
};

} // namespace orv
