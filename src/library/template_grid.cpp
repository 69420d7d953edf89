/*
 * Places cards in equal columns and, in on-demand mode, creates and drops them as the page
 * scrolls. Every position follows from the index and the current width through the same column
 * formula, so heightForWidth, tileRect and fillShown must change together. Width changes,
 * scrolling, viewport resizes and showing the grid all lead to fillShown, which compares the made
 * cards with the visible part. Cards are held by guarded pointers, because they can be deleted
 * elsewhere or be waiting for a deferred delete.
 */
#include "library/template_grid.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orv {

TemplateGrid::TemplateGrid(const TileLayout& layout, QWidget* parent)
    : QWidget(parent)
    , m_layout(layout)
{
    // Layouts consult heightForWidth only when the policy carries this flag. The fixed vertical
    // policy then holds the grid to the height of its rows.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

TemplateGrid::~TemplateGrid()
{
    // The scroll bar must not reach this grid while the base class takes the cards apart.
    disconnect(m_scrollWatch);
    m_onDemand = false;
}

// The grid becomes a child of the content widget, which the scroll area owns. The returned area
// has no parent, so whoever places it takes over the whole chain. The stretch below keeps a short
// grid at the top.
QScrollArea* TemplateGrid::inScrollArea()
{
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(20, 10, 20, 20);
    inner->addWidget(this);
    inner->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

int TemplateGrid::columnsFor(double width, const TileLayout& layout)
{
    if (width <= 0 || layout.maxTileWidth <= 0)
        return 1;
    // One gap is counted with each tile. With the default layout a width of 800 gives 800 / 240 =
    // 3.33, rounded up to 4 columns.
    const int columns = static_cast<int>(std::ceil(width / (layout.maxTileWidth + layout.spacingX)));
    return std::max(1, columns);
}

QRect TemplateGrid::tileRect(int index) const
{
    const int columns = columnsFor(width(), m_layout);
    // The columns share what the gaps leave: at width 800 with 4 columns, (800 - 60) / 4 = 185
    // wide and 185 / 0.72 = 256.9 high. Index 5 is row 1, column 1, so it lands at x 205, y 296.
    // Positions are multiplied out in floating point and cut to whole pixels last, so rounding
    // does not add up over many rows.
    const double tileWidth = std::max(1.0, (width() - m_layout.spacingX * (columns - 1)) / columns);
    const double tileHeight = tileWidth / m_layout.aspectRatio;
    const int row = index / columns;
    const int column = index % columns;
    return {static_cast<int>(column * (tileWidth + m_layout.spacingX)),
            static_cast<int>(row * (tileHeight + m_layout.spacingY)),
            static_cast<int>(tileWidth),
            static_cast<int>(tileHeight)};
}

void TemplateGrid::addTile(QWidget* tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
    // Only the new tile is placed: the ones before it keep their places.
    tile->setGeometry(tileRect(static_cast<int>(m_tiles.size()) - 1));
    // A child added to a parent that is already visible stays hidden until it is shown.
    tile->show();
    updateGeometry();
}

void TemplateGrid::clear()
{
    // Later, since a tile may be the sender of what cleared the grid.
    auto drop = [](QWidget* tile) {
        if (tile) {
            tile->hide();
            tile->deleteLater();
        }
    };
    for (const QPointer<QWidget>& tile : std::as_const(m_tiles))
        drop(tile);
    m_tiles.clear();
    for (const QPointer<QWidget>& tile : std::as_const(m_made))
        drop(tile);
    m_made.clear();
    m_keys.clear();
    m_indexOf.clear();
    m_make = nullptr;
    // Back in the initial mode, so the grid can be filled again by either addTile or setTiles.
    m_onDemand = false;
    relayout();
}

void TemplateGrid::relayout()
{
    updateGeometry();
    // The scroll area sizes its content again only when asked; the content's new height must reach it.
    if (m_scrollArea)
        QCoreApplication::postEvent(m_scrollArea, new QEvent(QEvent::LayoutRequest));
}

// Replaces the entries but keeps cards whose key survives. Going from keys a, b, c to b, d drops a
// and c, keeps the card of b for index 0, and leaves d to be made when it is near the view. The
// index must be rebuilt before the old cards are checked against it, and fillShown comes last
// because it moves the survivors to their new places.
void TemplateGrid::setTiles(const QStringList& keys, TileFactory make)
{
    m_onDemand = true;
    m_make = std::move(make);
    m_keys = keys;
    m_indexOf.clear();
    m_indexOf.reserve(keys.size());
    for (int i = 0; i < keys.size(); ++i)
        m_indexOf.insert(keys.at(i), i);
    for (auto it = m_made.begin(); it != m_made.end();) {
        if (!it.value() || !m_indexOf.contains(it.key())) {
            if (it.value()) {
                it.value()->hide();
                it.value()->deleteLater();
            }
            it = m_made.erase(it);
        } else {
            ++it;
        }
    }
    relayout();
    fillShown();
}

// On demand this counts entries, not existing cards, so it can be far larger than the size of
// tiles().
int TemplateGrid::count() const
{
    return static_cast<int>(m_onDemand ? m_keys.size() : m_tiles.size());
}

QList<QWidget*> TemplateGrid::tiles() const
{
    QList<QWidget*> result;
    if (!m_onDemand) {
        for (const QPointer<QWidget>& tile : m_tiles) {
            if (tile)
                result.append(tile.data());
        }
        return result;
    }
    QList<QPair<int, QWidget*>> ordered;
    for (auto it = m_made.begin(); it != m_made.end(); ++it) {
        if (it.value())
            ordered.append({m_indexOf.value(it.key()), it.value().data()});
    }
    // The hash yields cards in arbitrary order, so grid order is restored from their indexes.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : std::as_const(ordered))
        result.append(entry.second);
    return result;
}

int TemplateGrid::heightForWidth(int width) const
{
    const int count = this->count();
    if (count == 0)
        return 0;
    const int columns = columnsFor(width, m_layout);
    const double tileWidth = std::max(1.0, (width - m_layout.spacingX * (columns - 1)) / columns);
    const double tileHeight = tileWidth / m_layout.aspectRatio;
    // Rounds up to whole rows. Ten cards at width 800 need (10 + 3) / 4 = 3 rows: 3 * 256.9 plus
    // two gaps of 40, rounded up to 851.
    const int rows = (count + columns - 1) / columns;
    return static_cast<int>(std::ceil(rows * tileHeight + (rows - 1) * m_layout.spacingY));
}

QSize TemplateGrid::sizeHint() const
{
    // Before the first layout the width may be tiny, so the hint assumes at least one full-width
    // tile.
    const int w = std::max(width(), static_cast<int>(m_layout.maxTileWidth));
    return {w, heightForWidth(w)};
}

bool TemplateGrid::event(QEvent* event)
{
    // This event comes only when the direct parent changes. A scroll area put around an outer
    // ancestor later, as inScrollArea does, is found in showEvent.
    if (event->type() == QEvent::ParentChange)
        watchScrollArea();
    return QWidget::event(event);
}

bool TemplateGrid::eventFilter(QObject* watched, QEvent* event)
{
    // A taller viewport uncovers more rows without resizing the grid or moving the scroll bar.
    if (m_viewport && watched == m_viewport && event->type() == QEvent::Resize)
        fillShown();
    return QWidget::eventFilter(watched, event);
}

void TemplateGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
    // The needed height depends on the width alone. Reacting to height changes too would answer
    // the result of the grid's own relayout with another one.
    if (event->oldSize().width() != event->size().width())
        relayout();
}

void TemplateGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchScrollArea();
    // The count may have changed while the grid was hidden, when its size hint reached no layout.
    relayout();
    // While the grid was hidden fillShown returned early, so the cards in view are made now.
    fillShown();
}

