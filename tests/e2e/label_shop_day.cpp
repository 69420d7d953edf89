#include "label_shop_day.h"

#include "app/run_app.h"
#include "base/screen_utils.h"
#include "editor/canvas_widget.h"
#include "editor/editor_session.h"
#include "editor/el_custom_content.h"
#include "host_window.h"
#include "platform/file_dialogs.h"
#include "platform/orv_application.h"
#include "print_fixture.h"
#include "shell/translations.h"
#include "store/file_utils.h"
#include "store/template_db_helper.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace orv::e2e {

Day& day()
{
    static Day d;
    return d;
}

void LabelShopDay::SetUp()
{
    if (day().failed)
        GTEST_SKIP() << "an earlier step failed";
}

void LabelShopDay::TearDown()
{
    FileDialogs::clearQueuedAnswers();
    if (HasFailure())
        day().failed = true;
}

QWidget* waitFor(const QString& name, QWidget* root, int timeoutMs)
{
    QWidget* found = nullptr;
    QWidget* base = root != nullptr ? root : day().window;
    (void)QTest::qWaitFor(
            [&] {
                const QList<QWidget*> all = base->findChildren<QWidget*>(name);
                for (QWidget* widget : all) {
                    if (widget->isVisible()) {
                        found = widget;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
    return found;
}

void settle()
{
    // A person's input waits in the queue behind what the program has posted; the test's is sent at once.
    QCoreApplication::processEvents();
}

void click(QWidget* target, Qt::MouseButton button)
{
    const QPointer<QWidget> widget(target);
    ASSERT_NE(widget, nullptr);
    settle();
    ASSERT_NE(widget, nullptr) << "gone before the click";
    QTest::mouseClick(widget, button, {}, widget->rect().center());
}

void doubleClick(QWidget* target, QPoint at)
{
    const QPointer<QWidget> widget(target);
    ASSERT_NE(widget, nullptr);
    settle();
    ASSERT_NE(widget, nullptr) << "gone before the click";
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    // QTest keeps the button pressed after a double-click; later moves would drag.
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

void typeInto(QWidget* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    click(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

void chooseInDropDown(QWidget* widget, int row)
{
    auto* combo = qobject_cast<QComboBox*>(widget);
    ASSERT_NE(combo, nullptr);
    settle();
    // A press opens the list (a release right after it is taken for the end of a drag and ignored); the
    // arrow keys walk the open list and Return picks the entry.
    QTest::mousePress(combo, Qt::LeftButton, {}, combo->rect().center());
    QAbstractItemView* list = combo->view();
    E2E_WAIT(list->isVisible());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(-5, -5));
    const int from = list->currentIndex().isValid() ? list->currentIndex().row() : combo->currentIndex();
    for (int i = from; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    for (int i = from; i > row; --i)
        QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->currentIndex().row(), row);
    QTest::keyClick(list, Qt::Key_Return);
    E2E_WAIT(!list->isVisible());
}

void chooseFromMenu(const std::function<QWidget*()>& find, const QString& key)
{
    // A listing may make its entries anew under the pointer; then the user points at the new one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        settle();
        const QPointer<QWidget> widget(find());
        ASSERT_FALSE(widget.isNull()) << "no such entry";
        QTest::mouseMove(day().window, QPoint(3, 3));
        QTest::mouseMove(day().window, QPoint(1, 1));
        QTest::mouseMove(widget, widget->rect().center());
        if (!QTest::qWaitFor([&widget] { return widget.isNull() || widget->underMouse(); }, 10000))
            FAIL() << "the pointer never got over the entry";
        if (widget.isNull())
            continue;
        // The entry under the pointer is the one the menu will act on, once the program has heard of it.
        settle();
        if (widget.isNull())
            continue;
        QTest::mouseClick(widget, Qt::RightButton, {}, widget->rect().center());
        click(waitFor(QStringLiteral("menu_") + key));
        return;
    }
    FAIL() << "the entry kept being made anew";
}

void answerAlert(bool sure)
{
    click(waitFor(sure ? QStringLiteral("alertRightButton") : QStringLiteral("alertLeftButton")));
}

QString alertMessage()
{
    auto* label = qobject_cast<QLabel*>(waitFor(QStringLiteral("alertMessage")));
    return label != nullptr ? label->text() : QString();
}

TemplatePage* editingPage()
{
    return qobject_cast<TemplatePage*>(waitFor(QStringLiteral("templatePage")));
}

QPoint onLabel(TemplatePage* page, double xMm, double yMm)
{
    const double mm1 = ScreenUtils::mm1();
    const QPointF origin = page->session().origin();
    return page->canvas()->toScreen(origin + QPointF(xMm * mm1, yMm * mm1)).toPoint();
}

void waitGuard(TemplatePage* page)
{
    E2E_WAIT(!page->commandBusy());
}

void addElement(TemplatePage* page, const char* button, double xMm, double yMm)
{
    ASSERT_NO_FATAL_FAILURE(waitGuard(page));
    QWidget* bar = page->findChild<QWidget*>(QStringLiteral("addBar"));
    ASSERT_NE(bar, nullptr);
    click(bar->findChild<QWidget*>(QString::fromLatin1(button)));
    // The add bar arms the canvas through the page's events; the pointer shows it.
    E2E_WAIT(page->session().addType().has_value());
    clickLabel(page, xMm, yMm, QString::fromLatin1(button) + QStringLiteral("@%1,%2").arg(xMm).arg(yMm));
    E2E_WAIT(!page->session().addType().has_value());
}

namespace {

// The canvas takes two releases on one element within 300 ms for a double-click, which opens its editor. A
// person's separate clicks on one element are further apart than that; so are the test's.
void awaitSeparateClick(const QString& element)
{
    static QHash<QString, QElapsedTimer> lastRelease;
    if (element.isEmpty())
        return;
    QElapsedTimer& last = lastRelease[element];
    if (last.isValid())
        (void)QTest::qWaitFor([&last] { return last.elapsed() > 350; }, 1000);
    last.start();
}

} // namespace

void clickLabel(TemplatePage* page, double xMm, double yMm, const QString& element)
{
    awaitSeparateClick(element);
    settle();
    QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, onLabel(page, xMm, yMm));
}

void dragOnLabel(TemplatePage* page, const QString& element, QPointF from, QPointF to)
{
    CanvasWidget* canvas = page->canvas();
    const QPoint start = onLabel(page, from.x(), from.y());
    const QPoint end = onLabel(page, to.x(), to.y());
    awaitSeparateClick(element);
    settle();
    QTest::mouseMove(canvas, start);
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(canvas, start + (end - start) * step / 4);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, end);
}

void save(TemplatePage* page, bool chooseFolder)
{
    const QList<QWidget*> earlier = day().window->findChildren<QWidget*>(QStringLiteral("toast"));
    ASSERT_NO_FATAL_FAILURE(waitGuard(page));
    click(page->findChild<QWidget*>(QStringLiteral("save")));
    if (chooseFolder)
        click(waitFor(QStringLiteral("chooserOk")));
    // Done when the success toast shows: a new one, with the tab marked saved.
    const QString done = orv::tr("templateSaveSucceed");
    E2E_WAIT(std::ranges::any_of(day().window->findChildren<QWidget*>(QStringLiteral("toast")),
                                 [&](QWidget* toast) {
                                     auto* text = toast->findChild<QLabel*>(QStringLiteral("toastText"));
                                     return toast->isVisible() && !earlier.contains(toast) && text != nullptr
                                            && text->text() == done;
                                 }));
}

void shortcut(TemplatePage* page, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    CanvasWidget* canvas = page->canvas();
    // Keys reach the canvas once the window is the active one and a click put the keyboard there.
    if (!day().window->isActiveWindow()) {
        day().window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(day().window));
    }
    if (QApplication::focusWidget() != canvas) {
        clickLabel(page, -2, -2);
        E2E_WAIT(QApplication::focusWidget() == canvas);
    }
    settle();
    QTest::keyClick(canvas, key, modifiers);
}

std::optional<QPointF> readout(TemplatePage* page)
{
    auto* x = page->findChild<QLabel*>(QStringLiteral("readoutX"));
    auto* y = page->findChild<QLabel*>(QStringLiteral("readoutY"));
    if (x == nullptr || y == nullptr)
        return std::nullopt;
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?"));
    const QRegularExpressionMatch mx = number.match(x->text());
    const QRegularExpressionMatch my = number.match(y->text());
    if (!mx.hasMatch() || !my.hasMatch())
        return std::nullopt;
    return QPointF(mx.captured().toDouble(), my.captured().toDouble());
}

QWidget* panel(TemplatePage* page, const char* name)
{
    return waitFor(QString::fromLatin1(name), page);
}

QImage canvasPicture(TemplatePage* page)
{
    return page->canvas()->grab().toImage();
}

void goHome()
{
    click(waitFor(QStringLiteral("homeTab")));
    QWidget* home = waitFor(QStringLiteral("homePage"));
    ASSERT_NE(home, nullptr);
    if (waitFor(QStringLiteral("localTemplatePage"), home, 1000) == nullptr)
        click(waitFor(QStringLiteral("homeTemplates"), home));
    ASSERT_NE(waitFor(QStringLiteral("localTemplatePage"), home), nullptr);
}

QWidget* cardNamed(const QString& name)
{
    settle();
    QWidget* card = nullptr;
    (void)QTest::qWaitFor(
            [&] {
                const QList<QWidget*> cards =
                        day().window->findChildren<QWidget*>(QStringLiteral("templateCard"));
                for (QWidget* candidate : cards) {
                    auto* label = candidate->findChild<QLabel*>(QStringLiteral("cardName"));
                    if (candidate->isVisible() && label != nullptr && label->text() == name) {
                        card = candidate;
                        return true;
                    }
                }
                return false;
            },
            10000);
    return card;
}

std::optional<TemplateFile> catalogueRow(qint64 id)
{
    const auto found = TemplateDbHelper::getInstance().getTemplateSetById(id).result();
    EXPECT_TRUE(found.ok());
    return found.ok() ? *found : std::nullopt;
}

QList<TemplateSet> catalogueEntries()
{
    const auto all = TemplateDbHelper::getInstance().getAllSetsByOffset().result();
    EXPECT_TRUE(all.ok());
    return all.ok() ? *all : QList<TemplateSet>();
}

bool setFolderExists(qint64 id)
{
    const auto folder = FileUtils::getFile(FileUtils::getTemplateSetDirPath(id));
    return folder && QDir(*folder).exists();
}

int lastJobId()
{
    const QList<test::SpooledJob> jobs = day().cups->jobs(QStringLiteral("Raw"));
    return jobs.isEmpty() ? 0 : jobs.back().id;
}

std::vector<QImage> printedPages(int afterJob)
{
    std::vector<QImage> pages;
    test::CupsDaemon& cups = *day().cups;
    EXPECT_TRUE(cups.waitForJobsToEnd(QStringLiteral("Raw")));
    for (const test::SpooledJob& job : cups.jobs(QStringLiteral("Raw"))) {
        if (job.id <= afterJob)
            continue;
        const test::PdfReadBack read = test::readPdf(cups.spooledDocument(job.id));
        EXPECT_GT(read.pages, 0) << "job " << job.id << " " << job.title.toStdString();
        pages.insert(pages.end(), read.images.begin(), read.images.end());
    }
    return pages;
}

std::vector<std::string> code128On(const QImage& page)
{
    // Band by band from the top, one symbol at most in each: reading several symbols at once trips an
    // assertion of zxing-cpp's for linear codes.
    constexpr int kBands = 12;
    const int band = page.height() / kBands;
    std::vector<std::string> texts;
    for (int i = 0; i < kBands; ++i) {
        for (const std::string& text : test::decodeCode128(page.copy(0, i * band, page.width(), band))) {
            if (texts.empty() || texts.back() != text)
                texts.push_back(text);
        }
    }
    return texts;
}

namespace {

/// Runs the steps once the program's window shows, inside its event loop, then quits as a user does.
class StepRunner : public QObject
{
public:
    explicit StepRunner(QWidget& window)
        : m_window(window)
    {
        window.installEventFilter(this);
    }

    int failures = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show && !m_started) {
            m_started = true;
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return false;
    }

private:
    void run()
    {
        failures = RUN_ALL_TESTS();
        // Whatever the steps left, the program ends: through the quit question when it can.
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(3); });
        const QList<QWidget*> open = m_window.findChildren<QWidget*>(QStringLiteral("alertLeftButton"));
        for (QWidget* cancel : open) {
            if (cancel->isVisible())
                QTest::mouseClick(cancel, Qt::LeftButton);
        }
        if (QWidget* close = waitFor(QStringLiteral("windowClose"), &m_window, 1000))
            QTest::mouseClick(close, Qt::LeftButton);
        if (QWidget* sure = waitFor(QStringLiteral("alertRightButton"), &m_window, 5000))
            QTest::mouseClick(sure, Qt::LeftButton);
    }

    QWidget& m_window;
    bool m_started = false;
};

