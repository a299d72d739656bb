/*
 * Encrypts a password into base64 text and turns that text back, with AES-256-GCM from OpenSSL.
 * seal() and open() share one byte layout, nonce then ciphertext then tag, so a change to one must
 * be matched in the other. newKey() supplies a random key of the one length both accept. Failures
 * come back as an empty array or string, so callers have to treat empty as no result.
 */
#include <pelkologin/passwordcipher.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace PELKOLOGIN {
namespace PasswordCipher {

namespace {

// GCM's recommended 96-bit nonce and its full 128-bit tag.
constexpr int NonceSize = 12;
constexpr int TagSize = 16;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherCtx newCtx()
{
    return CipherCtx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

const unsigned char *bytes(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

unsigned char *bytes(QByteArray &a)
{
    return reinterpret_cast<unsigned char *>(a.data());
}

} // namespace

QByteArray newKey()
{
    QByteArray key(KeySize, '\0');
    if (RAND_bytes(bytes(key), KeySize) != 1)
        return {};
    return key;
}

QString seal(const QByteArray &key, const QString &password)
{
    if (key.size() != KeySize || password.isEmpty())
        return {};
    const QByteArray plain = password.toUtf8();
    // GCM ciphertext is as long as its plaintext: a 3-byte password takes 12 + 3 + 16 = 31 bytes
    // before base64.
    QByteArray out(NonceSize + plain.size() + TagSize, '\0');
    unsigned char *nonce = bytes(out);
    unsigned char *cipher = nonce + NonceSize;
    // GCM must not reuse a nonce under the same key, so each call draws a new one.
    if (RAND_bytes(nonce, NonceSize) != 1)
        return {};

    CipherCtx ctx = newCtx();
    int len = 0;
    int total = 0;
    // The cipher is selected first without key or nonce, because the nonce length has to be set
    // before the nonce is loaded.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), cipher, &len, bytes(plain), plain.size()) != 1)
        return {};
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), cipher + total, &len) != 1)
        return {};
    total += len;
    if (total != plain.size() ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagSize, cipher + total) != 1)
        return {};
    return QString::fromLatin1(out.toBase64());
}

QString open(const QByteArray &key, const QString &stored)
{
    if (key.size() != KeySize || stored.isEmpty())
        return {};
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Fewer than 28 bytes cannot hold a nonce and a tag; this check also keeps cipherSize from
    // going negative.
    if (!decoded || decoded.decoded.size() < NonceSize + TagSize)
        return {};
    QByteArray data = decoded.decoded;
    const int cipherSize = data.size() - NonceSize - TagSize;
    unsigned char *nonce = bytes(data);
    unsigned char *cipher = nonce + NonceSize;
    unsigned char *tag = cipher + cipherSize;
    // Filled before the tag is checked, so it must not be returned until EVP_DecryptFinal_ex has
    // succeeded.
    QByteArray plain(cipherSize, '\0');

    CipherCtx ctx = newCtx();
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), bytes(plain), &len, cipher, cipherSize) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag) != 1)
        return {};
    int finalLen = 0;
    // The tag check happens here: a wrong key or a changed byte fails it.
    if (EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + len, &finalLen) != 1)
        return {};
    plain.truncate(len + finalLen);
    return QString::fromUtf8(plain);
}

} // namespace PasswordCipher
} // namespace PELKOLOGIN
