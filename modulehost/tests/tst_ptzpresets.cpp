#include <modulehost/presetpage.h>

#include "ptztestchannel.h"

#include <uiparts/modalresponder.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCodec>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <limits>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;

namespace {

// Characters GBK lacks become a one-byte '?', so the size counts them too.
QByteArray gbk(const QString &text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

// Answers the add dialog by typing the name and pressing its OK button.
std::function<int(QDialog *)> typeName(const QString &name)
{
    // The name is captured by value because the handler runs later, inside the click that opens
    // the dialog.
    return [name](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("_nameEdit"))->setText(name);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("_okBtn")),
                          Qt::LeftButton);
        return dialog->result();
    };
}

} // namespace

class tst_PtzPresets : public QObject, protected ptztest::PanelFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(setUpPanel());
        // The selected camera's (empty) configuration enables the tabs.
        QVERIFY(PlayerViewCore::instance()->PtzConfig(0));
        QVERIFY(view.waitForPtzData(0));
        page = box->findChild<PTZPresetWidget *>(QStringLiteral("_presetPage"));
        table = page->findChild<QTableWidget *>(QStringLiteral("_presetTableWidget"));
        // The tip is shared by the whole application, so a text left by an earlier test could
        // satisfy a later check.
        QToolTip::hideText();
    }

    void cleanup() { tearDownPanel(); }

    void addIsRefusedAt255Presets_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("opens");
        QTest::newRow("254 rows") << 254 << true;
        QTest::newRow("255 rows") << 255 << false;
    }

    void addIsRefusedAt255Presets()
    {
        QFETCH(int, rows);
        QFETCH(bool, opens);
        // The rows go straight to the page without passing the core, so the limit is checked
        // against the page's own content.
        QMap<int, QByteArray> presets;
        for (int id = 1; id <= rows; ++id)
            presets.insert(id, QByteArray::number(id));
        page->setPresets(presets);
        UI_PARTS::ModalResponder responder;
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("_addBtn")),
                          Qt::LeftButton);
        QCOMPARE(responder.count(ModalRequest::Dialog), opens ? 1 : 0);
        // Retried, since the tip need not be up the moment the click returns.
        if (!opens)
            QTRY_COMPARE(QToolTip::text(), QStringLiteral("Not more than 255 preset points!"));
    }

    void nameIsCutToTwentyFourCodePageBytes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString chinese(1, QChar(0x5927)); // two bytes in GBK
        QTest::newRow("24 letters stay") << QString(24, 'a') << QString(24, 'a');
        QTest::newRow("30 letters") << QString(30, 'a') << QString(24, 'a');
        QTest::newRow("13 chinese characters") << chinese.repeated(13) << chinese.repeated(12);
        // 3 + 11 * 2 = 25 bytes. Byte 24 is the first half of the last character, which goes as a
        // whole and leaves 23 bytes.
        QTest::newRow("a character is never split") << QStringLiteral("abc") + chinese.repeated(11)
                                                    << QStringLiteral("abc") + chinese.repeated(10);
        // 11 * 2 + 3 = 25 bytes, one too many, so just the final "c" is dropped.
        QTest::newRow("last character goes, not the first")
            << chinese.repeated(11) + QStringLiteral("abc") << chinese.repeated(11) + "ab";
        // One byte each in GBK: the euro sign and a character GBK lacks ('?').
        const QString euro(1, QChar(0x20AC));
        const QString emoji = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("euro signs") << euro.repeated(30) << euro.repeated(24);
        // 22 letters and three one-byte emoji make 25 bytes. Two emoji fit, although each takes
        // two QChars in the string.
        QTest::newRow("a pair of surrogates is one character")
            << QString(22, 'a') + emoji.repeated(3) << QString(22, 'a') + emoji.repeated(2);
    }

    void nameIsCutToTwentyFourCodePageBytes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        AddPresetDlg dialog;
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("_nameEdit"));
        edit->setText(typed);
        QCOMPARE(edit->text(), kept);
        QVERIFY(gbk(edit->text()).size() <= 24);
    }

    void aLongPasteIsCutAtOnce()
    {
        const QString chinese(1, QChar(0x5927));
        // 1 + 32766 characters fill the line edit's default maximum length of 32767. A cut that
        // encoded the whole text again for each dropped character would need over 32000 passes.
        const QString pasted = QStringLiteral("a") + chinese.repeated(32766);
        AddPresetDlg dialog;
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("_nameEdit"));
        QGuiApplication::clipboard()->setText(pasted);
        // The best of three, so that a busy machine does not decide.
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 3; ++run) {
            // Emptied before the clock starts, so that only the paste is timed.
            edit->clear();
            QElapsedTimer clock;
            clock.start();
            edit->paste();
            best = std::min(best, clock.elapsed());
            // 1 + 11 * 2 = 23 bytes; a twelfth character would make 25.
            QCOMPARE(edit->text(), QStringLiteral("a") + chinese.repeated(11));
        }
        QVERIFY2(best < 50, qPrintable(QString::number(best)));
    }

    void typingPastTheLimitKeepsTheName()
    {
        AddPresetDlg dialog;
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("_nameEdit"));
        QTest::keyClicks(edit, QString(26, 'x'));
        QCOMPARE(edit->text(), QString(24, 'x'));
    }

    void emptyNameKeepsTheDialogOpenAndEscapeAddsNothing()
    {
        AddPresetDlg dialog;
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("_okBtn")),
                          Qt::LeftButton);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Preset Name can't be empty!"));
        QVERIFY(dialog.isVisible());
        // A valid name is in the field, so the empty map below shows that Escape itself adds
        // nothing.
        dialog.findChild<QLineEdit *>(QStringLiteral("_nameEdit"))->setText(QStringLiteral("gate"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(PlayerViewCore::instance()->getPresetMap().isEmpty());
    }

    void returnConfirmsAndOtherKeysAreDropped()
    {
        AddPresetDlg dialog;
        dialog.show();
        dialog.findChild<QLineEdit *>(QStringLiteral("_nameEdit"))->setText(QStringLiteral("  "));
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // True means the filter swallows the key and it never reaches the dialog.
        QVERIFY(dialog.eventFilter(&dialog, &letter));
        QVERIFY(dialog.isVisible());
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        // A name of blanks is a name.
        QCOMPARE(PlayerViewCore::instance()->getPresetMap().value(1), QByteArray("  "));
    }

    void addedPresetsAreNumberedByTheCore()
    {
        for (const char *name : {"north", "east", "south", "west"})
            QVERIFY(addThroughThePage(QString::fromLatin1(name)));
        QCOMPARE(rows(), QStringList({"1 north", "2 east", "3 south", "4 west"}));

        // Row 2 is "3 south", which leaves a gap at id 3 for the next preset to fill.
        table->selectRow(2);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("_deleteBtn")),
                          Qt::LeftButton);
        QCOMPARE(rows(), QStringList({"1 north", "2 east", "4 west"}));
        QVERIFY(view.waitForPtzData(view.ptzEvents));
        QCOMPARE(rows(), QStringList({"1 north", "2 east", "4 west"}));

        // The smallest free id; the stand-in keeps the name in the code page.
        QVERIFY(addThroughThePage(QString::fromUtf8("大门")));
        QCOMPARE(rows(), QStringList({"1 north", "2 east", QString::fromUtf8("3 大门"), "4 west"}));
        // Ids 1 to 4 are taken again, so this one gets 5.
        QVERIFY(addThroughThePage(QStringLiteral("up")));
        QCOMPARE(rows().last(), QStringLiteral("5 up"));
    }

    void deletingSeveralRowsGoesFromTheHighestRow()
    {
        for (const char *name : {"a", "b", "c", "d", "e", "f"})
            QVERIFY(addThroughThePage(QString::fromLatin1(name)));
        // Rows 2 and 5 hold ids 3 and 6. Removing row 2 first would shift "6 f" to row 4, out of
        // reach of the remembered number 5.
        ptztest::selectRows(table, {2, 5});
        const int before = view.ptzEvents;
        page->slotDelPreset();
        QCOMPARE(rows(), QStringList({"1 a", "2 b", "4 d", "5 e"}));
        // One configuration request per deleted preset.
        QVERIFY(view.waitForPtzData(before, 2));
        QCOMPARE(rows(), QStringList({"1 a", "2 b", "4 d", "5 e"}));
    }

    void callingMovesTheCameraToThePresetOfTheCurrentRow()
    {
        QVERIFY(addThroughThePage(QStringLiteral("home")));
        QVERIFY(turnCameraRight());

        // Clears the current cell, so the page has no row to call.
        table->setCurrentCell(-1, -1);
        page->slotCallPreset(); // no current row: nothing
        QVERIFY(cameraPan() > 1);
        // Column 1 is the name; the row alone decides which preset is called.
        table->setCurrentCell(0, 1);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("_callBtn")),
                          Qt::LeftButton);
        QCOMPARE(cameraPan(), 0.0);
    }

private:
    // Adds through the Add button and the dialog, and waits for the refresh.
    bool addThroughThePage(const QString &name)
    {
        // Must exist before the click, which blocks until the dialog has been answered. The exact
        // count makes a dialog that did not open a failure.
        UI_PARTS::ModalResponder responder;
        responder.setDialogHandler(typeName(name));
        const int before = view.ptzEvents;
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("_addBtn")),
                          Qt::LeftButton);
        return responder.count(ModalRequest::Dialog) == 1 && view.waitForPtzData(before);
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << table->item(row, 0)->text() + QLatin1Char(' ') + table->item(row, 1)->text();
        return texts;
    }

    // Both pointers are found anew in init() and belong to the panel of the running test.
    PTZPresetWidget *page = nullptr;
    QTableWidget *table = nullptr;
};

// Defines main() with a GUI application; the moc output follows because the class lives in this
// source file.
QTEST_MAIN(tst_PtzPresets)
#include "tst_ptzpresets.moc"
