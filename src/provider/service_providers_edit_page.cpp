/*
 * Creates or edits a vendor on one form, depending on whether the route's arguments carry a
 * vendor. The constructor builds the widgets, onFirstInit() fills them and applies the lock, and
 * until saving the edits live in the inputs, m_tags, m_country and m_pickedLogo. save() checks
 * them, uploads a newly picked logo first and then lets commitVendorInfo() gather the values into
 * a copy of m_vendor for the service. A user who is not an administrator gets only the refusal
 * view, so the inputs do not exist then. A locked vendor can be viewed but not changed.
 */
#include "provider/service_providers_edit_page.h"

#include "base/async.h"
#include "base/log.h"
#include "base/time_utils.h"
#include "cloud/upload_util.h"
#include "cloud/vendor_request.h"
#include "shell/common_app_bar.h"
#include "shell/navigator.h"
#include "shell/overlay_service.h"
#include "shell/router.h"
#include "shell/translations.h"
#include "provider/country_list_page.h"
#include "provider/vendor_pages.h"
#include "provider/vendor_rules.h"
#include "provider/vendor_widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {
namespace {

// One text field of the page: its section heading (a translation key, or none), label, hint, icon and
// the vendor field it fills.
struct FieldSpec
{
    const char* section;
    const char* label;
    const char* hint;
    const char* icon;
    const char* name;
};

// Entry 0 is placed above the logo and the others follow below the service area, so the name has
// to stay first. An entry with a null section continues the section above it, and an empty label
// leaves the input without one. The last column names the input for field() and text(); renaming
// it here alone would make those lookups miss.
const FieldSpec kFields[] = {
        {"deviceAdapterName", "", "点击输入服务商名称", "", "name"},
        {"vendor.adminAccount", "账号:", "点击输入账号", "ic_admin_gray", "admin"},
        {"feedbackContactType", "电话:", "点击输入电话", "about_black_phone", "hotline"},
        {nullptr, "电话:", "点击输入电话(选填)", "about_black_phone", "hotline1"},
        {nullptr, "网址:", "点击输入网址(选填)", "about_url", "website"},
        {nullptr, "邮箱:", "点击输入邮箱(选填)", "about_email", "email"},
        {nullptr, "地址:", "点击输入地址(选填)", "about_address", "address"},
        {"vendor.moreContactInformation", "微信号:", "点击输入内容(选填)", "ic_weChat_logo", "weChatId"},
        {nullptr, "微信名片链接:", "点击输入内容(选填)", "ic_weChat_logo", "weChatQR"},
        {nullptr, "QQ号:", "点击输入内容(选填)", "ic_qq_logo", "qqId"},
        {nullptr, "LINE:", "点击输入内容(选填)", "ic_line_logo", "lineId"},
        {nullptr, "WhatsApp:", "点击输入内容(选填)", "ic_whatsapp_logo", "whatsAppId"},
        {nullptr, "Facebook:", "点击输入内容(选填)", "ic_facebook_logo", "facebookId"},
        {nullptr, "youtube:", "点击输入内容(选填)", "ic_youtube_logo", "youtubeId"},
        {nullptr, "Skype:", "点击输入内容(选填)", "ic_skype_logo", "skypeId"},
};

using Optional = std::optional<QString> VendorModel::*;

// The optional contact texts by field name.
const QList<QPair<const char*, Optional>>& optionalFields()
{
    // One table drives both directions: setDefaultData() reads through the member pointers and
    // commitVendorInfo() writes through them. Each name must also be in kFields, because
    // setDefaultData() dereferences what field() finds.
    static const QList<QPair<const char*, Optional>> fields{
            {"hotline1", &VendorModel::hotline1},
            {"website", &VendorModel::website},
            {"email", &VendorModel::email},
            {"address", &VendorModel::address},
            {"weChatId", &VendorModel::weChatId},
            {"weChatQR", &VendorModel::weChatQR},
            {"qqId", &VendorModel::qqId},
            {"lineId", &VendorModel::lineId},
            {"whatsAppId", &VendorModel::whatsAppId},
            {"facebookId", &VendorModel::facebookId},
            {"youtubeId", &VendorModel::youtubeId},
            {"skypeId", &VendorModel::skypeId},
    };
    return fields;
}

// A row that runs `onTap` when clicked.
class TapRow : public QFrame
{
public:
    std::function<void()> onTap;

protected:
    // Accepting the press makes this row receive the matching release, and keeps the press from
    // reaching the page, whose handler would clear the focus.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    // A tap counts when the left button is let go inside the row, so dragging off it cancels.
    // Nothing happens while onTap is empty.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && onTap && rect().contains(event->position().toPoint()))
            onTap();
    }
};

} // namespace

