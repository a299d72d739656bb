/*
 * A dialog that adds or edits one account on two pages, base data first and then the role, which
 * is picked from a sorted list of radio buttons. m_addMode tells the two uses apart: setAddMode or
 * setUserInfoNode prepares the dialog before it is shown, and Enter runs the checks and moves on
 * or emits signalUserEnter. During that signal a slot can collect the input with userInfoNode,
 * which also clears the fields, and call keepInput to put it back and hold the dialog open. One
 * instance is reused, so state left by one use has to be reset for the next.
 */
#include <modulehost/usermanager.h>

#include "accountcommon_p.h"

#include <pelkodatacenter/usermanagercore.h>

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace MODULEHost {

namespace {

constexpr int kRadioRowHeight = 30;
constexpr int kRadioMinWidth = 300;
constexpr int kFieldMaxLength = 15;
constexpr int kMailMaxLength = 25;
// Shown as the built-in administrator's role; never sent nor displayed.
const char kBuiltInRoleText[] = "built-in";

const char kFaketabImage[] = "./config/qss/style_1/images/matrix_faketabbutton.png";

QLabel *fieldLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFixedSize(100, 45);
    label->setFont(QFont(QStringLiteral("微软雅黑")));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Keeps a field's hint lighter than typed text on the white page (and still
// 4.5:1): a style sheet gives the hint the text's own colour each time it
// polishes the field.
class LighterHint : public QObject
{
public:
    using QObject::QObject;

protected:
    // Watches line edits, so the cast to QWidget holds. The colour is compared first so that the
    // palette is not set again when it is already right. Returning false lets the field handle the
    // event as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
            auto *edit = static_cast<QWidget *>(watched);
            const QColor hint(0x76, 0x76, 0x76);
            if (edit->palette().color(QPalette::PlaceholderText) != hint) {
                QPalette palette = edit->palette();
                palette.setColor(QPalette::PlaceholderText, hint);
                edit->setPalette(palette);
            }
        }
        return false;
    }
};

QLineEdit *fieldEdit(const QString &name, const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedSize(197, 25);
    edit->setPlaceholderText(placeholder);
    // The edit is the filter's parent, so the filter lives exactly as long as the field it
    // watches.
    edit->installEventFilter(new LighterHint(edit));
    return edit;
}

QString requiredLabel(const QString &text)
{
    // The label is rich text because of the red star, so the text is escaped: a "<" or "&" in a
    // translation is shown as typed and not read as markup.
    return QStringLiteral("<html><head/><body><p><span style=\" color:#ff0000;\">*</span>%1"
                          "</p></body></html>")
        .arg(text.toHtmlEscaped());
}

} // namespace

// ---- FormListRadio ---------------------------------------------------------

FormListRadio::FormListRadio(QWidget *parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("MODULEHost__FormListRadio"));
    resize(400, 300);
    setFont(QFont(QStringLiteral("微软雅黑"), 10));
    setStyleSheet(QStringLiteral("border:none;"));
    initTable();
}

