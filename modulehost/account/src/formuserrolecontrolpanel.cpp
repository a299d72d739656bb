/*
 * Shows the roles as a column of buttons and lets the user select, search, add, rename and delete
 * them. m_roles maps each button to its role, m_list holds the display order, and m_currentButton
 * is the highlighted button or null. Adding and renaming take a round trip: the shared dialog
 * signals a ...ToDB slot, which calls the core, and the core's own signal leads to the ...ToUI
 * method that changes the buttons. Deleting has no such return signal here, so its button is
 * removed directly once the core reports success. m_tree, if set, may hold unsaved ticks and is
 * consulted before a click changes the role.
 */
#include <modulehost/formuserrolecontrolpanel.h>

#include "accountcommon_p.h"

#include <modulehost/formadduserrole.h>
#include <modulehost/formuserroletreewidget.h>
#include <modulehost/userinfonode.h>

#include <cfgparser/pelkomessagebox.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace MODULEHost {

namespace {

constexpr int kRoleButtonHeight = 30;
constexpr int kSearchMaxLength = 10;

// Shows the picture only under the mouse, while selectedStyle() shows it all the time. Both
// strings are built once and shared by all role buttons.
const QString &normalStyle()
{
    static const QString style =
        QStringLiteral("QPushButton{color:rgb(0,0,0);border-radius:0px;text-align:left;"
                       "background-color:rgb(249,249,249);font-family:Arial;}QPushButton:hover{"
                       "border-image:url(./config/qss/style_1/images/matrix_faketabbutton.png);}");
    return style;
}

const QString &selectedStyle()
{
    static const QString style =
        QStringLiteral("QPushButton{color:rgb(255,255,255);border-radius:0px;text-align:left;"
                       "background-color:rgb(255,255,255);font-family:Arial;"
                       "border-image:url(./config/qss/style_1/images/matrix_faketabbutton.png);}"
                       "QPushButton:hover{"
                       "border-image:url(./config/qss/style_1/images/matrix_faketabbutton.png);}");
    return style;
}

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

} // namespace

FormUserRoleControlPanel::FormUserRoleControlPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MODULEHost__FormUserRoleControlPanel"));
    resize(492, 587);
    setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(8);
    grid->setContentsMargins(1, 0, 1, 1);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("widget_title"));
    title->setProperty("titleWidget", true);
    auto *titleOuter = new QVBoxLayout(title);
    titleOuter->setObjectName(QStringLiteral("verticalLayout"));
    titleOuter->setSpacing(0);
    titleOuter->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    titleOuter->addLayout(titleRow);
    auto *label = new QLabel(tr("Role Info"), title);
    label->setObjectName(QStringLiteral("label"));
    label->setMinimumHeight(36);
    label->setMaximumHeight(54);
    QFont titleFont(QStringLiteral("Arial"), 12);
    titleFont.setBold(true);
    label->setFont(titleFont);
    titleRow->addWidget(label, 6);
    grid->addWidget(title, 0, 0);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttonRow->setSpacing(2);
    const struct
    {
        const char *name;
        QString text;
        const char *icon;
    } buttons[] = {
        {"pushButton_add", tr("add role"), "./config/qss/style_1/images/groupconfig_add.png"},
        {"pushButton_delete", tr("delete role"), "./config/qss/style_1/images/groupconfig_del.png"},
        {"pushButton_edit", tr("edit role"),
         "./config/qss/style_1/images/pointconfig_buttonicon_edit.png"},
    };
    for (const auto &row : buttons) {
        // Puts a gap before every button except the first: three buttons give five layout items.
        if (buttonRow->count() > 0)
            buttonRow->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        auto *button = new QPushButton(row.text, this);
        button->setObjectName(QLatin1String(row.name));
        button->setMaximumSize(115, 23);
        button->setProperty("longButton", true);
        button->setIcon(QIcon(QLatin1String(row.icon)));
        buttonRow->addWidget(button);
    }
    grid->addLayout(buttonRow, 1, 0);

    auto *searchRow = new QHBoxLayout;
    searchRow->setObjectName(QStringLiteral("horizontalLayout"));
    searchRow->setSpacing(0);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("lineEdit"));
    m_search->setMinimumHeight(26);
    m_search->setMaximumHeight(39);
    m_search->setMaxLength(kSearchMaxLength);
    m_search->setPlaceholderText(tr("Search"));
    m_search->setProperty("searchLinEdit", true);
    searchRow->addWidget(m_search);
    auto *searchButton = new QPushButton(this);
    searchButton->setObjectName(QStringLiteral("pushButton_Search"));
    searchButton->setMinimumSize(25, 25);
    searchButton->setMaximumSize(37, 37);
    searchButton->setProperty("searchButton", true);
    searchRow->addWidget(searchButton);
    grid->addLayout(searchRow, 2, 0);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setStyleSheet(QStringLiteral("border:none;\nbackground-color: rgb(249, 249, 249);"));
    scroll->setWidgetResizable(true);
    // Needs no parent here, as the scroll area takes ownership in setWidget().
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new QVBoxLayout;
    m_list->setObjectName(QStringLiteral("verticalLayout_2"));
    m_list->setSpacing(5);
    // Keeps the buttons together at the top. This stretch remains the last item of m_list, so the
    // layout's count is one more than the number of buttons and loops over it must expect an item
    // without a widget.
    m_list->addStretch();
    contentsLayout->addLayout(m_list);
    scroll->setWidget(contents);
    grid->addWidget(scroll, 3, 0);
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 3);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(3, 100);
    setProperty("roleControlPane", true);

    // Connects the add, delete and search buttons by name. The edit button is connected by hand
    // below, because onEditRoleClicked() does not follow the naming pattern.
    QMetaObject::connectSlotsByName(this);
    connect(findChild<QPushButton *>(QStringLiteral("pushButton_edit")), &QPushButton::clicked,
            this, &FormUserRoleControlPanel::onEditRoleClicked);

    // The dialog's signals ask for a change and the core's signals report one. Buttons are created
    // and renamed only on the latter, so a failed call leaves the column as it was.
    FormAddUserRole *dialog = FormAddUserRole::instance();
    DATACore::UserManagerCore *dc = DATACore::UserManagerCore::instance();
    connect(dialog, &FormAddUserRole::signal_new_Role, this,
            &FormUserRoleControlPanel::addOneRoleToDB);
    connect(dc, &DATACore::UserManagerCore::signalAddRole, this,
            &FormUserRoleControlPanel::addOneRoleToUI);
    connect(dialog, &FormAddUserRole::signalEditRole, this,
            &FormUserRoleControlPanel::slotEditRoleToDB);
    connect(dc, &DATACore::UserManagerCore::signalEditRole, this,
            &FormUserRoleControlPanel::editOneRoleToUI);
}

