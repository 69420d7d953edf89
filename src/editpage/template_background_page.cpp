/*
 * Edits the background picture of a template set's first page and keeps it as that page's first
 * element. On opening, a stored background becomes an Image element, which the mouse and the
 * buttons then change. Frames are held in dots, and the preview converts between dots and pixels
 * through the fit worked out in the constructor. A drag changes only the frame until the button is
 * released; save() then writes the element into the shared set, as it also does after a placement,
 * a new picture, a removal or the mouse leaving the page.
 */
#include "editpage/template_background_page.h"

#include "editpage/dot_units.h"
#include "model/el_background_style.h"
#include "model/el_image_style.h"
#include "platform/file_dialogs.h"
#include "render/palette.h"
#include "shell/global_config.h"
#include "shell/overlay_service.h"
#include "shell/page_dialog.h"
#include "shell/translations.h"
#include "store/file_utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <iostream>

namespace orv {
namespace {

// Width in pixels of the strips above and left of the label. origin() shifts by it and the
// preview's minimum size adds it, so the three must change together.
constexpr int kRuler = 20;
constexpr int kPanelWidth = 270;
// Measured in widget pixels, not dots, so the handle keeps its size at every scale.
constexpr double kHandle = 10;
constexpr qint64 kMaxPictureBytes = 512000;
const QColor kAccent(0x1E, 0x6F, 0xFF);

bool isBackground(const TElement& element)
{
    return element.type == elementTypeCode(ElementType::Background);
}

// Answers nothing when the picture has no current content, no path in it or an empty path, so
// restore() needs just one test.
std::optional<QString> storedPath(const ElData& picture)
{
    const auto& current = picture.content->current;
    if (!current || !current->content || current->content->isEmpty())
        return std::nullopt;
    return current->content;
}

// The button starts without a parent; it gets one when its row is added to the panel's column.
QPushButton* blueButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setFixedSize(100, 40);
    button->setStyleSheet(QStringLiteral("background:#1E6FFF;color:white;border:none;border-radius:4px;"));
    return button;
}

} // namespace

/// The label with its rulers and the picture, which moves with the mouse and sizes from its lower-right
/// corner.
class BackgroundPreview : public QWidget
{
public:
    explicit BackgroundPreview(TemplateBackgroundPage* page)
        : QWidget(page)
        , m_page(page)
    {
        setObjectName(QStringLiteral("backgroundPreview"));
        setMouseTracking(true);
    }

    /// The label's top-left corner in this widget.
    [[nodiscard]] QPointF origin() const
    {
        return QPointF(kRuler + m_page->fit().offsetX, kRuler + m_page->fit().offsetY);
    }

    // The inverse of the mapping in pictureRect(). With an origin of (20, 80) and 2 pixels per
    // dot, the point (120, 180) is (50, 50) in dots. The division is sound because backgroundFit()
    // keeps the scale above zero.
    [[nodiscard]] QPointF toDots(const QPointF& point) const
    {
        return (point - origin()) / m_page->fit().pixelsPerDot;
    }

    // The picture's frame in widget pixels. Without a picture it is an empty rectangle, which
    // callers detect with isValid(); a frame with no width or height fails that test too, and so
    // can't be grabbed.
    [[nodiscard]] QRectF pictureRect() const
    {
        const ElDataPtr& picture = m_page->picture();
        if (!picture)
            return {};
        const double scale = m_page->fit().pixelsPerDot;
        return QRectF(origin() + QPointF(picture->frame->x, picture->frame->y) * scale,
                      picture->frame->size * scale);
    }

