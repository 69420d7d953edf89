#include "library/template_grid.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orv {

TemplateGrid::TemplateGrid(const TileLayout& layout, QWidget* parent)
    : QWidget(parent)
    , m_layout(layout)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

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
    const int columns = static_cast<int>(std::ceil(width / (layout.maxTileWidth + layout.spacingX)));
    return std::max(1, columns);
}

void TemplateGrid::addTile(QWidget* tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
    tile->show();
    place();
    updateGeometry();
}

void TemplateGrid::clear()
{
    // Later, since a tile may be the sender of what cleared the grid.
    for (const QPointer<QWidget>& tile : std::as_const(m_tiles)) {
        if (tile) {
            tile->hide();
            tile->deleteLater();
        }
    }
    m_tiles.clear();
    updateGeometry();
}

QList<QWidget*> TemplateGrid::tiles() const
{
    QList<QWidget*> result;
    for (const QPointer<QWidget>& tile : m_tiles) {
        if (tile)
            result.append(tile.data());
    }
    return result;
}

int TemplateGrid::heightForWidth(int width) const
{
    const int count = static_cast<int>(m_tiles.size());
    if (count == 0)
        return 0;
    const int columns = columnsFor(width, m_layout);
    const double tileWidth = std::max(1.0, (width - m_layout.spacingX * (columns - 1)) / columns);
    const double tileHeight = tileWidth / m_layout.aspectRatio;
    const int rows = (count + columns - 1) / columns;
    return static_cast<int>(std::ceil(rows * tileHeight + (rows - 1) * m_layout.spacingY));
}

QSize TemplateGrid::sizeHint() const
{
    const int w = std::max(width(), static_cast<int>(m_layout.maxTileWidth));
    return {w, heightForWidth(w)};
}

void TemplateGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
}

void TemplateGrid::place()
{
    const int columns = columnsFor(width(), m_layout);
    const double tileWidth = std::max(1.0, (width() - m_layout.spacingX * (columns - 1)) / columns);
    const double tileHeight = tileWidth / m_layout.aspectRatio;
    int index = 0;
    for (const QPointer<QWidget>& tile : std::as_const(m_tiles)) {
        if (!tile)
            continue;
        const int row = index / columns;
        const int column = index % columns;
        tile->setGeometry(static_cast<int>(column * (tileWidth + m_layout.spacingX)),
                          static_cast<int>(row * (tileHeight + m_layout.spacingY)),
                          static_cast<int>(tileWidth),
                          static_cast<int>(tileHeight));
        ++index;
    }
}

} // namespace orv
