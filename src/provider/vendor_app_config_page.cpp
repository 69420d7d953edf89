/*
 * Edits the app configuration of one vendor: printers, mall address, home logo, hidden menus and
 * the banner and splash pictures. Two requests feed the page, the shared printer catalogue and the
 * vendor's configuration, and applyConfig() fills the controls once both have ended, in whichever
 * order. From then on m_config is the working copy and m_printers holds the printers as shared
 * entries that the tiles and their editor work on. Submitting uploads a newly picked logo first,
 * then gathers the controls into m_config and sends it.
 */
#include "provider/vendor_app_config_page.h"

#include "base/async.h"
#include "base/log.h"
#include "base/time_utils.h"
#include "cloud/upload_util.h"
#include "cloud/vendor_request.h"
#include "shell/navigator.h"
#include "shell/overlay_service.h"
#include "shell/router.h"
#include "provider/edit_printer_models.h"
#include "provider/nav_image_card.h"
#include "provider/vendor_pages.h"
#include "provider/vendor_rules.h"
#include "provider/vendor_widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {
namespace {

// Holds the catalogue for the whole process, so later pages need not load it again. It returns a
// reference because resetCatalogue() swaps the pointer itself, which is never null.
std::shared_ptr<std::vector<MachineModel>>& catalogueSlot()
{
    static auto models = std::make_shared<std::vector<MachineModel>>();
    return models;
}

// Picks the entries of one type in their original order; a negative type takes them all. With
// types 1, 3, 1 the call for 1 gives the first and third entry, and -1 gives all three. A missing
// list gives an empty one.
QList<NavImageEntity> ofType(const std::optional<std::vector<NavImageEntity>>& list, int type)
{
    QList<NavImageEntity> entries;
    if (list) {
        for (const NavImageEntity& entry : *list) {
            if (type < 0 || entry.type == type)
                entries.append(entry);
        }
    }
    return entries;
}

} // namespace

// Hands out the shared vector, not a copy of the models, so a change to a model is seen by
// everyone who holds it.
std::shared_ptr<std::vector<MachineModel>> VendorAppConfigPage::catalogue()
{
    return catalogueSlot();
}

// Puts a new vector in place instead of clearing the old one, so a dialog or callback that still
// holds the old one keeps its models. The next page finds the catalogue empty and loads it.
void VendorAppConfigPage::resetCatalogue()
{
    catalogueSlot() = std::make_shared<std::vector<MachineModel>>();
}

