#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <Pelko_commonUseLib/moveabledialog.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace PELKO_DIGITALMATRIX_MODULE {

// Where a connected Linux decoder takes its upgrade from: USB, an HTTP(S) or
// an FTP address. Save checks the address, asks, and sends the request
// through DigitalMatrixInteractionPort::instance(); only a request the
// decoder accepted accepts the dialog, so exec() returning accepted means the
// upgrade has begun. A refused request, or one past its limit, is reported
// and the dialog stays; the operator's wait for the answer shows with
// Cancel, which also keeps the dialog open, unless the decoder had already
// begun to take the request: the dialog then ends with LeftTaken, since the
// decoder may be upgrading whatever the operator did.
class PELKO_DIGITALMATRIX_EXPORT LinuxMatrixUpgradeDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    // Upgrade type codes the decoder takes.
    enum UpgradeType { UsbUpgrade = 0, FtpUpgrade = 1, HttpUpgrade = 2 };
    // What exec() returns when the operator left the wait of a request the
    // decoder had begun to take.
    static constexpr int LeftTaken = 2;

    explicit LinuxMatrixUpgradeDlg(QWidget *parent = nullptr);
    ~LinuxMatrixUpgradeDlg() override;

    // The code of the chosen item; 0 for an index outside the list.
    int getUpgradeType() const;

    // Whether an address may be sent with that code: HTTP takes an http or
    // https address with a host, FTP an ftp address with a host, schemes in
    // any case; USB takes any (it sends none).
    static bool isValidAddress(int upgradeType, const QString &address);
    // What the decoder is sent for an address: its percent-encoded ASCII
    // form, the same address as a URL; empty for none.
    static QString sentAddress(const QString &address);

public slots:
    void slotSaveBtClicked();
    void slotCancleBtClicked();
    void slotUpgradeTypeCurIndexChanged(int index);

private:
    void setupUi();
    void init();

    QLabel *m_title = nullptr;
    QComboBox *m_upgradeType = nullptr;
    QLineEdit *m_urlLineEt = nullptr;
    QPushButton *m_saveBt = nullptr;
    QPushButton *m_cancleBt = nullptr;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