FormUserRoleControlPanel::~FormUserRoleControlPanel() = default;

// Returns null for the stretch and for an index out of range, so callers can walk the layout
// without knowing where the buttons end.
QPushButton *FormUserRoleControlPanel::roleButtonAt(int index) const
{
    QLayoutItem *item = m_list->itemAt(index);
    return item ? qobject_cast<QPushButton *>(item->widget()) : nullptr;
}

// A separate list in display order, which lets clearRoleButtons() take buttons out of the layout
// while looping.
QList<QPushButton *> FormUserRoleControlPanel::roleButtons() const
{
    QList<QPushButton *> buttons;
    for (int i = 0; i < m_list->count(); ++i) {
        if (QPushButton *button = roleButtonAt(i))
            buttons << button;
    }
    return buttons;
}

// Deletes the buttons but leaves the stretch, and resets m_currentButton, which would otherwise
// dangle. m_selectedRoleGuid is kept, so setRoleSelect() can find the same role after the list is
// filled again.
void FormUserRoleControlPanel::clearRoleButtons()
{
    if (m_roles.isEmpty())
        return;
    for (QPushButton *button : roleButtons()) {
        m_list->removeWidget(button);
        delete button;
    }
    m_roles.clear();
    m_currentButton = nullptr;
    update();
}

// Creates the button for a role and places it by name. The built-in role is turned away with
// false, so it can be neither selected nor renamed nor deleted in this panel.
bool FormUserRoleControlPanel::addOneRoleToUI(const RoleInfo &param_role_info)
{
    if (param_role_info.guid == builtInRoleGuid())
        return false;
    qDebug() << "add Role button:" << param_role_info.name;
    auto *button = new QPushButton(param_role_info.name);
    // A click on a role leaves the keyboard focus where it was, for instance in the search field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedHeight(kRoleButtonHeight);
    button->setFont(QFont(QStringLiteral("SimSun"), 11));
    button->setProperty("blueButton", true);
    button->setStyleSheet(normalStyle());
    m_roles.insert(button, param_role_info);
    connect(button, &QPushButton::clicked, this,
            &FormUserRoleControlPanel::slot_list_button_clicked);
    // Searches backwards for the last button whose name is not greater and inserts behind it. With
    // Ann, Bob and Dan shown, Carl passes the stretch and Dan, meets Bob at index 1 and goes to
    // position 2. Without such a button it goes to 0; an equal name goes behind the existing one.
    // The comparison is case-sensitive, so Zed comes before ann.
    int position = 0;
    for (int i = m_list->count() - 1; i >= 0; --i) {
        QPushButton *other = roleButtonAt(i);
        if (other && other->text() <= param_role_info.name) {
            position = i + 1;
            break;
        }
    }
    m_list->insertWidget(position, button);
    return true;
}

