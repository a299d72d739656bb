#pragma once

#include <pelkologin/passwordcipher.h>
#include <pelkologin/passwordkeyprovider.h>

// Stands in for the keyring in tests: holds one key in memory, or plays a
// machine without any keyring.
class MemoryKeyProvider : public PELKOLOGIN::PasswordKeyProvider
{
public:
    enum class Mode { Available, NoKeyring };

    explicit MemoryKeyProvider(Mode mode = Mode::Available, QByteArray key = {})
        : m_mode(mode), m_key(std::move(key))
    {
    }

    QByteArray sealingKey() override
    {
        if (m_mode == Mode::NoKeyring)
            return {};
        if (m_key.isEmpty())
            m_key = PELKOLOGIN::PasswordCipher::newKey();
        return m_key;
    }
    QByteArray openingKey() override { return m_mode == Mode::NoKeyring ? QByteArray() : m_key; }
    // The keyring goes away or comes back.
    void setMode(Mode mode) { m_mode = mode; }

private:
    Mode m_mode;
    QByteArray m_key;
};
