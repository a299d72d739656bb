/*
 * Tests role management on top of a local user store: the name dialog, the list of role buttons,
 * the permission tree, the page that joins them, and the account view around it. Selecting a
 * button makes the tree load that role; ticks then gather in pendingChanges() until
 * slot_role_save() writes them or another role replaces them. Modal boxes block, so answers and
 * handlers are given to a ModalResponder before the click that opens them. The store is opened
 * once and shared, so roles, areas and accounts left by one test are visible to the next.
 */
#include "userstorefixture.h"

#include <cfgparser/systemconfig.h>
#include <readability.h>

#include <modulehost/accountmngr.h>
#include <modulehost/formadduserrole.h>
#include <modulehost/formusermanagertabview.h>
#include <modulehost/formuserrolecontrolpanel.h>
#include <modulehost/formuserroletabview.h>
#include <modulehost/formuserroletreewidget.h>
#include <modulehost/formusertableview.h>
#include <modulehost/picturewidget.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolTip>
#include <QTranslator>
#include <QtTest>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// The values are the indexes given to groupItem(), so their order must match the order of the
// tree's groups.
enum Group { ServerGroup, PointGroup, VideoGroup, AlarmGroup };

// The Chinese translation of the tree's words, as far as the tests need it.
class ChineseTreeWords : public QTranslator
{
public:
    // A null string means that there is no translation, and Qt goes on to the source text. Only
    // the tree's own "true" changes.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "MODULEHost::FormUserRoleTreeWidget") == 0 &&
            qstrcmp(sourceText, "true") == 0)
            return QStringLiteral("是");
        return QString();
    }
    // A QTranslator without a loaded file counts as empty, and installTranslator() reports failure
    // for an empty one.
    bool isEmpty() const override { return false; }
};

// What a click on an item's box does: the box toggles, then the tree hears it.
void clickBox(FormUserRoleTreeWidget *tree, QTreeWidgetItem *item)
{
    // The state must change before the signal, since the tree reads the new state when it handles
    // the click. Emitting alone would leave the box as it was.
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    emit tree->itemClicked(item, 0);
}

// Looks the item up by its stored key, not by its text, so a translation cannot break it. Only the
// two groups with permissions are searched; the other two hold areas. A key that is absent gives
// null, which the callers do not test for.
QTreeWidgetItem *permissionItem(FormUserRoleTreeWidget *tree, const QString &key)
{
    for (int g : {ServerGroup, PointGroup}) {
        QTreeWidgetItem *group = tree->groupItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            if (group->child(i)->data(0, FormUserRoleTreeWidget::PermissionTypeRole) == key)
                return group->child(i);
        }
    }
    return nullptr;
}

// The order is that of roleButtons(), which lets the tests check sorting and in-place renames.
QStringList buttonTexts(const FormUserRoleControlPanel *panel)
{
    QStringList texts;
    for (const QPushButton *button : panel->roleButtons())
        texts << button->text();
    return texts;
}

} // namespace

// The role dialog, list panel, permission tree, role page and the user
// management view over the data center on a local store.
class tst_RolePages : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test. The built-in role and the two areas it stores
    // are used all the way through.
    void initTestCase();

    void roleDialogCleansAndChecksTheName_data();
    void roleDialogCleansAndChecksTheName();
    void roleDialogEscapeEmitsNothing();

    void panelKeepsRolesInNameOrder();
    void searchStepsThroughMatchesAndWraps();
    // Depends on its place in this list, as QtTest runs the slots in declaration order. It expects
    // a reload to show just its own role, so no earlier slot may leave a listed role in the store.
    void addRenameAndDeleteWriteAtOnce();

    void rightsTreeReadsWell();
    void groupAndChildBoxesFollowEachOther();
    void saveWritesPendingChangesAsLiteralWords();
    void boxLoadsCheckedOnlyForTheLiteralTrue_data();
    void boxLoadsCheckedOnlyForTheLiteralTrue();
    void clickWithoutRoleAsksForOne();
    void unsavedChangesQuestion_data();
    void unsavedChangesQuestion();
    void showingTheTreeAgainKeepsTheRolesGrants();
    void ticksOfADeletedRoleAreNeverWritten();

    // Has to start with nobody logged in, so a test that logs in must log out again before it
    // ends.
    void viewIsCoveredUntilLoggedIn();
    void nextStepButtonGeometry_data();
    void nextStepButtonGeometry();
    void tabSwitchReloadsRolesAndAccounts();
    void userWhoIsNotTheSuperUserCannotWriteRoles();

private:
    // Opened in initTestCase() and kept for the whole run, not renewed for each test.
    UserStoreFixture m_store;
    // Guid of the role that the panel refuses to list, although its name stays taken.
    QString m_builtIn;
    // Guids of the two areas that appear as children in both the video and the alarm group.
    QString m_areaNorth, m_areaSouth;
};

