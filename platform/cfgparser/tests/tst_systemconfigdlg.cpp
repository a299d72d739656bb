/*
 * Operates systemconfigdlg through its child widgets, found by object name, and checks what ends
 * up in a temporary INI file. The dialog reads its values on construction, so init() and any
 * preset values have to come before it is created. Saved results are read back through
 * SystemConfig or QSettings. Where a message box or exec() would wait for a user, a ModalResponder
 * answers and records the request.
 */
#include <cfgparser/aboutdlg.h>
#include <cfgparser/systemconfig.h>
#include <cfgparser/systemconfigdlg.h>
#include <uiparts/modalresponder.h>

#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

using PARSERCFG::AboutDlg;
using PARSERCFG::SystemConfig;
using PARSERCFG::systemconfigdlg;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

class TestSystemConfigDlg : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsAndSavesTheSettings();
    void savesTheFileOwnerOnly();
    void removesQuoteAndBackslashFromThePath();
    void keepsInputWhenTheFileCannotBeWritten();
    void dialogsDoNotBlockUnderTheResponder();

private:
    QTemporaryDir m_dir;
    QString m_file;
};

// Runs before each test. Removing the file makes the dialog start from missing keys unless the
// test stores some.
void TestSystemConfigDlg::init()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("sysConfig.ini"));
    QFile::remove(m_file);
    SystemConfig::instance()->setConfigFile(m_file);
}

void TestSystemConfigDlg::cleanup()
{
    SystemConfig::instance()->setConfigFile(QStringLiteral("sysConfig.ini"));
}

void TestSystemConfigDlg::showsAndSavesTheSettings()
{
    {
        // The inner block destroys this object, and so writes the file, before the dialog reads
        // it.
        QSettings settings(m_file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Storage/path"), QStringLiteral("/data/rec"));
        settings.setValue(QStringLiteral("Stream/vidoCode"), QStringLiteral("2"));
    }
    systemconfigdlg dialog;
    auto *path = dialog.findChild<QLineEdit *>(QStringLiteral("_pathEdit"));
    auto *video = dialog.findChild<QComboBox *>(QStringLiteral("_videoStreamBox"));
    auto *matrix = dialog.findChild<QComboBox *>(QStringLiteral("_matrixStreamBox"));
    QCOMPARE(path->text(), QStringLiteral("/data/rec"));
    QCOMPARE(video->currentData().toString(), QStringLiteral("2"));
    // No matrix code was stored, so the box falls back to the first entry.
    QCOMPARE(matrix->currentData().toString(), QStringLiteral("1"));

    path->setText(QStringLiteral("/srv/records"));
    video->setCurrentIndex(0);
    matrix->setCurrentIndex(1);
    dialog.open();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("_saveBtn")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // Read back through the singleton, which must see the new values without a restart; it also
    // adds the closing separator.
    QCOMPARE(SystemConfig::instance()->storePath(), QStringLiteral("/srv/records/"));
    QCOMPARE(SystemConfig::instance()->getMatrixVideoBitStream(), 2);
    QSettings settings(m_file, QSettings::IniFormat);
    // Index 0 carries the data "1", which replaces the stored "2".
    QCOMPARE(settings.value(QStringLiteral("Stream/vidoCode")).toString(), QStringLiteral("1"));
}

void TestSystemConfigDlg::savesTheFileOwnerOnly()
{
    // With mask 022 a file created in the usual way would get 0644, so finding 0600 shows that the
    // dialog sets the mode itself. The mask belongs to the whole process, and the guard restores
    // it even when a failed check returns early.
    const mode_t oldMask = ::umask(022);
    const auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
    systemconfigdlg dialog;
    dialog.open();
    dialog.findChild<QLineEdit *>(QStringLiteral("_pathEdit"))->setText(QStringLiteral("/srv/rec"));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("_saveBtn")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(m_file).constData(), &info), 0);
    // The mask 0777 strips the file type bits from st_mode.
    QCOMPARE(info.st_mode & 0777, 0600u);
    // The values must still arrive in the file that was created empty beforehand.
    QCOMPARE(SystemConfig::instance()->storePath(), QStringLiteral("/srv/rec/"));
}

void TestSystemConfigDlg::removesQuoteAndBackslashFromThePath()
{
    systemconfigdlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    auto *path = dialog.findChild<QLineEdit *>(QStringLiteral("_pathEdit"));
    path->setFocus();
    // Real key events are needed, as setText() does not emit textEdited. After the quote the field
    // returns to "/rec" with the cursor at the end, so the next letters continue the word; the
    // backslash goes the same way.
    QTest::keyClicks(path, QStringLiteral("/rec'or\\ds"));
    QCOMPARE(path->text(), QStringLiteral("/records"));
}

// A folder in the file's place makes writing fail even for root, whom file permissions would not
// stop.
void TestSystemConfigDlg::keepsInputWhenTheFileCannotBeWritten()
{
    // A folder stands where the file should be written.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("blocked/sysConfig.ini"))));
    SystemConfig::instance()->setConfigFile(
        m_dir.filePath(QStringLiteral("blocked/sysConfig.ini")));
    ModalResponder responder;
    systemconfigdlg dialog;
    dialog.open();
    auto *path = dialog.findChild<QLineEdit *>(QStringLiteral("_pathEdit"));
    path->setText(QStringLiteral("/srv/records"));
    dialog.slotSaveClicked();
    // The failure must show exactly one box, with the dialog as its parent, and leave the dialog
    // open.
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().parent.data(), &dialog);
    QVERIFY(dialog.isVisible());
    QCOMPARE(path->text(), QStringLiteral("/srv/records"));
}

void TestSystemConfigDlg::dialogsDoNotBlockUnderTheResponder()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1.8.5"));
    ModalResponder responder;
    // One answer for two dialogs: the first exec() returns it, the second finds none left and
    // gives Rejected.
    responder.pushAnswer(QDialog::Accepted);
    AboutDlg about;
    QCOMPARE(about.exec(), int(QDialog::Accepted));
    QVERIFY(about.findChild<QLabel *>(QStringLiteral("_versionLabel"))
                ->text()
                .contains(QStringLiteral("1.1.8.5")));
    systemconfigdlg config;
    QCOMPARE(config.exec(), int(QDialog::Rejected));
    QCOMPARE(responder.count(ModalRequest::Dialog), 2);
    // For a dialog request the icon field holds the class name with its namespace.
    QCOMPARE(responder.requests().at(0).icon, QStringLiteral("PARSERCFG::AboutDlg"));
    QCOMPARE(responder.requests().at(1).icon, QStringLiteral("PARSERCFG::systemconfigdlg"));
}

QTEST_MAIN(TestSystemConfigDlg)
#include "tst_systemconfigdlg.moc"
