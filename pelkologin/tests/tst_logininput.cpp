/*
 * Checks the rules behind the login form without building the dialog: field validation, port
 * parsing, local password hashes, the window mask and the countdown. In the table-driven cases a
 * _data slot fills the rows and the slot with the matching name runs once for each of them. Column
 * names and types have to agree between the two, because QFETCH looks them up at run time.
 */
#include <pelkologin/logininput.h>

#include <QtTest>

using namespace PELKOLOGIN;

// Lets a LoginField travel inside a QVariant, which the data columns of that type need. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(PELKOLOGIN::LoginField)

class tst_LoginInput : public QObject
{
    Q_OBJECT
private slots:
    void checksServerInputInFormOrder_data();
    void checksServerInputInFormOrder();
    void readsPortsFrom1To65535_data();
    void readsPortsFrom1To65535();
    void checksLocalCredentials_data();
    void checksLocalCredentials();
    void refusesMalformedPasswordHashes_data();
    void refusesMalformedPasswordHashes();
    void masksTheAddressRowsAwayInTheShortShape_data();
    void masksTheAddressRowsAwayInTheShortShape();
    void countsDownFromThreeToZero();
    void stoppedCountdownDoesNotFire();
};

void tst_LoginInput::checksServerInputInFormOrder_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("addressValid");
    QTest::addColumn<LoginField>("field");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("fullShape");

    const QString u = QStringLiteral("anna");
    const QString p = QStringLiteral("pw");
    QTest::newRow("all good") << u << p << true << LoginField::None << QString() << false;
    // All three inputs are bad here, so the reported field shows that the user name is checked
    // first.
    QTest::newRow("empty user first")
        << QString() << QString() << false << LoginField::User
        << QStringLiteral("Missing user name. Please correct and try again.") << false;
    // The address is bad as well, but the password is reported before it.
    QTest::newRow("empty password")
        << u << QString() << false << LoginField::Password
        << QStringLiteral("Missing password. Please correct and try again.") << false;
    // The only row that asks for the full shape: the short one hides the address rows, so the user
    // could not see what to correct.
    QTest::newRow("bad address") << u << p << false << LoginField::Address
                                 << QStringLiteral("Server ip error, Please correct and try again.")
                                 << true;
    // Names are not trimmed, so a single blank passes as a user name.
    QTest::newRow("user of blanks is a name")
        << QStringLiteral(" ") << p << true << LoginField::None << QString() << false;
}

void tst_LoginInput::checksServerInputInFormOrder()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, addressValid);
    QFETCH(LoginField, field);
    QFETCH(QString, tip);
    QFETCH(bool, fullShape);
    const InputProblem problem = checkServerInput(user, password, addressValid);
    QCOMPARE(problem.field, field);
    QCOMPARE(problem.message, tip);
    QCOMPARE(problem.ok(), field == LoginField::None);
    QCOMPARE(problem.needsFullShape(), fullShape);
}

// Port 0 is the answer for unusable text, so it can never be a valid port itself.
void tst_LoginInput::readsPortsFrom1To65535_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    QTest::newRow("default") << QStringLiteral("13500") << 13500;
    QTest::newRow("lowest") << QStringLiteral("1") << 1;
    QTest::newRow("highest") << QStringLiteral("65535") << 65535;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("above") << QStringLiteral("65536") << 0;
    // Cut to 16 bits, -1 would read as 65535; the expected 0 calls for a range check first.
    QTest::newRow("negative") << QStringLiteral("-1") << 0;
    QTest::newRow("text") << QStringLiteral("abc") << 0;
    QTest::newRow("empty") << QString() << 0;
}

void tst_LoginInput::readsPortsFrom1To65535()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QCOMPARE(int(parsePort(text)), port);
}

// The configured password may be clear text or a hash from hashLocalPassword(), and the rows cover
// both forms.
void tst_LoginInput::checksLocalCredentials_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<LoginField>("field");
    QTest::addColumn<QString>("tip");

    // A wrong user name and a wrong password give the same message and field, so the tip does not
    // tell which of them was wrong.
    const QString wrong = QStringLiteral(
        "There was an error with your UserName/Password combination. Please try again.");
    const QString hash = hashLocalPassword(QStringLiteral("097"), 1000);
    const QString vqz = QStringLiteral("vqz");
    const QString pw = QStringLiteral("097");
    QTest::newRow("clear setting, right") << vqz << pw << pw << LoginField::None << QString();
    QTest::newRow("hashed setting, right") << vqz << pw << hash << LoginField::None << QString();
    QTest::newRow("wrong password")
        << vqz << QStringLiteral("098") << pw << LoginField::Password << wrong;
    // "0970" begins with the right password, so a comparison of prefixes would accept it.
    QTest::newRow("longer password")
        << vqz << QStringLiteral("0970") << pw << LoginField::Password << wrong;
    QTest::newRow("hashed, wrong")
        << vqz << QStringLiteral("098") << hash << LoginField::Password << wrong;
    // Both sides hold the same text and it is still refused: a hashed setting has to be checked by
    // hashing what was typed, not by comparing strings.
    QTest::newRow("the hash itself typed") << vqz << hash << hash << LoginField::Password << wrong;
    QTest::newRow("user in other case")
        << QStringLiteral("VQZ") << pw << pw << LoginField::Password << wrong;
    QTest::newRow("empty user") << QString() << pw << pw << LoginField::User
                                << QStringLiteral(
                                       "Missing user name. Please correct and try again.");
    QTest::newRow("empty password")
        << vqz << QString() << pw << LoginField::Password
        << QStringLiteral("Missing password. Please correct and try again.");
}