void tst_RolePages::initTestCase()
{
    QVERIFY(m_store.open());
    m_builtIn = UserStoreFixture::addRole(QStringLiteral("builtin"));
    // From here on the panel hides this role, which is why no test expects a "builtin" button.
    UserStoreFixture::core()->setBuiltInRoleGuid(m_builtIn);
    QVERIFY(
        UserStoreFixture::core()->AddOneRegion(QStringLiteral("North"), QString(), 1, QString()));
    // The cache exposes the record just added, so the guid has to be read before South is added
    // and takes its place.
    m_areaNorth = UserStoreFixture::cache()->dataObj().property("guid").toString();
    QVERIFY(
        UserStoreFixture::core()->AddOneRegion(QStringLiteral("South"), QString(), 1, QString()));
    m_areaSouth = UserStoreFixture::cache()->dataObj().property("guid").toString();
}

void tst_RolePages::roleDialogCleansAndChecksTheName_data()
{
    // An empty editGuid means adding and any other value means renaming. The last column is the
    // number of signals expected, and 0 also means that the dialog stays open.
    QTest::addColumn<QString>("editGuid");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("added");
    // The typed text is ni'g\ht once C++ has read the escape. Both forbidden characters go and
    // "night" is still accepted.
    QTest::newRow("quote and backslash removed") << ""
                                                 << "ni'g\\ht"
                                                 << "night"
                                                 << "Input can't be ' or \\ !" << 1;
    // Twelve letters are cut to ten without a tip, and the shortened name is accepted.
    QTest::newRow("at most ten characters") << ""
                                            << "abcdefghijkl"
                                            << "abcdefghij"
                                            << "" << 1;
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "Role Name can't be empty!" << 0;
    // The panel never shows this role, so the check has to look in the store and not at the
    // buttons.
    QTest::newRow("hidden built-in name") << ""
                                          << "builtin"
                                          << "builtin"
                                          << "Role Name has exist!" << 0;
    // The dialog opens for role g1 named "old", and "builtin" is a name already in the store.
    // Renaming is refused just as adding is.
    QTest::newRow("rename to the same name") << "g1"
                                             << "builtin"
                                             << "builtin"
                                             << "Role Name has exist!" << 0;
    // Names are compared with regard to letter case, so "Builtin" is free while "builtin" is
    // taken.
    QTest::newRow("other letter case") << ""
                                       << "Builtin"
                                       << "Builtin"
                                       << "" << 1;
}

void tst_RolePages::roleDialogCleansAndChecksTheName()
{
    QFETCH(QString, editGuid);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, tip);
    QFETCH(int, added);
    // Without this, a tip left by the previous data row could pass for the one expected now.
    QToolTip::hideText();
    FormAddUserRole dialog;
    // Starts in add mode; setEditRole() then turns the same dialog into a rename.
    dialog.resetForAdd();
    if (!editGuid.isEmpty())
        dialog.setEditRole(editGuid, QStringLiteral("old"));
    dialog.show();
    QSignalSpy newRole(&dialog, &FormAddUserRole::signal_new_Role);
    QSignalSpy renamed(&dialog, &FormAddUserRole::signalEditRole);
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_role_name"));
    edit->setText(typed);
    // Checked before the button is pressed, because the cleaning happens while the text changes.
    QCOMPARE(edit->text(), field);
    // The tip about forbidden characters appears during typing. The other tips come from the
    // button and are checked after the click.
    if (!tip.isEmpty() && tip.startsWith(QLatin1String("Input")))
        QCOMPARE(QToolTip::text(), tip);
    clickButton(&dialog, "pushButton_Enter");
    // Adding and renaming use different signals; their sum shows that one was sent, or none after
    // a refusal.
    QCOMPARE(newRole.count() + renamed.count(), added);
    QCOMPARE(dialog.isVisible(), added == 0);
    if (added == 0)
        QCOMPARE(QToolTip::text(), tip);
    else if (editGuid.isEmpty())
        QCOMPARE(newRole.first().first().toString(), field);
}

void tst_RolePages::roleDialogEscapeEmitsNothing()
{
    FormAddUserRole dialog;
    dialog.resetForAdd();
    dialog.show();
    QSignalSpy newRole(&dialog, &FormAddUserRole::signal_new_Role);
    // "x" would be a valid name, so the missing signal is due to Escape and not to a refusal.
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_role_name"))
        ->setText(QStringLiteral("x"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(newRole.count(), 0);
    // The dialog object is reused, so the abandoned "x" must not turn up the next time it opens.
    dialog.resetForAdd();
    QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_role_name"))->text().isEmpty());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_2"))->text(),
             QStringLiteral("Add Role"));
}

