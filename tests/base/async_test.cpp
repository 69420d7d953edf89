#include "base/async.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

namespace orv {
namespace {

class AsyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Async::setFailureReporter([this](const QString& detail) { reports.append(detail); });
    }

    void TearDown() override { Async::setFailureReporter({}); }

    QStringList reports;
};

struct NotStandard
{};

// A continuation that throws leaves one report with what it said, whatever it threw; the future still
// ends with the exception, and nothing is reported for one that does not throw.
TEST_F(AsyncTest, AThrowingContinuationIsReportedOnceAndItsFutureKeepsTheException)
{
    struct Case
    {
        const char* name;
        std::function<int(int)> body;
        QString report;
    };

    const Case cases[] = {
            {"returns", [](int value) { return value + 1; }, {}},
            {"std exception",
             [](int) -> int { throw std::runtime_error("the list broke"); },
             "the list broke"},
            {"anything else",
             [](int) -> int { throw NotStandard{}; },
             "an exception that is not a std::exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        QObject context;
        QPromise<int> promise;
        QFuture<int> continued =
                promise.future().then(&context, Async::reported([&c](int value) { return c.body(value); }));
        promise.start();
        promise.addResult(41);
        promise.finish();
        ASSERT_TRUE(QTest::qWaitFor([&continued] { return continued.isFinished(); }, 5000));
        if (c.report.isEmpty()) {
            EXPECT_EQ(continued.result(), 42);
            EXPECT_TRUE(reports.isEmpty());
        } else {
            EXPECT_EQ(reports, QStringList{c.report});
            EXPECT_ANY_THROW(continued.waitForFinished());
        }
    }
}

// A continuation on the producer's thread, as the catalogue's own steps run on its worker, is reported too.
TEST_F(AsyncTest, AContinuationOnAWorkerThreadIsReported)
{
    QPromise<void> promise;
    QFuture<void> continued = promise.future().then(
            QtFuture::Launch::Sync, Async::reported([] { throw std::logic_error("worker step broke"); }));
    QThread* worker = QThread::create([&promise] {
        promise.start();
        promise.finish();
    });
    worker->start();
    ASSERT_TRUE(worker->wait(5000));
    delete worker;
    ASSERT_TRUE(continued.isFinished());
    EXPECT_EQ(reports, QStringList{QStringLiteral("worker step broke")});
}

} // namespace
} // namespace orv
