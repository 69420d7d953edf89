#include "panels/text_entry_edit_menu.h"

#include "panel_fixture.h"
#include "panels/number_picker.h"
#include "panels/serial_code.h"
#include "shell/translations.h"

#include <QLabel>
#include <QToolButton>

namespace orv::test {
namespace {

/// The edit panel of an inline editor over a text element holding a fixed text, a serial and a quote.
class TextEntryEditMenuTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        CustomData fixed;
        fixed.from = CustomData::kFixedText;
        fixed.content = QStringLiteral("No. ");
        serial.from = CustomData::kSerial;
        serial.id = 501;
        quote.from = CustomData::kQuote;
        quote.id = 502;
        Content content;
        content.list = std::vector<CustomData>{fixed, serial, quote};
        source = ElData::text(20, 20, {content});
        source->state->sourceType = 0;
        session->addNewElements({source}, false);
        entry = ElData::createElTextData(*source, 1.0);
        panel = new TextEntryEditMenu(window.get());
        panel->resize(300, 600);
        panel->show();
        PanelContext context;
        context.session = session.get();
        context.host = &host;
        context.selection = std::make_shared<std::vector<ElDataPtr>>(std::vector<ElDataPtr>{entry});
        context.currentElement = source;
        context.onChange = [this] { ++changes; };
        panel->refresh(context);
    }

    CustomData& livePart() const { return (*entry->content->current->list)[1]; }

    QWidget* body() const { return child<QLineEdit>(panel, "entrySerialStart"); }

    void post(std::optional<CustomData> part)
    {
        EventBusExt::getDefault().fire(CustomEditEvent{{}, std::move(part)});
        drain();
    }

    CustomData serial;
    CustomData quote;
    ElDataPtr source;
    ElDataPtr entry;
    TextEntryEditMenu* panel = nullptr;
    int changes = 0;
};

TEST_F(TextEntryEditMenuTest, EmptyUntilASerialIsPickedAndAgainAfterATap)
{
    EXPECT_FALSE(body()->isVisible());
    post(serial);
    EXPECT_TRUE(body()->isVisible());
    EXPECT_EQ(child<QLineEdit>(panel, "entrySerialStart")->text(), "0000");
    post(std::nullopt);
    EXPECT_FALSE(body()->isVisible());
}

TEST_F(TextEntryEditMenuTest, QuoteEditGoesToTheQuoteDialog)
{
    std::vector<AddQuoteElementEvent> asked;
    Subscription heard = EventBusExt::getDefault().on<AddQuoteElementEvent>(
            [&asked](const AddQuoteElementEvent& e) { asked.push_back(e); });
    post(quote);
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].element, entry);
    EXPECT_EQ(asked[0].part.id, 502);
    EXPECT_FALSE(asked[0].isNew);
    EXPECT_EQ(asked[0].setId, session->setId());
    EXPECT_FALSE(body()->isVisible());
    // A part of another tab's element opens nothing here.
    CustomData stranger = quote;
    stranger.id = 999;
    post(stranger);
    EXPECT_EQ(asked.size(), 1U);
}

TEST_F(TextEntryEditMenuTest, SettingsChangeThePartAndItsPreviewWithinTheEditorsStep)
{
    post(serial);
    auto* code = child<SerialCode>(panel, "serialCode");
    EXPECT_TRUE(code->previewText().startsWith("0000,0001,0002,"));
    EXPECT_TRUE(code->previewText().endsWith("0030,"));

    click(child<QToolButton>(code, "countDown"));
    EXPECT_EQ(livePart().transType, 0);
    click(child<QToolButton>(code, "countUp"));
    EXPECT_EQ(livePart().transType, 1);

    auto* copies = child<DesktopNumberPicker>(code, "copiesPerStep");
    typeInto(copies->field(), "3");
    EXPECT_EQ(livePart().transPeriod, 3);
    EXPECT_EQ(code->previewText().count(u','), 33);
    EXPECT_TRUE(code->previewText().startsWith("0000,0000,0000,0001,"));

    auto* step = child<DesktopNumberPicker>(code, "serialStep");
    typeInto(step->field(), "5");
    EXPECT_EQ(livePart().transNum, 5);
    EXPECT_TRUE(code->previewText().startsWith("0000,0000,0000,0005,"));
    // A step of 0 typed is not taken; leaving the field sets the minimum.
    typeInto(step->field(), "0");
    EXPECT_EQ(livePart().transNum, 5);
    leaveField();
    EXPECT_EQ(livePart().transNum, 1);

    // The start: typed digits set value and length; a value past 64 bits is refused with a toast.
    auto* start = child<QLineEdit>(panel, "entrySerialStart");
    typeInto(start, "0007");
    EXPECT_EQ(livePart().content, "0007");
    EXPECT_EQ(livePart().length, 4);
    EXPECT_GT(changes, 0);
    typeInto(start, "");
    EXPECT_EQ(livePart().content, "1");
    EXPECT_EQ(livePart().length, 1);
    typeInto(start, "9300000000000000000");
    {
        // Each toast's key as the page translates it: what the user reads, with its level.
        QStringList shown;
        for (const QString& toast : std::as_const(host.toasts))
            shown << toast.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ')
                             + orv::tr(toast.section(QLatin1Char(' '), 1));
        EXPECT_EQ(shown.count(QStringLiteral("-1 The start number is too large")), 1)
                << shown.join('|').toStdString();
    }
    EXPECT_EQ(livePart().content, "930000000000000000");

    // Digits pad or cut the start once the count is complete, and the start field shows it after the
    // length event.
    leaveField();
    auto* digits = child<DesktopNumberPicker>(code, "serialDigits");
    typeInto(digits->field(), "3");
    EXPECT_EQ(livePart().content, "930000000000000000");
    QTest::keyClick(digits->field(), Qt::Key_Return);
    EXPECT_EQ(livePart().content, "000");
    drain();
    ORV_WAIT(start->text() == "000");
    // The inline editor records all of it as one step when it closes.
    EXPECT_EQ(undoSize(), 0);
}

