#pragma once

#include "library/local_template_item_v1.h"
#include "model/template_set.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;

namespace orv {

/// A 30 × 30 icon button of a card: the picture `image`, shaded under the pointer, with a tooltip.
class LocalImageButton : public QWidget
{
    Q_OBJECT
public:
    LocalImageButton(const QString& image,
                     const QString& tooltip,
                     std::function<void()> onTap,
                     QWidget* parent = nullptr);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_image;
    std::function<void()> m_onTap;
    bool m_hovered = false;
};

/// The card of the flat local grid: the thumbnail in the label's own proportions, the name, column count,
/// size and print count. Under the pointer it lifts, and shows a delete button and a bar of edit, print,
/// share and upload buttons. A double-click opens the set.
class LocalTemplateItem : public QWidget
{
    Q_OBJECT
public:
    LocalTemplateItem(const TemplateSet& set,
                      std::function<void(const TemplateSet&)> onDelete,
                      LocalTemplateDisplayType displayType = LocalTemplateDisplayType::Local,
                      QWidget* parent = nullptr);

    [[nodiscard]] const TemplateSet& templateSet() const { return m_set; }

    [[nodiscard]] bool hovered() const { return m_hovered; }

    /// Where the thumbnail is drawn: the label's proportions fitted into the panel, a square for a set
    /// without a size.
    [[nodiscard]] static QRectF thumbnailRect(const QRectF& panel, int widthDots, int heightDots);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(bool hovered);
    void place();
    void loadThumbnail();
    [[nodiscard]] QRect panelRect() const;

    TemplateSet m_set;
    std::function<void(const TemplateSet&)> m_onDelete;
    bool m_hovered = false;
    QImage m_thumbnail;
    QSize m_loadedFor;
    QWidget* m_body;
    QWidget* m_actions;
    LocalImageButton* m_delete;
};

} // namespace orv
