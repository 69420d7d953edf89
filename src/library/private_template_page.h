#pragma once

#include "base/event_bus.h"
#include "cloud/net_template.h"
#include "shell/j_state.h"

#include <QList>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace orv {

class NetTemplateListV1Page;
class PageLoadView;

/// The signed-in user's private cloud templates: a sign-in prompt while nobody is signed in, else the whole
/// list in one request, shared and deleted through the grid's menu.
class PrivateTemplatePage : public JState
{
    Q_OBJECT
public:
    explicit PrivateTemplatePage(QWidget* parent = nullptr);
    ~PrivateTemplatePage() override;

    /// None until the first list arrives.
    [[nodiscard]] const std::optional<QList<NetTemplate>>& templates() const { return m_templates; }

    /// Drops the list and fetches it again.
    void reload();

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void fetch();
    void handleDelete(const NetTemplate& netTemplate);
    void deletePrivateTemplate(const NetTemplate& netTemplate);

    std::optional<QList<NetTemplate>> m_templates;
    bool m_fetching = false;
    int m_generation = 0;
    QStackedLayout* m_stack;
    QWidget* m_loginView;
    QLabel* m_loginHint;
    QPushButton* m_login;
    PageLoadView* m_load;
    NetTemplateListV1Page* m_grid;
    QLabel* m_emptyText;
    std::vector<Subscription> m_subscriptions;
};

} // namespace orv
