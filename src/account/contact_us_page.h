#pragma once

#include "cloud/vendor_model.h"
#include "shell/j_state.h"

class QLabel;

namespace orv {

/// The current vendor's telephone, website and e-mail, and for the maker's own site its two QR codes. The
/// vendor record is asked for once per run and then kept.
class ContactUsPage : public JState
{
    Q_OBJECT
public:
    explicit ContactUsPage(QWidget* parent = nullptr);

    [[nodiscard]] const VendorModel& vendor() const { return m_vendor; }

protected:
    void retranslate() override;

private:
    void requestData();
    void display(const VendorModel& vendor);
    void refresh();

    VendorModel m_vendor;
    QLabel* m_phone;
    QWidget* m_websiteItem;
    QLabel* m_website;
    QLabel* m_email;
    QWidget* m_qrRow;
    QLabel* m_phoneLabel;
    QLabel* m_websiteLabel;
    QLabel* m_emailLabel;
    QLabel* m_wechatCaption;
    QLabel* m_appCaption;
};

} // namespace orv
