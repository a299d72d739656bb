/*
 * Checks the conversions between GBK and UTF-8, and the measuring of prefixes that fit a field,
 * mostly from tables. A method ending in _data fills named rows, and Qt Test then runs the method
 * without that suffix once for each row. The sample texts are spelled as byte escapes, so the
 * encoding of the source does not affect them. The size tests fill their buffers with '#'
 * beforehand, so that a refused call can be shown to have written nothing.
 */
#include <codepage/codepage_qstring.h>

#include <QtTest>

#include <cstring>

namespace {

// "中文通道" (Chinese for "Chinese channel") in both encodings.
const QByteArray kChineseUtf8 = QByteArray("\xE4\xB8\xAD\xE6\x96\x87\xE9\x80\x9A\xE9\x81\x93");
// Four characters take 8 bytes here and 12 in UTF-8, so with the terminator the size tests need 9
// and 13 bytes.
const QByteArray kChineseGbk = QByteArray("\xD6\xD0\xCE\xC4\xCD\xA8\xB5\xC0");
// The euro sign, the one GBK character of a single byte above 0x7F.
const QByteArray kEuroUtf8 = QByteArray("\xE2\x82\xAC");

} // namespace

class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    void convertsBothWays_data();
    void convertsBothWays();
    void ansiToUtf8NeedsExactSize_data();
    void ansiToUtf8NeedsExactSize();
    void utf8ToAnsiNeedsExactSize_data();
    void utf8ToAnsiNeedsExactSize();
    void refusesNullAndMalformedInput();
    void replacesCharactersGbkLacks();
    void ansiToQStringStopsAtItsBuffer();
    void fitLengthNeverCutsACharacter_data();
    void fitLengthNeverCutsACharacter();
};

void TestCodePage::convertsBothWays_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("gbk");
    QTest::newRow("ascii") << QByteArray("Camera 01") << QByteArray("Camera 01");
    QTest::newRow("chinese") << kChineseUtf8 << kChineseGbk;
    // Multi-byte text between ASCII: 4 + 12 + 1 = 17 bytes in UTF-8 and 4 + 8 + 1 = 13 in GBK.
    QTest::newRow("mixed") << QByteArray("IPC-") + kChineseUtf8 + "7"
                           << QByteArray("IPC-") + kChineseGbk + "7";
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void TestCodePage::convertsBothWays()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, gbk);

    char ansi[64];
    QCOMPARE(utf8ToAnsi(utf8.constData(), ansi, int(sizeof ansi)), ansi);
    QCOMPARE(QByteArray(ansi), gbk);

    char back[64];
    // The result counts the terminator: "Camera 01" gives 10, and the empty text gives 1, which
    // keeps it apart from the 0 of a refusal.
    QCOMPARE(ansiToUtf8(ansi, back, int(sizeof back)), utf8.size() + 1);
    QCOMPARE(QByteArray(back), utf8);
    QCOMPARE(ansiToQString(ansi), QString::fromUtf8(utf8));
}

void TestCodePage::ansiToUtf8NeedsExactSize_data()
{
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("ascii") << QByteArray("abc") << QByteArray("abc");
    QTest::newRow("chinese") << kChineseGbk << kChineseUtf8;
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    // One GBK byte that takes three in UTF-8.
    QTest::newRow("five euro signs") << QByteArray(5, '\x80') << kEuroUtf8.repeated(5);
}

void TestCodePage::ansiToUtf8NeedsExactSize()
{
    QFETCH(QByteArray, gbk);
    QFETCH(QByteArray, utf8);
    const int needed = utf8.size() + 1;
    // With a null dst the call only reports the size, which the steps below then offer exactly,
    // one byte short, and as zero.
    QCOMPARE(ansiToUtf8(gbk.constData(), nullptr, 0), needed);

    QByteArray exact(needed, '#');
    QCOMPARE(ansiToUtf8(gbk.constData(), exact.data(), needed), needed);
    QCOMPARE(QByteArray(exact.constData()), utf8);

    // The empty text needs one byte, so one less would be a zero size, which the last step covers
    // for every row.
    if (needed > 1) {
        QByteArray shortBuffer(needed - 1, '#');
        QCOMPARE(ansiToUtf8(gbk.constData(), shortBuffer.data(), needed - 1), 0);
        // The whole buffer must still be '#': a partly written text would be a failure even with
        // the result 0.
        QCOMPARE(shortBuffer, QByteArray(needed - 1, '#'));
    }
    // A real buffer of size zero is a refusal, not a size query; only a null dst asks for the
    // size.
    QByteArray none(4, '#');
    QCOMPARE(ansiToUtf8(gbk.constData(), none.data(), 0), 0);
    QCOMPARE(none, QByteArray(4, '#'));
}

void TestCodePage::utf8ToAnsiNeedsExactSize_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("gbk");
    QTest::newRow("ascii") << QByteArray("abc") << QByteArray("abc");
    QTest::newRow("chinese") << kChineseUtf8 << kChineseGbk;
    QTest::newRow("empty into one byte") << QByteArray("") << QByteArray("");
}

