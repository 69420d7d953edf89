/*
 * Builds the settings list as a column of rows and fills them in refresh(), which runs again after
 * a language change, a login change and a cache measurement. The constructor sets the fixed
 * actions once, while texts, icons, visibility and the version row's action come from refresh(),
 * so a change to what a row shows belongs there. The update check sits in one slot shared by the
 * pages, and an open page picks up a new one at its next refresh(). Language choice and cache
 * measurement finish later through timers, whose callbacks have to allow for a page that has gone.
 */
#include "account/setting_page.h"

#include "account/about_page.h"
#include "account/account_widgets.h"
#include "base/event_bus.h"
#include "cloud/login_manager.h"
#include "editor/edit_events.h"
#include "editor/shortcut_map_page.h"
#include "kit/custom_popup_menu.h"
#include "kit/custom_popup_menu_controller.h"
#include "library/public_template_page.h"
#include "shell/alert_dialog.h"
#include "shell/application.h"
#include "shell/global_config.h"
#include "shell/lang_util.h"
#include "shell/overlay_service.h"
#include "shell/translations.h"
#include "store/file_utils.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>

namespace orv {

namespace {

// Used for the list's margins and again for the width of the language menu, which keeps the menu
// as wide as the rows.
constexpr int kMargin = 40;
constexpr int kRowHeight = 50;
constexpr int kGap = 20;
constexpr int kLanguageDelayMs = 100;
// Black at alpha 31 of 255, about 12 percent, so the settings stay readable behind the about and
// shortcut dialogs.
const QColor kLightBarrier(0, 0, 0, 31);

// The slot is a local static, created on first use, so setUpdateCheck() can run before a page
// exists. It starts as an empty function, which tests as false and means that no check is
// installed.
SettingPage::UpdateCheck& updateCheck()
{
    static SettingPage::UpdateCheck check;
    return check;
}

// The half turn makes the closed menu's down arrow point up, so one picture serves both states.
QPixmap rowIcon(const char* name, bool turned = false)
{
    const QPixmap icon = AccountWidgets::pixmap(QLatin1String(name), QSize(16, 16));
    return turned ? icon.transformed(QTransform().rotate(180)) : icon;
}

} // namespace

/// One white entry of the settings: the title at the left, a value and an icon at the right; a click runs
/// its action. It carries the gap below it, so a hidden entry takes its gap along.
class SettingRow : public QWidget
{
public:
    // The parts are created without a parent; the layouts hand them to the row and its box, which
    // then own them. The name also builds the parts' object names: "settingAbout" gives
    // "settingAboutBox" and "settingAboutTitle".
    explicit SettingRow(const QString& name)
        : m_box(new QWidget)
        , m_title(new QLabel)
        , m_value(new QLabel)
        , m_icon(new QLabel)
    {
        setObjectName(name);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, kGap);
        m_box->setObjectName(name + QStringLiteral("Box"));
        m_box->setAttribute(Qt::WA_StyledBackground);
        m_box->setFixedHeight(kRowHeight);
        // The selector has to match the box's object name. Without it the border and the white
        // background would also apply to the labels inside the box.
        m_box->setStyleSheet(QStringLiteral("#%1Box { background: white; border: 1px solid #E8E8E8; "
                                            "border-radius: 8px; }")
                                     .arg(name));
        outer->addWidget(m_box);
        auto* row = new QHBoxLayout(m_box);
        row->setContentsMargins(20, 0, 20, 0);
        m_title->setObjectName(name + QStringLiteral("Title"));
        row->addWidget(m_title);
        row->addStretch(1);
        m_value->setObjectName(name + QStringLiteral("Value"));
        m_value->setStyleSheet(QStringLiteral("color: #999999;"));
        row->addWidget(m_value);
        m_icon->setObjectName(name + QStringLiteral("Icon"));
        row->addWidget(m_icon);
    }

    /// The white box, which the language menu hangs below.
    [[nodiscard]] QWidget* box() const { return m_box; }

    // A null icon hides its label, so the layout gives its place to the value; a later call with a
    // picture brings it back.
    void set(const QString& title, const QString& value, const QPixmap& icon)
    {
        m_title->setText(title);
        m_value->setText(value);
        m_icon->setPixmap(icon);
        m_icon->setVisible(!icon.isNull());
    }

    // Leaves the label's visibility alone, so it suits a row that already shows an icon, such as
    // the language row.
    void setIcon(const QPixmap& icon) { m_icon->setPixmap(icon); }