void tst_RolePages::rightsTreeReadsWell()
{
    // As the client shows it: with its style sheet, whose texts are light.
    QVERIFY(PARSERCFG::SystemConfig::instance()->initStyleSheet());
    {
        // The page lives in its own block so that it is destroyed before the style sheet is reset.
        FormUserRoleTabView page;
        const double ratio = readability::textContrast(page.tree());
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        // The search hint is a text of the interface's language.
        QCOMPARE(
            page.panel()->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->placeholderText(),
            QStringLiteral("Search"));
    }
    qApp->setStyleSheet(QString());
}

// Works on the buttons alone and writes nothing to the store.
void tst_RolePages::panelKeepsRolesInNameOrder()
{
    FormUserRoleControlPanel panel;
    // Inserted out of order and with "a" twice. Sorting goes by character code, so "A" comes
    // before "a", and equal names both stay.
    for (const char *name : {"a", "c", "b", "A", "a"})
        QVERIFY(panel.addOneRoleToUI(
            RoleInfo{QString::fromLatin1(name) + "-g", QString::fromLatin1(name), QString()}));
    // Refused because of its guid: the name "0" is not the built-in role's own.
    QVERIFY(!panel.addOneRoleToUI(RoleInfo{m_builtIn, QStringLiteral("0"), QString()}));
    QCOMPARE(buttonTexts(&panel), QStringList({"A", "a", "a", "b", "c"}));
    // Adding buttons selects none of them.
    QVERIFY(!panel.currentButton());
    // A rename reaches the button of that role, selected or not, in place.
    QVERIFY(panel.editOneRoleToUI(RoleInfo{QStringLiteral("c-g"), QStringLiteral("0"), QString()}));
    QCOMPARE(buttonTexts(&panel), QStringList({"A", "a", "a", "b", "0"}));
    // An unknown guid changes nothing and is reported as false.
    QVERIFY(
        !panel.editOneRoleToUI(RoleInfo{QStringLiteral("none"), QStringLiteral("x"), QString()}));
}

void tst_RolePages::searchStepsThroughMatchesAndWraps()
{
    FormUserRoleControlPanel panel;
    // Sorted by name the buttons are role1, role2, x, so the search steps in that order and not in
    // the order of insertion.
    for (const char *name : {"x", "role2", "role1"})
        panel.addOneRoleToUI(
            RoleInfo{QString::fromLatin1(name) + "-g", QString::fromLatin1(name), QString()});
    QSignalSpy selected(&panel, &FormUserRoleControlPanel::signalRoleSelect);
    panel.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("ro"));
    // Two buttons match "ro", so the third click has to come round to role1 again.
    for (int i = 0; i < 3; ++i)
        clickButton(&panel, "pushButton_Search");
    QCOMPARE(selected.count(), 3);
    QCOMPARE(selected.at(0).first().toString(), QStringLiteral("role1-g"));
    QCOMPARE(selected.at(1).first().toString(), QStringLiteral("role2-g"));
    QCOMPARE(selected.at(2).first().toString(), QStringLiteral("role1-g"));
    // Without a match no signal is sent and the current button stays selected.
    panel.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("zz"));
    clickButton(&panel, "pushButton_Search");
    QCOMPARE(selected.count(), 3);
    QCOMPARE(panel.currentButton()->text(), QStringLiteral("role1"));
}