void TestCodePage::utf8ToAnsiNeedsExactSize()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, gbk);
    // utf8ToAnsi has no way to ask for the size, so it is derived from the expected GBK text.
    const int needed = gbk.size() + 1;

    QByteArray exact(needed, '#');
    QCOMPARE(utf8ToAnsi(utf8.constData(), exact.data(), needed), exact.data());
    QCOMPARE(QByteArray(exact.constData()), gbk);

    if (needed > 1) {
        QByteArray shortBuffer(needed - 1, '#');
        QVERIFY(!utf8ToAnsi(utf8.constData(), shortBuffer.data(), needed - 1));
        QCOMPARE(shortBuffer, QByteArray(needed - 1, '#'));
    }
}

void TestCodePage::refusesNullAndMalformedInput()
{
    // Every refused call below gets this buffer or a null one, and the text is compared again
    // after each group of calls.
    char buffer[16] = "untouched";
    QCOMPARE(ansiToUtf8(nullptr, buffer, int(sizeof buffer)), 0);
    QCOMPARE(ansiToUtf8(nullptr, nullptr, 0), 0);
    QVERIFY(!utf8ToAnsi(nullptr, buffer, int(sizeof buffer)));
    // The stated size would hold "abc", so only the null dst can cause the refusal.
    QVERIFY(!utf8ToAnsi("abc", nullptr, 16));
    QCOMPARE(QByteArray(buffer), QByteArray("untouched"));

    // A lone GBK lead byte, and UTF-8 that is cut, overlong or a surrogate.
    QCOMPARE(ansiToUtf8("ab\xD6", buffer, int(sizeof buffer)), 0);
    // 0xE4 announces three bytes, but only one more follows.
    QVERIFY(!utf8ToAnsi("ab\xE4\xB8", buffer, int(sizeof buffer)));
    // These two bytes would decode to '/', which UTF-8 must write as the single byte 0x2F.
    QVERIFY(!utf8ToAnsi("\xC0\xAF", buffer, int(sizeof buffer)));
    // These three bytes would decode to U+D800, a surrogate, which is no character of its own.
    QVERIFY(!utf8ToAnsi("\xED\xA0\x80", buffer, int(sizeof buffer)));
    QCOMPARE(QByteArray(buffer), QByteArray("untouched"));
    QVERIFY(ansiToQString(nullptr).isEmpty());
    QVERIFY(ansiToQString("ab\xD6").isEmpty());
}

void TestCodePage::replacesCharactersGbkLacks()
{
    // U+1F4F7 (camera emoji) has no GBK form.
    char buffer[16];
    // The four UTF-8 bytes of the emoji must give a single '?', not one for each byte.
    QCOMPARE(utf8ToAnsi("cam\xF0\x9F\x93\xB7!", buffer, int(sizeof buffer)), buffer);
    QCOMPARE(QByteArray(buffer), QByteArray("cam?!"));
}

void TestCodePage::ansiToQStringStopsAtItsBuffer()
{
    // 341 two-byte GBK characters need 1023 + 1 bytes as UTF-8; one more does not fit.
    QByteArray fits;
    for (int i = 0; i < 341; ++i)
        fits += "\xD6\xD0";
    QCOMPARE(ansiToQString(fits.constData()).size(), 341);
    // The extra letter raises the need to 1025 bytes; the conversion then refuses the whole text,
    // so the result is empty and not a shortened text.
    QVERIFY(ansiToQString((fits + "a").constData()).isEmpty());
}

// The four ways of measuring a prefix that fits a field.
enum Rule { Utf8Fit, AnsiFit, AnsiCut, TextCut };

