/*
 * Shows the user accounts in a table with buttons to add, delete and edit them, and changes a row
 * only after the account system has accepted the change. m_records keeps the account data by user
 * name, and upsertAccountRow() writes record and row together so that they agree. Add and edit
 * share one UserManager dialog: the button sets m_adding, and when the dialog signals its input,
 * slot_user_info_node_enter() reads that flag to choose the call. Writes run behind a wait dialog
 * with an event loop, so values needed afterwards are copied first.
 */
#include <modulehost/formusermanagertabview.h>

#include "accountcommon_p.h"

#include <modulehost/formusertableview.h>
#include <modulehost/usermanager.h>

#include <cfgparser/pelkomessagebox.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

namespace MODULEHost {

using private_impl::checkWriteAllowed;
using private_impl::runWithWaitDialog;

FormUserManagerTabView::FormUserManagerTabView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MODULEHost__FormUserManagerTabView"));
    resize(751, 461);
    setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(15, 10, 15, 10);
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("top_layout"));
    grid->addWidget(top, 0, 0);
    auto *inner = new QGridLayout(top);
    inner->setObjectName(QStringLiteral("gridLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);

    auto *control = new QWidget(top);
    control->setObjectName(QStringLiteral("control_layout"));
    // The light bar only: its buttons keep the client's look, whose light
    // texts and pictures would fade on the bar's grey.
    control->setStyleSheet(QStringLiteral(
        "#control_layout{\nbackground-color: rgb(242, 242, 242);\nborder:none;\nborder:1px solid;\n"
        "border-color: rgb(218, 218, 218);\n}"));
    auto *buttons = new QHBoxLayout(control);
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(25, 8, 0, 8);
    // The object names matter twice: connectSlotsByName() matches them to the on_..._clicked
    // slots, and initStyle() finds the buttons by them.
    const struct
    {
        const char *name;
        QString text;
    } buttonRows[] = {{"pushButton_add", tr("Add")},
                      {"pushButton_delete", tr("Delete")},
                      {"pushButton_Edit", tr("Edit")}};
    for (const auto &row : buttonRows) {
        auto *button = new QPushButton(row.text, control);
        button->setObjectName(QLatin1String(row.name));
        button->setFixedSize(85, 26);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    inner->addWidget(control, 0, 0);

    m_table = new FormUserTableView(top, true);
    // Must stay in step with on_tableWidget_doubleClicked(), which is connected through this name.
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setStyleSheet(QString());
    inner->addWidget(m_table, 1, 0);
    auto *rule = new QWidget(top);
    rule->setObjectName(QStringLiteral("widget"));
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background-color: rgb(167, 167, 167);"));
    inner->addWidget(rule, 2, 0);
    inner->setRowStretch(0, 1);
    inner->setRowStretch(1, 20);
    inner->setRowMinimumHeight(0, 1);
    inner->setRowMinimumHeight(1, 10);

    // Both calls look up children by name, so they come after the buttons and the table have been
    // created.
    QMetaObject::connectSlotsByName(this);
    initStyle();
    connect(UserManager::instance(), &UserManager::signalUserEnter, this,
            &FormUserManagerTabView::slot_user_info_node_enter);
}

FormUserManagerTabView::~FormUserManagerTabView() = default;

// One page for the whole program, without a parent at first. Should an owner that adopted it
// delete it, the QPointer turns null and the next call creates a fresh page.
FormUserManagerTabView *FormUserManagerTabView::instance()
{
    static QPointer<FormUserManagerTabView> page;
    if (!page)
        page = new FormUserManagerTabView(nullptr);
    return page;
}

// Requires the three buttons to exist under these names, as the lookup result is used directly.
// The icon paths are relative, so they depend on the working directory.
void FormUserManagerTabView::initStyle()
{
    const struct
    {
        const char *name;
        const char *icon;
    } icons[] = {
        {"pushButton_add", "./config/qss/style_1/images/pointconfig_buttonicon_add.png"},
        {"pushButton_delete", "./config/qss/style_1/images/pointconfig_buttonicon_delete.png"},
        {"pushButton_Edit", "./config/qss/style_1/images/pointconfig_buttonicon_edit.png"},
    };
    for (const auto &row : icons) {
        auto *button = findChild<QPushButton *>(QLatin1String(row.name));
        button->setProperty("shortButton", true);
        button->setIcon(QIcon(QLatin1String(row.icon)));
    }
    // Puts off loading the accounts until the page is first shown, so building the page does not
    // query the account system.
    m_reloadPending = true;
}

// Loads once per pending request. Later shows leave the rows, and the checks the user made, as
// they are.
void FormUserManagerTabView::showEvent(QShowEvent *event)
{
    if (m_reloadPending) {
        reloadAccounts();
        m_reloadPending = false;
    }
    QWidget::showEvent(event);
}

// Merges the account system's list into the table: known names are updated and new ones added, but
// rows missing from the list are not removed.
void FormUserManagerTabView::reloadAccounts()
{
    DATACore::UserManagerCore *dc = DATACore::UserManagerCore::instance();
    for (const AccountInfo &account : dc->GetAccount(tr(""))) {
        UserInfoNode node;
        node.struct_user = account.user;
        node.struct_cellPhone = account.phone;
        node.struct_mail = account.mail;
        node.struct_regTime = QStringLiteral("-");
        const QList<RoleInfo> roles = dc->GetRole(account.roleGuid);
        // An account whose role is not found is still listed, with its role fields empty.
        if (!roles.isEmpty()) {
            // Despite its name, struct_role_name carries the role's guid; the readable name goes
            // into struct_role_title. The add and edit calls later pass struct_role_name as the
            // role.
            node.struct_role_name = roles.first().guid;
            node.struct_role_title = roles.first().name;
            node.struct_role_info = roles.first().info;
        }
        upsertAccountRow(node);
    }
}

// Adds or updates by user name, so the same name twice yields one row and one record. The node is
// taken by value, which lets the password be cleared here without touching the caller's copy.
bool FormUserManagerTabView::upsertAccountRow(UserInfoNode node)
{
    // The page keeps no password, whatever the caller had.
    node.struct_password.clear();
    m_records.insert(node.struct_user, node);
    if (m_table->rowOfAccount(node.struct_user) >= 0)
        m_table->editUserRow(node);
    else
        m_table->addUserRow(node);
    return true;
}

// show() returns at once, and the input arrives later in slot_user_info_node_enter(). m_adding
// therefore has to be set here, as nothing else tells that slot which button opened the dialog.
void FormUserManagerTabView::on_pushButton_add_clicked()
{
    UserManager *dialog = UserManager::instance();
    dialog->clearInput();
    dialog->centerOn(this);
    dialog->setAddMode();
    m_adding = true;
    dialog->show();
}

void FormUserManagerTabView::warnChooseItem()
{
    PARSERCFG::PelkomessageBox::warning(this, tr("Warn"), tr("Please choose one Item!"), 1);
}

// Works on the current row, whereas deletion works on the checked rows. The dialog is cleared
// before it is filled so that nothing from an earlier entry remains.
void FormUserManagerTabView::on_pushButton_Edit_clicked()
{
    if (m_table->currentRow() < 0) {
        warnChooseItem();
        return;
    }
    UserManager *dialog = UserManager::instance();
    dialog->clearInput();
    dialog->centerOn(this);
    m_adding = false;
    dialog->setUserInfoNode(currentUserInfoNode());
    dialog->show();
}

void FormUserManagerTabView::on_tableWidget_doubleClicked(const QModelIndex &)
{
    on_pushButton_Edit_clicked();
}

// Phone and mail are read from columns 3 and 4, the role from m_records. Password and registration
// time stay empty, and without a current row the whole node does.
UserInfoNode FormUserManagerTabView::currentUserInfoNode() const
{
    UserInfoNode node;
    const int row = m_table->currentRow();
    if (row < 0)
        return node;
    node.struct_user = m_table->accountAt(row);
    node.struct_cellPhone = m_table->item(row, 3)->text();
    node.struct_mail = m_table->item(row, 4)->text();
    const UserInfoNode record = m_records.value(node.struct_user);
    node.struct_role_name = record.struct_role_name;
    node.struct_role_title = record.struct_role_title;
    node.struct_role_info = record.struct_role_info;
    return node;
}

// Asks for confirmation only when something is checked and writing is allowed. Just the answer 1
// goes on to delete.
void FormUserManagerTabView::on_pushButton_delete_clicked()
{
    if (!m_table->hasCheckedRow()) {
        warnChooseItem();
        return;
    }
    if (!checkWriteAllowed(this))
        return;
    if (PARSERCFG::PelkomessageBox::warning(nullptr, tr("Warn"),
                                            tr("Do you want delete this account?"), 3) != 1)
        return;
    deleteCheckedAccounts();
}

// Repeats the checks of the button's slot, so the method also holds when called without it.
void FormUserManagerTabView::deleteCheckedAccounts()
{
    if (!m_table->hasCheckedRow()) {
        warnChooseItem();
        return;
    }
    if (!checkWriteAllowed(this))
        return;
    // Protected in any letter case, so a look-alike of the administrator
    // cannot be removed by accident either.
    const QString admin = builtInAdminName();
    // Looks through all checked rows before anything is deleted, so one protected row stops the
    // whole batch. If the administrator is called admin, checking ADMIN and bob deletes neither.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->isRowChecked(row) &&
            m_table->accountAt(row).compare(admin, Qt::CaseInsensitive) == 0) {
            PARSERCFG::PelkomessageBox::warning(this, tr("Warn"),
                                                tr("You can not delete this user!"), 1);
            return;
        }
    }
    // The names are taken before the first call: the wait runs an event loop,
    // in which a click or a sort may change the checks and the row order.
    QStringList users;
    // Collects from the bottom up: with rows 1 and 3 checked, the account in row 3 is deleted
    // first.
    for (int row = m_table->rowCount() - 1; row >= 0; --row) {
        if (m_table->isRowChecked(row))
            users << m_table->accountAt(row);
    }
    DATACore::UserManagerCore *dc = DATACore::UserManagerCore::instance();
    // The callback changes m_records and the table, so it has to run on the GUI thread.
    const bool deleted = runWithWaitDialog(tr("Deleting account"), [&] {
        // A refusal does not end the batch. With three names and the second refused, the first and
        // third are deleted, and a single warning follows.
        bool all = true;
        for (const QString &user : qAsConst(users)) {
            // A row goes only once the account system removed the account; the
            // rows that stay remain checked.
            if (!dc->DeleteOneAccount(user)) {
                all = false;
                continue;
            }
            m_records.remove(user);
            // Looked up anew for each name, since earlier removals and sorting shift the rows; the
            // result is negative if the row has gone meanwhile.
            const int row = m_table->rowOfAccount(user);
            if (row >= 0)
                m_table->removeUserRow(row);
        }
        return all;
    });
    if (!deleted)
        PARSERCFG::PelkomessageBox::warning(this, tr("Warn"), tr("Delete account fail"), 1);
}

