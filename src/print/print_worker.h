#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QTimer>

#include <functional>
#include <memory>
#include <thread>

namespace orv {

/// Runs `work` on a thread of its own, so a printing service that accepts and never answers does not freeze
/// the window: the future (continued on the UI thread) gets the result, or `late` when none has come within
/// `timeoutMs`; a result after that is dropped. A fresh thread per call also gives CUPS, which keeps its
/// server and connection per thread, the current server every time.
template <typename T>
QFuture<T> runWithTimeout(std::function<T()> work, int timeoutMs, T late)
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    // Read and written on the UI thread only.
    auto settled = std::make_shared<bool>(false);
    auto deliver = [promise, settled](T value) {
        if (std::exchange(*settled, true))
            return;
        promise->addResult(std::move(value));
        promise->finish();
    };
    QTimer::singleShot(timeoutMs, QCoreApplication::instance(), [deliver, late]() mutable { deliver(late); });
    std::thread([work = std::move(work), deliver]() mutable {
        T value = work();
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                    application,
                    [deliver, value = std::move(value)]() mutable { deliver(std::move(value)); },
                    Qt::QueuedConnection);
        }
    }).detach();
    return promise->future();
}

} // namespace orv