QString VendorTag::name() const
{
    return orv::tr(key);
}

// The selected flags are the preset for a new vendor, which starts with tags 1, 2 and 3 on and 4
// off; for an existing vendor setDefaultData() replaces them. The ids are what featureLabels
// holds, so a changed id would no longer match vendors that carry the old one.
const QList<VendorTag>& vendorTagList()
{
    static const QList<VendorTag> tags{
            {"vendor.store", QColor::fromRgba(0xFFFF6E6E), true, 1},
            {"vendor.repair", QColor::fromRgba(0xFF08BA06), true, 2},
            {"vendor.guidance", QColor::fromRgba(0xFFFF7700), true, 3},
            {"vendor.manufacturers", QColor::fromRgba(0xFF397CE8), false, 4},
    };
    return tags;
}

// With showSelected off the chip is not checkable and has no mark, though the tagSelected property
// still carries the flag. The chip is made without a parent, so the caller has to place it in a
// layout or delete it.
QWidget* tagChip(const VendorTag& tag, bool showSelected)
{
    auto* chip = new QPushButton(tag.name());
    chip->setObjectName(QStringLiteral("vendorTag%1").arg(tag.id));
    chip->setCheckable(showSelected);
    chip->setChecked(showSelected && tag.selected);
    chip->setProperty("tagSelected", tag.selected);
    const QString color = tag.color.name();
    chip->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 3px; "
                                       "padding: 2px 8px; background: white; }")
                                .arg(color));
    if (showSelected && tag.selected) {
        auto* mark = new QLabel(QStringLiteral("✓"), chip);
        mark->setObjectName(QStringLiteral("vendorTagMark"));
        mark->setStyleSheet(
                QStringLiteral("color: %1; font-size: 10px; background: transparent;").arg(color));
        mark->move(0, 0);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return chip;
}

