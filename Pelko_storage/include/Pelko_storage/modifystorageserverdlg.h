#pragma once

#include <Pelko_storage/pelko_storage_global.h>
#include <Pelko_storage/storagerecords.h>

#include <Pelko_commonUseLib/moveabledialog.h>
#include <pelkodatacenter/datarecords.h>

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace COMMONUSELIB {
class IpAddressFrame;
}

namespace PELKO_STORAGE_MODULE {

// The dialog in which the operator adds or edits a storage server: name, IP
// address, model (which gives the kind), port, user and password. It only
// checks the values, against the Linux storage servers already configured,
// and returns them; its caller stores them. Every refusal is a tool tip at
// the offending field. Run with exec(), read with storageServerInfo().
class PELKO_STORAGE_EXPORT ModifyStorageServerDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    // Add mode for a null record, else edit mode showing the record with its
    // model locked.
    explicit ModifyStorageServerDlg(QWidget *parent = nullptr,
                                    const StorageServerInfo *info = nullptr);
    ~ModifyStorageServerDlg() override;

    // Keeps the model shown.
    void lockServerType();
    StorageServerInfo storageServerInfo() const;

private slots:
    void slotSaveBtClicked();
    void slotCancleBtClicked();
    void slotCurServerTypeChanged(int index);
    void slotLineEtTextChanged(QString text);

private:
    struct Form;

    void setupUi();
    void initDialog();
    void loadExistingServers();
    void setServerInfo(const StorageServerInfo *info);

    Form *m_form = nullptr;
    // The configured Linux storage servers, without the one edited.
    QList<UServerInfo> m_existingServers;
    QString m_editGuid;
};

} // namespace PELKO_STORAGE_MODULE
