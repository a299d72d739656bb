#pragma once

#include <pelkologin/pelkologin_global.h>

#include <QByteArray>

namespace PELKOLOGIN {

// Where the key that seals saved passwords lives: the system keyring in the
// product, memory in tests. The key is 32 random bytes, one per OS user.
class PELKOLOGIN_EXPORT PasswordKeyProvider
{
public:
    virtual ~PasswordKeyProvider() = default;

    // The key to seal a new password with, created and stored on first use.
    // Empty when no key store is reachable: the password is then not saved.
    virtual QByteArray sealingKey() = 0;

    // The stored key, to open saved passwords; empty when there is none.
    virtual QByteArray openingKey() = 0;
};

} // namespace PELKOLOGIN
