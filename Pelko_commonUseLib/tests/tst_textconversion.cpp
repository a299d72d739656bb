/*
 * Checks text conversion between GBK, UTF-8 and QString, and an integer validator, with Qt Test.
 * Each sample starts as a QString, and Qt's own codecs turn it into the expected bytes, so the
 * tools under test are measured against a separate converter. Output buffers are filled with a
 * marker beforehand, which lets a refused conversion prove that it wrote nothing. Slots ending in
 * _data fill the rows, and Qt Test then runs the slot of the same name once per row.
 */
#include <Pelko_commonUseLib/algorithmcollection.h>
#include <Pelko_commonUseLib/intvalidator.h>

#include <QtTest>

#include <QTextCodec>

#include <cstring>
#include <vector>

using COMMONUSELIB::AlgorithmCollection;
using COMMONUSELIB::IntValidator;

namespace {

// Gives the reference bytes. It needs a Qt that has the GBK codec, since the lookup result is used
// directly.
QByteArray toGbk(const QString &text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

// A buffer filled with a marker byte, so that a write shows.
std::vector<char> markedBuffer(int size)
{
    return std::vector<char>(size_t(size), '#');
}

// Sees a write only where the byte differs from '#', so the sample texts must not contain that
// character.
bool untouched(const std::vector<char> &buffer)
{
    for (char c : buffer) {
        if (c != '#')
            return false;
    }
    return true;
}

} // namespace

class TestTextConversion : public QObject
{
    Q_OBJECT

private slots:
    void gbkToUtf8SizesAndShortBuffers_data();
    void gbkToUtf8SizesAndShortBuffers();
    void utf8ToGbkFitsExactlyOrWritesNothing_data();
    void utf8ToGbkFitsExactlyOrWritesNothing();
    void utf8ToGbkConvertsInPlace();
    void refusesNullAndInvalidInput();
    void gbkToQStringStopsAtItsBuffer();
    void intValidatorRefusesSignsZerosAndSeparators_data();
    void intValidatorRefusesSignsZerosAndSeparators();
};

void TestTextConversion::gbkToUtf8SizesAndShortBuffers_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("Gate 1");
    QTest::newRow("chinese") << QString::fromUtf8("前门摄像机");
    QTest::newRow("mixed") << QString::fromUtf8("通道02-front");
}

void TestTextConversion::gbkToUtf8SizesAndShortBuffers()
{
    QFETCH(QString, text);
    AlgorithmCollection tools;
    QByteArray gbk = toGbk(text);
    const QByteArray utf8 = text.toUtf8();
    // Counts the terminator: the mixed row is 2 x 3 + 8 = 14 bytes as UTF-8, so 15 are needed.
    const int needed = utf8.size() + 1;

    // A null output of size 0 asks for the needed size alone.
    QCOMPARE(tools.GBKToUTF8(gbk.data(), nullptr, 0), needed);

    std::vector<char> shortBuffer = markedBuffer(needed - 1);
    QCOMPARE(tools.GBKToUTF8(gbk.data(), shortBuffer.data(), needed - 1), 0);
    QVERIFY(untouched(shortBuffer));

    std::vector<char> exact = markedBuffer(needed);
    QCOMPARE(tools.GBKToUTF8(gbk.data(), exact.data(), needed), needed);
    // Read without a length, up to the first zero byte, so the terminator has to be there.
    QCOMPARE(QByteArray(exact.data()), utf8);
}

void TestTextConversion::utf8ToGbkFitsExactlyOrWritesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("NVR-04");
    QTest::newRow("chinese") << QString::fromUtf8("后门通道");
    QTest::newRow("one wide character") << QString::fromUtf8("门");
}

