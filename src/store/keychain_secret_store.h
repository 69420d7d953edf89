#pragma once

#include "store/secret_store.h"

namespace orv {

/// Secrets in the desktop keyring (Secret Service, KWallet) through QtKeychain, never in a plain file.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service);

    [[nodiscard]] QFuture<Result<std::optional<QString>>> read(const QString& key) override;
    [[nodiscard]] QFuture<Status> write(const QString& key, const QString& secret) override;
    [[nodiscard]] QFuture<Status> remove(const QString& key) override;

private:
    QString m_service;
};

} // namespace orv
