#pragma once

#include <Pelko_electronicMap/electronicmap_global.h>
#include <Pelko_electronicMap/electronicmapsignals.h>

#include <Pelko_commonUseLib/moveabledialog.h>

#include <memory>

namespace PELKO_ELECTRONICMAP_MODULE {

// The dialog in which the operator enters the map server's name, IP address
// and port, to add it or to edit it. It checks that the three are filled
// (each refusal a tool tip at its field) and hands the record back; its
// caller stores it. Run with exec(), read with getServerInfo() when accepted.
class PELKO_ELECTRONICMAP_EXPORT ModifyEleMapServerDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    // Add mode for a null record, else edit mode showing the record.
    explicit ModifyEleMapServerDlg(QWidget *parent = nullptr,
                                   const EleMapServerInfo *info = nullptr);
    ~ModifyEleMapServerDlg() override;

    // Null: nothing. Otherwise edit mode: the record's values and guid; a
    // stored name longer than the usual 10 characters is shown whole.
    void setServerInfo(const EleMapServerInfo *info);
    // The fields, the kept guid (empty when adding), no user or password.
    EleMapServerInfo getServerInfo();

private slots:
    void slotSaveBtClicked();
    void slotCancleBtClicked();
    void slotLineEtTextChanged(QString text);

private:
    struct Form;

    void setupUi();

    std::unique_ptr<Form> m_form;
    QString m_guid;
};

} // namespace PELKO_ELECTRONICMAP_MODULE