    // Replaces the earlier action. An empty function makes the row inert, and the arrow cursor
    // then shows that a click does nothing.
    void setAction(std::function<void()> action)
    {
        m_action = std::move(action);
        m_box->setCursor(m_action ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Tested against the box, not the whole row: with a box of 50 and a gap of 20 below it, a
        // release at y 60 lies in the gap and is ignored. Qt also delivers a release here after a
        // drag that began on the row, so letting go outside the box cancels the click.
        const bool onBox = m_box->geometry().contains(event->position().toPoint());
        if (event->button() == Qt::LeftButton && onBox && m_action)
            m_action();
    }

private:
    QWidget* m_box;
    QLabel* m_title;
    QLabel* m_value;
    QLabel* m_icon;
    std::function<void()> m_action;
};

SettingPage::SettingPage(QWidget* parent)
    : QWidget(parent)
    , m_languageMenu(new kit::CustomPopupMenuController(this))
    , m_about(new SettingRow(QStringLiteral("settingAbout")))
    , m_language(new SettingRow(QStringLiteral("settingLanguage")))
    , m_shortcutMap(new SettingRow(QStringLiteral("settingShortcutMap")))
    , m_cache(new SettingRow(QStringLiteral("settingCache")))
    , m_version(new SettingRow(QStringLiteral("settingVersion")))
    , m_versionName(Application::getVersion())
{
    setObjectName(QStringLiteral("settingPage"));
    // A QWidget subclass needs this attribute for its style sheet background to be painted.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#settingPage { background: #F5F6F8; }"));
    QWidget* list = AccountWidgets::scrollingBody(this);
    list->setObjectName(QStringLiteral("settingList"));
    list->setStyleSheet(QStringLiteral("#settingList { background: #F5F6F8; }"));
    auto* entries = new QVBoxLayout(list);
    entries->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    // No layout spacing, because each row brings its own gap: 50 for the box and 20 below it put
    // the rows 70 apart.
    entries->setSpacing(0);

    m_about->setAction([this] { showAbout(); });
    entries->addWidget(m_about);
    // A click on the language entry opens its menu below it.
    auto* popup = new kit::CustomPopupMenu(
            m_language, m_languageMenu, [this] { return buildLanguageMenu(); }, 0);
    popup->setShowArrow(false);
    popup->setBarrierColor(Qt::transparent);
    // The state is kept as well as drawn, because a refresh() while the menu is open sets the icon
    // again and would otherwise turn the arrow back down.
    popup->setMenuOnChange([this](bool open) {
        m_menuOpen = open;
        m_language->setIcon(rowIcon("ic_arrow_down", open));
    });
    entries->addWidget(popup);
    m_shortcutMap->setAction([this] { showShortcutMap(); });
    entries->addWidget(m_shortcutMap);
    m_cache->setAction([this] { cleanCache(); });
    entries->addWidget(m_cache);
    // Gets no action here; refresh() decides whether a click on it does anything.
    entries->addWidget(m_version);
    entries->addStretch(1);

    connect(&Translations::instance(), &Translations::languageChanged, this, &SettingPage::refresh);
    connect(&LoginManager::instance(), &LoginManager::loginChanged, this, &SettingPage::refresh);
    // Fills the rows at once with the cache size known so far; the measurement follows from the
    // event loop and refreshes them again.
    refresh();
    measureCache();
}

void SettingPage::setUpdateCheck(UpdateCheck check)
{
    updateCheck() = std::move(check);
}

void SettingPage::refresh()
{
    // Read afresh at each refresh, so a changed configuration also brings hidden rows back. The
    // ids are compared as whole strings.
    const QStringList hidden = Application::hideMenus();
    m_about->setVisible(!hidden.contains(QStringLiteral("1-1")));
    m_about->set(orv::tr("mineInfoAbout"), {}, rowIcon("ic_arrow_right"));
    m_language->setVisible(!hidden.contains(QStringLiteral("1-2")));
    m_language->set(orv::tr("mineInfoLanguageSwitch"),
                    LangUtil::currentLanguage(),
                    rowIcon("ic_arrow_down", m_menuOpen));
    m_shortcutMap->setVisible(!hidden.contains(QStringLiteral("1-3")));
    m_shortcutMap->set(orv::tr("shortcutMap"), {}, rowIcon("ic_arrow_right"));
    m_cache->setVisible(!hidden.contains(QStringLiteral("1-4")));
    m_cache->set(orv::tr("mineInfoClear"), FileUtils::cacheSize(), rowIcon("ic_clean"));
    // The version always shows; the check only where one is installed and the vendor has not hidden it.
    const bool checkable = updateCheck() && !hidden.contains(QStringLiteral("1-5"));
    // Label, icon and action follow the same flag. With a check installed and "1-5" hidden, the
    // row reads "currentVersion", the null pixmap hides the icon and the null action makes it
    // inert.
    m_version->set(orv::tr(checkable ? "updateVersionCode" : "currentVersion"),
                   m_versionName,
                   checkable ? rowIcon("ic_refresh") : QPixmap());
    m_version->setAction(checkable ? std::function<void()>([this] { checkForUpdate(); }) : nullptr);
}

QWidget* SettingPage::buildLanguageMenu()
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("settingLanguageMenu"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#settingLanguageMenu { background: white; border: 1px solid #E8E8E8; "
                                       "border-radius: 8px; }"));
    // Matches the rows, which lie inside a margin at both sides: a dialog 900 wide gives a menu of
    // 820.
    card->setFixedWidth(GlobalConfig::pageDialogSize().width() - 2 * kMargin);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString current = LangUtil::currentLang();
    for (const auto& [label, value] : LangUtil::languageOptions()) {
        // The system choice is named in the current language; the other choices keep the label
        // from the option list.
        const bool system = value == QLatin1String(LangUtil::kSystem);
        auto* choice = new QPushButton(system ? orv::tr("languageSwitchSystem") : label);
        choice->setObjectName(QStringLiteral("language_") + value);
        choice->setFlat(true);
        choice->setCursor(Qt::PointingHandCursor);
        choice->setFixedHeight(kRowHeight);
        choice->setProperty("current", value == current);
        choice->setStyleSheet(
                QStringLiteral("QPushButton { text-align: right; padding: 0 20px; border: none; color: %1; }")
                        .arg(value == current ? QStringLiteral("#397CE8") : QStringLiteral("#999999")));
        // The value is captured by copy, since the loop variable is gone by the time the button is
        // clicked.
        connect(choice, &QPushButton::clicked, this, [this, value] { chooseLanguage(value); });
        column->addWidget(choice);
    }
    return card;
}

