/*
 * Drives the account and role pages through their own widgets and compares three things: the modal
 * boxes shown, the requests the server received, and the state left in widgets and cache. A click
 * runs from page to core to server, and the answer comes back into the core's cache and the table
 * or tree. One server and one store serve the whole run: init() clears the faults and logs in
 * again but does not reseed, so a write that succeeds stays for later cases. The cases therefore
 * depend on their declaration order. Those that count requests note the log length just before
 * acting and look only at what follows.
 */
#include "userstorefixture.h"

#include <modulehost/formadduserrole.h>
#include <modulehost/formusermanagertabview.h>
#include <modulehost/formuserrolecontrolpanel.h>
#include <modulehost/formuserroletabview.h>
#include <modulehost/formuserroletreewidget.h>
#include <modulehost/formusertableview.h>
#include <modulehost/usermanager.h>

#include <FakeAccountServer.h>

#include <QHeaderView>
#include <QTimer>
#include <QtTest>

using namespace MODULEHost;
using pelko::testsupport::FakeAccountServer;
using pelko::testsupport::FakeFault;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// Request numbers of the account-system protocol.
constexpr int kAccountAdd = 1008;
constexpr int kAccountDel = 1010;
constexpr int kAccountEdit = 1012;
constexpr int kRoleAdd = 1016;
constexpr int kRoleDel = 1018;
constexpr int kRoleEdit = 1020;
constexpr int kPermissionAdd = 1056;
constexpr int kVideoRegionAdd = 1080;
constexpr int kAlarmRegionAdd = 1090;
// The return code that refuse() puts into its faults.
constexpr int kRefused = -3;

// The built-in role's video areas (a1, a2) and alarm areas (a2, a3) differ on purpose, so a mix-up
// of the two rights shows. Role r1 carries an info text that the rename case expects back, and r2
// starts with no areas at all.
const char kSeed[] = R"({
 "roles": [{"guid": "52607713", "name": "builtin", "info": ""},
           {"guid": "r1", "name": "Operators", "info": "day shift"},
           {"guid": "r2", "name": "Guards", "info": ""}],
 "regions": [{"guid": "a1", "name": "North", "pguid": "", "level": 1, "info": ""},
             {"guid": "a2", "name": "South", "pguid": "", "level": 1, "info": ""},
             {"guid": "a3", "name": "West", "pguid": "", "level": 1, "info": ""}],
 "videoregions": [{"roleguid": "52607713", "regguid": "a1"},
                  {"roleguid": "52607713", "regguid": "a2"}],
 "alarmregions": [{"roleguid": "52607713", "regguid": "a2"},
                  {"roleguid": "52607713", "regguid": "a3"}]
})";

// A case that wants one refusal among several requests passes 1. The others take the default and
// call clearFaults() before a request that has to succeed.
FakeFault refuse(int times = -1)
{
    FakeFault fault;
    fault.ret = kRefused;
    fault.times = times;
    return fault;
}

} // namespace

// The user-management pages against the fake account server: refusals reach
// the operator, and what goes out on the wire.
class tst_UserPagesServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void failedAddAndEditWarnAndLeaveTheTable();
    void failedDeleteKeepsItsRowCheckedAndWarnsOnce();
    void clicksDuringASlowDeleteChangeNeitherWhatNorWhichRowGoes();
    void administratorIsSentWithTheBuiltInRole();
    void failedRoleWritesWarnAndKeepTheList();
    void treeOffersEachRightOnTheLoginsOwnAreasOfIt_data();
    void treeOffersEachRightOnTheLoginsOwnAreasOfIt();
    void treeSavesInKeyOrderAndReloadsAfterAFailure();
    void userWhoIsNotTheSuperUserSendsNothing();

private:
    bool loginAs(const char *user);
    QVector<int> ridsSince(size_t first) const;
    void enterAccount(const QString &user, const QString &mail, const QString &role);

    // Both last for the whole run and are shared by all cases. They are destroyed in reverse
    // order, the server before the store.
    UserStoreFixture m_store;
    FakeAccountServer m_server;
};

