/*
 * Checks how the content of a label element is refreshed, shown, copied, compared and stored. A
 * content is a plain text or a list of parts, where a part is fixed text, a serial number or a
 * quote of other elements by id. Refreshing a content computes the shown text of its parts, and
 * getDisplayContent then joins them, so each printed label needs a refresh before the read. On a
 * page the quotes depend on the texts of other elements, which must be up to date first. Copies
 * share one part list until a write separates them, also across threads.
 */
#include "model/content.h"

#include "base/time_utils.h"
#include "model/element_type.h"
#include "model/json_text.h"
#include "model/t_element.h"
#include "model/template.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <limits>
#include <thread>
#include <utility>

namespace orv {
namespace {

using JsonRead::Json;

// A serial part as read from a template file, so its counters start at the stored period.
CustomData serial(const QString& start, int step, int up, int length, int period, const QString& shown = {})
{
    // The from value 1 marks a serial part. The step is in transNum, transPeriod says how many
    // labels show the same number, transType 1 counts up and 0 counts down, and length is the
    // number of digits to pad to. With changeContent left empty, the first label takes its text
    // from the start value.
    Json json = {{"changeContent", shown.toStdString()},
                 {"content", start.toStdString()},
                 {"from", 1},
                 {"id", 7},
                 {"length", length},
                 {"transNum", step},
                 {"transPeriod", period},
                 {"transType", up}};
    return CustomData::fromJson(json).value();
}

CustomData fixed(const QString& text)
{
    CustomData p;
    p.from = CustomData::kFixedText;
    p.content = text;
    return p;
}

// For a quote the content field holds a comma-separated list of element ids, not text to print.
CustomData quote(const QString& ids)
{
    CustomData p;
    p.from = CustomData::kQuote;
    p.content = ids;
    return p;
}

TElement textElement(qint64 id, std::vector<Content> contents)
{
    TElement e;
    e.type = elementTypeCode(ElementType::Text);
    e.id = id;
    e.contents = std::move(contents);
    return e;
}

// Takes the content by value, so the counters advance in a copy and the caller can print the same
// content again from its start. Each round refreshes first and reads second; reading alone
// wouldn't move the serial on.
QStringList printLabels(Content content, int labels)
{
    QStringList shown;
    for (int i = 0; i < labels; ++i) {
        EXPECT_TRUE(content.getContentAndSN().ok());
        shown << content.getDisplayContent();
    }
    return shown;
}

TEST(ContentTest, SerialNumbersOverSeveralLabels)
{
    struct Case
    {
        const char* name;
        CustomData part;
        // One entry for each label; its size also sets how many labels are printed.
        QStringList expected;
    };

    // With period three, 0001 stays for labels one to three and 0002 for four to six. A start is
    // shown as stored and only computed numbers are padded, hence "7" and then "008" for length 3.
    // The minus sign isn't counted in the length, so 0000 is followed by -0001. A period of zero
    // or less steps before the first label, so 10 with step 5 begins at 15. Stored shown text
    // lasts for the first period only, and counting then goes on from the start value: 0005 twice,
    // then 0002.
    const Case cases[] = {
            {"up by one", serial("0001", 1, 1, 4, 1), {"0001", "0002", "0003", "0004"}},
            {"period three",
             serial("0001", 1, 1, 4, 3),
             {"0001", "0001", "0001", "0002", "0002", "0002", "0003"}},
            {"down through zero", serial("0002", 1, 0, 4, 1), {"0002", "0001", "0000", "-0001", "-0002"}},
            {"short stored text then padded", serial("7", 1, 1, 3, 1), {"7", "008", "009"}},
            {"longer than length", serial("12345", 1, 1, 4, 1), {"12345", "12346"}},
            {"period zero advances at once", serial("10", 5, 1, 2, 0), {"15", "20", "25"}},
            // A corrupt period at the integer limit must not overflow and stop the serial.
            {"lowest period advances at once",
             serial("10", 5, 1, 2, std::numeric_limits<int>::min()),
             {"15", "20", "25"}},
            {"negative period", serial("10", 5, 1, 2, -3), {"15", "20", "25"}},
            {"signed start", serial("+0009", 2, 1, 2, 0), {"11", "13", "15"}},
            {"stored shown text first", serial("0001", 1, 1, 4, 2, "0005"), {"0005", "0005", "0002", "0002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printLabels(Content(QString(), std::vector<CustomData>{c.part}), c.expected.size()),
                  c.expected);
    }
}

// Every serial part has its own counters. The left one changes on each label and the right one on
// every second label, so the third label reads 3-2.
TEST(ContentTest, TwoSerialPartsAdvanceIndependently)
{
    Content content(QString(),
                    std::vector<CustomData>{serial("1", 1, 1, 1, 1), fixed("-"), serial("1", 1, 1, 1, 2)});
    EXPECT_EQ(printLabels(content, 5), (QStringList{"1-1", "2-1", "3-2", "4-2", "5-3"}));
}

// The two input prompts keep their place in the list but get an empty shown text, so an element
// nobody has filled in prints nothing. Ordinary fixed text passes through unchanged.
TEST(ContentTest, FixedPlaceholderIsNotPrinted)
{
    Content content(QString(),
                    std::vector<CustomData>{fixed("DoubleClickInput"), fixed("双击输入内容"), fixed("A")});
    ASSERT_TRUE(content.getContentAndSN().ok());
    const std::vector<CustomData>& parts = *content.list;
    EXPECT_EQ(parts[0].changeContent, QString());
    EXPECT_EQ(parts[1].changeContent, QString());
    EXPECT_EQ(parts[2].changeContent, QStringLiteral("A"));
}

// Bad values from a template file must come back as an error status. The parts here have period 0,
// so the very first refresh already steps and reaches the arithmetic.
TEST(ContentTest, UnusableSerialFailsWithoutCrash)
{
    struct Case
    {
        const char* name;
        CustomData part;
    };

    CustomData noStep = serial("1", 1, 1, 4, 0);
    noStep.transNum.reset();
    CustomData noLength = serial("1", 1, 1, 4, 0);
    noLength.length.reset();
    // The step is 0, so the number itself can't overflow. Only the count of steps, already at the
    // largest int, can make this part fail.
    CustomData countedOut = serial("1", 0, 1, 4, 0);
    countedOut.stepCount = std::numeric_limits<int>::max();
    // The overflow case starts at the largest signed 64-bit number, so adding 1 leaves the range.
    // The huge length would otherwise ask for a text of two billion digits.
    const Case cases[] = {
            {"start beyond 64 bits", serial("99999999999999999999999", 1, 1, 4, 0)},
            {"start not a number", serial("12a", 1, 1, 4, 0)},
            {"empty start", serial("", 1, 1, 4, 0)},
            {"step overflows", serial("9223372036854775807", 1, 1, 4, 0)},
            {"huge length", serial("1", 1, 1, 2000000000, 0)},
            {"no step", noStep},
            {"no length", noLength},
            {"advanced as often as a part can count", countedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Content content(QString(), std::vector<CustomData>{fixed("A"), c.part});
        const Status status = content.getContentAndSN();
        EXPECT_FALSE(status.ok());
        EXPECT_TRUE(status.error().message.startsWith("number format error"));
        // Parts before the failing one keep their refresh.
        EXPECT_EQ(content.list->front().changeContent, QStringLiteral("A"));
    }
    // The lowest 64-bit number is still a valid start when the step is 0. Its digits without the
    // sign don't fit a signed 64-bit integer, so formatting can't simply negate it.
    Content lowest(QString(), std::vector<CustomData>{serial("-9223372036854775808", 0, 1, 1, 0)});
    ASSERT_TRUE(lowest.getContentAndSN().ok());
    EXPECT_EQ(lowest.getDisplayContent(), QStringLiteral("-9223372036854775808"));
}

// A part's optional numbers are held in the size of the number, the lowest value standing for "absent": every
// other stored value, null among them, comes back from both writers as it was read; the lowest is refused.
TEST(ContentTest, PartNumbersRoundTripToTheEdgesOfTheirRange)
{
    constexpr qint64 intMin = std::numeric_limits<int>::min();
    constexpr qint64 intMax = std::numeric_limits<int>::max();
    constexpr qint64 longMin = std::numeric_limits<qint64>::min();
    constexpr qint64 longMax = std::numeric_limits<qint64>::max();

    struct Case
    {
        const char* key;
        qint64 lowest;
        qint64 highest;
    };

    // The first three keys are held as int and the last two as 64-bit numbers, so each row brings
    // the limits of its own type.
    const Case cases[] = {
            {"from", intMin, intMax},
            {"transType", intMin, intMax},
            {"length", intMin, intMax},
            {"transNum", longMin, longMax},
            {"id", longMin, longMax},
    };
    // Each round replaces one key in this record. The others stay filled, so comparing the whole
    // object also shows that no neighbouring field was disturbed.
    const Json base = {{"changeContent", "x"},
                       {"content", "7"},
                       {"from", 1},
                       {"id", 5},
                       {"length", 3},
                       {"transNum", 2},
                       {"transPeriod", 1},
                       {"transType", 0}};
    for (const Case& c : cases) {
        // One above the lowest is the smallest number that can be stored. Null, -1 and 0 are
        // included because a careless marker for an absent value would mix them up.
        for (const Json& value : {Json(nullptr), Json(c.lowest + 1), Json(-1), Json(0), Json(c.highest)}) {
            SCOPED_TRACE(std::string(c.key) + " = " + value.dump());
            Json stored = base;
            stored[c.key] = value;
            const Result<CustomData> part = CustomData::fromJson(stored);
            ASSERT_TRUE(part.ok()) << part.error().message.toStdString();
            EXPECT_EQ(part.value().toJson(), stored);
            // The second writer appends JSON text directly without building an object. It is
            // parsed before the comparison, so spacing and key order don't matter.
            std::string text;
            JsonText::appendCustomData(text, part.value());
            EXPECT_EQ(Json::parse(text), stored);
            const Result<CustomData> again = CustomData::fromJson(part.value().toJson());
            ASSERT_TRUE(again.ok());
            EXPECT_TRUE(again.value().sameStoredFields(part.value()));
        }
        SCOPED_TRACE(std::string(c.key) + " at the lowest value");
        Json stored = base;
        stored[c.key] = c.lowest;
        const Result<CustomData> refused = CustomData::fromJson(stored);
        ASSERT_FALSE(refused.ok());
        // The message names both the key and the number, so a refused file can be traced to the
        // field at fault.
        EXPECT_TRUE(refused.error().message.contains(QString::fromLatin1(c.key)))
                << refused.error().message.toStdString();
        EXPECT_TRUE(refused.error().message.contains(QString::number(c.lowest)));
    }
    // Absent and present numbers compare as optionals do.
    CustomData a = CustomData::fromJson(base).value();
    CustomData b = a;
    // An absent length is not the same as 0: it differs from every number, falls back to the given
    // default and throws when its value is demanded. Setting it to 3, the length in the base
    // record, makes both parts equal again.
    b.length.reset();
    EXPECT_FALSE(a.sameStoredFields(b));
    EXPECT_FALSE(b.length == 0);
    EXPECT_EQ(b.length.value_or(9), 9);
    EXPECT_THROW((void)b.length.value(), std::bad_optional_access);
    b.length = 3;
    EXPECT_TRUE(a.sameStoredFields(b));
}

// The quoting element is itself in the list it looks ids up in, as on a real page.
TEST(ContentTest, QuotesShowTheTextsOfQuotedElements)
{
    std::vector<TElement> page;
    page.push_back(textElement(12, {Content(QStringLiteral("ab"))}));
    page.push_back(textElement(4123, {Content(QStringLiteral("x")), Content(QStringLiteral("y"))}));
    page.push_back(textElement(30, {Content(QString(), std::vector<CustomData>{quote("99,4123,12,12")})}));
    EXPECT_TRUE(page[2].updateContentIfDependOthers(page));
    const CustomData& part = page[2].contents.front().list->front();
    // 99 is gone and 4123 has two contents, so both drop out; 12 listed twice shows twice.
    EXPECT_EQ(part.changeContent, QStringLiteral("abab"));
    // Ids that yield no text are removed from the stored list too, not just left out of the shown
    // text, so the next refresh no longer sees them.
    EXPECT_EQ(part.content, QStringLiteral("12,12"));
    EXPECT_EQ(page[2].contents.front().getDisplayContent(), QStringLiteral("abab"));
}

TEST(ContentTest, QuotesNeverChainOrGrowWithEachRefresh)
{
    // An element quoting itself, another quoting it, and two elements sharing the id they quote: each
    // refresh once doubled the text, and a small file exhausted memory.
    Template page = Template::create(1, 100, 100, std::nullopt, std::nullopt);
    page.elements.push_back(
            textElement(5, {Content(QString(), std::vector<CustomData>{fixed("A"), quote("5")})}));
    page.elements.push_back(
            textElement(6, {Content(QString(), std::vector<CustomData>{fixed("B"), quote("5,7")})}));
    page.elements.push_back(
            textElement(7, {Content(QString(), std::vector<CustomData>{fixed("C"), quote("7")})}));
    page.elements.push_back(
            textElement(7, {Content(QString(), std::vector<CustomData>{fixed("D"), quote("7")})}));
    page.elements.push_back(textElement(8, {Content(QStringLiteral("plain"))}));
    page.elements.push_back(textElement(8, {Content(QStringLiteral("other"))}));
    page.elements.push_back(textElement(9, {Content(QString(), std::vector<CustomData>{quote("8,8")})}));
    // Forty refreshes would turn even a slow doubling into an enormous text, while a correct
    // refresh gives the same result each time.
    for (int label = 0; label < 40; ++label)
        ASSERT_TRUE(page.updateIfNecessary().ok());
    const auto shown = [&](std::size_t i) { return page.elements[i].contents.front().getDisplayContent(); };
    // Only the fixed letter is left in the first four elements. An element that contains a quote
    // gives nothing to others that quote it, so quoting 5 or 7 adds no text, whichever element
    // asks.
    EXPECT_EQ(shown(0), QStringLiteral("A"));
    EXPECT_EQ(shown(1), QStringLiteral("B"));
    EXPECT_EQ(shown(2), QStringLiteral("C"));
    EXPECT_EQ(shown(3), QStringLiteral("D"));
    EXPECT_EQ(shown(6), QStringLiteral("plainplain")); // the first element of id 8, listed twice

    // However many times a long text is listed, the content stays bounded.
    QStringList many;
    // Two hundred mentions of a text of 1000 characters would come to 200000 characters. The
    // result must stop exactly at the limit, so it is filled up and then cut.
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("8");
    page.elements[4].contents.front().content = QString(1000, u'x');
    page.elements[6].contents.front().list->front().content = many.join(u',');
    ASSERT_TRUE(page.updateIfNecessary().ok());
    EXPECT_EQ(shown(6).size(), kMaxContentLength);
}

// The ids are compared one by one and not searched as text: 412 and 5 occur inside the list
// "4123,55" but aren't ids in it, and the list as a whole isn't an id either. The 12 belongs to a
// fixed part, so it doesn't count as quoted.
TEST(ContentTest, IsByQuoteMatchesWholeIds)
{
    const Content content(QString(), std::vector<CustomData>{fixed("12"), quote("4123,55")});

    struct Case
    {
        const char* id;
        bool quoted;
    };

    const Case cases[] = {
            {"4123", true}, {"55", true}, {"12", false}, {"412", false}, {"5", false}, {"4123,55", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(content.isByQuote(QString::fromLatin1(c.id)), c.quoted);
    }
    EXPECT_TRUE(content.isHaveQuote());
    EXPECT_TRUE(content.isVolatile());
    // A plain text never quotes, even when it looks like an id.
    EXPECT_FALSE(Content(QStringLiteral("4123")).isByQuote("4123"));
}

TEST(ContentTest, EqualityLooksAtTextAndParts)
{
    TimeUtils::ScopedClock clock(1000);
    const CustomData a = fixed("a");
    const Content base(QStringLiteral("t"), std::vector<CustomData>{a});
    EXPECT_EQ(base, Content(QStringLiteral("t"), std::vector<CustomData>{a}));
    EXPECT_NE(base, Content(QStringLiteral("u"), std::vector<CustomData>{a}));
    EXPECT_NE(base, Content(QStringLiteral("t")));
    // A different part id is enough to make two contents unequal, although the text is the same.
    CustomData other = a;
    other.id = 5;
    EXPECT_NE(base, Content(QStringLiteral("t"), std::vector<CustomData>{other}));
    EXPECT_NE(Content(QStringLiteral("t")), Content(std::nullopt));
}

TEST(ContentTest, CopiesGetFreshIdsAndDropEmptyLists)
{
    TimeUtils::ScopedClock clock(5'000'000);
    CustomData source = serial("0001", 2, 1, 4, 3);
    // This refreshes a temporary with its own copy of the part, so the counters in source stay as
    // they were and are set by hand below.
    ASSERT_TRUE(Content(QString(), std::vector<CustomData>{source}).getContentAndSN().ok());
    source.stepCount = 4;
    source.periodLeft = 1;
    const CustomData copy = CustomData::copyData(source);
    // The new id is taken from the clock in whole seconds: 5,000,000 milliseconds give 5000.
    // Settings such as the step carry over, but the count of steps taken starts again at 0.
    EXPECT_EQ(copy.id, 5000);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy.periodLeft, 1);
    EXPECT_EQ(copy.stepCount, 0);
    EXPECT_EQ(copy.transNum, 2);

    // An empty part list is dropped in the copy, which leaves a plain text content; a list with
    // parts is kept.
    EXPECT_FALSE(Content::copyContent(Content(QStringLiteral("x"), std::vector<CustomData>{})).list);
    EXPECT_EQ(
            Content::copyContent(Content(QStringLiteral("x"), std::vector<CustomData>{source})).list->size(),
            1u);

    // Each part shows its changeContent, or its content when that is empty. The first part
    // therefore gives A and the second 0012 instead of B. The joined text is also written back to
    // the content's own text field.
    Content shown(std::nullopt, std::vector<CustomData>{fixed("A"), fixed("B")});
    shown.list->at(0).changeContent.clear();
    shown.list->at(1).changeContent = QStringLiteral("0012");
    EXPECT_EQ(shown.getDisplayContent(), QStringLiteral("A0012"));
    EXPECT_EQ(shown.content, QStringLiteral("A0012"));
    Content plain(std::nullopt);
    EXPECT_EQ(plain.getDisplayContent(), QString());
    EXPECT_EQ(plain.content, QString());
}

// A spreadsheet's rows are copied into the element, its stored page and the undo steps: the copies share one
// part list until one of them changes it, and no change made through one copy shows in another.
TEST(ContentTest, CopiesShareTheirPartsUntilOneIsChanged)
{
    TimeUtils::ScopedClock clock(1000);
    CustomData part = fixed("a");
    // Puts the counters at their start now, so that the later restart finds nothing to change and
    // has no reason to separate the lists.
    part.restartCounters();
    const Content original(QStringLiteral("a"), std::vector<CustomData>{part});

    // Reading shares: the text joined, the element written, counters already at their start restarted.
    Content copy = original;
    TElement element = textElement(1, {original, original});
    EXPECT_EQ(copy.getDisplayContent(), QStringLiteral("a"));
    (void)element.toJson();
    element.restartCounters();
    // Joining the text, writing JSON and a restart without effect must all leave the list shared.
    // If one of them asked for write access without need, each spreadsheet row would get its own
    // copy of the parts.
    EXPECT_TRUE(copy.list.sharesWith(original.list));
    EXPECT_TRUE(element.contents[1].list.sharesWith(original.list));

    (*copy.list)[0].content = QStringLiteral("b");
    // The first write gives this copy a list of its own; the original and the element made from it
    // still see the old text.
    EXPECT_FALSE(copy.list.sharesWith(original.list));
    EXPECT_EQ(original.list->front().content, QStringLiteral("a"));
    EXPECT_EQ(element.contents[0].list->front().content, QStringLiteral("a"));

    // A part reached for changing stays its content's own: a copy made later does not see writes through it.
    CustomData& held = (*copy.list)[0];
    const Content later = copy;
    held.content = QStringLiteral("c");
    EXPECT_EQ(later.list->front().content, QStringLiteral("b"));
    // Reads through a const view, because non-const access counts as reaching for a change and
    // could separate the lists by itself.
    EXPECT_EQ(std::as_const(copy).list->front().content, QStringLiteral("c"));

    // Counters that moved on are restarted in the element's own list only.
    CustomData counted = serial("0001", 1, 1, 4, 1);
    counted.stepCount = 3;
    const Content advanced(QString(), std::vector<CustomData>{counted});
    TElement restarted = textElement(2, {advanced});
    restarted.restartCounters();
    EXPECT_EQ(std::as_const(restarted).contents[0].list->front().stepCount, 0);
    EXPECT_EQ(advanced.list->front().stepCount, 3);
    // Equal although one part has taken three steps and the other none: the counters are running
    // state and don't take part in the comparison.
    EXPECT_EQ(restarted.contents[0], advanced);
}

// Print threads make and drop part lists while others share one: every list keeps its own parts, and the
// shared one is never freed under a reader.
TEST(ContentTest, PartListsMadeAndDroppedOnManyThreadsStayTheirOwn)
{
    TimeUtils::ScopedClock clock(1000);
    const PartList shared(std::vector<CustomData>{fixed("shared")});
    // Four threads with 20000 rounds each create and drop enough lists for their lifetimes to
    // overlap.
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    constexpr std::size_t kKept = 64;
    // Threads only count their mismatches here, and the test checks the total once after they have
    // finished.
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, since the loop variable has moved on by the time
        // the thread runs.
        threads.emplace_back([&, t] {
            std::deque<std::pair<QString, PartList>> kept;
            for (int round = 0; round < kRounds; ++round) {
                const QString text = QStringLiteral("%1-%2").arg(t).arg(round);
                // Starts out sharing the common list. The write that follows must separate it, or
                // the other threads would read this thread's text.
                PartList own = shared;
                (*own)[0].content = text;
                PartList reader = shared;
                kept.emplace_back(text, std::move(own));
                if (reader->front().content != QStringLiteral("shared"))
                    ++wrong;
                // Once more than 64 lists are held, the oldest is checked and dropped. By then 64
                // newer ones have been made, so a list whose memory was handed out twice would
                // show a wrong text.
                if (kept.size() > kKept) {
                    if (std::as_const(kept.front().second)->front().content != kept.front().first)
                        ++wrong;
                    kept.pop_front();
                }
            }
        });
    }
    // All threads must end before the counter is read and before the shared list goes out of
    // scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(shared->front().content, QStringLiteral("shared"));
}

// A quote must show the number of the label being printed. If quotes were refreshed before the
// serials, the second element would be one label behind.
TEST(ContentTest, PageRefreshRunsSerialsBeforeQuotes)
{
    Template page = Template::create(1, 100, 100, std::nullopt, std::nullopt);
    page.elements.push_back(
            textElement(1, {Content(QString(), std::vector<CustomData>{serial("01", 1, 1, 2, 1)})}));
    page.elements.push_back(
            textElement(2, {Content(QString(), std::vector<CustomData>{fixed("#"), quote("1")})}));
    QStringList shown;
    for (int label = 0; label < 3; ++label) {
        const Result<bool> changed = page.updateIfNecessary();
        ASSERT_TRUE(changed.ok());
        // The result tells whether the refresh changed the page. It is true for each label here,
        // including the first, and false for the page below that has only plain text.
        EXPECT_TRUE(*changed);
        shown << page.elements[1].contents.front().getDisplayContent();
    }
    EXPECT_EQ(shown, (QStringList{"#01", "#02", "#03"}));

    Template still = Template::create(1, 100, 100, std::nullopt, std::nullopt);
    still.elements.push_back(textElement(1, {Content(QStringLiteral("plain"))}));
    const Result<bool> unchanged = still.updateIfNecessary();
    ASSERT_TRUE(unchanged.ok());
    EXPECT_FALSE(*unchanged);
    EXPECT_EQ(still.elements[0].contents.front().content, QStringLiteral("plain"));
}

// What makes an element volatile depends on its kind: a table has it from any of its cells, a date
// and a QR code from their style, and a text from its parts or its data source.
TEST(ContentTest, VolatileElementsByKind)
{
    TElement table;
    table.type = elementTypeCode(ElementType::Table);
    TElement cell = textElement(5, {Content(QString(), std::vector<CustomData>{serial("1", 1, 1, 1, 1)})});
    cell.type = elementTypeCode(ElementType::TableCell);
    table.cells.push_back(textElement(4, {Content(QStringLiteral("still"))}));
    table.cells.push_back(cell);
    EXPECT_TRUE(table.isVolatile());
    // The first refresh shows the start value 1 and the second moves on to 2, so the table passes
    // each refresh down to its cells.
    for (int label = 0; label < 2; ++label)
        ASSERT_TRUE(table.updateContentIfVolatile().value());
    EXPECT_EQ(table.cells[1].contents.front().getDisplayContent(), QStringLiteral("2"));

    TElement date;
    date.type = elementTypeCode(ElementType::Date);
    date.contents.push_back(Content(QStringLiteral("2024-01-01")));
    EXPECT_TRUE(date.isVolatile());
    // Volatile only means that the element has to be asked on each label. The refresh may still
    // report no change, as for this date.
    EXPECT_FALSE(date.updateContentIfVolatile().value());
    date.style = QStringLiteral("timeType:1;versions:3.0;");
    EXPECT_FALSE(date.isVolatile());

    TElement code;
    code.type = elementTypeCode(ElementType::QR);
    EXPECT_FALSE(code.isVolatile());
    code.style = QStringLiteral("qrCodeType:4;qrType:4;versions:3.0;");
    EXPECT_TRUE(code.isVolatile());

    TElement sheet = textElement(8, {Content(QStringLiteral("row"))});
    // The text itself is plain and has no parts; the source type alone makes the element volatile.
    sheet.sourceType = 2;
    EXPECT_TRUE(sheet.isVolatile());
}

} // namespace
} // namespace orv
