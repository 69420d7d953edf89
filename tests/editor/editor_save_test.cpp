/*
 * Saves, copies and exports template sets through an editor session backed by a catalogue on disk,
 * then checks the outcome in the catalogue row, in the files of the set's folder and in the toasts
 * the stub host collected. Each test uses a set id of its own, opens a session, adds elements and
 * runs the action through finish, which waits for the session's saveFinished signal. Answers to
 * dialogs must be queued on the host before the action starts, because the stub replies at once.
 * Where the catalogue's own interface is not enough, a second SQLite connection reads or changes
 * the same database file.
 */
#include "editor_fixture.h"
#include "model/el_qr_code_style.h"
#include "store/sqlite_db.h"
#include "store/template_db_helper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

namespace orv {
namespace {

using test::EditorFixture;

// Limits only the wait for the missing-file toast; finish has a limit of its own.
constexpr int kWaitMs = 10000;

class EditorSaveTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: it sets the documents root and clears the shared clipboard and
        // event bus before the catalogue opens.
        EditorFixture::SetUp();
        m_catalogue = std::make_unique<TemplateDbHelper>(m_dir.filePath(QStringLiteral("data")));
        // The catalogue opens asynchronously; result() blocks until that has ended, so no test
        // starts on a half-opened database.
        ASSERT_TRUE(m_catalogue->opened().result().ok());
    }

    std::unique_ptr<EditorSession> open(std::shared_ptr<TemplateSet> set)
    {
        return openSession(std::move(set), m_catalogue.get());
    }

    // Queries afresh on each call, so two calls around a save can be compared. A failed read gives
    // no value, and tests that dereference the result directly rely on a save that succeeded
    // before.
    std::optional<TemplateFile> row(qint64 id)
    {
        auto found = m_catalogue->getTemplateSetById(id).result();
        return found.ok() ? *found : std::nullopt;
    }

    QString absolute(const QString& relative) const { return documents() + QLatin1Char('/') + relative; }

    // The thumbnails and template files in a set's folder.
    QStringList setFolder(qint64 id) const
    {
        // The pattern's trailing star also catches names that go on after the extension, so
        // leftovers of a write show up. Sorting by name lets two listings be compared as they are.
        return QDir(absolute(FileUtils::getTemplateSetDirPath(id)))
                .entryList(
                        {QStringLiteral("thumb_*"), QStringLiteral("*.vtemplate*")}, QDir::Files, QDir::Name);
    }

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads the same as an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The template file the row names, as another program would change it.
    void setStoredFile(qint64 id, const QString& relative)
    {
        auto db = SqliteDb::open(m_catalogue->filePath());
        ASSERT_TRUE(db.ok());
        // The path is bound as UTF-8 bytes, the form storedFile decodes.
        ASSERT_TRUE(db.value()
                            ->execute(QStringLiteral("update table_templateSet set templates=? where id=?"),
                                      {relative.toUtf8(), id})
                            .ok());
    }

    QString storedFile(qint64 id)
    {
        auto db = SqliteDb::open(m_catalogue->filePath());
        auto rows = db.value()->query(
                QStringLiteral("select save_local, templates from table_templateSet where id=?"), {id});
        // The templates column is taken as a path only when save_local is 1; a failed query, a
        // missing row or any other value gives an empty string.
        if (!rows.ok() || rows->isEmpty() || rows->first().value("save_local").toInt() != 1)
            return {};
        return QString::fromUtf8(rows->first().value("templates").toByteArray());
    }

    static void fill(EditorSession& session, int count)
    {
        // Each line starts one unit right of the last, but every call begins again at the origin,
        // so repeated calls put lines on the same spot. The tests depend on the number of lines,
        // not on their places.
        for (int i = 0; i < count; ++i)
            session.addElementAt(ElementType::Line, session.origin().x() + i, session.origin().y() + 10);
    }

    // Being a member of the derived class, it is destroyed before the base's temporary folder that
    // holds its database.
    std::unique_ptr<TemplateDbHelper> m_catalogue;
};

