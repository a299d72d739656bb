/*
 * Checks what the SystemConfig singleton delivers: settings read from an INI file with fallbacks,
 * the style folder with its pictures, the application style sheet and the pointer to the main
 * window. The singleton outlives the tests, so init() points it at an empty place in a temporary
 * folder and cleanup() points it back to the plain file name. Tests of settings first store values
 * with write() and then ask the singleton. The style tests read the style files themselves, down
 * to measuring the contrast between text and background colours.
 */
#include <cfgparser/systemconfig.h>
#include <readability.h>

#include <QtTest>

#include <QApplication>
#include <QImage>
#include <QRegularExpression>

#include <QSettings>
#include <QTemporaryDir>

using PARSERCFG::SystemConfig;

class TestSystemConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storePathAlwaysEndsInASeparator_data();
    void storePathAlwaysEndsInASeparator();
    void readsLimitsAndStreamFromTheFile_data();
    void readsLimitsAndStreamFromTheFile();
    void stylePathHoldsTheStyleImages_data();
    void stylePathHoldsTheStyleImages();
    void compiledStyleStandsInForTheFolder();
    void appliesTheStyleSheetWithResolvedImages();
    void styleTextsStandOutFromTheirBackgrounds();
    void forgetsADeletedMainWindow();

private:
    void write(const QString &key, const QVariant &value);

    // One folder serves all tests and is deleted together with the test object.
    QTemporaryDir m_dir;
    // INI file in m_dir, named by init() and filled by write().
    QString m_file;
};

// Runs before every test and every data row, so each one starts without stored keys.
void TestSystemConfig::init()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("sysConfig.ini"));
    // Rows write only the keys they need. A file left by the previous row would supply values
    // where this row expects none. The result is ignored because the file may not exist yet.
    QFile::remove(m_file);
    SystemConfig::instance()->setConfigFile(m_file);
}

// Runs after every test and row, failed ones included, so the singleton does not keep naming a
// file in the temporary folder.
void TestSystemConfig::cleanup()
{
    SystemConfig::instance()->setConfigFile(QStringLiteral("sysConfig.ini"));
}

// The local QSettings writes its changes out when it is destroyed at the end of this function, so
// the value is on disk before the caller asks SystemConfig for it.
void TestSystemConfig::write(const QString &key, const QVariant &value)
{
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(key, value);
}

void TestSystemConfig::storePathAlwaysEndsInASeparator_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("expected");
    // A null string means that the key is not written at all, which differs from the blank text in
    // the next row. Both must lead to RecordDir below the current folder.
    QTest::newRow("missing") << QString() << QDir::currentPath() + QStringLiteral("/RecordDir/");
    QTest::newRow("blank") << QStringLiteral("  ") << QDir::currentPath() + "/RecordDir/";
    QTest::newRow("without separator")
        << QStringLiteral("/data/records") << QStringLiteral("/data/records/");
    QTest::newRow("with separator")
        << QStringLiteral("/data/records/") << QStringLiteral("/data/records/");
    // A configured relative path stays relative and only gains the separator; just the default is
    // built on the current folder.
    QTest::newRow("relative") << QStringLiteral("records") << QStringLiteral("records/");
}

void TestSystemConfig::storePathAlwaysEndsInASeparator()
{
    QFETCH(QString, configured);
    QFETCH(QString, expected);
    // isNull() rather than isEmpty(), so that an empty but non-null value would still be written.
    if (!configured.isNull())
        write(QStringLiteral("Storage/path"), configured);
    QCOMPARE(SystemConfig::instance()->storePath(), expected);
}

// The inputs are strings so that rows can hold text that is not a number. A null string leaves the
// key out of the file.
void TestSystemConfig::readsLimitsAndStreamFromTheFile_data()
{
    QTest::addColumn<QString>("maxDevices");
    QTest::addColumn<QString>("maxOnvif");
    QTest::addColumn<QString>("matrixCode");
    QTest::addColumn<int>("expectedDevices");
    QTest::addColumn<int>("expectedOnvif");
    QTest::addColumn<int>("expectedStream");
    // Without any keys the limits are 1000 devices and 256 ONVIF devices, and the stream is 1.
    QTest::newRow("defaults") << QString() << QString() << QString() << 1000 << 256 << 1;
    QTest::newRow("configured") << "64"
                                << "8"
                                << "2" << 64 << 8 << 2;
    // Zero is a valid limit and must not be mistaken for a missing value.
    QTest::newRow("zero allowed") << "0"
                                  << "0"
                                  << "1" << 0 << 0 << 1;
    // Each value is bad in its own way: "many" is no number, "-3" is negative and "sub" is no
    // stream code. Each falls back to the same default as a missing key.
    QTest::newRow("garbage falls back") << "many"
                                        << "-3"
                                        << "sub" << 1000 << 256 << 1;
}

