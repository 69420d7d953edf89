#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

namespace orv {

/// The load state of a list page.
enum class PageLoadState
{
    Loading,
    Content,
    Empty,
    Fail,
};

/// What a list page shows: its content, or in its place a loading indicator, the empty placeholder (the
/// page's own or the default picture and "noContent") or the failed placeholder ("pageLoadStatusNoNet"),
/// whose tap runs `onRetry`.
class PageLoadView : public QWidget
{
    Q_OBJECT
public:
    PageLoadView(QWidget* child, QWidget* emptyView = nullptr, QWidget* parent = nullptr);

    void setState(PageLoadState state);

    [[nodiscard]] PageLoadState state() const { return m_state; }

    void setOnRetry(std::function<void()> onRetry) { m_onRetry = std::move(onRetry); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    [[nodiscard]] QWidget* placeholder(const QString& objectName, const QString& image, QLabel** text);

    QStackedLayout* m_stack;
    QWidget* m_child;
    QWidget* m_loading;
    QWidget* m_empty;
    QWidget* m_fail;
    QLabel* m_loadingText = nullptr;
    QLabel* m_emptyText = nullptr;
    QLabel* m_failText = nullptr;
    PageLoadState m_state = PageLoadState::Content;
    std::function<void()> m_onRetry;
};

} // namespace orv
