/*
 * Edits an existing device in the form shared through the point dialog base. setDeviceInfo fills
 * the fields and remembers the GUID, which OK needs to tell the store which device to change. The
 * dialog is accepted only once the store reports success.
 */
#include <modulehost/editpointdlg.h>

#include "pointform_p.h"
#include "waitscope_p.h"

#include <modulehost/pointinput.h>

#include <cfgparser/pelkomessagebox.h>
#include <pelkodatacenter/usermanagercore.h>
#include <uiparts/myipaddredit.h>

#include <QLineEdit>
#include <QPushButton>

namespace MODULEHost {

namespace {

constexpr char Context[] = "MODULEHost::EditPointDlg";
constexpr QSize DialogSize(490, 490);

} // namespace

EditPointDlg::EditPointDlg(QWidget *parent) : PointDialogBase(false, Context, parent)
{
    setObjectName(QStringLiteral("MODULEHost__EditPointDlg"));
    setWindowTitle(tr("Dialog"));
    setFixedSize(DialogSize);

    pointform::Form &f = form();
    // Device number, type and channel count are shown but cannot be edited. The number's text is
    // still read on OK and sent back as it was loaded.
    f.deviceNoEdit->setEnabled(false);
    f.typeField->setEnabled(false);
    f.channelCountEdit->setEnabled(false);

    connect(f.sureBtn, &QPushButton::clicked, this, &EditPointDlg::slotEditOneDevice);
    connect(f.nameEdit, &QLineEdit::textChanged, this, &EditPointDlg::slotNameTextChanaged);
}

EditPointDlg::~EditPointDlg() = default;

void EditPointDlg::setDeviceInfo(const UDeviceInfo &info)
{
    pointform::Form &f = form();
    m_guid = info.guid;
    // The name filter is already connected, so a loaded name passes through it just like a typed
    // one.
    f.nameEdit->setText(info.name);
    f.deviceNoEdit->setText(info.devNo);
    f.ipEdit->settext(info.ip);
    f.portEdit->setText(QString::number(info.port));
    f.userNameEdit->setText(info.user);
    f.passwordEdit->setText(info.password);
    f.channelCountEdit->setText(QString::number(info.channelCount));
    // The cast is unchecked: it relies on the form of this dialog having a line edit as its type
    // field.
    static_cast<QLineEdit *>(f.typeField)->setText(tr(deviceTypeName(info.type)));
}

void EditPointDlg::slotNameTextChanaged(const QString &text)
{
    filterName(text);
}

void EditPointDlg::slotEditOneDevice()
{
    pointform::Form &f = form();
    // The checks run in this order, and the first to fail ends the attempt before any waiting
    // display or store call.
    if (!passesFirstChecks() || !passesAddressChecks())
        return;

    WaitScope wait(tr("Editing device..."));
    if (!DATACore::UserManagerCore::instance()->EditDevice(
            m_guid, f.deviceNoEdit->text(), f.nameEdit->text(), f.userNameEdit->text(),
            f.passwordEdit->text(), f.ipEdit->text(), f.portEdit->text().toInt())) {
        // Closed before the message box, so the waiting display does not stay up while the user
        // reads the error. The dialog then remains open with the entries kept.
        wait.close();
        PARSERCFG::PelkomessageBox::error(this, tr("Edit Devices"), tr("Edit device fail!"),
                                          PARSERCFG::PelkomessageBox::Ok);
        return;
    }
    wait.close();
    accept();
}

} // namespace MODULEHost
