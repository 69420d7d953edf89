#pragma once

#include "model/el_data.h"
#include "model/template_set.h"
#include "shell/alert_dialog.h"

#include <QSizeF>
#include <QWidget>

#include <memory>

class QPushButton;
class QToolButton;

namespace orv {

class BackgroundPreview;

/// Where the label sits in the background page: the preview's size in pixels, its insets in the free
/// area, and pixels per printer dot.
struct BackgroundFit
{
    QSizeF preview;
    double offsetX = 0;
    double offsetY = 0;
    double pixelsPerDot = 1;
};

/// The label of `widthDots` × `heightDots` fitted into the free area of a dialog of `dialog`: the dialog
/// less 340 wide (margins and the side panel) and less 120 high.
[[nodiscard]] BackgroundFit backgroundFit(const QSizeF& dialog, int widthDots, int heightDots);

/// The background page: adds, changes, places and deletes the background picture of a set, the first
/// element of its first page. It edits the given set and writes it after every change, so however the
/// page is left the set holds what it shows.
class TemplateBackgroundPage : public QWidget
{
    Q_OBJECT
public:
    explicit TemplateBackgroundPage(std::shared_ptr<TemplateSet> set, QWidget* parent = nullptr);

    /// The picture in printer dots, or null.
    [[nodiscard]] const ElDataPtr& picture() const { return m_picture; }

    [[nodiscard]] const BackgroundFit& fit() const { return m_fit; }

    /// The size "templateTile" fits, in dots.
    [[nodiscard]] QSizeF imageSize() const { return m_imageSize; }

    void setFill();
    void scaleFill();
    void restore();
    void change();
    void remove();
    void setUniformScale(bool uniform);

    /// Writes the picture into the set's first page.
    void save();

    /// Moves the picture to (x, y) and sizes it, in dots, as a drag does.
    void setPictureFrame(const QRectF& frameDots);

protected:
    void leaveEvent(QEvent* event) override;

private:
    void takeStoredBackground();
    void setPicture(ElDataPtr picture, const QSizeF& imageSize);
    void refresh();

    std::shared_ptr<TemplateSet> m_set;
    BackgroundFit m_fit;
    ElDataPtr m_picture;
    QSizeF m_imageSize;
    BackgroundPreview* m_preview = nullptr;
    QWidget* m_pictureTools = nullptr;
    QToolButton* m_equal = nullptr;
    QToolButton* m_free = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};

/// The background page over `set` in a page dialog titled "titleTemplateBackground".
DialogHandle showTemplateBackgroundPage(QWidget* context, std::shared_ptr<TemplateSet> set);

} // namespace orv
