#pragma once

#include "editpage/hover_button.h"

#include <QColor>
#include <QMargins>
#include <QSize>

#include <functional>
#include <optional>

namespace orv {

/// The resource path of an icon of the page's set, by its base name ("ico_custom_save").
[[nodiscard]] QString editIconPath(const QString& name);

/// A command button of the editing page: an icon above a label, a hover highlight behind the icon and
/// an optional tooltip. Made by one of the three builders; the page changes its face in place (icon,
/// label, colour) so a hovered button stays highlighted.
class TextIcon : public HoverButton
{
    Q_OBJECT

public:
    /// Top bar: 26 × 26 icon above a 14-pixel label in `textColour`.
    static TextIcon* editButton(const QString& icon,
                                const QString& text,
                                const QColor& textColour,
                                std::function<void()> onTap,
                                const QString& macMessage = {},
                                const QString& message = {},
                                QWidget* parent = nullptr);
    /// Add bar: 28 × 28 icon above a 12-pixel label; at least 65 wide unless the label is hidden.
    static TextIcon* editButton2(const QString& icon,
                                 const QString& text,
                                 std::function<void()> onTap,
                                 double gap = 2,
                                 bool hideText = false,
                                 QWidget* parent = nullptr);
    /// Zoom box: the icon alone, 20 × 20 unless given.
    static TextIcon* editButton3(const QString& icon,
                                 std::function<void()> onTap,
                                 QSize size = {20, 20},
                                 const QString& macMessage = {},
                                 const QString& message = {},
                                 QWidget* parent = nullptr);

    [[nodiscard]] QString iconName() const { return m_iconName; }

    void setIconName(const QString& name);

    [[nodiscard]] QColor textColour() const { return m_textColour; }

    void setLabel(const QString& text, const QColor& colour);

    /// The tooltip: the first text on macOS, the second elsewhere; none when that text is empty.
    void setMessages(const QString& macMessage, const QString& message);

    /// False for the icon-only buttons (an empty box stands in place of the label).
    [[nodiscard]] bool labelShown() const { return !m_hideText; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    explicit TextIcon(QWidget* parent);
    [[nodiscard]] QRect iconBox() const;

    QString m_iconName;
    QSize m_iconSize{26, 26};
    QColor m_textColour{0x1A, 0x1A, 0x1A};
    int m_fontSize = 14;
    double m_gap = 0;
    bool m_hideText = false;
    QMargins m_inset;
    int m_minWidth = 0;
    QColor m_colour = Qt::white;
};

} // namespace orv