ServiceProvidersEditPage::ServiceProvidersEditPage(QWidget* parent)
    : JState(parent)
    , m_allowed(VendorWidgets::isAdministrator())
{
    setObjectName(QStringLiteral("serviceProvidersEditPage"));
    setStyleSheet(QStringLiteral("#serviceProvidersEditPage { background: #F5F5F5; }"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new CommonAppBar(orv::tr("vendor.vendorMsg")));
    // Returning here leaves the form unbuilt, so onFirstInit() tests the same flag before touching
    // an input.
    if (!m_allowed) {
        page->addWidget(VendorWidgets::refusal(), 1);
        return;
    }
    m_vendor.isActive = false;
    m_vendor.isLock = false;

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(40, 20, 40, 20);
    column->setSpacing(10);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(body);

    auto addField = [this, column](const FieldSpec& entry) {
        if (entry.section != nullptr)
            column->addWidget(VendorWidgets::heading(orv::tr(entry.section)));
        auto* row = new QHBoxLayout;
        if (*entry.label != '\0')
            row->addWidget(new QLabel(QString::fromUtf8(entry.label)));
        auto* edit = new QLineEdit;
        const QString name = QString::fromLatin1(entry.name);
        edit->setObjectName(QStringLiteral("vendorField_") + name);
        edit->setPlaceholderText(QString::fromUtf8(entry.hint));
        row->addWidget(edit, 1);
        if (name == QLatin1String("website")) {
            auto* open = VendorWidgets::outlinedButton(QStringLiteral("浏览"),
                                                       QStringLiteral("vendorWebsiteBrowse"));
            connect(open, &QPushButton::clicked, this, [edit] { (void)VendorWidgets::browse(edit->text()); });
            row->addWidget(open);
        }
        column->addLayout(row);
        m_fields.append({name, edit});
    };

    addField(kFields[0]);
    m_invitation = new QLabel;
    m_invitation->setObjectName(QStringLiteral("vendorEditInvitation"));
    column->addWidget(m_invitation);
    column->addWidget(
            VendorWidgets::heading(QStringLiteral("LOGO(%1KB以内, png格式)").arg(VendorRules::kLogoLimitKb)));
    m_logo = new PictureBox(QStringLiteral("vendorEditLogo"));
    connect(m_logo, &QPushButton::clicked, this, &ServiceProvidersEditPage::change);
    column->addWidget(m_logo);
    column->addWidget(VendorWidgets::heading(orv::tr("vendor.addTag")));
    m_tagStrip = new QWidget;
    m_tagStrip->setObjectName(QStringLiteral("vendorEditTags"));
    m_tagStrip->setFixedHeight(40);
    new QHBoxLayout(m_tagStrip);
    m_tagStrip->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tagStrip);

    auto* area = new TapRow;
    area->setObjectName(QStringLiteral("vendorEditArea"));
    area->setCursor(Qt::PointingHandCursor);
    auto* areaRow = new QHBoxLayout(area);
    areaRow->setContentsMargins(0, 6, 0, 6);
    areaRow->addWidget(VendorWidgets::heading(orv::tr("vendor.serviceArea")));
    areaRow->addStretch(1);
    m_area = new QLabel;
    m_area->setObjectName(QStringLiteral("vendorEditAreaName"));
    m_area->setWordWrap(true);
    m_area->setMaximumWidth(300);
    areaRow->addWidget(m_area);
    m_areaArrow = new QLabel(QStringLiteral("›"));
    areaRow->addWidget(m_areaArrow);
    area->onTap = [this] {
        if (m_vendor.isLock)
            return;
        DialogHandle handle = Navigator::pushNamed(this, QLatin1String(GlobalRouters::kCountryList));
        const QPointer<ServiceProvidersEditPage> self(this);
        handle.result.then(this, Async::reported([self](const QVariant& result) {
                               // A result that holds no Country leaves the earlier choice in
                               // place.
                               if (!self || !result.canConvert<Country>() || !result.isValid())
                                   return;
                               self->m_country = result.value<Country>();
                               self->drawArea();
                           }));
    };
    column->addWidget(area);
    for (size_t i = 1; i < std::size(kFields); ++i)
        addField(kFields[i]);
    column->addStretch(1);
    page->addWidget(m_scroll, 1);

    m_save = VendorWidgets::primaryButton(QStringLiteral("创建"), QStringLiteral("vendorEditSave"));
    connect(m_save, &QPushButton::clicked, this, &ServiceProvidersEditPage::save);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 10, 0, 16);
    bottom->addStretch(1);
    bottom->addWidget(m_save);
    bottom->addStretch(1);
    page->addLayout(bottom);
    drawArea();
}

void ServiceProvidersEditPage::onFirstInit()
{
    if (!m_allowed)
        return;
    // A vendor in the arguments switches to edit mode and replaces m_vendor before
    // setDefaultData() reads it. Without one the page creates a vendor and takes the preset tags.
    if (std::optional<VendorModel> vendor = VendorPages::vendorOf(Router::arguments(this))) {
        m_editMode = true;
        m_vendor = std::move(*vendor);
        setDefaultData();
    } else {
        m_tags = vendorTagList();
    }
    m_save->setText(m_editMode ? QStringLiteral("保存") : QStringLiteral("创建"));
    m_invitation->setText(QStringLiteral("邀请码：")
                          + (m_vendor.invitationCode ? *m_vendor.invitationCode : QStringLiteral("未设置")));
    m_logo->showPicture(m_pickedLogo, m_vendor.logo);
    // The lock comes from the vendor just loaded, so it is applied after the replacement. The save
    // button is left enabled: on a locked vendor it only closes the page.
    const bool locked = m_vendor.isLock;
    for (const Field& f : std::as_const(m_fields))
        f.edit->setEnabled(!locked);
    m_logo->setEnabled(!locked);
    drawTags();
    drawArea();
}

