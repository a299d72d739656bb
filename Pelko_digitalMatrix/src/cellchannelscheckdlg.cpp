/*
 * Lists the channels of one cell in a table with check boxes and asks for their removal, one
 * signal per channel. The dialog deletes nothing by itself: a row goes only when
 * slotDeleteChannelFromTable() reports success for its guid. Delete and Clear differ only in the
 * guids they collect; both end in requestDeletion(), which confirms once and then emits the
 * requests until they are done, the dialog is destroyed or slotDeletionLeft() is called.
 */
#include <Pelko_digitalMatrix/cellchannelscheckdlg.h>

#include "dialogparts_p.h"

#include <Pelko_commonUseLib/messagebox.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QPointer>
#include <QTableWidgetItem>
#include <QVBoxLayout>
#include <QVariant>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// Names come from the operators: a tool tip that looks like rich text would
// render their markup.
QString plainToolTip(const QString &text)
{
    // The paragraph tag makes every tip rich text, so the escaped name shows literally: a channel
    // called "<b>1</b>" appears with its tags. The pre setting keeps runs of spaces and prevents
    // wrapping.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

} // namespace

CellChannelsTableWt::CellChannelsTableWt(QWidget *parent) : COMMONUSELIB::TableWidget(parent, true)
{
    setObjectName(QStringLiteral("tableWidget"));
    setColumnCount(3);
    setHeaderViewColumnName({QString(), tr("Channel Name"), tr("Device Name")});
}

CellChannelsTableWt::~CellChannelsTableWt() = default;

void CellChannelsTableWt::setCellChannels(const QList<CellChannelInfo> &channels)
{
    deleteAllRows();
    auto *core = DATACore::UserManagerCore::instance();
    for (const CellChannelInfo &channel : channels) {
        // The device name takes two lookups, from channel guid to device guid and from there to
        // the name. The channel guid becomes the row's key, by which checks and deletions find the
        // row again.
        const DeviceChancelInfo cached = core->getDevChannelInfoByChannelGuid(channel.channelGuid);
        const QString deviceName = core->getDeviceInfoByDeviceGuid(cached.deviceGuid).name;
        insertBack({channel.channelName, deviceName}, channel.channelGuid);
        const int row = rowCount() - 1;
        for (int column : {1, 2}) {
            if (QTableWidgetItem *cell = item(row, column))
                cell->setToolTip(plainToolTip(cell->text()));
        }
    }
}

CellChannelsCheckDlg::CellChannelsCheckDlg(QWidget *parent) : COMMONUSELIB::MoveableDialog(parent)
{
    // setupUi() must come first, since init() sets the title and connects buttons that it creates.
    setupUi();
    init();
}

CellChannelsCheckDlg::~CellChannelsCheckDlg() = default;

void CellChannelsCheckDlg::setupUi()
{
    DialogFrame frame(this, "PELKO_DIGITALMATRIX_MODULE__CellChannelsCheckDlg",
                      "CellChannelsCheckDlg", QSize(400, 447), 35, true);
    QVBoxLayout *column = frame.column;
    m_title = frame.title;
    m_closeBt = frame.closeBt;

    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 10);
    m_tableWidget = new CellChannelsTableWt(this);
    body->addWidget(m_tableWidget);
    column->addLayout(body, 1);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(10, 0, 10, 15);
    buttonRow->setSpacing(20);
    m_deleteChannelsBt = makeBlueButton(this, "deleteChannelsBt", QSize(66, 26));
    m_deleteChannelsBt->setText(tr("Delete"));
    m_clearChannelsBt = makeBlueButton(this, "clearChannelsBt", QSize(66, 26));
    m_clearChannelsBt->setText(tr("Clear"));
    m_quitBt = makeBlueButton(this, "quitBt", QSize(66, 26));
    m_quitBt->setText(tr("Quit"));
    buttonRow->addStretch();
    for (QPushButton *button : {m_deleteChannelsBt, m_clearChannelsBt, m_quitBt})
        buttonRow->addWidget(button);
    buttonRow->addStretch();
    column->addLayout(buttonRow);
}

