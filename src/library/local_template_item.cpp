/*
 * Draws one local template set as a hover card and passes what the user does with it on to
 * LibraryActions. The constructor builds two child widgets, m_body for the texts and m_actions for
 * the buttons, which place() positions by hand under the painted panel. Pointer enter and leave go
 * through setHovered(), which changes m_hovered; panelRect() derives its geometry from that flag,
 * and placing, painting and thumbnail loading all read panelRect(). The picture is requested on
 * resize and arrives later through a callback that stores it and repaints.
 */
#include "library/local_template_item.h"

#include "library/library_actions.h"
#include "library/template_card_text.h"
#include "library/thumbnail_cache.h"
#include "shell/translations.h"

#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QVBoxLayout>

// Declared at global scope because its definition lives there; a declaration inside orv would name
// another function and fail to link.
void initShellResources();

namespace orv {
namespace {

// The card sits this much lower until the pointer lifts it.
constexpr int kLift = 30;
// Heights of the text block and of the button bar. Both are kept free below the panel even while
// the bar is hidden, so the texts do not jump when the pointer enters a card of normal height.
constexpr int kTextRows = 52;
constexpr int kActionBar = 40;

// Returns a line without a parent; adding it to a layout hands it to the widget that owns the
// layout.
QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFixedHeight(16);
    line->setStyleSheet(QStringLiteral("color: #DDDDDD;"));
    return line;
}

} // namespace

LocalImageButton::LocalImageButton(const QString& image,
                                   const QString& tooltip,
                                   std::function<void()> onTap,
                                   QWidget* parent)
    : QWidget(parent)
    , m_image(image)
    , m_onTap(std::move(onTap))
{
    setObjectName(image);
    setFixedSize(30, 30);
    setToolTip(tooltip);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void LocalImageButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void LocalImageButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

// Acts on release, and only while the pointer is still inside, so a press can be abandoned by
// dragging off the button. An empty callback is skipped.
void LocalImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void LocalImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 20));
        painter.drawRoundedRect(rect(), 6, 6);
    }
    // The 20 × 20 picture is centred in the 30 × 30 button, which leaves the shaded background
    // visible around it.
    QSvgRenderer picture(QStringLiteral(":/images/") + m_image + QStringLiteral(".svg"));
    picture.render(&painter, QRectF(5, 5, 20, 20));
}

LocalTemplateItem::LocalTemplateItem(const TemplateSet& set,
                                     std::function<void(const TemplateSet&)> onDelete,
                                     LocalTemplateDisplayType displayType,
                                     QWidget* parent)
    : QWidget(parent)
    , m_set(set)
    , m_onDelete(std::move(onDelete))
    , m_body(new QWidget(this))
    , m_actions(new QWidget(this))
{
    // The initialiser of a function-local static runs once per process, so the first card
    // registers the resources before any of its buttons paints an icon.
    static const bool registered = (initShellResources(), true);
    (void)registered;
    setObjectName(QStringLiteral("localTemplateItem"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);

    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(10, 0, 10, 6);
    column->setSpacing(2);
    // The stretch comes first and takes the spare height, which keeps the two text rows at the
    // bottom of the block.
    column->addStretch(1);
    auto* nameRow = new QHBoxLayout;
    QLabel* name =
            TemplateCardText::label(QStringLiteral("cardName"), m_set.name, 14, QColor(0x33, 0x33, 0x33));
    name->setToolTip(m_set.name);
    // A minimum of one pixel lets the layout squeeze a long name instead of widening the card; the
    // tooltip still gives the full name.
    name->setMinimumWidth(1);
    nameRow->addWidget(name, 1);
    const QString columns = TemplateCardText::columnText(m_set.firstPageColumns());
    if (!columns.isEmpty())
        nameRow->addWidget(TemplateCardText::label(
                QStringLiteral("cardColumns"), columns, 12, QColor(0x88, 0x88, 0x88)));
    // The deletion reports back later, when the card may already be gone. The guarded pointer
    // turns that late call into a no-op.
    const QPointer<LocalTemplateItem> self(this);
    m_delete = new LocalImageButton(QStringLiteral("ic_item_delete"), orv::tr("delete"), [this, self] {
        LibraryActions::deleteTemplate(this, m_set, [self] {
            if (self && self->m_onDelete)
                self->m_onDelete(self->m_set);
        });
    });
    nameRow->addWidget(m_delete);
    column->addLayout(nameRow);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(TemplateCardText::label(QStringLiteral("cardSize"),
                                               TemplateCardText::sizeText(m_set.width, m_set.height),
                                               12,
                                               QColor(0x88, 0x88, 0x88)),
                       1);
    if (displayType == LocalTemplateDisplayType::Local) {
        sizeRow->addWidget(TemplateCardText::label(QStringLiteral("cardPrinted"),
                                                   TemplateCardText::printedLine(m_set.tm_count),
                                                   12,
                                                   QColor(0x88, 0x88, 0x88)));
    }
    column->addLayout(sizeRow);

    auto* bar = new QHBoxLayout(m_actions);
    bar->setContentsMargins(10, 4, 10, 4);
    bar->addStretch(1);

    // The callbacks capture this without a guard because the buttons holding them are children of
    // the card and are destroyed with it.
    const struct
    {
        const char* image;
        const char* tooltip;
        std::function<void()> action;
    } actions[] = {
            {"ic_item_edit", "edit", [this] { LibraryActions::openTemplate(m_set); }},
            {"ic_item_print", "print", [this] { LibraryActions::print(this, m_set); }},
            {"ic_share", "share", [this] { LibraryActions::share(this, m_set); }},
            {"ic_item_upload", "upload", [this] { LibraryActions::upload(this, m_set); }},
    };

    bool first = true;
    for (const auto& action : actions) {
        if (!first)
            bar->addWidget(divider());
        first = false;
        bar->addWidget(
                new LocalImageButton(QLatin1String(action.image), orv::tr(action.tooltip), action.action));
    }
    bar->addStretch(1);
    // Must stay last: setHovered() uses m_delete, which gets its value only further up in this
    // body. It also hides the buttons for the resting state.
    setHovered(false);
}

// Only the top edge depends on hovering. A card 300 high has its panel end at 300 - 52 - 40 = 208,
// so the panel is 178 high at rest and 208 when hovered. A card too low for that still gets a
// height of 1.
QRect LocalTemplateItem::panelRect() const
{
    const int top = m_hovered ? 0 : kLift;
    const int bottom = height() - kTextRows - kActionBar;
    return {0, top, width(), std::max(1, bottom - top)};
}

// Fits the label into the panel less a margin of 10 on each side. A 400 × 200 label in a 200 × 178
// panel at (0, 30) has 180 × 158 to fill, scales to 180 × 90 and lands at (10, 74). A panel with
// no room inside the margins gives an empty rectangle, which loadThumbnail() takes as nothing to
// load.
QRectF LocalTemplateItem::thumbnailRect(const QRectF& panel, int widthDots, int heightDots)
{
    const QRectF inner = panel.adjusted(10, 10, -10, -10);
    if (inner.width() <= 0 || inner.height() <= 0)
        return {panel.center(), QSizeF(0, 0)};
    // A set without a size (0 wide or high) takes a square rather than dividing by zero.
    QSizeF shape = widthDots > 0 && heightDots > 0 ? QSizeF(widthDots, heightDots) : QSizeF(1, 1);
    shape.scale(inner.size(), Qt::KeepAspectRatio);
    return {inner.center().x() - shape.width() / 2,
            inner.center().y() - shape.height() / 2,
            shape.width(),
            shape.height()};
}

// QRect::bottom() is the last row inside the rectangle, so the next widget starts one further
// down.
void LocalTemplateItem::place()
{
    const QRect panel = panelRect();
    m_body->setGeometry(0, panel.bottom() + 1, width(), kTextRows);
    m_actions->setGeometry(0, panel.bottom() + 1 + kTextRows, width(), kActionBar);
}

void LocalTemplateItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
    loadThumbnail();
}