// The accounts name roles by the guids of the seed, so a change to those guids has to be made here
// too. The port is asked for after start(), when the server is listening.
void tst_UserPagesServer::initTestCase()
{
    std::string error;
    QVERIFY2(m_server.loadSeed(kSeed, &error), error.c_str());
    m_server.addAccount("ozmif", "secret", "52607713");
    m_server.addAccount("alice", "secret", "r1");
    m_server.addAccount("bob", "secret", "r1");
    m_server.addAccount("op", "secret", "r2");
    QVERIFY(m_server.start());
    QVERIFY(m_store.open());
    QVERIFY(UserStoreFixture::core()->ExportInterFace(DATACore::EventReceiver::instance(),
                                                      QStringLiteral("127.0.0.1"),
                                                      short(m_server.port()), true));
}

// Qt Test calls this before every test function and again before every data row. The time-out of
// 5000 ms leaves ample room for the 400 ms delay that the slow delete case sets.
void tst_UserPagesServer::init()
{
    DATACore::EventReceiver::instance()->setTimeOutMs(5000);
    m_server.clearFaults();
    QVERIFY(loginAs("ozmif"));
}

// Ends a running login first and gives up if that fails. The cache is loaded only after a
// successful login, because && stops at the first false. All accounts made in this class share one
// password, so the name is enough. Calling it again is also how a case brings accounts added
// directly on the server into the cache.
bool tst_UserPagesServer::loginAs(const char *user)
{
    DATACore::UserManagerCore *dc = UserStoreFixture::core();
    if (dc->isLoggedIn() && !dc->AccountLogout())
        return false;
    return dc->AccountLogin(QString::fromLatin1(user), QStringLiteral("secret")) &&
           dc->getCacheFromSDK();
}

// Takes the log length noted earlier as its starting index, so login and page loading stay out of
// the result. With 7 requests noted and 9 now in the log, it returns the numbers at indexes 7 and
// 8; with nothing new it returns an empty vector.
QVector<int> tst_UserPagesServer::ridsSince(size_t first) const
{
    QVector<int> rids;
    // A copy, so the size and the entries stay the same throughout the loop.
    const auto requests = m_server.requests();
    for (size_t i = first; i < requests.size(); ++i)
        rids << requests[i].rid;
    return rids;
}

// Fills the shared account dialog and submits it. The first press of the enter button goes on to
// the choice of role, the second one sends, so the radio button has to be set between the two. If
// no radio button has that role name, the dialog's own choice stands.
void tst_UserPagesServer::enterAccount(const QString &user, const QString &mail,
                                       const QString &role)
{
    UserManager *dialog = UserManager::instance();
    fillAccountFields(dialog, user, QStringLiteral("pw"), QString(), mail);
    clickButton(dialog, "pushButton_enter");
    if (QRadioButton *radio = roleRadio(dialog, role))
        radio->setChecked(true);
    clickButton(dialog, "pushButton_enter");
}

// A refused add and a refused edit each give one warning, leave the table as it was and keep the
// dialog open in its mode. In between, the add is repeated without the fault to show that the kept
// input can still be sent.
void tst_UserPagesServer::failedAddAndEditWarnAndLeaveTheTable()
{
    ModalResponder responder;
    FormUserManagerTabView page;
    page.reloadAccounts();
    const int rows = page.table()->rowCount();
    // This fault stays in force until clearFaults() below, which has to come before the second
    // try.
    m_server.setFault(kAccountAdd, refuse());
    page.on_pushButton_add_clicked();
    enterAccount(QStringLiteral("carol"), QString(), QStringLiteral("Guards"));
    QCOMPARE(responder.last().text, QStringLiteral("Add account fail"));
    QCOMPARE(responder.last().title, QStringLiteral("Warn"));
    QCOMPARE(page.table()->rowCount(), rows);
    // The dialog stays with the input, but the password is typed again.
    UserManager *dialog = UserManager::instance();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_account"))->text(),
             QStringLiteral("carol"));
    QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Password"))->text().isEmpty());
    QVERIFY(roleRadio(dialog, QStringLiteral("Guards"))->isChecked());
    QVERIFY(dialog->isAddMode());
    m_server.clearFaults();
    QCOMPARE(dialog->currentPage(), 1);
    // The dialog is still on its second page with the role chosen, so after the password is filled
    // in again a single press sends the account.
    fillAccountFields(dialog, QStringLiteral("carol"), QStringLiteral("pw"));
    clickButton(dialog, "pushButton_enter");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(page.table()->rowCount(), rows + 1);

    m_server.setFault(kAccountEdit, refuse());
    // Looked up after carol was added, since a new row can move the others.
    const int alice = page.table()->rowOfAccount(QStringLiteral("alice"));
    page.table()->setCurrentCell(alice, 2);
    page.on_pushButton_Edit_clicked();
    enterAccount(QStringLiteral("alice"), QStringLiteral("a@x.org"), QStringLiteral("Guards"));
    QCOMPARE(responder.last().text, QStringLiteral("Edit account fail"));
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isAddMode());
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Mail"))->text(),
             QStringLiteral("a@x.org"));
    // The refused edit left the dialog open. It is one shared instance, so it is closed here
    // before other cases use it.
    dialog->hide();
    // Column 4 shows the mail address and column 5 the role name. Both must still hold the old
    // values, although the dialog above holds the new mail address.
    QVERIFY(page.table()->item(alice, 4)->text().isEmpty());
    QCOMPARE(page.table()->item(alice, 5)->text(), QStringLiteral("Operators"));
    QCOMPARE(responder.count(ModalRequest::MessageBox), 2);
}