// Builds the page and connects it; the data comes with onFirstInit(). m_vendorId is read from
// m_vendor in the initialiser list, so m_vendor must be declared before it.
VendorAppConfigPage::VendorAppConfigPage(VendorModel vendor, QWidget* parent)
    : JState(parent)
    , m_vendor(std::move(vendor))
    , m_vendorId(m_vendor.vendorId.value_or(QString()))
    , m_printerGrid(new ReorderGrid(8))
    , m_logo(new PictureBox(QStringLiteral("appConfigLogo")))
    , m_menus(new MenuGrid(VendorRules::appMenus(), QStringLiteral("appConfigMenu_")))
    , m_filter(new BannerFilter(this))
    , m_submit(VendorWidgets::primaryButton(QStringLiteral("提交修改"), QStringLiteral("appConfigSubmit")))
{
    setObjectName(QStringLiteral("vendorAppConfigPage"));
    // Stands in until applyConfig() replaces the whole of m_config, and gives the confirm dialogs
    // a name up to that point.
    m_config.vendorId = m_vendorId;
    m_config.name = m_vendor.name;
    m_config.region = m_vendor.region;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    QVBoxLayout* base = nullptr;
    column->addWidget(VendorWidgets::card(&base));
    auto* printerTitle = new QHBoxLayout;
    printerTitle->addWidget(VendorWidgets::heading(QStringLiteral("添加打印机")));
    printerTitle->addWidget(VendorWidgets::hint(QStringLiteral("长按可拖动排序")));
    printerTitle->addStretch(1);
    base->addLayout(printerTitle);
    m_printerGrid->setObjectName(QStringLiteral("appConfigPrinters"));
    // The grid reports a move by index, and m_printers has to follow because it sets the order
    // that is saved. The redraw is queued, so the tiles are not replaced while the grid is still
    // inside its own signal.
    connect(m_printerGrid, &ReorderGrid::moved, this, [this](int from, int to) {
        VendorRules::moveItem(m_printers, from, to);
        QMetaObject::invokeMethod(this, &VendorAppConfigPage::drawPrinters, Qt::QueuedConnection);
    });
    base->addWidget(m_printerGrid);
    base->addWidget(VendorWidgets::heading(QStringLiteral("移动商城地址"), 14));
    base->addWidget(VendorWidgets::addressField(
            &m_mall, QStringLiteral("appConfigMall"), QStringLiteral("请输入商城地址(选填)")));
    base->addWidget(VendorWidgets::heading(QStringLiteral("编辑首页LOGO"), 14));
    connect(m_logo, &QPushButton::clicked, this, &VendorAppConfigPage::change);
    base->addWidget(m_logo);
    base->addWidget(VendorWidgets::hint(
            QStringLiteral("(建议上传尺寸为高120px*宽300px的白色LOGO、png格式，大小不高于100kb)")));
    base->addWidget(VendorWidgets::heading(QStringLiteral("选择需要隐藏的页面"), 14));
    base->addWidget(m_menus);
    connect(m_submit, &QPushButton::clicked, this, [this] {
        VendorWidgets::confirm(this,
                               m_config.name.value_or(m_vendor.name),
                               QStringLiteral("是否提交以上内容"),
                               [self = QPointer(this)] {
                                   // The page can be gone by the time the question is answered.
                                   if (!self)
                                       return;
                                   if (QWidget* focus = QApplication::focusWidget())
                                       focus->clearFocus();
                                   // The configuration stores the remote address of the logo, so a
                                   // newly picked file has to be uploaded before the configuration
                                   // is sent.
                                   if (self->m_pickedLogo)
                                       self->uploadLogo();
                                   else
                                       self->commitVendorInfo();
                               });
    });
    base->addWidget(m_submit, 0, Qt::AlignLeft);

    // The type tells the picture cards apart: 1 and 3 are the banners of App and HD, 0 and 2 their
    // splash pictures. All four cards share one m_filter.
    auto makeCard =
            [this, column](int type, const char* title, const char* hint, const char* question, bool splash) {
                NavImageCard::Options options;
                options.type = type;
                options.title = QString::fromUtf8(title);
                options.hint = QString::fromUtf8(hint);
                options.question = QString::fromUtf8(question);
                options.splash = splash;
                options.vendorId = m_vendorId;
                // Passed as a function so that the name is read when the question is asked, by
                // which time the loaded configuration may have replaced the first one.
                options.confirmTitle = [this] { return m_config.name.value_or(m_vendor.name); };
                auto* card = new NavImageCard(options, m_filter);
                column->addWidget(card);
                return card;
            };
    const char* bannerHint = "(建议上传高360px*宽900px的轮播图，大小不超过1M)";
    const char* bannerQuestion = "是否提交当前修改的首页轮播图";
    const char* splashQuestion = "是否提交当前修改的闪屏图";
    m_banner = makeCard(1, "编辑App首页轮播图", bannerHint, bannerQuestion, false);
    m_bannerHD = makeCard(3, "编辑HD首页轮播图", bannerHint, bannerQuestion, false);
    m_splash =
            makeCard(0, "编辑闪屏", "(建议上传高1920px*宽1080px的图片，大小不超过1M)", splashQuestion, true);
    m_splashHD = makeCard(2, "编辑HD闪屏", "大小不超过1M", splashQuestion, true);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    // The gate is given getConfig() as its callback. A load ends either in open(), called by
    // applyConfig(), or in failed().
    m_gate = new RecordGate(body, QStringLiteral("appConfig"), [this] { getConfig(); });
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_gate);
    page->addWidget(scroll);
    // No printers are known yet, so this puts up just the tile for adding them.
    drawPrinters();
}