void FormListRadio::initTable()
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setStyleSheet(tr("border:none;"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(1);
}

void FormListRadio::addRole(const RoleInfo &role)
{
    // The built-in role is never offered as a choice; userInfoNode fills it in for the
    // administrator.
    if (role.guid == builtInRoleGuid())
        return;
    // Keeps the list sorted by name by searching from the end for the last name not greater than
    // the new one. With "a" and "c" present, "b" stops at "a" and gets position 1. Equal names go
    // behind the existing ones, and a name smaller than all others keeps position 0.
    int position = 0;
    for (int i = m_radios.size() - 1; i >= 0; --i) {
        if (m_radios.at(i)->text() <= role.name) {
            position = i + 1;
            break;
        }
    }
    auto *radio = new QRadioButton;
    radio->setProperty("blueRadio", true);
    // The same position is used for the list and the table row, so m_radios stays in display
    // order. The table takes ownership of the button with setCellWidget.
    m_radios.insert(position, radio);
    insertRow(position);
    setCellWidget(position, 0, radio);
    radio->setText(role.name);
    radio->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    radio->setMinimumWidth(kRadioMinWidth);
    setRowHeight(position, kRadioRowHeight);
    m_roles.insert(radio, role);
}

void FormListRadio::clearRoles()
{
    // Deleted now, not later with the rows: a radio left until the next event
    // would still share the exclusive group with the new ones.
    qDeleteAll(m_radios);
    // Both containers hold pointers to the buttons just deleted, so they must be emptied before
    // anything looks up a button again.
    m_radios.clear();
    m_roles.clear();
    clear();
    setRowCount(0);
}

bool FormListRadio::uncheckAll()
{
    for (QRadioButton *radio : qAsConst(m_radios)) {
        // Exclusive radios cannot be unchecked one by one.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        // Exclusive mode has to be switched on again, or two roles could be ticked at the same
        // time.
        radio->setAutoExclusive(true);
    }
    return true;
}

bool FormListRadio::hasChecked() const
{
    for (const QRadioButton *radio : m_radios) {
        if (radio->isChecked())
            return true;
    }
    return false;
}

// With no button ticked the result is a role of three empty strings, so a caller can tell by the
// empty guid.
RoleInfo FormListRadio::selectedRole() const
{
    for (QRadioButton *radio : m_radios) {
        if (radio->isChecked())
            return m_roles.value(radio);
    }
    return RoleInfo{QString(), QString(), QString()};
}

// Returns false for a guid that is not in the list, such as the built-in role's, and leaves the
// present choice as it was.
bool FormListRadio::checkRole(const QString &guid)
{
    for (QRadioButton *radio : qAsConst(m_radios)) {
        if (m_roles.value(radio).guid == guid) {
            radio->setChecked(true);
            return true;
        }
    }
    return false;
}

QStringList FormListRadio::roleNames() const
{
    QStringList names;
    for (const QRadioButton *radio : m_radios)
        names << radio->text();
    return names;
}

// ---- UserManager -----------------------------------------------------------

UserManager::UserManager(QWidget *parent) : UI_PARTS::MoveableDialog(parent)
{
    setObjectName(QStringLiteral("MODULEHost__UserManager"));
    resize(568, 365);
    setMinimumSize(562, 350);
    setMaximumSize(584, 365);
    setWindowTitle(QStringLiteral("Dialog"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(1);
    outer->setContentsMargins(1, 1, 1, 1);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("user_background"));
    outer->addWidget(background);
    auto *grid = new QGridLayout(background);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *title = new QLabel(tr("User Management"), background);
    title->setObjectName(QStringLiteral("label_user_title"));
    title->setFixedHeight(36);
    title->setFont(QFont(QStringLiteral("微软雅黑"), 12));
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, 0, 0, 1, 4);

    auto *side = new QWidget(background);
    side->setObjectName(QStringLiteral("widget"));
    side->setStyleSheet(QStringLiteral("background-color: rgb(242, 242, 242);"));
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    sideLayout->setSpacing(2);
    auto *spacerLabel = new QLabel(side);
    spacerLabel->setObjectName(QStringLiteral("label"));
    spacerLabel->setFixedHeight(32);
    sideLayout->addWidget(spacerLabel);
    m_baseInfoButton = new QPushButton(tr("user base info"), side);
    m_baseInfoButton->setObjectName(QStringLiteral("pushButton_user_base_info"));
    m_roleButton = new QPushButton(tr("user role"), side);
    m_roleButton->setObjectName(QStringLiteral("pushButton_user_role"));
    for (QPushButton *button : {m_baseInfoButton, m_roleButton}) {
        button->setFixedSize(175, 35);
        sideLayout->addWidget(button);
    }
    sideLayout->addStretch();
    grid->addWidget(side, 1, 0, 3, 1);

    auto *line = new QFrame(background);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 1, 1, 3, 1);

    m_pages = new QStackedWidget(background);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    m_pages->setFixedWidth(370);
    m_pages->setMinimumHeight(280);
    m_pages->setMaximumHeight(322);
    // Dark text on the white pages: the client's style writes light text.
    m_pages->setStyleSheet(
        QStringLiteral("background-color: rgb(255, 255, 255);\ncolor: rgb(51, 51, 51);"));
    grid->addWidget(m_pages, 1, 2, 2, 2);

    auto *basePage = new QWidget;
    basePage->setObjectName(QStringLiteral("page_user_base_info"));
    auto *baseOuter = new QVBoxLayout(basePage);
    baseOuter->setObjectName(QStringLiteral("verticalLayout_3"));
    baseOuter->setSpacing(0);
    baseOuter->setContentsMargins(0, 0, 0, 0);
    auto *fields = new QGridLayout;
    fields->setObjectName(QStringLiteral("gridLayout_2"));
    fields->setSpacing(1);
    baseOuter->addLayout(fields);
    // Rows 0 and 5 are empty and take the spare height 2 to 1 around the four fields: of 30 spare
    // pixels, 20 go above and 10 below.
    fields->setRowStretch(0, 2);
    fields->setRowStretch(5, 1);
    m_account = fieldEdit(QStringLiteral("lineEdit_account"), tr("User name"), basePage);
    m_password = fieldEdit(QStringLiteral("lineEdit_Password"), tr("Password"), basePage);
    m_password->setEchoMode(QLineEdit::Password);
    m_phone = fieldEdit(QStringLiteral("lineEdit_CellPhoneNo"), tr("Cell-phone number"), basePage);
    m_phone->setInputMethodHints(Qt::ImhDigitsOnly);
    m_mail = fieldEdit(QStringLiteral("lineEdit_Mail"), tr("E-mail"), basePage);
    m_mail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    fields->addWidget(fieldLabel(QStringLiteral("label_7"), requiredLabel(tr("User:")), basePage),
                      1, 0);
    fields->addWidget(m_account, 1, 1);
    fields->addWidget(
        fieldLabel(QStringLiteral("label_6"), requiredLabel(tr("Password:")), basePage), 2, 0);
    fields->addWidget(m_password, 2, 1);
    fields->addWidget(fieldLabel(QStringLiteral("label_4"), tr("Cell-phone NO:"), basePage), 3, 0);
    fields->addWidget(m_phone, 3, 1);
    fields->addWidget(fieldLabel(QStringLiteral("label_3"), tr(" Mail:"), basePage), 4, 0);
    fields->addWidget(m_mail, 4, 1);
    fields->setColumnStretch(2, 1);
    // Pages are numbered in the order they are added: this one is 0 and the role page 1. showPage
    // and the Enter handler use these numbers directly.
    m_pages->addWidget(basePage);

    auto *rolePage = new QWidget;
    rolePage->setObjectName(QStringLiteral("page__user_role"));
    auto *roleLayout = new QVBoxLayout(rolePage);
    roleLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    roleLayout->setSpacing(1);
    roleLayout->setContentsMargins(60, 30, 1, 1);
    m_roleList = new FormListRadio(rolePage);
    m_roleList->setObjectName(QStringLiteral("listWidget"));
    roleLayout->addWidget(m_roleList);
    m_pages->addWidget(rolePage);

    auto *bottom = new QGridLayout;
    bottom->setObjectName(QStringLiteral("gridLayout_3"));
    bottom->setVerticalSpacing(10);
    bottom->setContentsMargins(0, -1, 0, 5);
    auto *line3 = new QFrame(background);
    line3->setObjectName(QStringLiteral("line_3"));
    line3->setFrameShape(QFrame::HLine);
    line3->setFrameShadow(QFrame::Sunken);
    bottom->addWidget(line3, 0, 0, 1, 7);
    bottom->setColumnStretch(0, 1);
    m_enterButton = new QPushButton(tr("Enter"), background);
    m_enterButton->setObjectName(QStringLiteral("pushButton_enter"));
    auto *cancel = new QPushButton(tr("Cancel"), background);
    cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    for (QPushButton *button : {m_enterButton, cancel}) {
        button->setFixedSize(92, 28);
        // A focused push button with autoDefault set takes the Return key as a click. Without it
        // the key goes on to keyPressEvent, which treats Return as Enter.
        button->setAutoDefault(false);
    }
    bottom->addWidget(m_enterButton, 1, 3);
    bottom->addItem(new QSpacerItem(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 4);
    bottom->addWidget(cancel, 1, 5);
    grid->addLayout(bottom, 3, 2, 1, 2);

    // Connects the on_<object name>_clicked slots by matching object names, so it must run after
    // the buttons exist and are named. Renaming such a button without its slot silently breaks the
    // connection.
    QMetaObject::connectSlotsByName(this);

    initDialog();
    showPage(0);
    m_centerWidget = nullptr;
    clearInput();
    m_addMode = true;
}

UserManager::~UserManager() = default;

UserManager *UserManager::instance()
{
    // The QPointer becomes null if the dialog is destroyed, so the next call creates a new one.
    static QPointer<UserManager> dialog;
    if (!dialog)
        dialog = new UserManager(nullptr);
    return dialog;
}

// Must run after the widgets are built and named, since findChild looks them up by name and its
// result is used without a check.
void UserManager::initDialog()
{
    // No delete-on-close: the account page keeps this one dialog, so a close
    // by the window system only hides it.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);

    findChild<QLabel *>(QStringLiteral("label_user_title"))
        ->setProperty("childWindowEditLabel", true);
    m_baseInfoButton->setProperty("blueLabelButton", true);
    m_roleButton->setProperty("blueLabelButton", true);
    m_enterButton->setProperty("blueButton", true);
    findChild<QPushButton *>(QStringLiteral("pushButton_cancel"))->setProperty("blueButton", true);

    // Limits what can be typed. An emptied field still counts as unfinished input and is let
    // through, which is why the Enter handler tests for empty names and passwords itself.
    m_account->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9a-zA-Z_.-]+")), m_account));
    m_account->setMaxLength(kFieldMaxLength);
    m_account->setToolTip(tr("_ . - 0-9 a-z A-Z"));
    m_password->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[^'\\\\]+")), m_password));
    m_password->setMaxLength(kFieldMaxLength);
    m_password->setToolTip(tr("Input can't be ' or \\ !"));
    // Refuses anything but digits, and a twelfth digit as well.
    m_phone->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]{11}$")), m_phone));
    // Accepts a user part, "@", and then domain parts that each end in a dot, followed by 2 to 4
    // letters; the other branch takes a numeric host in square brackets.
    m_mail->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^(([_\\w-\\.]+)@((\\[[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.)|(([_"
                               "\\w-]+\\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\\]?))$")),
        m_mail));
    m_mail->setMaxLength(kMailMaxLength);
}

void UserManager::clearInput()
{
    m_account->clear();
    m_phone->clear();
    m_mail->clear();
    m_password->clear();
}

// Moves the dialog's centre onto the widget's centre. For a widget of 1000 by 600 at global (100,
// 50) and a dialog of 568 by 365, the corner becomes (100 + 500 - 284, 50 + 300 - 182) = (316,
// 168). A null widget is stored and the dialog stays where it is.
void UserManager::centerOn(QWidget *widget)
{
    m_centerWidget = widget;
    if (!widget)
        return;
    // The dialog is a window of its own, so the widget's corner has to be turned into screen
    // coordinates first.
    const QPoint corner = widget->mapToGlobal(QPoint(0, 0));
    move(corner + QPoint(widget->width() / 2 - width() / 2, widget->height() / 2 - height() / 2));
}

void UserManager::setFieldsEnabled(bool enabled)
{
    for (QLineEdit *edit : {m_account, m_phone, m_mail, m_password})
        edit->setEnabled(enabled);
}

void UserManager::setAddMode()
{
    // Editing locks the account field, so it has to be opened again before a new account can be
    // typed.
    setFieldsEnabled(true);
    m_roleList->uncheckAll();
    m_addMode = true;
}

// Rebuilds the radio buttons from the account core's present roles. Any tick is lost with the old
// buttons, so a role can be ticked only after this call.
void UserManager::fillRoles()
{
    m_roleList->clearRoles();
    for (const RoleInfo &role : DATACore::UserManagerCore::instance()->GetRole())
        m_roleList->addRole(role);
}

void UserManager::setUserInfoNode(const UserInfoNode &node)
{
    // The roles must be in the list before checkRole below can find the user's role among them.
    fillRoles();
    m_account->setText(node.struct_user);
    m_phone->setText(node.struct_cellPhone);
    m_mail->setText(node.struct_mail);
    // The stored password is never shown: the operator types the one to keep.
    m_password->clear();
    // The account name identifies the user being edited, so it cannot be changed in this mode.
    m_account->setEnabled(false);
    m_roleList->checkRole(node.struct_role_name);
    m_addMode = false;
}

// Reading is not repeatable: the call empties the fields and returns the dialog to add mode, so a
// second call would return empty texts. A caller that needs the input again has to keep the node
// and hand it to keepInput.
UserInfoNode UserManager::userInfoNode()
{
    UserInfoNode node;
    node.struct_user = m_account->text();
    node.struct_password = m_password->text();
    node.struct_mail = m_mail->text();
    node.struct_cellPhone = m_phone->text();
    // The administrator's role is not among the radio buttons, so nothing could be ticked for it;
    // guid, title and info are set here instead.
    if (node.struct_user == builtInAdminName()) {
        node.struct_role_name = builtInRoleGuid();
        node.struct_role_title = QString::fromLatin1(kBuiltInRoleText);
        node.struct_role_info = QString::fromLatin1(kBuiltInRoleText);
    } else {
        const RoleInfo role = m_roleList->selectedRole();
        node.struct_role_name = role.guid;
        node.struct_role_title = role.name;
        node.struct_role_info = role.info;
    }
    clearInput();
    m_addMode = true;
    return node;
}

// Restores what userInfoNode has cleared, except for the password, which must be typed again.
// addMode has to come from the caller because userInfoNode has already set the member to true; it
// also decides whether the account name can be edited.
void UserManager::keepInput(const UserInfoNode &node, bool addMode)
{
    m_account->setText(node.struct_user);
    m_phone->setText(node.struct_cellPhone);
    m_mail->setText(node.struct_mail);
    m_password->clear();
    m_account->setEnabled(addMode);
    m_addMode = addMode;
    m_roleList->checkRole(node.struct_role_name);
    // This works while signalUserEnter is still being handled: the Enter handler clears the flag
    // before the signal and reads it right after.
    m_stayOpen = true;
}

void UserManager::clearRoleChoices()
{
    // The list stays empty until fillRoles runs again, either in setUserInfoNode or when the role
    // page is shown in add mode.
    m_roleList->clearRoles();
}

QString UserManager::selectedButtonStyle()
{
    // The one argument replaces both %1 marks, so the normal and the hover state use the same
    // image.
    return QStringLiteral("QPushButton{color:rgb(255,255,255);border-radius:0px;"
                          "background-color:rgb(255,255,255);font-family:Arial;"
                          "border-image:url(%1);}QPushButton:hover{border-image:url(%1);}")
        .arg(QLatin1String(kFaketabImage));
}

QString UserManager::unselectedButtonStyle()
{
    return QStringLiteral("QPushButton{color:rgb(0,0,0);border-radius:0px;"
                          "background-color:rgb(242,242,242);font-family:Arial;}"
                          "QPushButton:hover{border-image:url(%1);}")
        .arg(QLatin1String(kFaketabImage));
}

// Switches the page and sets the button styles and the text of the Enter button to match. Values
// other than 0 and 1 are stored but change nothing on screen.
void UserManager::showPage(int page)
{
    m_currentPage = page;
    if (page == 0) {
        m_baseInfoButton->setStyleSheet(selectedButtonStyle());
        m_roleButton->setStyleSheet(unselectedButtonStyle());
        m_pages->setCurrentIndex(0);
        // True when the administrator's account is being edited; typing that name in add mode does
        // not count. The role button is then hidden and Enter finishes from the first page, hence
        // "Modify" instead of "Next".
        const bool admin = !m_addMode && m_account->text() == builtInAdminName();
        m_roleButton->setVisible(!admin);
        m_enterButton->setText(admin ? tr("Modify") : tr("Next"));
    } else if (page == 1) {
        m_baseInfoButton->setStyleSheet(unselectedButtonStyle());
        m_roleButton->setStyleSheet(selectedButtonStyle());
        m_pages->setCurrentIndex(1);
        // In add mode the list is filled afresh each time this page is shown, which also clears an
        // earlier tick. In edit mode the list and the tick come from setUserInfoNode and must not
        // be rebuilt here.
        if (m_addMode) {
            fillRoles();
            m_enterButton->setText(tr("Create"));
        } else {
            m_enterButton->setText(tr("Modify"));
        }
    }
}

// Compares names exactly, so "Bob" and "bob" count as two different accounts.
bool UserManager::nameExists(const QString &name) const
{
    const QList<AccountInfo> accounts =
        DATACore::UserManagerCore::instance()->GetAccount(QString());
    return std::any_of(accounts.cbegin(), accounts.cend(),
                       [&name](const AccountInfo &account) { return account.user == name; });
}

// Serves both steps. On the first page it checks the fields and moves to the role page; otherwise
// it checks them again, asks for a role and emits signalUserEnter. The fields are checked again
// because the side button can open the role page without passing these tests.
void UserManager::on_pushButton_enter_clicked()
{
    const QString name = m_account->text();
    const bool isAdmin = name == builtInAdminName();
    // False on the first page just when the administrator is edited: there is no role step, so
    // Enter goes straight on to saving.
    const bool firstPage = m_currentPage == 0 && (m_addMode || !isAdmin);
    // The first checks are the same on both ways; only the role step differs.
    QString problem;
    QLineEdit *field = m_account;
    // The first problem found wins, and field names the input the tip points at. The duplicate
    // test is limited to add mode, since an account being edited is in the list already.
    if (name.isEmpty()) {
        problem = tr("user name can not be empty!");
    } else if (m_addMode && nameExists(name)) {
        problem = tr("user name has exist!");
    } else if (m_password->text().isEmpty()) {
        problem = tr("password can not be empty!");
        field = m_password;
    }
    if (!problem.isEmpty()) {
        // The tip is attached to a field on the first page, so that page must be visible before
        // the tip is shown.
        if (!firstPage)
            showPage(0);
        private_impl::showFieldTip(field, problem);
        return;
    }
    if (firstPage) {
        showPage(1);
        return;
    }
    // The administrator is exempt because its role cannot be picked from the list.
    if (!m_roleList->hasChecked() && !isAdmin) {
        showPage(1);
        private_impl::showFieldTip(m_roleButton, tr("please choose one Role!"), 20);
        return;
    }
    // Cleared before the signal so that a keepInput call made by a slot is seen by the test below.
    // This depends on the slot running directly; a queued one would run after the dialog has been
    // hidden.
    m_stayOpen = false;
    emit signalUserEnter();
    if (!m_stayOpen)
        hide();
}

void UserManager::on_pushButton_cancel_clicked()
{
    // The dialog is only hidden and will be used again, so the lock on the account field, the
    // ticked role and the edit mode are undone here.
    setFieldsEnabled(true);
    m_roleList->uncheckAll();
    m_addMode = true;
    hide();
}

void UserManager::on_pushButton_user_base_info_clicked()
{
    showPage(0);
}

void UserManager::on_pushButton_user_role_clicked()
{
    // Opens the role page without checking the fields; Enter does that later and returns to the
    // first page if something is missing.
    showPage(1);
}

void UserManager::keyPressEvent(QKeyEvent *event)
{
    // The base class handler is not called, so whatever it does with Escape or Return does not
    // apply here, and other keys that arrive are dropped.
    switch (event->key()) {
    case Qt::Key_Escape:
        hide();
        clearInput();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        on_pushButton_enter_clicked();
        break;
    default:
        break;
    }
}

void UserManager::showEvent(QShowEvent *event)
{
    // The dialog opens on the first page whatever was shown last. showPage reads the mode and the
    // account name to choose the button texts, so both must be set before the dialog is shown.
    showPage(0);
    m_account->setFocus();
    UI_PARTS::MoveableDialog::showEvent(event);
}

} // namespace MODULEHost
