/*
 * Shows and edits the attributes of the single selected two-dimensional code. `refresh` copies the
 * style into the controls and picks the rows that suit its type; the handlers send edits back
 * through `record`, which makes them undoable and then has the column refreshed. Version and error
 * level first go through `tryField`, because the present text may not fit the new setting. The
 * style is looked up from the latest refresh each time, so the handlers do nothing when no such
 * code is selected.
 */
#include "panels/qr_attribute_menu.h"

#include "barcode/barcode_2d.h"
#include "barcode/barcode_exception.h"
#include "editor/editor_session.h"
#include "model/content.h"
#include "model/el_qr_code_style.h"
#include "panels/number_picker.h"
#include "render/el_qr_code.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {

QComboBox* combo(const QString& name)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    return box;
}

/// Whether the style's encoder, built afresh, takes `text`.
bool fits(ElQRCodeStyle& style, const QString& text)
{
    try {
        // A symbology that is not a `Barcode2D` casts to null and counts as not fitting, just as a
        // `BarcodeException` does.
        const auto symbology = std::dynamic_pointer_cast<const Barcode2D>(style.getBarcodeType());
        return symbology && symbology->encodes(text.toUtf8());
    } catch (const BarcodeException&) {
        return false;
    }
}

} // namespace

// The controls are created without a parent; `buildRow` puts each into a holder that owns it. Rows
// that depend on the type are kept as members so that `refresh` can hide them whole.
QrAttributeMenu::QrAttributeMenu(QWidget* parent)
    : PropertyPanel(parent)
{
    setObjectName(QStringLiteral("qrAttributeMenu"));
    QVBoxLayout* column = buildColumn(QStringLiteral("attribute"));

    m_type = combo(QStringLiteral("qrType"));
    for (const BarCodeType& type : ElQRCodeStyle::barCodeTypes())
        m_type->addItem(type.codeName, type.codeType);
    column->addWidget(buildRow(QStringLiteral("templateEditType"), m_type, body()));
    // `activated` is emitted for a choice made by the user, not for an index set by code, so
    // showing a value in `refresh` does not start an edit. The handler reads the entry's data
    // rather than its position.
    connect(m_type, &QComboBox::activated, this, [this](int i) { applyType(m_type->itemData(i).toInt()); });

    m_moduleSize = new DesktopNumberPicker(1, 100);
    m_moduleSize->setObjectName(QStringLiteral("qrBarWidth"));
    column->addWidget(buildRow(QStringLiteral("barWidth"), m_moduleSize, body()));
    connect(m_moduleSize, &DesktopNumberPicker::valueChanged, this, &QrAttributeMenu::applyModuleSize);

    m_version = combo(QStringLiteral("versionLevel"));
    // The entry's data is the number stored in the style: 0 for automatic, otherwise the version
    // itself.
    m_version->addItem(text(QStringLiteral("auto")), 0);
    for (int k = 1; k <= 40; ++k) {
        // Version 1 gives 17 + 4 = 21 and version 40 gives 17 + 160 = 177, so the last entry reads
        // "40 (177 x 177)".
        const int side = 17 + 4 * k;
        m_version->addItem(QStringLiteral("%1 (%2 x %2)").arg(k).arg(side), k);
    }
    m_versionRow = buildRow(QStringLiteral("versionLevel"), m_version, body());
    column->addWidget(m_versionRow);
    connect(m_version, &QComboBox::activated, this, [this](int i) {
        applyVersion(m_version->itemData(i).toInt());
    });

    m_errorLevel = combo(QStringLiteral("errorLevel"));
    const char* levels[] = {"low", "medium", "quartile", "high"};
    // The stored levels start at 1: "low" is 1 and "high" is 4.
    for (int i = 0; i < 4; ++i)
        m_errorLevel->addItem(text(QString::fromLatin1(levels[i])), i + 1);
    m_errorRow = buildRow(QStringLiteral("errorLevel"), m_errorLevel, body());
    column->addWidget(m_errorRow);
    connect(m_errorLevel, &QComboBox::activated, this, [this](int i) {
        applyErrorLevel(m_errorLevel->itemData(i).toInt());
    });

    // Values below the module size are ignored by the handler.
    m_rowHeight = new DesktopNumberPicker(1, 100);
    m_rowHeight->setObjectName(QStringLiteral("moduleHeight"));
    m_rowHeightRow = buildRow(QStringLiteral("moduleHeight"), m_rowHeight, body());
    column->addWidget(m_rowHeightRow);
    connect(m_rowHeight, &DesktopNumberPicker::valueChanged, this, &QrAttributeMenu::applyRowHeight);

    m_ratio = new DesktopDoubleNumberPicker(1.0, 20.0, 0.1);
    m_ratio->setObjectName(QStringLiteral("ratio"));
    m_ratioRow = buildRow(QStringLiteral("ratio"), m_ratio, body());
    column->addWidget(m_ratioRow);
    connect(m_ratio, &DesktopDoubleNumberPicker::valueChanged, this, &QrAttributeMenu::applyRatio);

    m_security = combo(QStringLiteral("safetyLevel"));
    for (int i = 0; i <= 8; ++i)
        m_security->addItem(QStringLiteral("Level %1").arg(i), i);
    m_securityRow = buildRow(QStringLiteral("safetyLevel"), m_security, body());
    column->addWidget(m_securityRow);
    connect(m_security, &QComboBox::activated, this, [this](int i) {
        applySecurityLevel(m_security->itemData(i).toInt());
    });

    m_template = new QToolButton;
    m_template->setObjectName(QStringLiteral("templateChoice"));
    m_template->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_template->setArrowType(Qt::RightArrow);
    // The reversed direction puts the arrow to the right of the text.
    m_template->setLayoutDirection(Qt::RightToLeft);
    m_templateRow = buildRow(QStringLiteral("templateChoice"), m_template, body());
    column->addWidget(m_templateRow);
    connect(m_template, &QToolButton::clicked, this, [this] {
        context().toast(-1, QStringLiteral("warnUnavailableFeature"));
    });
}

