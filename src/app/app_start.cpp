#include "app/app_start.h"

#include "account/account_pages.h"
#include "account/setting_page.h"
#include "app/app_cloud_environment.h"
#include "app/cloud_startup_services.h"
#include "base/async.h"
#include "base/event_bus.h"
#include "base/event_bus_failures.h"
#include "base/font_util.h"
#include "base/log.h"
#include "base/memory_tuning.h"
#include "cloud/app_request.h"
#include "cloud/cloud_environment.h"
#include "cloud/login_manager.h"
#include "editor/editor_session.h"
#include "editpage/material_list_page.h"
#include "editpage/quote_page.h"
#include "editpage/template_dialogs.h"
#include "editpage/template_page.h"
#include "feedback/feedback_pages.h"
#include "fonts/app_fonts.h"
#include "library/home_page.h"
#include "library/library_actions.h"
#include "library/local_template_v1_page.h"
#include "library/template_upload_uitls.h"
#include "model/picture_files.h"
#include "panels/font_dropdown_items.h"
#include "panels/number_picker.h"
#include "panels/property_panel.h"
#include "platform/crash_reporter.h"
#include "print/print_page.h"
#include "print/print_statistic.h"
#include "print/printer_options_dialog.h"
#include "provider/vendor_pages.h"
#include "render/render_text_measurer.h"
#include "sheet/sheet_texts.h"
#include "shell/alert_dialog.h"
#include "shell/app_method_channel.h"
#include "shell/auto_size_util.h"
#include "shell/frameless_window.h"
#include "shell/global_config.h"
#include "shell/lang_util.h"
#include "shell/main_page.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"
#include "store/file_utils.h"
#include "store/template_db_helper.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace orv {
namespace {

void placeWindow(QWidget& window)
{
    const QSize size = GlobalConfig::windowSize();
    window.setMinimumSize(size);
    window.resize(size);
    QRect available(QPoint(0, 0), AutoSizeUtil::getScreenSize().toSize());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        available = screen->availableGeometry();
    window.move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    window.setWindowTitle(QStringLiteral("Orvelle"));
}

// A start step failed: the window shows the error and the program ends when it is closed, instead of
// starting on an empty library.
int failStart(QWidget& window, const QString& message)
{
    jLog(QStringLiteral("start failed: ") + message);
    CrashReporter::writeReport(QStringLiteral("start failed"), message);
    OverlayService::setMainWindow(&window);
    placeWindow(window);
    window.show();
    AlertOptions options;
    options.showLeftBottomButtons = false;
    options.rightButtonCallBack = [] { QCoreApplication::exit(1); };
    DialogHandle handle = showAlertDialog(&window, orv::tr("titleHint"), message, options);
    handle.result.then(&window, Async::reported([](const QVariant&) { QCoreApplication::exit(1); }));
    QApplication::exec();
    return 1;
}

// Why the catalogue did not open, in the user's language where the reason is one a user can act on.
QString catalogueFailure(const Error& error, const QString& path)
{
    QString reason = error.message;
    if (error.code == TemplateDbHelper::kNewerCatalogue)
        reason = orv::tr("catalogueNewer", {QDir::toNativeSeparators(path)});
    else if (error.code == TemplateDbHelper::kForeignCatalogue)
        reason = orv::tr("catalogueForeign", {QDir::toNativeSeparators(path)});
    return orv::tr("openFileFail") + QLatin1Char('\n') + reason;
}

// ORV_SMOKE_TEST=quit: once the window shows, say so, then quit through the quit question as a user would.
void scheduleSmokeTest(QWidget& window)
{
    if (qgetenv("ORV_SMOKE_TEST") != "quit")
        return;
    QTimer::singleShot(0, &window, [&window] {
        std::fputs("orvelle: window shown\n", stdout);
        std::fflush(stdout);
        window.close();
        QTimer::singleShot(0, &window, [&window] {
            if (auto* sure = window.findChild<QPushButton*>(QStringLiteral("alertRightButton")))
                sure->click();
        });
    });
}

// The editing page's size, quote, material and location dialogs come from the template tools and the library.
void installEditingDialogs()
{
    // The panels and the spreadsheet pages read their texts from the program's tables.
    PropertyPanel::setTranslator([](const QString& key) { return orv::tr(key); });
    CustomFontSizeButton::setChinese(LangUtil::isChinese());
    // The settings switch the language while pages are open.
    static const QMetaObject::Connection followLanguage =
            QObject::connect(&Translations::instance(), &Translations::languageChanged, [] {
                CustomFontSizeButton::setChinese(LangUtil::isChinese());
            });
    (void)followLanguage;
    SheetTexts::setTranslator([](const QString& key) {
        const QString text = orv::tr(key);
        return text == key ? QString() : text;
    });
    TemplatePage::setTemplateSizeDialog(
            [](QWidget* page, std::shared_ptr<TemplateSet> set, std::function<void()> done) {
                showTemplateSizeDialog(page, std::move(set), std::move(done));
            });
    TemplatePage::setQuoteDialog([](QWidget* page,
                                    const std::vector<ElDataPtr>&,
                                    const ElDataPtr& target,
                                    const QString& quotedIds,
                                    std::function<void(std::optional<QuoteChoice>)> done) {
        auto* editing = qobject_cast<TemplatePage*>(page);
        if (editing == nullptr) {
            done(std::nullopt);
            return;
        }
        // The session stores its live elements into its set before it asks.
        showQuoteDialog(page, *editing->session().templateSet(), target, quotedIds, std::move(done));
    });
    TemplatePage::setMaterialPicker([](QWidget* page, std::function<void(std::optional<QString>)> done) {
        showMaterialPicker(page, std::move(done));
    });
    TemplatePage::setLocationChooser([](QWidget* page, std::function<void(std::optional<QString>)> done) {
        TemplateUtils::showTemplateLocationChoosePop(page).then(
                page, Async::reported([done = std::move(done)](const std::optional<QString>& folder) {
                    done(folder);
                }));
    });
}

} // namespace

