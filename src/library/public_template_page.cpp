#include "library/public_template_page.h"

#include "cloud/template_request.h"
#include "library/cloud_library_actions.h"
#include "library/edit_public_template.h"
#include "library/net_template_list_v1_page.h"
#include "shell/alert_dialog.h"
#include "shell/app_events.h"
#include "shell/app_theme.h"
#include "shell/overlay_service.h"
#include "shell/page_dialog.h"
#include "shell/page_load_view.h"
#include "shell/router.h"
#include "shell/translations.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orv {
namespace {

int firstTypeOf(const ListGroupEntity& group)
{
    return group.subList && !group.subList->empty() ? group.subList->front().id : 0;
}

/// A horizontally scrolling row of choices.
QWidget* barArea(QHBoxLayout* row)
{
    auto* inner = new QWidget;
    inner->setLayout(row);
    row->setContentsMargins(20, 6, 20, 6);
    row->setSpacing(8);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    scroll->setFixedHeight(48);
    scroll->setWidget(inner);
    return scroll;
}

void clearRow(QHBoxLayout* row)
{
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

QPushButton* barButton(const QString& objectName, const QString& text, bool selected)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setCheckable(true);
    button->setChecked(selected);
    button->setStyleSheet(selected ? QStringLiteral("border: none; border-radius: 4px; padding: 4px 12px; "
                                                    "color: white; background: %1;")
                                             .arg(AppTheme::kPrimary.name())
                                   : QStringLiteral("border: none; padding: 4px 12px; color: #333;"));
    return button;
}

} // namespace