// Walks one page through add, rename and delete, and checks the buttons and the store after the
// steps. Each part builds on the buttons the previous one left behind.
void tst_RolePages::addRenameAndDeleteWriteAtOnce()
{
    ModalResponder responder;
    FormUserRoleTabView page;
    FormUserRoleControlPanel *panel = page.panel();
    // Added directly through the core, so the page learns of it only through reloadRoles(). The
    // description is there to show that a later rename keeps it.
    QVERIFY(
        UserStoreFixture::core()->AddOneRole(QStringLiteral("alpha"), QStringLiteral("keep me")));
    const QString alpha = UserStoreFixture::cache()->dataObj().property("guid").toString();
    page.reloadRoles();
    // The built-in role is in the store too but is not listed.
    QCOMPARE(buttonTexts(panel), QStringList({"alpha"}));

    responder.setDialogHandler(typeRoleName(QStringLiteral("beta")));
    clickButton(panel, "pushButton_add");
    QCOMPARE(buttonTexts(panel), QStringList({"alpha", "beta"}));
    QCOMPARE(responder.requests(ModalRequest::Wait).value(0).title, QStringLiteral("Adding role"));

    // A rename keeps the description and renames the button of that role.
    roleButton(panel, "alpha")->click();
    QCOMPARE(page.tree()->currentRoleGuid(), alpha);
    // Replaces the handler that typed "beta"; the next dialog gets this name.
    responder.setDialogHandler(typeRoleName(QStringLiteral("zulu")));
    clickButton(panel, "pushButton_edit");
    // "zulu" stays in front of "beta", as a rename does not move the button.
    QCOMPARE(buttonTexts(panel), QStringList({"zulu", "beta"}));
    QCOMPARE(UserStoreFixture::core()->GetRole(alpha).value(0).info, QStringLiteral("keep me"));
    QCOMPARE(panel->roleOf(panel->currentButton()).name, QStringLiteral("zulu"));

    // Deleting the last button selects the one above it; the tree starts empty.
    QSignalSpy selected(panel, &FormUserRoleControlPanel::signalRoleSelect);
    // Set without the itemClicked signal, so the tick is only on display and not a pending change.
    // It must be gone once no role is left.
    permissionItem(page.tree(), QStringLiteral("mapServer"))->setCheckState(0, Qt::Checked);
    // Answer 1 confirms a deletion, answer 2 declines it.
    responder.pushAnswer(1);
    clickButton(panel, "pushButton_delete");
    QCOMPARE(responder.last().title, QStringLiteral("Deleting role"));
    QCOMPARE(buttonTexts(panel), QStringList({"beta"}));
    QVERIFY(UserStoreFixture::core()->GetRole(alpha).isEmpty());
    // One selection is announced: that of the button which takes over from the deleted one.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(panel->roleOf(panel->currentButton()).name, QStringLiteral("beta"));

    // Declining the confirmation changes nothing; the only button goes next.
    responder.pushAnswer(2);
    clickButton(panel, "pushButton_delete");
    QCOMPARE(buttonTexts(panel), QStringList({"beta"}));
    // With the last button gone there is no role to move to, so the tree must drop its role and
    // its ticks.
    responder.pushAnswer(1);
    clickButton(panel, "pushButton_delete");
    QVERIFY(panel->roleButtons().isEmpty());
    QVERIFY(!panel->currentButton());
    QVERIFY(page.tree()->currentRoleGuid().isEmpty());
    QCOMPARE(permissionItem(page.tree(), QStringLiteral("mapServer"))->checkState(0),
             Qt::Unchecked);

    // Forgets the earlier requests, so last() can only be the box opened by this click.
    responder.clear();
    clickButton(panel, "pushButton_delete");
    QCOMPARE(responder.last().text, QStringLiteral("You should choose one role!"));
}

void tst_RolePages::groupAndChildBoxesFollowEachOther()
{
    ModalResponder responder;
    // The tree refuses clicks while no role is selected, so a role has to be loaded first.
    const QString role = UserStoreFixture::addRole(QStringLiteral("rules"));
    FormUserRoleTreeWidget tree;
    tree.slot_get_all_region_to_ui();
    tree.slot_user_shift_role(role);
    QTreeWidgetItem *server = tree.groupItem(ServerGroup);
    QTreeWidgetItem *video = tree.groupItem(VideoGroup);
    // The two areas come from initTestCase(). Storing a further area in an earlier test would
    // break this count.
    QCOMPARE(video->childCount(), 2);

    // None of the four children is checked yet, so the click checks them all.
    clickBox(&tree, server);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(server->child(i)->checkState(0), Qt::Checked);
    QCOMPARE(server->checkState(0), Qt::Checked);
    // All checked: a click on the group unchecks the group and all four.
    clickBox(&tree, server);
    QCOMPARE(server->checkState(0), Qt::Unchecked);
    // A click on a group records one change per child and none for the group itself. Unchecking
    // replaces the earlier entries, so there are 4 and not 8.
    QCOMPARE(tree.pendingChanges().size(), 4);
    for (const RoleChangeValue &value : tree.pendingChanges())
        QVERIFY(!value.checked);

    clickBox(&tree, video->child(0));
    // One of two areas is checked, and the group shows unchecked and not partly checked.
    QCOMPARE(video->checkState(0), Qt::Unchecked);
    clickBox(&tree, video); // partly checked: checks every area
    QCOMPARE(video->child(1)->checkState(0), Qt::Checked);
    QCOMPARE(video->checkState(0), Qt::Checked);
    // Removing one child unchecks the group, and adding it again checks the group.
    clickBox(&tree, video->child(1));
    QCOMPARE(video->checkState(0), Qt::Unchecked);
    clickBox(&tree, video->child(1));
    QCOMPARE(video->checkState(0), Qt::Checked);
    // Toggling twice keeps only the last state.
    const RoleChangeValue last = tree.pendingChanges().value(RoleChangeKey{1, m_areaSouth});
    QCOMPARE(last.roleGuid, role);
    QVERIFY(last.checked);
    // Four server permissions and two video areas make six entries.
    QCOMPARE(tree.pendingChanges().size(), 6);
    // With a role selected, none of these clicks may open a box.
    QCOMPARE(responder.count(), 0);
}

