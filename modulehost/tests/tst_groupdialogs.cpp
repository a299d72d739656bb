/*
 * Types a name into each of the three dialogs, presses Return and compares what the user is told
 * with what was written. Most cases follow one path: a group or channel is set up in the store, a
 * ModalResponder is created to record wait windows and message boxes, and confirm() enters the
 * name. The outcome is then read from the tooltip, the responder, the rows in the store and the
 * client's own list. One store serves all cases and is wiped before each, so no case depends on
 * the rows of another.
 */
#include <modulehost/addgroupdlg.h>
#include <modulehost/editareachanneldlg.h>
#include <modulehost/editgroupdlg.h>

#include <pointconfigstore.h>

#include <uiparts/modalresponder.h>
#include <uiparts/waitdialog.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;

// The add group, edit group and edit channel dialogs against the data center
// on a local store.
class tst_GroupDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // QtTest runs the cases in the order declared here, and calls the slot with the _data suffix
    // first to fill the rows for its partner.
    void nameFieldsHaveTheirLimits_data();
    void nameFieldsHaveTheirLimits();
    void quotesAreRemovedFromTheName();
    void addGroupStoresATopLevelGroup();
    void namesAreRefusedWithTips_data();
    void namesAreRefusedWithTips();
    void editGroupRenames();
    void cancelSignalsOnlyFromTheButtons_data();
    void cancelSignalsOnlyFromTheButtons();
    void editChannelRenamesWithinTheGroup();
    void unchangedChannelNameSendsNothing();
    void refusedChangeKeepsTheInput_data();
    void refusedChangeKeepsTheInput();
    void nameTheStoreHoldsGetsItsOwnTip_data();
    void nameTheStoreHoldsGetsItsOwnTip();
    void writesNeedThePointConfigRight();
    void textsShowInChineseUnderEachDialogsContext_data();
    void textsShowInChineseUnderEachDialogsContext();

private:
    // All three dialogs use the same object name for the field, which lets one set of helpers
    // serve them.
    static QLineEdit *nameEdit(QWidget &dialog)
    {
        return dialog.findChild<QLineEdit *>(QStringLiteral("_nameEdit"));
    }
    // Shows the dialog again if it was closed, so one dialog can be confirmed several times.
    // Callers check the result without waiting, so the whole write has to be finished when the key
    // click returns.
    static void confirm(QWidget &dialog, const QString &name)
    {
        dialog.show();
        nameEdit(dialog)->setText(name);
        QTest::keyClick(nameEdit(dialog), Qt::Key_Return);
    }
    QString addGroup(const QString &name);
    // A group holding channel 1 of a new device, named "Door".
    void placeChannel(QString &areaGuid, QString &channelGuid);

    PointConfigStore m_store;
};

void tst_GroupDialogs::initTestCase()
{
    QVERIFY(m_store.open());
    // Every table that a case refuses.
    QString area;
    QString channel;
    // The rows are wiped again before the first case. What counts is that a device, a group and a
    // placement have been written once, so the tables later named to refuse() have been used.
    placeChannel(area, channel);
}

void tst_GroupDialogs::init()
{
    QVERIFY(m_store.wipe());
    // The tooltip is shared by the whole application. One left from the case before could satisfy
    // a wait for the same text before the dialog has done anything.
    QToolTip::hideText();
}

void tst_GroupDialogs::cleanupTestCase()
{
    m_store.close();
}

// Adds a top level group and returns its guid, or an empty string when the store refuses. The guid
// is read from the cache's data object, which holds the latest result, so no other store call may
// come in between.
QString tst_GroupDialogs::addGroup(const QString &name)
{
    if (!m_store.core()->AddOneRegion(name, QString(), 0, QStringLiteral("nothing")))
        return QString();
    return m_store.cache()->dataObj().property("guid").toString();
}

