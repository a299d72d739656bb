/*
 * Asks for a role name in one shared frameless dialog, checks it and passes it on by signal, for a
 * new role or for the rename of an existing one. An empty m_roleGuid means add and a filled one
 * means rename; that alone decides which signal OK emits. The dialog stores nothing itself, and a
 * slot that fails during the emit can keep it open through m_stayOpen. Since the instance keeps
 * its last text and guid, resetForAdd() has to run before it is shown, with setEditRole() after it
 * for a rename.
 */
#include <modulehost/formadduserrole.h>

#include "accountcommon_p.h"

#include <pelkodatacenter/usermanagercore.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace MODULEHost {

namespace {
// Role names are short labels in the role list.
constexpr int kRoleNameMaxLength = 10;
} // namespace

FormAddUserRole::FormAddUserRole(QWidget *parent) : UI_PARTS::MoveableDialog(parent)
{
    setObjectName(QStringLiteral("MODULEHost__FormAddUserRole"));
    setFixedSize(350, 180);
    setWindowTitle(QStringLiteral("Dialog"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(-1, 0, -1, 0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    titleRow->addStretch();
    m_title = new QLabel(tr("Add Role"), this);
    m_title->setObjectName(QStringLiteral("label_2"));
    m_title->setFixedSize(96, 30);
    m_title->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    titleRow->addWidget(m_title);
    titleRow->addStretch();
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("pushButton_close"));
    close->setFixedSize(18, 18);
    titleRow->addWidget(close);
    grid->addLayout(titleRow, 0, 0);
    grid->addItem(new QSpacerItem(20, 45, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);

    auto *nameRow = new QHBoxLayout;
    nameRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    nameRow->setSpacing(10);
    nameRow->addStretch();
    auto *label = new QLabel(
        QStringLiteral("<html><head/><body><p><span style=\" color:#ff0000;\">*</span>%1</p>"
                       "</body></html>")
            .arg(tr("Role Name:")),
        this);
    label->setObjectName(QStringLiteral("label"));
    label->setMinimumWidth(80);
    nameRow->addWidget(label);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("lineEdit_role_name"));
    m_name->setFixedSize(200, 23);
    m_name->setMaxLength(kRoleNameMaxLength);
    nameRow->addWidget(m_name);
    nameRow->addStretch();
    grid->addLayout(nameRow, 2, 0);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout"));
    buttonRow->setSpacing(10);
    buttonRow->setContentsMargins(-1, -1, -1, 15);
    buttonRow->addStretch();
    buttonRow->addStretch();
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("pushButton_Enter"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    for (QPushButton *button : {ok, cancel}) {
        button->setFixedSize(66, 26);
        // Focus does not turn these into the dialog's default button; Return is answered in
        // eventFilter() instead.
        button->setAutoDefault(false);
        button->setProperty("blueButton", true);
        buttonRow->addWidget(button);
    }
    buttonRow->addItem(new QSpacerItem(28, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    grid->addLayout(buttonRow, 4, 0);

    // Links the on_<objectName>_clicked slots by object name, so it must run after the buttons
    // exist, and renaming a button without its slot breaks the link.
    QMetaObject::connectSlotsByName(this);
    // The dialog filters its own events. Return and Escape arrive here as well when typed in the
    // line edit, which passes them on to its parent.
    installEventFilter(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setProperty("onelineeditdlg", true);
    m_name->setFocus();
    connect(m_name, &QLineEdit::textChanged, this, &FormAddUserRole::slotNameTextChanged);
}

FormAddUserRole::~FormAddUserRole() = default;

// Created on first use and without a parent. The QPointer turns null if the dialog is deleted, so
// the next call builds a new one instead of returning a dangling pointer.
FormAddUserRole *FormAddUserRole::instance()
{
    static QPointer<FormAddUserRole> dialog;
    if (!dialog)
        dialog = new FormAddUserRole(nullptr);
    return dialog;
}

void FormAddUserRole::resetForAdd()
{
    m_name->clear();
    m_roleGuid.clear();
    m_title->setText(tr("Add Role"));
    m_name->setFocus();
}

// Switches to rename mode by storing the guid. setText() emits textChanged too, so the name passes
// the same character check and length limit as typed text.
void FormAddUserRole::setEditRole(const QString &guid, const QString &name)
{
    m_roleGuid = guid;
    m_name->setText(name);
    m_title->setText(tr("Edit Role"));
}

void FormAddUserRole::on_pushButton_close_clicked()
{
    hide();
}

void FormAddUserRole::on_pushButton_cancel_clicked()
{
    hide();
}

void FormAddUserRole::slotNameTextChanged(const QString &lineEditStr)
{
    if (lineEditStr.isEmpty())
        return;
    if (!lineEditStr.contains(QLatin1Char('\'')) && !lineEditStr.contains(QLatin1Char('\\')))
        return;
    private_impl::showFieldTip(m_name, tr("Input can't be ' or \\ !"));
    QString cleaned = lineEditStr;
    cleaned.remove(QLatin1Char('\'')).remove(QLatin1Char('\\'));
    m_name->setText(cleaned);
}

void FormAddUserRole::on_pushButton_Enter_clicked()
{
    const QString name = m_name->text();
    if (name.isEmpty()) {
        private_impl::showFieldTip(m_name, tr("Role Name can't be empty!"));
        return;
    }
    // Every cached role counts, the hidden built-in one and the one being
    // renamed included.
    for (const RoleInfo &role : DATACore::UserManagerCore::instance()->GetRole()) {
        if (role.name == name) {
            private_impl::showFieldTip(m_name, tr("Role Name has exist!"));
            return;
        }
    }
    // Cleared before the emit, because connected slots run inside it and may ask through
    // stayOpen() to keep the dialog open. Clearing it later would lose that request.
    m_stayOpen = false;
    if (m_roleGuid.isEmpty())
        emit signal_new_Role(name);
    else
        emit signalEditRole(m_roleGuid, name);
    if (!m_stayOpen)
        hide();
}

// Swallows every key press that reaches the dialog itself, so the base class never acts on Return
// or Escape. Characters typed into the line edit are handled there and do not pass through this
// branch.
bool FormAddUserRole::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            on_pushButton_Enter_clicked();
        else if (key == Qt::Key_Escape)
            hide();
        return true;
    }
    return UI_PARTS::MoveableDialog::eventFilter(watched, event);
}

} // namespace MODULEHost
