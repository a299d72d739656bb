/*
 * Drives account management as an operator would and checks what the widgets show against what a
 * local store holds. Some cases work on a dialog or a table built on the stack, others on the
 * whole page, which opens the shared UserManager::instance() and writes through the core. The
 * store, its roles and its first accounts are made once and shared, so accounts added by one case
 * are still there for the next, and cases that compare totals take the count themselves first. A
 * ModalResponder, created before the page, answers and records modal requests. Cases that log in
 * log out again, because the core is shared too.
 */
#include "userstorefixture.h"

#include <cfgparser/systemconfig.h>
#include <readability.h>

#include <modulehost/formusermanagertabview.h>
#include <modulehost/formusertableview.h>
#include <modulehost/usermanager.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QTranslator>
#include <QtTest>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {
// The account name that the dialog and the table treat as the administrator. The cases on the
// built-in role, on check-all and on refused deletion depend on this exact spelling.
const char kAdmin[] = "ozmif";
} // namespace

// The account table, the account dialog and the account page over the data
// center on a local store.
class tst_AccountPages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first case. The other slots run in the order of their
    // declaration, which matters here because the store keeps what earlier cases added.
    void initTestCase();
    // Qt Test calls this after each case, and after each data row of a data-driven case, also when
    // the case failed.
    void cleanup();

    // Qt Test finds the data slot by the name of the test slot plus "_data", so the two have to be
    // renamed together.
    void dialogChecksTheBaseInformation_data();
    void dialogChecksTheBaseInformation();
    void dialogNamesItsEnterButtonByStep();
    void roleChoiceIsSortedAndHidesTheBuiltInRole();
    void createWithoutRoleAsksForOne();
    void administratorKeepsTheBuiltInRole();
    void closedDialogIsKeptForTheNextUse();
    void escapeHidesAndEmptiesTheFieldsOnly();
    void dialogTextsFollowTheLanguage_data();
    void dialogTextsFollowTheLanguage();
    void pageAndDialogTextsReadWell();

    void checkAllSkipsTheAdministrator();
    void rowClickLeavesOneRowChecked();
    void orderClickReversesRowsWithTheirHiddenValues();
    void roleRenameUpdatesTheRoleCellsOfThatRole();

    void addAndEditSendTheEnteredAccount();
    void deletingWithTheAdministratorCheckedDeletesNothing();
    void deleteRemovesTheCheckedAccounts();
    void noPasswordIsKeptInAnyWidgetOrRecord();
    void userWhoIsNotTheSuperUserCannotWrite();

private:
    UserInfoNode node(const QString &user, const QString &roleGuid = QString(),
                      const QString &roleName = QString()) const;
    // Runs the dialog of the page through both pages to the end.
    void enterAccount(const QString &user, const QString &password, const QString &mail,
                      const QString &roleName);
    void addStoreAccount(const QString &user, const QString &roleGuid);

    UserStoreFixture m_store;
    // Guids, not names, of the roles "A", "a", "b" and "builtin". The first two names differ in
    // case only, so a mix-up of the two shows in the sorting and in the stored account.
    QString m_roleA, m_rolea, m_roleb, m_builtIn;
};

// Opens the store and adds the roles before the accounts, because an account is stored with the
// guid of its role.
void tst_AccountPages::initTestCase()
{
    QVERIFY(m_store.open());
    // The roles go in as b, A, a, which is not the order the dialog has to show. A choice list in
    // plain insertion order would therefore fail the sorting case.
    m_roleb = UserStoreFixture::addRole(QStringLiteral("b"));
    m_roleA = UserStoreFixture::addRole(QStringLiteral("A"));
    m_rolea = UserStoreFixture::addRole(QStringLiteral("a"));
    m_builtIn = UserStoreFixture::addRole(QStringLiteral("builtin"));
    QVERIFY(!m_roleb.isEmpty() && !m_roleA.isEmpty() && !m_rolea.isEmpty() && !m_builtIn.isEmpty());
    // The installation names its built-in role, as the start-up program hands it on.
    UserStoreFixture::core()->setBuiltInRoleGuid(m_builtIn);
    // alice is stored with no mail address. userWhoIsNotTheSuperUserCannotWrite takes her empty
    // mail as proof that an edit was refused, so no earlier case may save one for her.
    addStoreAccount(QStringLiteral("alice"), m_roleA);
    addStoreAccount(QString::fromLatin1(kAdmin), m_builtIn);
}