PublicTemplatePage::PublicTemplatePage(QWidget* parent)
    : JState(parent)
    , m_groupBar(new QHBoxLayout)
    , m_typeBar(new QHBoxLayout)
    , m_list(new QStackedLayout)
    , m_emptyText(new QLabel)
{
    setObjectName(QStringLiteral("publicTemplatePage"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(barArea(m_groupBar));
    column->addWidget(barArea(m_typeBar));

    NetTemplateListV1Page::Callbacks callbacks;
    callbacks.onDelete = [this](const NetTemplate& chosen) { deleteTemplate(chosen); };
    callbacks.onShare = [this](const NetTemplate& chosen) {
        CloudLibraryActions::netTemplateShare(this, chosen, CloudLibraryActions::kPublicKind);
    };
    callbacks.onEdit = [this](const NetTemplate& chosen) { editTemplate(chosen); };
    m_grid = new NetTemplateListV1Page(true, std::move(callbacks));
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("publicEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    m_emptyText->setObjectName(QStringLiteral("publicEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addStretch(1);
    m_list->addWidget(m_grid);
    m_list->addWidget(empty);
    column->addLayout(m_list, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_load = new PageLoadView(content);
    m_load->setState(PageLoadState::Loading);
    // Groups first, then the first group's list.
    m_load->setOnRetry([this] {
        m_load->setState(PageLoadState::Loading);
        getGroupsFromServer();
    });
    outer->addWidget(m_load);

    m_subscriptions.push_back(
            EventBusExt::getDefault().on<TemplateRefreshEvent>([this](const TemplateRefreshEvent& event) {
                if (event.routeName != QLatin1String(GlobalRouters::kList))
                    return;
                m_load->setState(PageLoadState::Loading);
                m_started = isVisible();
                if (m_started)
                    getData();
            }));
    retranslate();
}

PublicTemplatePage::~PublicTemplatePage()
{
    m_subscriptions.clear();
}

std::optional<std::vector<ListGroupEntity>>& PublicTemplatePage::groupCache()
{
    static std::optional<std::vector<ListGroupEntity>> cache;
    return cache;
}

QString PublicTemplatePage::templateMapKey(int groupId, int typeId)
{
    return QStringLiteral("%1-%2").arg(groupId).arg(typeId);
}

void PublicTemplatePage::showEvent(QShowEvent* event)
{
    JState::showEvent(event);
    // The library is asked for once the tab is first shown, or again after a refresh while hidden.
    if (!m_started) {
        m_started = true;
        getData();
    }
}

void PublicTemplatePage::retranslate()
{
    m_emptyText->setText(orv::tr("noContent"));
}

std::optional<QList<NetTemplate>> PublicTemplatePage::cachedList(int groupId, int typeId) const
{
    const auto found = m_cache.constFind(templateMapKey(groupId, typeId));
    if (found == m_cache.constEnd())
        return std::nullopt;
    return *found;
}

QList<NetTemplate> PublicTemplatePage::shownTemplates() const
{
    return m_cache.value(templateMapKey(m_groupId, m_typeId));
}

void PublicTemplatePage::getData()
{
    if (groupCache() && !groupCache()->empty()) {
        m_groups = *groupCache();
        init();
        return;
    }
    getGroupsFromServer();
}

void PublicTemplatePage::getGroupsFromServer()
{
    const int generation = ++m_generation;
    TemplateRequest::getPublicTemplateGroups(
            guarded<std::vector<ListGroupEntity>>([this, generation](std::vector<ListGroupEntity> groups) {
                if (generation != m_generation)
                    return;
                m_groups = std::move(groups);
                if (m_groups.empty()) {
                    m_load->setState(PageLoadState::Fail);
                    return;
                }
                groupCache() = m_groups;
                init();
            }),
            guarded<int, QString>([this, generation](int, const QString& message) {
                if (generation != m_generation)
                    return;
                toast(this, message, kToastError);
                m_load->setState(PageLoadState::Fail);
            }));
}

void PublicTemplatePage::init()
{
    m_groupIndex = 0;
    m_groupId = m_groups.front().id;
    m_typeId = firstTypeOf(m_groups.front());
    rebuildBars();
    getListFromServer(true);
}

void PublicTemplatePage::selectGroup(int index)
{
    if (index < 0 || index >= static_cast<int>(m_groups.size()))
        return;
    m_groupIndex = index;
    m_groupId = m_groups[static_cast<std::size_t>(index)].id;
    m_typeId = firstTypeOf(m_groups[static_cast<std::size_t>(index)]);
    rebuildBars();
    getListFromServer();
}

void PublicTemplatePage::selectType(int typeId)
{
    m_typeId = typeId;
    rebuildBars();
    getListFromServer();
}

void PublicTemplatePage::getListFromServer(bool refresh)
{
    const QString key = templateMapKey(m_groupId, m_typeId);
    if (m_cache.contains(key) && !refresh) {
        redraw();
        return;
    }
    redraw();
    // The answer is kept under the category it was asked for, whatever is shown when it comes.
    TemplateRequest::getPublicTemplateListByType(
            m_groupId,
            m_typeId,
            guarded<std::vector<NetTemplate>>([this, key](std::vector<NetTemplate> received) {
                m_cache.insert(key, QList<NetTemplate>(received.begin(), received.end()));
                // Only the shown category's answer changes the page: a late one for another category
                // would cover the failure view and its retry.
                if (key != templateMapKey(m_groupId, m_typeId))
                    return;
                m_load->setState(PageLoadState::Content);
                redraw();
            }),
            guarded<int, QString>([this, key](int, const QString& message) {
                toast(this, message, kToastError);
                // A category the user has left keeps the page as it is.
                if (key == templateMapKey(m_groupId, m_typeId))
                    m_load->setState(PageLoadState::Fail);
            }));
}

void PublicTemplatePage::redraw()
{
    const QList<NetTemplate> shown = shownTemplates();
    if (shown != m_grid->templates())
        m_grid->setTemplates(shown);
    m_list->setCurrentIndex(shown.isEmpty() ? 1 : 0);
}

void PublicTemplatePage::rebuildBars()
{
    clearRow(m_groupBar);
    clearRow(m_typeBar);
    for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
        const ListGroupEntity& group = m_groups[static_cast<std::size_t>(i)];
        QPushButton* button =
                barButton(QStringLiteral("publicGroup_%1").arg(group.id), group.name, group.id == m_groupId);
        connect(button, &QPushButton::clicked, this, [this, i] { selectGroup(i); });
        m_groupBar->addWidget(button);
        button->show();
    }
    m_groupBar->addStretch(1);
    if (m_groupIndex < static_cast<int>(m_groups.size())) {
        const ListGroupEntity& group = m_groups[static_cast<std::size_t>(m_groupIndex)];
        for (const SubList& type : group.subList.value_or(std::vector<SubList>{})) {
            QPushButton* button =
                    barButton(QStringLiteral("publicType_%1").arg(type.id), type.name, type.id == m_typeId);
            const int id = type.id;
            connect(button, &QPushButton::clicked, this, [this, id] { selectType(id); });
            m_typeBar->addWidget(button);
            button->show();
        }
    }
    m_typeBar->addStretch(1);
}

bool PublicTemplatePage::refusedForRole(const NetTemplate& netTemplate)
{
    // The service decides too; the page refuses first.
    if (NetTemplateListV1Page::isAdmin(netTemplate))
        return false;
    toast(this, orv::tr("toastAuthorityMsg"), kToastError);
    return true;
}

void PublicTemplatePage::deleteTemplate(const NetTemplate& netTemplate)
{
    if (refusedForRole(netTemplate))
        return;
    // Deleting a public template takes it from every user.
    const QPointer<PublicTemplatePage> self(this);
    AlertOptions options;
    options.rightButtonCallBack = [self, netTemplate] {
        if (self && !self->refusedForRole(netTemplate))
            self->deletePublicTemplate(netTemplate);
    };
    showAlertDialog(this, orv::tr("dialogFeedbackTitleRemind"), orv::tr("deletedTemplateHint"), options);
}

void PublicTemplatePage::deletePublicTemplate(const NetTemplate& netTemplate)
{
    TemplateRequest::deletePublicTemplate(netTemplate.id,
                                          netTemplate.group,
                                          netTemplate.type,
                                          guarded<>([this] {
                                              toast(this, orv::tr("deleteSucceed"), kToastSuccess);
                                              getListFromServer(true);
                                          }),
                                          guarded<int, QString>([this](int, const QString& message) {
                                              toast(this, message, kToastError);
                                          }));
}

void PublicTemplatePage::editTemplate(const NetTemplate& netTemplate)
{
    if (refusedForRole(netTemplate))
        return;
    // A saved edit replaces the record in the list it was shown in; the card shows the new name at once.
    const QString key = templateMapKey(m_groupId, m_typeId);
    auto* page = new EditPublicTemplate(netTemplate,
                                        guarded<const NetTemplate&>([this, key](const NetTemplate& edited) {
                                            auto found = m_cache.find(key);
                                            if (found == m_cache.end())
                                                return;
                                            for (NetTemplate& shown : *found) {
                                                if (shown.id == edited.id)
                                                    shown = edited;
                                            }
                                            redraw();
                                        }));
    showPageDialog(this, orv::tr("editPublic"), page);
}

} // namespace orv