// Finds the role by guid, since its name is what changes. The button itself is kept, and with it
// the highlight and its place in the column. A guid without a button, such as the built-in role's,
// gives false.
bool FormUserRoleControlPanel::editOneRoleToUI(const RoleInfo &param_role_info)
{
    for (auto it = m_roles.begin(); it != m_roles.end(); ++it) {
        if (it.value().guid == param_role_info.guid) {
            it.value().name = param_role_info.name;
            it.value().info = param_role_info.info;
            it.key()->setText(param_role_info.name);
            return true;
        }
    }
    return false;
}

// Sends the name first, then the guid. The role is copied beforehand, so a slot that changes
// m_roles cannot affect the second signal.
void FormUserRoleControlPanel::announce(QPushButton *button)
{
    const RoleInfo role = m_roles.value(button);
    emit signalButtonClicked(role.name);
    emit signalRoleSelect(role.guid);
}

// Restyles every button, so exactly one looks selected. It neither emits signals nor touches
// m_selectedRoleGuid; callers do that where needed.
void FormUserRoleControlPanel::makeCurrent(QPushButton *button)
{
    m_currentButton = button;
    for (auto it = m_roles.cbegin(); it != m_roles.cend(); ++it)
        it.key()->setStyleSheet(it.key() == button ? selectedStyle() : normalStyle());
}

void FormUserRoleControlPanel::slot_list_button_clicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button || !m_roles.contains(button))
        return;
    // Has to come before anything changes: if the tree answers false, the old role stays
    // highlighted and no signal goes out.
    if (m_tree && !m_tree->checkUnsavedChanges())
        return;
    makeCurrent(button);
    m_selectedRoleGuid = m_roles.value(button).guid;
    announce(button);
    qDebug() << "send signal role clicked:" << m_selectedRoleGuid;
}

// Selects the last clicked role again, for example after the buttons were rebuilt, or the first
// button if that role is gone. With no roles it does nothing.
void FormUserRoleControlPanel::setRoleSelect()
{
    if (m_roles.isEmpty())
        return;
    QPushButton *chosen = nullptr;
    for (auto it = m_roles.cbegin(); it != m_roles.cend() && !chosen; ++it) {
        if (it.value().guid == m_selectedRoleGuid)
            chosen = it.key();
    }
    if (!chosen)
        chosen = roleButtonAt(0);
    if (!chosen)
        return;
    // Unlike a click, this drops pending ticks without asking, and does so before the role is
    // announced.
    if (m_tree)
        m_tree->clearChanges();
    makeCurrent(chosen);
    announce(chosen);
}

// Finds the next role whose name contains the text, case-sensitively, and wraps around at the end.
// With Ann, Bob and Jenny, searching nn selects Ann, then Jenny, and the third press finds nothing
// from index 3 on, restarts at 0 and selects Ann again. New text starts from the top, and empty
// text matches every role, so it steps through them.
void FormUserRoleControlPanel::on_pushButton_Search_clicked()
{
    const QString text = m_search->text();
    if (text != m_lastSearch)
        m_searchPosition = 0;
    m_lastSearch = text;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = m_searchPosition; i < m_list->count(); ++i) {
            QPushButton *button = roleButtonAt(i);
            if (button && button->text().contains(text)) {
                // Stored before the click, so the next search moves on even if the click is
                // refused over unsaved changes. click() takes the same path as the mouse.
                m_searchPosition = i + 1;
                button->click();
                return;
            }
        }
        // The whole list has just been searched from the top, so a second pass would find nothing
        // new.
        if (m_searchPosition == 0)
            return;
        m_searchPosition = 0;
    }
}

void FormUserRoleControlPanel::on_pushButton_add_clicked()
{
    FormAddUserRole *dialog = FormAddUserRole::instance();
    dialog->resetForAdd();
    // Blocks until the dialog is hidden. The role is created meanwhile, in addOneRoleToDB(), which
    // the dialog's signal calls.
    dialog->exec();
}

// Runs inside the dialog's emit, so stayOpen() still takes effect before the dialog decides
// whether to hide. Without write permission it is not called, and the dialog closes. The new
// button comes from addOneRoleToUI(), not from here.
void FormUserRoleControlPanel::addOneRoleToDB(const QString &param_role)
{
    if (!private_impl::checkWriteAllowed(nullptr))
        return;
    const bool ok = private_impl::runWithWaitDialog(tr("Adding role"), [&param_role] {
        return DATACore::UserManagerCore::instance()->AddOneRole(param_role, tr(""));
    });
    if (!ok) {
        FormAddUserRole::instance()->stayOpen();
        PARSERCFG::PelkomessageBox::warning(FormAddUserRole::instance(), tr("Warn"),
                                            tr("Add role fail!"), 1);
    }
}

