/*
 * Holds the input rules for devices, apart from any dialog: cleaning and checking numbers, ports
 * and addresses, naming device types, counting against limits, and asking for write permission.
 * Most of it works on plain strings and keeps no state. The settings and the user manager are read
 * afresh at each call, so a change there takes effect at the next one. The checks report a result
 * and leave the message to the caller, except pointConfigWriteAllowed(), which shows its own
 * warning.
 */
#include <modulehost/pointinput.h>

#include <cfgparser/pelkomessagebox.h>
#include <pelkodatacenter/usermanagercore.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

namespace MODULEHost {

namespace {

// The largest device number the player library takes (a signed 32-bit value).
constexpr qint64 MaxDeviceNumber = 2147483647;
// Ports are 16-bit.
constexpr uint MaxPort = 65535;

// The fallback serves both when there is no settings object and when the key is not set.
QString setting(const QString &key, const QString &fallback)
{
    QSettings *settings = PelkoToolExt::PelkoToolManager::instance()->settings();
    return settings ? settings->value(key, fallback).toString() : fallback;
}

struct TypeName
{
    int type;
    const char *text;
};

// The texts are marked for translation but stored in English, so a caller that wants the user's
// language translates what deviceTypeName() returns.
const TypeName TypeNames[] = {
    {-1, QT_TRANSLATE_NOOP("MODULEHost::EditPointDlg", "Unknown")},
    {0, QT_TRANSLATE_NOOP("MODULEHost::EditPointDlg", "CARD")},
    {1, QT_TRANSLATE_NOOP("MODULEHost::EditPointDlg", "HARDCARD")},
    {2, QT_TRANSLATE_NOOP("MODULEHost::EditPointDlg", "DVR")},
    {3, QT_TRANSLATE_NOOP("MODULEHost::EditPointDlg", "IPC")},
    {4, QT_TRANSLATE_NOOP("MODULEHost::EditPointDlg", "NVR")},
    {5, QT_TRANSLATE_NOOP("MODULEHost::EditPointDlg", "BNVR")},
};

} // namespace

// Removes every comma but at most one trailing plus and one leading zero, so "1,200+" gives "1200"
// and "0080" needs two calls. A lone "0" stays, thanks to the length test.
QString normalisedPortStep(const QString &text)
{
    QString port = text;
    port.remove(QLatin1Char(','));
    if (port.endsWith(QLatin1Char('+')))
        port.chop(1);
    if (port.size() > 1 && port.startsWith(QLatin1Char('0')))
        port.remove(0, 1);
    return port;
}

// Changes the text in place and tells whether there was anything to remove, which callers use to
// decide on a tip.
bool removeQuotesAndBackslashes(QString &text)
{
    if (!text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('\\')))
        return false;
    text.remove(QLatin1Char('\''));
    text.remove(QLatin1Char('\\'));
    return true;
}

// Leading letters are skipped: N2147483648 is too large by one, N2147483647 is not. A number
// without digits, or with other characters after the first digit, is not judged here and gives
// false.
bool deviceNumberTooLarge(const QString &number)
{
    int start = 0;
    while (start < number.size() && number.at(start).isLetter())
        ++start;
    const QString digits = number.mid(start);
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        if (!c.isDigit())
            return false;
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // Digits beyond a 64-bit value are larger still.
    return !ok || value > MaxDeviceNumber;
}

// Blanks around the number and the case of the letter do not matter: " n12" counts as well.
bool isOnvifNumber(const QString &number)
{
    const QString trimmed = number.trimmed();
    return trimmed.startsWith(QLatin1Char('N'), Qt::CaseInsensitive);
}

// The match is exact and in capitals: "DVR" gives 2, "dvr" gives -1.
int deviceTypeFromText(const QString &text)
{
    // The types the add dialog offers; HARDCARD and BNVR are not added by hand.
    for (const int type : {0, 2, 3, 4}) {
        if (text == QLatin1String(deviceTypeName(type)))
            return type;
    }
    return -1;
}