/// A picture a user has lying around: a small 3 : 2 sign with a dark frame.
QString writePicture(const QString& folder)
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 4));
    painter.drawRect(4, 4, 52, 32);
    painter.drawLine(4, 4, 56, 36);
    painter.end();
    const QString path = folder + QStringLiteral("/sign.png");
    return image.save(path) ? path : QString();
}

void setHome(const QString& home)
{
    // Everything the program and libcups keep lands in the temporary home.
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    qunsetenv("XDG_DOCUMENTS_DIR");
    qputenv("LANG", "en_US.UTF-8");
    qunsetenv("LANGUAGE");
    qunsetenv("LC_ALL");
    qunsetenv("ORV_CLOUD_BASE_URL");
    qunsetenv("ORV_SMOKE_TEST");
}

} // namespace
} // namespace orv::e2e

int main(int argc, char** argv)
{
    using namespace orv;
    qputenv("TZ", "UTC");
    tzset();
    e2e::Day& day = e2e::day();
    if (!day.home.isValid())
        return 2;
    e2e::setHome(day.home.path());
    // Headless, on one 1920 x 1080 display.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString screen = day.home.filePath(QStringLiteral("screen.json"));
        QFile file(screen);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        file.write(R"({"screens": [{"name": "Display", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.toUtf8());
    }
    ::testing::InitGoogleTest(&argc, argv);

    // The start-up of tagmill, on a 1920 x 1080 display.
    OrvApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvelle"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    day.cups = std::make_unique<test::CupsDaemon>();
    const QString downloads = day.home.filePath(QStringLiteral("Downloads"));
    QDir().mkpath(downloads);
    day.picture = e2e::writePicture(downloads);
    day.sheet = downloads + QStringLiteral("/labels.xlsx");
    QFile::copy(QStringLiteral(ORV_SHEET_DATA "/labels.xlsx"), day.sheet);

    HostWindow window;
    day.window = &window;
    e2e::StepRunner runner(window);
    HostContext host{&application, &window, {}};
    const int code = runApp(host);
    day.window = nullptr;
    day.cups.reset();
    if (runner.failures != 0)
        return 1;
    return code;
}
