/*
 * Builds the template size dialog and its live sheet preview. Edits land first in plain members;
 * values that pass a range test also go to the shown members, which refresh passes to the preview.
 * On confirmation, or before the background dialog opens, commitToWorkingSet checks the typed
 * values and writes them into the working copy, and confirm then posts that copy as a new set or
 * assigns it over the given one. Sizes are stored in dots, 8 to the millimetre, and edited in
 * whole millimetres. The preview derives cell sizes from the configured dialog size, so its text,
 * marks and labels share one geometry.
 */
#include "editpage/create_page.h"

#include "base/event_bus.h"
#include "base/time_utils.h"
#include "editpage/size_picker.h"
#include "editpage/template_background_page.h"
#include "model/content.h"
#include "model/element_type.h"
#include "render/el_shape_painter.h"
#include "shell/app_events.h"
#include "shell/custom_hidden_widget.h"
#include "shell/global_config.h"
#include "shell/modal_layer.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"
#include "store/file_utils.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {
namespace {

// Indexed by the stored outline code: code 0 gives kind 1, code 1 gives kind 3 and code 2 gives
// kind 2. The order is not the identity, so a code must go through outlineKind before it reaches
// the painter.
constexpr int kOutlineKinds[] = {1, 3, 2};
const QColor kLightBlue(0xDD, 0xEB, 0xFF);
const QColor kAccent(0x1E, 0x6F, 0xFF);
const QColor kNearBlack(0x33, 0x33, 0x33);

/// The `ElShapePainter` kind of an outline code; unknown codes draw as the rounded rectangle.
int outlineKind(int shape)
{
    return shape >= 0 && shape < 3 ? kOutlineKinds[shape] : 1;
}

void paintOutline(QPainter& painter, const QRectF& box, int shape)
{
    // A cell can shrink to nothing when many columns share a narrow sheet; such a box is skipped.
    if (box.width() <= 0 || box.height() <= 0)
        return;
    painter.save();
    // The shape painter gets only a size and draws from the origin, so the origin is moved to the
    // box; the save and restore around it keep that shift from the caller's later drawing.
    painter.translate(box.topLeft());
    ElShapePainter{1, 0, outlineKind(shape), true, Qt::white, ElShapePainter::kOutlineCornerRadius}.paint(
            painter, box.size());
    painter.restore();
}

QString rangeText(const char* key)
{
    // The limits are spelled out as text here and must be changed together with kMinMm and kMaxMm,
    // which the checks use.
    return orv::tr(key) + QStringLiteral("1") + QStringLiteral("~") + QStringLiteral("300");
}

/// A chip that reports a right click.
class RecentChip : public QToolButton
{
public:
    using QToolButton::QToolButton;
    // Gets the click position in global coordinates, as QMenu::exec expects. While it is empty, a
    // right press is handled like any other press.
    std::function<void(QPoint)> onSecondary;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton && onSecondary) {
            onSecondary(event->globalPosition().toPoint());
            // The base class does not see this press, so a right click cannot also choose the
            // size.
            return;
        }
        QToolButton::mousePressEvent(event);
    }
};

/// One outline choice: a white outline inside a light-blue tile, the chosen one framed in the accent colour.
class ShapeTile : public QToolButton
{
public:
    ShapeTile(int index, QWidget* parent)
        : QToolButton(parent)
        , m_index(index)
    {
        setFixedSize(60, 40);
        setCheckable(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), kLightBlue);
        // The index doubles as the outline code, so the tile shows the same shape the preview will
        // draw. The inset of 5 leaves a 50 by 30 outline in the 60 by 40 tile.
        paintOutline(painter, QRectF(rect()).adjusted(5, 5, -5, -5), m_index);
        if (isChecked()) {
            painter.setPen(QPen(kAccent, 2));
            painter.setBrush(Qt::NoBrush);
            // A 2 pixel pen is centred on its line, so an inset of 1 keeps the whole frame inside
            // the tile.
            painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }

private:
    int m_index;
};

// The row is returned without a parent; the layout it is added to takes it over, and the field
// with it. Hiding the row therefore hides label and field together.
QWidget* labelled(const QString& text, QWidget* field)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text);
    label->setMinimumWidth(90);
    layout->addWidget(label);
    layout->addWidget(field, 1);
    return row;
}

} // namespace

