#pragma once

#include "base/event_bus.h"
#include "model/template_set.h"
#include "shell/app_events.h"
#include "shell/j_state.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QStackedWidget;

namespace orv {

class TitleBar;

/// The one page of the main window: the title bar with the home tab and one tab per open template set,
/// and the pages of all tabs, of which the current one shows. It carries out the window-wide events
/// (open, select and close tabs, save state, sign-in, expired login, configuration) and the quit request.
class MainPage : public JState
{
    Q_OBJECT
public:
    static constexpr int kMaxOpenSets = 5;
    static constexpr int kAskDelayMs = 200;

    /// Makes the page of a template tab; the editing page installs itself here.
    using TemplatePageFactory = std::function<QWidget*(const TemplateSet&)>;
    using PageFactory = std::function<QWidget*()>;

    explicit MainPage(QWidget* parent = nullptr);
    ~MainPage() override;

    static void setTemplatePageFactory(TemplatePageFactory factory);
    static void setHomePageFactory(PageFactory factory);

    /// The open sets in tab order (entry i is tab i + 1) of the main page that exists, else empty.
    [[nodiscard]] static QList<TemplateSet> templateSetList();
    [[nodiscard]] static std::optional<TemplateSet> getTemplate(qint64 id);
    [[nodiscard]] static bool isOpen(qint64 id);
    /// The main page that exists, or none.
    [[nodiscard]] static MainPage* instance();

    /// The tabs with the home tab as 0.
    [[nodiscard]] int tabCount() const { return static_cast<int>(m_tabs.size()); }

    [[nodiscard]] int currentIndex() const { return m_currentIndex; }

    [[nodiscard]] bool isSaved(int index) const;
    [[nodiscard]] QWidget* tabPage(int index) const;

    [[nodiscard]] TitleBar* titleBar() const { return m_titleBar; }

    [[nodiscard]] bool isQuitDialogShown() const { return m_quitDialogShown; }

    /// Opens a tab for `set` and makes it current; checks no limit.
    void openTemplate(const TemplateSet& set);

    /// What a click on tab `index` does.
    void clickTab(int index);

    /// Closes tab `index`, asking first when it is unsaved.
    void closeTab(int index);

    /// The new-template and next-tab commands.
    void changeTemplate(TemplateState state);

    /// The window's close request: asks whether to quit; never lets the window close by itself.
    void requestQuit();

    /// What ends the program when the user confirms quitting; tests replace it.
    void setQuitAction(std::function<void()> action) { m_quitAction = std::move(action); }

protected:
    void onFirstInit() override;
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct NavItem
    {
        QString title;
        QPointer<QWidget> page;
        bool isSaved = false;
    };

    void setCurrent(int index);
    void refreshTabs();
    void renameTab(const QWidget* page, const QString& name);
    void askToClose(int index);
    void removeTab(int index);
    void subscribeEvents();
    void onTokenInvalid();
    void checkNewVersion();
    void reportAppUse();
    void refreshHomeLogo();
    [[nodiscard]] bool handleShortcut(QKeyEvent* event);

    TitleBar* m_titleBar;
    QStackedWidget* m_stack;
    QList<TemplateSet> m_sets;
    QList<NavItem> m_tabs;
    int m_currentIndex = 0;
    bool m_quitDialogShown = false;
    bool m_updateChecked = false;
    std::function<void()> m_quitAction;
    QPointer<QWidget> m_watchedWindow;
    std::vector<Subscription> m_subscriptions;
};

} // namespace orv
