/*
 * Runs Qt Test cases against the functions that tidy and judge what is typed for a point: port
 * text, quotes, device numbers, type names, device limits, default credentials and IPv4 addresses.
 * Most cases come in pairs: the _data method fills a table, and Qt Test runs the method of the
 * same name once per row, which reads the columns back by name and type. The credentials case has
 * no table, because its steps build on one another and on a settings object it makes itself.
 */
#include <modulehost/pointinput.h>

#include <toolmanager/pelkotoolmanager.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace MODULEHost;

// The input rules of the point settings dialogs, without widgets.
class tst_PointInput : public QObject
{
    Q_OBJECT
private slots:
    void portSettlesStepByStep_data();
    void portSettlesStepByStep();
    void quotesAndBackslashesGo_data();
    void quotesAndBackslashesGo();
    void numberGuardStopsPastInt32_data();
    void numberGuardStopsPastInt32();
    void typeTextsMapExactly_data();
    void typeTextsMapExactly();
    void limitsCheckTotalFirstThenOnvif_data();
    void limitsCheckTotalFirstThenOnvif();
    void defaultCredentialsComeFromTheSettings();
    void addressesAreFourDottedNumbersUpTo255_data();
    void addressesAreFourDottedNumbersUpTo255();
};

void tst_PointInput::portSettlesStepByStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("settled");
    QTest::newRow("leading zeros") << "00080"
                                   << "80";
    QTest::newRow("comma alone") << ","
                                 << "";
    QTest::newRow("plus alone") << "+"
                                << "";
    QTest::newRow("commas and a trailing plus") << "8,08+"
                                                << "808";
    QTest::newRow("one zero stays") << "0"
                                    << "0";
    QTest::newRow("zeros settle on one") << "000"
                                         << "0";
    QTest::newRow("plain port") << "9101"
                                << "9101";
}

void tst_PointInput::portSettlesStepByStep()
{
    QFETCH(QString, text);
    QFETCH(QString, settled);
    // The field applies one step per change until the text is stable.
    QString port = text;
    // The loop ends when a step returns its input unchanged, so a step that swapped between two
    // texts would hang the case here instead of failing it. How many steps a text takes is left
    // open; just the final text counts.
    for (QString next = normalisedPortStep(port); next != port; next = normalisedPortStep(port))
        port = next;
    QCOMPARE(port, settled);
}

void tst_PointInput::quotesAndBackslashesGo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("had");
    QTest::addColumn<QString>("cleaned");
    QTest::newRow("quote") << "ga'te" << true << "gate";
    // In memory this is five characters, \'a'\, of which four go.
    QTest::newRow("backslash and quotes") << "\\'a'\\" << true << "a";
    // Double quotes are allowed, so the text stays and the result is false.
    QTest::newRow("clean text left alone") << "gate \"1\"" << false << "gate \"1\"";
}

void tst_PointInput::quotesAndBackslashesGo()
{
    QFETCH(QString, text);
    QFETCH(bool, had);
    QFETCH(QString, cleaned);
    // The function changes its argument in place and returns whether it removed something, so this
    // call has to come before the text is compared.
    QCOMPARE(removeQuotesAndBackslashes(text), had);
    QCOMPARE(text, cleaned);
}

void tst_PointInput::numberGuardStopsPastInt32_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("tooLarge");
    // 2147483647 is the largest signed 32-bit value; the letters in front do not count towards it.
    QTest::newRow("limit itself") << "A2147483647" << false;
    QTest::newRow("one past") << "A2147483648" << true;
    QTest::newRow("three letters") << "ABC9999999999" << true;
    // The value no longer fits 32 bits, signed or unsigned, so a parse that wraps at 32 bits could
    // not judge it.
    QTest::newRow("sixteen digits") << "N9999999999999999" << true;
    QTest::newRow("letters only") << "ABC" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_PointInput::numberGuardStopsPastInt32()
{
    QFETCH(QString, number);
    QFETCH(bool, tooLarge);
    QCOMPARE(deviceNumberTooLarge(number), tooLarge);
}

void tst_PointInput::typeTextsMapExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::newRow("CARD") << "CARD" << 0;
    QTest::newRow("DVR") << "DVR" << 2;
    QTest::newRow("IPC") << "IPC" << 3;
    QTest::newRow("NVR") << "NVR" << 4;
    QTest::newRow("case matters") << "nvr" << -1;
    QTest::newRow("not offered: HARDCARD") << "HARDCARD" << -1;
    QTest::newRow("a translated text") << "网络录像机" << -1;
}

void tst_PointInput::typeTextsMapExactly()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QCOMPARE(deviceTypeFromText(text), type);
    // -1 has no name to map back, so the way from type to text is checked for known types alone.
    if (type >= 0)
        QCOMPARE(QLatin1String(deviceTypeName(type)), text);
}

