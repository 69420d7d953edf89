#pragma once

#include <QToolButton>

namespace orv {

/// A tool button that knows whether the pointer is over it and repaints when that changes.
class HoverButton : public QToolButton
{
    Q_OBJECT

public:
    explicit HoverButton(QWidget* parent = nullptr);

    [[nodiscard]] bool isMouseOver() const { return m_mouseOver; }

    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_mouseOver = false;
};

} // namespace orv
