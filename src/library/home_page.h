#pragma once

#include "base/event_bus.h"
#include "shell/j_state.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>

#include <vector>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;

namespace orv {

class HomeSettingPage;

/// The home tab: the navigation column, the work area showing the chosen library page, and the settings
/// column. Pages shown in the work area are built once from the route table and keep their state until
/// the language changes.
class HomePage : public JState
{
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);
    ~HomePage() override;

    /// Registers the library pages in the route table and makes this the main window's home page.
    static void install();

    /// The route of the page the work area shows.
    [[nodiscard]] QString route() const { return m_route; }

    /// Routes of the pages built so far, in order of first use.
    [[nodiscard]] QStringList cachedRoutes() const;

    /// Chooses a route as the left column does.
    void chooseRoute(const QString& route);

protected:
    void retranslate() override;

private:
    void rebuildLeft();
    void showRoute(const QString& route);
    void refresh();
    void drawRefreshIcon(qreal degrees);

    QString m_route;
    QWidget* m_left;
    QVBoxLayout* m_entries;
    QStackedWidget* m_right;
    QToolButton* m_refresh;
    bool m_refreshing = false;
    QVariantAnimation* m_turn;
    QLabel* m_qrCode;
    HomeSettingPage* m_settings;
    QList<QPair<QString, QPointer<QWidget>>> m_pages;
    std::vector<Subscription> m_subscriptions;
};

} // namespace orv