void tst_RolePages::saveWritesPendingChangesAsLiteralWords()
{
    ModalResponder responder;
    const QString role = UserStoreFixture::addRole(QStringLiteral("saver"));
    // The role starts with one permission and one video area, so the clicks below both take away
    // and grant.
    QVERIFY(UserStoreFixture::core()->addRolePermission(role, QStringLiteral("mapServer"),
                                                        QStringLiteral("true")));
    QVERIFY(UserStoreFixture::core()->addRegionVideo(role, m_areaNorth));
    FormUserRoleTreeWidget tree;
    tree.slot_get_all_region_to_ui();
    tree.slot_user_shift_role(role);
    QCOMPARE(permissionItem(&tree, QStringLiteral("mapServer"))->checkState(0), Qt::Checked);

    clickBox(&tree, permissionItem(&tree, QStringLiteral("mapServer")));
    clickBox(&tree, permissionItem(&tree, QStringLiteral("pointConfig")));
    clickBox(&tree, tree.groupItem(VideoGroup)->child(0));
    clickBox(&tree, tree.groupItem(AlarmGroup)->child(1));
    // The map sorts its keys: permissions come first by id, then the video area (kind 1) and the
    // alarm area (kind 2). The click order plays no part.
    QList<RoleChangeKey> keys = tree.pendingChanges().keys();
    QCOMPARE(keys.size(), 4);
    QCOMPARE(keys.at(0).id, QStringLiteral("mapServer"));
    QCOMPARE(keys.at(1).id, QStringLiteral("pointConfig"));
    QCOMPARE(keys.at(2).kind, 1);
    QCOMPARE(keys.at(3).kind, 2);

    tree.slot_role_save();
    // Four changes share a single wait.
    QCOMPARE(responder.requests(ModalRequest::Wait).size(), 1);
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    QVERIFY(tree.pendingChanges().isEmpty());
    // With an empty argument the core returns entries of other roles as well, so they are filtered
    // by guid.
    QMap<QString, QString> values;
    for (const RolePermissionInfo &entry : UserStoreFixture::core()->getRolePermission(QString())) {
        if (entry.roleGuid == role)
            values.insert(entry.type, entry.value);
    }
    // A permission taken away stays in the store with the word "false", whereas an area taken away
    // disappears from the list.
    QCOMPARE(values.value(QStringLiteral("mapServer")), QStringLiteral("false"));
    QCOMPARE(values.value(QStringLiteral("pointConfig")), QStringLiteral("true"));
    QVERIFY(UserStoreFixture::core()->getRegionVideo(role).isEmpty());
    QCOMPARE(UserStoreFixture::core()->getAlarmRegion(role).size(), 1);

    // Nothing pending: no wait, no write.
    tree.slot_role_save();
    QCOMPARE(responder.requests(ModalRequest::Wait).size(), 1);
}

// The first column is the word in the store. With Chinese active, "true" must still load as
// checked and the translated word must not, so stored data does not depend on the language.
void tst_RolePages::boxLoadsCheckedOnlyForTheLiteralTrue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("checked");
    QTest::newRow("true") << "true" << false << true;
    QTest::newRow("True") << "True" << false << false;
    QTest::newRow("false") << "false" << false << false;
    QTest::newRow("true, Chinese active") << "true" << true << true;
    QTest::newRow("translated word, Chinese active") << "是" << true << false;
}

void tst_RolePages::boxLoadsCheckedOnlyForTheLiteralTrue()
{
    QFETCH(QString, value);
    QFETCH(bool, chinese);
    QFETCH(bool, checked);
    // Declared before the tree, so the translator outlives it.
    ChineseTreeWords words;
    if (chinese)
        QCoreApplication::installTranslator(&words);
    // The tag gives each data row its own role in the shared store. The name is cut to ten
    // characters: "translated word, Chinese active" gives "littransla".
    const QString role =
        UserStoreFixture::addRole(QStringLiteral("lit%1").arg(QTest::currentDataTag()).left(10));
    QVERIFY(!role.isEmpty());
    QVERIFY(
        UserStoreFixture::core()->addRolePermission(role, QStringLiteral("alarmServer"), value));
    FormUserRoleTreeWidget tree;
    tree.slot_user_shift_role(role);
    QCOMPARE(permissionItem(&tree, QStringLiteral("alarmServer"))->checkState(0) == Qt::Checked,
             checked);
    // Removed before the local translator goes out of scope; without one installed the call does
    // nothing.
    QCoreApplication::removeTranslator(&words);
}

