/*
 * Declares a page whose m_config is the working copy of the record: loading replaces it, and a
 * save writes the fields into it before sending it.
 */
#pragma once

#include "cloud/vendor_model.h"
#include "cloud/vendor_p_config.h"
#include "shell/j_state.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace orv {

class BannerFilter;
class MenuGrid;
class NavImageCard;
class PictureBox;
class RecordGate;

/// A vendor's desktop configuration: home logo, website and driver addresses, hidden menus, and the
/// desktop home carousel.
class VendorPConfigPage : public JState
{
    Q_OBJECT
public:
    explicit VendorPConfigPage(VendorModel vendor, QWidget* parent = nullptr);

protected:
    void onFirstInit() override;

private:
    void getPConfig();
    void change();
    // Ends in commitVendorInfo() when the upload succeeds, so a submit calls one or the other.
    void uploadLogo();
    void commitVendorInfo();
    void setBusy(bool busy);

    VendorModel m_vendor;
    QString m_vendorId;
    VendorPConfig m_config;
    // Local path of a logo not uploaded yet; empty otherwise.
    std::optional<QString> m_pickedLogo;
    PictureBox* m_logo;
    QLineEdit* m_website = nullptr;
    QLineEdit* m_driver = nullptr;
    MenuGrid* m_menus;
    BannerFilter* m_filter;
    NavImageCard* m_banners;
    QPushButton* m_submit;
    RecordGate* m_gate = nullptr;
};

} // namespace orv