void ServiceProvidersEditPage::setDefaultData()
{
    m_tags.clear();
    // tag is a copy, so the shared static list keeps its presets. For a vendor with labels 2 and
    // 4, tags 1 and 3 are switched off and 4 is switched on.
    for (VendorTag tag : vendorTagList()) {
        tag.selected = m_vendor.featureLabels.contains(tag.id);
        m_tags.append(tag);
    }
    field("hotline")->setText(m_vendor.hotline);
    for (const auto& [name, member] : optionalFields()) {
        if (const auto& value = m_vendor.*member)
            field(name)->setText(*value);
    }
    field("name")->setText(m_vendor.name);
    field("admin")->setText(m_vendor.admin);
    QTimer::singleShot(50, m_scroll, [scroll = QPointer<QScrollArea>(m_scroll)] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(0);
    });
    // The last country of the list with the vendor's region is the one chosen.
    for (const Country& country : VendorRules::loadCountries()) {
        // Without a match this loop leaves m_country unset, and save() refuses until an area is
        // chosen.
        if (country.shortName == m_vendor.region)
            m_country = country;
    }
}

void ServiceProvidersEditPage::drawTags()
{
    QLayout* row = m_tagStrip->layout();
    // The old chips are deleted at once, so this must not run directly from a chip's click, where
    // the sender would be destroyed while still emitting.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m_tags.size(); ++i) {
        auto* chip = qobject_cast<QPushButton*>(tagChip(m_tags[i], true));
        chip->setEnabled(!m_vendor.isLock);
        connect(chip, &QPushButton::clicked, this, [this, i] {
            if (m_vendor.isLock)
                return;
            m_tags[i].selected = !m_tags[i].selected;
            // The zero timer lets the clicked signal finish before the chips are replaced.
            QTimer::singleShot(0, this, [this] { drawTags(); });
        });
        row->addWidget(chip);
    }
    // The loop that empties the row also takes away the old stretch, so each redraw adds a new one
    // to keep the chips at the left.
    static_cast<QHBoxLayout*>(row)->addStretch(1);
}

void ServiceProvidersEditPage::drawArea()
{
    if (m_area == nullptr)
        return;
    m_area->setText(m_country ? m_country->name : orv::tr("select"));
    m_areaArrow->setVisible(!m_vendor.isLock);
}

// Only shows the picked file; it is uploaded when the form is saved, so leaving the page sends
// nothing.
void ServiceProvidersEditPage::change()
{
    if (m_vendor.isLock)
        return;
    const std::optional<QString> path =
            VendorWidgets::pickPicture(this, VendorRules::kLogoLimitKb, VendorWidgets::logoTooLarge());
    if (!path)
        return;
    m_pickedLogo = path;
    m_logo->showPicture(m_pickedLogo, m_vendor.logo);
}

// Returns null for a name that is not in kFields, or when the form was not built; text() turns
// that into an empty string.
QLineEdit* ServiceProvidersEditPage::field(const char* name) const
{
    for (const Field& f : m_fields) {
        if (f.name == QLatin1String(name))
            return f.edit;
    }
    return nullptr;
}

QString ServiceProvidersEditPage::text(const char* name) const
{
    const QLineEdit* edit = field(name);
    return edit != nullptr ? edit->text() : QString();
}

void ServiceProvidersEditPage::setBusy(bool busy)
{
    m_save->setEnabled(!busy);
}

