#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace orv {

/// How a grid of cards is laid out: tiles at most `maxTileWidth` wide, as many per row as that allows,
/// each `tileWidth / aspectRatio` high.
struct TileLayout
{
    double maxTileWidth = 220;
    double spacingX = 20;
    double spacingY = 40;
    /// Width : height of a tile.
    double aspectRatio = 0.72;
};

/// A responsive flow of cards: the grid takes the height of all its rows (the page around it scrolls),
/// and lays its cards out again whenever its width changes.
class TemplateGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TemplateGrid(const TileLayout& layout, QWidget* parent = nullptr);

    /// The grid at the top of a frameless scrolling column with the library pages' margins.
    [[nodiscard]] QScrollArea* inScrollArea();

    /// Tiles per row at `width`: the fewest whose tiles stay within the maximum width, at least one.
    [[nodiscard]] static int columnsFor(double width, const TileLayout& layout);

    /// Appends a card (taken over).
    void addTile(QWidget* tile);
    /// Deletes every card.
    void clear();

    [[nodiscard]] int count() const { return static_cast<int>(m_tiles.size()); }

    [[nodiscard]] QList<QWidget*> tiles() const;

    [[nodiscard]] int columns() const { return columnsFor(width(), m_layout); }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }

    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    TileLayout m_layout;
    QList<QPointer<QWidget>> m_tiles;
};

} // namespace orv
