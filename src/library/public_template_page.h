#pragma once

#include "base/event_bus.h"
#include "cloud/list_group_entity.h"
#include "cloud/net_template.h"
#include "shell/j_state.h"

#include <QHash>
#include <QList>

#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QStackedLayout;

namespace orv {

class NetTemplateListV1Page;
class PageLoadView;

/// The public template library: a bar of industry groups, a bar of the chosen group's types, and the
/// templates of the chosen type. Lists are kept per group and type while the page lives.
class PublicTemplatePage : public JState
{
    Q_OBJECT
public:
    explicit PublicTemplatePage(QWidget* parent = nullptr);
    ~PublicTemplatePage() override;

    /// The groups as last received, shared with the upload flow; dropped after a language change.
    [[nodiscard]] static std::optional<std::vector<ListGroupEntity>>& groupCache();

    /// "group-type", the key of a cached list.
    [[nodiscard]] static QString templateMapKey(int groupId, int typeId);

    void selectGroup(int index);
    void selectType(int typeId);

    [[nodiscard]] int currentGroupId() const { return m_groupId; }

    [[nodiscard]] int currentTypeId() const { return m_typeId; }

    /// The list kept for a group and type, if one has arrived.
    [[nodiscard]] std::optional<QList<NetTemplate>> cachedList(int groupId, int typeId) const;

    /// The list shown for the current group and type (empty while none is cached).
    [[nodiscard]] QList<NetTemplate> shownTemplates() const;

protected:
    void showEvent(QShowEvent* event) override;
    void retranslate() override;

private:
    void getData();
    void getGroupsFromServer();
    void init();
    void getListFromServer(bool refresh = false);
    /// Refuses (with a toast) the administrators' actions to other roles.
    bool refusedForRole(const NetTemplate& netTemplate);
    void deleteTemplate(const NetTemplate& netTemplate);
    void deletePublicTemplate(const NetTemplate& netTemplate);
    void editTemplate(const NetTemplate& netTemplate);
    void redraw();
    void rebuildBars();

    std::vector<ListGroupEntity> m_groups;
    int m_groupId = 0;
    int m_groupIndex = 0;
    int m_typeId = 0;
    QHash<QString, QList<NetTemplate>> m_cache;
    bool m_started = false;
    int m_generation = 0;
    PageLoadView* m_load;
    QHBoxLayout* m_groupBar;
    QHBoxLayout* m_typeBar;
    QStackedLayout* m_list;
    NetTemplateListV1Page* m_grid;
    QLabel* m_emptyText;
    std::vector<Subscription> m_subscriptions;
};

} // namespace orv