// Asks for the catalogue when no earlier page has filled it, and for the configuration in any
// case. The two requests run side by side.
void VendorAppConfigPage::onFirstInit()
{
    m_catalogueReady = !catalogue()->empty();
    if (!m_catalogueReady)
        getAllPrinterList();
    else
        drawPrinters();
    getConfig();
}

// Loads the shared catalogue. Both outcomes mark it as ready, because applyConfig() would
// otherwise hold back the configuration for good.
void VendorAppConfigPage::getAllPrinterList()
{
    (void)VendorRequest::getAllList(
            [self = QPointer(this)](std::vector<MachineModel> models) {
                auto shared = catalogue();
                // Two pages can have asked at the same time; without this check the second answer
                // would list each model twice. Filling comes before the test of self, so the
                // catalogue is kept even if this page has closed.
                if (shared->empty())
                    shared->insert(shared->end(), models.begin(), models.end());
                if (!self)
                    return;
                self->m_catalogueReady = true;
                self->drawPrinters();
                // Applies a configuration that arrived earlier and was held back for the
                // catalogue.
                self->applyConfig();
            },
            [self = QPointer(this)](int, const QString& message) {
                if (!self)
                    return;
                // The shared catalogue is not filled here, so while it is empty a page opened
                // later asks for it again.
                toast(self, QStringLiteral("获取打印机列表失败, ") + message, kToastError);
                // Stored printers are still listed, without the catalogue's brand.
                self->m_catalogueReady = true;
                self->drawPrinters();
                self->applyConfig();
            });
}

// Loads the configuration into m_loaded and leaves it to applyConfig() to decide whether it can be
// used yet.
void VendorAppConfigPage::getConfig()
{
    // Lifts with the request whichever way it ends, also when no callback is called (an expired sign-in).
    const auto loading = std::make_shared<LoadingGuard>(this);
    (void)VendorRequest::getVendorConfigById(
            m_vendorId,
            [self = QPointer(this), loading](VendorConfig config) {
                // Comes before the test of self, so the loading state is lifted even when the page
                // is gone.
                loading->release();
                if (!self)
                    return;
                self->m_loaded = std::move(config);
                self->applyConfig();
            },
            [self = QPointer(this), loading](int, const QString& message) {
                loading->release();
                if (!self)
                    return;
                toast(self, QStringLiteral("获取服务商信息失败，") + message, kToastError);
                self->m_gate->failed();
            });
}

// Called after each of the two answers. If the configuration comes first, this call returns and
// the catalogue's call does the work; if the catalogue comes first, m_loaded is still empty and
// the configuration's call does it.
void VendorAppConfigPage::applyConfig()
{
    // The printers are matched against the whole catalogue, so the page waits for it.
    if (!m_loaded || !m_catalogueReady)
        return;
    m_config = std::move(*m_loaded);
    // A moved-from optional still counts as filled, so without the reset a later call would apply
    // an emptied configuration.
    m_loaded.reset();
    m_printers.clear();
    const QList<VendorPrinter> printers = VendorRules::matchPrinters(
            m_config.allPTSupports.value_or(std::vector<VendorPrinter>()), *catalogue());
    // Each printer gets its own shared entry, which a tile can hold on to while the list is
    // reordered.
    for (const VendorPrinter& printer : printers)
        m_printers.append(std::make_shared<VendorPrinter>(printer));
    m_menus->select(m_config.hideMenus.value_or(QStringList()));
    // A missing address leaves the field as it is.
    if (m_config.mall)
        m_mall->setText(*m_config.mall);
    // Both banners come in one list and are split by type, while the splash pictures come as two
    // lists that are taken whole. For a missing list the card keeps its entries.
    if (m_config.banner) {
        m_banner->setEntries(ofType(m_config.banner, 1));
        m_bannerHD->setEntries(ofType(m_config.banner, 3));
    }
    if (m_config.splash)
        m_splash->setEntries(ofType(m_config.splash, -1));
    if (m_config.splashHD)
        m_splashHD->setEntries(ofType(m_config.splashHD, -1));
    // A logo picked earlier is not dropped by a load; it is passed along and still waits for the
    // submit.
    m_logo->showPicture(m_pickedLogo, m_config.homeLogo);
    drawPrinters();
    // Comes last, when the controls already show the loaded values.
    m_gate->open();
}

