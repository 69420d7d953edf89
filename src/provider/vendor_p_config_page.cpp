/*
 * Loads a vendor's desktop configuration into a form and saves the edited form back. getPConfig()
 * fills m_config and the fields, and the form stays disabled behind m_gate until that request has
 * succeeded once. A submit runs from the confirmation through uploadLogo(), when a new logo is
 * waiting in m_pickedLogo, to commitVendorInfo(), which copies the fields into m_config and sends
 * it whole. The request callbacks hold the page through a QPointer, since an answer may arrive
 * after the page is gone.
 */
#include "provider/vendor_p_config_page.h"

#include "base/log.h"
#include "base/time_utils.h"
#include "cloud/upload_util.h"
#include "cloud/vendor_request.h"
#include "shell/overlay_service.h"
#include "provider/nav_image_card.h"
#include "provider/vendor_rules.h"
#include "provider/vendor_widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orv {

// m_vendorId reads the member m_vendor, not the parameter already moved from, so m_vendor has to
// stay declared before it. m_banners waits for its options, which are put together in the body.
VendorPConfigPage::VendorPConfigPage(VendorModel vendor, QWidget* parent)
    : JState(parent)
    , m_vendor(std::move(vendor))
    , m_vendorId(m_vendor.vendorId.value_or(QString()))
    , m_logo(new PictureBox(QStringLiteral("pConfigLogo")))
    , m_menus(new MenuGrid(VendorRules::desktopMenus(), QStringLiteral("pConfigMenu_")))
    , m_filter(new BannerFilter(this))
    , m_banners(nullptr)
    , m_submit(VendorWidgets::primaryButton(QStringLiteral("提交修改"), QStringLiteral("pConfigSubmit")))
{
    setObjectName(QStringLiteral("vendorPConfigPage"));
    // A vendor without a stored record is saved from this m_config, so it needs the id before any
    // load.
    m_config.vendorId = m_vendorId;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    QVBoxLayout* base = nullptr;
    column->addWidget(VendorWidgets::card(&base));
    base->addWidget(VendorWidgets::heading(QStringLiteral("编辑首页LOGO")));
    connect(m_logo, &QPushButton::clicked, this, &VendorPConfigPage::change);
    base->addWidget(m_logo);
    base->addWidget(VendorWidgets::hint(
            QStringLiteral("(建议上传尺寸为高120px*宽300px的白色LOGO、png格式，大小不高于100kb)")));
    base->addWidget(VendorWidgets::heading(QStringLiteral("官网地址"), 14));
    base->addWidget(VendorWidgets::addressField(
            &m_website, QStringLiteral("pConfigWebsite"), QStringLiteral("请输入官网地址（选填）")));
    base->addWidget(VendorWidgets::heading(QStringLiteral("PC打印驱动下载地址"), 14));
    base->addWidget(VendorWidgets::addressField(
            &m_driver, QStringLiteral("pConfigDriver"), QStringLiteral("请输入PC打印驱动下载地址（选填）")));
    base->addWidget(VendorWidgets::heading(QStringLiteral("选择需要隐藏的页面"), 14));
    base->addWidget(m_menus);
    connect(m_submit, &QPushButton::clicked, this, [this] {
        VendorWidgets::confirm(
                this, m_vendor.name, QStringLiteral("是否提交以上内容"), [self = QPointer(this)] {
                    if (!self)
                        return;
                    if (QWidget* focus = QApplication::focusWidget())
                        focus->clearFocus();
                    // The logo goes first: the record stores its remote address, which
                    // uploadLogo() puts into m_config before it saves.
                    if (self->m_pickedLogo)
                        self->uploadLogo();
                    else
                        self->commitVendorInfo();
                });
    });
    base->addWidget(m_submit, 0, Qt::AlignLeft);

    NavImageCard::Options options;
    // The same type that getPConfig() keeps when it picks the carousel's entries from the record.
    options.type = 4;
    options.title = QStringLiteral("编辑PC首页轮播图");
    options.hint = QStringLiteral("(建议上传高360px*宽900px的轮播图，大小不超过1M)");
    options.question = QStringLiteral("是否提交当前修改的首页轮播图");
    options.vendorId = m_vendorId;
    options.confirmTitle = [this] { return m_vendor.name; };
    m_banners = new NavImageCard(options, m_filter);
    column->addWidget(m_banners);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    // The gate disables body only and sits beside the scroll area, so its retry button stays
    // usable while the form is locked.
    m_gate = new RecordGate(body, QStringLiteral("pConfig"), [this] { getPConfig(); });
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_gate);
    page->addWidget(scroll);
}

void VendorPConfigPage::onFirstInit()
{
    getPConfig();
}

