#pragma once

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>

namespace orv::kit {

class CustomPopupMenuController;

enum class MenuPosition
{
    BottomLeft,
    BottomCenter,
    BottomRight,
    TopLeft,
    TopCenter,
    TopRight
};

[[nodiscard]] bool isBelow(MenuPosition position);

/// Where the parts of a pop-up menu go in its layout area. The arrow of the other direction is parked
/// out of sight at (-100, 0).
struct PopupMenuLayout
{
    MenuPosition position = MenuPosition::BottomCenter;
    QPointF content;
    QPointF arrow;
    QPointF downArrow;
};

/// Places a menu of `content` size for an anchor at `anchorOffset` (in the layout area's coordinates) of
/// `anchorSize`, in an area of `area` size: above when the anchor's bottom is below the middle, else below;
/// centred on the anchor unless that runs past an edge. `arrow` is empty when no arrow is shown.
[[nodiscard]] PopupMenuLayout layoutPopupMenu(QSizeF area,
                                              QPointF anchorOffset,
                                              QSizeF anchorSize,
                                              double verticalMargin,
                                              QSizeF content,
                                              QSizeF arrow);

/// Wraps an anchor widget; a click on the anchor opens the caller's menu next to it, with a small arrow
/// pointing at the anchor, over a barrier that closes the menu when clicked.
class CustomPopupMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kHorizontalMargin = 10.0;
    static constexpr double kArrowSize = 10.0;
    static constexpr QRgb kArrowColor = 0xFF4C4C4C;
    static constexpr QRgb kDefaultBarrierColor = 0x1F000000;

    /// `menuBuilder` makes a fresh menu widget each time the menu opens; the pop-up owns it while shown.
    CustomPopupMenu(QWidget* anchor,
                    CustomPopupMenuController* controller,
                    std::function<QWidget*()> menuBuilder,
                    double verticalMargin,
                    QWidget* parent = nullptr);
    ~CustomPopupMenu() override;

    void setShowArrow(bool show) { m_showArrow = show; }

    void setBarrierColor(const QColor& color) { m_barrierColor = color; }

    /// Called with the controller's flag on every change, before the menu opens or closes.
    void setMenuOnChange(std::function<void(bool)> callback) { m_menuOnChange = std::move(callback); }

    [[nodiscard]] QWidget* anchor() const { return m_anchor; }

    /// The shown overlay, or null while the menu is closed.
    [[nodiscard]] QWidget* overlay() const { return m_overlay; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateView(bool shown);
    void showOverlay();
    void placeOverlay();
    void hideOverlay();

    QWidget* m_anchor;
    QPointer<CustomPopupMenuController> m_controller;
    std::function<QWidget*()> m_menuBuilder;
    double m_verticalMargin;
    bool m_showArrow = true;
    QColor m_barrierColor = QColor::fromRgba(kDefaultBarrierColor);
    std::function<void(bool)> m_menuOnChange;
    QPointer<QWidget> m_overlay;
    bool m_anchorPressed = false;
};

} // namespace orv::kit
