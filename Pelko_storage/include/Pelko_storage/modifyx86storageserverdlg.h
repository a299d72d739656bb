#pragma once

#include <Pelko_storage/pelko_storage_global.h>
#include <Pelko_storage/storagerecords.h>

#include <Pelko_commonUseLib/moveabledialog.h>
#include <pelkodatacenter/datarecords.h>

#include <QList>

namespace PELKO_STORAGE_MODULE {

// The dialog in which the user adds or edits a Windows storage server: name,
// IP address, port, user and password. It only checks the values against the
// configured Windows storage servers and returns them; its caller stores them.
// Every refusal is a tool tip at the offending field. Run with exec(), read
// with storageServerInfo() when accepted.
class PELKO_STORAGE_EXPORT ModifyX86StorageServerDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    // Add mode for a null record, else edit mode showing the record.
    explicit ModifyX86StorageServerDlg(QWidget *parent = nullptr,
                                       const StorageServerInfo *info = nullptr);
    ~ModifyX86StorageServerDlg() override;

    // The fields as a record of kind 1; the guid is empty in add mode.
    StorageServerInfo storageServerInfo() const;

private slots:
    void slotSaveBtClicked();
    void slotCancleBtClicked();
    void slotLineEtTextChanged(QString text);

private:
    struct Form;

    void setupUi();
    void retranslateUi();
    void initDialog();
    void loadExistingServers();
    void setServerInfo(const StorageServerInfo *info);

    Form *ui = nullptr;
    // The other Windows storage servers, whose names and addresses a server
    // must not repeat.
    QList<UServerInfo> existingServers;
    QString editGuid;
};

} // namespace PELKO_STORAGE_MODULE
