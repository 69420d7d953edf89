/*
 * Shows and changes the kind, fill and outline of the single selected shape. `refresh` fills the
 * controls from the style and hides the body when the selection is not one shape. A user's choice
 * goes to one of the `apply` methods, which record it through `LineAttributeMenu::recordWithBox`
 * and then call `changed` on the context. A circle is kept square by setting its width to its
 * height, so each change that can alter the box must repeat this.
 */
#include "panels/shape_attribute_menu.h"

#include "base/screen_utils.h"
#include "model/el_shape_style.h"
#include "panels/line_attribute_menu.h"
#include "panels/number_picker.h"
#include "panels/toggle_buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orv {

namespace {

constexpr int kCircle = 3;

// The position in `names` is the value stored in the style's `shape`, so the order must not
// change. It also has to match the marks set in the constructor and `kCircle`.
std::vector<ValuePair<int>> shapeIcons(const char* colour)
{
    const char* names[] = {"rect", "rect_round", "circle", "perfect_circle"};
    std::vector<ValuePair<int>> icons;
    for (int i = 0; i < 4; ++i)
        icons.push_back({QStringLiteral(":/images/ico_custom_shape_%1_%2.svg").arg(names[i], colour), i});
    return icons;
}

} // namespace

ShapeAttributeMenu::ShapeAttributeMenu(QWidget* parent)
    : PropertyPanel(parent)
    , m_shape(new ImageSingleItemSelector(shapeIcons("black"), shapeIcons("white"), body()))
    , m_fill(new QCheckBox(body()))
    , m_lineRows(new QWidget(body()))
    , m_type(LineAttributeMenu::makeLineTypes(QStringLiteral("shapeLineType"), m_lineRows))
    , m_width(new DesktopNumberPicker(1, 100, m_lineRows))
{
    setObjectName(QStringLiteral("shapeAttributeMenu"));
    QVBoxLayout* column = buildColumn(QStringLiteral("attribute"));
    column->addWidget(buildLabel(QStringLiteral("matrix"), body()));
    m_shape->setObjectName(QStringLiteral("shapeKind"));
    const char* marks[] = {"▭", "▢", "⬭", "○"};
    for (int i = 0; i < 4; ++i)
        m_shape->button(i)->setText(QString::fromUtf8(marks[i]));
    column->addWidget(m_shape);
    connect(m_shape, &ImageSingleItemSelector::changed, this, [this](int, int value) { applyShape(value); });
    column->addWidget(buildLabel(QStringLiteral("fill"), body()));
    m_fill->setObjectName(QStringLiteral("shapeFill"));
    // Only the switch itself takes clicks, not the empty row beside it.
    m_fill->setFixedSize(m_fill->sizeHint());
    column->addWidget(m_fill);
    connect(m_fill, &QCheckBox::clicked, this, &ShapeAttributeMenu::applyFill);

    auto* lines = new QVBoxLayout(m_lineRows);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(buildLabel(QStringLiteral("templateEditLineType"), m_lineRows));
    lines->addWidget(m_type);
    // `activated` comes only from a choice by the user, not from `setCurrentIndex`, so `refresh`
    // records nothing through it.
    connect(m_type, &QComboBox::activated, this, [this](int i) {
        applyLineType(m_type->itemData(i).toInt());
    });
    lines->addWidget(buildLabel(QStringLiteral("templateEditLineWidth"), m_lineRows));
    m_width->setObjectName(QStringLiteral("shapeLineWidth"));
    m_width->setMaximumWidth(300);
    m_width->setFixedHeight(32);
    m_width->setGuardShortcuts(true);
    lines->addWidget(m_width);
    connect(m_width, &DesktopNumberPicker::valueChanged, this, &ShapeAttributeMenu::applyLineWidth);
    column->addWidget(m_lineRows);
}

void ShapeAttributeMenu::refresh(const PanelContext& data)
{
    keep(data);
    const ElDataPtr element = data.single();
    const auto* style = element ? element->styleAs<ElShapeStyle>() : nullptr;
    body()->setVisible(style != nullptr);
    if (!style)
        return;
    {
        const QSignalBlocker blocker(m_shape);
        // A stored kind outside 0 to 3 selects no button. The blocker keeps the display of a kind
        // from coming back as a call of `applyShape`.
        m_shape->setIndex(style->shape >= 0 && style->shape <= 3 ? style->shape : -1);
    }
    // The box is connected by `clicked`, which `setChecked` does not emit, so no blocker is needed
    // here.
    m_fill->setChecked(style->isFill);
    m_lineRows->setVisible(!style->isFill);
    {
        const QSignalBlocker blocker(m_type);
        // `findData` gives -1 for a line type not in the list, which leaves the combo box without
        // a selection.
        m_type->setCurrentIndex(m_type->findData(style->lineType));
    }
    m_width->setValue(static_cast<int>(style->lineWidth));
}

void ShapeAttributeMenu::applyShape(int shape)
{
    LineAttributeMenu::recordWithBox(context(), [shape](ElData& element) {
        element.styleAs<ElShapeStyle>()->shape = shape;
        // The height decides: a 40 by 25 box becomes 25 by 25. Changing from a circle to another
        // kind keeps the square box, as the former width is not stored in the style here.
        if (shape == kCircle)
            element.frame->size.setWidth(element.frame->height());
    });
    context().changed();
}

void ShapeAttributeMenu::applyFill(bool fill)
{
    LineAttributeMenu::recordWithBox(
            context(), [fill](ElData& element) { element.styleAs<ElShapeStyle>()->isFill = fill; });
    context().changed();
}

void ShapeAttributeMenu::applyLineType(int type)
{
    LineAttributeMenu::recordWithBox(
            context(), [type](ElData& element) { element.styleAs<ElShapeStyle>()->lineType = type; });
    context().changed();
}

void ShapeAttributeMenu::applyLineWidth(int width)
{
    if (width < 1)
        return;
    LineAttributeMenu::recordWithBox(context(), [width](ElData& element) {
        auto* style = element.styleAs<ElShapeStyle>();
        style->lineWidth = width;
        // The sides hold both strokes.
        const double least = 2.0 * width * ScreenUtils::mm1() / 8;
        QSizeF& size = element.frame->size;
        size.setWidth(std::max(size.width(), least));
        size.setHeight(std::max(size.height(), least));
        // This follows the two minimums, so the height copied to the width is already large
        // enough.
        if (style->shape == kCircle)
            size.setWidth(size.height());
    });
    context().changed();
}

} // namespace orv
