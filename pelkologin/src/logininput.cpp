/*
 * Holds the logic of the login dialog that needs no widgets: input checks, the local password
 * hash, the window mask and the countdown arithmetic. The checks return the first problem found as
 * a field and a message, or a default result when the input is fine. checkLocalInput relies on
 * localPasswordMatches, which understands the text built by hashLocalPassword as well as a plain
 * configured password.
 */
#include <pelkologin/logininput.h>

#include <QObject>
#include <QPainter>
#include <QStringList>

#include <cctype>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace PELKOLOGIN {

namespace {

// The same self-describing text as the local account store's passwords.
const QLatin1String HashScheme("pbkdf2-sha256");
// In bytes; the stored text holds twice as many hex digits, 64 for the hash and 32 for a new salt.
constexpr int HashSize = 32;
constexpr int SaltSize = 16;

// Bottom strips cut away by the mask: 5 px in the full shape, another 88 px
// (the address and port rows) in the short one.
constexpr int FullCut = 5;
constexpr int ShortCut = 93;
constexpr int CornerRadius = 9;

QByteArray pbkdf2(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QByteArray out(HashSize, '\0');
    // OpenSSL returns 1 on success; the empty result tells callers that the derivation failed.
    if (PKCS5_PBKDF2_HMAC(password.constData(), password.size(),
                          reinterpret_cast<const unsigned char *>(salt.constData()), salt.size(),
                          iterations, EVP_sha256(), out.size(),
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        return {};
    return out;
}

// Strict hex: an odd length or any other character gives an empty result.
QByteArray fromHex(const QString &text)
{
    if (text.size() % 2 != 0)
        return {};
    for (const QChar c : text) {
        if (!isxdigit(c.toLatin1()))
            return {};
    }
    return QByteArray::fromHex(text.toLatin1());
}

// Equal-length digests keep the comparison's time independent of the texts.
bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    unsigned char da[EVP_MAX_MD_SIZE];
    unsigned char db[EVP_MAX_MD_SIZE];
    unsigned int la = 0;
    unsigned int lb = 0;
    // A digest that cannot be computed counts as no match.
    if (EVP_Digest(a.constData(), a.size(), da, &la, EVP_sha256(), nullptr) != 1 ||
        EVP_Digest(b.constData(), b.size(), db, &lb, EVP_sha256(), nullptr) != 1 || la != lb)
        return false;
    return CRYPTO_memcmp(da, db, la) == 0;
}

} // namespace

QString missingUserText()
{
    return QObject::tr("Missing user name. Please correct and try again.");
}

QString missingPasswordText()
{
    return QObject::tr("Missing password. Please correct and try again.");
}

QString badAddressText()
{
    return QObject::tr("Server ip error, Please correct and try again.");
}

QString wrongCombinationText()
{
    return QObject::tr(
        "There was an error with your UserName/Password combination. Please try again.");
}

QString noKeyringText()
{
    return QObject::tr("No system keyring is available: the password will not be saved.");
}

// Blanks around the number are ignored and 0 means that the text is no usable port: " 13500 "
// gives 13500, while "0", "65536" and "abc" give 0.
quint16 parsePort(const QString &portText)
{
    bool ok = false;
    const uint port = portText.trimmed().toUInt(&ok);
    return ok && port >= 1 && port <= 65535 ? quint16(port) : 0;
}

InputProblem checkServerInput(const QString &user, const QString &password, bool addressValid)
{
    if (user.isEmpty())
        return {LoginField::User, missingUserText()};
    if (password.isEmpty())
        return {LoginField::Password, missingPasswordText()};
    if (!addressValid)
        return {LoginField::Address, badAddressText()};
    return {};
}

InputProblem checkLocalInput(const QString &user, const QString &password,
                             const QString &configuredUser, const QString &configuredPassword)
{
    if (user.isEmpty())
        return {LoginField::User, missingUserText()};
    if (password.isEmpty())
        return {LoginField::Password, missingPasswordText()};
    // Both are checked, so a wrong name costs the same time as a wrong password.
    const bool userOk = user == configuredUser;
    const bool passwordOk = localPasswordMatches(password, configuredPassword);
    // Both failures give the same message at the password field, so the tip does not tell which of
    // the two was wrong.
    if (!userOk || !passwordOk)
        return {LoginField::Password, wrongCombinationText()};
    return {};
}

// A configured text of the form scheme$iterations$salt$hash is checked by deriving the hash of the
// typed password again with the stored salt and iterations. Any text without exactly four parts
// and the known scheme is compared as a plain password.
bool localPasswordMatches(const QString &typed, const QString &configured)
{
    const QStringList parts = configured.split(QLatin1Char('$'));
    if (parts.size() == 4 && parts.at(0) == HashScheme) {
        bool ok = false;
        const int iterations = parts.at(1).toInt(&ok);
        const QByteArray salt = fromHex(parts.at(2));
        const QByteArray hash = fromHex(parts.at(3));
        // Once the scheme has matched, a malformed part means no match; the text is no longer
        // tried as a plain password.
        if (!ok || iterations < 1 || salt.isEmpty() || hash.size() != HashSize)
            return false;
        const QByteArray computed = pbkdf2(typed.toUtf8(), salt, iterations);
        return computed.size() == HashSize &&
               CRYPTO_memcmp(computed.constData(), hash.constData(), HashSize) == 0;
    }
    return sameSecret(typed.toUtf8(), configured.toUtf8());
}

// Builds the text that localPasswordMatches reads. The salt is drawn anew on each call, so hashing
// one password twice gives two different texts. The result is empty for less than one iteration,
// or when the random source or the derivation fails.
QString hashLocalPassword(const QString &password, int iterations)
{
    QByteArray salt(SaltSize, '\0');
    if (iterations < 1 || RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltSize) != 1)
        return {};
    const QByteArray hash = pbkdf2(password.toUtf8(), salt, iterations);
    if (hash.isEmpty())
        return {};
    return QStringList{HashScheme, QString::number(iterations), QString::fromLatin1(salt.toHex()),
                       QString::fromLatin1(hash.toHex())}
        .join(QLatin1Char('$'));
}

// A window 400 px high shows 395 px in the full shape and 307 px in the short one.
int visibleHeight(int height, bool shortShape)
{
    return height - (shortShape ? ShortCut : FullCut);
}

// Pixels of color1 stay visible, those left at color0 by clear() are cut away. The rounded
// rectangle ends at visibleHeight, so everything below it disappears from the window.
QBitmap shapeMask(const QSize &size, bool shortShape)
{
    QBitmap mask(size);
    mask.clear();
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRect(0, 0, size.width(), visibleHeight(size.height(), shortShape)),
                            CornerRadius, CornerRadius);
    return mask;
}

void LoginCountdown::start(int seconds)
{
    m_seconds = seconds;
    m_running = true;
}

void LoginCountdown::stop()
{
    m_running = false;
}

// Takes one second off and returns true once, on the tick that ends the countdown. Started with 3,
// the calls return false, false, true with 2, 1 and 0 seconds left; further ticks change nothing
// until the next start.
bool LoginCountdown::tick()
{
    if (!m_running)
        return false;
    --m_seconds;
    if (m_seconds > 0)
        return false;
    m_seconds = 0;
    m_running = false;
    return true;
}

QString LoginCountdown::buttonText() const
{
    return QObject::tr("login(%1s)").arg(m_seconds);
}

} // namespace PELKOLOGIN
