/*
 * Runs the add, save and edit view dialogs through real key presses and clicks, then checks what
 * the user sees and what reaches the store. One store is opened for the whole run and wiped before
 * each data row, so a case adds the views it needs itself. A case then builds a dialog by kind
 * with make(), sets up signal spies and a responder for modal requests, and enters a name, mostly
 * through confirm(). The results are read straight afterwards from the dialog, the responder, the
 * spies and the stored views.
 */
#include <modulehost/playerviewcore.h>
#include <modulehost/viewdialogs.h>

#include "viewstore.h"

#include <streamview/streamview_sim.h>
#include <uiparts/modalresponder.h>
#include <uiparts/waitdialog.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;

// The add, save and edit view dialogs against the data center on a local store.
class tst_ViewDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PlayerSim_Reset();
        QVERIFY(m_store.open());
        // The tables that the cases make refuse.
        QVERIFY(!m_store.addView(QStringLiteral("seed"), 4).isEmpty());
    }
    void init()
    {
        // Qt runs init() before each data row too, so the seed view and the views of earlier rows
        // are gone, and the exact counts in the cases cover only what the case added.
        QVERIFY(m_store.wipe());
        QToolTip::hideText();
        // The player view core is a single shared object: without this, the split of 9 set by one
        // case would carry over to the next.
        PlayerViewCore::instance()->spliteWindow(SPLIT_4);
    }
    void cleanupTestCase()
    {
        PlayerViewCore::release();
        m_store.close();
    }

    void quotesAndBackslashesAreRemovedWithATip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("add") << 0;
        QTest::newRow("save") << 1;
        QTest::newRow("edit") << 2;
    }
    // The same filter has to work for typed keys and for text set by code, so both ways are tried
    // on one field.
    void quotesAndBackslashesAreRemovedWithATip()
    {
        QFETCH(int, kind);
        auto dialog = make(kind);
        dialog->show();
        QTest::keyClicks(nameEdit(*dialog), QStringLiteral("Lob'by"));
        // The quote is dropped in the middle of typing, and the two letters after it must still
        // land behind "Lob".
        QCOMPARE(nameEdit(*dialog)->text(), QStringLiteral("Lobby"));
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Input can't be ' or \\ !"));
        // Eight characters once the C++ escapes are resolved: two quotes and two backslashes go,
        // and "abcd" is left.
        nameEdit(*dialog)->setText(QStringLiteral("a'b\\c'\\d"));
        QCOMPARE(nameEdit(*dialog)->text(), QStringLiteral("abcd"));
        // The field already holds 4 characters, so of these 16 only the first 11 fit below the
        // limit of 15.
        QTest::keyClicks(nameEdit(*dialog), QStringLiteral("0123456789abcdef"));
        QCOMPARE(nameEdit(*dialog)->text().size(), 15);
    }

    void refusedNamesSendNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tip");     // empty: an error box instead
        QTest::addColumn<QString>("boxText"); // empty: no box
        const QString exists = QStringLiteral("The name of view has exsit!");
        const QString empty = QStringLiteral("View Name can't be empty!");
        QTest::newRow("add, empty") << 0 << QString() << empty << QString();
        QTest::newRow("save, empty") << 1 << QString() << empty << QString();
        QTest::newRow("edit, empty") << 2 << QString() << empty << QString();
        QTest::newRow("add, existing") << 0 << "Lobby" << exists << QString();
        QTest::newRow("save, existing") << 1 << "Lobby" << QString() << exists;
        QTest::newRow("edit, existing") << 2 << "Lobby" << QString() << exists;
    }
    // A refusal is reported in one of two ways. An empty name gives a tip in all three dialogs,
    // while a name already in use gives a tip in the add dialog and an error box in the other two.
    void refusedNamesSendNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, tip);
        QFETCH(QString, boxText);
        QVERIFY(!m_store.addView(QStringLiteral("Lobby"), 4).isEmpty());
        // "Lobby" is the name to collide with and "Hall" is the view being edited. Both are stored
        // for all kinds, so the final count is 2 in each row.
        const QString hall = m_store.addView(QStringLiteral("Hall"), 9);
        auto dialog = make(kind, hall);
        // The spies start after the two views are stored, so they count only what the dialog sets
        // off.
        QSignalSpy added(m_store.core(), &DATACore::UserManagerCore::signalAddView);
        QSignalSpy edited(m_store.core(), &DATACore::UserManagerCore::signalEditView);
        // Has to exist before confirm(), because a box raised by the key press comes up while
        // confirm() is still running.
        UI_PARTS::ModalResponder responder;
        confirm(*dialog, name);

        QVERIFY(dialog->isVisible());
        QCOMPARE(nameEdit(*dialog)->text(), name);
        if (!tip.isEmpty())
            QTRY_COMPARE(QToolTip::text(), tip);
        // A row expects either a tip or a box: rows that name a tip leave boxText empty and so
        // also prove that no box came up.
        QCOMPARE(responder.count(ModalRequest::MessageBox), boxText.isEmpty() ? 0 : 1);
        if (!boxText.isEmpty()) {
            QCOMPARE(responder.last().icon, QStringLiteral("error"));
            QCOMPARE(responder.last().title, QStringLiteral("error"));
            QCOMPARE(responder.last().text, boxText);
        }
        QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
        // Counts cannot be negative, so a sum of 0 means that neither signal was sent.
        QCOMPARE(added.count() + edited.count(), 0);
        QCOMPARE(m_store.storedViews().size(), 2);
    }

    void addAndSaveCreateTheViewWithTheWindowCount_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("waitTitle");
        QTest::newRow("add") << 0 << "Adding View...";
        QTest::newRow("save") << 1 << "Adding view...";
    }
    void addAndSaveCreateTheViewWithTheWindowCount()
    {
        QFETCH(int, kind);
        QFETCH(QString, waitTitle);
        // Letter case makes another name.
        QVERIFY(!m_store.addView(QStringLiteral("lobby"), 4).isEmpty());
        // Differs from the 4 set in init() and from the 4 of the stored "lobby", so a 9 in the new
        // view can only come from the current window split.
        PlayerViewCore::instance()->spliteWindow(SPLIT_9);
        auto dialog = make(kind);
        QSignalSpy added(m_store.core(), &DATACore::UserManagerCore::signalAddView);
        UI_PARTS::ModalResponder responder;
        confirm(*dialog, QStringLiteral("Lobby"));

        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
        // Also guards the next line, since first() needs a list that is not empty.
        QCOMPARE(responder.count(ModalRequest::Wait), 1);
        QCOMPARE(responder.requests(ModalRequest::Wait).first().title, waitTitle);
        QCOMPARE(added.count(), 1);
        const UViewInfo view = added.first().first().value<UViewInfo>();
        QCOMPARE(view.name, QStringLiteral("Lobby"));
        QCOMPARE(view.divide, 9);
        // "lobby" and "Lobby" stand side by side.
        QCOMPARE(m_store.storedViews().size(), 2);
    }

    // The player window is split by 4 here while the view has 16, so the check at the end shows
    // that a rename does not take over the current window split.
    void editRenamesAndKeepsTheSplitCount()
    {
        const QString hall = m_store.addView(QStringLiteral("Hall"), 16);
        auto dialog = make(2, hall);
        QSignalSpy edited(m_store.core(), &DATACore::UserManagerCore::signalEditView);
        UI_PARTS::ModalResponder responder;
        confirm(*dialog, QStringLiteral("Porch"));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // value(0) gives a default request when the list is empty, so a missing wait dialog shows
        // up as a failed comparison of titles.
        QCOMPARE(responder.requests(ModalRequest::Wait).value(0).title,
                 QStringLiteral("Editing view..."));
        QCOMPARE(edited.count(), 1);
        const QList<UViewInfo> stored = m_store.storedViews();
        // A failed comparison leaves the case, so first() below is not reached with an empty list.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().name, QStringLiteral("Porch"));
        QCOMPARE(stored.first().divide, 16);
    }

    void editWithTheUnchangedNameSendsNothing()
    {
        const QString hall = m_store.addView(QStringLiteral("Hall"), 16);
        auto dialog = make(2, hall);
        QSignalSpy edited(m_store.core(), &DATACore::UserManagerCore::signalEditView);
        UI_PARTS::ModalResponder responder;
        confirm(*dialog, QStringLiteral("Hall"));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
        // Counts requests of every sort: neither a wait dialog nor a message box may appear.
        QCOMPARE(responder.count(), 0);
        QCOMPARE(edited.count(), 0);
    }

    void escapeClosesWithoutARequest()
    {
        auto dialog = make(0);
        QSignalSpy added(m_store.core(), &DATACore::UserManagerCore::signalAddView);
        dialog->show();
        // The name is valid and unused, so a missing request is due to Escape and not to a refused
        // name.
        nameEdit(*dialog)->setText(QStringLiteral("Lobby"));
        QTest::keyClick(nameEdit(*dialog), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(added.count(), 0);
        QVERIFY(m_store.storedViews().isEmpty());
    }

    void cancelAndCloseButtonsCloseWithoutARequest_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("button");
        // Two buttons times three kinds give six rows; the button's object name goes into the row
        // name to tell them apart.
        for (const char *button : {"_cancelBtn", "_closeBtn"}) {
            QTest::addRow("add, %s", button) << 0 << button;
            QTest::addRow("save, %s", button) << 1 << button;
            QTest::addRow("edit, %s", button) << 2 << button;
        }
    }
    void cancelAndCloseButtonsCloseWithoutARequest()
    {
        QFETCH(int, kind);
        QFETCH(QString, button);
        const QString hall = m_store.addView(QStringLiteral("Hall"), 4);
        auto dialog = make(kind, hall);
        QSignalSpy added(m_store.core(), &DATACore::UserManagerCore::signalAddView);
        QSignalSpy edited(m_store.core(), &DATACore::UserManagerCore::signalEditView);
        UI_PARTS::ModalResponder responder;
        dialog->show();
        nameEdit(*dialog)->setText(QStringLiteral("Lobby"));
        auto *pushButton = dialog->findChild<QPushButton *>(button);
        // Stops the case when a dialog has no button of that name, before the click would use a
        // null pointer.
        QVERIFY(pushButton);
        QTest::mouseClick(pushButton, Qt::LeftButton);

        QVERIFY(!dialog->isVisible());
        // Rejected is 0, which is also the result of a dialog that has not been closed yet, so the
        // visibility check above is needed as well.
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(responder.count(), 0);
        QCOMPARE(added.count() + edited.count(), 0);
        const QList<UViewInfo> stored = m_store.storedViews();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().name, QStringLiteral("Hall"));
    }

    void refusedChangeKeepsTheDialogWithItsInput_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("text");
        QTest::newRow("add") << 0 << "INSERT"
                             << "Add view fail!";
        QTest::newRow("save") << 1 << "INSERT"
                              << "Add view fail!";
        QTest::newRow("edit") << 2 << "UPDATE"
                              << "Edit view fail!";
    }
    void refusedChangeKeepsTheDialogWithItsInput()
    {
        QFETCH(int, kind);
        const QString hall = m_store.addView(QStringLiteral("Hall"), 4);
        // Comes after "Hall" is stored: in the add and save rows the refused operation is INSERT,
        // which storing the view needs itself.
        QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_view"), FETCHED(QString, operation)));
        auto dialog = make(kind, hall);
        UI_PARTS::ModalResponder responder;
        confirm(*dialog, QStringLiteral("Lobby"));

        QVERIFY(dialog->isVisible());
        QCOMPARE(nameEdit(*dialog)->text(), QStringLiteral("Lobby"));
        QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
        QCOMPARE(responder.last().icon, QStringLiteral("error"));
        QCOMPARE(responder.last().title, QStringLiteral("error"));
        QCOMPARE(responder.last().text, FETCHED(QString, text));
        // The box must belong to the dialog that stays open, not to some other window.
        QCOMPARE(responder.last().parent.data(), dialog.get());
        QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
        const QList<UViewInfo> stored = m_store.storedViews();
        QCOMPARE(stored.size(), 1);
        // For the edit row this shows that the failed rename left the old name in the store.
        QCOMPARE(stored.first().name, QStringLiteral("Hall"));
    }