// One session and one set go through all three steps, so each save starts from what the last one
// stored and both crossings of the limit are covered.
TEST_F(EditorSaveTest, LargePagesGoToTheTemplateFileAndComeBackToTheRow)
{
    auto set = newSet(1001);
    auto session = open(set);

    struct Step
    {
        int elements;
        bool file;
    };

    // Fifty elements fit the row; the fifty-first sends the pages to the set's template file, and a
    // page back at fifty goes back into the row.
    for (const Step step : {Step{50, false}, Step{51, true}, Step{50, false}}) {
        SCOPED_TRACE(step.elements);
        // The first two elements are the background frames and are not counted: at 51 lines the
        // list holds 53. With the frames present the unsigned subtraction cannot wrap.
        while (session->elements().size() - 2 < static_cast<std::size_t>(step.elements))
            fill(*session, 1);
        while (session->elements().size() - 2 > static_cast<std::size_t>(step.elements)) {
            session->select(session->elements().back());
            session->deleteSelection();
        }
        ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
        const auto stored = row(1001);
        ASSERT_TRUE(stored.has_value());
        // The save updates the live set too: its path appears at 51 elements and is cleared again
        // at 50.
        EXPECT_EQ(set->templateFilePath.has_value(), step.file);
        if (set->templateFilePath) {
            EXPECT_TRUE(QFile::exists(documents() + QLatin1Char('/') + *set->templateFilePath));
        }
        EXPECT_EQ(stored->templates.front().elements.size(), static_cast<std::size_t>(step.elements));
        EXPECT_EQ(host.toasts.back(), QStringLiteral("1 templateSaveSucceed"));
    }
    // The live elements are where they were: the conversion never left them shifted.
    EXPECT_GE(session->elements()[2]->frame->x, session->origin().x());
    // Each of the three saves has to take down the loading sign it put up.
    EXPECT_EQ(host.loadingShown, host.loadingHidden);

    // Reopening shows the fifty.
    auto reopened = std::make_shared<TemplateSet>(*row(1001));
    auto again = open(reopened);
    // Fifty lines plus the two background frames.
    EXPECT_EQ(again->elements().size(), 52u);
}

TEST_F(EditorSaveTest, SaveKeepsThePrintCountThePrintPageStored)
{
    auto set = newSet(1002);
    set->tm_count = 0;
    auto session = open(set);
    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    // Changes the row only: the open set still holds 0. The next save must take over the row's 25,
    // not write its own 0, and bring the set up to date as well.
    ASSERT_TRUE(m_catalogue->updateByPrintCount(1002, 25).result().ok());
    fill(*session, 1);
    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    EXPECT_EQ(row(1002)->tm_count, 25);
    EXPECT_EQ(set->tm_count, 25);
}

// The library moves a set while its tab is open; the tab's next save once put it back in the old folder,
// or in none at all when that folder had been deleted.
TEST_F(EditorSaveTest, SaveKeepsTheFolderTheLibraryMovedTheSetTo)
{
    auto set = newSet(1009);
    set->path = QStringLiteral("old");
    auto session = open(set);
    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    ASSERT_EQ(row(1009)->path, QStringLiteral("old"));
    // From here the row says "new" while the open set still says "old"; the save below has to
    // follow the row.
    ASSERT_EQ(m_catalogue->moveFile(1009, QStringLiteral("new")).result().value(), 1);
    fill(*session, 1);
    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    EXPECT_EQ(row(1009)->path, QStringLiteral("new"));
    EXPECT_EQ(set->path, QStringLiteral("new"));
    EXPECT_EQ(row(1009)->templates.front().elements.size(), 1u) << "the edit itself is saved";
}

