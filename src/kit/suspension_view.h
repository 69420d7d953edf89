#pragma once

#include "kit/suspension_util.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;

namespace orv::kit {

/// Makes the widget shown for one entry of a list.
using IndexedWidgetBuilder = std::function<QWidget*(int index)>;

/// A vertical list of entries with a header above each group's first entry and a copy of the current
/// group's header pinned at the top.
class SuspensionView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 40;

    SuspensionView(SuspensionEntries entries,
                   int entryCount,
                   IndexedWidgetBuilder itemBuilder,
                   IndexedWidgetBuilder headerBuilder,
                   QMargins padding,
                   QWidget* parent = nullptr);

    /// Scrolls without animation so that entry `index` starts at the top, as far as the list goes.
    void jumpTo(int index);

    [[nodiscard]] std::vector<VisibleItem> visibleItems() const;

    [[nodiscard]] const std::optional<StickyHeader>& sticky() const { return m_sticky; }

    /// The pinned header, or null when none shows.
    [[nodiscard]] QWidget* stickyHeaderWidget() const { return m_stickyWidget; }

    [[nodiscard]] QScrollArea* scrollArea() const { return m_scrollArea; }

    [[nodiscard]] int entryCount() const { return m_entryCount; }

    /// The widget of entry `index`, header included.
    [[nodiscard]] QWidget* row(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateSticky();

    SuspensionEntries m_entries;
    int m_entryCount;
    IndexedWidgetBuilder m_headerBuilder;
    QScrollArea* m_scrollArea;
    std::vector<QWidget*> m_rows;
    std::optional<StickyHeader> m_sticky;
    QPointer<QWidget> m_stickyWidget;
};

} // namespace orv::kit
