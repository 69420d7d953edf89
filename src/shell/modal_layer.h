#pragma once

#include <QColor>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QVariant>
#include <QWidget>

namespace orv {

/// One modal over the main window: a barrier covering the whole window with a panel in its middle. Layers
/// stack in opening order; the newest is on top and takes the keyboard. Its result completes once, when it
/// closes, with the value it was closed with (invalid for "no answer").
class ModalLayer : public QWidget
{
    Q_OBJECT
public:
    /// Covers the top-level window of `context`.
    ModalLayer(QWidget* context, const QColor& barrierColor, bool barrierDismissible);
    ~ModalLayer() override;

    /// Places `panel` (taken over) in the middle at `size`, bounded by the window less a margin.
    void setPanel(QWidget* panel, QSize size);

    /// Places `panel` (taken over) over the whole window, as a page pushed over the main content.
    void setFullWindowPanel(QWidget* panel);

    [[nodiscard]] QWidget* panel() const { return m_panel; }

    [[nodiscard]] QFuture<QVariant> result() const { return m_future; }

    [[nodiscard]] bool isClosed() const { return m_closed; }

    /// Closes the layer with `value`; later calls do nothing.
    void close(const QVariant& value = {});

    /// The layer holding `widget`, or none.
    [[nodiscard]] static ModalLayer* of(const QWidget* widget);

    /// The open layers of `window`, the topmost last.
    [[nodiscard]] static QList<ModalLayer*> openLayers(const QWidget* window);

signals:
    void closed(const QVariant& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void relayout();

    QColor m_barrierColor;
    bool m_barrierDismissible;
    QWidget* m_panel = nullptr;
    QSize m_panelSize;
    bool m_fullWindow = false;
    QPromise<QVariant> m_promise;
    QFuture<QVariant> m_future;
    bool m_closed = false;
};

/// Closes the modal holding `widget` with `value`; false when it is in none.
bool closeDialog(const QWidget* widget, const QVariant& value = {});

} // namespace orv
