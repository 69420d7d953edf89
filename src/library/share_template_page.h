#pragma once

#include "base/event_bus.h"
#include "model/template_set.h"
#include "shell/j_state.h"

#include <QList>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class QStackedWidget;

namespace orv {

class PageLoadView;
class TemplateGrid;

/// Templates that travel by share code: "To me", fetched by pasting a share text (works signed out), and
/// "From me", what this user shared. Both lists are the local copies kept in the shared catalogue.
class ShareTemplatePage : public JState
{
    Q_OBJECT
public:
    explicit ShareTemplatePage(QWidget* parent = nullptr);
    ~ShareTemplatePage() override;

    [[nodiscard]] int tabIndex() const { return m_tabIndex; }

    void selectTab(int index);

    [[nodiscard]] const QList<TemplateSet>& shareToMeList() const { return m_toMe; }

    [[nodiscard]] const QList<TemplateSet>& shareFromMeList() const { return m_fromMe; }

    /// Reads both lists from the catalogue again.
    void reload();

    /// The preference that remembers which shared set each fetched code gave.
    static constexpr auto kFetchedCodesKey = "ShareToMeCodes";

protected:
    void retranslate() override;

private:
    void readList(TemplateSource source);
    /// Reads the list of `source` from `offset` on, after the sets already `read`.
    void readPage(TemplateSource source, int offset, QList<TemplateSet> read, int generation);
    void fetchByCode();
    void fetchDone();
    void keepFetched(TemplateSet set, const QString& code);
    void rebuild(bool toMe);
    void redrawFromMe();
    void openContextMenu(const TemplateSet& set, const QPoint& globalPosition);
    void onDelete(const TemplateSet& set);
    /// An opened shared set loses its "new" mark.
    void markOpened(qint64 id);

    int m_tabIndex = 0;
    QList<TemplateSet> m_toMe;
    QList<TemplateSet> m_fromMe;
    int m_generation = 0;
    bool m_fetching = false;
    QList<QPushButton*> m_titles;
    QStackedWidget* m_tabs;
    QPlainTextEdit* m_code;
    QPushButton* m_get;
    QLabel* m_history;
    TemplateGrid* m_toMeGrid;
    TemplateGrid* m_fromMeGrid;
    PageLoadView* m_toMeLoad;
    PageLoadView* m_fromMeLoad;
    QStackedLayout* m_fromMeStack;
    QWidget* m_loginView;
    QPushButton* m_login;
    std::vector<Subscription> m_subscriptions;
};

} // namespace orv