// Two checked accounts are deleted in one go and the first delete is refused. The second still has
// to go through, and the refused account has to survive in the table, in the page's records and in
// the core's cache.
void tst_UserPagesServer::failedDeleteKeepsItsRowCheckedAndWarnsOnce()
{
    ModalResponder responder;
    // Answer 1 accepts the confirmation box; without it no delete would be sent.
    responder.setDefaultAnswer(1);
    FormUserManagerTabView page;
    page.reloadAccounts();
    FormUserTableView *table = page.table();
    const int alice = table->rowOfAccount(QStringLiteral("alice"));
    const int bob = table->rowOfAccount(QStringLiteral("bob"));
    table->setRowChecked(alice, true);
    table->setRowChecked(bob, true);
    // The lower row goes first, and its delete is refused.
    const QString refused = alice > bob ? QStringLiteral("alice") : QStringLiteral("bob");
    // The larger row index is the lower row on screen. With alice on row 1 and bob on row 2, bob
    // is sent first and refused, and alice is deleted.
    const QString deleted = alice > bob ? QStringLiteral("bob") : QStringLiteral("alice");
    // One refusal only, so that the second delete succeeds.
    m_server.setFault(kAccountDel, refuse(1));
    clickButton(&page, "pushButton_delete");

    const QVector<ModalRequest> boxes = responder.requests(ModalRequest::MessageBox);
    // The first box is the confirmation, the second the warning.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(1).text, QStringLiteral("Delete account fail"));
    // The row is looked up again, because removing the other account can shift it. A result of -1,
    // as in the next check, means that the account has no row.
    QVERIFY(table->isRowChecked(table->rowOfAccount(refused)));
    QCOMPARE(table->rowOfAccount(deleted), -1);
    QCOMPARE(page.accountRecord(refused).struct_user, refused);
    QCOMPARE(UserStoreFixture::core()->GetAccount(refused).size(), 1);
    QVERIFY(UserStoreFixture::core()->GetAccount(deleted).isEmpty());
}

