/*
 * Edits the dash type and stroke width of the one selected line. refresh copies the stored values
 * into the two controls without triggering an edit. A user's change goes through recordWithBox,
 * which tries it on a copy first and hands it to the session only if the style or the box size
 * differs.
 */
#include "panels/line_attribute_menu.h"

#include "base/screen_utils.h"
#include "editor/editor_session.h"
#include "model/el_line_style.h"
#include "panels/number_picker.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orv {

LineAttributeMenu::LineAttributeMenu(QWidget* parent)
    : PropertyPanel(parent)
    , m_type(makeLineTypes(QStringLiteral("lineType"), body()))
    , m_width(new DesktopNumberPicker(1, 100, body()))
{
    setObjectName(QStringLiteral("lineAttributeMenu"));
    QVBoxLayout* column = buildColumn(QStringLiteral("attribute"));
    column->addWidget(buildLabel(QStringLiteral("templateEditLineType"), body()));
    column->addWidget(m_type);
    connect(m_type, &QComboBox::activated, this, [this](int i) {
        applyLineType(m_type->itemData(i).toInt());
    });
    column->addWidget(buildLabel(QStringLiteral("templateEditLineWidth"), body()));
    m_width->setObjectName(QStringLiteral("lineWidth"));
    m_width->setMaximumWidth(300);
    m_width->setFixedHeight(32);
    m_width->setGuardShortcuts(true);
    column->addWidget(m_width);
    connect(m_width, &DesktopNumberPicker::valueChanged, this, &LineAttributeMenu::applyLineWidth);
}

QComboBox* LineAttributeMenu::makeLineTypes(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setFixedHeight(38);
    const char* labels[] = {"────", "─ ─ ─", "── ──", "─ · ─", "· · · ·"};
    // The item data is the stored line type and equals the row: the third label has type 2.
    for (int i = 0; i < 5; ++i)
        box->addItem(QString::fromUtf8(labels[i]), i);
    return box;
}

bool LineAttributeMenu::recordWithBox(const PanelContext& context, const std::function<void(ElData&)>& change)
{
    const ElDataPtr element = context.single();
    if (!context.session || !element)
        return false;
    // The copied element still points at the original's style and frame, so both get copies of
    // their own; otherwise the trial would alter the real line. As change runs here and is handed
    // to the session too, it must give the same result each time.
    ElData probe(*element);
    probe.style = element->style->clone();
    probe.frame = std::make_shared<ElFrame>(*element->frame);
    change(probe);
    if (PanelEdit::sameStyle(*probe.style, *element->style) && probe.frame->size == element->frame->size)
        return false;
    return context.session->editStyle(element, change, EditorSession::BoxRule::Keep);
}

void LineAttributeMenu::refresh(const PanelContext& data)
{
    keep(data);
    const ElDataPtr element = data.single();
    const auto* style = element ? element->styleAs<ElLineStyle>() : nullptr;
    body()->setVisible(style != nullptr);
    if (!style)
        return;
    {
        const QSignalBlocker blocker(m_type);
        // findData answers -1 for a type outside 0 to 4, which leaves the box without a selection.
        m_type->setCurrentIndex(m_type->findData(style->lineType));
    }
    m_width->setValue(static_cast<int>(style->lineWidth));
}

void LineAttributeMenu::applyLineType(int type)
{
    recordWithBox(context(), [type](ElData& element) { element.styleAs<ElLineStyle>()->lineType = type; });
    context().changed();
}

void LineAttributeMenu::applyLineWidth(int width)
{
    // A picker that reports while the user types can send 0, which must not reach the style.
    if (width < 1)
        return;
    recordWithBox(context(), [width](ElData& element) {
        auto* style = element.styleAs<ElLineStyle>();
        style->lineWidth = width;
        // The box across the line holds the stroke with room to grab it.
        const double cross = std::max(width + 8, 24) * ScreenUtils::mm1() / 8;
        // The side across the line is 3 mm up to width 16 and grows from there: width 40 gives 48
        // / 8 = 6 mm. In a turned line that side is the frame's width.
        if (style->isVertical())
            element.frame->size.setWidth(cross);
        else
            element.frame->size.setHeight(cross);
    });
    context().changed();
}

} // namespace orv