// Receives the confirmed input of the shared dialog and adds or edits the account according to
// m_adding. On success the row follows; on failure the input goes back to the dialog, so the user
// need not type it again. Without write permission nothing is sent.
void FormUserManagerTabView::slot_user_info_node_enter()
{
    UserManager *dialog = UserManager::instance();
    // A copy, so the values stay the same while the wait dialog's event loop runs.
    const UserInfoNode node = dialog->userInfoNode();
    DATACore::UserManagerCore *dc = DATACore::UserManagerCore::instance();
    if (checkWriteAllowed(nullptr)) {
        if (m_adding) {
            const bool ok = runWithWaitDialog(tr("Adding account"), [&] {
                return dc->AddOneAccount(node.struct_user, node.struct_cellPhone, node.struct_mail,
                                         node.struct_password, node.struct_role_name);
            });
            if (ok) {
                upsertAccountRow(node);
            } else {
                dialog->keepInput(node, true);
                PARSERCFG::PelkomessageBox::warning(nullptr, tr("Warn"), tr("Add account fail"), 1);
            }
        } else {
            // The built-in administrator is sent with the built-in role, whatever role the dialog
            // returned. Unlike the guard in deleteCheckedAccounts(), this comparison is
            // case-sensitive.
            const QString role =
                node.struct_user == builtInAdminName() ? builtInRoleGuid() : node.struct_role_name;
            const bool ok = runWithWaitDialog(tr("Editing account"), [&] {
                return dc->EditOneAccount(node.struct_user, node.struct_cellPhone, node.struct_mail,
                                          node.struct_password, role);
            });
            if (ok) {
                upsertAccountRow(node);
            } else {
                dialog->keepInput(node, false);
                PARSERCFG::PelkomessageBox::warning(nullptr, tr("Warn"), tr("Edit account fail"),
                                                    1);
            }
        }
    }
    // Reached after success, failure and refusal alike. The password is not among the logged
    // fields.
    qDebug() << "User input: UserInfoNode.struct_user" << node.struct_user;
    qDebug() << "User input: UserInfoNode.struct_regTime" << node.struct_regTime;
    qDebug() << "User input: UserInfoNode.struct_cellPhone" << node.struct_cellPhone;
    qDebug() << "User input: UserInfoNode.struct_mail" << node.struct_mail;
    qDebug() << "User input: UserInfoNode.struct_role_name" << node.struct_role_name;
}

} // namespace MODULEHost