void TemplateGrid::place()
{
    int index = 0;
    for (const QPointer<QWidget>& tile : std::as_const(m_tiles)) {
        // A vanished card does not advance the index, so the following ones close the gap.
        if (!tile)
            continue;
        tile->setGeometry(tileRect(index));
        ++index;
    }
    fillShown();
}

void TemplateGrid::watchScrollArea()
{
    QAbstractScrollArea* found = nullptr;
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            // Being inside the viewport is what counts, since only then does scrolling move the
            // grid. The nearest such area wins.
            if (area->viewport()->isAncestorOf(this)) {
                found = area;
                break;
            }
        }
    }
    // The search runs on each show; stopping here avoids a second connection to the same scroll
    // bar.
    if (found == m_scrollArea)
        return;
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    disconnect(m_scrollWatch);
    m_scrollArea = found;
    m_viewport = found ? found->viewport() : nullptr;
    if (found) {
        m_viewport->installEventFilter(this);
        // Connected after the scroll area's own handler, so the content has moved when this runs.
        m_scrollWatch =
                connect(found->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fillShown(); });
    }
}

QRect TemplateGrid::shownRect() const
{
    if (!m_viewport)
        return rect();
    // The viewport's corner in grid coordinates: scrolled by 300 with the grid 10 below the
    // content's top, the shown part starts at 290.
    return {mapFrom(m_viewport, QPoint(0, 0)), m_viewport->size()};
}