// The shared dialog outlives each case. Hiding it, emptying it and putting it back into add mode
// keeps a case that stopped half-way from passing its input or its edit mode on to the next one.
void tst_AccountPages::cleanup()
{
    UserManager::instance()->hide();
    UserManager::instance()->clearInput();
    UserManager::instance()->setAddMode();
}

// The password is "pw-" followed by the name, so "op" logs in with "pw-op". A failing QVERIFY
// leaves only this helper: the case is marked as failed, but the caller runs on.
void tst_AccountPages::addStoreAccount(const QString &user, const QString &roleGuid)
{
    QVERIFY(UserStoreFixture::core()->AddOneAccount(user, QString(), QString(),
                                                    QStringLiteral("pw-") + user, roleGuid));
}

// Builds a record as the page would hand it to the table or the dialog. Mind the two role members:
// struct_role_name takes the guid and struct_role_title the name that is shown. The password stays
// unset.
UserInfoNode tst_AccountPages::node(const QString &user, const QString &roleGuid,
                                    const QString &roleName) const
{
    UserInfoNode n;
    n.struct_user = user;
    n.struct_cellPhone = QStringLiteral("13800000000");
    n.struct_mail = user + QStringLiteral("@site.org");
    n.struct_role_name = roleGuid;
    n.struct_role_title = roleName;
    return n;
}

void tst_AccountPages::dialogChecksTheBaseInformation_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // An empty tip marks input that passes the check and leads on to the role page.
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("tipField");
    QTest::newRow("empty name") << ""
                                << "pw"
                                << "user name can not be empty!"
                                << "lineEdit_account";
    QTest::newRow("existing name") << "alice"
                                   << "pw"
                                   << "user name has exist!"
                                   << "lineEdit_account";
    QTest::newRow("empty password") << "carol"
                                    << ""
                                    << "password can not be empty!"
                                    << "lineEdit_Password";
    // The store holds "alice", yet "Alice" is accepted as a new name: the check for existing names
    // tells upper from lower case.
    QTest::newRow("name differing in case only") << "Alice"
                                                 << "pw"
                                                 << ""
                                                 << "";
    QTest::newRow("new name and password") << "carol"
                                           << "pw"
                                           << ""
                                           << "";
}

// Clicks the enter button once on the first page. Good input moves the dialog from page 0 to page
// 1, bad input leaves it on page 0 with a tip and the typed text intact.
void tst_AccountPages::dialogChecksTheBaseInformation()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, tip);
    QFETCH(QString, tipField);
    UserManager dialog;
    dialog.setAddMode();
    dialog.show();
    fillAccountFields(&dialog, user, password);
    QSignalSpy entered(&dialog, &UserManager::signalUserEnter);
    clickButton(&dialog, "pushButton_enter");
    // Holds for both outcomes: even with good input the first click only turns the page, and the
    // account is handed over from the role page.
    QCOMPARE(entered.count(), 0);
    if (tip.isEmpty()) {
        QCOMPARE(dialog.currentPage(), 1);
        return;
    }
    QCOMPARE(dialog.currentPage(), 0);
    QCOMPARE(QToolTip::text(), tip);
    // The input stays for the operator to mend.
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_account"))->text(), user);
    QVERIFY(dialog.findChild<QLineEdit *>(tipField));
}

