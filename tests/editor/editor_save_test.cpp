#include "editor_fixture.h"
#include "model/el_qr_code_style.h"
#include "store/sqlite_db.h"
#include "store/template_db_helper.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace orv {
namespace {

using test::EditorFixture;

constexpr int kWaitMs = 10000;

class EditorSaveTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        m_catalogue = std::make_unique<TemplateDbHelper>(m_dir.filePath(QStringLiteral("data")));
        ASSERT_TRUE(m_catalogue->opened().result().ok());
    }

    std::unique_ptr<EditorSession> open(std::shared_ptr<TemplateSet> set)
    {
        auto session = std::make_unique<EditorSession>(set, std::make_shared<ActionStack>(), &host);
        session->setCatalogue(m_catalogue.get());
        session->layoutWindow(QSizeF(1280, 720));
        session->load();
        drain();
        return session;
    }

    // Runs an operation of the session to its end, through its timers and the catalogue's worker.
    bool finish(EditorSession& session, const std::function<void()>& start)
    {
        bool done = false;
        bool ok = false;
        auto connection = QObject::connect(&session, &EditorSession::saveFinished, [&](int, bool result) {
            done = true;
            ok = result;
        });
        start();
        const bool finished = QTest::qWaitFor([&] { return done; }, kWaitMs);
        QObject::disconnect(connection);
        drain();
        return finished && ok;
    }

    std::optional<TemplateFile> row(qint64 id)
    {
        auto found = m_catalogue->getTemplateSetById(id).result();
        return found.ok() ? *found : std::nullopt;
    }

    static void fill(EditorSession& session, int count)
    {
        for (int i = 0; i < count; ++i)
            session.addElementAt(ElementType::Line, session.origin().x() + i, session.origin().y() + 10);
    }

    std::unique_ptr<TemplateDbHelper> m_catalogue;
};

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
        while (session->elements().size() - 2 < static_cast<std::size_t>(step.elements))
            fill(*session, 1);
        while (session->elements().size() - 2 > static_cast<std::size_t>(step.elements)) {
            session->select(session->elements().back());
            session->deleteSelection();
        }
        ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
        const auto stored = row(1001);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(set->templateFilePath.has_value(), step.file);
        if (set->templateFilePath) {
            EXPECT_TRUE(QFile::exists(documents() + QLatin1Char('/') + *set->templateFilePath));
        }
        EXPECT_EQ(stored->templates.front().elements.size(), static_cast<std::size_t>(step.elements));
        EXPECT_EQ(host.toasts.back(), QStringLiteral("1 templateSaveSucceed"));
    }
    // The live elements are where they were: the conversion never left them shifted.
    EXPECT_GE(session->elements()[2]->frame->x, session->origin().x());
    EXPECT_EQ(host.loadingShown, host.loadingHidden);

    // Reopening shows the fifty.
    auto reopened = std::make_shared<TemplateSet>(*row(1001));
    auto again = open(reopened);
    EXPECT_EQ(again->elements().size(), 52u);
}

TEST_F(EditorSaveTest, SaveKeepsThePrintCountThePrintPageStored)
{
    auto set = newSet(1002);
    set->tm_count = 0;
    auto session = open(set);
    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    ASSERT_TRUE(m_catalogue->updateByPrintCount(1002, 25).result().ok());
    fill(*session, 1);
    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    EXPECT_EQ(row(1002)->tm_count, 25);
    EXPECT_EQ(set->tm_count, 25);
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
    other->styleAs<ElQRCodeStyle>()->templateCurrent = false;

    ASSERT_TRUE(finish(*session, [&] { session->save(2, QStringLiteral("9")); }));
    EXPECT_EQ(host.printPagesOpened, 1);
    const auto stored = row(1006);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->path, QStringLiteral("9"));
    QStringList ids;
    for (const TElement& element : stored->templates.front().elements) {
        ElQRCodeStyle style;
        style.parseStyle(element.style);
        ids << style.relevanceId;
    }
    // A code that links the template being edited names this set; the other keeps its own link.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("1006"), QStringLiteral("42")}));
    // Closing the print page reloaded the page from the set.
    EXPECT_EQ(session->elements().size(), 4u);
    EXPECT_TRUE(session->rulersVisible());

    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    EXPECT_EQ(row(1006)->path, QStringLiteral("9"));
}

