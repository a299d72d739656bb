#pragma once

#include <pelkologin/passwordkeyprovider.h>

#include <QString>

namespace PELKOLOGIN {

// Keeps the password key in the OS user's keyring (Secret Service, KWallet...)
// through QtKeychain. Never falls back to a plain file: without a keyring no
// key is handed out and passwords are simply not saved.
class PELKOLOGIN_EXPORT KeychainKeyProvider : public PasswordKeyProvider
{
public:
    explicit KeychainKeyProvider(const QString &service = QStringLiteral("Pelko"),
                                 const QString &key = QStringLiteral("login.db password key"));

    QByteArray sealingKey() override;
    QByteArray openingKey() override;

private:
    enum class Lookup { Found, Missing, Unreachable };
    Lookup readKey();
    bool writeKey(const QByteArray &key);

    QString m_service;
    QString m_keyName;
    // Kept once read, so one login asks the keyring only once.
    QByteArray m_key;
    bool m_unreachable = false;
};

} // namespace PELKOLOGIN
