#pragma once

#include "base/event_bus.h"
#include "model/template_set.h"
#include "shell/j_state.h"

#include <QList>

#include <vector>

class QLabel;

namespace orv {

class PageLoadView;
class TemplateGrid;

/// The most recently opened templates, latest first, as cards with a context menu (edit, print, share,
/// upload, delete).
class RecentTemplatePage : public JState
{
    Q_OBJECT
public:
    explicit RecentTemplatePage(QWidget* parent = nullptr);
    ~RecentTemplatePage() override;

    [[nodiscard]] const QList<TemplateSet>& templates() const { return m_templates; }

    /// Lists again.
    void reload();

protected:
    void retranslate() override;

private:
    void rebuild();
    void openContextMenu(const TemplateSet& set, const QPoint& globalPosition);

    QList<TemplateSet> m_templates;
    int m_generation = 0;
    PageLoadView* m_load;
    TemplateGrid* m_grid;
    QLabel* m_emptyText;
    std::vector<Subscription> m_subscriptions;
};

} // namespace orv