// The page keeps handling events while it waits for an answer, so the user can change the check
// marks and the row order in the middle of a delete. The accounts checked at the start must be the
// ones that go, whatever rows they have moved to.
void tst_UserPagesServer::clicksDuringASlowDeleteChangeNeitherWhatNorWhichRowGoes()
{
    // These two are added on the server behind the core's back; the new login below brings them
    // into the cache, from which the page takes its rows.
    m_server.addAccount("dave", "secret", "r2");
    m_server.addAccount("erin", "secret", "r2");
    QVERIFY(loginAs("ozmif"));
    ModalResponder responder;
    responder.setDefaultAnswer(1);
    FormUserManagerTabView page;
    page.resize(751, 461);
    page.show(); // the first show loads the accounts
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    FormUserTableView *table = page.table();
    table->setRowChecked(table->rowOfAccount(QStringLiteral("dave")), true);
    table->setRowChecked(table->rowOfAccount(QStringLiteral("erin")), true);
    // Only the delay is set. The deletes still succeed, but each answer comes 400 ms late, so the
    // timer at 100 ms fires while the first one is awaited.
    FakeFault slow;
    slow.delayMs = 400;
    m_server.setFault(kAccountDel, slow);
    // Taken after the login and the first show, so the loading requests are not counted.
    const size_t before = m_server.requests().size();
    // Proves that the timer ran during the delete. A QVERIFY that fails inside the lambda returns
    // only from the lambda, which leaves this flag false and fails the check after the click too.
    bool clicked = false;
    // While the first answer is awaited: a click on another row (which checks
    // that row alone), then on "Order" (which reverses the rows).
    QTimer::singleShot(100, table, [&] {
        const int op = table->rowOfAccount(QStringLiteral("op"));
        const QRect cell = table->visualRect(table->model()->index(op, 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(table->isRowChecked(op));
        QHeaderView *header = table->horizontalHeader();
        // Aims at the middle of section 1: a section starting at 30 and 60 wide is clicked at x =
        // 60.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) / 2,
                                 header->height() / 2));
        clicked = true;
    });
    clickButton(&page, "pushButton_delete");

    QVERIFY(clicked);
    // Exactly two deletes and nothing else went out, under a single wait dialog for the whole
    // batch.
    QCOMPARE(ridsSince(before), QVector<int>({kAccountDel, kAccountDel}));
    QCOMPARE(responder.count(ModalRequest::Wait), 1);
    QCOMPARE(responder.requests(ModalRequest::Wait).first().title,
             QStringLiteral("Deleting account"));
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1); // the confirmation
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row)
        shown << table->accountAt(row);
    // The header click reversed the rows, so both lists are sorted before they are compared. Equal
    // lists mean that the table lost the same accounts as the cache.
    QStringList cached;
    for (const AccountInfo &account : UserStoreFixture::core()->GetAccount(QString()))
        cached << account.user;
    shown.sort();
    cached.sort();
    QCOMPARE(shown, cached);
    QVERIFY(shown.contains(QStringLiteral("ozmif")));
    QVERIFY(shown.contains(QStringLiteral("op")));
    QVERIFY(!shown.contains(QStringLiteral("dave")));
    QVERIFY(!shown.contains(QStringLiteral("erin")));
}

// The table shows the administrator's role as "manager", a name the seed does not have. What is
// sent must nevertheless hold the guid of the built-in role.
void tst_UserPagesServer::administratorIsSentWithTheBuiltInRole()
{
    ModalResponder responder;
    FormUserManagerTabView page;
    page.reloadAccounts();
    const size_t before = m_server.requests().size();
    page.table()->setCurrentCell(page.table()->rowOfAccount(QStringLiteral("ozmif")), 2);
    page.on_pushButton_Edit_clicked();
    // The password is entered unchanged, because init() logs in with it before each later case.
    fillAccountFields(UserManager::instance(), QStringLiteral("ozmif"), QStringLiteral("secret"));
    // For this account one press is enough to send; no role is chosen.
    clickButton(UserManager::instance(), "pushButton_enter");
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    const auto requests = m_server.requests();
    QCOMPARE(ridsSince(before), QVector<int>({kAccountEdit}));
    // back() is the edit request, since the line above has shown that it is the only new one.
    QVERIFY(requests.back().text.find("52607713") != std::string::npos);
    QCOMPARE(page.table()->item(page.table()->rowOfAccount(QStringLiteral("ozmif")), 5)->text(),
             QStringLiteral("manager"));
}

