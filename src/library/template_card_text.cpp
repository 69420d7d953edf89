/*
 * Formats the figures of a template card as short strings and builds the labels that show them.
 * Both label factories pass through one styling step, so size, colour and pointer handling agree,
 * and differ in what happens when space runs out. The labels come back without a parent, so the
 * caller has to place them in a layout or widget that owns them.
 */
#include "library/template_card_text.h"

#include "shell/translations.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>

namespace orv::TemplateCardText {

QString printCount(std::optional<qint64> count)
{
    if (!count)
        return QStringLiteral("0");
    if (*count < 1000)
        return QString::number(*count);
    // 1000 gives "1.0k" and 1234 gives "1.2k". There is no larger unit, so 999999 rounds to
    // "1000.0k".
    return QString::number(static_cast<double>(*count) / 1000.0, 'f', 1) + QLatin1Char('k');
}

QString printedLine(std::optional<qint64> count)
{
    return orv::tr("printHaveTo", {QStringLiteral(": ") + printCount(count)});
}

QString sizeText(int widthDots, int heightDots)
{
    // Takes 8 dots per millimetre and drops the remainder: 400 and 403 dots both print as 50.
    return QStringLiteral("%1x%2mm").arg(widthDots / 8).arg(heightDots / 8);
}

QString columnText(std::optional<int> columns)
{
    if (!columns || *columns <= 1)
        return {};
    return orv::tr("columnNum") + QLatin1Char(' ') + QString::number(*columns);
}

namespace {

class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // A plain label asks for the full width of its unwrapped text. With a minimum of one pixel the
    // layout can squeeze it, which is what makes eliding happen.
    [[nodiscard]] QSize minimumSizeHint() const override { return {1, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect box = contentsRect();
        painter.drawText(box,
                         static_cast<int>(alignment()) | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
    }
};

void style(QLabel* label, const QString& objectName, int pixelSize, const QColor& color)
{
    label->setObjectName(objectName);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    // The elided label paints with this palette role itself, so the colour must be set here.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace

QLabel* elidedLabel(const QString& objectName, const QString& text, int pixelSize, const QColor& color)
{
    auto* label = new ElidedLabel(text);
    style(label, objectName, pixelSize, color);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel* label(const QString& objectName, const QString& text, int pixelSize, const QColor& color)
{
    auto* label = new QLabel(text);
    style(label, objectName, pixelSize, color);
    return label;
}

void setHoverShadow(QWidget* card, bool hovered, const QColor& color)
{
    if (!hovered) {
        // Setting an effect, or null, makes the widget delete the one it had.
        card->setGraphicsEffect(nullptr);
        return;
    }
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(color);
    card->setGraphicsEffect(shadow);
}

} // namespace orv::TemplateCardText
