#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <Pelko_commonUseLib/moveabledialog.h>

#include <functional>

namespace PELKO_DIGITALMATRIX_MODULE {

class MatrixGroupTree;
class MatrixViewTree;

// The dialog in which the operator chooses what one monitor of the X86 wall
// shows: a saved view (the view page) or checked channels as fixed video or
// a turn show (the group page). It opens on the group page alone; "Set"
// hands the page's choice to the decoder and, once that succeeded, the
// dialog closes and forwards the page's finished signal. With no decoder
// connected, "Set" sends nothing.
class PELKO_DIGITALMATRIX_EXPORT SetChannelSource : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    explicit SetChannelSource(QWidget *parent = nullptr);
    ~SetChannelSource() override;

    // Passed on to both pages.
    void setMonitorIndex(int index);
    // The number of the decoder connection held now, 0 while none, asked at
    // each "Set" and by the group page around its question: the connection
    // may drop while the dialog is open. Without it, "Set" always sends.
    void setConnectionCheck(std::function<int()> connection);
    MatrixViewTree *viewPage() const;
    MatrixGroupTree *groupPage() const;

signals:
    void sigViewSetSource();
    void sigGroupSetSource();
    void sigSpliteButtonClicked(int splitCount);
    void sigSetViewFinished(int splitCount);
    void sigSetGroupFinished(int splitCount, bool turnShow);

public slots:
    void on__viewBtn_clicked(bool checked);
    void on__groupBtn_clicked(bool checked);
    void on__setBtn_clicked();

private:
    struct Form;
    void showGroupModeOnly();

    Form *ui = nullptr;
    int m_monitorIndex = 0;
    std::function<int()> m_connection;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