    // The page's constructor fills these in. The millimetre sizes serve only the rulers, while the
    // picture and label are drawn from dots.
    int shapeType = 0;
    int widthMm = 0;
    int heightMm = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const BackgroundFit& fit = m_page->fit();
        const QRectF label(origin(), fit.preview);
        paintRulers(painter, label);
        painter.save();
        painter.setClipRect(label);
        painter.translate(label.topLeft());
        // From here until restore() one painter unit is one dot, so the page is given its size in
        // dots: a preview of 800 × 480 pixels at 2 pixels per dot is 400 × 240. The clip hides
        // whatever part of the picture hangs over the label's edge.
        painter.scale(fit.pixelsPerDot, fit.pixelsPerDot);
        RenderContext context;
        Palette::backgroundPage(fit.preview / fit.pixelsPerDot, shapeType, m_page->picture(), context)
                .paint(painter);
        painter.restore();
        // Drawn after restore(), so the lines stay one pixel wide and the box and handle remain
        // visible where the picture reaches outside the label. The dashed guides run along the
        // frame's four edges across the whole label.
        if (const QRectF box = pictureRect(); box.isValid()) {
            painter.setPen(QPen(kAccent, 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawLine(QLineF(label.left(), box.top(), label.right(), box.top()));
            painter.drawLine(QLineF(label.left(), box.bottom(), label.right(), box.bottom()));
            painter.drawLine(QLineF(box.left(), label.top(), box.left(), label.bottom()));
            painter.drawLine(QLineF(box.right(), label.top(), box.right(), label.bottom()));
            painter.setPen(QPen(kAccent, 1));
            painter.drawRect(box);
            painter.fillRect(handle(box), kAccent);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const QRectF box = pictureRect();
        if (!box.isValid() || event->button() != Qt::LeftButton)
            return;
        const QPointF at = event->position();
        // The starting point and frame are kept together because each later move is worked out
        // from this pair.
        m_pressDots = toDots(at);
        m_pressFrame = QRectF(m_page->picture()->frame->x,
                              m_page->picture()->frame->y,
                              m_page->picture()->frame->width(),
                              m_page->picture()->frame->height());
        // The handle is tested before the box since a quarter of it lies inside the box, where a
        // press would otherwise start a move. The margin of 4 makes the 10 pixel handle an 18
        // pixel target.
        if (handle(box).adjusted(-4, -4, 4, 4).contains(at))
            m_drag = Drag::Resize;
        else if (box.contains(at))
            m_drag = Drag::Move;
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_drag == Drag::None)
            return;
        // The offset is taken from the press, not from the last move, so rounding can't build up
        // and returning to the starting point gives back the starting frame.
        const QPointF delta = toDots(event->position()) - m_pressDots;
        QRectF frame = m_pressFrame;
        if (m_drag == Drag::Move) {
            frame.translate(delta);
        } else {
            // Sizing leaves the top-left corner in place, and the floor of one dot stops a drag
            // past that corner from turning the frame inside out.
            double width = std::max(1.0, m_pressFrame.width() + delta.x());
            double height = std::max(1.0, m_pressFrame.height() + delta.y());
            const auto* style = m_page->picture()->styleAs<ElImageStyle>();
            // With uniform scaling the width leads and the vertical movement is ignored: a 200 ×
            // 100 frame dragged 40 right and 5 down becomes 240 × 120, not 240 × 105. A picture
            // without an image style counts as uniform, as in refresh(). The width test guards the
            // division.
            if ((style == nullptr || style->isUniformScale()) && m_pressFrame.width() > 0)
                height = width * m_pressFrame.height() / m_pressFrame.width();
            frame.setSize(QSizeF(width, height));
        }
        m_page->setPictureFrame(frame);
    }

    // Saving waits for the release, so a drag writes the set once rather than at each mouse move.
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (m_drag != Drag::None)
            m_page->save();
        m_drag = Drag::None;
    }

private:
    enum class Drag
    {
        None,
        Move,
        Resize,
    };

    // Centred on the box's lower-right corner, so half of its width and height stick out.
    static QRectF handle(const QRectF& box)
    {
        return QRectF(box.bottomRight() - QPointF(kHandle / 2, kHandle / 2), QSizeF(kHandle, kHandle));
    }

