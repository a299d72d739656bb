#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <Pelko_commonUseLib/moveabledialog.h>
#include <Pelko_commonUseLib/tablewidget.h>

#include <QList>

class QLabel;
class QPushButton;

namespace PELKO_DIGITALMATRIX_MODULE {

// The channels of a cell with their devices' names: a check-box table keyed
// by channel guid.
class PELKO_DIGITALMATRIX_EXPORT CellChannelsTableWt : public COMMONUSELIB::TableWidget
{
    Q_OBJECT

public:
    explicit CellChannelsTableWt(QWidget *parent = nullptr);
    ~CellChannelsTableWt() override;

    // Empties the table, then one row per record, in order: the record's
    // channel name and its device's name (from the data center), each also
    // as the cell's tool tip, shown as plain text.
    void setCellChannels(const QList<CellChannelInfo> &channels);
};

// Lists a cell's channels and lets the operator delete some or all of them.
// It never talks to the decoder: it asks with signalDeleteChannelFromCell,
// and the cell answers through slotDeleteChannelFromTable, which removes the
// row or reports the failure. Connect both directly. A deletion left after
// the decoder had begun it changes no row: the cell reads its channels again
// and lists what the decoder holds (setCellChannels).
class PELKO_DIGITALMATRIX_EXPORT CellChannelsCheckDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    explicit CellChannelsCheckDlg(QWidget *parent = nullptr);
    ~CellChannelsCheckDlg() override;

    // Lists the channels; a row listed before keeps its check. The cell
    // lists them again once it has read what the decoder holds.
    void setCellChannels(const QList<CellChannelInfo> &channels);

signals:
    void signalDeleteChannelFromCell(QString channelGuid);

public slots:
    void slotQuitBtClicked();
    void slotDeleteChannelsBtClicked();
    void slotClearChannelsBtClicked();
    void slotClosedBtClicked();
    void slotDeleteChannelFromTable(QString channelGuid, bool deleteSuccess);
    // The operator left the wait of a deletion: the deletions asked with it
    // go no further.
    void slotDeletionLeft();

private:
    void setupUi();
    void init();
    // Asks the question; on Ok, one deletion request per key, until the
    // operator leaves the wait of one.
    void requestDeletion(const QString &question, const QStringList &channelGuids);

    QLabel *m_title = nullptr;
    QPushButton *m_closeBt = nullptr;
    CellChannelsTableWt *m_tableWidget = nullptr;
    QPushButton *m_deleteChannelsBt = nullptr;
    QPushButton *m_clearChannelsBt = nullptr;
    QPushButton *m_quitBt = nullptr;
    bool m_deletionLeft = false;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
