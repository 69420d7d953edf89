#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Qt keeps an exception a future's continuation throws inside a future nobody reads, so every continuation
// given to `then` goes through Async::reported, which leaves a crash report first. A continuation given
// without it is found here, where no test could make it throw.
TEST(ContinuationsTest, EveryContinuationReportsWhatItThrows)
{
    static const QRegularExpression then(QStringLiteral(R"(\.then\()"));
    QStringList bare;
    int found = 0;
    QDirIterator files(QStringLiteral(ORV_SOURCE_DIR),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString code = QString::fromUtf8(file.readAll());
        QRegularExpressionMatchIterator it = then.globalMatch(code);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            // The arguments before the continuation's lambda: the context, a launch policy, the wrapper.
            const qsizetype lambda = code.indexOf(QLatin1Char('['), match.capturedEnd());
            if (lambda < 0)
                continue;
            ++found;
            if (!code.mid(match.capturedEnd(), lambda - match.capturedEnd())
                         .contains(QLatin1String("reported(")))
                bare << QStringLiteral("%1:%2")
                                .arg(QFileInfo(file.fileName()).fileName())
                                .arg(code.left(match.capturedStart()).count(QLatin1Char('\n')) + 1);
        }
    }
    EXPECT_GT(found, 40);
    EXPECT_TRUE(bare.isEmpty()) << bare.join(QStringLiteral("\n")).toStdString();
}

} // namespace