CreatePreviewGeometry createPreviewGeometry(const QSizeF& dialog, int columns, double spacing, double ratio)
{
    // Columns below 1 count as 1, and a ratio that is zero, negative or not finite counts as 1, so
    // neither division can be by zero.
    const int n = std::max(1, columns);
    const double r = std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
    CreatePreviewGeometry geometry;
    // Half the dialog, less the gaps and a fixed 60 pixels, is split between the columns. For a
    // dialog 1000 wide, 3 columns and spacing 2 this gives (500 - 4 - 60) / 3, about 145.
    geometry.c = (dialog.width() / 2 - (n - 1) * spacing - 60) / n;
    geometry.d = geometry.c * r;
    // Too tall a cell is scaled down in both directions: in a dialog 1000 by 600 with one column
    // and ratio 1, 440 by 440 becomes 360 by 360. Too flat a cell is only raised to 32 and keeps
    // its width, so its proportions are no longer true.
    if (geometry.d > 0.6 * dialog.height()) {
        geometry.d = 0.6 * dialog.height();
        geometry.c = geometry.d / r;
    } else if (geometry.d < 32) {
        geometry.d = 32;
    }
    geometry.fontSize = n < 6 ? 14 : 10;
    return geometry;
}

// The flag is taken from m_given because the parameter has already been moved from. This relies on
// m_given being declared before m_isNew, since members are initialised in declaration order.
CreatePage::CreatePage(std::shared_ptr<TemplateSet> set, QWidget* parent)
    : QWidget(parent)
    , m_given(std::move(set))
    , m_isNew(m_given == nullptr)
    , m_hint(orv::tr("titleNewModule"))
{
    setObjectName(QStringLiteral("createPage"));
    if (m_isNew) {
        const qint64 createdAt = TimeUtils::currentTimeMillis();
        // The starting size of 72 by 50 mm matches the defaults of the width and height members,
        // so the pickers and the new set agree. The clock is read once so that the arguments built
        // from it are equal.
        m_work = std::make_shared<TemplateSet>(
                TemplateSet::create(createdAt, m_hint, 72 * 8, 50 * 8, createdAt, createdAt));
    } else {
        m_work = std::make_shared<TemplateSet>(*m_given);
        // The exact dots are kept because the division drops the remainder: 580 dots show as 72
        // mm, and commitToWorkingSet needs the 580 to restore the size.
        m_openedWidthDots = m_work->width;
        m_openedHeightDots = m_work->height;
        m_width = m_shownWidth = m_work->width / 8;
        m_height = m_shownHeight = m_work->height / 8;
        m_name = m_work->name;
        if (!m_work->templates.empty()) {
            const Template& page = m_work->templates.front();
            m_columns = m_shownColumns = page.colNum;
            m_spacing = page.colMargin / 8;
            m_shape = page.shapeType;
        }
        readBackgroundPath();
    }
    m_allRecent = RecentSizes::load();
    m_shownRecent = RecentSizes::shown(m_allRecent);
    // The pickers take their starting values from the members, so those must be filled before
    // build. refresh uses the widgets that build creates, so it comes last.
    build();
    refresh();
}

CreatePage::~CreatePage()
{
    RecentSizes::save(m_shownRecent);
}

// The background is recognised only as the very first element of the first template. The old path
// is dropped first, so a removed background, an empty set or an empty content leaves no path
// behind.
void CreatePage::readBackgroundPath()
{
    m_backgroundPath.reset();
    if (m_work->templates.empty() || m_work->templates.front().elements.empty())
        return;
    const TElement& first = m_work->templates.front().elements.front();
    if (first.type != elementTypeCode(ElementType::Background) || first.contents.empty())
        return;
    Content content = first.contents.front();
    const QString path = content.getDisplayContent();
    if (!path.isEmpty())
        m_backgroundPath = path;
}