ElQRCodeStyle* QrAttributeMenu::style() const
{
    // Null both when the selection is not exactly one element and when that element has a style of
    // another class.
    const ElDataPtr element = context().single();
    return element ? element->styleAs<ElQRCodeStyle>() : nullptr;
}

void QrAttributeMenu::refresh(const PanelContext& data)
{
    // This must come first, since `style()` reads the context kept here.
    keep(data);
    const ElQRCodeStyle* now = style();
    body()->setVisible(now != nullptr);
    if (!now)
        return;
    // The type decides the rows: QR shows version and error level, PDF417 shows module height,
    // ratio and safety level, and the template type shows the template button. Hidden controls are
    // filled as well.
    const bool qr = now->qrType == ElQRCodeStyle::kQR;
    const bool pdf = now->qrType == ElQRCodeStyle::kPdf417;
    showValue(m_type, now->qrType);
    m_moduleSize->setValue(static_cast<int>(now->lineWidth));
    m_versionRow->setVisible(qr);
    showValue(m_version, now->qrTypeNumber);
    m_errorRow->setVisible(qr);
    showValue(m_errorLevel, now->qrErrorCorrectLevel);
    m_rowHeightRow->setVisible(pdf);
    m_rowHeight->setValue(static_cast<int>(now->moduleHeight));
    m_ratioRow->setVisible(pdf);
    m_ratio->setValue(now->preferredRatio);
    m_securityRow->setVisible(pdf);
    showValue(m_security, now->securityLevel);
    m_templateRow->setVisible(now->qrType == ElQRCodeStyle::kTemplateQR);
    // The two-argument `arg` fills both places in one pass, so a "%1" inside the name is left as
    // it is.
    m_template->setText(now->templateCurrent ? QStringLiteral("(%1)%2").arg(
                                text(QStringLiteral("textCurrent")), now->relevanceName)
                                             : now->relevanceName);
}