void VendorPConfigPage::getPConfig()
{
    // Lifts with the request whichever way it ends, also when no callback is called (an expired sign-in).
    const auto loading = std::make_shared<LoadingGuard>(this);
    (void)VendorRequest::getVendorPConfigById(
            m_vendorId,
            [self = QPointer(this), loading](std::optional<VendorPConfig> config) {
                // Released before the check of self, so the loading display ends even when the
                // page is already gone.
                loading->release();
                if (!self)
                    return;
                // A vendor without a stored configuration gets its first one from this page.
                self->m_gate->open();
                if (!config)
                    return;
                self->m_config = std::move(*config);
                // A record without hideMenus clears every tile, while an absent website or driver
                // address leaves its field as it is.
                self->m_menus->select(self->m_config.hideMenus.value_or(QStringList()));
                if (self->m_config.homeWebsite)
                    self->m_website->setText(*self->m_config.homeWebsite);
                if (self->m_config.driverUrl)
                    self->m_driver->setText(*self->m_config.driverUrl);
                if (self->m_config.banner) {
                    QList<NavImageEntity> banners;
                    for (const NavImageEntity& entry : *self->m_config.banner) {
                        if (entry.type == 4)
                            banners.append(entry);
                    }
                    self->m_banners->setEntries(banners);
                }
                // A picked logo that is not uploaded yet is shown in preference to the stored one.
                self->m_logo->showPicture(self->m_pickedLogo, self->m_config.homeLogo);
            },
            [self = QPointer(this), loading](int, const QString& message) {
                loading->release();
                if (!self)
                    return;
                toast(self, QStringLiteral("获取服务商信息失败，") + message, kToastError);
                self->m_gate->failed();
            });
}

// A pick is only remembered and previewed; the upload waits for the submit. A cancelled or refused
// pick leaves the earlier one in place.
void VendorPConfigPage::change()
{
    if (std::optional<QString> path =
                VendorWidgets::pickPicture(this, VendorRules::kLogoLimitKb, VendorWidgets::logoTooLarge())) {
        m_pickedLogo = path;
        m_logo->showPicture(m_pickedLogo, m_config.homeLogo);
    }
}

void VendorPConfigPage::setBusy(bool busy)
{
    m_submit->setEnabled(!busy);
}

// Needs a value in m_pickedLogo, which it dereferences. After a successful upload the submit
// button stays disabled, and commitVendorInfo() takes over the busy state.
void VendorPConfigPage::uploadLogo()
{
    setBusy(true);
    const QString key = VendorRules::pictureKey(QStringLiteral("editLogo_"), TimeUtils::currentTimeMillis());
    UploadUtil::uploadFile(
            UploadFile{*m_pickedLogo, key},
            [self = QPointer(this), key](int code, const QString&, const std::optional<QString>&) {
                if (!self)
                    return;
                if (code != 0) {
                    // The pick is kept, so the next submit uploads it again under a key with the
                    // new time.
                    self->setBusy(false);
                    toast(self, QStringLiteral("logo上传失败, 请重试"), kToastError);
                    jLog("logo上传失败, 请重试");
                    return;
                }
                self->m_config.homeLogo = UploadUtil::getRemoteFileUrl(key);
                // Cleared before the save: should that fail, the next submit sends the address
                // already in m_config without a second upload.
                self->m_pickedLogo.reset();
                self->commitVendorInfo();
            });
}

void VendorPConfigPage::commitVendorInfo()
{
    if (!m_pickedLogo && m_config.homeLogo && m_config.homeLogo->isEmpty()) {
        setBusy(false);
        toast(this, QStringLiteral("请上传Logo"), kToastError);
        return;
    }
    // An emptied field is sent as empty text, not as an absent value.
    m_config.homeWebsite = m_website->text();
    m_config.driverUrl = m_driver->text();
    m_config.hideMenus = m_menus->selectedIds();
    jLog(QString::fromStdString(m_config.toJson().dump()));
    setBusy(true);
    // Both callbacks share the guard, and whichever runs resets it first; if neither does, it goes
    // with the last copy of them.
    auto loading = std::make_shared<std::optional<LoadingGuard>>();
    loading->emplace(this);
    (void)VendorRequest::setPConfig(
            m_config,
            [self = QPointer(this), loading](const nlohmann::ordered_json& data) {
                loading->reset();
                if (!self)
                    return;
                self->setBusy(false);
                self->m_logo->showPicture(self->m_pickedLogo, self->m_config.homeLogo);
                toast(self, QStringLiteral("操作成功"), kToastSuccess);
                jLog(QStringLiteral("操作成功") + QString::fromStdString(data.dump()));
            },
            [self = QPointer(this), loading](int, const QString& message) {
                loading->reset();
                if (!self)
                    return;
                self->setBusy(false);
                toast(self, QStringLiteral("操作失败，请重试"), kToastError);
                jLog(QStringLiteral("操作失败，请重试") + message);
            });
}

} // namespace orv