void installAppServices()
{
    // Large listings, reads and saves reuse what the last one freed.
    MemoryTuning::install();
    StartupServices::install(std::make_unique<CloudStartupServices>());
    // A bus handler that throws leaves a report, as any other failure the program cannot recover from.
    EventBusExt::setFailureReporter([](const QString& detail) {
        (void)CrashReporter::writeReport(QStringLiteral("event handler failed"), detail);
    });
    // So does a future's continuation, which would otherwise leave its exception in a future nobody reads.
    Async::setFailureReporter([](const QString& detail) {
        (void)CrashReporter::writeReport(QStringLiteral("continuation failed"), detail);
    });
    // Every request carries the language, region and vendor the program runs with, read when it is sent.
    CloudEnv::install(std::make_unique<AppCloudEnvironment>());
    // A finished print is counted by the service; its answer does not matter to the user.
    PrintStatistics::setSender([](const LabelPrintStatisticEntity& statistic) {
        (void)AppRequest::labelPrintStatistic(statistic.toJson());
    });
    SettingPage::setUpdateCheck([](QWidget* context) { (void)AppMethodChannel::upgrade(context, false); });
    static const bool connected = [] {
        // The copy every page reads follows sign-ins, sign-outs and the vendor id that arrives after one.
        const auto follow = [] { Application::state().user = LoginManager::instance().userInfo(); };
        QObject::connect(
                &LoginManager::instance(), &LoginManager::loginChanged, &LoginManager::instance(), follow);
        QObject::connect(
                &LoginManager::instance(), &LoginManager::userChanged, &LoginManager::instance(), follow);
        return true;
    }();
    (void)connected;
}

int runApp(HostContext& host, const StartOptions& options)
{
    installAppServices();
    return startApp(host, options);
}

int startApp(HostContext& host)
{
    return startApp(host, StartOptions{});
}