void TestSystemConfig::readsLimitsAndStreamFromTheFile()
{
    QFETCH(QString, maxDevices);
    QFETCH(QString, maxOnvif);
    QFETCH(QString, matrixCode);
    if (!maxDevices.isNull())
        write(QStringLiteral("Limits/maxDeviceCount"), maxDevices);
    if (!maxOnvif.isNull())
        write(QStringLiteral("Limits/maxOnvifDeviceCount"), maxOnvif);
    if (!matrixCode.isNull())
        write(QStringLiteral("Stream/matrixCode"), matrixCode);
    SystemConfig *config = SystemConfig::instance();
    // QTEST compares the value with the named column of the current row.
    QTEST(config->maxAddDeviceCount(), "expectedDevices");
    QTEST(config->maxAddOnvifDeviceCount(), "expectedOnvif");
    QTEST(config->getMatrixVideoBitStream(), "expectedStream");
}

void TestSystemConfig::stylePathHoldsTheStyleImages_data()
{
    // Pictures the client takes from the style folder by name.
    QTest::addColumn<QString>("file");
    // The names must match the files on disk letter by letter, spellings such as "electroic" and
    // "palyback" included; correcting one only here would make its row fail.
    const char *files[] = {"icon_tab_account_mngr.png",
                           "icon_tab_alarm_config.png",
                           "icon_tab_control_panel.png",
                           "icon_tab_digital_rect.png",
                           "icon_tab_electroic_map.png",
                           "icon_tab_point_config.png",
                           "icon_tab_storage_config.png",
                           "icon_tab_video_palyback.png",
                           "icon_tab_video_view.png",
                           "btn_close_normal.png",
                           "btn_close_hover.png",
                           "btn_close_pressed.png",
                           "btn_min_normal.png",
                           "btn_min_hover.png",
                           "btn_min_pressed.png",
                           "btn_max_normal.png",
                           "btn_max_hover.png",
                           "btn_max_pressed.png",
                           "btn_normal_normal.png",
                           "btn_normal_hover.png",
                           "btn_normal_pressed.png",
                           "pelko.ico",
                           "taskbar.ico",
                           "mainmenu.png",
                           "quit.png",
                           "groupconfig_add.png",
                           "groupconfig_del.png",
                           "pointconfig_buttonicon_add.png",
                           "pointconfig_buttonicon_delete.png",
                           "pointconfig_buttonicon_edit.png",
                           "videoplayback_pauseBtn.png",
                           "videoplayback_playBtn.png",
                           "videoplayback_searchicon.png",
                           "calendaritem_checked.png",
                           "calendaritem_invalid.png",
                           "calendaritem_valid.png",
                           "matrix_faketabbutton.png",
                           "alarm_process.png",
                           "alarm_search.png",
                           "matrix_addbtn_icon.png",
                           "storageconfig_deletesourceBtn_icon.png",
                           "storageconfig_importsourceBtn_icon.png",
                           "videoview_PTZ_add_pressed.png",
                           "msgbox_warning.png",
                           "msgbox_error.png",
                           "msgbox_information.png",
                           "about_logo.png"};
    // The file name doubles as the row name, so a failure shows at once which picture is
    // concerned.
    for (const char *file : files)
        QTest::newRow(file) << QString::fromLatin1(file);
}

void TestSystemConfig::stylePathHoldsTheStyleImages()
{
    QFETCH(QString, file);
    const QString path = SystemConfig::instance()->stylePath();
    // Callers append "images/" or a file name directly, so the separator has to be there.
    QVERIFY(path.endsWith(QLatin1Char('/')));
    // QImage decodes the file, so a damaged picture fails as well as a missing one. The .ico rows
    // also need Qt's ICO image plugin at run time.
    QVERIFY2(!QImage(path + QStringLiteral("images/") + file).isNull(), qPrintable(file));
}

// The folder beside the program wins although a copy of the style is compiled in as well. Paths
// starting with ":/" read that copy through the Qt resource system.
void TestSystemConfig::compiledStyleStandsInForTheFolder()
{
    // The test runs from the program folder, which holds the copied style.
    QCOMPARE(SystemConfig::instance()->stylePath(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/config/qss/style_1/"));
    QVERIFY(QFile::exists(QStringLiteral(":/pelkostyle/style_1/pelko.qss")));
    QVERIFY(
        !QImage(QStringLiteral(":/pelkostyle/style_1/images/icon_tab_video_view.png")).isNull());
}

void TestSystemConfig::appliesTheStyleSheetWithResolvedImages()
{
    SystemConfig *config = SystemConfig::instance();
    // Installs the sheet on the application object, which is why the text is read back from qApp
    // and compared with styleSheet().
    QVERIFY(config->initStyleSheet());
    const QString sheet = qApp->styleSheet();
    QCOMPARE(sheet, config->styleSheet());
    // A placeholder left in the text would mean that picture paths were not filled in.
    QVERIFY(!sheet.contains(QStringLiteral("@STYLE_PATH@")));
    // Every picture the sheet names exists.
    const QRegularExpression url(QStringLiteral(R"(url\(([^)]+)\))"));
    int count = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext(); ++count) {
        const QString file = it.next().captured(1).trimmed();
        QVERIFY2(QFile::exists(file), qPrintable(file));
    }
    // Guards the loop above: if the pattern matched nothing, no picture would be checked and the
    // test would still pass.
    QVERIFY(count > 10);
    // Properties the forms opt in with reach the sheet.
    for (const char *hook : {"blueButton", "shortButton", "longButton", "childWindowTitleLabel",
                             "modelChildWidget", "onelineeditdlg", "childWindowEditLabel"})
        QVERIFY2(sheet.contains(QLatin1String(hook)), hook);
}

namespace {

// The colours written in a property value ("#RRGGBB" or "rgb(r, g, b)"),
// every stop of a gradient included.
QList<QColor> coloursIn(const QString &value)
{
    // Colour names and short forms such as "#fff" do not match. A value written that way gives an
    // empty list, which the caller treats differently for text and for background.
    static const QRegularExpression colour(
        QStringLiteral(R"(#[0-9A-Fa-f]{6}|rgba?\(\s*\d+\s*,\s*\d+\s*,\s*\d+)"));
    QList<QColor> colours;
    for (auto it = colour.globalMatch(value); it.hasNext();) {
        const QString text = it.next().captured();
        if (text.startsWith(QLatin1Char('#'))) {
            colours << QColor(text);
        } else {
            // The match ends after the third number, so any alpha is dropped: "rgba(10, 20, 30,
            // 128)" is cut to "rgba(10, 20, 30", then to "10, 20, 30", and becomes QColor(10, 20,
            // 30).
            const QStringList parts = text.mid(text.indexOf(QLatin1Char('(')) + 1).split(',');
            colours << QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(),
                              parts[2].trimmed().toInt());
        }
    }
    return colours;
}

} // namespace