// Add, rename and delete are refused in turn, and after each one the role list must be as before.
// A rename without a fault follows last, because it changes role r1 on the server for the rest of
// the run.
void tst_UserPagesServer::failedRoleWritesWarnAndKeepTheList()
{
    ModalResponder responder;
    responder.setDefaultAnswer(1);
    FormUserRoleTabView page;
    page.reloadRoles();
    page.refreshPage();
    FormUserRoleControlPanel *panel = page.panel();
    QCOMPARE(panel->roleButtons().size(), 2); // the built-in role is not listed

    m_server.setFault(kRoleAdd, refuse());
    // Set before the click: the name dialog is modal, so it has to be filled in while
    // clickButton() is still running.
    responder.setDialogHandler(typeRoleName(QStringLiteral("Night")));
    clickButton(panel, "pushButton_add");
    QCOMPARE(responder.last().text, QStringLiteral("Add role fail!"));
    // The warning belongs to the name dialog, not to the page behind it.
    QCOMPARE(responder.last().parent.data(), FormAddUserRole::instance());
    QCOMPARE(panel->roleButtons().size(), 2);
    // The dialog keeps the typed name for another try.
    QCOMPARE(FormAddUserRole::instance()
                 ->findChild<QLineEdit *>(QStringLiteral("lineEdit_role_name"))
                 ->text(),
             QStringLiteral("Night"));

    roleButton(panel, QStringLiteral("Operators"))->click();
    // The handler still types "Night", so the button would change its name if the page did not
    // wait for the server's consent.
    m_server.setFault(kRoleEdit, refuse());
    clickButton(panel, "pushButton_edit");
    QCOMPARE(responder.last().text, QStringLiteral("Edit role fail!"));
    QVERIFY(roleButton(panel, QStringLiteral("Operators")));

    m_server.setFault(kRoleDel, refuse());
    clickButton(panel, "pushButton_delete");
    QCOMPARE(responder.last().text, QStringLiteral("Delete role fail!"));
    // After the refused delete the role is still selected in the panel, still shown in the tree
    // and still in the cache.
    QCOMPARE(panel->currentButton(), roleButton(panel, QStringLiteral("Operators")));
    QCOMPARE(page.tree()->currentRoleGuid(), QStringLiteral("r1"));
    QCOMPARE(UserStoreFixture::core()->GetRole(QStringLiteral("r1")).size(), 1);

    // A rename that succeeds sends the role's own description along.
    m_server.clearFaults();
    responder.setDialogHandler(typeRoleName(QStringLiteral("Ops")));
    clickButton(panel, "pushButton_edit");
    // value(0) gives a default role if the list is empty, so a lost role fails the comparison
    // instead of reading past the end.
    QCOMPARE(UserStoreFixture::core()->GetRole(QStringLiteral("r1")).value(0).info,
             QStringLiteral("day shift"));
    QCOMPARE(panel->currentButton()->text(), QStringLiteral("Ops"));
    QCOMPARE(responder.count(ModalRequest::MessageBox), 4); // three failures, one confirmation
}

void tst_UserPagesServer::treeOffersEachRightOnTheLoginsOwnAreasOfIt_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QStringList>("video");
    QTest::addColumn<QStringList>("alarm");
    // The super user's role holds the Video right on North and South and
    // the Alarm right on South and West: West can be granted for alarms.
    QTest::newRow("super user") << true << QStringList{"a1", "a2"} << QStringList{"a2", "a3"};
    // Without a login there is no role to limit the choice, so both groups offer all three areas.
    QTest::newRow("nobody logged in")
        << false << QStringList{"a1", "a2", "a3"} << QStringList{"a1", "a2", "a3"};
}

void tst_UserPagesServer::treeOffersEachRightOnTheLoginsOwnAreasOfIt()
{
    QFETCH(bool, loggedIn);
    QFETCH(QStringList, video);
    QFETCH(QStringList, alarm);
    // The logout has to come before the tree is filled, as the areas on offer are settled then.
    // The init() of the next row logs in again.
    if (!loggedIn)
        QVERIFY(UserStoreFixture::core()->AccountLogout());
    FormUserRoleTreeWidget tree;
    tree.slot_get_all_region_to_ui();
    // Returns the area guids below a group in display order, so the comparisons check the order as
    // well. Group 2 holds the video areas, group 3 the alarm areas.
    const auto areasOf = [&tree](int group) {
        QStringList guids;
        for (int i = 0; i < tree.groupItem(group)->childCount(); ++i)
            guids << tree.groupItem(group)
                         ->child(i)
                         ->data(0, FormUserRoleTreeWidget::RegionGuidRole)
                         .toString();
        return guids;
    };
    QCOMPARE(areasOf(2), video);
    QCOMPARE(areasOf(3), alarm);
}

