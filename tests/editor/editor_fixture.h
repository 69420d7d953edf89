#pragma once

#include "base/event_bus.h"
#include "base/screen_utils.h"
#include "editor/action_stack.h"
#include "editor/editor_clipboard.h"
#include "editor/editor_host.h"
#include "editor/editor_session.h"
#include "model/template_set.h"
#include "render/render_text_measurer.h"
#include "store/file_utils.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace orv::test {

/// A window side that answers every dialog from what the test queued, and remembers the toasts.
class StubEditorHost : public EditorHost
{
public:
    QStringList toasts;
    int loadingShown = 0;
    int loadingHidden = 0;
    /// Answers of the file and name dialogs in order; none left answers as a cancel.
    QStringList paths;
    std::deque<std::vector<SpreadsheetColumn>> spreadsheets;
    std::vector<SpreadsheetRequest> spreadsheetRequests;
    std::deque<std::optional<QuoteChoice>> quotes;
    int printPagesOpened = 0;

    void toast(int level, const QString& key) override
    {
        toasts << QStringLiteral("%1 %2").arg(level).arg(key);
    }

    void showLoading(const QString&) override { ++loadingShown; }

    void hideLoading() override { ++loadingHidden; }

    void pickImageFile(const QString&, std::function<void(std::optional<QString>)> done) override
    {
        done(nextPath());
    }

    void pickLogo(std::function<void(std::optional<QString>)> done) override { done(nextPath()); }

    void pickSaveFile(const QString&,
                      const QString& name,
                      std::function<void(std::optional<QString>)> done) override
    {
        suggestedNames << name;
        if (beforeSaveAnswer)
            beforeSaveAnswer();
        done(nextPath());
    }

    void askSaveAsName(const QString&, std::function<void(std::optional<QString>)> done) override
    {
        done(nextPath());
    }

    void chooseTemplateLocation(std::function<void(std::optional<QString>)> done) override
    {
        done(nextPath());
    }

    void importSpreadsheet(const SpreadsheetRequest& request,
                           std::function<void(std::vector<SpreadsheetColumn>)> done) override
    {
        spreadsheetRequests.push_back(request);
        std::vector<SpreadsheetColumn> columns;
        if (!spreadsheets.empty()) {
            columns = spreadsheets.front();
            spreadsheets.pop_front();
        }
        done(columns);
    }

    void editTemplateSize(std::shared_ptr<TemplateSet> set, std::function<void()> done) override
    {
        if (resize)
            resize(*set);
        done();
    }

    /// What the template size dialog does to the set.
    std::function<void(TemplateSet&)> resize;

    void chooseQuote(const std::vector<ElDataPtr>&,
                     const ElDataPtr&,
                     const QString&,
                     std::function<void(std::optional<QuoteChoice>)> done) override
    {
        std::optional<QuoteChoice> choice;
        if (!quotes.empty()) {
            choice = quotes.front();
            quotes.pop_front();
        }
        done(choice);
    }

    void openPrintPage(std::shared_ptr<TemplateSet>, std::function<void()> done) override
    {
        ++printPagesOpened;
        done();
    }

    QStringList suggestedNames;
    /// Runs while the save-file dialog is open.
    std::function<void()> beforeSaveAnswer;

private:
    std::optional<QString> nextPath()
    {
        if (paths.isEmpty())
            return std::nullopt;
        return paths.takeFirst();
    }
};

/// Real text measures, documents in a temporary folder, an empty clipboard and a drained bus.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RenderTextMeasurer::install();
        ASSERT_TRUE(m_dir.isValid());
        FileUtils::setRoot(m_dir.filePath(QStringLiteral("Documents")));
        (void)FileUtils::init();
        EditorClipboard::instance() = {};
        EventBusExt::getDefault().drain();
    }

    void TearDown() override
    {
        EventBusExt::getDefault().drain();
        ScreenUtils::init1MM(8, 1);
    }

    /// The set loaded in a session laid out for 1280 × 720, saving into `catalogue` when given.
    std::unique_ptr<EditorSession> openSession(std::shared_ptr<TemplateSet> set,
                                               TemplateDbHelper* catalogue = nullptr)
    {
        auto session = std::make_unique<EditorSession>(set, std::make_shared<ActionStack>(), &host);
        if (catalogue != nullptr)
            session->setCatalogue(catalogue);
        session->layoutWindow(QSizeF(1280, 720));
        session->load();
        drain();
        return session;
    }

    /// Runs a save, save as or export of the session to its end, through its timers and the catalogue's
    /// worker; true when it succeeded.
    bool finish(EditorSession& session, const std::function<void()>& start)
    {
        bool done = false;
        bool ok = false;
        auto connection = QObject::connect(&session, &EditorSession::saveFinished, [&](int, bool result) {
            done = true;
            ok = result;
        });
        start();
        const bool finished = QTest::qWaitFor([&] { return done; }, 20000);
        QObject::disconnect(connection);
        drain();
        return finished && ok;
    }

    /// A set of `widthMm` × `heightMm` with no elements.
    static std::shared_ptr<TemplateSet> newSet(qint64 id, int widthMm = 50, int heightMm = 30)
    {
        return std::make_shared<TemplateSet>(
                TemplateSet::create(id, QStringLiteral("Box"), widthMm * 8, heightMm * 8, 1, 1));
    }

    static void drain() { EventBusExt::getDefault().drain(); }

    QString documents() const { return m_dir.filePath(QStringLiteral("Documents")); }

    StubEditorHost host;
    QTemporaryDir m_dir;
};

} // namespace orv::test
