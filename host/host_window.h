#pragma once

#include <QMainWindow>

namespace orv {

/// The native main window: it holds the application's content and ends the program when closed.
class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit HostWindow(QWidget* parent = nullptr);
};

} // namespace orv
