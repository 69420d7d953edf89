#pragma once

#include <QWidget>

#include <functional>

namespace orv {

/// One entry of the data-page menu: white on blue under the pointer, blue when it is the page shown.
class MenuContainer : public QWidget
{
    Q_OBJECT

public:
    MenuContainer(const QString& text, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }

    [[nodiscard]] bool selected() const { return m_selected; }

    [[nodiscard]] bool isMouseOver() const { return m_mouseOver; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_text;
    bool m_selected;
    std::function<void()> m_onTap;
    bool m_mouseOver = false;
    bool m_pressed = false;
};

} // namespace orv