    void paintRulers(QPainter& painter, const QRectF& label) const
    {
        painter.save();
        painter.setPen(QPen(Qt::darkGray, 0));
        QFont font = painter.font();
        font.setPixelSize(9);
        painter.setFont(font);
        const QRectF top(label.left(), label.top() - kRuler, label.width(), kRuler);
        const QRectF left(label.left() - kRuler, label.top(), kRuler, label.height());
        painter.fillRect(top, Qt::white);
        painter.fillRect(left, Qt::white);
        // Eight dots make one millimetre here, so 2 pixels per dot give 16 pixels per millimetre.
        const double perMm = m_page->fit().pixelsPerDot * 8;
        // Coarser steps keep the marks apart on large labels: every millimetre from 4 pixels per
        // millimetre up, every fifth from 1 pixel, otherwise every tenth. Each step divides 10, so
        // the numbered marks are never skipped.
        const int step = perMm >= 4 ? 1 : (perMm >= 1 ? 5 : 10);
        for (int mm = 0; mm <= widthMm; mm += step) {
            const double x = label.left() + mm * perMm;
            const double length = mm % 10 == 0 ? 10 : (mm % 5 == 0 ? 7 : 4);
            painter.drawLine(QLineF(x, top.bottom() - length, x, top.bottom()));
            if (mm % 10 == 0)
                painter.drawText(QPointF(x + 2, top.top() + 9), QString::number(mm));
        }
        for (int mm = 0; mm <= heightMm; mm += step) {
            const double y = label.top() + mm * perMm;
            const double length = mm % 10 == 0 ? 10 : (mm % 5 == 0 ? 7 : 4);
            painter.drawLine(QLineF(left.right() - length, y, left.right(), y));
            if (mm % 10 == 0)
                painter.drawText(QPointF(left.left() + 1, y + 10), QString::number(mm));
        }
        // Bars on both rulers show the span the picture covers; they are not cut off at the
        // label's ends.
        if (const QRectF box = pictureRect(); box.isValid()) {
            painter.fillRect(QRectF(box.left(), top.top(), box.width(), 3), kAccent);
            painter.fillRect(QRectF(left.left(), box.top(), 3, box.height()), kAccent);
        }
        painter.restore();
    }

    TemplateBackgroundPage* m_page;
    Drag m_drag = Drag::None;
    // Where the drag began, in dots, and below it the picture's frame at that moment. Both have
    // meaning only while m_drag is not None.
    QPointF m_pressDots;
    QRectF m_pressFrame;
};

BackgroundFit backgroundFit(const QSizeF& dialog, int widthDots, int heightDots)
{
    // A label under one dot (from a damaged file) is drawn as one dot, never divided by.
    const double w = std::max(1, widthDots);
    const double h = std::max(1, heightDots);
    // The space left for the label. The floor of 1 keeps a very small dialog from giving a zero or
    // negative scale.
    const double a = std::max(1.0, dialog.width() - 340);
    const double b = std::max(1.0, dialog.height() - 120);
    BackgroundFit fit;
    // The side that fills its space first sets the scale, which keeps the label's proportions. A
    // dialog of 1140 × 720 leaves 800 × 600; a label of 400 × 240 gives 0.4 against 0.5, so the
    // width fills: the preview is 800 × 480, offsetY is 60 and the scale is 2.
    if (h / b >= w / a)
        fit.preview = QSizeF(b * w / h, b);
    else
        fit.preview = QSizeF(a, a * h / w);
    fit.offsetX = (a - fit.preview.width()) / 2;
    fit.offsetY = (b - fit.preview.height()) / 2;
    fit.pixelsPerDot = fit.preview.width() / w;
    return fit;
}