int startApp(HostContext& host, const StartOptions& options)
{
    if (host.application == nullptr || host.mainWindow == nullptr)
        return 1;
    QWidget& window = *host.mainWindow;
    const QString dataFolder =
            options.dataFolder.isEmpty() ? TemplateDbHelper::defaultFolder() : options.dataFolder;
    CrashReporter::install(QDir(dataFolder).filePath(QStringLiteral("crash-reports")));

    if (const Status attached = Application::onAttachContext(options.paths); !attached)
        return failStart(window, attached.error().message);
    LangUtil::init();

    std::unique_ptr<TemplateDbHelper> ownCatalogue;
    TemplateDbHelper* catalogue = nullptr;
    if (options.dataFolder.isEmpty()) {
        catalogue = &TemplateDbHelper::getInstance();
    } else {
        ownCatalogue = std::make_unique<TemplateDbHelper>(options.dataFolder);
        catalogue = ownCatalogue.get();
        TemplateDbHelper::setInstance(catalogue);
    }
    const auto uninstall = qScopeGuard([&ownCatalogue] {
        if (ownCatalogue)
            TemplateDbHelper::setInstance(nullptr);
        // A later window in the same process (tests) starts from the plain home page again.
        MainPage::setHomePageFactory({});
        TemplatePage::setDefaultCatalogue(nullptr);
    });
    QFuture<Status> opened = catalogue->opened();
    opened.waitForFinished();
    if (const Status status = opened.result(); !status)
        return failStart(window, catalogueFailure(status.error(), catalogue->filePath()));
    // Files a save cut short left behind; queued before any listing the home page asks for.
    (void)catalogue->sweepOrphans();

    AutoSizeUtil::initWindow();
    // The built-in fonts now; the system fonts join the list when their scan, on a worker, has finished.
    AppFonts::instance().getFontsList();
    setFontChoiceSource([] {
        QList<FontChoice> choices;
        for (const Font& font : AppFonts::instance().fonts()) {
            choices.append(FontChoice{font.fontFamily,
                                      font.name,
                                      FontUtil::getFontFamily(font.id, font.fontFamily),
                                      FontUtil::isAppFonts(font.fontFamily)});
        }
        return choices;
    });
    RenderTextMeasurer::install();
    // Pictures named by stored records resolve only inside the program's folders.
    PictureFiles::install({FileUtils::getFile, FileUtils::createMaterialFileName});
    installTemplateDialogs();

    HomePage::install();
    AccountPages::install();
    FeedbackPages::install();
    VendorPages::install();
    new FramelessWindow(&window);
    OverlayService::setMainWindow(&window);
    // The printer settings the print page asks for, until the host answers the printing channel itself.
    PrinterOptionsDialog::installAsChannelHost(
            [window = QPointer<QWidget>(&window)] { return window.data(); });
    // Every template tab is an editing page, with the dialogs of the other areas.
    MainPage::setTemplatePageFactory(
            [](const TemplateSet& set) -> QWidget* { return new TemplatePage(set); });
    // The pages stamp the sets they open, for the recent list, and save into this catalogue.
    TemplatePage::setDefaultCatalogue(catalogue);
    installEditingDialogs();
    // The cards' share and upload go through object storage to the cloud service.
    LibraryActions::Hooks libraryHooks = TemplateUploadUitls::libraryHooks();
    libraryHooks.print = [](QWidget* context, const TemplateSet& set) {
        showPrintPage(std::make_shared<TemplateSet>(set), context->window());
    };
    LibraryActions::setHooks(std::move(libraryHooks));
    auto* page = new MainPage;
    if (auto* frame = qobject_cast<QMainWindow*>(&window))
        frame->setCentralWidget(page);
    else
        page->setParent(&window);
    placeWindow(window);
    jLog(QStringLiteral("window size %1 x %2")
                 .arg(window.width() * window.devicePixelRatioF())
                 .arg(window.height() * window.devicePixelRatioF()));
    window.show();
    // The scan reads the font files the cache does not know; started once the window is up, it does not take
    // the processor from building and painting the first page.
    QTimer::singleShot(0, &AppFonts::instance(), [] { AppFonts::instance().loadSystemFonts(); });
    scheduleSmokeTest(window);
    const int code = QApplication::exec();
    OverlayService::setMainWindow(nullptr);
    return code;
}

} // namespace orv
