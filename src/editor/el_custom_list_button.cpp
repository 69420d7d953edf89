/*
 * Shows one content part as a list row with a kind icon, a shortened label and tools that appear
 * under the mouse. setPart() is the centre: the constructor and setColumn() go through it, and it
 * refreshes label, icon and tools together. The row changes no list itself; it reports clicks
 * through signals that carry the index given at construction, so rows have to be made anew when
 * the order changes.
 */
#include "editor/el_custom_list_button.h"

#include "editor/custom_content_host.h"
#include "editor/el_custom_content.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace orv {

namespace {

QString kindIcon(int from, bool column)
{
    // The column is checked first, so a bound part gets the spreadsheet icon whatever its kind.
    if (column)
        return QStringLiteral(":/images/ico_operation_insert_excel.svg");
    switch (from) {
    case CustomData::kSerial:
        return QStringLiteral(":/images/ico_operation_insert_serial.svg");
    case CustomData::kQuote:
        return QStringLiteral(":/images/ico_operation_insert_union.svg");
    default:
        return QStringLiteral(":/images/ico_operation_insert_text.svg");
    }
}

// The button starts hidden and is shown by setMouseOver(). It takes no focus, so clicking it
// leaves the keyboard focus where it was.
QToolButton* tool(const QString& name, const QString& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(QStringLiteral(":/images/%1.svg").arg(icon)));
    button->setIconSize(QSize(ElCustomListButton::kIconSize, ElCustomListButton::kIconSize));
    button->setFixedSize(ElCustomListButton::kIconSize, ElCustomListButton::kIconSize);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->hide();
    return button;
}

} // namespace

ElCustomListButton::ElCustomListButton(
        const CustomData& part, bool selected, int index, const CustomContentHost* host, QWidget* parent)
    : QWidget(parent)
    , m_selected(selected)
    , m_index(index)
    , m_host(host)
    , m_icon(new QLabel(this))
    , m_label(new QLabel(this))
    , m_delete(tool(QStringLiteral("customDelete"), QStringLiteral("ico_custom_delete"), this))
    , m_edit(tool(QStringLiteral("customEdit"), QStringLiteral("ico_custom_edit"), this))
    , m_up(tool(QStringLiteral("customUp"), QStringLiteral("ico_custom_up"), this))
    , m_down(tool(QStringLiteral("customDown"), QStringLiteral("ico_custom_down"), this))
{
    ElCustomContent::initResources();
    setObjectName(QStringLiteral("customListButton"));
    setAttribute(Qt::WA_Hover);
    setFixedHeight(kHeight);
    m_icon->setObjectName(QStringLiteral("customIcon"));
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_label->setObjectName(QStringLiteral("customLabel"));
    QFont font = m_label->font();
    font.setPixelSize(14);
    m_label->setFont(font);
    QPalette colors = m_label->palette();
    colors.setColor(QPalette::WindowText, QColor::fromRgba(kLabelColor));
    m_label->setPalette(colors);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, kToolGap, 0);
    layout->setSpacing(0);
    layout->addWidget(m_icon);
    layout->addSpacing(10);
    layout->addWidget(m_label, 1);
    // Hidden tools take no room in the layout, so the label, the only stretching item, gets their
    // width until the mouse enters.
    for (QToolButton* button : {m_delete, m_edit, m_up, m_down}) {
        layout->addSpacing(kToolGap);
        layout->addWidget(button);
    }
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_index); });
    connect(m_edit, &QToolButton::clicked, this, [this] { emit editRequested(m_index); });
    connect(m_up, &QToolButton::clicked, this, [this] { emit moveUpRequested(m_index); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit moveDownRequested(m_index); });
    // Comes last because it fills the label and icon and sets the visibility of the tools created
    // above.
    setPart(part);
}

QString ElCustomListButton::labelFor(const QString& text)
{
    // A text of exactly kLabelLimit characters is still shown whole; only a longer one is cut to
    // kLabelKept characters plus the dots.
    if (text.size() > kLabelLimit)
        return text.left(kLabelKept) + QStringLiteral("...");
    return text;
}

void ElCustomListButton::setPart(const CustomData& part)
{
    m_part = part;
    const int from = m_part.from.value_or(CustomData::kFixedText);
    // A part bound to a spreadsheet shows its column, not the cell of the current data page.
    QString text = m_column.isEmpty() ? m_part.content : m_column;
    // A quote replaces the text chosen above, even when a column is set: with column "Name" and
    // content "Bob" a serial number reads "Name", while a quote reads its quoted text. Without a
    // host the part's last stored quote text is used.
    if (from == CustomData::kQuote) {
        m_part.changeContent = m_host != nullptr ? m_host->quotedText(m_part) : m_part.changeContent;
        text = m_part.changeContent;
    }
    m_label->setText(labelFor(text));
    m_icon->setPixmap(QIcon(kindIcon(from, !m_column.isEmpty())).pixmap(kIconSize, kIconSize));
    // The new part may be of another kind, and the edit tool is shown for quotes only, so the
    // visibility is worked out again.
    setMouseOver(m_mouseOver);
}

void ElCustomListButton::setColumn(const QString& column)
{
    m_column = column;
    // Passing the stored part back in redraws the row; an empty column returns it to the part's
    // own content.
    setPart(m_part);
}

QString ElCustomListButton::label() const
{
    return m_label->text();
}

QSize ElCustomListButton::sizeHint() const
{
    return {QWidget::sizeHint().width(), kHeight};
}

void ElCustomListButton::setMouseOver(bool over)
{
    m_mouseOver = over;
    const bool quote = m_part.from.value_or(CustomData::kFixedText) == CustomData::kQuote;
    m_delete->setVisible(over);
    m_edit->setVisible(over && quote);
    m_up->setVisible(over);
    m_down->setVisible(over);
    update();
}

void ElCustomListButton::enterEvent(QEnterEvent* event)
{
    setMouseOver(true);
    QWidget::enterEvent(event);
}

void ElCustomListButton::leaveEvent(QEvent* event)
{
    setMouseOver(false);
    QWidget::leaveEvent(event);
}

void ElCustomListButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the row and released outside chooses nothing. The base handler
    // runs after the signal, so a slot of chosen must not delete the row directly; deleteLater()
    // leaves it alive until this returns.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit chosen(m_index);
    QWidget::mouseReleaseEvent(event);
}

void ElCustomListButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor background = Qt::white;
    // Selection wins over hover, so a selected row keeps its colour under the mouse.
    if (m_selected)
        background = QColor::fromRgba(kSelectedColor);
    else if (m_mouseOver)
        background = QColor::fromRgba(kHoverColor);
    painter.fillRect(rect(), background);
}

} // namespace orv
