#pragma once

#include <pelkologin/pelkologin_global.h>

#include <QBitmap>
#include <QSize>
#include <QString>

namespace PELKOLOGIN {

// The login dialog's rules that need no widgets: input checks with their tool
// tips, the local credential check, the window shape and the countdown.

enum class LoginField { None, User, Password, Address };

struct InputProblem
{
    LoginField field = LoginField::None;
    QString message; // the tool tip shown at the field

    bool ok() const { return field == LoginField::None; }
    // The address lies in the part that the short shape hides.
    bool needsFullShape() const { return field == LoginField::Address; }
};

// Checks in the order the operator fills the form: user, password, address.
// The port is not checked here: a port that reaches no server fails the
// connect, which says so.
PELKOLOGIN_EXPORT InputProblem checkServerInput(const QString &user, const QString &password,
                                                bool addressValid);

// The port typed in the port field, 0 when it is not a number from 1 to 65535.
PELKOLOGIN_EXPORT quint16 parsePort(const QString &portText);

// The local page: the user name must equal the configured one exactly, the
// password the configured one (clear text or a PBKDF2 hash, see below).
PELKOLOGIN_EXPORT InputProblem checkLocalInput(const QString &user, const QString &password,
                                               const QString &configuredUser,
                                               const QString &configuredPassword);

// Compares in constant time. The setting may hold the password itself or
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
PELKOLOGIN_EXPORT bool localPasswordMatches(const QString &typed, const QString &configured);

// Builds the hash text that localPasswordMatches accepts (for installers and tests).
PELKOLOGIN_EXPORT QString hashLocalPassword(const QString &password, int iterations = 100000);

QString missingUserText();
QString missingPasswordText();
QString badAddressText();
QString wrongCombinationText();
QString noKeyringText();

// The window mask: the full shape shows everything but a 5 px strip at the
// bottom, the short one also hides the 88 px of the address and port rows.
PELKOLOGIN_EXPORT QBitmap shapeMask(const QSize &size, bool shortShape);
PELKOLOGIN_EXPORT int visibleHeight(int height, bool shortShape);

// The automatic login's countdown: start(3) shows 3 s, each tick one less,
// and the tick that reaches 0 says the login is due.
class PELKOLOGIN_EXPORT LoginCountdown
{
public:
    void start(int seconds);
    void stop();
    bool isRunning() const { return m_running; }
    int secondsLeft() const { return m_seconds; }
    // True when this tick reached 0; the countdown has then stopped.
    bool tick();
    // The login button's text while counting: "login(3s)" ... "login(0s)".
    QString buttonText() const;

private:
    bool m_running = false;
    int m_seconds = 0;
};

} // namespace PELKOLOGIN