// Hands its results back through the parameters because QVERIFY needs a function that returns
// void. When a check fails, the remaining guids stay empty and the case goes on, marked as failed.
void tst_GroupDialogs::placeChannel(QString &areaGuid, QString &channelGuid)
{
    QVERIFY(m_store.core()->AddDevice(QStringLiteral("Gate"), QStringLiteral("A0001"), {}, {}, {},
                                      0, 2, 0, 2, 0));
    // Read right after AddDevice(): addGroup() below reads its own guid from the same data object.
    const QString device = m_store.cache()->dataObj().property("guid").toString();
    bool answered = false;
    // The channels are fetched before one is looked up by device and number; the flag tells
    // whether an answer came.
    m_store.core()->getDevChannelInfoFromSDK(QString(), answered);
    QVERIFY(answered);
    channelGuid = m_store.core()->channelInfoByDeviceGUID(device, 1).channelGuid;
    areaGuid = addGroup(QStringLiteral("North"));
    QVERIFY(!areaGuid.isEmpty());
    QVERIFY(m_store.core()->AddRegionChannel(areaGuid, channelGuid, QStringLiteral("Door")));
}

// In this and the later tables, dialog 0 is add group, 1 is edit group and 2 is edit channel.
void tst_GroupDialogs::nameFieldsHaveTheirLimits_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<int>("limit");
    QTest::newRow("add group") << 0 << 15;
    QTest::newRow("edit group") << 1 << 15;
    QTest::newRow("edit channel") << 2 << 25;
}

void tst_GroupDialogs::nameFieldsHaveTheirLimits()
{
    QFETCH(int, dialog);
    QFETCH(int, limit);
    std::unique_ptr<QDialog> shown;
    if (dialog == 0)
        shown = std::make_unique<AddGroupDlg>();
    else if (dialog == 1)
        shown = std::make_unique<EditGroupDlg>(nullptr, QStringLiteral("g"));
    else
        shown = std::make_unique<EditAreaChannelDlg>();
    // Types one character more than allowed, for example 16 into a field of 15, and expects the
    // last one to be dropped.
    QTest::keyClicks(nameEdit(*shown), QString(limit + 1, QLatin1Char('x')));
    QCOMPARE(nameEdit(*shown)->text().size(), limit);
    QCOMPARE(shown->size(), QSize(350, 180));
}

void tst_GroupDialogs::quotesAreRemovedFromTheName()
{
    AddGroupDlg dialog;
    dialog.show();
    // The literal holds one apostrophe and one backslash. Removing both leaves "North", and this
    // happens as the text changes, without any confirmation.
    nameEdit(dialog)->setText(QStringLiteral("No'r\\th"));
    QCOMPARE(nameEdit(dialog)->text(), QStringLiteral("North"));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Input can't be ' or \\ !"));
}

void tst_GroupDialogs::addGroupStoresATopLevelGroup()
{
    UI_PARTS::ModalResponder responder;
    // Set up before the dialog acts, since a spy records only what is emitted after its creation.
    QSignalSpy added(m_store.core(), &DATACore::UserManagerCore::signalAddRegion);
    AddGroupDlg dialog;
    confirm(dialog, QStringLiteral("North"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(added.size(), 1);
    const QList<RegionInfo> groups = m_store.storedGroups();
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first().name, QStringLiteral("North"));
    // An empty parent and level 0 are what make the group a top level one.
    QCOMPARE(groups.first().parentGuid, QString());
    QCOMPARE(groups.first().level, 0);
    QCOMPARE(groups.first().info, QStringLiteral("nothing"));
    QCOMPARE(responder.requests(ModalRequest::Wait).value(0).title,
             QStringLiteral("Adding region..."));
    // The wait window is a shared instance. Left visible, it would outlast the dialog that asked
    // for it.
    QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
}

void tst_GroupDialogs::namesAreRefusedWithTips_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    QTest::newRow("add: empty") << false << ""
                                << "Group Name can't be empty!";
    QTest::newRow("add: taken") << false << "North"
                                << "Group already exists!";
    QTest::newRow("edit: empty") << true << ""
                                 << "Group Name can't be empty!";
    // Confirming a group's unchanged name counts as a clash. The channel dialog differs: there an
    // unchanged name simply closes it.
    QTest::newRow("edit: its own name") << true << "North"
                                        << "Group already exists!";
}

void tst_GroupDialogs::namesAreRefusedWithTips()
{
    QFETCH(bool, edit);
    QFETCH(QString, name);
    QFETCH(QString, tip);
    // Present in every row: the name that is taken for the add dialog, and the group being edited
    // for the edit dialog.
    const QString guid = addGroup(QStringLiteral("North"));
    UI_PARTS::ModalResponder responder;
    std::unique_ptr<QDialog> dialog;
    if (edit)
        dialog = std::make_unique<EditGroupDlg>(nullptr, guid);
    else
        dialog = std::make_unique<AddGroupDlg>();
    confirm(*dialog, name);
    QTRY_COMPARE(QToolTip::text(), tip);
    QVERIFY(dialog->isVisible());
    QCOMPARE(nameEdit(*dialog)->text(), name);
    // Neither a message box nor a wait window was asked for, so these names are turned down before
    // anything is sent to the store.
    QCOMPARE(responder.count(), 0);
    QCOMPARE(m_store.storedGroups().size(), 1);
}

