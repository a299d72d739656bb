/*
 * Turns a password into a salted, slow hash for storing and later checks a typed password against
 * that text. The stored text carries its own iteration count and salt, so a check repeats the
 * derivation with the values found there, not with the constants below. Raising kIterations
 * therefore affects new texts only, and older ones still verify. A text without the scheme prefix
 * skips the derivation and is compared directly.
 */
#include "password_p.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char kScheme[] = "pbkdf2-sha256";
// Costly enough against guessing, still a few tens of milliseconds per login.
constexpr int kIterations = 100000;
constexpr int kSaltSize = 16;
constexpr int kHashSize = 32;

std::string toHex(const unsigned char *data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        // The high half of the byte goes first: 0x3f becomes "3" and then "f".
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0x0f];
    }
    return text;
}

bool fromHex(const std::string &text, std::vector<unsigned char> &out)
{
    // Two digits make one byte, so an odd length cannot be a whole number of bytes.
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(text.c_str() + i, "%2x", &value) != 1)
            return false;
        out.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

bool derive(const std::string &password, const std::vector<unsigned char> &salt, int iterations,
            std::vector<unsigned char> &hash)
{
    hash.assign(kHashSize, 0);
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashSize,
                             hash.data()) == 1;
}

bool sameBytes(const void *a, size_t aSize, const void *b, size_t bSize)
{
    // CRYPTO_memcmp takes one length for both sides, so unequal sizes must be settled first.
    if (aSize != bSize)
        return false;
    return aSize == 0 || CRYPTO_memcmp(a, b, aSize) == 0;
}

} // namespace

std::string hashPassword(const std::string &password)
{
    std::vector<unsigned char> salt(kSaltSize);
    if (RAND_bytes(salt.data(), kSaltSize) != 1)
        return {};
    std::vector<unsigned char> hash;
    if (!derive(password, salt, kIterations, hash))
        return {};
    // With the constants above the text has 118 characters: 13 for the scheme, 6 for "100000", 32
    // and 64 hex digits, and 3 separators.
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" +
           toHex(salt.data(), salt.size()) + "$" + toHex(hash.data(), hash.size());
}

void initPasswordHashing()
{
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
}

bool verifyPassword(const std::string &password, const std::string &stored)
{
    const std::string prefix = std::string(kScheme) + "$";
    if (stored.compare(0, prefix.size(), prefix) != 0)
        return sameBytes(password.data(), password.size(), stored.data(), stored.size());
    const size_t saltAt = stored.find('$', prefix.size());
    // The test for npos matters: npos + 1 wraps to 0, and the search would start over at the
    // front.
    const size_t hashAt = saltAt == std::string::npos ? saltAt : stored.find('$', saltAt + 1);
    if (hashAt == std::string::npos)
        return false;
    // In "pbkdf2-sha256$100000$ab$cd" the prefix size is 14, saltAt is 20 and hashAt is 23. A
    // count without leading digits gives 0 and is refused below.
    const int iterations = std::atoi(stored.substr(prefix.size(), saltAt - prefix.size()).c_str());
    std::vector<unsigned char> salt, expected, hash;
    if (iterations < 1 || !fromHex(stored.substr(saltAt + 1, hashAt - saltAt - 1), salt) ||
        !fromHex(stored.substr(hashAt + 1), expected) || expected.empty())
        return false;
    // The length follows the stored hash, not kHashSize.
    hash.assign(expected.size(), 0);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(expected.size()), hash.data()) != 1)
        return false;
    return sameBytes(hash.data(), hash.size(), expected.data(), expected.size());
}
