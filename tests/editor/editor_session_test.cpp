/*
 * Drives editor sessions through their public calls and through the event bus, then compares
 * frames, contents, selection and the depth of the undo stack with their earlier values. Most
 * tests open a session on a small template set through the fixture, add elements, act on them and
 * undo. Events fired on the bus take effect when it is drained, so tests drain before they look at
 * the outcome. The fixture's host stands in for the dialogs: answers are pushed into its queues
 * beforehand, an empty queue acts as a cancel, and toasts are read back from it.
 */
#include "editor/edit_events.h"
#include "editor_fixture.h"
#include "model/el_barcode_style.h"
#include "model/el_line_segment_style.h"
#include "model/el_qr_code_style.h"
#include "model/el_table_style.h"
#include "model/el_text_style.h"
#include "render/palette.h"

#include <QGuiApplication>
#include <QImage>

#include <set>

namespace orv {
namespace {

using test::EditorFixture;

// The host, the session factories and drain() come from the fixture; this class adds only small
// builders for elements and quote parts.
class EditorSessionTest : public EditorFixture
{
protected:
    // Three texts side by side on a fresh page, none selected.
    std::vector<ElDataPtr> threeTexts(EditorSession& session)
    {
        std::vector<ElDataPtr> texts;
        // All three share one y and stand 60 canvas units apart. The vector keeps insertion order,
        // which tests rely on when they compare it directly with selection().
        for (int i = 0; i < 3; ++i)
            texts.push_back(session.addElementAt(
                    ElementType::Text, session.origin().x() + 60 * i, session.origin().y()));
        // Adding an element leaves it selected, so the last text has to be let go for the tests to
        // start from an empty selection.
        session.selectNone();
        return texts;
    }

    // Top left corner in canvas units. QPointF compares fuzzily, so EXPECT_EQ on two such points
    // tolerates floating point rounding.
    static QPointF at(const ElDataPtr& element) { return {element->frame->x, element->frame->y}; }

