/*
 * Shows administrators the vendors as a column of cards and starts the work on them: create, edit,
 * delete, configure and review. onFirstInit() asks for the vendors; their answer fills m_vendors,
 * picks the load state and builds the cards. A second request then fetches the number of open
 * modification requests per vendor into m_counts, and the cards are built again to show it as a
 * badge. An accepted edit or a deletion leads back to the first request, so the page does not
 * patch a single card. Without the administrator right neither the list nor its load view exists.
 */
#include "provider/service_providers_list.h"

#include "base/async.h"
#include "base/log.h"
#include "cloud/vendor_request.h"
#include "platform/url_launcher.h"
#include "shell/common_app_bar.h"
#include "shell/common_dialog.h"
#include "shell/navigator.h"
#include "shell/overlay_service.h"
#include "shell/page_load_view.h"
#include "shell/router.h"
#include "provider/service_providers_edit_page.h"
#include "provider/vendor_pages.h"
#include "provider/vendor_rules.h"
#include "provider/vendor_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {
namespace {

// A card that opens the editor when tapped outside its controls.
class VendorCard : public QFrame
{
public:
    explicit VendorCard(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        // The hand marks the whole card as tappable; the handlers below receive what its children
        // let through. Labels ignore mouse events, which then go up to the card, while buttons
        // accept them, so a click on a button does not open the editor as well.
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press ends its way here; QWidget's own handler would ignore it and pass it on
    // to the parents.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Fires on release, and just inside the card, so a press can still be cancelled by
        // dragging the pointer off the card first.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    // Called without a check, so it has to hold a target.
    std::function<void()> m_onTap;
};

} // namespace

// Builds the frame of the page; rebuild() fills in the cards later. The administrator right is
// read once here and holds for the lifetime of the page.
ServiceProvidersList::ServiceProvidersList(QWidget* parent)
    : JState(parent)
    , m_allowed(VendorWidgets::isAdministrator())
{
    setObjectName(QStringLiteral("serviceProvidersList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* add = new QToolButton;
    add->setObjectName(QStringLiteral("vendorListAdd"));
    add->setText(QStringLiteral("+"));
    add->setAutoRaise(true);
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(QStringLiteral("font-size: 28px;"));
    add->setEnabled(m_allowed);
    connect(add, &QToolButton::clicked, this, [this] { pushToEditPage(std::nullopt); });
    column->addWidget(new CommonAppBar(QStringLiteral("编辑服务商"), {add}, new QWidget));
    if (!m_allowed) {
        column->addWidget(VendorWidgets::refusal(), 1);
        // m_load and m_cards stay null from here on. That holds because onFirstInit() skips the
        // request for the same flag and the add button is disabled, so nothing reaches the methods
        // that use them.
        return;
    }

    auto* list = new QWidget;
    m_cards = new QVBoxLayout(list);
    m_cards->setContentsMargins(20, 10, 20, 40);
    m_cards->setSpacing(12);
    auto* scroll = new QScrollArea;
    // Lets the list follow the width of the viewport, so the cards stretch with the page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);

    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("vendorListEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap(QStringLiteral(":/images/ic_no_data.png")).scaledToWidth(200));
    emptyColumn->addWidget(picture, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(new QLabel(QStringLiteral("暂无服务商信息")), 0, Qt::AlignHCenter);
    auto* addFirst =
            VendorWidgets::primaryButton(QStringLiteral("添加服务商"), QStringLiteral("vendorListAddFirst"));
    connect(addFirst, &QPushButton::clicked, this, [this] { pushToEditPage(std::nullopt); });
    emptyColumn->addWidget(addFirst, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);

    m_load = new PageLoadView(scroll, empty);
    // The request goes out in onFirstInit(), so the page waits in this state until then.
    m_load->setState(PageLoadState::Loading);
    m_load->setOnRetry([this] { requestList(); });
    column->addWidget(m_load, 1);
}

void ServiceProvidersList::onFirstInit()
{
    if (m_allowed)
        requestList();
}

// Replaces the vendors and then asks for their counts. m_counts is left alone here, so until the
// second answer arrives the cards carry the badges of the previous round. On failure the old
// vendors and cards are kept and just the load state changes.
void ServiceProvidersList::requestList()
{
    (void)VendorRequest::getList(guarded<std::vector<VendorModel>>([this](std::vector<VendorModel> vendors) {
                                     m_vendors = std::move(vendors);
                                     m_load->setState(m_vendors.empty() ? PageLoadState::Empty
                                                                        : PageLoadState::Content);
                                     // Runs for an empty answer too, which clears the cards of
                                     // vendors that are gone.
                                     rebuild();
                                     // With no vendors there is nothing to count, and the message
                                     // about pending requests is left out as well.
                                     if (!m_vendors.empty()) {
                                         QStringList ids;
                                         for (const VendorModel& vendor : m_vendors)
                                             ids.append(vendor.vendorId.value_or(QString()));
                                         listUncheckedModifyRequestCount(ids);
                                     }
                                 }),
                                 guarded<int, const QString&>([this](int, const QString&) {
                                     m_load->setState(PageLoadState::Fail);
                                 }));
}

// Takes an object that maps vendor ids to counts and adds them up for the message. With {"7": 2,
// "9": 0} the sum is 2, so the message says that requests are pending, and vendor 7 alone gets a
// badge.
void ServiceProvidersList::listUncheckedModifyRequestCount(const QStringList& vendorIds)
{
    (void)VendorRequest::listUncheckedModifyRequestCount(
            vendorIds,
            guarded<const nlohmann::ordered_json&>([this](const nlohmann::ordered_json& data) {
                // An answer of another shape changes nothing: earlier counts and cards stay and no
                // message appears.
                if (!data.is_object())
                    return;
                // Drops vendors that the new answer no longer names; they would otherwise keep
                // their old badge.
                m_counts.clear();
                qint64 sum = 0;
                for (const auto& [id, value] : data.items()) {
                    // A value that is not an integer, such as the string "3" or null, counts as 0;
                    // get() would throw on it.
                    const qint64 count = value.is_number_integer() ? value.get<qint64>() : 0;
                    m_counts.insert(QString::fromStdString(id), count);
                    sum += count;
                }
                // The badge is created together with its card, so new counts need new cards.
                rebuild();
                toast(this,
                      sum < 1 ? QStringLiteral("无待审核项目！") : QStringLiteral("有待审核项目！"),
                      kToastSuccess);
            }),
            guarded<int, const QString&>([this](int, const QString& message) {
                toast(this, QStringLiteral("获取审核项目状态失败，error=") + message, kToastError);
            }));
}

// Opens the editor with the vendor as route arguments, or with an empty map to create one.
void ServiceProvidersList::pushToEditPage(const std::optional<VendorModel>& vendor)
{
    const QVariantMap arguments = vendor ? VendorPages::vendorArguments(*vendor) : QVariantMap();
    DialogHandle handle =
            Navigator::pushNamed(this, QLatin1String(GlobalRouters::kServiceProvidersEdit), arguments);
    // The result arrives whenever the editor closes, and this page may have been destroyed by
    // then.
    const QPointer<ServiceProvidersList> self(this);
    handle.result.then(this, Async::reported([self](const QVariant& result) {
                           // The editor closes with true after the service accepted the change.
                           // Leaving it in another way gives a different value, and the list stays
                           // as it is.
                           if (!self || result != QVariant(true))
                               return;
                           self->m_load->setState(PageLoadState::Loading);
                           self->requestList();
                       }));
}

// Shows the loading state for the whole round. On success it lasts until requestList() has its
// answer; on failure the cards, which were not touched, come back.
void ServiceProvidersList::deleteVendor(const QString& vendorId)
{
    m_load->setState(PageLoadState::Loading);
    (void)VendorRequest::removeVendor(
            vendorId,
            guarded<const nlohmann::ordered_json&>([this](const nlohmann::ordered_json&) {
                jLog("删除成功");
                requestList();
            }),
            guarded<int, const QString&>([this](int, const QString&) {
                jLog("删除失败，请重试");
                m_load->setState(PageLoadState::Content);
            }));
}

// Throws the cards away and builds them again from m_vendors and m_counts, so both must be up to
// date before the call.
void ServiceProvidersList::rebuild()
{
    // takeAt() hands over the layout item but leaves the widget a child of the list. The widget is
    // hidden at once so that it does not overlap the new cards until deleteLater() takes effect.
    // The stretch at the end has no widget, hence the check.
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (size_t i = 0; i < m_vendors.size(); ++i) {
        QWidget* card = vendorCard(m_vendors[i], int(i));
        m_cards->addWidget(card);
        // A child added to a visible parent is not shown right away by the layout; this does not
        // wait for it.
        card->show();
    }
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    m_cards->addStretch(1);
}

// Builds one card. The handlers capture copies of the vendor or its id, as m_vendors is replaced
// by the next answer while a dialog may still be open. The index serves the object name and the
// style rule.
QWidget* ServiceProvidersList::vendorCard(const VendorModel& vendor, int index)
{
    const QString id = vendor.vendorId.value_or(QString());
    auto* card = new VendorCard([this, vendor] { pushToEditPage(vendor); });
    card->setObjectName(QStringLiteral("vendorCard%1").arg(index));
    // Selecting by object name keeps the white background and the round corners to this card; a
    // bare rule would pass on to its child widgets.
    card->setStyleSheet(
            QStringLiteral("#vendorCard%1 { background: white; border-radius: 8px; }").arg(index));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);

    auto* titleRow = new QHBoxLayout;
    auto* name = VendorWidgets::heading(vendor.name, 18);
    name->setObjectName(QStringLiteral("vendorName"));
    titleRow->addWidget(name);
    auto* idLabel = new QLabel(QStringLiteral(" (") + id + QStringLiteral(")"));
    idLabel->setObjectName(QStringLiteral("vendorId"));
    titleRow->addWidget(idLabel);
    titleRow->addStretch(1);
    // A locked vendor gets no delete button.
    if (!vendor.isLock) {
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("vendorDelete"));
        remove->setIcon(QIcon(QStringLiteral(":/images/ico_delete.png")));
        remove->setText(QStringLiteral("✕"));
        remove->setToolButtonStyle(Qt::ToolButtonTextOnly);
        remove->setAutoRaise(true);
        remove->setFixedWidth(24);
        remove->setCursor(Qt::PointingHandCursor);
        connect(remove, &QToolButton::clicked, this, [this, id] {
            const QPointer<ServiceProvidersList> self(this);
            // The confirm callback has to close the dialog, but the handle exists only after
            // showCommonDialog() returns. The shared slot is captured empty and filled by the
            // assignment.
            auto handle = std::make_shared<DialogHandle>();
            *handle = showCommonDialog(this, QStringLiteral("确定要删除吗？"), [self, id, handle] {
                handle->close();
                if (self)
                    self->deleteVendor(id);
            });
        });
        titleRow->addWidget(remove);
    }
    column->addLayout(titleRow);

    QList<VendorTag> tags;
    // Walking the tag list rather than the vendor's labels gives each card the same tag order and
    // drops ids that the list does not know.
    for (const VendorTag& tag : vendorTagList()) {
        if (vendor.featureLabels.contains(tag.id))
            tags.append(tag);
    }
    // Without tags the strip is left out, so no blank 40 pixel row remains.
    if (!tags.isEmpty()) {
        auto* strip = new QWidget;
        strip->setObjectName(QStringLiteral("vendorTags"));
        strip->setFixedHeight(40);
        auto* tagRow = new QHBoxLayout(strip);
        tagRow->setContentsMargins(0, 0, 0, 0);
        for (const VendorTag& tag : tags)
            tagRow->addWidget(tagChip(tag, false));
        tagRow->addStretch(1);
        column->addWidget(strip);
    }

    auto* bottom = new QHBoxLayout;
    // The fallback text stands for a missing code; a code that is present but empty is shown as
    // empty.
    auto* code = new QLabel(QStringLiteral("服务商邀请码: ")
                            + (vendor.invitationCode ? *vendor.invitationCode : QStringLiteral("未设定")));
    code->setObjectName(QStringLiteral("vendorInvitation"));
    bottom->addWidget(code);
    bottom->addStretch(1);
    auto* rights =
            VendorWidgets::outlinedButton(QStringLiteral("编辑权限"), QStringLiteral("vendorEditRights"));
    // The list is not reloaded when this page closes, so its result is dropped.
    connect(rights, &QPushButton::clicked, this, [this, vendor] {
        (void)Navigator::pushNamed(this,
                                   QLatin1String(GlobalRouters::kServiceProvidersConfig),
                                   VendorPages::vendorArguments(vendor));
    });
    bottom->addWidget(rights);
    auto* review =
            VendorWidgets::outlinedButton(QStringLiteral("审核管理员请求"), QStringLiteral("vendorReview"));
    // The review takes place in the web console. The address is checked first because the review
    // link is built on it; a link that does not open gets its own message.
    connect(review, &QPushButton::clicked, this, [this, id] {
        const QString base = VendorRules::consoleBaseUrl();
        if (base.isEmpty())
            toast(this, QStringLiteral("未配置网页控制台地址"), kToastError);
        else if (!UrlLauncher::launch(VendorRules::reviewAddress(base, id)))
            toast(this, QStringLiteral("无法打开"), kToastError);
    });
    bottom->addWidget(review);
    // A vendor without an entry counts as 0, which also covers the time before the counts arrive.
    // Badges start at 1.
    const qint64 count = m_counts.value(id, 0);
    if (count >= 1) {
        auto* badge = new QLabel(QString::number(count));
        badge->setObjectName(QStringLiteral("vendorBadge"));
        badge->setFixedSize(30, 30);
        badge->setAlignment(Qt::AlignCenter);
        // A radius of 15 is half of the 30 pixel side and turns the square into a circle.
        badge->setStyleSheet(QStringLiteral("background: red; color: white; border-radius: 15px;"));
        bottom->addWidget(badge);
    }
    column->addLayout(bottom);
    return card;
}

} // namespace orv
