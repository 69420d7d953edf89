#pragma once

#include <QWidget>

namespace orv {

/// The product picture and slogan, the version, the rights notices and the links to the user agreement
/// and the privacy statement. The settings page shows it inside an alert.
class AboutPage : public QWidget
{
    Q_OBJECT
public:
    explicit AboutPage(const QString& version, QWidget* parent = nullptr);
};

} // namespace orv
