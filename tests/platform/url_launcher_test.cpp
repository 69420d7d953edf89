#include "platform/url_launcher.h"

#include "platform/file_dialogs.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(UrlLauncherTest, OnlyWebAndMailAddressesAreHandedOver)
{
    struct Case
    {
        const char* address;
        bool opened;
    };

    const Case cases[] = {
            {"https://example.com/help", true},
            {"HTTP://EXAMPLE.COM", true},
            {"mailto:help@example.com", true},
            {"  https://example.com  ", true},
            {"file:///etc/passwd", false},
            {"javascript:alert(1)", false},
            {"ftp://example.com/file", false},
            {"label://app/mall", false},
            {"smb://server/share", false},
            {"https://", false},
            {"mailto:", false},
            {"/usr/bin/xterm", false},
            {"", false},
    };
    QStringList opened;
    UrlLauncher::setOpener([&](const QUrl& url) {
        opened.append(url.toString());
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Comparing the count before and after ties each call to its row: an accepted address
        // reaches the opener exactly once, a refused one not at all.
        const qsizetype before = opened.size();
        EXPECT_EQ(UrlLauncher::launch(QString::fromUtf8(c.address)), c.opened);
        EXPECT_EQ(opened.size() - before, c.opened ? 1 : 0);
    }
    // The opener refers to the local list, so it must be removed before the list goes out of
    // scope.
    UrlLauncher::setOpener({});
}

TEST(FileDialogsTest, QueuedAnswersStandInForTheDialogInOrder)
{
    // One queue serves the open, save and multiple-file calls alike, and each call takes the
    // oldest answer.
    FileDialogs::queueAnswer({QStringLiteral("/data/a.xlsx")});
    FileDialogs::queueAnswer({});
    FileDialogs::queueAnswer({QStringLiteral("/data/b.png"), QStringLiteral("/data/c.png")});
    EXPECT_EQ(FileDialogs::getOpenFileName(nullptr, QStringLiteral("Open")), QStringLiteral("/data/a.xlsx"));
    // An empty answer is a cancelled dialog.
    EXPECT_EQ(FileDialogs::getSaveFileName(nullptr, QStringLiteral("Save"), QStringLiteral("x.png")),
              std::nullopt);
    EXPECT_EQ(FileDialogs::getOpenFileNames(nullptr, QStringLiteral("Open")).size(), 2);
    // Once the queue is empty, the dialogs still do not open while tests drive them.
    EXPECT_EQ(FileDialogs::getOpenFileName(nullptr, QStringLiteral("Open")), std::nullopt);
    FileDialogs::clearQueuedAnswers();
    EXPECT_FALSE(FileDialogs::hasQueuedAnswers());
}

} // namespace
} // namespace orv