    // A part that quotes another element by its id, written as decimal text. An empty string makes
    // a part for which no element has been chosen yet.
    static CustomData quotePart(const QString& ids)
    {
        CustomData part;
        part.from = CustomData::kQuote;
        part.content = ids;
        return part;
    }
};

TEST_F(EditorSessionTest, GeometryFitsTheLabelIntoTheCanvasArea)
{
    struct Case
    {
        const char* name;
        // Eight dots make one millimetre: 400 x 240 dots is a label of 50 x 30 mm.
        int widthDots;
        int heightDots;
        QSizeF window;
        QSizeF canvas;
        // The tighter side decides: 85 % of the canvas side less 60, divided by the label side in
        // millimetres and by the scale, then held between 1 and 20. For 50 x 30 mm the height
        // wins: 433 * 0.85 / 30 = 12.27, over 493 / 330 = 1.494 gives 8.21. The 300 mm square
        // would come to 0.82 and is raised to 1; the 1 mm label would come to about 246 and is cut
        // to 20.
        double zoom;
        // Whole millimetres, with the fraction dropped: 583 dots / 8 = 72.875 counts as 72, for
        // the label's width as well as for the zoom.
        double labelWidthMm;
    };

    // The canvas area is the window less 389 × 227; one millimetre is a 330th of its height.
    const Case cases[] = {
            {"50 x 30 mm in 1280 x 720",
             400,
             240,
             {1280, 720},
             {891, 493},
             (493 - 60) * 0.85 / 30 / (493.0 / 330),
             50},
            {"300 mm square is shown at zoom 1", 2400, 2400, {1280, 720}, {891, 493}, 1, 300},
            {"1 mm label is held to zoom 20", 8, 8, {1280, 720}, {891, 493}, 20, 1},
            {"72.9 mm is drawn 72 mm wide",
             583,
             240,
             {1280, 720},
             {891, 493},
             (891 - 60) * 0.85 / 72 / (493.0 / 330),
             72},
            {"a first window too small still gives a scale",
             400,
             240,
             {300, 200},
             {330, 330},
             (330 - 60) * 0.85 / 50,
             50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = std::make_shared<TemplateSet>(
                TemplateSet::create(1, QStringLiteral("L"), c.widthDots, c.heightDots, 1, 1));
        // Each case needs a new session: once a session has a layout, a window that is too small
        // keeps it, and the last case would never reach the 330 x 330 fallback.
        EditorSession session(set, nullptr, &host);
        session.layoutWindow(c.window);
        EXPECT_EQ(session.canvasSize(), c.canvas);
        EXPECT_GT(session.mm1(), 0);
        EXPECT_NEAR(session.fittedZoom(), c.zoom, 1e-9);
        EXPECT_NEAR(session.labelSize().width(), c.labelWidthMm * session.mm1(), 1e-9);
        // The label is centred, so the origin is half of what the canvas has left over beside it.
        EXPECT_NEAR(session.origin().x(), (c.canvas.width() - session.labelSize().width()) / 2, 1e-9);
        // The process-wide scale has to agree with the session that was just laid out, as code
        // without a session at hand reads it from there.
        EXPECT_DOUBLE_EQ(ScreenUtils::mm1(), session.mm1());
    }
    EXPECT_NEAR(493 * 0.85 / 30, 13.97, 0.01); // the example's fitted zoom before the scale: ≈ 8.21 after
}

TEST_F(EditorSessionTest, TooSmallWindowKeepsTheLastLayoutAndResizeMovesTheElements)
{
    auto session = openSession(newSet(2));
    auto text =
            session->addElementAt(ElementType::Text, session->origin().x() + 30, session->origin().y() + 15);
    const double mm1 = session->mm1();
    // 200 x 100 less the 389 x 227 around the canvas is negative on both sides, so there is
    // nothing to lay out and the scale must stay exactly as it was.
    session->layoutWindow(QSizeF(200, 100));
    EXPECT_EQ(session->mm1(), mm1);
    session->layoutWindow(QSizeF(1280 * 2, 720 * 2));
    // Elements keep their distance from the label's corner in millimetres, so their canvas
    // distance grows with the scale. Going from 1280 x 720 to twice that takes the canvas height
    // from 493 to 1213, a ratio of about 2.46, and an offset of 30 becomes about 73.8.
    const double ratio = session->mm1() / mm1;
    EXPECT_NEAR(text->frame->x - session->origin().x(), 30 * ratio, 1e-9);
    EXPECT_NEAR(text->frame->y - session->origin().y(), 15 * ratio, 1e-9);
}

TEST_F(EditorSessionTest, EmptyPageOpensWithTheTwoFrameBackgrounds)
{
    auto session = openSession(newSet(3));
    ASSERT_EQ(session->elements().size(), 2u);
    // Index 0 spans the canvas and index 1 the label. Elements added later therefore start at
    // index 2, and element counts in the other tests include these two.
    EXPECT_EQ(session->elements()[0]->frame->size, session->canvasSize());
    EXPECT_EQ(session->elements()[1]->frame->size, session->labelSize());
    EXPECT_EQ(session->pageCount(), 1);
    EXPECT_EQ(session->pageIndex(), 1);
}

TEST_F(EditorSessionTest, PressAndReleaseInSingleAndMultipleMode)
{
    auto session = openSession(newSet(4));
    const auto t = threeTexts(*session);
    session->select(t[0]);
    // While the key is held, select() adds to the selection instead of replacing it. Letting go
    // returns to single mode but keeps the group that was built.
    session->setMultiSelectKeyHeld(true);
    session->select(t[1]);
    session->select(t[2]);
    session->setMultiSelectKeyHeld(false);
    ASSERT_EQ(session->selection(), t);
    EXPECT_TRUE(session->singleSelectMode());

    // A press on a member keeps the group (it can be dragged together); a release without moving keeps
    // only the pressed one.
    session->select(t[1]);
    EXPECT_EQ(session->selection(), t);
    // False because t[1] was already in the group: the press selected nothing, and what happens to
    // the others is left to the release.
    EXPECT_FALSE(session->pressSelected());
    session->releaseWithoutMove(t[1]);
    EXPECT_EQ(session->selection(), std::vector<ElDataPtr>{t[1]});
    EXPECT_TRUE(t[1]->state->isSelected);
    EXPECT_FALSE(t[0]->state->isSelected);

    // With the key held a press adds, and pressing a selected one then releasing removes it.
    session->setMultiSelectKeyHeld(true);
    session->select(t[2]);
    EXPECT_EQ(session->selection(), (std::vector<ElDataPtr>{t[1], t[2]}));
    session->select(t[1]);
    // Removal waits for the release, since at the press it is still open whether a drag of the
    // whole group follows.
    session->releaseWithoutMove(t[1]);
    EXPECT_EQ(session->selection(), std::vector<ElDataPtr>{t[2]});
    EXPECT_FALSE(t[1]->state->isSelected);

    // Deactivating the application lets go of the key the window never saw released.
    ASSERT_TRUE(session->multiSelectKeyHeld());
    // The signal is emitted by hand because a test has no real window that loses the focus.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(session->multiSelectKeyHeld());
    EXPECT_TRUE(session->singleSelectMode());
}

TEST_F(EditorSessionTest, SelectionPostsTheSessionsOwnListAndOnlyAChangeMarksTheTab)
{
    auto session = openSession(newSet(5));
    const auto t = threeTexts(*session);
    // Opening the session and adding the texts have posted events of their own. They must be gone
    // before the listeners are registered, or they would be counted below.
    drain();
    std::vector<ChangeMenuPageEvent> menus;
    std::vector<TemplateSaveOrChangeEvent> changes;
    // The listeners write into the two vectors, which are declared first and so outlive the
    // handles held here.
    auto a = EventBusExt::getDefault().on<ChangeMenuPageEvent>([&](const auto& e) { menus.push_back(e); });
    auto b = EventBusExt::getDefault().on<TemplateSaveOrChangeEvent>(
            [&](const auto& e) { changes.push_back(e); });
    session->select(t[0]);
    drain();
    ASSERT_FALSE(menus.empty());
    EXPECT_EQ(menus.back().selection, session->selectionList());
    EXPECT_TRUE(changes.empty()) << "selecting changes nothing";
    session->deleteSelection();
    drain();
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back().changed);
}

TEST_F(EditorSessionTest, SelectAllLeavesBackgroundsOutAndEndsInMultiSelectMode)
{
    auto session = openSession(newSet(6));
    const auto t = threeTexts(*session);
    session->selectAll();
    EXPECT_EQ(session->selection(), t);
    // A group built with the key falls back to single mode on release; select-all stays in
    // multiple mode until selectNone() ends it.
    EXPECT_FALSE(session->singleSelectMode());
    EXPECT_FALSE(session->elements()[0]->state->isSelected);
    session->selectNone();
    EXPECT_TRUE(session->selection().empty());
    EXPECT_TRUE(session->singleSelectMode());
    for (const auto& e : t)
        EXPECT_FALSE(e->state->isSelected);
}

TEST_F(EditorSessionTest, KeyboardMovesAreOneStepEachAndMoveLockedElementsToo)
{
    auto session = openSession(newSet(7));
    const auto t = threeTexts(*session);
    // Three roles: t[0] is free, t[1] is locked but selected, and t[2] is not selected and must
    // stay where it is.
    t[1]->setLocked(true);
    session->select(t[0]);
    session->setMultiSelectKeyHeld(true);
    session->select(t[1]);
    session->setMultiSelectKeyHeld(false);

    struct Case
    {
        ElementState key;
        bool shift;
        // Offset in millimetres with y growing downwards: half a millimetre for a plain key, five
        // with shift.
        QPointF offsetMm;
    };

    const Case cases[] = {
            {ElementState::Right, true, {5, 0}},
            {ElementState::Up, false, {0, -0.5}},
            {ElementState::Left, false, {-0.5, 0}},
            {ElementState::Down, true, {0, 5}},
    };
    for (const Case& c : cases) {
        // Starting points are read anew in each pass, because the moves of earlier cases remain in
        // place.
        const QPointF start0 = at(t[0]);
        const QPointF start1 = at(t[1]);
        const QPointF start2 = at(t[2]);
        const int depth = session->actionStack().size();
        session->changeElement(c.key, false, c.shift);
        const QPointF expected = c.offsetMm * session->mm1();
        EXPECT_NEAR(at(t[0]).x() - start0.x(), expected.x(), 1e-9);
        EXPECT_NEAR(at(t[0]).y() - start0.y(), expected.y(), 1e-9);
        // The lock does not hold against the keyboard: the locked text makes the same move as the
        // free one.
        EXPECT_EQ(at(t[1]) - start1, at(t[0]) - start0);
        EXPECT_EQ(at(t[2]), start2);
        // The stack is bounded, so at kCapacity a new step no longer makes it larger.
        EXPECT_EQ(session->actionStack().size(), std::min(depth + 1, ActionStack::kCapacity));
        session->undo();
        EXPECT_EQ(at(t[0]), start0);
        EXPECT_EQ(at(t[1]), start1);
        // Puts the step back after the undo check, so the next case starts from the moved position
        // with this step counted in the depth.
        session->redo();
    }
}

TEST_F(EditorSessionTest, BoldToggleOverAMixedSelection)
{
    auto session = openSession(newSet(8));
    const auto t = threeTexts(*session);
    // Written straight into the style, so it makes no undo step. The two undos below meet only the
    // two toggles.
    t[0]->styleAs<ElTextStyle>()->bold = true;
    session->selectAll();
    // One bold text among three is enough for the toggle to turn bold off everywhere. The second
    // toggle finds none bold and turns all of them on.
    session->toggleFont(ElementState::Bold);
    for (const auto& e : t)
        EXPECT_FALSE(e->styleAs<ElTextStyle>()->bold);
    session->toggleFont(ElementState::Bold);
    for (const auto& e : t)
        EXPECT_TRUE(e->styleAs<ElTextStyle>()->bold);
    session->undo();
    EXPECT_FALSE(t[0]->styleAs<ElTextStyle>()->bold);
    // The second undo has to bring back the mixture, bold on t[0] alone, so the step must keep a
    // value for each element rather than one for the selection.
    session->undo();
    EXPECT_TRUE(t[0]->styleAs<ElTextStyle>()->bold);
    EXPECT_FALSE(t[1]->styleAs<ElTextStyle>()->bold);

    // Underline over barcodes alone changes and records nothing.
    session->selectNone();
    auto barcode = session->addElementAt(ElementType::Barcode, 100, 100);
    session->select(barcode);
    const int depth = session->actionStack().size();
    session->toggleFont(ElementState::Underline);
    EXPECT_EQ(session->actionStack().size(), depth);
    // Italic does exist for barcodes, so the same call on the same selection is not ignored.
    session->toggleFont(ElementState::Italic);
    EXPECT_TRUE(barcode->styleAs<ElBarcodeStyle>()->italic);
}

TEST_F(EditorSessionTest, LockUnlocksASelectionHoldingALockedElement)
{
    auto session = openSession(newSet(9));
    const auto t = threeTexts(*session);
    t[0]->setLocked(true);
    session->selectAll();
    // Same rule as for bold: with one of three locked, the call unlocks them all. The next call
    // finds none locked and locks all three, as a single step.
    session->changeElement(ElementState::Lock, false, false);
    EXPECT_FALSE(t[0]->state->isLock);
    EXPECT_FALSE(t[1]->state->isLock);
    session->changeElement(ElementState::Lock, false, false);
    EXPECT_TRUE(t[2]->state->isLock);
    session->undo();
    EXPECT_FALSE(t[2]->state->isLock);
}

TEST_F(EditorSessionTest, DeleteAndCutAreUndoneByTheInsertionRule)
{
    auto session = openSession(newSet(10));
    const auto t = threeTexts(*session);
    session->select(t[0]);
    // Corp acts as cut: the selection goes to the clipboard and leaves the page in one step, so a
    // single undo brings it back. Two backgrounds and two texts remain.
    session->changeElement(ElementState::Corp, false, false);
    EXPECT_EQ(session->elements().size(), 4u);
    EXPECT_TRUE(session->selection().empty());
    EXPECT_EQ(EditorClipboard::instance().elements.size(), 1u);
    session->undo();
    // The text lay under the others; it comes back on top.
    EXPECT_EQ(session->elements().back(), t[0]);
}

TEST_F(EditorSessionTest, CopiesLandFurtherRightAndDownWithUniqueIds)
{
    auto session = openSession(newSet(11));
    const auto t = threeTexts(*session);
    session->selectAll();
    session->copySelection();
    session->paste();
    const auto first = session->selection();
    session->paste();
    const auto second = session->selection();
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Each paste of the same copy shifts by another 10 units in both directions: the first
        // lands at +10, the second at +20. Otherwise repeated copies would hide one another.
        EXPECT_EQ(at(first[i]) - at(t[i]), QPointF(10, 10));
        EXPECT_EQ(at(second[i]) - at(t[i]), QPointF(20, 20));
    }
    std::set<qint64> ids;
    for (const auto& e : session->elements()) {
        // Only added elements must have ids of their own; the backgrounds are left out of the
        // check.
        if (e->type != ElementType::Background) {
            EXPECT_TRUE(ids.insert(e->id).second) << e->id;
        }
    }
    // One paste is one step, and the copies it takes away leave the selection at once.
    session->undo();
    // Two backgrounds, the three originals and the three copies of the first paste; only the
    // second paste is taken back.
    EXPECT_EQ(session->elements().size(), 2u + 6u);
    EXPECT_TRUE(session->selection().empty());
}

TEST_F(EditorSessionTest, PastedQuotesPointAtTheCopiesOfTheElementsTheyQuote)
{
    auto session = openSession(newSet(12));
    auto source = session->addElementAt(ElementType::Text, 100, 100);
    source->content->setContent(Content(QStringLiteral("A")));
    auto quoting = session->addElementAt(ElementType::Text, 100, 150);
    quoting->content->setContent(
            Content(QString(), std::vector<CustomData>{quotePart(QString::number(source->id))}));
    session->selectAll();
    session->copySelection();
    session->paste();
    const auto copies = session->selection();
    ASSERT_EQ(copies.size(), 2u);
    // The selection after a paste follows insertion order, so copies[1] is the quoting text and
    // copies[0] the text it must now point at. The id in content is rewritten to the copy's, and
    // changeContent holds the text found through it.
    const CustomData& part = copies[1]->content->current->list->front();
    EXPECT_EQ(part.content, QString::number(copies[0]->id));
    EXPECT_EQ(part.changeContent, QStringLiteral("A"));
}

TEST_F(EditorSessionTest, PasteIntoAnotherTabStopsAtTheFirstQuotingElement)
{
    auto first = openSession(newSet(13));
    auto second = openSession(newSet(14));
    auto plain = first->addElementAt(ElementType::Text, 100, 100);
    auto quoting = first->addElementAt(ElementType::Text, 100, 150);
    quoting->content->setContent(
            Content(QString(), std::vector<CustomData>{quotePart(QString::number(plain->id))}));
    // Stands behind the quoting text on purpose. It quotes nothing, yet it must not arrive in the
    // other tab, which shows that the paste stops at the quote instead of skipping it.
    auto after = first->addElementAt(ElementType::Barcode, 100, 200);
    first->selectAll();
    first->copySelection();
    second->paste();
    ASSERT_EQ(second->selection().size(), 1u);
    EXPECT_EQ(second->selection().front()->type, ElementType::Text);
    // The host writes a toast as its number, a space and the message key.
    EXPECT_EQ(host.toasts.back(), QStringLiteral("-1 toastNoPaste"));
    // Back in its own tab everything is pasted.
    host.toasts.clear();
    first->copySelection();
    first->paste();
    EXPECT_EQ(first->selection().size(), 3u);
    EXPECT_TRUE(host.toasts.isEmpty());
}

TEST_F(EditorSessionTest, EventsReachOnlyTheTabTheyName)
{
    auto first = openSession(newSet(15));
    auto second = openSession(newSet(16));
    first->select(first->addElementAt(ElementType::Text, 100, 100));
    second->select(second->addElementAt(ElementType::Text, 100, 100));
    // The last field names the template set, here that of the first tab. Both tabs listen on the
    // same bus and have a text selected, so only this number keeps the second from copying too.
    EventBusExt::getDefault().fire(CopyElementEvent{{}, 15});
    drain();
    // Two backgrounds, the text and its copy; the other tab still has its two backgrounds and one
    // text.
    EXPECT_EQ(first->elements().size(), 4u);
    EXPECT_EQ(second->elements().size(), 3u);
    // A finished drag carries no set id: only the tab whose selection holds the element records it.
    const qint64 id = first->selection().front()->id;
    const int depthFirst = first->actionStack().size();
    const int depthSecond = second->actionStack().size();
    EventBusExt::getDefault().fire(MoveElementFinishEvent{{}, id, QPointF(4, 0)});
    drain();
    EXPECT_EQ(first->actionStack().size(), depthFirst + 1);
    EXPECT_EQ(second->actionStack().size(), depthSecond);
}

TEST_F(EditorSessionTest, DataPagesSwitchTheShownContentsAndMeasureCodesAgain)
{
    auto session = openSession(newSet(17, 80, 60));
    // Each column becomes one element and its three rows become that element's contents, one per
    // data page. The middle rows are made long, so that page 2 needs visibly more room than page
    // 1.
    std::vector<SpreadsheetColumn> columns{{{Content(QStringLiteral("1")),
                                             Content(QString(300, QLatin1Char('7'))),
                                             Content(QStringLiteral("3"))},
                                            ElementType::QR,
                                            0},
                                           {{Content(QStringLiteral("x")),
                                             Content(QString(200, QLatin1Char('w'))),
                                             Content(QStringLiteral("z"))},
                                            ElementType::Text,
                                            99}};
    session->addExcelData(columns);
    ASSERT_EQ(session->pageCount(), 3);
    const auto qr = session->elements()[2];
    const auto text = session->elements()[3];
    ASSERT_EQ(qr->type, ElementType::QR);
    // Taken while page 1 shows a single character; 300 digits need a larger symbol, so the frame
    // has to be measured again when the page changes.
    const QSizeF small = qr->frame->size;
    const double oneLine = text->frame->height();
    EXPECT_TRUE(session->switchDataPage(2));
    EXPECT_EQ(qr->content->current->content, QString(300, QLatin1Char('7')));
    EXPECT_GT(qr->frame->width(), small.width());
    // The long text wraps over several lines.
    EXPECT_GT(text->frame->height(), 2 * oneLine);
    // The canvas draws the page shown: its code is the second page's, and back on page 1 the first again.
    const QImage secondPage = session->canvasPalette().toImage(1);
    ASSERT_TRUE(session->switchDataPage(1));
    const QImage firstPage = session->canvasPalette().toImage(1);
    EXPECT_NE(firstPage, secondPage);
    ASSERT_TRUE(session->switchDataPage(2));
    EXPECT_EQ(session->canvasPalette().toImage(1), secondPage);
    // Pages count from 1 to pageCount(). A number outside is refused, and the page shown stays the
    // same.
    EXPECT_FALSE(session->switchDataPage(0));
    EXPECT_FALSE(session->switchDataPage(4));
    EXPECT_EQ(session->pageIndex(), 2);

    // The page switcher shows another page without an undo step: undo takes back the import itself.
    const int steps = session->actionStack().size();
    ASSERT_TRUE(session->goToDataPage(3));
    EXPECT_EQ(qr->content->current->content, QStringLiteral("3"));
    EXPECT_EQ(session->actionStack().size(), steps);

    // Undoing the import removes the only contents with pages; the recount brings the tab back to one page.
    session->undo();
    drain();
    EXPECT_EQ(session->pageCount(), 1);
    EXPECT_EQ(session->pageIndex(), 1);
}

// The rows of an import are held by the import, the element, the stored set and the undo steps at once; an
// edit of one row through the element reaches none of the others, also when the edit writes through a part
// reached before the step's copy was taken.
TEST_F(EditorSessionTest, EditingABoundRowLeavesTheImportTheStoredSetAndTheUndoStepAsTheyWere)
{
    auto session = openSession(newSet(20, 60, 40));
    // One text column, filled below with three rows of one part each; every holder of the rows is
    // later compared by the text of that part.
    std::vector<SpreadsheetColumn> columns{{{}, ElementType::Text, 99}};
    for (int row = 0; row < 3; ++row) {
        CustomData part;
        part.from = CustomData::kFixedText;
        part.content = QStringLiteral("row %1").arg(row);
        part.id = 500 + row;
        columns[0].contents.push_back(Content(part.content, std::vector<CustomData>{part}));
    }
    session->addExcelData(columns);
    const auto text = session->elements()[2];
    ASSERT_EQ(text->content->contents.size(), 3u);
    // A separate set, filled once from the session before any edit, so later differences in it can
    // only come through shared rows.
    TemplateSet stored =
            TemplateSet::create(20, QStringLiteral("stored"), 60, 40, std::nullopt, std::nullopt);
    session->storeElements(stored);
    const auto storedRows = [&] {
        QStringList rows;
        // Read through const access here and in the helpers below, so that looking at the rows
        // takes no writable path into lists which may be shared.
        for (const TElement& element : std::as_const(stored).templates.front().elements) {
            if (element.id != text->id)
                continue;
            for (const Content& content : element.contents)
                rows << content.list->front().content;
        }
        return rows;
    };
    const auto rowsOf = [](const std::vector<Content>& contents) {
        QStringList rows;
        for (const Content& content : contents)
            rows << content.list->front().content;
        return rows;
    };
    const auto liveRows = [&] {
        QStringList rows;
        for (const auto& content : std::as_const(text->content->contents))
            rows << std::as_const(content->list)->front().content;
        return rows;
    };
    const QStringList original{QStringLiteral("row 0"), QStringLiteral("row 1"), QStringLiteral("row 2")};
    ASSERT_EQ(storedRows(), original);

    // The shown row, changed inside the step.
    ASSERT_TRUE(session->switchDataPage(2));
    ASSERT_TRUE(session->editContent(text, [](ElData& element) {
        (*element.content->current->list)[0].content = QStringLiteral("edited");
        element.content->current->getDisplayContent();
    }));
    EXPECT_EQ(liveRows(),
              (QStringList{QStringLiteral("row 0"), QStringLiteral("edited"), QStringLiteral("row 2")}));
    EXPECT_EQ(rowsOf(std::as_const(columns).front().contents), original);
    EXPECT_EQ(storedRows(), original);

    // A row whose part was reached before the step took its copy.
    CustomData& held = (*text->content->contents[2]->list)[0];
    ASSERT_TRUE(session->editContent(text, [&](ElData&) { held.content = QStringLiteral("held"); }));
    EXPECT_EQ(liveRows(),
              (QStringList{QStringLiteral("row 0"), QStringLiteral("edited"), QStringLiteral("held")}));
    EXPECT_EQ(rowsOf(std::as_const(columns).front().contents), original);
    EXPECT_EQ(storedRows(), original);

    session->undo();
    drain();
    EXPECT_EQ(liveRows(),
              (QStringList{QStringLiteral("row 0"), QStringLiteral("edited"), QStringLiteral("row 2")}));
    session->undo();
    drain();
    EXPECT_EQ(liveRows(), original);
    // Both edits are gone but the second page is still shown: switching pages belongs to neither
    // step.
    EXPECT_EQ(text->content->current->getDisplayContent(), QStringLiteral("row 1"));
}

TEST_F(EditorSessionTest, SpreadsheetColumnsStandInTwoColumnsAndUndoAsOne)
{
    auto session = openSession(newSet(18, 60, 40));
    // The answer to the import that startAdding() asks for. There are four columns but only three
    // new elements, as the image column produces none; it still counts for the layout below.
    host.spreadsheets.push_back({{{Content(QStringLiteral("t"))}, ElementType::Text, 99},
                                 {{Content(QStringLiteral("12345"))}, ElementType::Barcode, 10},
                                 {{Content(QStringLiteral("q"))}, ElementType::QR, 0},
                                 {{Content(QStringLiteral("x"))}, ElementType::Image, 0}});
    session->startAdding(ElementType::Excel);
    ASSERT_EQ(session->elements().size(), 5u);
    const double mm = session->mm1();
    const QPointF o = session->origin();
    const auto& e = session->elements();
    // Four columns: the label height is cut in six bands.
    EXPECT_NEAR(e[2]->frame->y - o.y(), 40.0 / 6 * 1 * mm, 1e-9);
    EXPECT_NEAR(e[3]->frame->y - o.y(), 40.0 / 6 * 1 * mm, 1e-9);
    EXPECT_NEAR(e[4]->frame->y - o.y(), 40.0 / 6 * 3 * mm, 1e-9);
    EXPECT_NEAR(e[2]->frame->x, o.x(), 1e-9);
    EXPECT_NEAR(e[3]->frame->x, o.x() + 30 * mm, 1e-9);
    // 1 marks contents that come from a spreadsheet; an element with typed contents has 0.
    EXPECT_EQ(e[3]->state->sourceType, 1);
    EXPECT_EQ(host.toasts.back(), QStringLiteral("1 importSuccess"));
    session->undo();
    EXPECT_EQ(session->elements().size(), 2u);
}

TEST_F(EditorSessionTest, TypingAndImportingIntoOneElementAreOneStepEach)
{
    auto session = openSession(newSet(19));
    auto text = session->addElementAt(ElementType::Text, 100, 100);
    const QString typedBefore = text->content->current->getDisplayContent();
    const int depth = session->actionStack().size();

    session->beginInlineEdit(text, 8);
    ASSERT_NE(session->inlineEditor(), nullptr);
    // The element is hidden while the editor stands in its place and shown again when the editor
    // closes, or the text would be drawn twice.
    EXPECT_FALSE(text->state->isVisible);
    // The editor shares the element's contents, so typing lands in the element.
    session->inlineEditor()->content->current->list->front().content = QStringLiteral("typed");
    session->inlineEditor()->content->current->getDisplayContent();
    // Selecting nothing also closes the open editor, and the typing is recorded at that moment as
    // one step.
    session->select(nullptr);
    EXPECT_EQ(session->inlineEditor(), nullptr);
    EXPECT_TRUE(text->state->isVisible);
    ASSERT_EQ(session->actionStack().size(), depth + 1);
    session->undo();
    EXPECT_EQ(text->content->current->getDisplayContent(), typedBefore);

    // Closing an editor in which nothing changed records nothing.
    session->beginInlineEdit(text, 8);
    session->endInlineEdit();
    // size() still counts the undone typing, which redo could bring back, hence depth + 1 and not
    // depth.
    EXPECT_EQ(session->actionStack().size(), depth + 1);

    host.spreadsheets.push_back(
            {{{Content(QStringLiteral("r1")), Content(QStringLiteral("r2"))}, ElementType::Text, 99}});
    session->select(text);
    // The two rows replace the typed contents. Contents and source mark belong to one step, so the
    // undo below must restore both.
    session->importExcelInto(text);
    EXPECT_EQ(text->content->contents.size(), 2u);
    EXPECT_EQ(text->state->sourceType, 1);
    EXPECT_EQ(session->pageCount(), 2);
    ASSERT_EQ(host.spreadsheetRequests.back().mode, 0);
    session->undo();
    EXPECT_EQ(text->content->current->getDisplayContent(), typedBefore);
    EXPECT_EQ(text->state->sourceType, 0);
}

TEST_F(EditorSessionTest, TypingIntoATableCellIsOneStep)
{
    auto session = openSession(newSet(26));
    auto table = session->addElementAt(ElementType::Table, 100, 100);
    auto* style = table->styleAs<ElTableStyle>();
    // Cells belong to the table's style and are not in elements(), so the session has to find its
    // way from the cell back to the table.
    const auto cell = style->cells.front();
    const QString before = cell->content->current->getDisplayContent();
    session->select(table);
    session->beginInlineEdit(cell, 2);
    ASSERT_NE(session->inlineEditor(), nullptr);
    // The editor stands over the cell, placed from the table's frame.
    EXPECT_NEAR(session->inlineEditor()->frame->x, table->frame->x + cell->frame->x, 1e-9);
    session->inlineEditor()->content->current->list->front().content = QStringLiteral("cell text");
    // Measured after the typing: nothing is recorded until the editor closes.
    const int depth = session->actionStack().size();
    session->select(nullptr);
    EXPECT_TRUE(cell->state->isVisible);
    ASSERT_EQ(session->actionStack().size(), depth + 1);
    EXPECT_EQ(cell->content->current->getDisplayContent(), QStringLiteral("cell text"));
    session->undo();
    EXPECT_EQ(cell->content->current->getDisplayContent(), before);
}

TEST_F(EditorSessionTest, CommitInlineEditRecordsOnceAndClosingDoesNotRecordAgain)
{
    auto session = openSession(newSet(20));
    auto text = session->addElementAt(ElementType::Text, 100, 100);
    const QString original = text->content->current->getDisplayContent();
    session->beginInlineEdit(text, 8);
    const int depth = session->actionStack().size();
    // The editor typed into the shared contents, then hands them over when it closes.
    session->inlineEditor()->content->current->list->front().content = QStringLiteral("hello");
    // The element already reads "hello" at this point, because the editor shares its contents. The
    // state that undo returns to must therefore date from the opening of the editor.
    session->commitInlineEdit(text, *session->inlineEditor()->content);
    EXPECT_EQ(text->content->current->getDisplayContent(), QStringLiteral("hello"));
    session->endInlineEdit();
    EXPECT_EQ(session->actionStack().size(), depth + 1);
    session->undo();
    EXPECT_EQ(text->content->current->getDisplayContent(), original);

    // Without an open editor the given contents replace the element's.
    session->commitInlineEdit(text, ElContent(Content(QStringLiteral("again"))));
    EXPECT_EQ(text->content->current->getDisplayContent(), QStringLiteral("again"));
    // The undone step gives way to the new one, so the size stays the same; canUndo() shows that
    // the new step really is there.
    EXPECT_EQ(session->actionStack().size(), depth + 1);
    EXPECT_TRUE(session->actionStack().canUndo());
}

TEST_F(EditorSessionTest, StyleChangesWhileEditingInlineReachTheEditedElement)
{
    auto session = openSession(newSet(27));
    auto text = session->addElementAt(ElementType::Text, 100, 100);
    // Without an open editor there is no style to change, and the call reports false.
    EXPECT_FALSE(session->editInlineStyle([](ElStyle&) {}));
    session->beginInlineEdit(text, 4);
    const double height = text->frame->height();
    ASSERT_TRUE(session->editInlineStyle(
            [](ElStyle& style) { dynamic_cast<ElTextStyle&>(style).fontSize = 60; }));
    EXPECT_EQ(text->styleAs<ElTextStyle>()->fontSize, 60);
    EXPECT_GT(text->frame->height(), height);
    // Undo while the editor is open has to reach both the element and the editor's style, and the
    // frame must be measured back to its old height.
    session->undo();
    EXPECT_EQ(text->styleAs<ElTextStyle>()->fontSize, 20);
    EXPECT_EQ(session->inlineEditor()->styleAs<ElTextStyle>()->fontSize, 20);
    EXPECT_DOUBLE_EQ(text->frame->height(), height);
}

TEST_F(EditorSessionTest, AddModeInsertsOneSelectedElement)
{
    auto session = openSession(newSet(21));
    EventBusExt::getDefault().fire(AddElementEvent{{}, ElementType::Text, 21});
    drain();
    EXPECT_EQ(session->addType(), ElementType::Text);
    const int depth = session->actionStack().size();
    auto text = session->addElementAt(*session->addType(), 120, 80);
    // Add mode lasts for one element: a second click would need it to be started again.
    EXPECT_FALSE(session->addType().has_value());
    EXPECT_EQ(session->selection(), std::vector<ElDataPtr>{text});
    EXPECT_EQ(session->selectedElement(), text);
    EXPECT_EQ(session->actionStack().size(), depth + 1);

    // A picture step whose copy failed arms add mode without a picture: the click inserts nothing.
    host.paths.push_back(QStringLiteral("/nonexistent/picture.png"));
    session->startAdding(ElementType::Image);
    EXPECT_EQ(session->addType(), ElementType::Image);
    // addElementAt() can return null, so callers must check. Add mode ends even then.
    EXPECT_EQ(session->addElementAt(ElementType::Image, 10, 10), nullptr);
    EXPECT_FALSE(session->addType().has_value());
}

TEST_F(EditorSessionTest, QuoteDialogCancelRemovesANewPartOnly)
{
    auto session = openSession(newSet(22));
    auto source = session->addElementAt(ElementType::Text, 100, 100);
    auto text = session->addElementAt(ElementType::Text, 100, 140);
    const CustomData part = quotePart(QString());
    // The part is put into the list before the dialog opens, as the dialog works on a part that is
    // already there. The new text has one part of its own, so cancelling must bring the count back
    // to 1.
    text->content->current->list->push_back(part);
    session->select(text);
    // The last argument says whether the part is new. Only then may a cancel remove it; with false
    // the same cancel leaves the list alone.
    session->showQuoteDialog(text, part, true); // cancelled
    EXPECT_EQ(text->content->current->list->size(), 1u);

    const CustomData kept = quotePart(QString::number(source->id));
    text->content->current->list->push_back(kept);
    session->showQuoteDialog(text, kept, false); // cancelled while editing an existing part
    EXPECT_EQ(text->content->current->list->size(), 2u);

    // Choosing another element is one undoable step; the shown text follows the quoted element.
    auto other = session->addElementAt(ElementType::Text, 100, 180);
    other->content->setContent(Content(QStringLiteral("OTHER")));
    const int depth = session->actionStack().size();
    // The text given with the choice is not used: what is shown is read from the element with the
    // chosen id.
    host.quotes.push_back(QuoteChoice{QString::number(other->id), QStringLiteral("ignored")});
    session->showQuoteDialog(text, kept, false);
    EXPECT_EQ(session->actionStack().size(), depth + 1);
    EXPECT_EQ(text->content->current->list->back().changeContent, QStringLiteral("OTHER"));
    session->undo();
    EXPECT_EQ(text->content->current->list->back().content, QString::number(source->id));
}

TEST_F(EditorSessionTest, FilteredEventsAndTheirConditions)
{
    auto session = openSession(newSet(23));
    auto text = session->addElementAt(ElementType::Text, 100, 100);
    const int depth = session->actionStack().size();
    auto fire = [](auto event) {
        EventBusExt::getDefault().fire(std::move(event));
        EventBusExt::getDefault().drain();
    };
    // Equal boxes before and after a resize record nothing; another tab's element is not in this selection.
    const QRectF box(text->frame->x, text->frame->y, text->frame->width(), text->frame->height());
    fire(ScaleElementFinishEvent{{}, text->id, box, box});
    fire(ScaleElementFinishEvent{{}, text->id + 999, box, box.adjusted(0, 0, 5, 0)});
    EXPECT_EQ(session->actionStack().size(), depth);
    // The event only records a resize that has already been carried out during the drag. The
    // frame's x therefore stays at box.x(), although the box given as the result starts 8 units
    // further left.
    fire(ScaleElementFinishEvent{{}, text->id, box, box.adjusted(-8, 0, 0, 0)});
    EXPECT_EQ(session->actionStack().size(), depth + 1);
    EXPECT_EQ(text->frame->x, box.x());
    session->undo();
    EXPECT_EQ(text->frame->x, box.x());

    // A segment's resize is recorded with its end points as they were at the press.
    auto segment = session->addElementAt(ElementType::LineSegment, 150, 150);
    session->select(segment);
    // Taken right after the selection and before the end point moves. The event carries only
    // rectangles, so the end points that undo restores must have been kept by the session since
    // the press.
    const ElementBox pressed = ElementBox::of(*segment);
    segment->styleAs<ElLineSegmentStyle>()->y2 += 40;
    segment->frame->size.rheight() += 40;
    const QRectF grown(
            segment->frame->x, segment->frame->y, segment->frame->width(), segment->frame->height());
    fire(ScaleElementFinishEvent{{}, segment->id, pressed.rect, grown});
    session->undo();
    EXPECT_EQ(ElementBox::of(*segment), pressed);
    session->select(text);

    // Saving as leaves the selection; exporting clears it first.
    fire(SaveTemplateEvent{{}, 1, 23, std::nullopt});
    EXPECT_EQ(session->selection().size(), 1u);
    fire(SaveTemplateEvent{{}, 3, 23, std::nullopt});
    EXPECT_TRUE(session->selection().empty());

    // Commands with nothing selected do nothing.
    fire(CopyElementEvent{{}, 23});
    fire(RotateElementEvent{{}, 90, 23});
    // Two backgrounds, the text and the segment: the copy command added nothing.
    EXPECT_EQ(session->elements().size(), 4u);

    fire(LayoutGridEvent{{}, true, 23});
    // Names tab 24 while this session is 23, so the guides stay on; the grid event before it is
    // meant for this tab and takes effect.
    fire(AuxiliarylineEvent{{}, false, 24});
    EXPECT_TRUE(session->gridOn());
    EXPECT_TRUE(session->guidesOn());
}

TEST_F(EditorSessionTest, StyleVersionCheckWarnsAboutOtherPlatformsFirst)
{
    struct Case
    {
        const char* name;
        int platform;
        const char* version;
        // Null when no warning is expected.
        const char* expected;
    };

    const Case cases[] = {
            {"current page", 2, "3.0", nullptr},
            {"platform 3 even with current styles", 3, "3.0", "toastPlatformError"},
            {"old style version", 0, "2.0", "toastVersionError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = newSet(24);
        TElement stored;
        stored.type = elementTypeCode(ElementType::Text);
        stored.width = 80;
        stored.height = 30;
        stored.id = 5;
        // The version is part of the stored style text, so each case builds the element in its
        // stored form and lets the session load it.
        stored.style = QStringLiteral("fontSize:20.0;versions:%1;").arg(QLatin1String(c.version));
        stored.contents.push_back(Content(QStringLiteral("x")));
        set->templates.front().elements.push_back(stored);
        set->templates.front().platform = c.platform;
        auto session = openSession(set);
        QStringList warnings;
        auto listening = EventBusExt::getDefault().on<TemplateVersionsLowEvent>(
                [&](const TemplateVersionsLowEvent& e) { warnings << e.message; });
        session->checkStyleVersions();
        drain();
        // The whole list is compared, so a page that raises one warning must not raise the other
        // or repeat it.
        EXPECT_EQ(warnings, c.expected ? QStringList{QString::fromLatin1(c.expected)} : QStringList{});
    }
}

TEST_F(EditorSessionTest, SizeDialogReloadsThePageCentredOnTheNewLabel)
{
    auto set = newSet(25, 50, 30);
    auto session = openSession(set);
    auto text =
            session->addElementAt(ElementType::Text, session->origin().x() + 8, session->origin().y() + 4);
    session->select(text);
    // Stands in for the dialog: 100 mm at 8 dots each. The width is held by the set and by its
    // page, and both have to change together.
    host.resize = [](TemplateSet& s) {
        s.width = 100 * 8;
        s.templates.front().width = 100 * 8;
    };
    session->showTemplateSizeDialog();
    EXPECT_TRUE(session->selection().empty());
    EXPECT_NEAR(session->labelSize().width(), 100 * session->mm1(), 1e-9);
    ASSERT_EQ(session->elements().size(), 3u);
    const auto& reloaded = session->elements().back();
    // Compared by id, because the page is loaded again and the element need not be the same object
    // as text.
    EXPECT_EQ(reloaded->id, text->id);
    // The wider label is centred anew, which moves the origin 25 mm to the left. The element moves
    // with it and keeps its distance of 8 units from the label's corner.
    EXPECT_NEAR(reloaded->frame->x - session->origin().x(), 8, 0.5);
}

} // namespace
} // namespace orv