// Switches the setting at once, then refreshes the page, fires the event and shows the toast 100
// ms later. Choosing the current language just closes the menu: no cache is dropped and no event
// is fired.
void SettingPage::chooseLanguage(const QString& value)
{
    m_languageMenu->hideMenu();
    if (value == LangUtil::currentLang())
        return;
    // Every open page retranslates itself as the table switches.
    LangUtil::setLanguage(value);
    // The public library asks for its groups again, in the new language.
    PublicTemplatePage::groupCache().reset();
    // Posted also when the page has closed meanwhile: the pages that keep built views rebuild them.
    QTimer::singleShot(kLanguageDelayMs, QCoreApplication::instance(), [self = QPointer<SettingPage>(this)] {
        // The timer belongs to the application, so it outlives the page; the guarded pointer is
        // null once the page is destroyed.
        if (self)
            self->refresh();
        EventBusExt::getDefault().fire(ChangeLanguageEvent{});
        toast(self, orv::tr("changeLanguageSucceed"), kToastSuccess);
    });
}

// Queued so that the constructor, or the click that cleaned the cache, returns before the folder
// is measured. The page is the timer's context, so a page destroyed earlier cancels it.
void SettingPage::measureCache()
{
    // The returned size is dropped because refresh() takes the text to show from
    // FileUtils::cacheSize(). The measurement must therefore come first.
    QTimer::singleShot(0, this, [this] {
        (void)FileUtils::getCacheSize();
        refresh();
    });
}

void SettingPage::cleanCache()
{
    // A folder that could not be deleted keeps its size and shows no message.
    if (!FileUtils::cleanCache())
        return;
    toast(this, orv::tr("mineInfoClearSuccess"), kToastSuccess);
    measureCache();
}

void SettingPage::checkForUpdate()
{
    m_upgradeStarted = true;
    // Tested again although the row is clickable only with a check installed: the slot can be
    // emptied after the last refresh(), and calling an empty std::function throws.
    if (const UpdateCheck& check = updateCheck())
        check(this);
}

// The about page receives the same version string as the version row, so the two agree.
void SettingPage::showAbout()
{
    AlertOptions options;
    options.showBottomButtons = false;
    options.barrierColor = kLightBarrier;
    showAlertDialog(this, orv::tr("mineInfoAbout"), new AboutPage(m_versionName), options);
}

void SettingPage::showShortcutMap()
{
    AlertOptions options;
    options.showBottomButtons = false;
    options.barrierColor = kLightBarrier;
    // Default margins are zero, so the shortcut map fills the dialog's content area up to its
    // edges.
    options.childPadding = QMargins();
    showAlertDialog(this,
                    orv::tr("shortcutMap"),
                    new ShortcutMapPage([](const QString& key) { return orv::tr(key); }),
                    options);
}

} // namespace orv
