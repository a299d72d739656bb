#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <Pelko_commonUseLib/moveabledialog.h>
#include <pelkodatacenter/datarecords.h>

#include <QList>
#include <QString>

namespace PELKO_DIGITALMATRIX_MODULE {

// The dialog in which the X86 wall page's operator adds or edits an X86
// decoder server: name, IP address and port (the type is fixed). It only
// checks the values against the configured X86 decoders and returns them;
// the page stores them. Every refusal is a tool tip at the offending field.
// Run with exec(), read matrixServerInfo() when accepted.
class PELKO_DIGITALMATRIX_EXPORT _ModifyDigitalMatrixServerDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    // Add mode for a null record, else edit mode showing the record.
    explicit _ModifyDigitalMatrixServerDlg(QWidget *parent = nullptr,
                                           const DigitalMatrixServerInfo *info = nullptr);
    ~_ModifyDigitalMatrixServerDlg() override;

    // The fields as a record of kind 1, without user or password.
    DigitalMatrixServerInfo matrixServerInfo() const;

private slots:
    void slotSaveBtClicked();
    void slotCancleBtClicked();
    void slotLineEtTextChanged(QString text);

private:
    struct Form;

    void initDialog();
    void loadExistingServers();
    void setServerInfo(const DigitalMatrixServerInfo *info);

    Form *ui = nullptr;
    // The configured X86 decoders a name or address must not repeat.
    QList<UServerInfo> existingServers;
    QString editGuid;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