void tst_LoginInput::checksLocalCredentials()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, configured);
    QFETCH(LoginField, field);
    QFETCH(QString, tip);
    const InputProblem problem = checkLocalInput(user, password, QStringLiteral("vqz"), configured);
    QCOMPARE(problem.field, field);
    QCOMPARE(problem.message, tip);
}

// A hash has four parts joined by '$': scheme, iteration count, salt and hash value. Each row
// replaces one part of a good hash and keeps the other three, so a refusal can be traced to the
// part that changed.
void tst_LoginInput::refusesMalformedPasswordHashes_data()
{
    QTest::addColumn<QString>("configured");
    const QString good = hashLocalPassword(QStringLiteral("097"), 1000);
    const QStringList parts = good.split(QLatin1Char('$'));
    QTest::newRow("zero iterations")
        << QStringList{parts[0], QStringLiteral("0"), parts[2], parts[3]}.join(QLatin1Char('$'));
    QTest::newRow("short hash")
        << QStringList{parts[0], parts[1], parts[2], QStringLiteral("abcd")}.join(QLatin1Char('$'));
    QTest::newRow("bad hex")
        << QStringList{parts[0], parts[1], QStringLiteral("zz"), parts[3]}.join(QLatin1Char('$'));
    QTest::newRow("underscore scheme")
        << QStringList{QStringLiteral("pbkdf2_sha256"), parts[1], parts[2], parts[3]}.join(
               QLatin1Char('$'));
    // This salt is well-formed hex, so it takes the comparison of the derived value, not the
    // parsing, to refuse it.
    QTest::newRow("other salt")
        << QStringList{parts[0], parts[1], QString(32, QLatin1Char('0')), parts[3]}.join(
               QLatin1Char('$'));
}

void tst_LoginInput::refusesMalformedPasswordHashes()
{
    QFETCH(QString, configured);
    // An intact hash is accepted first; otherwise a function that refuses everything would pass
    // this test.
    QVERIFY(localPasswordMatches(QStringLiteral("097"),
                                 hashLocalPassword(QStringLiteral("097"), 1000)));
    QVERIFY(!localPasswordMatches(QStringLiteral("097"), configured));
}

void tst_LoginInput::masksTheAddressRowsAwayInTheShortShape_data()
{
    QTest::addColumn<bool>("shortShape");
    QTest::addColumn<int>("visible");
    // Of a window 372 pixels high, 367 stay visible in the full shape and 279 in the short one, 88
    // fewer.
    QTest::newRow("full") << false << 367;
    QTest::newRow("short") << true << 279;
}

void tst_LoginInput::masksTheAddressRowsAwayInTheShortShape()
{
    QFETCH(bool, shortShape);
    QFETCH(int, visible);
    const QSize size(412, 372);
    QCOMPARE(visibleHeight(size.height(), shortShape), visible);
    const QImage mask = shapeMask(size, shortShape).toImage();
    QCOMPARE(mask.size(), size);
    // Compares with a pixel known to be inside instead of a fixed 0 or 1, since the index that
    // means "shown" depends on the image's colour table.
    auto shown = [&](int x, int y) { return mask.pixelIndex(x, y) == mask.pixelIndex(206, 100); };
    // Brackets the lower edge: in the short shape y = 277 is shown and y = 280 is cut.
    QVERIFY(shown(206, visible - 2));
    QVERIFY(!shown(206, visible + 1));
    // Halfway down, the first and last columns are whole, so only the corners may be cut.
    QVERIFY(shown(0, 100));
    QVERIFY(shown(411, 100));
    // Rounded corners: the very corner pixels are cut.
    QVERIFY(!shown(0, 0));
    QVERIFY(!shown(411, 0));
    // The lower corner is rounded at the visible edge, y = 278 in the short shape, not at the
    // bottom of the window.
    QVERIFY(!shown(0, visible - 1));
    // This point lies inside the curve, which limits how far the rounding may reach.
    QVERIFY(shown(9, 9));
}

void tst_LoginInput::countsDownFromThreeToZero()
{
    LoginCountdown countdown;
    QVERIFY(!countdown.isRunning());
    countdown.start(3);
    // The text is read once before any tick, so three ticks give four texts.
    QStringList texts{countdown.buttonText()};
    int fired = 0;
    while (countdown.isRunning()) {
        fired += countdown.tick() ? 1 : 0;
        texts << countdown.buttonText();
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("login(3s)"), QStringLiteral("login(2s)"),
                                 QStringLiteral("login(1s)"), QStringLiteral("login(0s)")}));
    // Only the tick that reaches zero returns true; one more tick must not start a second login.
    QCOMPARE(fired, 1);
    QVERIFY(!countdown.tick());
}

void tst_LoginInput::stoppedCountdownDoesNotFire()
{
    LoginCountdown countdown;
    countdown.start(3);
    countdown.tick();
    countdown.stop();
    QVERIFY(!countdown.isRunning());
    QVERIFY(!countdown.tick());
    QVERIFY(!countdown.tick());
    // One tick ran before the stop, so 3 - 1 = 2 is left, and the later ticks do not change it.
    QCOMPARE(countdown.secondsLeft(), 2);
}

// The mask test works with a pixmap, which needs a GUI application object, so the guiless main
// would not do.
QTEST_MAIN(tst_LoginInput)
#include "tst_logininput.moc"