// Follows the button text through both modes on one dialog: Next and Create while adding, Next and
// Modify while editing.
void tst_AccountPages::dialogNamesItsEnterButtonByStep()
{
    UserManager dialog;
    auto *enter = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_enter"));
    dialog.setAddMode();
    dialog.show();
    QCOMPARE(enter->text(), QStringLiteral("Next"));
    fillAccountFields(&dialog, QStringLiteral("dave"), QStringLiteral("pw"));
    enter->click();
    QCOMPARE(enter->text(), QStringLiteral("Create"));

    // Handing in a record switches the same dialog from adding to editing. The add run left it on
    // the role page, so the test selects the page by its button before it reads the text.
    dialog.setUserInfoNode(node(QStringLiteral("alice"), m_roleA, QStringLiteral("A")));
    clickButton(&dialog, "pushButton_user_base_info");
    QCOMPARE(enter->text(), QStringLiteral("Next"));
    // The name of an existing account is fixed while it is edited; only the other fields can
    // change.
    QVERIFY(!dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_account"))->isEnabled());
    clickButton(&dialog, "pushButton_user_role");
    QCOMPARE(enter->text(), QStringLiteral("Modify"));
    // The role given in the record is already chosen when the role page comes up, so an edit that
    // leaves the role alone keeps it.
    QVERIFY(roleRadio(&dialog, QStringLiteral("A"))->isChecked());
}

// Checks the order of the role list, and that the built-in role is left out both when the list is
// first filled and when a role is added later.
void tst_AccountPages::roleChoiceIsSortedAndHidesTheBuiltInRole()
{
    UserManager dialog;
    dialog.setAddMode();
    dialog.show();
    clickButton(&dialog, "pushButton_user_role");
    auto *list = dialog.findChild<FormListRadio *>(QStringLiteral("listWidget"));
    QCOMPARE(list->roleNames(), QStringList({"A", "a", "b"}));
    QVERIFY(!roleRadio(&dialog, QStringLiteral("builtin")));

    // A role named like another goes below it.
    list->addRole(RoleInfo{QStringLiteral("g2"), QStringLiteral("a"), QString()});
    // This role has the built-in guid but a different name. It still must not show up, which
    // proves that the role is hidden by its guid and not by its title.
    list->addRole(RoleInfo{m_builtIn, QStringLiteral("B"), QString()});
    QCOMPARE(list->roleNames(), QStringList({"A", "a", "a", "b"}));
    // Two entries now read "a", so a name would be ambiguous. checkRole() takes the guid, and
    // selectedRole() has to return the entry that was added last.
    QVERIFY(list->checkRole(QStringLiteral("g2")));
    QCOMPARE(list->selectedRole().guid, QStringLiteral("g2"));
}

// An account can't be created until a role is chosen: the attempt is held on the role page, and
// the same input goes through once a radio button is checked.
void tst_AccountPages::createWithoutRoleAsksForOne()
{
    UserManager dialog;
    dialog.setAddMode();
    dialog.show();
    QSignalSpy entered(&dialog, &UserManager::signalUserEnter);
    fillAccountFields(&dialog, QStringLiteral("erin"), QStringLiteral("pw"));
    clickButton(&dialog, "pushButton_enter");
    // The first click led to the role page. This second one is refused there, so the dialog stays
    // on page 1 and emits nothing.
    clickButton(&dialog, "pushButton_enter");
    QCOMPARE(entered.count(), 0);
    QCOMPARE(dialog.currentPage(), 1);
    QCOMPARE(QToolTip::text(), QStringLiteral("please choose one Role!"));

    roleRadio(&dialog, QStringLiteral("b"))->setChecked(true);
    clickButton(&dialog, "pushButton_enter");
    QCOMPARE(entered.count(), 1);
    const UserInfoNode entry = dialog.userInfoNode();
    // The entry carries the guid and the title of the role separately. The page needs the guid for
    // the store and the title for the table cell.
    QCOMPARE(entry.struct_role_name, m_roleb);
    QCOMPARE(entry.struct_role_title, QStringLiteral("b"));
    QCOMPARE(entry.struct_password, QStringLiteral("pw"));
    QVERIFY(dialog.isAddMode());
}

// The administrator has no role page, so the dialog has a single step. Its button reads Modify
// from the start, and one click finishes the edit.
void tst_AccountPages::administratorKeepsTheBuiltInRole()
{
    UserManager dialog;
    // Whatever role the record holds, the administrator keeps the built-in one.
    dialog.setUserInfoNode(node(QString::fromLatin1(kAdmin), m_roleb, QStringLiteral("b")));
    dialog.show();
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_user_role"))->isHidden());
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_enter"))->text(),
             QStringLiteral("Modify"));
    // The password is not filled in from the record, so it has to be typed again for each edit.
    QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_Password"))->text().isEmpty());
    QSignalSpy entered(&dialog, &UserManager::signalUserEnter);
    fillAccountFields(&dialog, QString::fromLatin1(kAdmin), QStringLiteral("new-pw"));
    clickButton(&dialog, "pushButton_enter");
    QCOMPARE(entered.count(), 1);
    // The record came in with the guid of role "b" but leaves the dialog with the built-in one, so
    // an edit can't move the administrator to another role.
    QCOMPARE(dialog.userInfoNode().struct_role_name, m_builtIn);
}

