#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

// One QApplication for every test, headless, in UTC, with one known font so that text measures repeat.
int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    tzset();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvelle-tests"));
    const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            QApplication::setFont(QFont(families.first(), 10));
    }
    return RUN_ALL_TESTS();
}
