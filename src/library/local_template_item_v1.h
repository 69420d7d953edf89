#pragma once

#include "model/template_file.h"

#include <QImage>
#include <QWidget>

class QLabel;

namespace orv {

/// Where a local template card is shown: the own library (print count shown) or the shared list ("NEW "
/// until opened).
enum class LocalTemplateDisplayType
{
    Local,
    Share,
};

/// A template card: the thumbnail in a square box, the name with the column count, and the size with the
/// print count. A double-click opens the set; a right-click asks the page for its menu.
class LocalTemplateItemV1 : public QWidget
{
    Q_OBJECT
public:
    /// A card of a plain set (recent, shared and flat lists).
    LocalTemplateItemV1(const TemplateSet& set,
                        LocalTemplateDisplayType displayType,
                        bool selected = false,
                        QWidget* parent = nullptr);
    /// A card of a catalogue entry of the folder browser: the pointer over it is reported on the bus.
    LocalTemplateItemV1(const TemplateFile& file,
                        LocalTemplateDisplayType displayType,
                        bool selected = false,
                        QWidget* parent = nullptr);

    [[nodiscard]] const TemplateFile& file() const { return m_file; }

    [[nodiscard]] bool hovered() const { return m_hovered; }

    /// The square the thumbnail is drawn in; the texts sit below it.
    [[nodiscard]] QRect thumbnailBox() const;

signals:
    void contextMenuRequested(const QPoint& globalPosition);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(LocalTemplateDisplayType displayType);
    void setHovered(bool hovered);
    void loadThumbnail();

    TemplateFile m_file;
    bool m_isFile;
    bool m_hovered;
    QImage m_thumbnail;
    QWidget* m_web = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_columns = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_printed = nullptr;
    QLabel* m_badge = nullptr;
    QSize m_loadedFor;
};

} // namespace orv
