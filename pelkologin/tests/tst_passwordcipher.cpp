/*
 * Tests two parts of the login library: PasswordCipher, which seals a password into text and opens
 * it again with the same key, and KeychainKeyProvider when no keyring can be reached. The cipher
 * tests make fresh keys with newKey() and send values through seal() and open(), so they depend on
 * no stored state. Failure shows as an empty result on both sides, and the tests hold the code to
 * that. The provider test changes the environment of the whole process and is declared last.
 */
#include <pelkologin/keychainkeyprovider.h>
#include <pelkologin/passwordcipher.h>

#include <QElapsedTimer>
#include <QtTest>

using namespace PELKOLOGIN;

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row.
class tst_PasswordCipher : public QObject
{
    Q_OBJECT
private slots:
    void opensWhatItSealed_data();
    void opensWhatItSealed();
    void readsEmptyForAnythingItCannotOpen_data();
    void readsEmptyForAnythingItCannotOpen();
    void sealsTheSamePasswordDifferentlyEachTime();
    void refusesToSealWithoutAUsableKey();
    void keyringProviderHandsOutNoKeyWithoutAKeyring();
};

void tst_PasswordCipher::opensWhatItSealed_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("ascii") << QStringLiteral("097");
    QTest::newRow("quote and backslash") << QStringLiteral("a'b\\c\"d");
    QTest::newRow("chinese") << QStringLiteral("密码测试");
    QTest::newRow("long") << QString(500, QLatin1Char('x'));
}

void tst_PasswordCipher::opensWhatItSealed()
{
    QFETCH(QString, password);
    const QByteArray key = PasswordCipher::newKey();
    QCOMPARE(key.size(), PasswordCipher::KeySize);
    const QString sealed = PasswordCipher::seal(key, password);
    QVERIFY(!sealed.isEmpty());
    QVERIFY(!sealed.contains(password));
    // The base64 text could hide a password that was only encoded, so the decoded bytes are
    // searched as well.
    QVERIFY(!QByteArray::fromBase64(sealed.toLatin1()).contains(password.toUtf8()));
    QCOMPARE(PasswordCipher::open(key, sealed), password);
}

// Every row pairs a key with a stored text that must not open. All but the last three texts derive
// from one sealed value, so each row differs from a good pair in one respect.
void tst_PasswordCipher::readsEmptyForAnythingItCannotOpen_data()
{
    const QByteArray key = PasswordCipher::newKey();
    const QString sealed = PasswordCipher::seal(key, QStringLiteral("secret"));
    QByteArray raw = QByteArray::fromBase64(sealed.toLatin1());

    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("stored");
    QTest::newRow("another user's key") << PasswordCipher::newKey() << sealed;
    QTest::newRow("no key") << QByteArray() << sealed;
    // These are the first 16 bytes of the right key, so a correct beginning must not be enough.
    QTest::newRow("short key") << key.left(16) << sealed;
    for (int at : {0, 12, raw.size() - 1}) {
        // Working on a copy keeps raw intact, so each row carries exactly one changed byte.
        QByteArray changed = raw;
        // Flipping the lowest bit guarantees a different byte, for example 0x41 becomes 0x40.
        changed[at] = char(changed.at(at) ^ 0x01);
        QTest::addRow("byte %d changed", at) << key << QString::fromLatin1(changed.toBase64());
    }
    // The 20 bytes are encoded again, so the text is valid base64 and only its content is too
    // short.
    QTest::newRow("cut short") << key << QString::fromLatin1(raw.left(20).toBase64());
    // All six letters belong to the base64 alphabet and decode to four bytes, so a base64 check
    // alone would not turn this row away.
    QTest::newRow("clear text from an old store") << key << QStringLiteral("secret");
    QTest::newRow("not base64") << key << QStringLiteral("@@@@");
    QTest::newRow("empty") << key << QString();
}

void tst_PasswordCipher::readsEmptyForAnythingItCannotOpen()
{
    QFETCH(QByteArray, key);
    QFETCH(QString, stored);
    // A null and an empty QString compare equal, so either satisfies this.
    QCOMPARE(PasswordCipher::open(key, stored), QString());
}

void tst_PasswordCipher::sealsTheSamePasswordDifferentlyEachTime()
{
    const QByteArray key = PasswordCipher::newKey();
    const QString a = PasswordCipher::seal(key, QStringLiteral("same"));
    const QString b = PasswordCipher::seal(key, QStringLiteral("same"));
    QVERIFY(a != b);
    QCOMPARE(PasswordCipher::open(key, a), PasswordCipher::open(key, b));
    QVERIFY(PasswordCipher::newKey() != key);
}

void tst_PasswordCipher::refusesToSealWithoutAUsableKey()
{
    QCOMPARE(PasswordCipher::seal(QByteArray(), QStringLiteral("x")), QString());
    QCOMPARE(PasswordCipher::seal(QByteArray(31, 'k'), QStringLiteral("x")), QString());
    // A good key does not help here: an empty password is not sealed either.
    QCOMPARE(PasswordCipher::seal(PasswordCipher::newKey(), QString()), QString());
}

void tst_PasswordCipher::keyringProviderHandsOutNoKeyWithoutAKeyring()
{
    // No session bus: the keyring cannot be reached, and nothing may fall back
    // to a plain file.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pelko-test-bus");
    qunsetenv("DISPLAY");
    // The process id keeps the service name apart from that of other runs.
    const QString service = QStringLiteral("PelkoTest-%1").arg(QCoreApplication::applicationPid());
    KeychainKeyProvider keys(service);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(keys.sealingKey(), QByteArray());
    QCOMPARE(keys.openingKey(), QByteArray());
    // The limit of 12 seconds covers both calls together, so neither may wait long for the missing
    // bus.
    QVERIFY(timer.elapsed() < 12000);
}

QTEST_GUILESS_MAIN(tst_PasswordCipher)
#include "tst_passwordcipher.moc"