void tst_RolePages::clickWithoutRoleAsksForOne()
{
    ModalResponder responder;
    FormUserRoleTreeWidget tree;
    // The helper checks the box first, so the unchecked boxes below show that the tree took the
    // click back after asking for a role.
    clickBox(&tree, tree.groupItem(ServerGroup));
    QCOMPARE(responder.last().text, QStringLiteral("Please choose one Role!"));
    QCOMPARE(tree.groupItem(ServerGroup)->checkState(0), Qt::Unchecked);
    QCOMPARE(tree.groupItem(ServerGroup)->child(0)->checkState(0), Qt::Unchecked);
    QVERIFY(tree.pendingChanges().isEmpty());
}

void tst_RolePages::unsavedChangesQuestion_data()
{
    // The numbers are the answers of the question's three buttons: 8 saves, 256 discards and 2
    // cancels.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<bool>("written");
    QTest::newRow("save, then switch") << 8 << true << true;
    QTest::newRow("discard, then switch") << 256 << true << false;
    QTest::newRow("cancel: stay") << 2 << false << false;
}

// Leaves one tick unsaved in the first role, then clicks the second role and answers the question
// that appears.
void tst_RolePages::unsavedChangesQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, switched);
    QFETCH(bool, written);
    ModalResponder responder;
    // The answer is part of the name, so the three data rows use different roles in the shared
    // store.
    const QString first = UserStoreFixture::addRole(QStringLiteral("q1-%1").arg(answer));
    const QString second = UserStoreFixture::addRole(QStringLiteral("q2-%1").arg(answer));
    FormUserRoleTabView page;
    // The names start with q1 and q2, so after sorting the first button is the first role and the
    // last button the second.
    page.panel()->addOneRoleToUI(UserStoreFixture::core()->GetRole(first).first());
    page.panel()->addOneRoleToUI(UserStoreFixture::core()->GetRole(second).first());
    page.panel()->roleButtons().first()->click();
    clickBox(page.tree(), permissionItem(page.tree(), QStringLiteral("storeServer")));
    // Queued before the click on the other role, since that click blocks until the question is
    // answered.
    responder.pushAnswer(answer);
    page.panel()->roleButtons().last()->click();
    QCOMPARE(responder.requests(ModalRequest::MessageBox).value(0).text,
             QStringLiteral("Roll info changed, Save it ?"));
    // 8 + 256 + 2 = 266, so exactly save, discard and cancel are offered.
    QCOMPARE(responder.requests(ModalRequest::MessageBox).value(0).buttons, 266);
    QCOMPARE(page.tree()->currentRoleGuid(), switched ? second : first);
    // Cancelling keeps the tick pending as well as the old role, so nothing typed so far is lost.
    QCOMPARE(page.tree()->pendingChanges().isEmpty(), switched);
    // The role had no permissions at the start, so the mere presence of the entry proves that it
    // was saved.
    bool stored = false;
    for (const RolePermissionInfo &entry : UserStoreFixture::core()->getRolePermission(QString()))
        stored = stored || (entry.roleGuid == first && entry.type == QLatin1String("storeServer"));
    QCOMPARE(stored, written);
}

// Hiding and showing the tree must not lose the ticks of the current role, nor turn them into
// changes waiting to be saved.
void tst_RolePages::showingTheTreeAgainKeepsTheRolesGrants()
{
    ModalResponder responder;
    const QString role = UserStoreFixture::addRole(QStringLiteral("shown"));
    // North is granted for video and South for alarms. The difference would reveal the two groups
    // being mixed up.
    QVERIFY(UserStoreFixture::core()->addRegionVideo(role, m_areaNorth));
    QVERIFY(UserStoreFixture::core()->addAlarmRegion(role, m_areaSouth));
    FormUserRoleTreeWidget tree;
    tree.show();
    tree.slot_user_shift_role(role);
    QTreeWidgetItem *video = tree.groupItem(VideoGroup);
    QTreeWidgetItem *alarm = tree.groupItem(AlarmGroup);
    // Finds an area by guid, so the order of the children does not matter. The partly checked
    // state marks a missing area, because none of the comparisons expects it.
    const auto areaState = [](QTreeWidgetItem *group, const QString &guid) {
        for (int i = 0; i < group->childCount(); ++i) {
            if (group->child(i)->data(0, FormUserRoleTreeWidget::RegionGuidRole) == guid)
                return group->child(i)->checkState(0);
        }
        return Qt::PartiallyChecked; // no such area
    };
    // As a tab switch does, twice.
    for (int round = 0; round < 2; ++round) {
        // The second round shows that repeating the reload does not add up or drop anything.
        tree.hide();
        tree.show();
        QCOMPARE(tree.currentRoleGuid(), role);
        QCOMPARE(areaState(video, m_areaNorth), Qt::Checked);
        QCOMPARE(areaState(video, m_areaSouth), Qt::Unchecked);
        QCOMPARE(areaState(alarm, m_areaNorth), Qt::Unchecked);
        QCOMPARE(areaState(alarm, m_areaSouth), Qt::Checked);
        QVERIFY(tree.pendingChanges().isEmpty());
    }
    // Nothing to tick again: a save sends nothing. A new tick saves cleanly.
    tree.slot_role_save();
    // Neither a wait nor a message: restored ticks do not count as changes.
    QCOMPARE(responder.count(), 0);
    for (int i = 0; i < video->childCount(); ++i) {
        // Only South is still unchecked, so this makes a single new tick.
        if (video->child(i)->checkState(0) == Qt::Unchecked)
            clickBox(&tree, video->child(i));
    }
    QCOMPARE(video->checkState(0), Qt::Checked);
    tree.slot_role_save();
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    // North was stored before and South has just been added, which makes two.
    QCOMPARE(UserStoreFixture::core()->getRegionVideo(role).size(), 2);
}