TemplateBackgroundPage::TemplateBackgroundPage(std::shared_ptr<TemplateSet> set, QWidget* parent)
    : QWidget(parent)
    , m_set(std::move(set))
{
    setObjectName(QStringLiteral("backgroundPage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xF2, 0xF3, 0xF5));
    setPalette(colours);
    // The rest of the class takes templates.front() without a check, so a set with no page first
    // gets an empty one of its own size.
    if (m_set->templates.empty())
        m_set->templates.push_back(
                TemplateSet::create(m_set->id, m_set->name, m_set->width, m_set->height, 0, 0)
                        .templates.front());
    // The fit comes from the configured dialog size, not from this widget's current size, and must
    // be ready before the preview's minimum size is set from it.
    m_fit = backgroundFit(QSizeF(GlobalConfig::pageDialogSize()), m_set->width, m_set->height);
    takeStoredBackground();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 0, 0);
    row->setSpacing(0);
    m_preview = new BackgroundPreview(this);
    m_preview->shapeType = m_set->templates.front().shapeType;
    m_preview->widthMm = m_set->getWidthInMM();
    m_preview->heightMm = m_set->getHeightInMM();
    // Preview plus both offsets is the whole space backgroundFit() had, so the label stays centred
    // in it beside the rulers.
    m_preview->setMinimumSize(int(m_fit.preview.width() + 2 * m_fit.offsetX) + kRuler,
                              int(m_fit.preview.height() + 2 * m_fit.offsetY) + kRuler);
    row->addWidget(m_preview, 1);

    auto* panel = new QWidget;
    panel->setFixedWidth(kPanelWidth);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 20, 20, 20);
    m_pictureTools = new QWidget;
    auto* tools = new QVBoxLayout(m_pictureTools);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addWidget(new QLabel(orv::tr("templateScalingType")));
    auto* scaling = new QHBoxLayout;
    m_equal = new QToolButton;
    m_equal->setObjectName(QStringLiteral("scalingEqual"));
    m_equal->setText(orv::tr("templateScalingEqual"));
    m_equal->setCheckable(true);
    m_free = new QToolButton;
    m_free->setObjectName(QStringLiteral("scalingFree"));
    m_free->setText(orv::tr("templateScalingFree"));
    m_free->setCheckable(true);
    // The two buttons are not grouped; refresh() sets both checks after a click, so one of them is
    // always on.
    connect(m_equal, &QToolButton::clicked, this, [this] { setUniformScale(true); });
    connect(m_free, &QToolButton::clicked, this, [this] { setUniformScale(false); });
    scaling->addWidget(m_equal);
    scaling->addWidget(m_free);
    tools->addLayout(scaling);
    tools->addWidget(new QLabel(orv::tr("templateOperatingType")));
    auto* placements = new QHBoxLayout;

    // Each key serves as both the button's object name and its translation key, so changing one
    // changes the other.
    const struct
    {
        const char* key;
        void (TemplateBackgroundPage::*run)();
    } actions[] = {
            {"templateFullOf", &TemplateBackgroundPage::setFill},
            {"templateTile", &TemplateBackgroundPage::scaleFill},
            {"templateRestore", &TemplateBackgroundPage::restore},
    };

    for (const auto& action : actions) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(action.key));
        button->setText(orv::tr(action.key));
        connect(button, &QToolButton::clicked, this, action.run);
        placements->addWidget(button);
    }
    tools->addLayout(placements);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    tools->addWidget(divider);
    column->addWidget(m_pictureTools);
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    m_changeButton = blueButton(orv::tr("templateAddBackground"), QStringLiteral("changeBackground"));
    m_deleteButton = blueButton(orv::tr("deleteBackground"), QStringLiteral("deleteBackground"));
    connect(m_changeButton, &QPushButton::clicked, this, &TemplateBackgroundPage::change);
    connect(m_deleteButton, &QPushButton::clicked, this, &TemplateBackgroundPage::remove);
    buttons->addWidget(m_changeButton);
    buttons->addWidget(m_deleteButton);
    column->addLayout(buttons);
    row->addWidget(panel);
    // Comes last because it touches the tools, both scaling buttons, the lower buttons and the
    // preview.
    refresh();
}

