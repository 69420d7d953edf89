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

/// A flat list of local templates: the most recently opened ones, latest first, as cards with a context
/// menu (edit, print, share, upload, delete); or (the local page) the most recently changed ones as cards
/// whose buttons show under the pointer.
class RecentTemplatePage : public JState
{
    Q_OBJECT
public:
    enum class Kind
    {
        Recent,
        Local,
    };

    explicit RecentTemplatePage(Kind kind = Kind::Recent, QWidget* parent = nullptr);
    ~RecentTemplatePage() override;

    [[nodiscard]] const QList<TemplateSet>& templates() const { return m_templates; }

    /// Lists again.
    void reload();

protected:
    void retranslate() override;

private:
    void rebuild();
    void removeShown(qint64 id);
    void openContextMenu(const TemplateSet& set, const QPoint& globalPosition);

    Kind m_kind;
    QList<TemplateSet> m_templates;
    int m_generation = 0;
    PageLoadView* m_load;
    TemplateGrid* m_grid;
    QLabel* m_emptyText;
    std::vector<Subscription> m_subscriptions;
};

} // namespace orv