// Returns a literal that lives as long as the program, or an empty text for a number outside the
// table, never null.
const char *deviceTypeName(int type)
{
    for (const TypeName &name : TypeNames) {
        if (name.type == type)
            return name.text;
    }
    return "";
}

int checkDeviceLimits(const QList<UDeviceInfo> &devices, const QString &candidateNumber,
                      int maxTotal, int maxOnvif)
{
    QStringList numbers;
    numbers.reserve(devices.size());
    for (const UDeviceInfo &device : devices)
        numbers << device.devNo;
    return checkDeviceLimits(numbers, candidateNumber, maxTotal, maxOnvif);
}

int checkDeviceLimits(const QStringList &numbers, const QString &candidateNumber, int maxTotal,
                      int maxOnvif)
{
    // The candidate is counted in: with 64 devices and a limit of 64, 65 is too many. This test
    // comes first, so the total is reported when both limits are passed.
    if (numbers.size() + 1 > maxTotal)
        return TotalLimitPassed;
    // Starts at 1 for a candidate with an N number, so two such devices and a limit of 2 make 3
    // and are refused.
    int onvif = isOnvifNumber(candidateNumber) ? 1 : 0;
    for (const QString &number : numbers) {
        if (isOnvifNumber(number))
            ++onvif;
    }
    return onvif > maxOnvif ? OnvifLimitPassed : WithinLimits;
}

QString defaultDeviceAccount()
{
    return setting(QStringLiteral("Device/DefaultAccount"), QStringLiteral("vqz"));
}

QString defaultDevicePassword()
{
    return setting(QStringLiteral("Device/DefaultPassword"), QStringLiteral("097"));
}

// The permission is looked at only for a logged-in user; without a login, writing is permitted.
bool pointConfigWritesPermitted()
{
    DATACore::UserManagerCore *core = DATACore::UserManagerCore::instance();
    // Without the account server there are no roles to consult.
    return !core->isLoggedIn() || core->verifyPermission(QStringLiteral("pointConfig"));
}

bool pointConfigWriteAllowed(QWidget *parent)
{
    if (pointConfigWritesPermitted())
        return true;
    PARSERCFG::PelkomessageBox::warning(
        parent, QCoreApplication::translate("MODULEHost::PointConfig", "Warn"),
        QCoreApplication::translate(
            "MODULEHost::PointConfig",
            "Insufficient permissions,Please contact the system administrator!"),
        PARSERCFG::PelkomessageBox::Ok);
    return false;
}

bool parseIPv4(const QString &text, quint32 *value)
{
    // One walk without splitting: a state pass reads thousands of addresses.
    // A dot after the text ends its last part.
    quint32 result = 0;
    int parts = 0;
    int digits = 0;
    uint number = 0;
    for (int i = 0; i <= text.size(); ++i) {
        const ushort c = i < text.size() ? text.at(i).unicode() : ushort('.');
        if (c == '.') {
            // No digits means an empty part, which refuses an empty text, "1..2.3" and a dot at
            // the end. The part count goes up here, so a fifth part fails at once.
            if (digits == 0 || number > 255 || ++parts > 4)
                return false;
            result = (result << 8) | number;
            digits = 0;
            number = 0;
        } else if (c >= '0' && c <= '9' && ++digits <= 3) {
            number = number * 10 + (c - '0');
        } else {
            return false;
        }
    }
    // Too few parts, as in "10.0.1", get this far and fail here.
    if (parts != 4)
        return false;
    if (value)
        *value = result;
    return true;
}

bool isStorablePort(const QString &text)
{
    if (text.isEmpty())
        return true;
    // toUInt() alone would also take a number with blanks around it, so the characters are checked
    // first.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const uint port = text.toUInt(&ok);
    // "70000" converts but is above 65535; "5000000000" does not fit 32 bits, and ok is false.
    return ok && port <= MaxPort;
}

} // namespace MODULEHost