void tst_GroupDialogs::editGroupRenames()
{
    const QString guid = addGroup(QStringLiteral("North"));
    UI_PARTS::ModalResponder responder;
    EditGroupDlg dialog(nullptr, guid);
    // The dialog is given the group's guid on construction but its current name separately, to
    // fill the field.
    dialog.setGroupName(QStringLiteral("North"));
    QCOMPARE(nameEdit(dialog)->text(), QStringLiteral("North"));
    // Letter case counts: "NORTH" is another name.
    confirm(dialog, QStringLiteral("NORTH"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Checks the stored row and then the client's own list, which could differ if the change
    // reached one of them alone.
    QCOMPARE(m_store.storedGroups().value(0).name, QStringLiteral("NORTH"));
    QCOMPARE(m_store.core()->getRegionByGuid(guid).name, QStringLiteral("NORTH"));
}

// The first column is the object name of the button to click; an empty one stands for pressing
// Escape in the name field.
void tst_GroupDialogs::cancelSignalsOnlyFromTheButtons_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("signals");
    QTest::newRow("Cancel") << "_cancelBtn" << 1;
    QTest::newRow("close button") << "_closeBtn" << 1;
    QTest::newRow("Escape") << "" << 0;
}

void tst_GroupDialogs::cancelSignalsOnlyFromTheButtons()
{
    QFETCH(QString, how);
    // No group has the guid "g". Cancelling does not need one.
    EditGroupDlg dialog(nullptr, QStringLiteral("g"));
    QSignalSpy cancelled(&dialog, &EditGroupDlg::sigCancelClicked);
    dialog.show();
    if (how.isEmpty())
        QTest::keyClick(nameEdit(dialog), Qt::Key_Escape);
    else
        QTest::mouseClick(dialog.findChild<QPushButton *>(how), Qt::LeftButton);
    // All three ways close the dialog; they differ in whether the signal is sent.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(cancelled.size(), FETCHED(int, signals));
}

void tst_GroupDialogs::editChannelRenamesWithinTheGroup()
{
    QString area;
    QString channel;
    placeChannel(area, channel);
    UI_PARTS::ModalResponder responder;
    QSignalSpy edited(m_store.core(), &DATACore::UserManagerCore::signalEditRegionChannel);
    EditAreaChannelDlg dialog;
    dialog.setChannelInfo(area, channel, QStringLiteral("Door"));
    QCOMPARE(nameEdit(dialog)->text(), QStringLiteral("Door"));
    confirm(dialog, QStringLiteral("Back door"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(edited.size(), 1);
    // First the client's list, then the stored placement: the new name has to be in both.
    QCOMPARE(m_store.core()->getChannelInfoByAreaGuid(area, channel).channelName,
             QStringLiteral("Back door"));
    QCOMPARE(m_store.storedPlacements().value(0).channelName, QStringLiteral("Back door"));
}

void tst_GroupDialogs::unchangedChannelNameSendsNothing()
{
    UI_PARTS::ModalResponder responder;
    EditAreaChannelDlg dialog;
    // Neither guid exists in the store. The case still passes because an unchanged name is settled
    // in the dialog.
    dialog.setChannelInfo(QStringLiteral("area"), QStringLiteral("channel"),
                          QStringLiteral("Door"));
    confirm(dialog, QStringLiteral("Door"));
    QVERIFY(!dialog.isVisible());
    // Closed without a wait window or a message box, so no write was started.
    QCOMPARE(responder.count(), 0);
    // Opens the same dialog again with an empty name, which has to be refused with a tip.
    confirm(dialog, QString());
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Channel Name can't be empty!"));
}

// Each row names the table and the operation that the dialog's write needs, so that refusing it
// hits exactly that write, and the message expected for it.
void tst_GroupDialogs::refusedChangeKeepsTheInput_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("text");
    QTest::newRow("add group") << 0 << "tb_pelko_region"
                               << "INSERT"
                               << "Add group fail!";
    QTest::newRow("edit group") << 1 << "tb_pelko_region"
                                << "UPDATE"
                                << "Edit group fail!";
    QTest::newRow("edit channel") << 2 << "tb_pelko_region_channel"
                                  << "UPDATE"
                                  << "Edit channel fail!";
}

void tst_GroupDialogs::refusedChangeKeepsTheInput()
{
    QFETCH(int, dialog);
    QString area;
    QString channel;
    placeChannel(area, channel);
    // Comes after placeChannel(), which writes to the same tables and would itself be refused in
    // the add group row.
    QVERIFY(m_store.refuse(FETCHED(QString, table), FETCHED(QString, operation)));
    std::unique_ptr<QDialog> shown;
    if (dialog == 0) {
        shown = std::make_unique<AddGroupDlg>();
    } else if (dialog == 1) {
        shown = std::make_unique<EditGroupDlg>(nullptr, area);
    } else {
        // Held by its own type first, because setChannelInfo() cannot be called through a QDialog
        // pointer.
        auto channelDialog = std::make_unique<EditAreaChannelDlg>();
        channelDialog->setChannelInfo(area, channel, QStringLiteral("Door"));
        shown = std::move(channelDialog);
    }
    UI_PARTS::ModalResponder responder;
    // "South" is not taken and differs from the present names, so it passes the dialog's own
    // checks and the failure comes from the store.
    confirm(*shown, QStringLiteral("South"));

    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().icon, QStringLiteral("error"));
    QCOMPARE(responder.last().text, FETCHED(QString, text));
    // The box belongs to the dialog itself, so it appears over the dialog that stays open.
    QCOMPARE(responder.last().parent.data(), shown.get());
    QVERIFY(shown->isVisible());
    QCOMPARE(nameEdit(*shown)->text(), QStringLiteral("South"));
    // The wait window has to go after a failure just as after a success.
    QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
    // Checked alike for all three dialogs: one group named "North" holding "Door" is what
    // placeChannel() left.
    QCOMPARE(m_store.storedGroups().size(), 1);
    QCOMPARE(m_store.storedGroups().value(0).name, QStringLiteral("North"));
    QCOMPARE(m_store.storedPlacements().value(0).channelName, QStringLiteral("Door"));
}

void tst_GroupDialogs::nameTheStoreHoldsGetsItsOwnTip_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("tip");
    const QString english =
        QStringLiteral("Group already exists in the database (letter case aside)!");
    const QString chinese = QStringLiteral("数据库中已存在同名分组（不区分大小写）！");
    // "Gate" is another program's group, which the client's list lacks;
    // "North" the client's own.
    QTest::newRow("add: another program's") << false << "Gate" << false << english;
    // "NORTH" differs from the client's "North" in letter case, which the client's check respects
    // and the store's does not.
    QTest::newRow("add: in other letters") << false << "NORTH" << false << english;
    QTest::newRow("add: in Chinese") << false << "Gate" << true << chinese;
    // Lower case "gate" and "north" are used for renaming "Yard", so each clashes with a group
    // other than the one edited. A group may change the letter case of its own name, as
    // editGroupRenames() shows.
    QTest::newRow("edit: another program's") << true << "gate" << false << english;
    QTest::newRow("edit: in Chinese") << true << "north" << true << chinese;
}

