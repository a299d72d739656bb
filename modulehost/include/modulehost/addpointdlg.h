#pragma once

#include <modulehost/modulehost_global.h>

#include <modulehost/pointdialogbase.h>

#include <pelkodatacenter/datarecords.h>
#include <pelkodatacenter/usermanagercore.h>

namespace MODULEHost {

namespace pointform {
class RefusalTip;
}

// The modal dialog that adds one device by hand: checks the form field by
// field and as a whole, enforces the device limits of the installation, adds
// the device through the data center, fetches the channel list again and, when
// asked, places every channel in a group named after the device. The page that
// opens it runs it with exec() and refreshes its tables afterwards.
//
// Failures: input errors are tool tips and keep the dialog open, and so is a
// number the store refuses because it holds it already (another program added
// it); a refused write (role without "pointConfig") and a failed device add
// show a box and keep the input (a store that cannot be written says why:
// busy, read-only or full); a limit refusal, a channel list that never comes and a
// failed group step show a box and close the dialog.
class MODULEHOST_EXPORT AddPointDlg : public PointDialogBase
{
    Q_OBJECT

public:
    explicit AddPointDlg(QWidget *parent = nullptr);
    ~AddPointDlg() override;

    // 0 when one more device with tempItem's number is allowed, -1 when the
    // total limit, -2 when the ONVIF limit would be passed. Reads the limits of
    // the system configuration at every call.
    int IsAllowAddClient(UDeviceInfo tempItem);

public slots:
    void slotNameTextChanged(const QString &text);
    void slotDeviceNoChange(const QString &text);
    void slotAddOneDevice();

public:
    // Why the store could not be written, for a failed add's box (this
    // dialog's and the point settings page's); empty when it did not say.
    static QString storeRefusalText(DATACore::UserManagerCore::StoreRefusal refusal);

protected:
    void confirm() override { slotAddOneDevice(); }
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Steps of the add after the device exists; false when the dialog closed
    // on a failure.
    bool fetchChannels();
    bool placeInGroup(const QString &deviceGuid, const QString &name);

    // The store's refusal of the number, at the number field until it changes.
    pointform::RefusalTip *m_numberRefused;
};

} // namespace MODULEHost
