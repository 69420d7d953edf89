#include "library/private_template_page.h"

#include "cloud/login_manager.h"
#include "cloud/template_request.h"
#include "library/cloud_library_actions.h"
#include "library/net_template_list_v1_page.h"
#include "shell/alert_dialog.h"
#include "shell/app_events.h"
#include "shell/application.h"
#include "shell/overlay_service.h"
#include "shell/page_load_view.h"
#include "shell/router.h"
#include "shell/translations.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orv {
namespace {

QWidget* messageView(const QString& objectName, QLabel* text, QWidget* below = nullptr)
{
    auto* view = new QWidget;
    view->setObjectName(objectName);
    auto* column = new QVBoxLayout(view);
    column->addStretch(1);
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap(QStringLiteral(":/images/ic_load_no_data.svg")));
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    if (below != nullptr)
        column->addWidget(below, 0, Qt::AlignCenter);
    column->addStretch(1);
    return view;
}

} // namespace

PrivateTemplatePage::PrivateTemplatePage(QWidget* parent)
    : JState(parent)
    , m_stack(new QStackedLayout(this))
    , m_loginHint(new QLabel)
    , m_login(new QPushButton)
    , m_emptyText(new QLabel)
{
    setObjectName(QStringLiteral("privateTemplatePage"));
    m_login->setObjectName(QStringLiteral("cloudLibraryLogin"));
    m_login->setCursor(Qt::PointingHandCursor);
    connect(m_login, &QPushButton::clicked, this, [] { EventBusExt::getDefault().fire(ShowLoginEvent{}); });
    m_loginHint->setObjectName(QStringLiteral("cloudLibraryText"));
    m_loginView = messageView(QStringLiteral("cloudLibrarySignedOut"), m_loginHint, m_login);
    m_stack->addWidget(m_loginView);

    NetTemplateListV1Page::Callbacks callbacks;
    callbacks.onDelete = [this](const NetTemplate& chosen) { handleDelete(chosen); };
    callbacks.onShare = [this](const NetTemplate& chosen) {
        CloudLibraryActions::netTemplateShare(this, chosen, CloudLibraryActions::kPrivateKind);
    };
    m_grid = new NetTemplateListV1Page(false, std::move(callbacks));
    m_emptyText->setObjectName(QStringLiteral("privateEmptyText"));
    m_load = new PageLoadView(m_grid, messageView(QStringLiteral("privateEmpty"), m_emptyText));
    m_load->setState(PageLoadState::Loading);
    m_load->setOnRetry([this] { fetch(); });
    m_stack->addWidget(m_load);

    EventBus& bus = EventBusExt::getDefault();
    m_subscriptions.push_back(bus.on<TemplateRefreshEvent>([this](const TemplateRefreshEvent& event) {
        if (event.routeName == QLatin1String(GlobalRouters::kList))
            reload();
    }));
    m_subscriptions.push_back(bus.on<LoginSucceedEvent>([this](const LoginSucceedEvent&) { reload(); }));
    connect(&LoginManager::instance(), &LoginManager::loginChanged, this, &PrivateTemplatePage::redraw);
    retranslate();
    redraw();
}

PrivateTemplatePage::~PrivateTemplatePage()
{
    m_subscriptions.clear();
}

void PrivateTemplatePage::retranslate()
{
    m_loginHint->setText(orv::tr("toastLoginFirst"));
    m_login->setText(orv::tr("cloudPageLoadStatusData_1"));
    m_emptyText->setText(orv::tr("cloudPageLoadStatusData_2"));
}

void PrivateTemplatePage::showEvent(QShowEvent* event)
{
    JState::showEvent(event);
    redraw();
}

void PrivateTemplatePage::reload()
{
    m_templates.reset();
    m_load->setState(PageLoadState::Loading);
    // An answer to a request made before the reload no longer counts.
    ++m_generation;
    m_fetching = false;
    redraw();
}

void PrivateTemplatePage::redraw()
{
    if (!Application::state().user) {
        // The next account never sees the list of the one that signed out.
        if (m_templates || m_fetching) {
            m_templates.reset();
            m_grid->setTemplates({});
            m_load->setState(PageLoadState::Loading);
            ++m_generation;
            m_fetching = false;
        }
        m_stack->setCurrentWidget(m_loginView);
        return;
    }
    m_stack->setCurrentWidget(m_load);
    if (m_templates) {
        m_load->setState(m_templates->isEmpty() ? PageLoadState::Empty : PageLoadState::Content);
        return;
    }
    // A hidden tab fetches once it is shown.
    if (m_load->state() == PageLoadState::Loading && isVisible())
        fetch();
}

void PrivateTemplatePage::fetch()
{
    if (m_fetching || !Application::state().user)
        return;
    m_fetching = true;
    if (!m_templates)
        m_load->setState(PageLoadState::Loading);
    const int generation = m_generation;
    TemplateRequest::getPrivateTemplateListByGroup(
            guarded<std::vector<NetTemplate>>([this, generation](std::vector<NetTemplate> received) {
                if (generation != m_generation)
                    return;
                m_fetching = false;
                m_templates = QList<NetTemplate>(received.begin(), received.end());
                m_grid->setTemplates(*m_templates);
                redraw();
            }),
            guarded<int, QString>([this, generation](int, const QString& message) {
                if (generation != m_generation)
                    return;
                m_fetching = false;
                toast(this, message, kToastError);
                // A list already shown stays.
                if (!m_templates)
                    m_load->setState(PageLoadState::Fail);
            }));
}

void PrivateTemplatePage::handleDelete(const NetTemplate& netTemplate)
{
    const QPointer<PrivateTemplatePage> self(this);
    AlertOptions options;
    options.rightButtonCallBack = [self, netTemplate] {
        if (self)
            self->deletePrivateTemplate(netTemplate);
    };
    showAlertDialog(this, orv::tr("dialogFeedbackTitleRemind"), orv::tr("deletedTemplateHint"), options);
}

void PrivateTemplatePage::deletePrivateTemplate(const NetTemplate& netTemplate)
{
    const QString id = netTemplate.id;
    TemplateRequest::deletePrivateTemplate(
            id,
            guarded<>([this, id] {
                toast(this, orv::tr("deleteSucceed"), kToastSuccess);
                if (!m_templates)
                    return;
                m_templates->removeIf([&id](const NetTemplate& shown) { return shown.id == id; });
                m_grid->setTemplates(*m_templates);
                redraw();
            }),
            guarded<int, QString>(
                    [this](int, const QString& message) { toast(this, message, kToastError); }));
}

} // namespace orv