void LocalTemplateItem::loadThumbnail()
{
    if (!m_set.thumbnail || m_set.thumbnail->isEmpty())
        return;
    const QSize box =
            thumbnailRect(panelRect(), m_set.width, m_set.height).size().toSize() * devicePixelRatioF();
    // Loads again only when the box outgrows the last request in width or height. After 180 × 90,
    // a box of 150 × 75 keeps the picture and one of 200 × 80 asks anew. The default QSize is
    // negative, so the first real box always passes.
    if (box.isEmpty() || (box.width() <= m_loadedFor.width() && box.height() <= m_loadedFor.height()))
        return;
    // Recorded before the picture arrives, so further resizes to the same or a smaller size do not
    // queue the same load twice.
    m_loadedFor = box;
    const QPointer<LocalTemplateItem> self(this);
    ThumbnailCache::load(*m_set.thumbnail, box, this, [self](const QImage& image) {
        if (!self)
            return;
        self->m_thumbnail = image;
        self->update();
    });
}

void LocalTemplateItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect panel = panelRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The white card starts at the panel's top, not at the widget's, so at rest the strip above it
    // stays unpainted and the card appears lower.
    painter.drawRoundedRect(QRectF(0.5, panel.top() + 0.5, width() - 1, height() - panel.top() - 1), 6, 6);
    painter.setBrush(m_hovered ? QColor(0xDD, 0xE3, 0xEC) : QColor(0xF0, 0xF2, 0xF5));
    painter.drawRoundedRect(panel, 6, 6);
    const QRectF target = thumbnailRect(panel, m_set.width, m_set.height);
    if (!m_thumbnail.isNull()) {
        // The loaded image may have other proportions or an older size than the target, so it is
        // fitted and centred once more. Until it arrives, only the panel is seen.
        QSizeF shown = QSizeF(m_thumbnail.size());
        shown.scale(target.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(target.center().x() - shown.width() / 2,
                                 target.center().y() - shown.height() / 2,
                                 shown.width(),
                                 shown.height()),
                          m_thumbnail);
    }
}

// Everything that depends on hovering changes here together; setting m_hovered alone would leave
// the buttons, the shadow and the geometry behind. The flag is set first because place() reads it.
void LocalTemplateItem::setHovered(bool hovered)
{
    m_hovered = hovered;
    m_delete->setVisible(hovered);
    m_actions->setVisible(hovered);
    TemplateCardText::setHoverShadow(this, hovered, QColor(0x39, 0x7C, 0xE8, 90));
    place();
    update();
}

void LocalTemplateItem::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void LocalTemplateItem::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void LocalTemplateItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        LibraryActions::openTemplate(m_set);
}

} // namespace orv
