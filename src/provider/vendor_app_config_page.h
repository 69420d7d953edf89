#pragma once

#include "cloud/machine_model.h"
#include "cloud/vendor_config.h"
#include "cloud/vendor_model.h"
#include "shell/j_state.h"

#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;

namespace orv {

class BannerFilter;
class MenuGrid;
class NavImageCard;
class PictureBox;
class RecordGate;
class ReorderGrid;

/// A vendor's configuration of the mobile App: printers, mall address, logo, hidden menus, two carousels
/// and two splash lists.
class VendorAppConfigPage : public JState
{
    Q_OBJECT
public:
    explicit VendorAppConfigPage(VendorModel vendor, QWidget* parent = nullptr);

    /// The printer-model catalogue of the process, filled once by the first App page.
    [[nodiscard]] static std::shared_ptr<std::vector<MachineModel>> catalogue();
    /// Forgets the catalogue; tests start from a fresh process.
    static void resetCatalogue();

protected:
    void onFirstInit() override;

private:
    void getAllPrinterList();
    void getConfig();
    void applyConfig();
    void drawPrinters();
    [[nodiscard]] QWidget* printerTile(int index);
    void addPrinters();
    void change();
    void uploadLogo();
    void commitVendorInfo();
    void setBusy(bool busy);

    VendorModel m_vendor;
    QString m_vendorId;
    VendorConfig m_config;
    std::optional<VendorConfig> m_loaded;
    bool m_catalogueReady = false;
    QList<std::shared_ptr<VendorPrinter>> m_printers;
    std::optional<QString> m_pickedLogo;
    ReorderGrid* m_printerGrid;
    QLineEdit* m_mall = nullptr;
    PictureBox* m_logo;
    MenuGrid* m_menus;
    BannerFilter* m_filter;
    NavImageCard* m_banner = nullptr;
    NavImageCard* m_bannerHD = nullptr;
    NavImageCard* m_splash = nullptr;
    NavImageCard* m_splashHD = nullptr;
    QPushButton* m_submit;
    RecordGate* m_gate = nullptr;
};

} // namespace orv
