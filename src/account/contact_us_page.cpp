/*
 * Shows the vendor's contact details and keeps the vendor record in the application state for
 * later pages. The constructor builds the labels and then calls requestData(), which either
 * displays the kept record or asks the service for it. Answers reach the labels through display()
 * and refresh(), which works from m_vendor alone. A new record can also cause the configuration to
 * be fetched again when its vendor id differs.
 */
#include "account/contact_us_page.h"

#include "account/account_links.h"
#include "account/account_widgets.h"
#include "cloud/vendor_request.h"
#include "shell/application.h"
#include "shell/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace orv {
namespace {

// An item: the icon, the label with ": ", and the value, which can be selected and copied.
QWidget* item(const QString& name, const QString& icon, QLabel** label, QLabel** value)
{
    // The box has no parent yet; the layout it is added to gives it one. The two labels go back
    // through the pointers so that retranslate() can set the caption and refresh() the value.
    auto* box = new QWidget;
    box->setObjectName(name + QStringLiteral("Item"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel;
    picture->setObjectName(name + QStringLiteral("Icon"));
    picture->setPixmap(AccountWidgets::pixmap(icon, QSize(20, 20)));
    row->addWidget(picture);
    *label = new QLabel;
    row->addWidget(*label);
    *value = new QLabel;
    (*value)->setObjectName(name);
    (*value)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(*value);
    row->addStretch(1);
    return box;
}

QWidget* qrBlock(const QString& name, const QString& image, QLabel** caption)
{
    auto* block = new QWidget;
    block->setObjectName(name);
    auto* column = new QVBoxLayout(block);
    auto* code = new QLabel;
    code->setObjectName(name + QStringLiteral("Picture"));
    code->setFixedSize(120, 120);
    code->setAlignment(Qt::AlignCenter);
    code->setPixmap(AccountWidgets::pixmap(image, QSize(120, 120)));
    column->addWidget(code, 0, Qt::AlignHCenter);
    *caption = new QLabel;
    QFont bold = (*caption)->font();
    bold.setBold(true);
    (*caption)->setFont(bold);
    (*caption)->setAlignment(Qt::AlignCenter);
    column->addWidget(*caption);
    return block;
}

VendorModel placeholder()
{
    // Stands in until a record arrives, so refresh() can run at any time. The id is set to a
    // present but empty value, not left without one.
    VendorModel vendor;
    vendor.vendorId = QString();
    return vendor;
}

std::optional<QString> configVendorId()
{
    // A missing configuration, one that is not an object, and an id that is absent or not a string
    // (a JSON null, for instance) all give nullopt. A vendor without an id therefore compares
    // equal to them.
    const auto& config = Application::state().pConfig;
    if (!config || !config->is_object())
        return std::nullopt;
    const auto it = config->find("vendorId");
    if (it == config->end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

ContactUsPage::ContactUsPage(QWidget* parent)
    : JState(parent)
    , m_vendor(placeholder())
{
    setObjectName(QStringLiteral("contactUsPage"));
    auto* column = new QVBoxLayout(AccountWidgets::scrollingBody(this));
    column->setContentsMargins(60, 40, 60, 40);
    column->setSpacing(20);
    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("contactLogo"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(AccountWidgets::pixmap(QStringLiteral("ic_contact_us_logo"), QSize(240, 80)));
    column->addWidget(logo);

    auto* firstRow = new QHBoxLayout;
    firstRow->addWidget(item(
            QStringLiteral("contactPhone"), QStringLiteral("about_black_phone"), &m_phoneLabel, &m_phone));
    firstRow->addStretch(1);
    m_websiteItem =
            item(QStringLiteral("contactWebsite"), QStringLiteral("about_url"), &m_websiteLabel, &m_website);
    // Replaces the selection-only flag set by item(), so that the link can be clicked as well.
    m_website->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With external links off, QLabel emits linkActivated instead of opening the address itself,
    // and the click goes through openWebLink(), which takes web addresses only.
    m_website->setOpenExternalLinks(false);
    connect(m_website, &QLabel::linkActivated, this, [](const QString& link) {
        AccountWidgets::openWebLink(link);
    });
    firstRow->addWidget(m_websiteItem);
    column->addLayout(firstRow);
    column->addWidget(
            item(QStringLiteral("contactEmail"), QStringLiteral("about_email"), &m_emailLabel, &m_email));

    m_qrRow = new QWidget;
    m_qrRow->setObjectName(QStringLiteral("contactQrRow"));
    auto* qr = new QHBoxLayout(m_qrRow);
    qr->addStretch(1);
    qr->addWidget(qrBlock(
            QStringLiteral("contactWechat"), QStringLiteral("ic_contact_us_weixin"), &m_wechatCaption));
    qr->addStretch(1);
    qr->addWidget(qrBlock(QStringLiteral("contactApp"), QStringLiteral("ic_contact_us_app"), &m_appCaption));
    qr->addStretch(1);
    column->addWidget(m_qrRow);
    column->addStretch(1);

    // These two calls come last: they write to the labels made above, and refresh() calls
    // setVisible(), which would open a widget without a parent as a window of its own.
    retranslate();
    requestData();
}

void ContactUsPage::retranslate()
{
    m_phoneLabel->setText(orv::tr("contactUS.phone") + QStringLiteral(": "));
    m_websiteLabel->setText(orv::tr("contactUS.url") + QStringLiteral(": "));
    m_emailLabel->setText(orv::tr("contactUS.email") + QStringLiteral(": "));
    m_wechatCaption->setText(orv::tr("WechatOfficialAccount"));
    m_appCaption->setText(orv::tr("downloadApp"));
}

void ContactUsPage::requestData()
{
    AppState& app = Application::state();
    // The record is kept in the application state, so a page opened later in the same run shows it
    // without a request.
    if (app.vendor) {
        display(*app.vendor);
        return;
    }
    const QPointer<ContactUsPage> self(this);
    (void)VendorRequest::getDetail(
            [self](const VendorModel& vendor) {
                AppState& state = Application::state();
                // Stored before the page is checked, so the record is kept even if the page was
                // closed while the request ran. A failure stores nothing, and the next page asks
                // again.
                state.vendor = vendor;
                // The configuration belongs to another vendor: fetch the one of this vendor.
                if (vendor.vendorId != configVendorId()) {
                    // Writing the id into the configuration makes configVendorId() agree with this
                    // vendor. A null is written when the vendor has no id, and that reads back as
                    // nullopt. Without a configuration object there is nothing to write to, but
                    // the fetch below still runs.
                    if (state.pConfig && state.pConfig->is_object()) {
                        (*state.pConfig)["vendorId"] =
                                vendor.vendorId ? nlohmann::ordered_json(vendor.vendorId->toStdString())
                                                : nlohmann::ordered_json(nullptr);
                    }
                    Application::getConfig();
                }
                if (self)
                    self->display(vendor);
            },
            [self](int, const QString&) {
                if (self)
                    self->refresh();
            });
    // Shows the current m_vendor while the answer is awaited.
    refresh();
}

void ContactUsPage::display(const VendorModel& vendor)
{
    m_vendor = vendor;
    refresh();
}

void ContactUsPage::refresh()
{
    m_phone->setText(m_vendor.hotline);
    m_email->setText(m_vendor.email.value_or(QString()));
    m_websiteItem->setVisible(m_vendor.website.has_value());
    // The address is escaped because the label reads it as HTML, where & or < would count as
    // markup. Both values go into one arg() call, so a %1 inside the address is not taken for a
    // place marker.
    const QString website = m_vendor.website.value_or(QString());
    m_website->setText(
            QStringLiteral("<a href=\"%1\">%2</a>").arg(website.toHtmlEscaped(), website.toHtmlEscaped()));
    const QString maker = AccountLinks::makerWebsiteHost();
    // The empty test is needed because contains() finds an empty text in every string, which would
    // show the codes for any vendor.
    m_qrRow->setVisible(!maker.isEmpty() && website.contains(maker, Qt::CaseInsensitive));
}

} // namespace orv