void tst_RolePages::ticksOfADeletedRoleAreNeverWritten()
{
    ModalResponder responder;
    const QString role = UserStoreFixture::addRole(QStringLiteral("doomed"));
    FormUserRoleTabView page;
    // Loads the areas, as the video group's first child is clicked below.
    page.tree()->slot_get_all_region_to_ui();
    // The role is the only one listed: no other role is selected after it goes.
    QVERIFY(page.panel()->addOneRoleToUI(UserStoreFixture::core()->GetRole(role).value(0)));
    roleButton(page.panel(), QStringLiteral("doomed"))->click();
    QCOMPARE(page.tree()->currentRoleGuid(), role);
    // One permission and one area, so both kinds of change are pending when the role is deleted.
    clickBox(page.tree(), permissionItem(page.tree(), QStringLiteral("pointConfig")));
    clickBox(page.tree(), page.tree()->groupItem(VideoGroup)->child(0));
    QCOMPARE(page.tree()->pendingChanges().size(), 2);

    responder.pushAnswer(1);
    clickButton(page.panel(), "pushButton_delete");
    QVERIFY(UserStoreFixture::core()->GetRole(role).isEmpty());
    // Dropped together with the role; otherwise a later save would write rows for a guid that no
    // longer exists.
    QVERIFY(page.tree()->pendingChanges().isEmpty());
    // Deleting may have opened a wait of its own, so the save is compared with the count up to
    // here and not with zero.
    const int waits = responder.count(ModalRequest::Wait);
    page.tree()->slot_role_save();
    QCOMPARE(responder.count(ModalRequest::Wait), waits);
    // Looks through the entries of the whole store, since the role itself can no longer be asked
    // for.
    for (const RolePermissionInfo &entry : UserStoreFixture::core()->getRolePermission(QString()))
        QVERIFY(entry.roleGuid != role);
    QVERIFY(UserStoreFixture::core()->getRegionVideo(role).isEmpty());
}

void tst_RolePages::viewIsCoveredUntilLoggedIn()
{
    // Nobody is logged in at this point, so the view opens with the picture on top.
    AccountMngr covered;
    covered.resize(850, 491);
    covered.show();
    auto *picture = covered.findChild<PictureWidget *>();
    auto *next = covered.findChild<QPushButton *>(QStringLiteral("nextStepButton"));
    QVERIFY(picture->isVisible());
    // The picture covers the whole view, so the tabs below it cannot be seen or clicked.
    QCOMPARE(picture->geometry(), covered.rect());
    // The button is off unless it is asked for with setIsShowNextButton().
    QVERIFY(!covered.isShowNextButton());
    // The client exists: a next-step click takes the picture away.
    covered.setIsShowNextButton(true);
    // The button has to follow the new size; the expected rectangle is the same as in the geometry
    // test's data.
    covered.resize(1200, 663);
    QCOMPARE(next->geometry(), QRect(927, 564, 146, 44));
    next->click();
    QVERIFY(!picture->isVisible());
    QVERIFY(!next->isVisible());

    QVERIFY(UserStoreFixture::core()->AddOneAccount(QStringLiteral("ozmif"), QString(), QString(),
                                                    QStringLiteral("pw"), m_builtIn));
    QVERIFY(UserStoreFixture::core()->AccountLogin(QStringLiteral("ozmif"), QStringLiteral("pw")));
    // A second view is made after the login, to show that it opens uncovered without any click.
    AccountMngr open;
    open.show();
    QVERIFY(!open.findChild<PictureWidget *>()->isVisible());
    QCOMPARE(open.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->tabText(0),
             QStringLiteral("User Manager"));
    QCOMPARE(open.tabFlag(), TAB_ACCOUNT_MNGR);
    QCOMPARE(open.displayName(), QStringLiteral("User Management"));
    // The session belongs to the shared core, so it is ended here for the tests that follow.
    QVERIFY(UserStoreFixture::core()->AccountLogout());
}