TEST_F(EditorSaveTest, SavePlacesANewSetRelinksItsTemplateCodesAndOpensThePrintPage)
{
    auto set = newSet(1006);
    auto session = open(set);
    auto linked =
            session->addElementAt(ElementType::QR, session->origin().x() + 5, session->origin().y() + 5);
    auto other =
            session->addElementAt(ElementType::QR, session->origin().x() + 50, session->origin().y() + 5);
    for (const auto& code : {linked, other}) {
        auto* style = code->styleAs<ElQRCodeStyle>();
        style->qrType = ElQRCodeStyle::kTemplateQR;
        style->relevanceId = QStringLiteral("42");
    }
    // This flag alone tells the two codes apart. Both start with the link 42; the save rewrites
    // the one left at the default to 1006 and must not touch this one.
    other->styleAs<ElQRCodeStyle>()->templateCurrent = false;

    // With 2 the save goes on to the print page, and the second argument becomes the folder of the
    // set, which has none yet. The stub closes the print page at once.
    ASSERT_TRUE(finish(*session, [&] { session->save(2, QStringLiteral("9")); }));
    EXPECT_EQ(host.printPagesOpened, 1);
    const auto stored = row(1006);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->path, QStringLiteral("9"));
    QStringList ids;
    for (const TElement& element : stored->templates.front().elements) {
        ElQRCodeStyle style;
        // Read from the stored style text, not from the live element, in the order the codes were
        // added.
        style.parseStyle(element.style);
        ids << style.relevanceId;
    }
    // A code that links the template being edited names this set; the other keeps its own link.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("1006"), QStringLiteral("42")}));
    // Closing the print page reloaded the page from the set.
    EXPECT_EQ(session->elements().size(), 4u);
    EXPECT_TRUE(session->rulersVisible());

    // No folder is given this time, so the one from the first save must stay.
    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    EXPECT_EQ(row(1006)->path, QStringLiteral("9"));
}

TEST_F(EditorSaveTest, FailingCatalogueWriteReportsAndKeepsTheOldRow)
{
    auto set = newSet(1003);
    auto session = open(set);
    fill(*session, 2);
    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    // Taken before the failing save, as the value that both the row and the live set must still
    // hold afterwards.
    const QString thumbnail = *row(1003)->thumbnail;
    ASSERT_TRUE(QFile::exists(absolute(thumbnail)));
    {
        // Another connection makes every write to the table fail.
        auto db = SqliteDb::open(m_catalogue->filePath());
        // Triggers are part of the database file, so they also bind the catalogue's own connection
        // and outlast this one, which closes at the end of the block.
        ASSERT_TRUE(db.ok());
        for (const char* event : {"insert", "update"}) {
            // Both kinds of write are refused, so the test does not depend on which one a save
            // uses. arg() fills every %1, which gives refuse_insert before insert and
            // refuse_update before update.
            ASSERT_TRUE(db.value()
                                ->execute(QStringLiteral("create trigger refuse_%1 before %1 on "
                                                         "table_templateSet begin select raise(abort, "
                                                         "'refused'); end")
                                                  .arg(QLatin1String(event)))
                                .ok());
        }
    }
    // The session now holds five lines while the row must stay at two.
    fill(*session, 3);
    EXPECT_FALSE(finish(*session, [&] { session->save(0); }));
    EXPECT_EQ(host.toasts.back(), QStringLiteral("-1 templateSaveFail"));
    EXPECT_EQ(row(1003)->templates.front().elements.size(), 2u);
    EXPECT_EQ(host.loadingShown, host.loadingHidden);
    // The row still names its thumbnail, which is still there, and the failed save's own is gone.
    EXPECT_EQ(row(1003)->thumbnail, thumbnail);
    EXPECT_EQ(set->thumbnail, thumbnail);
    // Two lines fit in the row, so there is no template file and the old thumbnail is the only
    // file expected.
    EXPECT_EQ(setFolder(1003), QStringList{QFileInfo(thumbnail).fileName()});
}