void tst_AccountPages::closedDialogIsKeptForTheNextUse()
{
    UserManager *dialog = UserManager::instance();
    dialog->show();
    QVERIFY(dialog->close());
    // A dialog that deletes itself on close does so through a deferred delete event. Delivering
    // such events here makes the deletion happen before the instance is compared, not after the
    // case has ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(UserManager::instance(), dialog);
    QVERIFY(!dialog->isVisible());
}

// Escape cancels the entry without a signal. Only the text fields are emptied; the mode and the
// chosen role survive, so the dialog still refers to the same account.
void tst_AccountPages::escapeHidesAndEmptiesTheFieldsOnly()
{
    UserManager dialog;
    dialog.setUserInfoNode(node(QStringLiteral("alice"), m_roleA, QStringLiteral("A")));
    dialog.show();
    QSignalSpy entered(&dialog, &UserManager::signalUserEnter);
    fillAccountFields(&dialog, QStringLiteral("alice"), QStringLiteral("pw"),
                      QStringLiteral("13900000000"), QStringLiteral("a@site.org"));
    auto *account = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_account"));
    // The key is sent to the account field, which is disabled during an edit. The dialog has to
    // react all the same.
    QTest::keyClick(account, Qt::Key_Escape);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(entered.count(), 0);
    for (const char *name :
         {"lineEdit_account", "lineEdit_Password", "lineEdit_CellPhoneNo", "lineEdit_Mail"})
        QVERIFY2(dialog.findChild<QLineEdit *>(QLatin1String(name))->text().isEmpty(), name);
    // Still editing that account: its role stays chosen and its name fixed.
    QVERIFY(!dialog.isAddMode());
    QVERIFY(roleRadio(&dialog, QStringLiteral("A"))->isChecked());
    QVERIFY(!account->isEnabled());
}

// The administrator sits in the middle row, so check-all has to step over that row and still reach
// the one behind it.
void tst_AccountPages::checkAllSkipsTheAdministrator()
{
    FormUserTableView table(nullptr, true);
    for (const char *user : {"u1", kAdmin, "u2"})
        table.addUserRow(node(QString::fromLatin1(user)));
    // The record was built without a role name. The table itself writes "manager" into the role
    // column of the administrator.
    QCOMPARE(table.item(1, 5)->text(), QStringLiteral("manager"));
    table.checkAllBox()->click();
    QVERIFY(table.isRowChecked(0));
    QVERIFY(!table.isRowChecked(1));
    QVERIFY(table.isRowChecked(2));
    table.checkAllBox()->click();
    QVERIFY(!table.hasCheckedRow());
    // The table has rows 0 to 2. Asking for a row past the end answers false instead of failing.
    QVERIFY(!table.isRowChecked(3));
}

void tst_AccountPages::rowClickLeavesOneRowChecked()
{
    FormUserTableView table(nullptr, true);
    for (const char *user : {"u1", "u2", "u3", "u4"})
        table.addUserRow(node(QString::fromLatin1(user)));
    // Rows 0, 1 and 3 start checked, so the first click falls on the one row that is not, and
    // three others have to be cleared.
    for (int row : {0, 1, 3})
        table.setRowChecked(row, true);
    // Row 2 goes from unchecked to checked, then row 1 takes over. The second click on row 1 shows
    // that a click selects the row and does not toggle it.
    for (int clicked : {2, 1, 1}) {
        table.slotRowClicked(table.model()->index(clicked, 3));
        for (int row = 0; row < 4; ++row)
            QCOMPARE(table.isRowChecked(row), row == clicked);
    }
}

