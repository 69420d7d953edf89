#pragma once

#include "kit/index_bar.h"
#include "kit/suspension_view.h"

#include <QMargins>
#include <QWidget>

namespace orv::kit {

/// A list grouped by tag, with sticky group headers and an index bar of tags at the right edge that
/// jumps the list to a tag's first entry.
class AzListView : public QWidget
{
    Q_OBJECT

public:
    /// `entries` are in display order with their group starts set; `tags` are the bar's rows, top down.
    AzListView(SuspensionEntries entries,
               int entryCount,
               IndexedWidgetBuilder itemBuilder,
               IndexedWidgetBuilder headerBuilder,
               QStringList tags,
               IndexBarOptions options = {},
               QMargins padding = {},
               QWidget* parent = nullptr);

    [[nodiscard]] SuspensionView* suspensionView() const { return m_list; }

    [[nodiscard]] IndexBar* indexBar() const { return m_bar; }

    [[nodiscard]] IndexBarDragNotifier* dragNotifier() const { return m_notifier; }

    /// The first shown entry with `tag`, or -1.
    [[nodiscard]] int indexOfTag(const QString& tag) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void valueChanged(const IndexBarDragDetails& details);

    SuspensionEntries m_entries;
    int m_entryCount;
    IndexBarDragNotifier* m_notifier;
    SuspensionView* m_list;
    IndexBar* m_bar;
};

} // namespace orv::kit