private:
    // 0 add, 1 save, 2 edit (of the view with the guid, named "Hall").
    std::unique_ptr<QDialog> make(int kind, const QString &guid = QString())
    {
        if (kind == 0)
            return std::make_unique<AddViewDlg>();
        if (kind == 1)
            return std::make_unique<SaveViewDlg>();
        // Any kind other than 0 and 1 ends up here.
        auto edit = std::make_unique<EditViewDlg>();
        // The name and count are fixed and not read from the store. They match the cases that
        // store "Hall" with 16; the others store 4 or 9, but no edit goes through there.
        edit->setViewInfo(guid, QStringLiteral("Hall"), 16);
        return edit;
    }
    static QLineEdit *nameEdit(QWidget &dialog)
    {
        return dialog.findChild<QLineEdit *>(QStringLiteral("_nameEdit"));
    }
    // Uses show() and not exec(), so control comes back to the case. The cases read the outcome
    // without waiting, which means the whole request has to finish within the key press.
    static void confirm(QDialog &dialog, const QString &name)
    {
        dialog.show();
        nameEdit(dialog)->setText(name);
        QTest::keyClick(nameEdit(dialog), Qt::Key_Return);
    }

    ViewStore m_store;
};

// The test class with its Q_OBJECT macro is declared in this source file, so its moc file has to
// be included at the end.
QTEST_MAIN(tst_ViewDialogs)
#include "tst_viewdialogs.moc"