// A set whose template file could not be found opened as an empty page with no word of it, and a save
// then wrote the empty page over the set.
TEST_F(EditorSaveTest, ASetWhoseTemplateFileIsMissingSaysSoAndIsNotSavedOver)
{
    auto set = newSet(1007);
    auto session = open(set);
    // One more than the row takes, so that the set has a template file to lose.
    fill(*session, 51);
    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    const QString file = *set->templateFilePath;
    session.reset();

    struct Case
    {
        const char* name;
        std::function<void()> lose;
        std::function<void()> findAgain;
        // What the templates column must still hold after the refused save.
        QString stored;
    };

    // Lies beside the Documents folder, which is where "../away.vtemplate" leads from there. The
    // first case moves the file here; the second leaves the file in place and changes only the
    // path in the row.
    const QString away = m_dir.filePath(QStringLiteral("away.vtemplate"));
    const Case cases[] = {
            {"missing",
             [&] { ASSERT_TRUE(QFile::rename(absolute(file), away)); },
             [&] { ASSERT_TRUE(QFile::rename(away, absolute(file))); },
             file},
            {"outside the documents folder",
             [&] { setStoredFile(1007, QStringLiteral("../away.vtemplate")); },
             [&] { setStoredFile(1007, file); },
             QStringLiteral("../away.vtemplate")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.lose();
        // Drops the toasts of earlier saves, because the whole list is compared below and must
        // hold exactly one.
        host.toasts.clear();
        auto opened = std::make_shared<TemplateSet>(*row(1007));
        auto lost = open(opened);
        // The toast may come after the session has opened, so the event loop has to run for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host.toasts.isEmpty(); }, kWaitMs));
        EXPECT_EQ(host.toasts, QStringList{QStringLiteral("-1 templateFileMissing")});

        // Gives the save a page of one line that would replace the stored 51 if it went through.
        fill(*lost, 1);
        EXPECT_FALSE(finish(*lost, [&] { lost->save(0); }));
        EXPECT_EQ(host.toasts.back(), QStringLiteral("-1 templateFileMissing"));
        EXPECT_EQ(storedFile(1007), c.stored);
        lost.reset();

        // Both cases work on set 1007, so each one undoes its loss before the next begins. The
        // reread then shows the 51 lines untouched by the refused save.
        c.findAgain();
        auto found = std::make_shared<TemplateSet>(*row(1007));
        EXPECT_FALSE(found->missingTemplateFile);
        EXPECT_EQ(found->templates.front().elements.size(), 51u);
    }
}

// Closing a tab and exporting a picture convert the elements in memory; they once also rewrote the set's
// template file in place, so unsaved edits reached the library behind the user's back.
TEST_F(EditorSaveTest, OnlyASaveWritesTheTemplateFile)
{
    auto set = newSet(1008);
    auto session = open(set);
    fill(*session, 51);
    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    const QStringList saved = setFolder(1008);
    const QByteArray stored = readAll(absolute(*set->templateFilePath));

    // Leaves 53 lines in the session against 51 in the file, so a stray write would change the
    // bytes.
    fill(*session, 2);
    // The picture goes outside the set's folder and cannot disturb the listing compared below.
    host.paths = {m_dir.filePath(QStringLiteral("out.png"))};
    ASSERT_TRUE(finish(*session, [&] { session->exportImage(3); }));
    session.reset();
    EXPECT_EQ(setFolder(1008), saved);
    EXPECT_EQ(storedFile(1008), *set->templateFilePath);
    // The bytes are compared because a rewrite in place would keep both the file name and the
    // row's path.
    EXPECT_EQ(readAll(absolute(storedFile(1008))), stored);
}

TEST_F(EditorSaveTest, SaveAsStoresACopyAndLeavesTheOriginalAlone)
{
    auto set = newSet(1004);
    auto session = open(set);
    auto qr = session->addElementAt(ElementType::QR, session->origin().x() + 5, session->origin().y() + 5);
    qr->styleAs<ElQRCodeStyle>()->qrType = ElQRCodeStyle::kTemplateQR;
    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    // The row as it was with the QR code alone; the two lines added next are never saved to this
    // set.
    const TemplateFile original = *row(1004);
    fill(*session, 2);
    // Answered in order: first the name of the copy, then its folder.
    host.paths = {QStringLiteral("Copy"), QStringLiteral("7")};
    ASSERT_TRUE(finish(*session, [&] { session->showSaveAsDialog(); }));
    EXPECT_EQ(host.toasts.back(), QStringLiteral("1 saveAsToast"));

    EXPECT_TRUE(row(1004)->sameStoredFields(original));
    // The session goes on editing the original, not the copy.
    EXPECT_EQ(session->templateSet()->id, 1004);
    auto copies = m_catalogue->getTemplateFileListByPath(QStringLiteral("7")).result();
    ASSERT_TRUE(copies.ok());
    ASSERT_EQ(copies->size(), 1);
    const TemplateFile& copy = copies->front();
    EXPECT_EQ(copy.name, QStringLiteral("Copy"));
    EXPECT_NE(copy.id, 1004);
    // The QR code and the two unsaved lines: the copy is made from what the editor shows, not from
    // the stored row.
    EXPECT_EQ(copy.templates.front().elements.size(), 3u);
    // The copy's template QR links the copy; the edited set's own code still links the set.
    ElQRCodeStyle linked;
    for (const TElement& stored : copy.templates.front().elements) {
        if (stored.type == elementTypeCode(ElementType::QR))
            linked.parseStyle(stored.style);
    }
    EXPECT_EQ(linked.relevanceId, QString::number(copy.id));
    // The link of the copy must be written without touching the live element, which got its own id
    // from the first save.
    EXPECT_EQ(qr->styleAs<ElQRCodeStyle>()->relevanceId, QStringLiteral("1004"));
}

TEST_F(EditorSaveTest, ExportWritesTheLabelAtOnePixelPerDot)
{
    auto set = newSet(1005, 50, 30);
    auto session = open(set);
    fill(*session, 1);
    // The export converts the elements in memory, so the position is kept here to show that they
    // are put back exactly.
    const QPointF before(session->elements().back()->frame->x, session->elements().back()->frame->y);
    for (const int kind : {3, 4}) {
        SCOPED_TRACE(kind);
        const QString chosen = m_dir.filePath(QStringLiteral("out")); // no extension given
        host.paths = {chosen};
        ASSERT_TRUE(finish(*session, [&] { session->exportImage(kind); }));
        const QString written = chosen + (kind == 3 ? QStringLiteral(".png") : QStringLiteral(".jpg"));
        const QImage image(written);
        // The set is 50 × 30 mm at 8 dots per mm, so 400 × 240 pixels.
        EXPECT_EQ(image.size(), QSize(400, 240));
        EXPECT_EQ(host.suggestedNames.back(),
                  kind == 3 ? QStringLiteral("Box.png") : QStringLiteral("Box.jpg"));
        EXPECT_EQ(host.toasts.back(), QStringLiteral("1 saveImageDone"));
    }
    EXPECT_EQ(QPointF(session->elements().back()->frame->x, session->elements().back()->frame->y), before);

    // A picture that cannot be moved into place (here it vanished while the dialog was open) keeps the
    // file that was there and reports no success.
    const QString kept = m_dir.filePath(QStringLiteral("kept.png"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    // Closing flushes "old" to the disk before the export can reach the file.
    file.close();
    host.paths = {kept};
    host.toasts.clear();
    // Runs inside the stub's save dialog, before the path is returned, and so removes the picture
    // between its making and its move.
    host.beforeSaveAnswer = [&] { QDir(documents()).removeRecursively(); };
    EXPECT_FALSE(finish(*session, [&] { session->exportImage(3); }));
    EXPECT_TRUE(host.toasts.isEmpty());
    QFile check(kept);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // The old content shows that the target was not removed or emptied before the move was known
    // to work.
    EXPECT_EQ(check.readAll(), QByteArray("old"));
}

} // namespace
} // namespace orv