void ServiceProvidersEditPage::save()
{
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    if (m_vendor.isLock) {
        Navigator::maybePop(this);
        return;
    }
    // The checks stop at the first problem, so one message is shown per attempt. Trimming is for
    // the test only: a name of blanks is refused, while a name with blanks around it is sent with
    // them.
    auto refuse = [this](const QString& message) {
        toast(this, message, kToastError);
        jLog(message);
    };
    if (text("name").trimmed().isEmpty())
        return refuse(QStringLiteral("请填写名称"));
    if (!m_pickedLogo && m_vendor.logo.isEmpty())
        return refuse(QStringLiteral("请上传Logo"));
    if (!m_country)
        return refuse(QStringLiteral("请选择服务区域"));
    if (text("admin").trimmed().isEmpty())
        return refuse(QStringLiteral("请填写管理员账号"));
    if (text("hotline").trimmed().isEmpty())
        return refuse(QStringLiteral("请填写联系电话"));
    // Blocks a second press while a request runs. Each way out has to release it: a failed upload
    // and both callbacks of commitVendorInfo() do.
    setBusy(true);
    if (m_pickedLogo)
        uploadLogo();
    else
        commitVendorInfo();
}

void ServiceProvidersEditPage::uploadLogo()
{
    // The key is made before the upload and captured, because the picture's address is derived
    // from it and not from the reply.
    const QString key = VendorRules::pictureKey(QStringLiteral("editLogo_"), TimeUtils::currentTimeMillis());
    UploadUtil::uploadFile(UploadFile{*m_pickedLogo, key},
                           guarded<int, const QString&, const std::optional<QString>&>(
                                   [this, key](int code, const QString&, const std::optional<QString>&) {
                                       if (code != 0) {
                                           setBusy(false);
                                           toast(this, QStringLiteral("logo上传失败, 请重试"), kToastError);
                                           jLog("logo上传失败, 请重试");
                                           return;
                                       }
                                       // The page's copy takes the address; the list's record changes only
                                       // when the list reloads after the service accepted the vendor.
                                       m_vendor.logo = UploadUtil::getRemoteFileUrl(key);
                                       // Dropping the path records that this file is uploaded. If
                                       // the vendor request then fails, the next save has no
                                       // picked file and goes straight to commitVendorInfo() with
                                       // the address kept in m_vendor.
                                       m_pickedLogo.reset();
                                       commitVendorInfo();
                                   }));
}

void ServiceProvidersEditPage::commitVendorInfo()
{
    // Working on a copy leaves m_vendor as it was when the service refuses the request. Values
    // without an input here, such as the invitation code and isActive, travel along in the copy.
    VendorModel vendor = m_vendor;
    // The labels are rebuilt from the chips in list order: with tags 1 and 4 selected they become
    // {1, 4}, and an id unknown to vendorTagList() is dropped.
    vendor.featureLabels.clear();
    for (const VendorTag& tag : std::as_const(m_tags)) {
        if (tag.selected)
            vendor.featureLabels.append(tag.id);
    }
    vendor.name = text("name");
    vendor.admin = text("admin");
    vendor.region = m_country ? m_country->shortName : QString();
    vendor.hotline = text("hotline");
    // An empty input is sent as an empty string, so a contact that was absent before is present
    // but empty afterwards.
    for (const auto& [name, member] : optionalFields())
        vendor.*member = text(name);
    auto onSuccess = guarded<const nlohmann::ordered_json&>([this](const nlohmann::ordered_json&) {
        setBusy(false);
        // true is handed back as the route's result; after an error the page stays open with its
        // inputs for another try.
        Navigator::maybePop(this, true);
    });
    auto onError = guarded<int, const QString&>([this](int code, const QString& message) {
        setBusy(false);
        const QString text = QString::number(code) + QLatin1Char(' ') + message;
        toast(this, text, kToastError);
        jLog(text);
    });
    if (m_editMode)
        (void)VendorRequest::editVendor(vendor, std::move(onSuccess), std::move(onError));
    else
        (void)VendorRequest::addVendor(vendor, std::move(onSuccess), std::move(onError));
}

// Reached by presses that no child accepted, such as those on free space; taking the focus away
// ends typing in an input.
void ServiceProvidersEditPage::mousePressEvent(QMouseEvent* event)
{
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    JState::mousePressEvent(event);
}

} // namespace orv