void CreatePage::build()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QWidget;
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(20, 20, 20, 20);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget;
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);

    m_nameField = new QLineEdit(m_name);
    m_nameField->setObjectName(QStringLiteral("createName"));
    m_nameField->setPlaceholderText(m_hint);
    m_nameField->setMaxLength(20);
    // Connected after the length limit is set: a longer stored name is cut to 20 characters in the
    // field, but stays whole in m_name until the field is edited.
    connect(m_nameField, &QLineEdit::textChanged, this, [this](const QString& text) { m_name = text; });
    formColumn->addWidget(labelled(orv::tr("templateName") + QStringLiteral("："), m_nameField));

    auto* sizeBody = new QWidget;
    auto* sizeColumn = new QVBoxLayout(sizeBody);
    sizeColumn->setContentsMargins(0, 0, 0, 0);
    m_widthPicker = new SizePicker(kMinMm, kMaxMm, m_width);
    m_widthPicker->setObjectName(QStringLiteral("createWidth"));
    m_heightPicker = new SizePicker(kMinMm, kMaxMm, m_height);
    m_heightPicker->setObjectName(QStringLiteral("createHeight"));
    connect(m_widthPicker, &SizePicker::valueEdited, this, &CreatePage::setWidth);
    connect(m_heightPicker, &SizePicker::valueEdited, this, &CreatePage::setHeight);
    sizeColumn->addWidget(labelled(orv::tr("templateWidthS"), m_widthPicker));
    sizeColumn->addWidget(labelled(orv::tr("templateHeightS"), m_heightPicker));
    m_chips = new QWidget;
    m_chipRow = new QHBoxLayout(m_chips);
    m_chipRow->setContentsMargins(0, 0, 0, 0);
    sizeColumn->addWidget(m_chips);
    auto* sizeSection = new CustomHiddenWidget(orv::tr("templateSet"), sizeBody, true);
    sizeSection->setObjectName(QStringLiteral("sizeSection"));
    // The section's own signal is fed back into its setter, so a toggle is applied to the section
    // that reported it. The other two sections are wired the same way.
    connect(sizeSection, &CustomHiddenWidget::expandedChanged, sizeSection, &CustomHiddenWidget::setExpanded);
    formColumn->addWidget(sizeSection);

    auto* columnBody = new QWidget;
    auto* columnColumn = new QVBoxLayout(columnBody);
    columnColumn->setContentsMargins(0, 0, 0, 0);
    m_columnPicker = new SizePicker(1, 10, m_columns);
    m_columnPicker->setObjectName(QStringLiteral("createColumns"));
    connect(m_columnPicker, &SizePicker::valueEdited, this, [this](int value) {
        m_columns = value;
        // A count of 0 is kept in m_columns, where commitToWorkingSet refuses it, while the
        // preview stays at the last usable count.
        if (value > 0)
            m_shownColumns = value;
        refresh();
    });
    columnColumn->addWidget(labelled(orv::tr("columnNum"), m_columnPicker));
    m_spacingPicker = new SizePicker(0, 10, m_spacing);
    m_spacingPicker->setObjectName(QStringLiteral("createSpacing"));
    connect(m_spacingPicker, &SizePicker::valueEdited, this, [this](int value) {
        m_spacing = value;
        refresh();
    });
    m_spacingRow = labelled(orv::tr("columnSpacing"), m_spacingPicker);
    columnColumn->addWidget(m_spacingRow);
    auto* columnSection = new CustomHiddenWidget(orv::tr("columnSet"), columnBody, true);
    columnSection->setObjectName(QStringLiteral("columnSection"));
    connect(columnSection,
            &CustomHiddenWidget::expandedChanged,
            columnSection,
            &CustomHiddenWidget::setExpanded);
    formColumn->addWidget(columnSection);

    auto* advancedBody = new QWidget;
    auto* advancedColumn = new QVBoxLayout(advancedBody);
    advancedColumn->setContentsMargins(0, 0, 0, 0);
    auto* tiles = new QWidget;
    auto* tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    for (int index = 0; index < 3; ++index) {
        auto* tile = new ShapeTile(index, tiles);
        tile->setObjectName(QStringLiteral("shapeTile%1").arg(index));
        // A checkable button toggles itself on a click, so clicking the chosen tile would clear
        // it; refresh sets the checks again from m_shape.
        connect(tile, &QToolButton::clicked, this, [this, index] {
            m_shape = index;
            refresh();
        });
        m_shapeTiles.append(tile);
        tileRow->addWidget(tile);
    }
    tileRow->addStretch();
    advancedColumn->addWidget(labelled(orv::tr("templateShape"), tiles));
    m_backgroundTile = new QToolButton;
    m_backgroundTile->setObjectName(QStringLiteral("backgroundTile"));
    m_backgroundTile->setFixedSize(50, 50);
    m_backgroundTile->setIconSize(QSize(46, 46));
    connect(m_backgroundTile, &QToolButton::clicked, this, &CreatePage::openBackground);
    auto* tileHolder = new QWidget;
    auto* holderRow = new QHBoxLayout(tileHolder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    holderRow->addWidget(m_backgroundTile);
    holderRow->addStretch();
    advancedColumn->addWidget(labelled(orv::tr("addBackground"), tileHolder));
    auto* advancedSection = new CustomHiddenWidget(orv::tr("titlePrintAdvancedSet"), advancedBody, false);
    advancedSection->setObjectName(QStringLiteral("advancedSection"));
    connect(advancedSection,
            &CustomHiddenWidget::expandedChanged,
            advancedSection,
            &CustomHiddenWidget::setExpanded);
    formColumn->addWidget(advancedSection);
    formColumn->addStretch();
    scroll->setWidget(form);
    leftColumn->addWidget(scroll, 1);

    auto* confirmButton = new QPushButton(orv::tr(m_isNew ? "buttonTemplateNew" : "save"));
    confirmButton->setObjectName(QStringLiteral("createConfirm"));
    confirmButton->setMinimumHeight(40);
    connect(confirmButton, &QPushButton::clicked, this, &CreatePage::confirm);
    leftColumn->addWidget(confirmButton);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedWidth(1);
    m_preview = new CreatePreview;
    m_preview->setObjectName(QStringLiteral("createPreview"));
    // Form and preview get equal stretch, which fits the half dialog width that
    // createPreviewGeometry reckons with.
    row->addWidget(left, 1);
    row->addWidget(divider);
    row->addWidget(m_preview, 1);
}