// A row also carries an account name, a role guid and a check mark. If sorting moved only the
// visible text, a later edit or delete would hit the wrong account.
void tst_AccountPages::orderClickReversesRowsWithTheirHiddenValues()
{
    FormUserTableView table(nullptr, true);
    for (int i = 1; i <= 5; ++i)
        table.addUserRow(node(QStringLiteral("u%1").arg(i), QStringLiteral("g%1").arg(i)));
    table.setRowChecked(0, true);
    // Column 1 holds the running number. The numbers 1 to 5 become 5 to 1, so u1 with its check
    // mark moves from row 0 to row 4.
    table.slotSort(1);
    const QStringList order{"5", "4", "3", "2", "1"};
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(table.item(row, 1)->text(), order.at(row));
        QCOMPARE(table.accountAt(row), QStringLiteral("u") + order.at(row));
        QCOMPARE(table.item(row, 5)->data(FormUserTableView::RoleGuidRole).toString(),
                 QStringLiteral("g") + order.at(row));
    }
    QVERIFY(table.isRowChecked(4));
    QVERIFY(!table.isRowChecked(0));
    // The second click on the same column turns the order round again and brings u1, still
    // checked, back to row 0.
    table.slotSort(1);
    QCOMPARE(table.accountAt(0), QStringLiteral("u1"));
    QVERIFY(table.isRowChecked(0));

    // Sorting by another column, then removing a row, numbers from the top.
    table.slotSort(2);
    table.removeUserRow(1);
    QCOMPARE(table.rowCount(), 4);
    for (int row = 0; row < 4; ++row)
        QCOMPARE(table.item(row, 1)->text(), QString::number(row + 1));
}

void tst_AccountPages::roleRenameUpdatesTheRoleCellsOfThatRole()
{
    // The case renames and deletes a role of its own, so the shared roles stay as initTestCase()
    // made them.
    const QString guid = UserStoreFixture::addRole(QStringLiteral("night"));
    FormUserTableView table(nullptr, true);
    table.addUserRow(node(QStringLiteral("u1"), guid, QStringLiteral("night")));
    table.addUserRow(node(QStringLiteral("u2"), m_roleA, QStringLiteral("A")));
    // The table is not told of the change by the test. It has to pick the new name up from the
    // core and rewrite the cells whose hidden guid matches, here row 0 and not row 1.
    QVERIFY(UserStoreFixture::core()->EditOneRole(guid, QStringLiteral("nights"), QString()));
    QCOMPARE(table.item(0, 5)->text(), QStringLiteral("nights"));
    QCOMPARE(table.item(1, 5)->text(), QStringLiteral("A"));
    QVERIFY(UserStoreFixture::core()->DeleteOneRole(guid));
}

// Works on the shared dialog, which the page must have opened and left on the first page. The
// phone number is the same for each account. With an empty roleName the choice stays as the dialog
// set it.
void tst_AccountPages::enterAccount(const QString &user, const QString &password,
                                    const QString &mail, const QString &roleName)
{
    UserManager *dialog = UserManager::instance();
    // The page's slot has already returned while the dialog is still open, so the fields can be
    // filled from here.
    QVERIFY(dialog->isVisible());
    fillAccountFields(dialog, user, password, QStringLiteral("13900000000"), mail);
    clickButton(dialog, "pushButton_enter");
    if (!roleName.isEmpty()) {
        QRadioButton *radio = roleRadio(dialog, roleName);
        QVERIFY(radio);
        radio->setChecked(true);
    }
    clickButton(dialog, "pushButton_enter");
}

void tst_AccountPages::addAndEditSendTheEnteredAccount()
{
    ModalResponder responder;
    FormUserManagerTabView page;
    page.reloadAccounts();
    page.on_pushButton_add_clicked();
    enterAccount(QStringLiteral("frank"), QStringLiteral("pw-frank"), QStringLiteral("f@x.org"),
                 QStringLiteral("a"));
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    // value(0) gives an empty request when no wait was recorded, so a missing wait shows up as a
    // failed comparison and not as a crash.
    QCOMPARE(responder.requests(ModalRequest::Wait).value(0).title,
             QStringLiteral("Adding account"));
    const QList<AccountInfo> added = UserStoreFixture::core()->GetAccount(QStringLiteral("frank"));
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().phone, QStringLiteral("13900000000"));
    QCOMPARE(added.first().mail, QStringLiteral("f@x.org"));
    QCOMPARE(added.first().roleGuid, m_rolea);
    const int row = page.table()->rowOfAccount(QStringLiteral("frank"));
    QVERIFY(row >= 0);
    QCOMPARE(page.table()->item(row, 5)->text(), QStringLiteral("a"));

    // Edit: the account's own role is preselected, the password is typed anew.
    page.table()->setCurrentCell(row, 2);
    page.on_pushButton_Edit_clicked();
    UserManager *dialog = UserManager::instance();
    QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Password"))->text().isEmpty());
    clickButton(dialog, "pushButton_user_role");
    QVERIFY(roleRadio(dialog, QStringLiteral("a"))->isChecked());
    // enterAccount() counts on its first click turning from the first page to the second, so the
    // dialog has to be back on the first page.
    clickButton(dialog, "pushButton_user_base_info");
    enterAccount(QStringLiteral("frank"), QStringLiteral("pw-2"), QStringLiteral("g@x.org"),
                 QStringLiteral("b"));
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    QCOMPARE(responder.last().title, QStringLiteral("Editing account"));
    const AccountInfo edited =
        UserStoreFixture::core()->GetAccount(QStringLiteral("frank")).first();
    QCOMPARE(edited.mail, QStringLiteral("g@x.org"));
    QCOMPARE(edited.roleGuid, m_roleb);
    QCOMPARE(page.table()->item(row, 4)->text(), QStringLiteral("g@x.org"));
    QCOMPARE(page.table()->item(row, 5)->text(), QStringLiteral("b"));
    // Logging in is how the case shows that the new password reached the store. The logout below
    // is needed because the login would otherwise still hold in the cases that follow.
    QVERIFY(
        UserStoreFixture::core()->AccountLogin(QStringLiteral("frank"), QStringLiteral("pw-2")));
    QVERIFY(UserStoreFixture::core()->AccountLogout());
}