// Builds the tiles anew from m_printers. A tile holds its texts as they were when it was made, so
// a change to the list or to a printer needs this call. The add tile is passed separately because
// it matches no index in m_printers.
void VendorAppConfigPage::drawPrinters()
{
    QList<QWidget*> tiles;
    for (int i = 0; i < m_printers.size(); ++i)
        tiles.append(printerTile(i));
    auto* add = new QPushButton(QStringLiteral("+"));
    add->setObjectName(QStringLiteral("appConfigAddPrinter"));
    add->setFixedSize(110, 90);
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px dashed #BBB; background: #F7F7F7; font-size: 28px; "
                           "color: #999; }"));
    // Models can be added once the catalogue has answered.
    add->setEnabled(m_catalogueReady);
    connect(add, &QPushButton::clicked, this, &VendorAppConfigPage::addPrinters);
    m_printerGrid->setTiles(tiles, add);
}

// Builds the tile of one printer. The handlers capture the shared entry and not the index, which
// may point to another printer after a move or a removal.
QWidget* VendorAppConfigPage::printerTile(int index)
{
    const std::shared_ptr<VendorPrinter> printer = m_printers[index];
    const QString name = printer->name.value_or(QString());
    // The brand goes in brackets under the name. Name A with brand B gives A and (B) on two lines;
    // without a name the brand is left out too.
    const QString brand = name.isEmpty() || !printer->brand
                                  ? QString()
                                  : QStringLiteral("(") + *printer->brand + QLatin1Char(')');
    auto* tile = new QPushButton(name + QLatin1Char('\n') + brand);
    tile->setObjectName(QStringLiteral("appPrinter%1").arg(index));
    tile->setFixedSize(110, 90);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setStyleSheet(
            QStringLiteral("QPushButton { background: white; border: 1px solid #DDD; border-radius: 6px; "
                           "padding-top: 16px; }"));
    auto* kind = new QLabel(VendorRules::printerKind(printer->ptType) + QLatin1Char('\n')
                                    + VendorRules::printerLink(printer->connect),
                            tile);
    kind->setObjectName(QStringLiteral("appPrinterKind"));
    kind->setStyleSheet(QStringLiteral("color: #397CE8; font-size: 10px; background: transparent;"));
    kind->move(4, 2);
    // The label lies over the tile, so mouse events on it are let through to the tile below.
    kind->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* remove = new QToolButton(tile);
    remove->setObjectName(QStringLiteral("appPrinterRemove"));
    remove->setText(QStringLiteral("✕"));
    remove->setAutoRaise(true);
    // 88 plus the width of 22 is 110, so the button ends flush with the right edge of the tile.
    remove->setGeometry(88, 0, 22, 22);
    connect(remove, &QToolButton::clicked, this, [this, printer] {
        // Compares pointers, so of two printers with equal values just the one of this tile goes.
        m_printers.removeAll(printer);
        // Queued because the button that sent the signal sits on a tile that the redraw replaces.
        QMetaObject::invokeMethod(this, &VendorAppConfigPage::drawPrinters, Qt::QueuedConnection);
    });
    connect(tile, &QPushButton::clicked, this, [this, printer] {
        QVariantMap arguments;
        // The editor receives the shared entry itself. When it closes the tiles are redrawn
        // whatever the result, as the printer may have changed.
        arguments.insert(QLatin1String(VendorPages::kPrinterArgument),
                         QVariant::fromValue(EditPrinterInfoArguments{printer}));
        DialogHandle handle =
                Navigator::pushNamed(this, QLatin1String(GlobalRouters::kPageEditPrinterInfo), arguments);
        handle.result.then(this, Async::reported([self = QPointer(this)](const QVariant&) {
                               if (self)
                                   self->drawPrinters();
                           }));
    });
    return tile;
}

