#pragma once

#include <pelkologin/pelkologin_global.h>

#include <QByteArray>
#include <QString>

namespace PELKOLOGIN {

// Saved passwords as stored in "login.db": Base64 of nonce | AES-256-GCM
// ciphertext | tag. Anything that does not open with the key reads as "".
namespace PasswordCipher {

constexpr int KeySize = 32;

// A fresh random key, empty if the random source fails.
PELKOLOGIN_EXPORT QByteArray newKey();

// Empty result when the key is unusable or the cipher fails; never the clear text.
PELKOLOGIN_EXPORT QString seal(const QByteArray &key, const QString &password);

// "" for an empty value, a wrong key, tampered or foreign data.
PELKOLOGIN_EXPORT QString open(const QByteArray &key, const QString &stored);

} // namespace PasswordCipher
} // namespace PELKOLOGIN