void TestSystemConfig::styleTextsStandOutFromTheirBackgrounds()
{
    // Each rule that sets both a text colour and a background keeps them 4.5
    // times apart in brightness (disabled controls may fade below that).
    QFile file(SystemConfig::instance()->stylePath() + QStringLiteral("pelko.qss"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString sheet = QString::fromUtf8(file.readAll());
    // Comments go first, or a rule that is commented out would be measured too. The lazy match
    // stops at the first end mark, and the option lets it run across line breaks.
    sheet.remove(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"),
                                    QRegularExpression::DotMatchesEverythingOption));
    // Captures the selector before the brace and the declarations inside it.
    static const QRegularExpression rule(QStringLiteral(R"(([^{}]+)\{([^}]*)\})"));
    // "color" must open the block or follow a semicolon or white space. Otherwise
    // "background-color" or "selection-color" would be taken for the text colour.
    static const QRegularExpression text(QStringLiteral(R"((?:^|[;\s])color:\s*([^;]+))"));
    // Accepts "background:" and "background-color:" but not "background-image:".
    static const QRegularExpression background(
        QStringLiteral(R"(background(?:-color)?:\s*([^;]+))"));
    int pairs = 0;
    for (auto it = rule.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString selector = match.captured(1).simplified();
        const QRegularExpressionMatch foreground = text.match(match.captured(2));
        const QRegularExpressionMatch behind = background.match(match.captured(2));
        // A rule that sets only one of the two colours gets the other from elsewhere and cannot be
        // judged by itself.
        if (selector.contains(QLatin1String(":disabled")) || !foreground.hasMatch() ||
            !behind.hasMatch())
            continue;
        const QList<QColor> fore = coloursIn(foreground.captured(1));
        // Every stop of a gradient is measured against the text colour, so a background with three
        // stops adds three pairs. A background without a readable colour, such as "transparent",
        // adds none.
        for (const QColor &back : coloursIn(behind.captured(1))) {
            ++pairs;
            // A text colour that coloursIn() cannot read fails the rule instead of passing
            // unmeasured.
            QVERIFY2(!fore.isEmpty() && readability::contrast(fore.first(), back) >= 4.5,
                     qPrintable(selector));
        }
    }
    // Shows that the patterns really found rules; with no match the loop would have checked
    // nothing.
    QVERIFY(pairs > 10);
    // The tab picture carries white text, and the account pages' black text
    // when the pointer is over a role.
    const QImage tab(SystemConfig::instance()->stylePath() +
                     QStringLiteral("images/matrix_faketabbutton.png"));
    // The centre pixel stands for the whole picture.
    const QColor middle = tab.pixelColor(tab.rect().center());
    // Together the two checks hold the picture to a middle tone: a lighter one would lose the
    // white text, a darker one the black.
    QVERIFY(readability::contrast(middle, Qt::white) >= 4.5);
    QVERIFY(readability::contrast(middle, Qt::black) >= 4.5);
}

// The window lives on the heap so that it can be destroyed in mid-test. Afterwards the getter must
// give null, not the old address, so callers can test the pointer before using it.
void TestSystemConfig::forgetsADeletedMainWindow()
{
    auto *window = new QWidget;
    SystemConfig::instance()->setMainWindow(window);
    QCOMPARE(SystemConfig::instance()->getMainWindow(), window);
    delete window;
    QVERIFY(!SystemConfig::instance()->getMainWindow());
}

// The tests use qApp and create a QWidget, so the main() supplied here has to set up a full
// QApplication.
QTEST_MAIN(TestSystemConfig)
#include "tst_systemconfig.moc"
