#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace orv {

/// Makes a window frameless and lets its edges resize it through the window system, as the frame would.
class FramelessWindow : public QObject
{
    Q_OBJECT
public:
    static constexpr int kEdge = 5;

    /// Installs itself on `window` (which owns it).
    explicit FramelessWindow(QWidget* window);

    /// The edges a press at `position` (window coordinates) grabs in a window of `size`.
    [[nodiscard]] static Qt::Edges edgesAt(QPoint position, QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace orv