// One administrator among the checked rows blocks the whole deletion: alice is checked too and
// must survive, and both check marks stay.
void tst_AccountPages::deletingWithTheAdministratorCheckedDeletesNothing()
{
    ModalResponder responder;
    // Any question would be answered with yes. The accounts therefore survive because the page
    // refuses, not because a confirmation was declined.
    responder.setDefaultAnswer(1);
    FormUserManagerTabView page;
    page.reloadAccounts();
    const int accounts = UserStoreFixture::core()->GetAccount(QString()).size();
    FormUserTableView *table = page.table();
    const int admin = table->rowOfAccount(QString::fromLatin1(kAdmin));
    const int alice = table->rowOfAccount(QStringLiteral("alice"));
    table->setRowChecked(admin, true);
    table->setRowChecked(alice, true);
    clickButton(&page, "pushButton_delete");
    QCOMPARE(responder.last().text, QStringLiteral("You can not delete this user!"));
    QCOMPARE(responder.last().parent.data(), &page);
    QCOMPARE(UserStoreFixture::core()->GetAccount(QString()).size(), accounts);
    QVERIFY(table->isRowChecked(admin));
    QVERIFY(table->isRowChecked(alice));
}

// Uses accounts of its own, first with the confirmation declined and then with it accepted. The
// check marks have to survive the declined attempt, since the second click relies on them.
void tst_AccountPages::deleteRemovesTheCheckedAccounts()
{
    addStoreAccount(QStringLiteral("gone1"), m_roleb);
    addStoreAccount(QStringLiteral("gone2"), m_roleb);
    ModalResponder responder;
    FormUserManagerTabView page;
    page.reloadAccounts();
    FormUserTableView *table = page.table();
    table->setRowChecked(table->rowOfAccount(QStringLiteral("gone1")), true);
    table->setRowChecked(table->rowOfAccount(QStringLiteral("gone2")), true);
    responder.pushAnswer(0); // the confirmation declined
    clickButton(&page, "pushButton_delete");
    QVERIFY(table->rowOfAccount(QStringLiteral("gone1")) >= 0);
    responder.pushAnswer(1);
    clickButton(&page, "pushButton_delete");
    QCOMPARE(responder.requests(ModalRequest::MessageBox).last().text,
             QStringLiteral("Do you want delete this account?"));
    QCOMPARE(responder.last().kind, ModalRequest::Wait); // the deletes run behind it
    // rowOfAccount() answers -1 for an unknown name, and accountRecord() an empty record, so
    // table, store and page records are all checked for leftovers.
    QCOMPARE(table->rowOfAccount(QStringLiteral("gone1")), -1);
    QCOMPARE(table->rowOfAccount(QStringLiteral("gone2")), -1);
    QVERIFY(UserStoreFixture::core()->GetAccount(QStringLiteral("gone1")).isEmpty());
    QVERIFY(page.accountRecord(QStringLiteral("gone2")).struct_user.isEmpty());
    // The numbers have to run from 1 without a gap after rows were taken out.
    for (int row = 0; row < table->rowCount(); ++row)
        QCOMPARE(table->item(row, 1)->text(), QString::number(row + 1));
}

