#pragma once

#include "cloud/net_template.h"

#include <QWidget>

class QLabel;

namespace orv {

class CacheWebImage;

/// A cloud template card: the thumbnail from its address in a square box, the name with the column count,
/// and the size. A double-click asks for the download; a right-click asks the grid for its menu.
class NetTemplateItemV1 : public QWidget
{
    Q_OBJECT
public:
    explicit NetTemplateItemV1(NetTemplate netTemplate, QWidget* parent = nullptr);

    [[nodiscard]] const NetTemplate& netTemplate() const { return m_template; }

    [[nodiscard]] bool hovered() const { return m_hovered; }

signals:
    void doubleClicked();
    void contextMenuRequested(const QPoint& globalPosition);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QRect thumbnailBox() const;

    NetTemplate m_template;
    bool m_hovered = false;
    CacheWebImage* m_image;
};

} // namespace orv
