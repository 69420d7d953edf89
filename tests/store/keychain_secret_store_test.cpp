#include "store/keychain_secret_store.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>

#include <gtest/gtest.h>

namespace orv {
namespace {

template <typename T>
std::optional<T> waitOnEventLoop(QFuture<T> future)
{
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    if (!future.isFinished())
        return std::nullopt;
    return future.result();
}

// Without a session bus no keyring can answer: every job must still finish, with an error, so the caller
// falls back to keeping the secret for the session. With a bus the user's own keyring could be touched.
TEST(KeychainSecretStoreTest, WithoutAKeyringEveryJobFinishesWithAnError)
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a session bus may reach the user's real keyring";
    KeychainSecretStore store(QStringLiteral("orvelle-tests"));
    const auto written = waitOnEventLoop(store.write(QStringLiteral("LoginUser"), QStringLiteral("t")));
    ASSERT_TRUE(written) << "write never finished";
    EXPECT_FALSE(written->ok());
    const auto read = waitOnEventLoop(store.read(QStringLiteral("LoginUser")));
    ASSERT_TRUE(read) << "read never finished";
    EXPECT_FALSE(read->ok());
}

} // namespace
} // namespace orv