// Checks the order of the writes in one save, and that the tree afterwards shows what the server
// accepted rather than what was clicked.
void tst_UserPagesServer::treeSavesInKeyOrderAndReloadsAfterAFailure()
{
    ModalResponder responder;
    FormUserRoleTreeWidget tree;
    tree.slot_get_all_region_to_ui();
    tree.slot_user_shift_role(QStringLiteral("r2"));
    QTreeWidgetItem *video = tree.groupItem(2);
    QCOMPARE(video->childCount(), 2);
    // setCheckState() does not emit itemClicked, so the signal is sent by hand after the change,
    // as a real click would do.
    const auto click = [&tree](QTreeWidgetItem *item) {
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        emit tree.itemClicked(item, 0);
    };
    // The clicks come in the reverse of the expected order of writing, so a save that just
    // followed the clicks would fail. This item and the video item below are both area a2, so the
    // same area is refused for video and granted for alarms.
    click(tree.groupItem(3)->child(0)); // alarm area
    click(video->child(1));             // video area
    click(tree.groupItem(1)->child(0)); // pointConfig
    click(tree.groupItem(0)->child(3)); // mapServer
    const size_t before = m_server.requests().size();
    m_server.setFault(kVideoRegionAdd, refuse());
    tree.slot_role_save();

    // Permissions by key first, then video areas, then alarm areas; a refused
    // write does not stop the rest.
    QVector<int> written;
    // Keeps only the three kinds of write; other requests made during the save do not matter here.
    for (int rid : ridsSince(before)) {
        if (rid == kPermissionAdd || rid == kVideoRegionAdd || rid == kAlarmRegionAdd)
            written << rid;
    }
    QCOMPARE(written,
             QVector<int>({kPermissionAdd, kPermissionAdd, kVideoRegionAdd, kAlarmRegionAdd}));
    const auto requests = m_server.requests();
    std::vector<std::string> permissionTexts;
    for (size_t i = before; i < requests.size(); ++i) {
        if (requests[i].rid == kPermissionAdd)
            permissionTexts.push_back(requests[i].text);
    }
    // "mapServer" sorts before "pointConfig" although it was clicked after it. The comparison of
    // the written numbers has already shown that there are two texts.
    QVERIFY(permissionTexts.at(0).find("mapServer") != std::string::npos);
    QVERIFY(permissionTexts.at(1).find("pointConfig") != std::string::npos);
    QVERIFY(permissionTexts.at(0).find("\"true\"") != std::string::npos);

    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().text, QStringLiteral("Save role info fail!"));
    // Reloaded from the cache: the refused video grant shows unchecked.
    QCOMPARE(video->child(1)->checkState(0), Qt::Unchecked);
    QCOMPARE(tree.groupItem(3)->child(0)->checkState(0), Qt::Checked);
    QCOMPARE(tree.groupItem(0)->child(3)->checkState(0), Qt::Checked);
    QVERIFY(tree.pendingChanges().isEmpty());
}

// Tries four writes with an account of another role: add an account, delete one, delete a role and
// save the role tree. Each must end in the permission warning before anything is sent.
void tst_UserPagesServer::userWhoIsNotTheSuperUserSendsNothing()
{
    QVERIFY(loginAs("op"));
    ModalResponder responder;
    // A confirmation box, if one came up, would be accepted, and its delete would then show in the
    // request log.
    responder.setDefaultAnswer(1);
    FormUserManagerTabView accounts;
    accounts.reloadAccounts();
    FormUserRoleTabView roles;
    roles.reloadRoles();
    roles.refreshPage();
    // Counted after the login and the loading of both pages, which send requests of their own.
    const size_t before = m_server.requests().size();

    accounts.on_pushButton_add_clicked();
    enterAccount(QStringLiteral("mallory"), QString(), QStringLiteral("Guards"));
    accounts.table()->setRowChecked(accounts.table()->rowOfAccount(QStringLiteral("bob")), true);
    clickButton(&accounts, "pushButton_delete");
    clickButton(roles.panel(), "pushButton_delete");
    QTreeWidgetItem *store = roles.tree()->groupItem(0)->child(0);
    store->setCheckState(0, Qt::Checked);
    emit roles.tree()->itemClicked(store, 0);
    roles.tree()->slot_role_save();

    QCOMPARE(ridsSince(before), QVector<int>());
    // One box per attempt. The loop below also rules out a confirmation, whose text would differ.
    QCOMPARE(responder.count(ModalRequest::MessageBox), 4);
    for (const ModalRequest &box : responder.requests(ModalRequest::MessageBox))
        QCOMPARE(box.text, QString::fromLatin1(UserStoreFixture::kPermissionWarning));
}

QTEST_MAIN(tst_UserPagesServer)
#include "tst_userpages_server.moc"