void TestCodePage::fitLengthNeverCutsACharacter_data()
{
    // The rule is stored as an int because a column of the enum type would first have to be
    // declared to Qt's metatype system.
    QTest::addColumn<int>("rule");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<int>("expected");
    QTest::newRow("utf8 fits whole") << int(Utf8Fit) << kChineseUtf8 << 99 << 12;
    QTest::newRow("utf8 cut between characters") << int(Utf8Fit) << kChineseUtf8 << 6 << 6;
    // The characters end at bytes 3, 6, 9 and 12, so a limit of 8 goes back to 6.
    QTest::newRow("utf8 cut inside a character") << int(Utf8Fit) << kChineseUtf8 << 8 << 6;
    QTest::newRow("utf8 ascii then chinese")
        << int(Utf8Fit) << QByteArray("ab") + kChineseUtf8 << 4 << 2;
    // The limit leaves room for all four bytes; the unfinished sequence is dropped because the
    // text ends inside it.
    QTest::newRow("utf8 ends in a cut sequence")
        << int(Utf8Fit) << QByteArray("ab\xE4\xB8") << 9 << 2;
    // The stray byte counts as one, so all 3 bytes fit. The literal is split because 'b' is a hex
    // digit and would otherwise be read as part of the escape.
    QTest::newRow("utf8 stray byte") << int(Utf8Fit)
                                     << QByteArray("a\xFF"
                                                   "b")
                                     << 9 << 3;
    QTest::newRow("utf8 zero bytes") << int(Utf8Fit) << kChineseUtf8 << 0 << 0;
    QTest::newRow("gbk cut inside a character") << int(AnsiFit) << kChineseGbk << 5 << 4;
    QTest::newRow("gbk fits whole") << int(AnsiFit) << kChineseGbk << 8 << 8;
    // The missing trail byte ends the text at 2 although there is room for 3; AnsiCut keeps the
    // same text whole below.
    QTest::newRow("gbk ends in a lead byte") << int(AnsiFit) << QByteArray("ab\xD6") << 9 << 2;
    // Lead bytes are 0x81-0xFE; 0x80 and 0xFF stand alone.
    QTest::newRow("gbk 0x81 leads") << int(AnsiFit) << QByteArray("a\x81\x40z") << 2 << 1;
    // The pair fills the second and third byte, so a limit of 2 leaves only the 'a'.
    QTest::newRow("gbk 0xFE leads") << int(AnsiFit) << QByteArray("a\xFE\x50z") << 2 << 1;
    QTest::newRow("gbk 0xFF stands alone") << int(AnsiFit) << QByteArray("a\xFFz") << 2 << 2;
    QTest::newRow("gbk 0x80 stands alone") << int(AnsiFit) << QByteArray("a\x80z") << 2 << 2;
    // If 0xFF were taken for a lead byte it would swallow 0xD6, leave 0xD0 without a trail byte
    // and give 2 instead of 3.
    QTest::newRow("gbk 0xFF then a character")
        << int(AnsiFit) << QByteArray("\xFF\xD6\xD0") << 3 << 3;
    // The cut keeps text that fits byte for byte, and cuts longer text as the fit does.
    QTest::newRow("cut keeps fitting text") << int(AnsiCut) << QByteArray("ab\xD6") << 3 << 3;
    // Nine bytes of UTF-8 read as GBK are four pairs and a lone lead byte, which AnsiFit would cut
    // to 8; text that fits must stay at 9.
    QTest::newRow("cut keeps utf8 passed through")
        << int(AnsiCut) << kChineseUtf8.left(9) << 9 << 9;
    QTest::newRow("cut inside a character")
        << int(AnsiCut) << QByteArray("a") + kChineseGbk << 4 << 3;
    QTest::newRow("cut 0xFF stands alone") << int(AnsiCut) << QByteArray("a\xFFzz") << 2 << 2;
    QTest::newRow("cut 0xFE leads") << int(AnsiCut) << QByteArray("a\xFE\x50z") << 2 << 1;
    // The account-system texts are UTF-8, or GBK in a store kept in GBK.
    QTest::newRow("text keeps what fits") << int(TextCut) << QByteArray("ab\xD6") << 3 << 3;
    // The UTF-8 characters end at 1, 4 and 7, which gives 4. Read as GBK the same bytes would pair
    // up to 5, so this row shows that UTF-8 was recognised.
    QTest::newRow("text utf8 cut inside a character")
        << int(TextCut) << QByteArray("a") + kChineseUtf8 << 5 << 4;
    // The text is two whole characters and two bytes of a third. The unfinished end does not stop
    // it from reading as UTF-8.
    QTest::newRow("text utf8 whose last character the field cuts short")
        << int(TextCut) << kChineseUtf8.left(8) << 7 << 6;
    // The characters end at 2, 5, 8 and 11, which gives 8; GBK pairs would reach 10.
    QTest::newRow("text utf8 ascii then chinese")
        << int(TextCut) << QByteArray("ab") + kChineseUtf8 << 10 << 8;
    // 0xD6 followed by 0xD0 is not valid UTF-8, so the GBK cut applies: the characters end at 1, 3
    // and 5, and a limit of 4 gives 3.
    QTest::newRow("text gbk cut inside a character")
        << int(TextCut) << QByteArray("a") + kChineseGbk << 4 << 3;
    QTest::newRow("text gbk 0xFF stands alone") << int(TextCut) << QByteArray("a\xFFzz") << 2 << 2;
    QTest::newRow("text zero bytes") << int(TextCut) << kChineseUtf8 << 0 << 0;
}

void TestCodePage::fitLengthNeverCutsACharacter()
{
    QFETCH(int, rule);
    QFETCH(QByteArray, text);
    QFETCH(int, maxBytes);
    QFETCH(int, expected);
    using Measure = int (*)(const char *, int, int);
    // The four functions share one signature, so a pointer picks the one to test; any value other
    // than the first three means TextCut.
    const Measure measure = rule == Utf8Fit   ? utf8FitLength
                            : rule == AnsiFit ? ansiFitLength
                            : rule == AnsiCut ? ansiCutLength
                                              : textCutLength;
    QCOMPARE(measure(text.constData(), text.size(), maxBytes), expected);
    // Repeated with each row, so that every rule is shown to give 0 for a null text even with a
    // positive length.
    QCOMPARE(measure(nullptr, 4, 4), 0);
}

QTEST_APPLESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