void tst_AccountPages::dialogTextsFollowTheLanguage_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QStringList>("texts"); // title, then the hints of the four fields
    QTest::newRow("English") << false
                             << QStringList{"User Management", "User name", "Password",
                                            "Cell-phone number", "E-mail"};
    QTest::newRow("Chinese") << true
                             << QStringList{"用户管理", "用户名", "密码", "电话号码", "电子邮箱"};
}

void tst_AccountPages::dialogTextsFollowTheLanguage()
{
    QFETCH(bool, chinese);
    QFETCH(QStringList, texts);
    // The client's catalog as the build lays it out beside the programs.
    QTranslator catalog;
    // The catalog is loaded for the English row too, so a missing catalog fails both rows.
    QVERIFY(catalog.load(QStringLiteral("pelkoclient_zh_cn.qm"),
                         QCoreApplication::applicationDirPath() + QStringLiteral("/languages")));
    if (chinese)
        QCoreApplication::installTranslator(&catalog);
    // The dialog takes its texts while it is constructed, so the catalog is installed only around
    // this line. For the English row the removal below has nothing to remove.
    UserManager dialog;
    QCoreApplication::removeTranslator(&catalog);
    QStringList shown{dialog.findChild<QLabel *>(QStringLiteral("label_user_title"))->text()};
    for (const char *field :
         {"lineEdit_account", "lineEdit_Password", "lineEdit_CellPhoneNo", "lineEdit_Mail"})
        shown << dialog.findChild<QLineEdit *>(QLatin1String(field))->placeholderText();
    QCOMPARE(shown, texts);
}

// Measures the contrast of buttons, labels and fields under the client's style sheet, so a change
// of colours that makes a text hard to read fails here.
void tst_AccountPages::pageAndDialogTextsReadWell()
{
    // As the client shows them: with its style sheet, whose texts are light.
    QVERIFY(PARSERCFG::SystemConfig::instance()->initStyleSheet());
    {
        FormUserManagerTabView page;
        UserManager dialog;
        dialog.setAddMode();
        QList<QWidget *> texts;
        for (const char *button : {"pushButton_add", "pushButton_delete", "pushButton_Edit"})
            texts << page.findChild<QPushButton *>(QLatin1String(button));
        for (const char *label : {"label_7", "label_6", "label_4", "label_3"})
            texts << dialog.findChild<QLabel *>(QLatin1String(label));
        for (const char *field :
             {"lineEdit_account", "lineEdit_Password", "lineEdit_CellPhoneNo", "lineEdit_Mail"})
            texts << dialog.findChild<QLineEdit *>(QLatin1String(field));
        // The hints of the empty fields read too, lighter than typed text.
        for (const char *field :
             {"lineEdit_account", "lineEdit_Password", "lineEdit_CellPhoneNo", "lineEdit_Mail"}) {
            auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(field));
            // Widgets that were never shown have not been polished yet. Without this call the
            // palette would not carry the style sheet's colours.
            edit->ensurePolished();
            const QPalette palette = edit->palette();
            const QColor hint = palette.color(QPalette::PlaceholderText);
            QVERIFY2(readability::contrast(hint, palette.color(QPalette::Base)) >= 4.5, field);
            QVERIFY(hint != palette.color(QPalette::Text));
        }
        for (QWidget *text : qAsConst(texts)) {
            // Catches a name that findChild() did not find, before the contrast is taken from a
            // null pointer.
            QVERIFY(text);
            const double ratio = readability::textContrast(text);
            QVERIFY2(ratio >= 4.5,
                     qPrintable(QStringLiteral("%1: %2").arg(text->objectName()).arg(ratio)));
        }
    }
    // The style sheet belongs to the whole application. It is cleared after the widgets of the
    // inner block are gone, so the following cases run without it.
    qApp->setStyleSheet(QString());
}

