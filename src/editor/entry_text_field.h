#pragma once

#include <QBasicTimer>
#include <QTextEdit>

#include <optional>

namespace orv {

/// The text box of the inline content editor: always editable, never scrolls (it grows with its text),
/// a hair-thin caret, no context menu of its own, and a selection that stays visible when the box loses
/// the focus. Copy gives plain text (chips as their shown text); paste takes plain text only.
class EntryTextField : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr double kCursorWidth = 0.4;
    /// The selection highlight: the primary colour at 40 % opacity.
    static constexpr QRgb kSelectionColor = 0x661890FF;
    static constexpr QRgb kCursorColor = 0xFF1890FF;

    explicit EntryTextField(QWidget* parent = nullptr);

    /// The document position of the chip under a point of the viewport.
    [[nodiscard]] std::optional<int> chipAt(const QPoint& viewportPos) const;

    /// The rectangle of the chip at a document position, in viewport coordinates.
    [[nodiscard]] QRect chipRect(int position) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    /// A click on the text, once per click.
    void tapped();
    /// The left button went down (true) or up (false) inside the box.
    void pressed(bool down);
    /// A secondary click on a chip at a document position.
    void chipMenuRequested(int position, const QPoint& viewportPos);

protected:
    [[nodiscard]] QMimeData* createMimeDataFromSelection() const override;
    [[nodiscard]] bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void restartBlink();
    void updateCaret();
    [[nodiscard]] int contentHeight() const;

    QBasicTimer m_blink;
    bool m_caretShown = false;
    QRect m_caretRect;
    bool m_leftDown = false;
};

} // namespace orv
