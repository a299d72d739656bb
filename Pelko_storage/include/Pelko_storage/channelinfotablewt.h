#pragma once

#include <Pelko_storage/pelko_storage_global.h>
#include <Pelko_storage/storagerecords.h>

#include <Pelko_commonUseLib/peerline.h>
#include <Pelko_commonUseLib/tablewidget.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <map>
#include <memory>

class QTableWidgetItem;
class QTimer;

namespace PELKO_STORAGE_MODULE {

class StorageInteractionPort;

// The channels the connected Linux storage server records, with their states:
// order number, device name, device number, channel number and status, a
// check box per row. A row's key is the channel's account-system guid; a
// channel the account system does not know is keyed by its device number and
// channel number, so each still has a row of its own.
//
// The server is read off the GUI thread, over a connection of the read's own
// (never the port's interface), on a line of the table's own for that server
// (COMMONUSELIB::PeerLine), one read at a time, and only while the table is
// shown and the port is connected; a read due while the table is hidden runs
// when it is shown again. While started, the next read is due
// RefreshIntervalMs after the previous one ended. A read has the limit of the
// port's calls, past which it is a failed read. An answer is taken on the GUI
// thread, and only when the port still exists and is on the connection the
// read was made on, and no rows were added or removed since.
//
// A server that holds a read holds no other: a read due for a connection
// other than that of the read on its way abandons that read (left to end on
// its server's line, its answer dropped) and starts at once on the new
// server's line. A server whose earlier read has not ended (abandoned, or
// past its limit) is not read again until it ends; meanwhile each read due
// for it fails at once, and it is read as soon as the read ends. The
// destructor waits at most AbandonReadAfterMs (less at the client's end, see
// COMMONUSELIB::ExitDeadline) for a read on its way; one still running then
// is abandoned.
class PELKO_STORAGE_EXPORT ChannelInfoTableWt : public COMMONUSELIB::TableWidget
{
    Q_OBJECT

public:
    // The server updates its channel states about this often.
    static constexpr int RefreshIntervalMs = 5000;
    // Well inside the second in which the client closes whatever the server
    // does; a read of a server that answers takes milliseconds.
    static constexpr int AbandonReadAfterMs = 500;

    // Reads through the given port, else the module's one.
    explicit ChannelInfoTableWt(QWidget *parent = nullptr, StorageInteractionPort *port = nullptr);
    ~ChannelInfoTableWt() override;

    // Tests shorten the period; it applies from the next read.
    void setRefreshInterval(int ms) { m_intervalMs = ms; }
    bool isRefreshing() const { return !m_stopped; }
    // Whether a read is on its way (not counting those abandoned or past
    // their limit).
    bool isReading() const { return m_read != 0; }

    // Reads the server as soon as the table may (at once when shown,
    // connected and no read of this connection is on its way). The answer
    // adds the server's new channels, updates the states of the known ones
    // and removes the rows of the channels it no longer has; a failed read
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

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool mayRead() const;
    // A read on its way for a connection no longer in use is abandoned.
    void abandonOutdatedRead();
    void startRead();
    // The line of the server's reads, made at its first read.
    COMMONUSELIB::PeerLine &lineOf(const QString &server);
    // Whether an earlier read of that server has not ended yet; then the
    // table is told when it ends.
    bool isHeld(const QString &server);
    void heldReadEnded(const QString &server);
    // A read's answer, on the GUI thread.
    void takeRead(quint64 read, quint64 connection, quint64 rowChanges, int result,
                  QList<StorageChannelInfo> channels);
    void applyChannels(int result, const QList<StorageChannelInfo> &channels);
    QStringList rowTextsForChannel(const StorageChannelInfo &channel) const;
    void appendChannelRow(const QString &key, const StorageChannelInfo &channel);
    void removeChannelRows(const QStringList &keys);

    // Null once the port is gone: nothing is read, no answer taken.
    QPointer<StorageInteractionPort> m_port;
    // key -> that row's status cell; one entry per row.
    QHash<QString, QTableWidgetItem *> m_statusItems;
    // key -> the channel's record, as the server last reported it.
    QHash<QString, StorageChannelInfo> m_channels;
    QTimer *m_timer = nullptr;
    int m_intervalMs = RefreshIntervalMs;
    bool m_stopped = true;
    bool m_readDue = false;
    // Counts the rows' changes by writes: a read made before one is outdated.
    quint64 m_rowChanges = 0;
    // The read on its way: its number (0 none), connection, server and call.
    quint64 m_read = 0;
    quint64 m_readConnection = 0;
    QString m_readServer;
    std::shared_ptr<COMMONUSELIB::PeerCall> m_readCall;
    quint64 m_lastRead = 0;
    // The read lines by server ("ip:port"); an idle one goes at the next
    // read of another server.
    std::map<QString, std::unique_ptr<COMMONUSELIB::PeerLine>> m_lines;
    // Servers whose earlier read has not ended, each told when it does.
    QStringList m_held;
};

} // namespace PELKO_STORAGE_MODULE