void tst_RolePages::nextStepButtonGeometry_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QRect>("button");
    QTest::newRow("850 x 491") << QSize(850, 491) << QRect(651, 412, 108, 32);
    QTest::newRow("1200 x 663") << QSize(1200, 663) << QRect(927, 564, 146, 44);
    // A view too low for a button gives an empty size, not a negative one, while the position may
    // lie above the view.
    QTest::newRow("5 high") << QSize(600, 5) << QRect(500, -16, 0, 0);
}

void tst_RolePages::nextStepButtonGeometry()
{
    QFETCH(QSize, view);
    QFETCH(QRect, button);
    // Called on the class with nothing but a size, so no view has to be built or shown.
    const QRect placed = AccountMngr::nextStepButtonGeometry(view);
    QCOMPARE(placed.topLeft(), button.topLeft());
    QCOMPARE(placed.size(), button.size());
}

void tst_RolePages::tabSwitchReloadsRolesAndAccounts()
{
    // Created before the role and the account are added, so they can only appear through the
    // reload on a tab switch.
    AccountMngr view;
    auto *tabs = view.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(UserStoreFixture::core()->AddOneRole(QStringLiteral("fresh"), QString()));
    QVERIFY(UserStoreFixture::core()->AddOneAccount(QStringLiteral("newbie"), QString(), QString(),
                                                    QStringLiteral("pw"), m_builtIn));
    // Tab 1 holds the roles and tab 0 the accounts. Going there and back reloads both.
    tabs->setCurrentIndex(1);
    QVERIFY(roleButton(FormUserRoleTabView::instance()->panel(), QStringLiteral("fresh")));
    // After the reload one of the roles is selected, so the tree has something to show.
    QVERIFY(FormUserRoleTabView::instance()->panel()->currentButton());
    tabs->setCurrentIndex(0);
    QVERIFY(FormUserManagerTabView::instance()->table()->rowOfAccount(QStringLiteral("newbie")) >=
            0);
}

// Logs in as an account whose role has no permissions and tries every way the page offers to
// change roles. Each attempt must end in the warning and leave the store as it was.
void tst_RolePages::userWhoIsNotTheSuperUserCannotWriteRoles()
{
    const QString role = UserStoreFixture::addRole(QStringLiteral("opsrole"));
    QVERIFY(UserStoreFixture::core()->AddOneAccount(QStringLiteral("op"), QString(), QString(),
                                                    QStringLiteral("pw"), role));
    QVERIFY(UserStoreFixture::core()->AccountLogin(QStringLiteral("op"), QStringLiteral("pw")));
    // Taken after the test's own role was added, so any difference at the end comes from the
    // clicks.
    const int roles = UserStoreFixture::core()->GetRole().size();
    ModalResponder responder;
    // Confirms whatever is asked, so a deletion that only asked for confirmation would go through
    // and be noticed.
    responder.setDefaultAnswer(1);
    FormUserRoleTabView page;
    page.reloadRoles();
    roleButton(page.panel(), QStringLiteral("opsrole"))->click();
    // Ready to type a name if a dialog opens, so a missing check would show up as a stored role.
    responder.setDialogHandler(typeRoleName(QStringLiteral("sneaky")));
    clickButton(page.panel(), "pushButton_add");
    clickButton(page.panel(), "pushButton_edit");
    clickButton(page.panel(), "pushButton_delete");
    clickBox(page.tree(), permissionItem(page.tree(), QStringLiteral("pointConfig")));
    clickButton(&page, "pushButton_Save");

    const QVector<ModalRequest> boxes = responder.requests(ModalRequest::MessageBox);
    // Add, edit, delete and save make four warnings. Ticking the box in the tree adds none, as it
    // writes nothing yet.
    QCOMPARE(boxes.size(), 4);
    for (const ModalRequest &box : boxes)
        QCOMPARE(box.text, QString::fromLatin1(UserStoreFixture::kPermissionWarning));
    // No wait was opened, so none of the attempts got as far as writing.
    QCOMPARE(responder.count(ModalRequest::Wait), 0);
    QCOMPARE(UserStoreFixture::core()->GetRole().size(), roles);
    QCOMPARE(UserStoreFixture::core()->GetRole(role).value(0).name, QStringLiteral("opsrole"));
    QVERIFY(roleButton(page.panel(), QStringLiteral("opsrole")));
    // The user ticked this permission for the role they hold themselves, and still must not have
    // gained it.
    QVERIFY(!UserStoreFixture::core()->verifyPermission(QStringLiteral("pointConfig")));
    QVERIFY(UserStoreFixture::core()->AccountLogout());
}

// The tests need widgets, so main() creates a full application; the moc output is included for the
// class defined above.
QTEST_MAIN(tst_RolePages)
#include "tst_rolepages.moc"
