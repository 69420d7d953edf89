#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace orv {

/// The base of every page: `onFirstInit` runs once, when the page is first shown; `retranslate` runs
/// whenever the interface language changes. Asynchronous replies reach a page through `setState` with a
/// guard, so a reply that arrives after the page has gone changes nothing.
class JState : public QWidget
{
    Q_OBJECT
public:
    explicit JState(QWidget* parent = nullptr);

    /// True until the first-ready step has run.
    [[nodiscard]] bool firstInit() const { return m_firstInit; }

    /// Runs `change` on the page and redraws it when the page still exists; otherwise writes
    /// "unmounted, ignore setState call" and does nothing.
    static void setState(const QPointer<JState>& page, const std::function<void()>& change);

    /// A callback for an asynchronous reply that runs `change` only while this page exists.
    template <typename... Args, typename Change>
    [[nodiscard]] std::function<void(Args...)> guarded(Change change)
    {
        const QPointer<JState> page(this);
        return [page, change = std::move(change)](Args... args) { setState(page, [&] { change(args...); }); };
    }

protected:
    /// The page's first-ready step; empty by default.
    virtual void onFirstInit() {}

    /// Sets every text anew after a language change; empty by default.
    virtual void retranslate() {}

    void showEvent(QShowEvent* event) override;

private:
    bool m_firstInit = true;
};

} // namespace orv