void TemplateGrid::fillShown()
{
    if (!m_onDemand || !isVisible() || width() <= 0)
        return;
    const QRect shown = shownRect();
    const int reach = std::max(shown.height(), 1);
    // Cards are made half a screen ahead and kept two screens behind, so a scroll back and forth makes
    // nothing again.
    const int makeTop = shown.top() - reach / 2;
    const int makeBottom = shown.bottom() + reach / 2;
    const int keepTop = shown.top() - 2 * reach;
    const int keepBottom = shown.bottom() + 2 * reach;

    const int columns = columnsFor(width(), m_layout);
    const double tileWidth = std::max(1.0, (width() - m_layout.spacingX * (columns - 1)) / columns);
    const double rowStep = tileWidth / m_layout.aspectRatio + m_layout.spacingY;
    const int total = static_cast<int>(m_keys.size());
    const int rows = (total + columns - 1) / columns;

    for (auto it = m_made.begin(); it != m_made.end();) {
        const int index = m_indexOf.value(it.key(), -1);
        const QRect place = index >= 0 ? tileRect(index) : QRect();
        if (!it.value() || index < 0 || place.bottom() < keepTop || place.top() > keepBottom) {
            if (it.value()) {
                it.value()->hide();
                it.value()->deleteLater();
            }
            it = m_made.erase(it);
            continue;
        }
        // Kept cards are placed again each time, since the width or their index may have changed.
        it.value()->setGeometry(place);
        ++it;
    }

    // Clamping handles ranges beyond either end of the grid. With no entries both rows become 0
    // and the loop's check of the total stops it.
    const int firstRow =
            std::clamp(static_cast<int>(std::floor(makeTop / rowStep)), 0, std::max(rows - 1, 0));
    const int lastRow =
            std::clamp(static_cast<int>(std::floor(makeBottom / rowStep)), 0, std::max(rows - 1, 0));
    for (int row = firstRow; row <= lastRow && total > 0; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            if (index >= total)
                break;
            const QString& key = m_keys.at(index);
            // Null both for a key never made and for a card deleted meanwhile; the insert below
            // replaces such a stale entry.
            if (m_made.value(key))
                continue;
            QWidget* tile = m_make ? m_make(index) : nullptr;
            // An entry whose factory gives nothing stays empty and is asked for again at the next
            // fill.
            if (tile == nullptr)
                continue;
            tile->setParent(this);
            tile->setGeometry(tileRect(index));
            tile->show();
            m_made.insert(key, tile);
        }
    }
}

} // namespace orv