void CreatePage::setWidth(int value)
{
    // The typed value is stored even when out of range, so that confirming is refused rather than
    // an older value being used silently. With 301, m_width is 301 and the preview keeps its last
    // good width. setHeight works the same way.
    m_width = value;
    if (value < kMinMm || value > kMaxMm) {
        toast(this, rangeText("toastTemplateWidth"), kToastInfo);
        return;
    }
    m_shownWidth = value;
    refresh();
}

void CreatePage::setHeight(int value)
{
    m_height = value;
    if (value < kMinMm || value > kMaxMm) {
        toast(this, rangeText("toastTemplateHeight"), kToastInfo);
        return;
    }
    m_shownHeight = value;
    refresh();
}

void CreatePage::refresh()
{
    // With one column the spacing is only hidden: its value is kept and is still written on
    // commit.
    m_spacingRow->setVisible(m_columns > 1);
    for (int index = 0; index < m_shapeTiles.size(); ++index)
        m_shapeTiles[index]->setChecked(index == m_shape);
    // A missing path, one that resolves to no file, or a file that no longer exists all show the
    // plus sign instead of a picture.
    const auto file = m_backgroundPath ? FileUtils::getFile(*m_backgroundPath) : std::nullopt;
    if (file && QFileInfo::exists(*file)) {
        m_backgroundTile->setText({});
        m_backgroundTile->setIcon(QIcon(QPixmap(*file)));
    } else {
        m_backgroundTile->setIcon({});
        m_backgroundTile->setText(QStringLiteral("+"));
    }
    m_backgroundTile->setProperty("hasPicture", file && QFileInfo::exists(*file));
    m_preview->setValues(m_shownWidth, m_shownHeight, m_shownColumns, m_spacing, m_shape);
    // Each refresh replaces the chips, so code run by a chip's own signal has to queue the refresh
    // instead of calling it.
    rebuildChips();
}

void CreatePage::rebuildChips()
{
    // takeAt hands over the layout item but not its widget, so both are disposed of here. The
    // widget is hidden at once because deleteLater leaves it alive until the event loop runs; the
    // stretch at the end has no widget.
    while (QLayoutItem* item = m_chipRow->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const TemplateInfo& info : std::as_const(m_shownRecent)) {
        auto* chip = new RecentChip(m_chips);
        chip->setObjectName(QStringLiteral("recentSize"));
        chip->setText(QStringLiteral(" %1 x %2 ").arg(info.width).arg(info.height));
        // The entry is captured by value, because the loop variable refers into m_shownRecent,
        // from which deleteRecent removes entries.
        connect(chip, &QToolButton::clicked, this, [this, info] { chooseRecent(info); });
        chip->onSecondary = [this, info](QPoint at) {
            QMenu menu;
            QAction* remove = menu.addAction(orv::tr("delete"));
            connect(remove, &QAction::triggered, this, [this, info] { deleteRecent(info); });
            menu.exec(at);
        };
        m_chipRow->addWidget(chip);
    }
    m_chipRow->addStretch();
}

