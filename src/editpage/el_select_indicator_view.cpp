/*
 * Shows where an element stands relative to an origin, as two millimetre texts beside a translated
 * title. setElement stores the element, origin and scale, and refresh computes both texts from
 * them. The event subscribed to in the constructor runs the same refresh, which reads the
 * element's frame anew, so a moved frame shows without another setElement.
 */
#include "editpage/el_select_indicator_view.h"

#include "editor/edit_events.h"
#include "shell/translations.h"

#include <QHBoxLayout>
#include <QLabel>

namespace orv {

ElSelectIndicatorView::ElSelectIndicatorView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("selectionReadout"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto label = [this](const char* name) {
        auto* text = new QLabel(this);
        text->setObjectName(QString::fromLatin1(name));
        QFont font = text->font();
        font.setPixelSize(16);
        text->setFont(font);
        text->setStyleSheet(QStringLiteral("color: #666666"));
        return text;
    };
    m_title = label("readoutTitle");
    m_x = label("readoutX");
    m_y = label("readoutY");
    row->addWidget(m_title);
    row->addSpacing(10);
    row->addWidget(m_x);
    row->addSpacing(15);
    row->addWidget(m_y);
    row->addStretch(1);
    // Posted while elements are dragged or nudged, whatever tab they belong to.
    m_subscription = EventBusExt::getDefault().on<RefreshElementSizeEvent>(
            [this](const RefreshElementSizeEvent&) { refresh(); });
    // Comes last because it writes to all three labels, which must exist by then.
    retranslate();
}

void ElSelectIndicatorView::setElement(ElDataPtr element, double originX, double originY, double mm1)
{
    m_element = std::move(element);
    m_originX = originX;
    m_originY = originY;
    m_mm1 = mm1;
    refresh();
}

QString ElSelectIndicatorView::formatValue(double millimetres)
{
    // -0.07 would round to -0.1 but shows 0.0; exactly -0.1 is outside the range and keeps its
    // sign.
    if (millimetres > -0.1 && millimetres < 0)
        millimetres = 0;
    QString text = QString::number(millimetres, 'f', 1);
    // A negative zero would still print its sign.
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return text;
}

QString ElSelectIndicatorView::xText() const
{
    return m_x->text();
}

QString ElSelectIndicatorView::yText() const
{
    return m_y->text();
}

void ElSelectIndicatorView::retranslate()
{
    m_title->setText(orv::tr("titleDetailsLocation"));
    refresh();
}

void ElSelectIndicatorView::refresh()
{
    double x = 0;
    double y = 0;
    // With no element, no frame or a scale of 0, both values stay 0 and nothing divides by zero. A
    // frame x of 180, an origin of 100 and 8 pixels per millimetre give 80 / 8 = 10.0 mm.
    if (m_element && m_element->frame && m_mm1 > 0) {
        x = (m_element->frame->x - m_originX) / m_mm1;
        y = (m_element->frame->y - m_originY) / m_mm1;
    }
    m_x->setText(formatValue(x) + QStringLiteral(" mm"));
    m_y->setText(formatValue(y) + QStringLiteral(" mm"));
}

} // namespace orv