// Typing a two-digit count once cut the start to one digit on the first key; an emptied count left
// behind cut it to the last digit.
TEST_F(TextEntryEditMenuTest, ACountIsTakenWhenCompleteAndAnEmptiedCountChangesNothing)
{
    post(serial);
    auto* start = child<QLineEdit>(panel, "entrySerialStart");
    typeInto(start, "0012");
    leaveField();
    auto* digits = child<DesktopNumberPicker>(child<SerialCode>(panel, "serialCode"), "serialDigits");
    typeInto(digits->field(), "1");
    EXPECT_EQ(livePart().content, "0012") << "the start keeps its value while the count is typed";
    QTest::keyClicks(digits->field(), "2");
    EXPECT_EQ(livePart().content, "0012");
    QTest::keyClick(digits->field(), Qt::Key_Return);
    EXPECT_EQ(livePart().content, "000000000012");
    EXPECT_EQ(livePart().length, 12);

    typeInto(start, "0345");
    leaveField();
    drain();
    ORV_WAIT(digits->field()->text() == "4");
    typeInto(digits->field(), "");
    leaveField();
    EXPECT_EQ(livePart().content, "0345");
    EXPECT_EQ(livePart().length, 4);
    EXPECT_EQ(digits->field()->text(), "4");
}

// A serial part stored with a huge count of copies per step or of digits froze the editor when its
// element was selected (two million copies: a 13 s refresh; 2^31 − 1 exhausted memory).
TEST_F(TextEntryEditMenuTest, HugeStoredCountsShowAsStoredWithABoundedPreview)
{
    struct Case
    {
        const char* name;
        int copies;
        int digits;
        const char* copiesShown;
        const char* digitsShown;
        int entries;
    };

    const Case cases[] = {
            {"two million copies", 2000000, 4, "2000000", "4", 40},
            {"a hundred thousand digits", 1, 100000, "1", "100000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        post(std::nullopt);
        livePart().transPeriod = c.copies;
        livePart().length = c.digits;
        post(livePart());
        auto* code = child<SerialCode>(panel, "serialCode");
        EXPECT_EQ(child<DesktopNumberPicker>(code, "copiesPerStep")->field()->text(), c.copiesShown);
        EXPECT_EQ(child<DesktopNumberPicker>(code, "serialDigits")->field()->text(), c.digitsShown);
        const QString preview = code->previewText();
        EXPECT_EQ(preview.count(u','), c.entries);
        EXPECT_LE(preview.size(), 1000);
    }
}

TEST(SerialStartTest, TypedStarts)
{
    struct Case
    {
        QString typed;
        bool taken;
        QString content;
        int length;
    };

    const Case cases[] = {
            {"", true, "1", 1},
            {"0012", true, "0012", 4},
            {"9223372036854775807", true, "9223372036854775807", 19},
            {"9223372036854775808", false, "0000", 4},
            {"12345678901234567890", false, "0000", 4},
            {"12a", false, "0000", 4},
    };
    for (const Case& c : cases) {
        CustomData part;
        part.from = CustomData::kSerial;
        EXPECT_EQ(applySerialStart(part, c.typed), c.taken) << c.typed.toStdString();
        EXPECT_EQ(part.content, c.content) << c.typed.toStdString();
        EXPECT_EQ(part.length, c.length) << c.typed.toStdString();
    }
}

} // namespace
} // namespace orv::test