void CreatePage::chooseRecent(const TemplateInfo& info)
{
    // Typed and shown values are set together, so the preview follows without passing through the
    // range test of setWidth; commitToWorkingSet still tests the size.
    m_width = m_shownWidth = info.width;
    m_height = m_shownHeight = info.height;
    m_widthPicker->setValue(info.width);
    m_heightPicker->setValue(info.height);
    // Chips are rebuilt: the one clicked must outlive its own signal.
    QMetaObject::invokeMethod(this, &CreatePage::refresh, Qt::QueuedConnection);
}

void CreatePage::deleteRecent(const TemplateInfo& info)
{
    m_shownRecent.removeOne(info);
    QMetaObject::invokeMethod(this, &CreatePage::refresh, Qt::QueuedConnection);
}

bool CreatePage::commitToWorkingSet()
{
    // All checks come before the first write to m_work, so a refused commit leaves the working set
    // as it was.
    if (m_width < kMinMm || m_width > kMaxMm) {
        toast(this, rangeText("toastTemplateWidth"), kToastError);
        return false;
    }
    if (m_height < kMinMm || m_height > kMaxMm) {
        toast(this, rangeText("toastTemplateHeight"), kToastError);
        return false;
    }
    if (m_columns < 1) {
        toast(this, orv::tr("toastTemplateColNumError"), kToastError);
        return false;
    }
    if (m_name.isEmpty()) {
        // The field is left empty and shows the same hint as its placeholder, so what is seen and
        // what is stored agree.
        m_name = m_hint;
    }
    // An untouched size keeps its exact dots: opened at 580 and still 72 mm, it stays 580, while
    // 73 mm gives 584. Going back to 72 gives 580 again. A new set has no opened size and uses the
    // plain product.
    const int widthDots =
            m_openedWidthDots / 8 == m_width && m_openedWidthDots > 0 ? m_openedWidthDots : m_width * 8;
    const int heightDots =
            m_openedHeightDots / 8 == m_height && m_openedHeightDots > 0 ? m_openedHeightDots : m_height * 8;
    m_work->name = m_name;
    m_work->width = widthDots;
    m_work->height = heightDots;
    // A set without pages gets one, copied from a throwaway set of the same size; the code below
    // relies on a first page being there.
    if (m_work->templates.empty())
        m_work->templates.push_back(
                TemplateSet::create(m_work->id, m_name, widthDots, heightDots, 0, 0).templates.front());
    Template& page = m_work->templates.front();
    page.width = widthDots;
    page.height = heightDots;
    page.shapeType = m_shape;
    page.colNum = m_columns;
    page.colMargin = m_spacing * 8;
    return true;
}

void CreatePage::confirm()
{
    if (!commitToWorkingSet())
        return;
    TemplateInfo info;
    info.width = m_work->getWidthInMM();
    info.height = m_work->getHeightInMM();
    info.paperType = 0;
    info.name = m_name;
    // Done before the dialog closes, because the destructor saves this list.
    RecentSizes::remember(m_shownRecent, info);
    if (m_isNew) {
        EventBusExt::getDefault().fire(CreateTemplatePageEvent{{}, *m_work});
        if (m_onCreated)
            m_onCreated(*m_work);
    } else {
        *m_given = *m_work;
    }
    closeDialog(this, true);
}

void CreatePage::openBackground()
{
    // The current size, outline and columns must be in m_work before it is handed on, so a value
    // out of range keeps the background dialog from opening. The given set still changes only in
    // confirm.
    if (!commitToWorkingSet())
        return;
    const DialogHandle handle = showTemplateBackgroundPage(this, m_work);
    if (!handle.layer)
        return;
    const QPointer<CreatePage> self(this);
    connect(handle.layer.data(), &ModalLayer::closed, this, [self] {
        if (!self)
            return;
        self->readBackgroundPath();
        self->refresh();
    });
}

CreatePreview::CreatePreview(QWidget* parent)
    : QWidget(parent)
{
    setMinimumWidth(200);
}

void CreatePreview::setValues(int widthMm, int heightMm, int columns, double spacing, int shape)
{
    m_widthMm = widthMm;
    m_heightMm = heightMm;
    m_columns = columns;
    m_spacing = spacing;
    m_shape = shape;
    update();
}

