/*
 * Shows the elements of a label in a scaled copy, lets the user choose some by clicking, and
 * closes with their ids and joined text. The constructor turns the first template's elements into
 * live ones, filters them to candidates and restores the earlier choice from its id list. Page and
 * canvas share one QuotePageState: a click toggles an element in quoteChildren, then refresh
 * rebuilds the strings and repaints. The order of quoteChildren gives the badge numbers, the ids
 * and the text alike.
 */
#include "editpage/quote_page.h"

#include "base/style_utils.h"
#include "editpage/dot_units.h"
#include "model/custom_data.h"
#include "render/palette.h"
#include "shell/global_config.h"
#include "shell/modal_layer.h"
#include "shell/page_dialog.h"
#include "shell/translations.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iostream>

namespace orv {
namespace {

constexpr int kInset = 20;
const QColor kAccent(0x1E, 0x6F, 0xFF);

QString shownText(const ElData& element)
{
    const auto& current = element.content->current;
    return current ? current->getDisplayContent() : QString();
}

} // namespace

// One part with kQuote as its source is enough. candidatesOf leaves such elements out, so an
// element that quotes others is not offered for quoting.
bool QuotePageState::isUnionView(const ElData& element)
{
    const auto& current = element.content->current;
    if (!current || !current->list)
        return false;
    return std::ranges::any_of(*current->list,
                               [](const CustomData& part) { return part.from == CustomData::kQuote; });
}

// Keeps the order of the views, on which the canvas depends when it looks for the topmost element
// from the back. Without a quoting element nothing is offered.
std::vector<ElDataPtr> QuotePageState::candidatesOf(const std::vector<ElDataPtr>& views,
                                                    const ElData* quoteElement)
{
    std::vector<ElDataPtr> candidates;
    if (quoteElement == nullptr)
        return candidates;
    for (const ElDataPtr& element : views) {
        switch (element->type) {
        // continue moves on to the next element of the loop, while break only leaves the switch,
        // so a type not named here still has to pass the checks below.
        case ElementType::Background:
        case ElementType::Logo:
        case ElementType::Image:
        case ElementType::Shape:
        case ElementType::Line:
        case ElementType::Table:
            continue;
        default:
            break;
        }
        if (isUnionView(*element))
            continue;
        if (element->state->sourceType == 1)
            continue;
        if (element->type == ElementType::Text) {
            const QString text = shownText(*element);
            if (StyleUtils::isInputPlaceholder(text))
                continue;
        }
        // An element cannot quote itself. Ids are compared because the views are built separately
        // from the quoting element, so their pointers differ.
        if (element->id == quoteElement->id)
            continue;
        candidates.push_back(element);
    }
    return candidates;
}

// The outer loop runs over the ids, so the result follows their order and not that of the
// candidates: "7,3" puts element 7 first. Ids without a candidate drop out, and a repeated id adds
// its element once.
std::vector<ElDataPtr> QuotePageState::orderElDate(const QString& ids) const
{
    std::vector<ElDataPtr> chosen;
    if (candidates.empty())
        return chosen;
    const QStringList pieces = ids.split(QLatin1Char(','));
    for (const QString& piece : pieces) {
        if (piece.trimmed().isEmpty())
            continue;
        for (const ElDataPtr& element : candidates) {
            if (QString::number(element->id) == piece && std::ranges::find(chosen, element) == chosen.end())
                chosen.push_back(element);
        }
    }
    return chosen;
}

// Rebuilds both strings from the current choice; finish sends them as they stand, so this has to
// run after each toggle. Elements 3 and 7 showing A and B give the ids "3,7" and the text "AB",
// without a separator.
QString QuotePageState::getQuoteListString()
{
    quoteIds.clear();
    quoteText.clear();
    for (const ElDataPtr& element : quoteChildren) {
        if (!quoteIds.isEmpty())
            quoteIds += QLatin1Char(',');
        quoteIds += QString::number(element->id);
        quoteText += shownText(*element);
    }
    return quoteText;
}

// Removing an element moves the later ones up by one number; a newly chosen one goes to the end.
void QuotePageState::toggle(const ElDataPtr& element)
{
    const auto found = std::ranges::find_if(
            quoteChildren, [&element](const ElDataPtr& chosen) { return *chosen == *element; });
    if (found != quoteChildren.end())
        quoteChildren.erase(found);
    else
        quoteChildren.push_back(element);
}

// An element that is not chosen gives 0, the same as the first chosen one, so the result has
// meaning only for members of quoteChildren. paintEvent asks about no others.
int QuotePageState::getScaleViewsIndex(const ElData& element) const
{
    for (std::size_t i = 0; i < quoteChildren.size(); ++i) {
        if (quoteChildren[i]->id == element.id)
            return int(i);
    }
    return 0;
}

QSizeF quoteCopySize(const QSizeF& dialog, int widthDots, int heightDots)
{
    // A label under one dot is drawn as one dot, never divided by.
    const double w = std::max(1, widthDots);
    const double h = std::max(1, heightDots);
    const double spaceWidth = std::max(1.0, dialog.width() - 20);
    const double spaceHeight = std::max(1.0, dialog.height() - 250);
    // The side that fills its space first sets the scale, and the other follows in proportion. A
    // dialog of 820 by 650 leaves 800 by 400: a label of 400 by 400 is bound by height and stays
    // 400 by 400, while one of 400 by 100 is bound by width and becomes 800 by 200.
    if (h / spaceHeight >= w / spaceWidth)
        return QSizeF(spaceHeight * w / h, spaceHeight);
    return QSizeF(spaceWidth, spaceWidth * h / w);
}

/// The page copy: candidates drawn on white, chosen ones numbered; a click chooses.
class QuoteCanvas : public QWidget
{
public:
    QuoteCanvas(QuotePage* page, QuotePageState& state, QSizeF copy, QSizeF labelDots)
        : QWidget(page)
        , m_page(page)
        , m_state(state)
        , m_copy(copy)
        , m_labelDots(labelDots)
    {
        setObjectName(QStringLiteral("quoteCanvas"));
        setMinimumSize(copy.toSize());
    }

