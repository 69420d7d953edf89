/*
 * Serves secret reads, writes and removals from a hash map that the caller owns, answering each
 * call with a future that is already finished. Since the map lives outside the store, a test can
 * drop one store, make another and still find the earlier secrets. With `available` false the
 * three calls return the same error and leave the map untouched.
 */
#pragma once

#include "store/secret_store.h"

#include <QHash>

namespace orv {

/// An in-memory keyring; `available` false answers like a desktop without one.
class FakeSecretStore : public SecretStore
{
public:
    explicit FakeSecretStore(QHash<QString, QString>& entries, bool available = true)
        : m_entries(entries)
        , m_available(available)
    {}

    QFuture<Result<std::optional<QString>>> read(const QString& key) override
    {
        using Answer = Result<std::optional<QString>>;
        if (!m_available)
            return QtFuture::makeReadyFuture(Answer(unavailable()));
        // A missing key is a successful answer holding no value, distinct from the error of an
        // absent keyring.
        const auto it = m_entries.constFind(key);
        return QtFuture::makeReadyFuture(
                Answer(it == m_entries.cend() ? std::optional<QString>() : std::optional<QString>(*it)));
    }

    QFuture<Status> write(const QString& key, const QString& secret) override
    {
        if (!m_available)
            return QtFuture::makeReadyFuture(Status(unavailable()));
        m_entries.insert(key, secret);
        return QtFuture::makeReadyFuture(Status());
    }

    QFuture<Status> remove(const QString& key) override
    {
        if (!m_available)
            return QtFuture::makeReadyFuture(Status(unavailable()));
        m_entries.remove(key);
        return QtFuture::makeReadyFuture(Status());
    }

private:
    static Error unavailable() { return Error{1, QStringLiteral("No keyring")}; }

    // A reference: the map must outlive this object.
    QHash<QString, QString>& m_entries;
    bool m_available;
};

} // namespace orv