void tst_PointInput::limitsCheckTotalFirstThenOnvif_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<int>("maxTotal");
    QTest::addColumn<int>("maxOnvif");
    QTest::addColumn<int>("result");
    // The candidate counts as one device: 0 + 1 is more than 0.
    QTest::newRow("empty, total 0") << QStringList() << "A1" << 0 << 5 << int(TotalLimitPassed);
    // 1 + 1 reaches the total of 2 without passing it, and an ONVIF limit of 0 does not matter
    // while no number starts with N.
    QTest::newRow("last place") << QStringList{"A1"} << "A2" << 2 << 0 << int(WithinLimits);
    QTest::newRow("both passed") << QStringList{"N1"} << "N2" << 1 << 1 << int(TotalLimitPassed);
    QTest::newRow("lower-case and spaced n counted")
        << QStringList{"n1", " N2"} << "A3" << 10 << 1 << int(OnvifLimitPassed);
    QTest::newRow("candidate counted")
        << QStringList{"N1"} << "n2" << 10 << 1 << int(OnvifLimitPassed);
    QTest::newRow("ONVIF within") << QStringList{"N1"} << "N2" << 10 << 2 << int(WithinLimits);
}

void tst_PointInput::limitsCheckTotalFirstThenOnvif()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, candidate);
    QFETCH(int, maxTotal);
    QFETCH(int, maxOnvif);
    QFETCH(int, result);
    QList<UDeviceInfo> devices;
    for (const QString &number : existing) {
        // The number is the one field filled in, so the check has to tell ONVIF devices by their
        // number.
        UDeviceInfo device;
        device.devNo = number;
        devices << device;
    }
    QCOMPARE(checkDeviceLimits(devices, candidate, maxTotal, maxOnvif), result);
}

void tst_PointInput::defaultCredentialsComeFromTheSettings()
{
    // Without settings: the defaults.
    QCOMPARE(defaultDeviceAccount(), QStringLiteral("vqz"));
    QCOMPARE(defaultDevicePassword(), QStringLiteral("097"));

    // Destruction runs in reverse order: the manager goes before the settings it points to, and
    // these go before the folder holding their file.
    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("pelkoclient.ini")), QSettings::IniFormat);
    PelkoToolExt::PelkoToolManager tools;
    tools.setSettings(&settings);
    QCOMPARE(defaultDeviceAccount(), QStringLiteral("vqz"));
    // The values are set after the manager got the settings, so the defaults have to be read at
    // the time of the call.
    settings.setValue(QStringLiteral("Device/DefaultAccount"), QStringLiteral("site"));
    settings.setValue(QStringLiteral("Device/DefaultPassword"), QStringLiteral("s1te"));
    QCOMPARE(defaultDeviceAccount(), QStringLiteral("site"));
    QCOMPARE(defaultDevicePassword(), QStringLiteral("s1te"));
}

QTEST_MAIN(tst_PointInput)
void tst_PointInput::addressesAreFourDottedNumbersUpTo255_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("value");
    // The first part lands in the highest byte: 192 is C0, 168 is A8, 1 is 01 and 20 is 14.
    QTest::newRow("plain") << "192.168.1.20" << true << quint32(0xC0A80114);
    QTest::newRow("zeros") << "0.0.0.0" << true << quint32(0);
    QTest::newRow("highest") << "255.255.255.255" << true << quint32(0xFFFFFFFF);
    // Leading zeros do not mean octal: 010 is ten (0A), not eight.
    QTest::newRow("leading zeros") << "010.001.000.009" << true << quint32(0x0A010009);
    QTest::newRow("part above 255") << "10.0.0.256" << false << quint32(0);
    QTest::newRow("four digits") << "10.0.0.0001" << false << quint32(0);
    QTest::newRow("three parts") << "10.0.1" << false << quint32(0);
    QTest::newRow("five parts") << "10.0.0.1.2" << false << quint32(0);
    QTest::newRow("empty part") << "10..0.1" << false << quint32(0);
    QTest::newRow("trailing dot") << "10.0.0.1." << false << quint32(0);
    QTest::newRow("leading dot") << ".10.0.0.1" << false << quint32(0);
    QTest::newRow("sign") << "10.0.0.+1" << false << quint32(0);
    QTest::newRow("space") << "10.0.0. 1" << false << quint32(0);
    // U+0661 is the Arabic-Indic digit one. Unicode calls it a digit, yet just 0 to 9 may pass.
    QTest::newRow("wide digit") << QStringLiteral("10.0.0.\u0661") << false << quint32(0);
    QTest::newRow("empty") << "" << false << quint32(0);
}

void tst_PointInput::addressesAreFourDottedNumbersUpTo255()
{
    QFETCH(QString, text);
    // Rows with an invalid address expect 0, so a half-parsed value left in the output would fail
    // them.
    quint32 value = 0;
    QTEST(parseIPv4(text, &value), "valid");
    QTEST(value, "value");
    // The output pointer may be left out when the caller needs nothing but the verdict.
    QTEST(parseIPv4(text), "valid");
}

#include "tst_pointinput.moc"