// The one route by which this panel's edits reach the style. `change` is run on a trial clone and
// then on the live style; the cast holds because `style()` has already confirmed the class and a
// clone keeps it.
void QrAttributeMenu::record(const std::function<void(ElQRCodeStyle&)>& change)
{
    const ElDataPtr element = context().single();
    if (style() == nullptr)
        return;
    // The style change measures the box with a freshly built encoder, so no stale symbol is kept.
    PanelEdit::style(
            context(), element, [&change](ElStyle& live) { change(static_cast<ElQRCodeStyle&>(live)); });
    // Called even when nothing was recorded, so the controls show the stored values again.
    context().changed();
}

void QrAttributeMenu::applyType(int code)
{
    const ElDataPtr element = context().single();
    if (!style())
        return;
    // The template type is never written from here: the user gets a toast, and the refresh sets
    // the box back to the stored type.
    if (code == ElQRCodeStyle::kTemplateQR) {
        context().toast(0, QStringLiteral("ScanQRToast"));
        ElQRCode::setElQRWidgetSize(*element, true);
        context().changed();
        return;
    }
    record([code](ElQRCodeStyle& live) { live.qrType = code; });
}

void QrAttributeMenu::applyModuleSize(int size)
{
    // The picker also reports values below its minimum while the user types, so a 0 can arrive
    // here.
    if (size < 1)
        return;
    record([size](ElQRCodeStyle& live) {
        // Width and height change in one edit, so one undo restores both. The height never ends up
        // below the width: with height 3, a width of 5 raises it to 5, while a width of 2 leaves
        // it at 3.
        live.lineWidth = size;
        if (live.lineWidth > live.moduleHeight)
            live.moduleHeight = live.lineWidth;
    });
}

void QrAttributeMenu::applyRowHeight(int height)
{
    const ElQRCodeStyle* now = style();
    // With a width of 4, typing "12" first reports 1, which is dropped without a refresh that
    // would disturb the typing; the 12 that follows is recorded.
    if (!now || height < static_cast<int>(now->lineWidth))
        return;
    record([height](ElQRCodeStyle& live) { live.moduleHeight = height; });
}

void QrAttributeMenu::applyRatio(double ratio)
{
    // A ratio that leaves the style as it was records nothing, as `PanelEdit::style` compares
    // before it edits.
    record([ratio](ElQRCodeStyle& live) { live.preferredRatio = ratio; });
}

void QrAttributeMenu::applySecurityLevel(int level)
{
    record([level](ElQRCodeStyle& live) { live.securityLevel = level; });
}

void QrAttributeMenu::applyVersion(int version)
{
    tryField(&ElQRCodeStyle::qrTypeNumber, version);
}

void QrAttributeMenu::applyErrorLevel(int level)
{
    tryField(&ElQRCodeStyle::qrErrorCorrectLevel, level);
}

// Sets one integer field if the current text can still be encoded with it; the member pointer lets
// version and error level share the check. Suppose version 5 is stored and 1 is chosen: if the
// encoder refuses the text at version 1, a toast appears, 5 stays stored and the refresh brings
// the box back to it. If it accepts, the value goes through `record` like other edits.
void QrAttributeMenu::tryField(int ElQRCodeStyle::*field, int value)
{
    const ElDataPtr element = context().single();
    ElQRCodeStyle* now = style();
    if (!now)
        return;
    // The trial runs on a copy, so the live style and its encoder stay as they were when it fails.
    auto trial = std::make_unique<ElQRCodeStyle>(*now);
    (*trial).*field = value;
    const QString shown = element->content && element->content->current
                                  ? element->content->current->getDisplayContent()
                                  : QString();
    if (!fits(*trial, now->getContent(shown, element->content->pageIndex))) {
        context().toast(-1, QStringLiteral("toastQRLengthError"));
        ElQRCode::setElQRWidgetSize(*element, true);
        context().changed();
        return;
    }
    record([field, value](ElQRCodeStyle& live) { live.*field = value; });
}

} // namespace orv
