#pragma once

#include <Pelko_storage/pelko_storage_global.h>
#include <Pelko_storage/storagerecords.h>

#include <Pelko_commonUseLib/tablewidget.h>

#include <QHash>
#include <QList>
#include <QStringList>

class QTableWidgetItem;
class QTimer;

namespace PELKO_STORAGE_MODULE {

class StorageInteractionPort;

// The channels the connected Linux storage server records, with their states:
// order number, device name, device number, channel number and status, a
// check box per row. A row's key is the channel's account-system guid; a
// channel the account system does not know is keyed by its device number and
// channel number, so each still has a row of its own. Refreshes in place from
// the server while started, every RefreshIntervalMs.
class PELKO_STORAGE_EXPORT ChannelInfoTableWt : public COMMONUSELIB::TableWidget
{
    Q_OBJECT

public:
    // The server updates its channel states about this often.
    static constexpr int RefreshIntervalMs = 5000;

    // Reads through the given port, else the module's one.
    explicit ChannelInfoTableWt(QWidget *parent = nullptr, StorageInteractionPort *port = nullptr);
    ~ChannelInfoTableWt() override;

    // Tests shorten the period; it applies from the next startRefresh.
    void setRefreshInterval(int ms) { m_intervalMs = ms; }
    bool isRefreshing() const;

    // Adds the server's new channels, updates the states of the known ones
    // and removes the rows of the channels it no longer has. A failed read
    // keeps the rows and shows every state as unknown.
    void refreshFromServer();
    // Removes every row and stops the refresh.
    void clearTable();
    void startRefresh();
    void stopRefresh();
    // The keys of all rows in row order.
    QStringList channelGuids() const;
    // The server's records of the checked rows (as read, or as sent for rows
    // not read back yet), in row order.
    QList<StorageChannelInfo> checkedChannels();
    void removeCheckedRows();

    // The translated state of a server status key; case-sensitive, anything
    // unknown reads as the translation of "unknown".
    static QString channelStatusText(const QString &statusKey);
    static QString rowKey(const StorageChannelInfo &channel);

public slots:
    // Replaces every row by the channels just set on the server; the refresh
    // keeps running.
    void slotSetChannelsToStorage(const QStringList &channelList);
    // Adds a row for each channel that has none yet.
    void slotAddChannelsToStorage(const QStringList &channelList);
    void slotTimeout();

private:
    QStringList rowTextsForChannel(const StorageChannelInfo &channel) const;
    void appendChannelRow(const QString &key, const StorageChannelInfo &channel);
    void removeChannelRows(const QStringList &keys);

    StorageInteractionPort *m_port = nullptr;
    // key -> that row's status cell; one entry per row.
    QHash<QString, QTableWidgetItem *> m_statusItems;
    // key -> the channel's record, as the server last reported it.
    QHash<QString, StorageChannelInfo> m_channels;
    QTimer *m_timer = nullptr;
    int m_intervalMs = RefreshIntervalMs;
    bool m_stopped = true;
};

} // namespace PELKO_STORAGE_MODULE
