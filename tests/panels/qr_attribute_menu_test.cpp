/*
 * Changes QR settings through the menu's combo boxes and checks that the style, the frame, the
 * shown entry, the undo depth and the drawn symbol agree. choose() acts as the user and lets the
 * panel refresh; decoded() then encodes the text with the element's kept encoder and reads the
 * symbol back. A refused choice must leave all of these as they were, which is why several tests
 * note the undo depth first.
 */
#include "panels/qr_attribute_menu.h"

#include "../barcode/symbol_decoder.h"
#include "barcode/barcode_2d.h"
#include "base/screen_utils.h"
#include "model/el_qr_code_style.h"
#include "panel_fixture.h"
#include "panels/number_picker.h"

#include <QComboBox>
#include <QToolButton>

namespace orv::test {
namespace {

class QrAttributeMenuTest : public PanelFixture
{
protected:
    // Looked up afresh on each call, as settle() rebuilds the page and a stored pointer might not
    // outlive that.
    QrAttributeMenu* menu() const { return shown<QrAttributeMenu>(); }

    static ElQRCodeStyle& style(const ElDataPtr& element) { return *element->styleAs<ElQRCodeStyle>(); }

    // Finds the entry by its data value, not its position. setCurrentIndex() alone does not send
    // activated, so the signal is emitted by hand, and settle() then refreshes the panel.
    void choose(const QString& name, int value)
    {
        auto* box = child<QComboBox>(menu(), name);
        const int index = box->findData(value);
        ASSERT_GE(index, 0) << name.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
        settle();
    }

    QString shownEntry(const QString& name) const { return child<QComboBox>(menu(), name)->currentText(); }

    bool visible(const QString& name) const
    {
        auto* widget = menu()->findChild<QWidget*>(name);
        return widget && widget->isVisibleTo(menu());
    }

