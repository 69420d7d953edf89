#pragma once

#include <QWidget>

namespace orv {

/// The content of the main window; its template tabs arrive with the shell.
class MainPage : public QWidget
{
    Q_OBJECT
public:
    explicit MainPage(QWidget* parent = nullptr);
};

} // namespace orv