// Lets the user choose models and appends a printer for each. The selected flags in the catalogue
// carry the choice; the value the dialog returns is not read.
void VendorAppConfigPage::addPrinters()
{
    const auto models = catalogue();
    // The models are shared and keep their flags after a dialog, so without this the earlier
    // choice would be added once more.
    for (MachineModel& model : *models)
        model.selected = false;
    DialogHandle handle = showEditPrinterDialog(this, models);
    handle.result.then(this, Async::reported([self = QPointer(this), models](const QVariant&) {
                           if (!self)
                               return;
                           // Appends at the end in catalogue order. The captured pointer is the
                           // vector the dialog worked on, even if the catalogue was reset
                           // meanwhile.
                           for (const MachineModel& model : *models) {
                               if (model.selected)
                                   self->m_printers.append(std::make_shared<VendorPrinter>(
                                           VendorRules::printerFromModel(model)));
                           }
                           self->drawPrinters();
                       }));
}

// Keeps the local path and shows the picture; the upload waits for the submit. If no path comes
// back, the earlier choice stays.
void VendorAppConfigPage::change()
{
    if (std::optional<QString> path =
                VendorWidgets::pickPicture(this, VendorRules::kLogoLimitKb, VendorWidgets::logoTooLarge())) {
        m_pickedLogo = path;
        m_logo->showPicture(m_pickedLogo, m_config.homeLogo);
    }
}

// Blocks a second submit while an upload or a save is running.
void VendorAppConfigPage::setBusy(bool busy)
{
    m_submit->setEnabled(!busy);
}

// Needs m_pickedLogo to be set, as it is read without a check. The key is built from the current
// time in milliseconds, so a later upload does not reuse it.
void VendorAppConfigPage::uploadLogo()
{
    setBusy(true);
    const QString key = VendorRules::pictureKey(QStringLiteral("editLogo_"), TimeUtils::currentTimeMillis());
    UploadUtil::uploadFile(
            UploadFile{*m_pickedLogo, key},
            [self = QPointer(this), key](int code, const QString&, const std::optional<QString>&) {
                if (!self)
                    return;
                // m_pickedLogo is kept on failure, so the next submit tries the upload again.
                if (code != 0) {
                    self->setBusy(false);
                    toast(self, QStringLiteral("logo上传失败, 请重试"), kToastError);
                    jLog("logo上传失败, 请重试");
                    return;
                }
                self->m_config.homeLogo = UploadUtil::getRemoteFileUrl(key);
                // The remote address is now in m_config. If the save that follows fails, the next
                // submit sends that address without a second upload.
                self->m_pickedLogo.reset();
                self->commitVendorInfo();
            });
}

// Gathers the controls into m_config and sends it, directly after the question or once the logo is
// uploaded.
void VendorAppConfigPage::commitVendorInfo()
{
    // Stops for a logo address that is present but empty; a missing one passes.
    if (!m_pickedLogo && m_config.homeLogo && m_config.homeLogo->isEmpty()) {
        // On the way through uploadLogo() the button is already disabled and would stay so after
        // this return.
        setBusy(false);
        toast(this, QStringLiteral("请上传Logo"), kToastError);
        return;
    }
    m_config.mall = m_mall->text();
    m_config.hideMenus = m_menus->selectedIds();
    // Copies the printers in tile order; the shared entries stay with the tiles for further
    // editing.
    std::vector<VendorPrinter> printers;
    for (const auto& printer : std::as_const(m_printers))
        printers.push_back(*printer);
    m_config.allPTSupports = std::move(printers);
    jLog(QString::fromStdString(m_config.toJson().dump()));
    setBusy(true);
    // Both callbacks share one guard, and whichever runs resets it to end the loading state. If
    // neither runs, the guard goes with the last copy of the callbacks.
    auto loading = std::make_shared<std::optional<LoadingGuard>>();
    loading->emplace(this);
    (void)VendorRequest::setConfig(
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
                // m_config and the controls keep their values, so the same input can be submitted
                // again.
                self->setBusy(false);
                toast(self, QStringLiteral("操作失败，请重试"), kToastError);
                jLog(QStringLiteral("操作失败，请重试") + message);
            });
}

} // namespace orv