void tst_AccountPages::noPasswordIsKeptInAnyWidgetOrRecord()
{
    // An unusual text, so that a match can only come from the password and not from a name, a
    // label or a number.
    const QString password = QStringLiteral("Hidden-Pw-42");
    ModalResponder responder;
    FormUserManagerTabView page;
    page.reloadAccounts();
    page.on_pushButton_add_clicked();
    enterAccount(QStringLiteral("hank"), password, QString(), QStringLiteral("A"));
    QVERIFY(page.table()->rowOfAccount(QStringLiteral("hank")) >= 0);
    // Reloading fills the table and the records from the store again, so the search below covers
    // what a fresh load brings along.
    page.reloadAccounts();

    QList<QWidget *> widgets = page.findChildren<QWidget *>();
    // The dialog is not a child of the page, so its widgets have to be added to the search by
    // hand.
    widgets << UserManager::instance()->findChildren<QWidget *>();
    for (QWidget *widget : qAsConst(widgets)) {
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            QVERIFY2(!edit->text().contains(password), qPrintable(edit->objectName()));
        auto *view = qobject_cast<QAbstractItemView *>(widget);
        if (!view || !view->model())
            continue;
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                // itemData() of a table item holds the values of hidden roles as well as the shown
                // text, so a password tucked away in a role of its own would be found.
                const QMap<int, QVariant> data = model->itemData(model->index(row, column));
                for (const QVariant &value : data)
                    QVERIFY2(!value.toString().contains(password),
                             qPrintable(QStringLiteral("%1,%2").arg(row).arg(column)));
            }
        }
    }
    for (int row = 0; row < page.table()->rowCount(); ++row) {
        const QString user = page.table()->accountAt(row);
        QVERIFY(page.accountRecord(user).struct_password.isEmpty());
    }
    // Opening the new account for editing is the last way the password could come back: through
    // the record into the dialog's field.
    page.table()->setCurrentCell(page.table()->rowOfAccount(QStringLiteral("hank")), 2);
    page.on_pushButton_Edit_clicked();
    QVERIFY(UserManager::instance()
                ->findChild<QLineEdit *>(QStringLiteral("lineEdit_Password"))
                ->text()
                .isEmpty());
}

// An operator with an ordinary role can open the dialog and fill it in, but add, edit and delete
// each end in a permission warning and leave the store as it was.
void tst_AccountPages::userWhoIsNotTheSuperUserCannotWrite()
{
    addStoreAccount(QStringLiteral("op"), m_roleA);
    QVERIFY(UserStoreFixture::core()->AccountLogin(QStringLiteral("op"), QStringLiteral("pw-op")));
    ModalResponder responder;
    responder.setDefaultAnswer(1);
    FormUserManagerTabView page;
    page.reloadAccounts();
    // Counted after "op" was added, so the comparison at the end covers only the three attempts.
    const int accounts = UserStoreFixture::core()->GetAccount(QString()).size();

    page.on_pushButton_add_clicked();
    enterAccount(QStringLiteral("ivan"), QStringLiteral("pw"), QString(), QStringLiteral("A"));
    const int alice = page.table()->rowOfAccount(QStringLiteral("alice"));
    page.table()->setCurrentCell(alice, 2);
    page.on_pushButton_Edit_clicked();
    enterAccount(QStringLiteral("alice"), QStringLiteral("pw"), QStringLiteral("new@x.org"),
                 QStringLiteral("b"));
    page.table()->setRowChecked(alice, true);
    clickButton(&page, "pushButton_delete");

    const QVector<ModalRequest> boxes = responder.requests(ModalRequest::MessageBox);
    // One box for each attempt. Deleting therefore warns at once instead of asking for
    // confirmation first, since a question would have made a fourth box.
    QCOMPARE(boxes.size(), 3);
    for (const ModalRequest &box : boxes) {
        QCOMPARE(box.title, QStringLiteral("Warn"));
        QCOMPARE(box.text, QString::fromLatin1(UserStoreFixture::kPermissionWarning));
    }
    // A wait is shown while the page writes, so no wait request means that none of the attempts
    // got as far as writing.
    QCOMPARE(responder.count(ModalRequest::Wait), 0);
    QCOMPARE(UserStoreFixture::core()->GetAccount(QString()).size(), accounts);
    QVERIFY(UserStoreFixture::core()->GetAccount(QStringLiteral("alice")).first().mail.isEmpty());
    QVERIFY(page.table()->rowOfAccount(QStringLiteral("ivan")) < 0);
    QVERIFY(UserStoreFixture::core()->AccountLogout());
}

// Builds the application object that widgets need and runs the slots. The moc output is included
// below because a class with Q_OBJECT is defined in a source file here, not in a header.
QTEST_MAIN(tst_AccountPages)
#include "tst_accountpages.moc"