// Looks at the first element alone, since that is where save() puts the background. If it is
// something else or can't be converted, the page opens without a picture.
void TemplateBackgroundPage::takeStoredBackground()
{
    const Template& page = m_set->templates.front();
    if (page.elements.empty() || !isBackground(page.elements.front()))
        return;
    const ElDataPtr stored = DotUnits::fromElement(page.elements.front());
    if (!stored)
        return;
    const auto* background = stored->styleAs<ElImageStyle>();
    // The style is copied into a plain image style, or a default one if there is none, so that the
    // scaling buttons and the drag can work on it. The element's id is kept, and save() writes it
    // back.
    auto style = background != nullptr ? std::make_shared<ElImageStyle>(*background)
                                       : std::make_shared<ElImageStyle>();
    stored->state->isLock = false;
    m_picture = std::make_shared<ElData>(
            stored->id, ElementType::Image, stored->state, stored->frame, stored->content, style);
    // For a stored background the saved frame's size serves as the image size, so scaleFill()
    // follows the saved proportions until restore() or change() loads the image again.
    m_imageSize = stored->frame->size;
}

// Every newly loaded picture comes through here. `imageSize` is its size before any placement and
// stays unchanged while the frame is dragged or filled.
void TemplateBackgroundPage::setPicture(ElDataPtr picture, const QSizeF& imageSize)
{
    if (picture) {
        // The same effect that save() gives the stored element, so the edited and the stored
        // picture agree.
        if (auto* style = picture->styleAs<ElImageStyle>())
            style->effect = ElBackgroundStyle::kBackgroundEffect;
        picture->state->isLock = false;
        picture->state->isSelected = true;
    }
    m_picture = std::move(picture);
    m_imageSize = imageSize;
    save();
    refresh();
}

void TemplateBackgroundPage::refresh()
{
    const bool has = m_picture != nullptr;
    m_pictureTools->setVisible(has);
    m_deleteButton->setVisible(has);
    m_changeButton->setText(orv::tr(has ? "templateChangeBackground" : "templateAddBackground"));
    const auto* style = has ? m_picture->styleAs<ElImageStyle>() : nullptr;
    const bool uniform = style == nullptr || style->isUniformScale();
    m_equal->setChecked(uniform);
    m_free->setChecked(!uniform);
    m_preview->update();
}

// Changes how later drags behave; the current frame keeps its size.
void TemplateBackgroundPage::setUniformScale(bool uniform)
{
    if (m_picture) {
        if (auto* style = m_picture->styleAs<ElImageStyle>())
            style->scale = uniform ? 0 : 1;
    }
    // Also needed without a change of mode: clicking a button that is already checked unchecks it,
    // and this checks it again.
    refresh();
}

// Does not save, because it runs on every mouse move of a drag; callers save when their change is
// complete. The frame may lie partly or wholly outside the label.
void TemplateBackgroundPage::setPictureFrame(const QRectF& frameDots)
{
    if (!m_picture)
        return;
    m_picture->frame->x = frameDots.x();
    m_picture->frame->y = frameDots.y();
    m_picture->frame->size = frameDots.size();
    m_preview->update();
}

void TemplateBackgroundPage::setFill()
{
    if (!m_picture)
        return;
    // Stretches the picture over the whole label, whatever its proportions and scaling mode.
    setPictureFrame(QRectF(0, 0, m_set->width, m_set->height));
    save();
}

// Fits the whole picture inside the label once, centred and with its proportions kept. It starts
// from m_imageSize, so earlier stretching of the frame has no effect. An empty size is turned away
// because it would be divided by.
void TemplateBackgroundPage::scaleFill()
{
    if (!m_picture || m_imageSize.isEmpty())
        return;
    const double pw = m_set->width;
    const double ph = m_set->height;
    const double iw = m_imageSize.width();
    const double ih = m_imageSize.height();
    // The side that is larger relative to the label touches both edges. A 200 × 200 image on a 400
    // × 240 label gives 0.5 against 0.83, so the height fills: the width is 240 and x is (400 -
    // 240) / 2 = 80.
    if (iw / pw > ih / ph) {
        const double height = ih * pw / iw;
        setPictureFrame(QRectF(0, (ph - height) / 2, pw, height));
    } else {
        const double width = iw * ph / ih;
        setPictureFrame(QRectF((pw - width) / 2, 0, width, ph));
    }
    save();
}

