#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace orv {

/// The get-code button's state: usable, or counting down the 60 seconds after the service confirmed a
/// code. The count follows the process clock (`TimeUtils`), so a pinned clock drives it in tests. It lives
/// as long as its page and stops with it.
class CodeCountdown : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSeconds = 60;

    explicit CodeCountdown(QObject* parent = nullptr);

    /// The button can ask for a code.
    [[nodiscard]] bool enabled() const { return m_enabled; }

    /// Seconds left while counting; 60 while usable.
    [[nodiscard]] int countdown() const { return m_countdown; }

    /// "Get code" at first, the seconds left ("59s") while counting, "Reacquire" after a countdown ended.
    [[nodiscard]] QString text() const;

    /// Starts counting from now; the button is unusable until the count reaches zero.
    void start();

    /// How often the count looks at the clock; tests with a pinned clock shorten it.
    static void setTickIntervalMs(int ms);

signals:
    void changed();

private:
    void tick();

    QTimer m_timer;
    qint64 m_startMs = 0;
    int m_countdown = kSeconds;
    bool m_enabled = true;
    bool m_again = false;
};

} // namespace orv