void CellChannelsCheckDlg::init()
{
    makeWhiteFrameless(this, Qt::Dialog);
    m_title->setText(tr("Cell Channels Check"));

    connect(m_quitBt, &QPushButton::clicked, this, &CellChannelsCheckDlg::slotQuitBtClicked);
    connect(m_closeBt, &QPushButton::clicked, this, &CellChannelsCheckDlg::slotClosedBtClicked);
    connect(m_deleteChannelsBt, &QPushButton::clicked, this,
            &CellChannelsCheckDlg::slotDeleteChannelsBtClicked);
    connect(m_clearChannelsBt, &QPushButton::clicked, this,
            &CellChannelsCheckDlg::slotClearChannelsBtClicked);
}

void CellChannelsCheckDlg::setCellChannels(const QList<CellChannelInfo> &channels)
{
    // Filling the table deletes all rows and their checks with them, so the checked guids are
    // saved first and checked again afterwards. A refresh thus keeps the operator's choice.
    const QStringList checked = m_tableWidget->getCheckedRowsKeyValues();
    m_tableWidget->setCellChannels(channels);
    for (const QString &channelGuid : checked)
        m_tableWidget->setCheckedByKeyValue(channelGuid);
}

void CellChannelsCheckDlg::slotQuitBtClicked()
{
    reject();
}

void CellChannelsCheckDlg::slotClosedBtClicked()
{
    reject();
}

void CellChannelsCheckDlg::slotDeleteChannelsBtClicked()
{
    if (m_tableWidget->rowCount() == 0)
        return;
    const QStringList checked = m_tableWidget->getCheckedRowsKeyValues();
    if (checked.isEmpty()) {
        COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"),
                                             tr("Please seclect channels to delete!"),
                                             COMMONUSELIB::MessageBox::Ok);
        return;
    }
    requestDeletion(tr("Make sure delete select channels from cell?"), checked);
}

void CellChannelsCheckDlg::slotClearChannelsBtClicked()
{
    if (m_tableWidget->rowCount() == 0)
        return;
    // The guids are copied before the first request, because each success removes a row: walking
    // the live table during the requests would shift the row numbers and skip channels.
    QStringList all;
    for (int row = 0; row < m_tableWidget->rowCount(); ++row)
        all.append(m_tableWidget->getRowKeyValue(row));
    requestDeletion(tr("Make sure clear channels from cell?"), all);
}

void CellChannelsCheckDlg::requestDeletion(const QString &question, const QStringList &channelGuids)
{
    if (COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"), question,
                                             COMMONUSELIB::MessageBox::Ok |
                                                 COMMONUSELIB::MessageBox::Cancel) !=
        COMMONUSELIB::MessageBox::Ok)
        return;
    // Each request waits for the decoder, and the dialog may go with its cell
    // meanwhile.
    const QPointer<CellChannelsCheckDlg> self(this);
    // Cleared for each run, so that a stop from an earlier run does not end this one after its
    // first request.
    m_deletionLeft = false;
    for (const QString &channelGuid : channelGuids) {
        emit signalDeleteChannelFromCell(channelGuid);
        // The pointer is tested first because the flag is a member and may be read only while the
        // dialog exists. If the stop comes during the second of three requests, the third is not
        // sent.
        if (!self || m_deletionLeft)
            return;
    }
}

void CellChannelsCheckDlg::slotDeletionLeft()
{
    // Only raises the flag; the loop in requestDeletion() sees it once the current signal has
    // returned.
    m_deletionLeft = true;
}

void CellChannelsCheckDlg::slotDeleteChannelFromTable(QString channelGuid, bool deleteSuccess)
{
    if (deleteSuccess) {
        m_tableWidget->deleteRowByKeyValue(channelGuid);
        return;
    }
    // On failure the row stays, as the channel is still in the cell, and the message does not stop
    // the remaining requests.
    COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"), tr("Delete channel from cell fail!"),
                                         COMMONUSELIB::MessageBox::Ok);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