// The client's list does not show the name, but the store holds a group of
// it: the store's refusal is said at the name field, the dialog stays open
// with the name, and nothing is written.
void tst_GroupDialogs::nameTheStoreHoldsGetsItsOwnTip()
{
    const QString north = addGroup(QStringLiteral("North"));
    const QString yard = addGroup(QStringLiteral("Yard"));
    QVERIFY(!m_store.addGroupElsewhere(QStringLiteral("Gate")).isEmpty());
    // Makes sure that the client's own check lets the name pass; otherwise the dialog would refuse
    // it with the other tip before asking the store.
    QVERIFY(!m_store.core()->groupNameExists(FETCHED(QString, name)));
    QTranslator chinese;
    if (FETCHED(bool, chinese)) {
        QVERIFY(
            chinese.load(QStringLiteral("pelkoclient_zh_cn.qm"),
                         QCoreApplication::applicationDirPath() + QStringLiteral("/languages")));
        // Installed before the dialog is built, so that texts looked up on construction are in
        // Chinese too.
        QCoreApplication::installTranslator(&chinese);
    }
    UI_PARTS::ModalResponder responder;
    std::unique_ptr<QDialog> dialog;
    if (FETCHED(bool, edit))
        dialog = std::make_unique<EditGroupDlg>(nullptr, yard);
    else
        dialog = std::make_unique<AddGroupDlg>();
    confirm(*dialog, FETCHED(QString, name));
    // Done ahead of the checks, since a failing one leaves the case at once. In the English rows
    // nothing was installed and the call has no effect.
    QCoreApplication::removeTranslator(&chinese);

    QTRY_COMPARE(QToolTip::text(), FETCHED(QString, tip));
    QVERIFY(dialog->isVisible());
    QCOMPARE(nameEdit(*dialog)->text(), FETCHED(QString, name));
    // Just message boxes are counted: unlike the names refused by the dialog itself, this one goes
    // to the store, so a wait window may have been asked for.
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
    // Sorted because the order of the rows does not matter. Three names prove that nothing was
    // added, and "Yard" among them that nothing was renamed.
    QStringList stored;
    for (const RegionInfo &group : m_store.storedGroups())
        stored << group.name;
    stored.sort();
    QCOMPARE(stored, (QStringList{QStringLiteral("Gate"), QStringLiteral("North"),
                                  QStringLiteral("Yard")}));
    QCOMPARE(m_store.core()->getRegionByGuid(north).name, QStringLiteral("North"));
    QCOMPARE(m_store.core()->getRegionByGuid(yard).name, QStringLiteral("Yard"));

    // Another name goes through.
    confirm(*dialog, QStringLiteral("East"));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
}

