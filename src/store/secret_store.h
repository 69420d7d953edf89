#pragma once

#include "base/result.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace orv {

/// Per-user protected storage for credentials, answered asynchronously on the calling thread's event loop.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    /// The stored secret, absent when there is none; an error when the store cannot answer.
    [[nodiscard]] virtual QFuture<Result<std::optional<QString>>> read(const QString& key) = 0;

    [[nodiscard]] virtual QFuture<Status> write(const QString& key, const QString& secret) = 0;

    /// Succeeds also when nothing was stored under the key.
    [[nodiscard]] virtual QFuture<Status> remove(const QString& key) = 0;
};

} // namespace orv