    /// The symbol the element's kept encoder draws, read back with zxing-cpp.
    static std::optional<QByteArray> decoded(const ElDataPtr& element, const QString& text)
    {
        // Gives no result when the kept encoder is missing or is not two-dimensional, so a
        // comparison with the expected text fails instead of crashing.
        const auto symbology = std::dynamic_pointer_cast<const Barcode2D>(style(element).qrBar());
        if (!symbology)
            return std::nullopt;
        return decodeSymbol(symbology->convert(text.toUtf8()), SymbolFormat::QRCode);
    }
};

TEST_F(QrAttributeMenuTest, VersionTrialRefusesWhatDoesNotFitAndMeasuresWhatDoes)
{
    const QString letters(30, QLatin1Char('q'));
    const ElDataPtr element = place(ElData::qr(50, 50, {Content(letters)}));
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(shownEntry("versionLevel"), QStringLiteral("auto"));
    EXPECT_EQ(shownEntry("errorLevel"), QStringLiteral("low"));
    EXPECT_FALSE(visible("moduleHeight"));
    const QSizeF before = element->frame->size;
    const int depth = undoSize();

    choose("versionLevel", 1);
    // Version 1 holds 17 bytes at the low level, so 30 letters do not fit. The stored 0, shown as
    // "auto", must survive the trial, and the list must go back to it.
    EXPECT_EQ(style(element).qrTypeNumber, 0);
    EXPECT_EQ(shownEntry("versionLevel"), QStringLiteral("auto"));
    EXPECT_EQ(element->frame->size, before);
    EXPECT_EQ(undoSize(), depth);
    EXPECT_TRUE(host.toasts.contains(QStringLiteral("-1 toastQRLengthError")));
    // Reading the symbol back shows that the refused trial did not leave an encoder behind that
    // cannot hold the text.
    EXPECT_EQ(decoded(element, letters), letters.toUtf8());

    choose("versionLevel", 5);
    EXPECT_EQ(style(element).qrTypeNumber, 5);
    EXPECT_EQ(shownEntry("versionLevel"), QStringLiteral("5 (37 x 37)"));
    const double module = 4 * ScreenUtils::mm1() / 8;
    // A QR symbol has 17 + 4 x version modules per side, so version 5 has 37. At 4 dots a module
    // the frame is 148 dots wide.
    EXPECT_NEAR(element->frame->width(), 37 * module, 1e-6);
    EXPECT_EQ(undoSize(), depth + 1);
    // The kept encoder is the new one: the drawn symbol is version 5.
    const auto symbology = std::dynamic_pointer_cast<const Barcode2D>(style(element).qrBar());
    EXPECT_EQ(symbology->convert(letters.toUtf8()).width, 37);
    EXPECT_EQ(decoded(element, letters), letters.toUtf8());

    session->undo();
    EXPECT_EQ(style(element).qrTypeNumber, 0);
    EXPECT_EQ(element->frame->size, before);
}

// Lower case matters here: capital letters would use the denser alphanumeric mode, where version 1
// holds 16 characters at quartile and the 14 would fit.
TEST_F(QrAttributeMenuTest, ErrorLevelThatNoLongerFitsRollsBack)
{
    // 14 bytes fit version 1 at low (17) and medium (14) but not at quartile (11).
    const QString text = QStringLiteral("ABCDEFGHIJKLMN").toLower();
    const ElDataPtr element = place(ElData::qr(50, 50, {Content(text)}));
    // A fixed version is needed for the refusal, since an automatic one could grow to make room
    // for the higher level.
    choose("versionLevel", 1);
    ASSERT_EQ(style(element).qrTypeNumber, 1);
    choose("errorLevel", 2);
    // Value 2 is medium, as the "M" read from the symbol confirms; value 3 below is quartile.
    EXPECT_EQ(style(element).qrErrorCorrectLevel, 2);
    EXPECT_EQ(decodeSymbolWithLevel(std::dynamic_pointer_cast<const Barcode2D>(style(element).qrBar())
                                            ->convert(text.toUtf8()))
                      ->second,
              "M");
    const int depth = undoSize();
    choose("errorLevel", 3);
    EXPECT_EQ(style(element).qrErrorCorrectLevel, 2);
    EXPECT_EQ(shownEntry("errorLevel"), QStringLiteral("medium"));
    EXPECT_EQ(undoSize(), depth);
    EXPECT_EQ(decoded(element, text), text.toUtf8());
}

TEST_F(QrAttributeMenuTest, TemplateQrCanOnlyBeLeft)
{
    const ElDataPtr element = place(ElData::qr(50, 50, {Content(QStringLiteral("x"))}));
    // Picking the template type from the list is refused with a toast, and the element stays a
    // plain QR code.
    choose("qrType", ElQRCodeStyle::kTemplateQR);
    EXPECT_EQ(style(element).qrType, ElQRCodeStyle::kQR);
    EXPECT_TRUE(host.toasts.contains(QStringLiteral("0 ScanQRToast")));

    // The type is written straight into the style because the menu refuses it; settle() is then
    // needed for the panel to show it.
    style(element).qrType = ElQRCodeStyle::kTemplateQR;
    style(element).relevanceName = QStringLiteral("Shelf");
    settle();
    EXPECT_EQ(shownEntry("qrType"), QStringLiteral("Scan(QR)"));
    ASSERT_TRUE(visible("templateChoice"));
    click(child<QToolButton>(menu(), "templateChoice"));
    EXPECT_TRUE(host.toasts.contains(QStringLiteral("-1 warnUnavailableFeature")));
    choose("qrType", ElQRCodeStyle::kQR);
    EXPECT_EQ(style(element).qrType, ElQRCodeStyle::kQR);
    EXPECT_FALSE(visible("templateChoice"));
}

TEST_F(QrAttributeMenuTest, Pdf417RowHeightFollowsTheModuleSize)
{
    const ElDataPtr element = place(ElData::qr(50, 50, {Content(QStringLiteral("ORV-1"))}));
    choose("qrType", ElQRCodeStyle::kPdf417);
    EXPECT_FALSE(visible("versionLevel"));
    EXPECT_TRUE(visible("moduleHeight"));
    // A module size of 10 also brings the row height to 10. The row height of 6 tried next is
    // smaller than the module, so it changes nothing and records no undo step.
    menu()->applyModuleSize(10);
    EXPECT_DOUBLE_EQ(style(element).moduleHeight, 10);
    const int depth = undoSize();
    menu()->applyRowHeight(6);
    EXPECT_DOUBLE_EQ(style(element).moduleHeight, 10);
    EXPECT_EQ(undoSize(), depth);
    choose("qrType", ElQRCodeStyle::kDataMatrix);
    EXPECT_FALSE(visible("moduleHeight"));
}

} // namespace
} // namespace orv::test
