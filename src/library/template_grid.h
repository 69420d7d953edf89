#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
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
///
/// Cards come either all at once (`addTile`) or on demand (`setTiles`): then only the cards near the part of
/// the grid that its scroll area shows exist, so a list of thousands costs what one screen costs.
class TemplateGrid : public QWidget
{
    Q_OBJECT
public:
    /// Makes the card of entry `index`; the grid takes it over.
    using TileFactory = std::function<QWidget*(int index)>;

    explicit TemplateGrid(const TileLayout& layout, QWidget* parent = nullptr);
    ~TemplateGrid() override;

    /// The grid at the top of a frameless scrolling column with the library pages' margins.
    [[nodiscard]] QScrollArea* inScrollArea();

    /// Tiles per row at `width`: the fewest whose tiles stay within the maximum width, at least one.
    [[nodiscard]] static int columnsFor(double width, const TileLayout& layout);

    /// Appends a card (taken over).
    void addTile(QWidget* tile);
    /// Deletes every card.
    void clear();

    /// Shows one card per key, made by `make` once it comes near the shown part of the grid and deleted
    /// again when it is far from it. A card whose key the grid already shows is kept as it is, so a key
    /// must change whenever what its card shows changes. Keys are unique.
    void setTiles(const QStringList& keys, TileFactory make);

    [[nodiscard]] int count() const;

    /// The cards that exist now, in grid order.
    [[nodiscard]] QList<QWidget*> tiles() const;

    [[nodiscard]] int columns() const { return columnsFor(width(), m_layout); }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }

    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] QRect tileRect(int index) const;
    /// Tells the layout and the scroll area around the grid that its height changed.
    void relayout();
    void place();
    /// Makes the cards near the shown part and drops the ones far from it.
    void fillShown();
    [[nodiscard]] QRect shownRect() const;
    void watchScrollArea();

    TileLayout m_layout;
    QList<QPointer<QWidget>> m_tiles;

    // On-demand cards: the keys in grid order, their positions, and the cards made so far by key.
    QStringList m_keys;
    QHash<QString, int> m_indexOf;
    QHash<QString, QPointer<QWidget>> m_made;
    TileFactory m_make;
    bool m_onDemand = false;
    QPointer<QAbstractScrollArea> m_scrollArea;
    QPointer<QWidget> m_viewport;
    QMetaObject::Connection m_scrollWatch;
};

} // namespace orv