    [[nodiscard]] QPointF origin() const
    {
        // The copy's size is only the widget's minimum, so the spare room is split evenly.
        // Computed at each call, it follows a resize.
        return QPointF((width() - m_copy.width()) / 2, (height() - m_copy.height()) / 2);
    }

    // One factor serves both axes because quoteCopySize keeps the proportions. The page passes a
    // label width of at least 1, so the division holds.
    [[nodiscard]] double scale() const { return m_copy.width() / m_labelDots.width(); }

    // Turns label dots into widget pixels. The outlines and the click test both use it, so a click
    // matches the outline drawn.
    [[nodiscard]] QRectF boxOf(const ElData& element) const
    {
        return QRectF(origin() + QPointF(element.frame->x, element.frame->y) * scale(),
                      element.frame->size * scale());
    }

    std::function<void(const ElDataPtr&)> onChoose;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF copy(origin(), m_copy);
        painter.fillRect(copy, Qt::white);
        painter.save();
        // Cuts off what reaches past the label's edge. restore undoes the clip and the scale, so
        // the outlines and badges keep their line width and size at any scale.
        painter.setClipRect(copy);
        painter.translate(copy.topLeft());
        painter.scale(scale(), scale());
        RenderContext context;
        context.isEditPage = true;
        Palette::quotePage(m_labelDots, m_state.candidates, context).paint(painter);
        painter.restore();
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        for (const ElDataPtr& element : m_state.quoteChildren) {
            const QRectF box = boxOf(*element);
            painter.setPen(QPen(kAccent, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
            // Moved back by half its size, so the badge is centred on the corner of the box.
            const QRectF badge(box.topLeft() - QPointF(8, 8), QSizeF(16, 16));
            painter.setBrush(kAccent);
            painter.drawEllipse(badge);
            painter.setPen(Qt::white);
            painter.drawText(
                    badge, Qt::AlignCenter, QString::number(m_state.getScaleViewsIndex(*element) + 1));
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !onChoose)
            return;
        // The topmost element under the pointer, as drawn.
        for (auto it = m_state.candidates.rbegin(); it != m_state.candidates.rend(); ++it) {
            if (boxOf(**it).contains(event->position())) {
                onChoose(*it);
                return;
            }
        }
    }

private:
    QuotePage* m_page;
    // A reference to the page's own state, so a toggle made there shows at the next repaint
    // without being passed on.
    QuotePageState& m_state;
    QSizeF m_copy;
    QSizeF m_labelDots;
};

QuotePage::QuotePage(const TemplateSet& set,
                     ElDataPtr quoteElement,
                     const QString& quotedIds,
                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("quotePage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xF2, 0xF3, 0xF5));
    setPalette(colours);
    m_widthDots = std::max(1, set.width);
    m_heightDots = std::max(1, set.height);
    const QSizeF copy = quoteCopySize(QSizeF(GlobalConfig::pageDialogSize()), set.width, set.height);
    std::cout << "canvasWidth = " << copy.width() << std::endl;
    std::cout << "canvasHeight = " << copy.height() << std::endl;

    m_state.quoteElement = std::move(quoteElement);
    m_state.initialQuoteIds = quotedIds;
    // Without a quoting element or a template, the lists stay empty and the page shows a blank
    // label.
    if (m_state.quoteElement && !set.templates.empty()) {
        for (const TElement& stored : set.templates.front().elements) {
            // Null results are left out, because candidatesOf dereferences each view without a
            // check.
            if (ElDataPtr element = DotUnits::fromElement(stored))
                m_state.scaleViews.push_back(std::move(element));
        }
        // Must precede orderElDate, which looks the ids up among the candidates; an earlier choice
        // that no longer qualifies drops out here.
        m_state.candidates = QuotePageState::candidatesOf(m_state.scaleViews, m_state.quoteElement.get());
        m_state.quoteChildren = m_state.orderElDate(quotedIds);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    column->setSpacing(0);
    m_canvas = new QuoteCanvas(this, m_state, copy, QSizeF(m_widthDots, m_heightDots));
    m_canvas->onChoose = [this](const ElDataPtr& element) {
        m_state.toggle(element);
        refresh();
    };
    column->addWidget(m_canvas, 1);
    column->addSpacing(16);
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("quoteText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setFixedHeight(150 - 32);
    m_text->setMargin(10);
    m_text->setStyleSheet(QStringLiteral("background:#E4E6EA;"));
    column->addWidget(m_text);
    column->addSpacing(16);
    auto* confirm = new QPushButton(orv::tr("confirm"));
    confirm->setObjectName(QStringLiteral("quoteConfirm"));
    confirm->setFixedSize(240, 40);
    connect(confirm, &QPushButton::clicked, this, &QuotePage::finish);
    column->addWidget(confirm, 0, Qt::AlignHCenter);
    // Needs the text label and the canvas, so it comes last. It also fills the strings for a
    // restored choice, which lets confirm return it without a click.
    refresh();
}

QWidget* QuotePage::canvas() const
{
    return m_canvas;
}

QPoint QuotePage::elementCentre(const ElData& element) const
{
    // The point is in the canvas's coordinates, not the page's.
    return m_canvas->boxOf(element).center().toPoint();
}

void QuotePage::refresh()
{
    m_text->setText(m_state.getQuoteListString());
    m_canvas->update();
}

void QuotePage::finish()
{
    if (m_state.quoteChildren.empty()) {
        closeDialog(this);
        return;
    }
    // The ids come first and the text second; showQuoteDialog reads them by position.
    closeDialog(this, QStringList{m_state.quoteIds, m_state.quoteText});
}

DialogHandle showQuoteDialog(QWidget* context,
                             const TemplateSet& set,
                             ElDataPtr quoteElement,
                             const QString& quotedIds,
                             std::function<void(std::optional<QuoteChoice>)> done)
{
    auto* page = new QuotePage(set, std::move(quoteElement), quotedIds);
    DialogHandle handle = showPageDialog(context, orv::tr("unImport"), page);
    if (handle.layer && done) {
        QObject::connect(
                handle.layer.data(), &ModalLayer::closed, handle.layer.data(), [done](const QVariant& value) {
                    const QStringList choice = value.toStringList();
                    // An empty choice closes without a value, which converts to an empty list and
                    // reaches done as none.
                    if (choice.size() == 2)
                        done(QuoteChoice{choice[0], choice[1]});
                    else
                        done(std::nullopt);
                });
    }
    return handle;
}

} // namespace orv
