#include "library/net_template_list_v1_page.h"

#include "base/event_bus.h"
#include "base/time_utils.h"
#include "cloud/net_template_download.h"
#include "cloud/role.h"
#include "editor/edit_events.h"
#include "kit/context_menu_entry.h"
#include "library/net_template_item_v1.h"
#include "library/template_grid.h"
#include "shell/application.h"
#include "shell/common_context_menu.h"
#include "shell/launch_link.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orv {

NetTemplateListV1Page::NetTemplateListV1Page(bool isPublic, Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_isPublic(isPublic)
    , m_callbacks(std::move(callbacks))
    , m_grid(new TemplateGrid(TileLayout{240, 18, 18, 0.6}))
{
    setObjectName(QStringLiteral("netTemplateGrid"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_grid->inScrollArea());
}

void NetTemplateListV1Page::setTemplates(const QList<NetTemplate>& templates)
{
    m_templates = templates;
    m_grid->clear();
    for (const NetTemplate& netTemplate : templates) {
        auto* card = new NetTemplateItemV1(netTemplate);
        connect(card, &NetTemplateItemV1::doubleClicked, this, [this, netTemplate] {
            download(netTemplate);
        });
        connect(card, &NetTemplateItemV1::contextMenuRequested, this, [this, netTemplate](const QPoint& at) {
            openContextMenu(netTemplate, at);
        });
        m_grid->addTile(card);
    }
}

void NetTemplateListV1Page::download(const NetTemplate& netTemplate)
{
    const QPointer<QWidget> context(this);
    showLoading(this, QStringLiteral("Downloading..."));
    TemplateUtils::downloadNetTemplate(
            netTemplate.url, TimeUtils::currentTimeMillis(), [context](std::optional<TemplateSet> set) {
                hideLoading(context);
                if (!set) {
                    toast(context, orv::tr("downloadFailed"), kToastError);
                    return;
                }
                EventBusExt::getDefault().fire(TemplateEditEvent{{}, std::move(*set)});
            });
}

bool NetTemplateListV1Page::isAdmin(const NetTemplate& netTemplate)
{
    const std::optional<UserModel>& user = Application::state().user;
    if (!user || !user->role || !user->role->roleId)
        return false;
    const QString& role = *user->role->roleId;
    if (role == QLatin1String(kAdminRoleId))
        return true;
    return role == QLatin1String(kVendorAdminRoleId) && user->vendorId && !user->vendorId->isEmpty()
           && user->vendorId == netTemplate.vendorId;
}

void NetTemplateListV1Page::openContextMenu(const NetTemplate& netTemplate, const QPoint& globalPosition)
{
    auto call = [](const Action& action, const NetTemplate& chosen) {
        return [action, chosen] {
            if (action)
                action(chosen);
        };
    };
    QList<kit::ContextMenuEntry*> entries;
    const bool admin = m_isPublic && isAdmin(netTemplate);
    if (admin) {
        entries << contextMenuItem("edit", call(m_callbacks.onEdit, netTemplate))
                << new kit::ContextMenuDivider;
    }
    entries << contextMenuItem("down", [this, netTemplate] { download(netTemplate); })
            << new kit::ContextMenuDivider
            << contextMenuItem("share", call(m_callbacks.onShare, netTemplate));
    if (!m_isPublic || admin) {
        entries << new kit::ContextMenuDivider
                << contextMenuItem("delete", call(m_callbacks.onDelete, netTemplate));
    }
    const QString link = netTemplate.purchaseLink.value_or(QString());
    if (m_isPublic && !link.isEmpty()) {
        entries << new kit::ContextMenuDivider << contextMenuItem("templateShoppingPaper", [this, link] {
            LaunchLink::launcher(this, link);
        });
    }
    showCommonContextMenu(this, entries, window()->mapFromGlobal(globalPosition));
}

} // namespace orv
