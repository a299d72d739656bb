#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <Pelko_commonUseLib/moveabledialog.h>
#include <pelkodatacenter/datarecords.h>

#include <QList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace COMMONUSELIB {
class IpAddressFrame;
}

namespace PELKO_DIGITALMATRIX_MODULE {

// The dialog in which the user enters or edits one decoder server: name, IP
// address, type (X86 or Linux decoder), port, user and password. It only
// checks the values and returns them; its caller stores them. Every refusal
// is a tool tip at the offending field. Run with exec(), read with
// getServerInfo() when accepted.
class PELKO_DIGITALMATRIX_EXPORT ModifyDigitalMatrixServerDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    // Add mode for a null record, else edit mode showing the record.
    explicit ModifyDigitalMatrixServerDlg(QWidget *parent = nullptr,
                                          const DigitalMatrixServerInfo *info = nullptr);
    ~ModifyDigitalMatrixServerDlg() override;

    // The fields as a record; user and password are empty for an X86 decoder.
    DigitalMatrixServerInfo getServerInfo();
    // Only the type shown can be saved.
    void disableServerType();

    // Runs the dialog modally over `parent` (adding for a null record, with
    // the type fixed when `fixedType`) and gives the saved record, or none.
    // The dialog is gone when this returns, so that whatever the caller does
    // next may destroy the parent without freeing the dialog twice.
    static std::optional<DigitalMatrixServerInfo>
    askServer(QWidget *parent, const DigitalMatrixServerInfo *info = nullptr,
              bool fixedType = false);

private slots:
    void slotSaveBtClicked();
    void slotCancleBtClicked();
    void slotServerTypeComBxIndexChanged(int index);
    void slotLineEtTextChanged(QString text);

private:
    struct Form;

    void setupUi();
    void retranslateUi();
    void init();
    void loadServers();
    void setServerInfo(const DigitalMatrixServerInfo *info);

    Form *m_form = nullptr;
    // The configured Linux decoders a new name or address must not repeat.
    QList<UServerInfo> m_duplicateList;
    QString m_guid;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