void TemplateBackgroundPage::restore()
{
    if (!m_picture)
        return;
    const auto path = storedPath(*m_picture);
    if (!path)
        return;
    // Builds a new element from the stored path at the top-left corner, dropping the changes to
    // frame and style. If the image can't be loaded, the current picture stays.
    ElDataPtr picture = DotUnits::image(0, 0, *path);
    if (!picture)
        return;
    // Copied out first, because the pointer is moved away in the call below.
    const QSizeF size = picture->frame->size;
    setPicture(std::move(picture), size);
}

void TemplateBackgroundPage::change()
{
    const auto chosen = FileDialogs::getOpenFileName(
            window(), orv::tr("photo"), QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    if (!chosen)
        return;
    std::cout << chosen->toStdString() << std::endl;
    // The lambda limits the loading guard to the copying, so it has ended before a toast is shown.
    Result<QString> copied = [&] {
        const LoadingGuard loading(this);
        return FileUtils::copyImageTemplateFolder(m_set->id, *chosen, true, kMaxPictureBytes);
    }();
    if (!copied.ok()) {
        toast(this, orv::tr("picError"), kToastError);
        return;
    }
    // Built from the path the copying returned, not from the file the user chose. Until this
    // succeeds the previous picture is untouched, so both failures leave the page as it was.
    ElDataPtr picture = DotUnits::image(0, 0, copied.value());
    if (!picture) {
        toast(this, orv::tr("picError"), kToastError);
        return;
    }
    const QSizeF size = picture->frame->size;
    setPicture(std::move(picture), size);
}

void TemplateBackgroundPage::remove()
{
    if (!m_picture)
        return;
    m_picture.reset();
    // Must follow the reset: save() takes the missing picture as the order to erase the stored
    // background.
    save();
    refresh();
}

// Brings the page's first element in line with m_picture: replaces a background, inserts one
// before the other elements or erases it. Repeated calls don't add a second background, so it can
// run after any change.
void TemplateBackgroundPage::save()
{
    Template& page = m_set->templates.front();
    const bool firstIsBackground = !page.elements.empty() && isBackground(page.elements.front());
    std::optional<TElement> stored;
    if (m_picture) {
        // The stored element gets a background style of its own, while m_picture remains an Image
        // for further editing.
        auto style = std::make_shared<ElBackgroundStyle>();
        style->effect = ElBackgroundStyle::kBackgroundEffect;
        style->shapeType = 0;
        ElData background(m_picture->id,
                          ElementType::Background,
                          m_picture->state,
                          m_picture->frame,
                          m_picture->content,
                          style);
        stored = DotUnits::toElement(background);
    }
    if (!stored) {
        // Only a background may be erased; without this test, saving with no picture would delete
        // an ordinary element.
        if (firstIsBackground)
            page.elements.erase(page.elements.begin());
        return;
    }
    if (firstIsBackground)
        page.elements.front() = *stored;
    else
        page.elements.insert(page.elements.begin(), *stored);
}

void TemplateBackgroundPage::leaveEvent(QEvent* event)
{
    // Catches changes made since the last save whenever the mouse leaves the page.
    save();
    QWidget::leaveEvent(event);
}

DialogHandle showTemplateBackgroundPage(QWidget* context, std::shared_ptr<TemplateSet> set)
{
    return showPageDialog(
            context, orv::tr("titleTemplateBackground"), new TemplateBackgroundPage(std::move(set)));
}

} // namespace orv
