/*
 * Holds what the dialogs for adding and editing a device have in common: the shared form, the
 * clean-up of its fields while the user types, and the checks before saving. The constructor
 * builds the form before it connects anything, because the signals come from the form's widgets.
 * Text changes go through filters that may set the field again, which raises the same slot until
 * nothing is left to change. Return and the other dialog keys come in through the event filter,
 * and confirm() is the way to the dialog's own saving.
 */
#include <modulehost/dialogkeys.h>
#include <modulehost/pointdialogbase.h>

#include "pointform_p.h"

#include <modulehost/pointinput.h>

#include <uiparts/myipaddredit.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

namespace MODULEHost {

namespace {

// Looked up under the context of the dialog at hand, which lupdate cannot
// follow: filed here under each.
[[maybe_unused]] const char *const SharedTexts[] = {
    QT_TRANSLATE_NOOP("MODULEHost::AddPointDlg", "Device Name can't be empty!"),
    QT_TRANSLATE_NOOP("MODULEHost::EditPointDlg", "Device Name can't be empty!"),
    QT_TRANSLATE_NOOP("MODULEHost::AddPointDlg", "IP address is wrong!"),
    QT_TRANSLATE_NOOP("MODULEHost::EditPointDlg", "IP address is wrong!"),
    QT_TRANSLATE_NOOP("MODULEHost::AddPointDlg", "Port can't be more than 65535!"),
    QT_TRANSLATE_NOOP("MODULEHost::EditPointDlg", "Port can't be more than 65535!"),
};

} // namespace

// The flag picks the form's variant, and the context is the one under which the dialog's texts are
// looked up first.
PointDialogBase::PointDialogBase(bool addForm, const char *context, QWidget *parent)
    : UI_PARTS::MoveableDialog(parent), m_form(std::make_unique<pointform::Form>()),
      m_context(context)
{
    pointform::Form &f = *m_form;
    pointform::build(this, f, addForm ? pointform::Kind::Add : pointform::Kind::Edit, context);
    // The dialog filters its own events, so that handleDialogKey() sees a key before the dialog's
    // usual handling does.
    installEventFilter(this);
    connect(f.cancelBtn, &QPushButton::clicked, this, &PointDialogBase::close);
    connect(f.portEdit, &QLineEdit::textChanged, this, &PointDialogBase::slotPortTextChanaged);
    connect(f.ipEdit, &UI_PARTS::MyIpAddrEdit::sigIPChange, this, &PointDialogBase::slotIPChange);
    connect(f.userNameEdit, &QLineEdit::textChanged, this,
            &PointDialogBase::slotUserNameTextChanged);
    connect(f.passwordEdit, &QLineEdit::textChanged, this,
            &PointDialogBase::slotPasswordTextChanged);
}

// Defined here because destroying the form needs its complete type, which pointform_p.h supplies.
PointDialogBase::~PointDialogBase() = default;

void PointDialogBase::filterName(const QString &text)
{
    pointform::filterQuotes(m_form->nameEdit, text, pointform::quoteTip(m_context));
}

// The permission comes first, so a user without it gets the warning and no remark about the name.
// Of the fields, only the name is checked here.
bool PointDialogBase::passesFirstChecks()
{
    if (!pointConfigWriteAllowed(this))
        return false;
    if (m_form->nameEdit->text().isEmpty()) {
        pointform::showFieldTip(m_form->nameEdit, QCoreApplication::translate(
                                                      m_context, "Device Name can't be empty!"));
        return false;
    }
    return true;
}

// Stops at the first field that fails, so one tip shows at a time, the address before the port.
bool PointDialogBase::passesAddressChecks()
{
    // An empty address and an empty port (0) are stored as they are.
    const QString ip = m_form->ipEdit->text();
    if (!ip.isEmpty() && !parseIPv4(ip)) {
        pointform::showFieldTip(m_form->ipEdit,
                                QCoreApplication::translate(m_context, "IP address is wrong!"));
        return false;
    }
    if (!isStorablePort(m_form->portEdit->text())) {
        pointform::showFieldTip(m_form->portEdit, QCoreApplication::translate(
                                                      m_context, "Port can't be more than 65535!"));
        return false;
    }
    return true;
}

void PointDialogBase::slotUserNameTextChanged(const QString &text)
{
    pointform::filterQuotes(m_form->userNameEdit, text, pointform::quoteTip(m_context));
}

void PointDialogBase::slotPasswordTextChanged(const QString &text)
{
    pointform::filterQuotes(m_form->passwordEdit, text, pointform::quoteTip(m_context));
}

void PointDialogBase::slotPortTextChanaged(const QString &text)
{
    // An empty field is left alone, so that the user can clear it and type anew.
    if (text.isEmpty())
        return;
    // Each call takes off at most one leading zero: "007" becomes "07", whose change signal brings
    // "7", where it stops.
    const QString next = normalisedPortStep(text);
    // Setting the text raises the next step until the text is stable.
    if (next != text)
        m_form->portEdit->setText(next);
}

// Replaces the port each time the address changes, as long as a device number is entered that does
// not start with N or n. An empty number leaves the port as it is.
void PointDialogBase::slotIPChange()
{
    // Cloud devices answer on the player's relay port once an address is known.
    if (!m_form->deviceNoEdit->text().isEmpty() && !isOnvifNumber(m_form->deviceNoEdit->text()))
        m_form->portEdit->setText(QStringLiteral("9101"));
}

bool PointDialogBase::eventFilter(QObject *watched, QEvent *event)
{
    // True keeps a handled key from the dialog; everything else goes on to the base class.
    if (watched == this && handleDialogKey(this, event, [this] { confirm(); }))
        return true;
    return UI_PARTS::MoveableDialog::eventFilter(watched, event);
}

} // namespace MODULEHost
