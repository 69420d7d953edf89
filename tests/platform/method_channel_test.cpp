/*
 * Exercises calls between two sides that share nothing but a channel name. A call goes to the
 * handler set under that name and returns a future, which the handler completes through its reply
 * function, at once or later. The tests cover a call without a handler, a delayed answer, an
 * unknown method and a handler that throws. Each test clears its handler at the end.
 */
#include "platform/method_channel.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace orv {
namespace {

TEST(MethodChannelTest, AnswersComeFromTheHandlerOfTheChannelName)
{
    const MethodChannel caller(QStringLiteral("com.example/printing"));
    // With no handler under the name, the future is already finished and holds NotImplemented, so
    // a caller does not wait for an answer that cannot come.
    QFuture<MethodResult> missing = caller.invokeMethod(QStringLiteral("showPrinterProperties"));
    ASSERT_TRUE(missing.isFinished());
    EXPECT_EQ(missing.result().kind, MethodResult::Kind::NotImplemented);

    // The answering side holds its own channel object of the same name and answers later.
    const MethodChannel host(QStringLiteral("com.example/printing"));
    host.setMethodCallHandler([](const QString& method,
                                 const QVariant& arguments,
                                 const MethodChannel::Reply& reply) {
        if (method != u"showPrinterProperties") {
            reply(MethodResult::notImplemented());
            return;
        }
        const QString printer = arguments.toMap().value(QStringLiteral("printer")).toString();
        // The zero timer delays the answer until events are processed, after the handler has
        // returned. The lambda holds its own copies of reply and printer for that reason.
        QTimer::singleShot(0, [reply, printer] {
            reply(MethodResult::success(QVariantMap{{QStringLiteral("code"), printer.isEmpty() ? -1 : 0}}));
            // A second answer is dropped: the result stays Success and resultCount stays 1.
            reply(MethodResult::error(QStringLiteral("late"), QStringLiteral("second answer")));
        });
    });
    QFuture<MethodResult> answer = caller.invokeMethod(QStringLiteral("showPrinterProperties"),
                                                       QVariantMap{{QStringLiteral("printer"), "Office"}});
    EXPECT_FALSE(answer.isFinished());
    // The timer needs a running event loop, so events are pumped here; blocking on the future in
    // this thread would keep the answer from arriving.
    while (!answer.isFinished())
        QCoreApplication::processEvents();
    EXPECT_EQ(answer.result().kind, MethodResult::Kind::Success);
    EXPECT_EQ(answer.result().value.toMap().value(QStringLiteral("code")).toInt(), 0);
    EXPECT_EQ(answer.resultCount(), 1);
    EXPECT_EQ(caller.invokeMethod(QStringLiteral("other")).result().kind, MethodResult::Kind::NotImplemented);
    host.setMethodCallHandler({});
}

TEST(MethodChannelTest, AHandlerThatThrowsAnswersAnError)
{
    const MethodChannel channel(QStringLiteral("com.example/failing"));
    channel.setMethodCallHandler([](const QString&, const QVariant&, const MethodChannel::Reply&) {
        throw std::runtime_error("driver dialog unavailable");
    });
    // The exception does not reach the caller. It becomes an Error with code "-1" and the
    // exception's text as message.
    const MethodResult result = channel.invokeMethod(QStringLiteral("any")).result();
    EXPECT_EQ(result.kind, MethodResult::Kind::Error);
    EXPECT_EQ(result.code, QStringLiteral("-1"));
    EXPECT_EQ(result.message, QStringLiteral("driver dialog unavailable"));
    channel.setMethodCallHandler({});
}

} // namespace
} // namespace orv