// Searches the shown roles in display order and returns the first match, or a role with three
// empty strings if there is none.
RoleInfo FormUserRoleControlPanel::getRoleInfo(const QString &param_role_name)
{
    for (QPushButton *button : roleButtons()) {
        if (m_roles.value(button).name == param_role_name)
            return m_roles.value(button);
    }
    return RoleInfo{QString(), QString(), QString()};
}

void FormUserRoleControlPanel::warnChooseRole()
{
    PARSERCFG::PelkomessageBox::warning(nullptr, tr("Warn"), tr("You should choose one role!"), 1);
}

void FormUserRoleControlPanel::onEditRoleClicked()
{
    if (!m_currentButton) {
        warnChooseRole();
        return;
    }
    const RoleInfo role = m_roles.value(m_currentButton);
    FormAddUserRole *dialog = FormAddUserRole::instance();
    // Must precede setEditRole(), as it clears the guid that marks a rename.
    dialog->resetForAdd();
    dialog->setEditRole(role.guid, role.name);
    dialog->exec();
}

// Works like addOneRoleToDB(), with the role identified by guid. EditOneRole() takes the
// description along with the name, so the present one is looked up and passed again.
void FormUserRoleControlPanel::slotEditRoleToDB(const QString &strRoleGuid,
                                                const QString &strRoleName)
{
    if (!private_impl::checkWriteAllowed(nullptr))
        return;
    // The rename keeps the role's description.
    QString description;
    for (const RoleInfo &role : qAsConst(m_roles)) {
        if (role.guid == strRoleGuid)
            description = role.info;
    }
    const bool ok = private_impl::runWithWaitDialog(tr("Editing role"), [&] {
        return DATACore::UserManagerCore::instance()->EditOneRole(strRoleGuid, strRoleName,
                                                                  description);
    });
    if (!ok) {
        FormAddUserRole::instance()->stayOpen();
        PARSERCFG::PelkomessageBox::warning(FormAddUserRole::instance(), tr("Warn"),
                                            tr("Edit role fail!"), 1);
    }
}

void FormUserRoleControlPanel::on_pushButton_delete_clicked()
{
    if (!m_currentButton) {
        warnChooseRole();
        return;
    }
    if (!private_impl::checkWriteAllowed(nullptr))
        return;
    if (PARSERCFG::PelkomessageBox::warning(
            nullptr, tr("Warn"), tr("Delete the role, the account will not be able to log on"),
            3) != 1)
        return;
    // Button and guid are held in locals because the wait below runs an event loop, in which
    // m_currentButton may change.
    QPushButton *doomed = m_currentButton;
    const QString guid = m_roles.value(doomed).guid;
    const bool ok = private_impl::runWithWaitDialog(tr("Deleting role"), [&guid] {
        return DATACore::UserManagerCore::instance()->DeleteOneRole(guid);
    });
    if (!ok) {
        // The role is still there: its button stays selected.
        PARSERCFG::PelkomessageBox::warning(nullptr, tr("Warn"), tr("Delete role fail!"), 1);
        return;
    }
    // Taken while the button is still in the layout, as it decides which role is selected next.
    const int position = m_list->indexOf(doomed);
    m_list->removeWidget(doomed);
    m_roles.remove(doomed);
    delete doomed;
    // Reset before signalDeleteRole goes out, so no slot can reach the deleted button through it.
    m_currentButton = nullptr;
    // Ticks made for the deleted role have no role to go to any more.
    if (m_tree)
        m_tree->clearChanges();
    emit signalDeleteRole(guid);

    QPushButton *next = nullptr;
    // Prefers the button that moved into the gap, else the one above. From A, B, C, deleting B
    // selects C, now at index 1. Deleting C finds the stretch at index 2 and goes up to B.
    for (int i = qMin(position, m_list->count() - 1); i >= 0 && !next; --i)
        next = roleButtonAt(i);
    // The last role is gone: nothing is highlighted, and the edit and delete buttons ask for a
    // choice until a role is selected.
    if (!next)
        return;
    makeCurrent(next);
    announce(next);
}

// Arrow keys end here. The event stays accepted, so it does not travel on to the parent widget as
// an ignored key would.
void FormUserRoleControlPanel::keyPressEvent(QKeyEvent *event)
{
    if (isArrowKey(event->key()))
        return;
    QWidget::keyPressEvent(event);
}

// Treats releases like presses, so the parent never sees the release of an arrow key whose press
// was held back.
void FormUserRoleControlPanel::keyReleaseEvent(QKeyEvent *event)
{
    if (isArrowKey(event->key()))
        return;
    QWidget::keyReleaseEvent(event);
}

} // namespace MODULEHost