TEST_F(EditorSaveTest, FailingCatalogueWriteReportsAndKeepsTheOldRow)
{
    auto set = newSet(1003);
    auto session = open(set);
    fill(*session, 2);
    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    {
        // Another connection makes every insert into the table fail.
        auto db = SqliteDb::open(m_catalogue->filePath());
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(
                db.value()
                        ->execute(QStringLiteral("create trigger refuse before insert on table_templateSet "
                                                 "begin select raise(abort, 'refused'); end"))
                        .ok());
    }
    fill(*session, 3);
    EXPECT_FALSE(finish(*session, [&] { session->save(0); }));
    EXPECT_EQ(host.toasts.back(), QStringLiteral("-1 templateSaveFail"));
    EXPECT_EQ(row(1003)->templates.front().elements.size(), 2u);
    EXPECT_EQ(host.loadingShown, host.loadingHidden);
}

TEST_F(EditorSaveTest, SaveAsStoresACopyAndLeavesTheOriginalAlone)
{
    auto set = newSet(1004);
    auto session = open(set);
    auto qr = session->addElementAt(ElementType::QR, session->origin().x() + 5, session->origin().y() + 5);
    qr->styleAs<ElQRCodeStyle>()->qrType = ElQRCodeStyle::kTemplateQR;
    ASSERT_TRUE(finish(*session, [&] { session->save(0); }));
    const TemplateFile original = *row(1004);
    fill(*session, 2);
    host.paths = {QStringLiteral("Copy"), QStringLiteral("7")};
    ASSERT_TRUE(finish(*session, [&] { session->showSaveAsDialog(); }));
    EXPECT_EQ(host.toasts.back(), QStringLiteral("1 saveAsToast"));

    EXPECT_TRUE(row(1004)->sameStoredFields(original));
    EXPECT_EQ(session->templateSet()->id, 1004);
    auto copies = m_catalogue->getTemplateFileListByPath(QStringLiteral("7")).result();
    ASSERT_TRUE(copies.ok());
    ASSERT_EQ(copies->size(), 1);
    const TemplateFile& copy = copies->front();
    EXPECT_EQ(copy.name, QStringLiteral("Copy"));
    EXPECT_NE(copy.id, 1004);
    EXPECT_EQ(copy.templates.front().elements.size(), 3u);
    // The copy's template QR links the copy; the edited set's own code still links the set.
    ElQRCodeStyle linked;
    for (const TElement& stored : copy.templates.front().elements) {
        if (stored.type == elementTypeCode(ElementType::QR))
            linked.parseStyle(stored.style);
    }
    EXPECT_EQ(linked.relevanceId, QString::number(copy.id));
    EXPECT_EQ(qr->styleAs<ElQRCodeStyle>()->relevanceId, QStringLiteral("1004"));
}

TEST_F(EditorSaveTest, ExportWritesTheLabelAtOnePixelPerDot)
{
    auto set = newSet(1005, 50, 30);
    auto session = open(set);
    fill(*session, 1);
    const QPointF before(session->elements().back()->frame->x, session->elements().back()->frame->y);
    for (const int kind : {3, 4}) {
        SCOPED_TRACE(kind);
        const QString chosen = m_dir.filePath(QStringLiteral("out")); // no extension given
        host.paths = {chosen};
        ASSERT_TRUE(finish(*session, [&] { session->exportImage(kind); }));
        const QString written = chosen + (kind == 3 ? QStringLiteral(".png") : QStringLiteral(".jpg"));
        const QImage image(written);
        EXPECT_EQ(image.size(), QSize(400, 240));
        EXPECT_EQ(host.suggestedNames.back(),
                  kind == 3 ? QStringLiteral("Box.png") : QStringLiteral("Box.jpg"));
        EXPECT_EQ(host.toasts.back(), QStringLiteral("1 保存图片成功"));
    }
    EXPECT_EQ(QPointF(session->elements().back()->frame->x, session->elements().back()->frame->y), before);

    // A picture that cannot be moved into place (here it vanished while the dialog was open) keeps the
    // file that was there and reports no success.
    const QString kept = m_dir.filePath(QStringLiteral("kept.png"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    host.paths = {kept};
    host.toasts.clear();
    host.beforeSaveAnswer = [&] { QDir(documents()).removeRecursively(); };
    EXPECT_FALSE(finish(*session, [&] { session->exportImage(3); }));
    EXPECT_TRUE(host.toasts.isEmpty());
    QFile check(kept);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("old"));
}

} // namespace
} // namespace orv