void TestTextConversion::utf8ToGbkFitsExactlyOrWritesNothing()
{
    QFETCH(QString, text);
    AlgorithmCollection tools;
    const QByteArray utf8 = text.toUtf8();
    const QByteArray gbk = toGbk(text);
    // For the single wide character this is 2 + 1 = 3, so the short buffer could hold the text but
    // not its terminator.
    const int n = gbk.size() + 1;

    // One byte short would cut the text, inside a character or before the
    // terminator: nothing is written.
    std::vector<char> shortBuffer = markedBuffer(n - 1);
    QCOMPARE(tools.UTF8ToGBK(utf8.constData(), shortBuffer.data(), n - 1), nullptr);
    QVERIFY(untouched(shortBuffer));

    std::vector<char> exact = markedBuffer(n);
    QCOMPARE(tools.UTF8ToGBK(utf8.constData(), exact.data(), n), exact.data());
    // Takes all n bytes, so the terminator itself is compared too.
    QCOMPARE(QByteArray(exact.data(), n), gbk + '\0');
}

void TestTextConversion::utf8ToGbkConvertsInPlace()
{
    AlgorithmCollection tools;
    const QString text = QString::fromUtf8("大门口摄像机A");
    char buffer[64];
    // Six Chinese characters, the A and the terminator take 18 + 1 + 1 = 20 bytes; as GBK they
    // take 14, so the result fits over its source.
    std::strcpy(buffer, text.toUtf8().constData());
    QCOMPARE(tools.UTF8ToGBK(buffer, buffer, int(sizeof buffer)), buffer);
    QCOMPARE(QByteArray(buffer), toGbk(text));
    QCOMPARE(tools.GbkToUtf8(buffer), text);
}

void TestTextConversion::refusesNullAndInvalidInput()
{
    AlgorithmCollection tools;
    char out[16] = "untouched";
    QCOMPARE(tools.GBKToUTF8(nullptr, out, sizeof out), 0);
    QCOMPARE(tools.UTF8ToGBK(nullptr, out, sizeof out), nullptr);
    char brokenUtf8[] = "\xE9\x97"; // a character cut in half
    QCOMPARE(tools.UTF8ToGBK(brokenUtf8, out, sizeof out), nullptr);
    // One check serves the three refused calls above, as they share this buffer.
    QCOMPARE(QByteArray(out), QByteArray("untouched"));
    QCOMPARE(tools.GbkToUtf8(nullptr), QString());
}

void TestTextConversion::gbkToQStringStopsAtItsBuffer()
{
    AlgorithmCollection tools;
    // 341 Chinese characters take 1023 bytes as UTF-8, 1024 with the terminator.
    const QString fits(341, QChar(0x95E8));
    QByteArray gbk = toGbk(fits);
    QCOMPARE(tools.GbkToUtf8(gbk.data()), fits);
    // One letter more makes 1025 bytes with the terminator; the result is then empty, not cut
    // short.
    QByteArray tooLong = toGbk(fits + QLatin1Char('x'));
    QCOMPARE(tools.GbkToUtf8(tooLong.data()), QString());
}

void TestTextConversion::intValidatorRefusesSignsZerosAndSeparators_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    // Plain ints, because the state column is declared as int and Qt Test wants the same type in
    // each row.
    const int invalid = QValidator::Invalid;
    const int intermediate = QValidator::Intermediate;
    const int acceptable = QValidator::Acceptable;
    QTest::newRow("8080") << "8080" << acceptable;
    QTest::newRow("65535") << "65535" << acceptable;
    QTest::newRow("leading zero") << "08080" << invalid;
    QTest::newRow("zero alone") << "0" << invalid;
    QTest::newRow("plus") << "+80" << invalid;
    QTest::newRow("separator") << "80,80" << invalid;
    QTest::newRow("empty") << "" << intermediate;
    QTest::newRow("more digits than the top") << "700000" << invalid;
    QTest::newRow("below range") << "-5" << invalid;
}

void TestTextConversion::intValidatorRefusesSignsZerosAndSeparators()
{
    QFETCH(QString, input);
    QFETCH(int, state);
    IntValidator validator(1, 65535);
    // validate takes the text and the cursor position by reference, so both must be variables.
    int pos = 0;
    QCOMPARE(int(validator.validate(input, pos)), state);
}

// The moc output is included below because a Q_OBJECT class defined in a source file needs it in
// the same unit.
QTEST_MAIN(TestTextConversion)
#include "tst_textconversion.moc"
