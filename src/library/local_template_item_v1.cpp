/*
 * Shows a template as a compact card with a square thumbnail, for plain sets as well as for
 * catalogue entries. Both constructors store a TemplateFile and share build(); m_isFile then
 * decides whether pointer enter and leave are also posted on the event bus. The picture comes by
 * one of two routes: a web address gets a child widget that shows it, anything else is loaded
 * through ThumbnailCache and painted by the card. Geometry follows thumbnailBox(), which resizing,
 * loading and painting share.
 */
#include "library/local_template_item_v1.h"

#include "base/event_bus.h"
#include "library/library_actions.h"
#include "library/library_events.h"
#include "library/template_card_text.h"
#include "library/thumbnail_cache.h"
#include "shell/cache_web_image.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace orv {
namespace {

// Height kept below the thumbnail for the name and size rows; thumbnailBox() subtracts it.
constexpr int kTextRows = 48;

// A case-sensitive prefix test, so it matches both http and https addresses.
bool isWebAddress(const QString& text)
{
    return text.startsWith(QLatin1String("http"));
}

} // namespace

// The set is converted so that the rest of the class handles one type. With m_isFile false,
// hovering changes only the card itself.
LocalTemplateItemV1::LocalTemplateItemV1(const TemplateSet& set,
                                         LocalTemplateDisplayType displayType,
                                         bool selected,
                                         QWidget* parent)
    : QWidget(parent)
    , m_file(TemplateFile::fromTemplateSet(set))
    , m_isFile(false)
    , m_hovered(selected)
{
    build(displayType);
}

LocalTemplateItemV1::LocalTemplateItemV1(const TemplateFile& file,
                                         LocalTemplateDisplayType displayType,
                                         bool selected,
                                         QWidget* parent)
    : QWidget(parent)
    , m_file(file)
    , m_isFile(true)
    , m_hovered(selected)
{
    build(displayType);
}