void tst_GroupDialogs::writesNeedThePointConfigRight()
{
    // Logs in without the right before the dialog is built. No group is set up beforehand, so the
    // list has to be empty at the end.
    QVERIFY(m_store.loginWithRight(QStringLiteral("false")));
    UI_PARTS::ModalResponder responder;
    AddGroupDlg dialog;
    confirm(dialog, QStringLiteral("North"));
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Warn"));
    // No wait window means that the right is checked before the write is started.
    QCOMPARE(responder.count(ModalRequest::Wait), 0);
    QVERIFY(dialog.isVisible());
    QVERIFY(m_store.storedGroups().isEmpty());
}

void tst_GroupDialogs::textsShowInChineseUnderEachDialogsContext_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("title");
    QTest::newRow("add group") << 0 << QStringLiteral("添加分组");
    QTest::newRow("edit group") << 1 << QStringLiteral("编辑分组");
    QTest::newRow("edit channel") << 2 << QStringLiteral("编辑通道");
}

void tst_GroupDialogs::textsShowInChineseUnderEachDialogsContext()
{
    QFETCH(int, dialog);
    QFETCH(QString, title);
    // The client's catalog as the build lays it out beside the programs: the
    // shared dialog looks its texts up under the context each dialog names.
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral("pelkoclient_zh_cn.qm"),
                         QCoreApplication::applicationDirPath() + QStringLiteral("/languages")));
    // The dialogs are built after this line, so the titles and button texts read below come from
    // the catalog.
    QCoreApplication::installTranslator(&chinese);
    std::unique_ptr<QDialog> shown;
    if (dialog == 0)
        shown = std::make_unique<AddGroupDlg>();
    else if (dialog == 1)
        shown = std::make_unique<EditGroupDlg>(nullptr, QStringLiteral("g"));
    else
        shown = std::make_unique<EditAreaChannelDlg>();
    // The title differs for each dialog, while the two button texts checked next are the same for
    // all of them.
    QCOMPARE(shown->findChild<QLabel *>(QStringLiteral("_titleLabel"))->text(), title);
    QCOMPARE(shown->findChild<QPushButton *>(QStringLiteral("_okBtn"))->text(),
             QStringLiteral("确定"));
    QCOMPARE(shown->findChild<QPushButton *>(QStringLiteral("_cancelBtn"))->text(),
             QStringLiteral("取消"));
    // The quote tip falls back to the shared form's context.
    shown->show();
    nameEdit(*shown)->setText(QStringLiteral("a'b"));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("输入不能包含 ' 或 \\ ！"));
    // If a check above ends the case early, the destructor of the translator takes the catalog out
    // of the application instead.
    QCoreApplication::removeTranslator(&chinese);
}

QTEST_MAIN(tst_GroupDialogs)
#include "tst_groupdialogs.moc"