QRectF CreatePreview::sheetRect(const CreatePreviewGeometry& geometry) const
{
    const int n = std::max(1, m_columns);
    // A single label lies inside its cell, so the sheet is just the cell. Several labels keep
    // their full cell width, and the 16 adds a margin of 8 on both sides: 3 cells of 100 with
    // spacing 2 make 320.
    const double sheetWidth = n == 1 ? geometry.c : n * geometry.c + (n - 1) * m_spacing + 16;
    return QRectF((width() - sheetWidth) / 2, (height() - geometry.d) / 2, sheetWidth, geometry.d);
}

QList<QRectF> CreatePreview::labelRects() const
{
    const double ratio = m_widthMm > 0 ? double(m_heightMm) / m_widthMm : 1.0;
    const auto geometry =
            createPreviewGeometry(QSizeF(GlobalConfig::pageDialogSize()), m_columns, m_spacing, ratio);
    const QRectF sheet = sheetRect(geometry);
    const int n = std::max(1, m_columns);
    QList<QRectF> labels;
    if (n == 1) {
        labels.append(sheet.adjusted(8, 8, -8, -8));
        return labels;
    }
    // With cells of 100 and spacing 2 the labels start 8, 110 and 212 from the sheet's left edge,
    // and the last ends at 312, leaving the margin of 8 in a sheet of 320.
    for (int i = 0; i < n; ++i)
        labels.append(QRectF(sheet.left() + 8 + i * (geometry.c + m_spacing),
                             sheet.top() + 8,
                             geometry.c,
                             geometry.d - 16));
    return labels;
}

void CreatePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0xF2, 0xF3, 0xF5));
    // Must match the calculation in labelRects, or the labels would not sit on the sheet painted
    // here. A width of 0 falls back to a square cell.
    const double ratio = m_widthMm > 0 ? double(m_heightMm) / m_widthMm : 1.0;
    const auto geometry =
            createPreviewGeometry(QSizeF(GlobalConfig::pageDialogSize()), m_columns, m_spacing, ratio);
    const QRectF sheet = sheetRect(geometry);
    painter.fillRect(sheet, kLightBlue);
    for (const QRectF& label : labelRects())
        paintOutline(painter, label, m_shape);

    QFont font = painter.font();
    font.setPixelSize(geometry.fontSize);
    painter.setFont(font);
    painter.setPen(kNearBlack);
    const QString widthText = QStringLiteral("%1 mm").arg(m_widthMm);
    const QString heightText = QStringLiteral("%1 mm").arg(m_heightMm);
    // The width to the first label's right side: with several columns the left margin of 8 comes
    // on top of the cell, with one column it is already part of it.
    const double firstWidth = m_columns <= 1 ? geometry.c : geometry.c + 8;
    painter.drawText(QRectF(sheet.left(), sheet.top() - 20, firstWidth, 18),
                     Qt::AlignHCenter | Qt::AlignTop,
                     widthText);
    painter.save();
    // After the quarter turn, the text's x axis runs down the sheet and its y axis runs to the
    // left, so the height reads downwards in an 18 pixel strip that ends 4 pixels left of the
    // sheet.
    painter.translate(sheet.left() - 4, sheet.top());
    painter.rotate(90);
    painter.drawText(QRectF(0, 0, geometry.d, 18), Qt::AlignHCenter | Qt::AlignTop, heightText);
    painter.restore();

    // Dimension marks over the first cell.
    const double v = m_columns <= 1 ? 8 : 0;
    const double w = firstWidth;
    const double h = geometry.d;
    painter.save();
    painter.translate(sheet.topLeft());
    // A pen of width 0 is cosmetic and draws one pixel wide whatever the painter's transform.
    painter.setPen(QPen(kNearBlack, 0));
    painter.drawLine(QLineF(8, 0, 8, 8));
    painter.drawLine(QLineF(w - v, 0, w - v, 8));
    painter.drawLine(QLineF(0, 8, 8, 8));
    painter.drawLine(QLineF(0, h - 8, 8, h - 8));
    painter.setPen(QPen(Qt::gray, 0));
    painter.drawLine(QLineF(8, 4, w - v, 4));
    painter.drawLine(QLineF(4, 8, 4, h - 8));
    painter.restore();
}

} // namespace orv
