#pragma once

#include "cloud/vendor_model.h"
#include "shell/j_state.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orv {

/// The vendor configuration container: the App side or the desktop side of the vendor of the route
/// arguments, switched by the bar's button; each switch builds the side anew.
class VendorConfigPage : public JState
{
    Q_OBJECT
public:
    explicit VendorConfigPage(QWidget* parent = nullptr);

    [[nodiscard]] bool appSide() const { return m_appSide; }

protected:
    void onFirstInit() override;
    /// A tap on a free area takes the keyboard focus from the fields.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showSide();

    bool m_allowed;
    VendorModel m_vendor;
    bool m_appSide = true;
    QLabel* m_title = nullptr;
    QPushButton* m_switch = nullptr;
    QVBoxLayout* m_body = nullptr;
    QPointer<QWidget> m_page;
};

} // namespace orv