// Runs once, from the constructors. Labels a card does not need stay null, which is why
// resizeEvent() tests the badge and the web picture before using them.
void LocalTemplateItemV1::build(LocalTemplateDisplayType displayType)
{
    setObjectName(QStringLiteral("templateCard"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 6);
    column->setSpacing(2);
    // Pushes the text rows to the bottom, leaving the space above for the thumbnail, which is not
    // part of the layout.
    column->addStretch(1);

    auto* nameRow = new QHBoxLayout;
    m_name = TemplateCardText::elidedLabel(QStringLiteral("cardName"), {}, 14, QColor(0x33, 0x33, 0x33));
    m_name->setText(m_file.name);
    m_name->setToolTip(m_file.name);
    m_name->setMinimumWidth(1);
    nameRow->addWidget(m_name, 1);
    m_columns = TemplateCardText::label(QStringLiteral("cardColumns"), {}, 12, QColor(0x88, 0x88, 0x88));
    m_columns->setText(TemplateCardText::columnText(m_file.firstPageColumns()));
    m_columns->setVisible(!m_columns->text().isEmpty());
    nameRow->addWidget(m_columns);
    column->addLayout(nameRow);

    auto* sizeRow = new QHBoxLayout;
    m_size = TemplateCardText::label(QStringLiteral("cardSize"), {}, 12, QColor(0x88, 0x88, 0x88));
    m_size->setText(TemplateCardText::sizeText(m_file.width, m_file.height));
    sizeRow->addWidget(m_size, 1);
    if (displayType == LocalTemplateDisplayType::Local) {
        m_printed = TemplateCardText::label(QStringLiteral("cardPrinted"), {}, 12, QColor(0x88, 0x88, 0x88));
        m_printed->setText(TemplateCardText::printedLine(m_file.tm_count));
        sizeRow->addWidget(m_printed);
    }
    column->addLayout(sizeRow);

    // Anything but true in tm_is_opened counts as not yet opened, so a shared set without that
    // mark also gets the badge.
    if (displayType == LocalTemplateDisplayType::Share && m_file.tm_is_opened != true) {
        m_badge = TemplateCardText::label(QStringLiteral("cardNew"), {}, 12, QColor(0xE5, 0x39, 0x35));
        QFont font = m_badge->font();
        font.setItalic(true);
        m_badge->setFont(font);
        m_badge->setText(QStringLiteral("NEW "));
        m_badge->setParent(this);
        // The badge floats over the card outside the layout, so it has to size itself. This comes
        // after the font and the text are set, since resizeEvent() uses the resulting width to
        // align it to the right edge.
        m_badge->adjustSize();
    }
    if (m_file.thumbnail && isWebAddress(*m_file.thumbnail)) {
        m_web = new CacheWebImage(*m_file.thumbnail, this);
        // Without this the picture would take the double-clicks and right-clicks meant for the
        // card.
        m_web->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Applies the starting highlight to the shadow as well; the constructor has set only the flag.
    setHovered(m_hovered);
}

// The largest square that fits beside the margins and above the texts. A card of 200 × 240 allows
// 184 across and 240 - 48 - 16 = 176 down, so the side is 176 and the left edge 12. The lower
// bound of 1 keeps the square valid on a tiny card.
QRect LocalTemplateItemV1::thumbnailBox() const
{
    const int side = std::max(1, std::min(width() - 16, height() - kTextRows - 16));
    return {(width() - side) / 2, 8, side, side};
}

void LocalTemplateItemV1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect box = thumbnailBox();
    if (m_web != nullptr)
        m_web->setGeometry(box.adjusted(1, 1, -1, -1));
    if (m_badge != nullptr)
        m_badge->move(width() - m_badge->width() - 4, 4);
    loadThumbnail();
}

void LocalTemplateItemV1::loadThumbnail()
{
    if (m_web != nullptr || !m_file.thumbnail || m_file.thumbnail->isEmpty())
        return;
    // The request is in device pixels: a box of 176 on a screen with ratio 2 asks for 352.
    const QSize box = thumbnailBox().size() * devicePixelRatioF();
    // Compares for equality, so a smaller box is loaded anew as well as a larger one; only a
    // resize that leaves the square unchanged is skipped.
    if (box == m_loadedFor || box.isEmpty())
        return;
    m_loadedFor = box;
    const QPointer<LocalTemplateItemV1> self(this);
    ThumbnailCache::load(*m_file.thumbnail, box, this, [self](const QImage& image) {
        if (!self)
            return;
        self->m_thumbnail = image;
        self->update();
    });
}

void LocalTemplateItemV1::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_hovered ? QColor(0xF3, 0xF6, 0xFB) : QColor(Qt::white));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const QRect box = thumbnailBox();
    painter.setPen(QColor(0xDD, 0xDD, 0xDD));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    if (!m_thumbnail.isNull()) {
        QSizeF shown = QSizeF(m_thumbnail.size()) / devicePixelRatioF();
        // Two pixels less than the box keep the picture off the frame. A 300 × 150 image in a box
        // of 176 is drawn at 174 × 87.
        shown.scale(QSizeF(box.size()) - QSizeF(2, 2), Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - shown.width() / 2 + 0.5,
                            box.center().y() - shown.height() / 2 + 0.5,
                            shown.width(),
                            shown.height());
        painter.drawImage(target, m_thumbnail);
    }
}

void LocalTemplateItemV1::setHovered(bool hovered)
{
    m_hovered = hovered;
    TemplateCardText::setHoverShadow(this, hovered);
    update();
}

void LocalTemplateItemV1::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
    // No page id goes with the event. LocalTemplateV1Page::onSelect() accepts such an event in the
    // browser and ignores it in a chooser.
    if (m_isFile)
        EventBusExt::getDefault().fire(TemplateListSelectEvent{m_file, true, std::nullopt});
}

void LocalTemplateItemV1::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
    if (m_isFile)
        EventBusExt::getDefault().fire(TemplateListSelectEvent{m_file, false, std::nullopt});
}

void LocalTemplateItemV1::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        LibraryActions::openTemplate(m_file);
}

void LocalTemplateItemV1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        emit contextMenuRequested(event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}

} // namespace orv
