#pragma once

#include <modulehost/modulehost_global.h>

#include <modulehost/pointdialogbase.h>

#include <pelkodatacenter/datarecords.h>

namespace MODULEHost {

// The modal dialog that changes one device the account system holds: name,
// address, port, account and password; number, type and channel count are
// shown only. A failed change shows a box and keeps the dialog open with the
// input; a change that went through closes it.
class MODULEHOST_EXPORT EditPointDlg : public PointDialogBase
{
    Q_OBJECT

public:
    explicit EditPointDlg(QWidget *parent = nullptr);
    ~EditPointDlg() override;

    // Fills the form from the record. The address goes in before the port, so
    // the port default that an address change raises gives way to the stored
    // port.
    void setDeviceInfo(const UDeviceInfo &info);

public slots:
    void slotNameTextChanaged(const QString &text);
    void slotEditOneDevice();

protected:
    void confirm() override { slotEditOneDevice(); }

private:
    QString m_guid;
};

} // namespace MODULEHost
