#include <Pelko_storage/channelinfotablewt.h>

#include <Pelko_storage/storageinteractionport.h>

#include <QSet>
#include <QTimer>

namespace PELKO_STORAGE_MODULE {

using COMMONUSELIB::PeerCall;
using COMMONUSELIB::PeerLine;

namespace {

// Columns: the check box, then these.
constexpr int OrderColumn = 1;
constexpr int StatusColumn = 5;
// The result shown for a server not read: it still holds a read, or the
// read got no answer in time.
constexpr int NotReadResult = -1;
// How long the table waits to hear that a held read ended: a day, after which
// the next read due asks again.
constexpr int HeldReadWatchMs = 24 * 3600 * 1000;

// A server as it is held: by the address its reads connect to.
QString serverOf(const LinuxChannelRead &read)
{
    return read.server().ip + QLatin1Char(':') + QString::number(read.server().port);
}

// What one read brought.
struct ReadAnswer
{
    int result = NotReadResult;
    QList<StorageChannelInfo> channels;
};

} // namespace

ChannelInfoTableWt::ChannelInfoTableWt(QWidget *parent, StorageInteractionPort *port)
    : COMMONUSELIB::TableWidget(parent, true),
      m_port(port ? port : StorageInteractionPort::instance()), m_timer(new QTimer(this))
{
    // Armed after each read: the period runs from the end of the last one.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ChannelInfoTableWt::slotTimeout);
    setHeaderViewColumnName({QString(), QObject::tr("Order No"), QObject::tr("Device Name"),
                             QObject::tr("Device No"), QObject::tr("Channel index"),
                             QObject::tr("Status")});
    setOrderBySectionEnabled(false);
    setSortingEnabled(false);
}

ChannelInfoTableWt::~ChannelInfoTableWt()
{
    // A read on its way may end first; its answer is never taken. A server
    // that holds it longer does not hold the client: the lines go without
    // waiting, and the read ends on its own.
    if (m_read != 0) {
        const auto line = m_lines.find(m_readServer);
        if (line != m_lines.end())
            line->second->waitIdle(AbandonReadAfterMs);
    }
}

QString ChannelInfoTableWt::channelStatusText(const QString &statusKey)
{
    if (statusKey == QLatin1String("connected"))
        return QObject::tr("connected");
    if (statusKey == QLatin1String("connecting"))
        return QObject::tr("connecting");
    if (statusKey == QLatin1String("nopower"))
        return QObject::tr("nopower");
    if (statusKey == QLatin1String("disconnect"))
        return QObject::tr("disconnect");
    return QObject::tr("unknown");
}

QString ChannelInfoTableWt::rowKey(const StorageChannelInfo &channel)
{
    // The channel number is the part after the last slash, so no two device
    // numbers give the same key; a guid never starts so.
    return channel.channelGuid.isEmpty()
               ? QStringLiteral("device:%1/%2").arg(channel.deviceNo).arg(channel.channelNo)
               : channel.channelGuid;
}

void ChannelInfoTableWt::refreshFromServer()
{
    m_readDue = true;
    abandonOutdatedRead();
    if (mayRead())
        startRead();
}

bool ChannelInfoTableWt::mayRead() const
{
    return m_read == 0 && isVisible() && m_port && m_port->linuxConnection() != 0;
}

void ChannelInfoTableWt::abandonOutdatedRead()
{
    if (m_read == 0 || !m_port || m_readConnection == m_port->linuxConnection())
        return;
    // As at destruction: it ends on its server's line, unheard; not sent
    // when it had not begun. The table hears when it has ended.
    m_readCall->drop();
    m_readCall.reset();
    m_read = 0;
    isHeld(m_readServer);
}

PeerLine &ChannelInfoTableWt::lineOf(const QString &server)
{
    std::unique_ptr<PeerLine> &line = m_lines[server];
    if (!line)
        line = std::make_unique<PeerLine>(QStringLiteral("storage channel reads ") + server);
    return *line;
}

bool ChannelInfoTableWt::isHeld(const QString &server)
{
    const auto line = m_lines.find(server);
    if (line == m_lines.end() || !line->second->isBusy())
        return false;
    if (!m_held.contains(server)) {
        m_held << server;
        // Behind the read on the line: it answers once the read has ended.
        line->second->post<int>(
            this, [] { return 0; },
            [this, server](PeerCall::End end, int) {
                m_held.removeAll(server);
                if (end == PeerCall::End::Answered)
                    heldReadEnded(server);
            },
            HeldReadWatchMs);
    }
    return true;
}

void ChannelInfoTableWt::heldReadEnded(const QString &server)
{
    // Read again at once when it is the server in use and a read is due or
    // the refresh runs.
    if ((m_readDue || !m_stopped) && mayRead() && serverOf(m_port->linuxChannelRead()) == server)
        startRead();
}

void ChannelInfoTableWt::startRead()
{
    m_readDue = false;
    m_timer->stop();
    // The read carries all it needs: its line never reaches the port, which
    // may be gone before the read ends.
    const LinuxChannelRead read = m_port->linuxChannelRead();
    const QString server = serverOf(read);
    if (isHeld(server)) {
        // Its earlier read still runs: a second one would be held as well.
        applyChannels(NotReadResult, {});
        if (!m_stopped)
            m_timer->start(m_intervalMs);
        return;
    }
    // The lines of other servers that hold nothing go, after the event now
    // handled (it may be one of their answers).
    for (auto line = m_lines.begin(); line != m_lines.end();) {
        if (line->first == server || m_held.contains(line->first) || line->second->isBusy()) {
            ++line;
            continue;
        }
        PeerLine::releaseLater(std::move(line->second));
        line = m_lines.erase(line);
    }
    m_read = ++m_lastRead;
    m_readConnection = read.connection();
    m_readServer = server;
    const quint64 number = m_read;
    const quint64 connection = read.connection();
    const quint64 rowChanges = m_rowChanges;
    m_readCall = lineOf(server).post<ReadAnswer>(
        this,
        [read] {
            ReadAnswer answer;
            answer.result = read.run(answer.channels);
            return answer;
        },
        [this, number, connection, rowChanges, server](PeerCall::End end, ReadAnswer answer) {
            if (end == PeerCall::End::Answered) {
                takeRead(number, connection, rowChanges, answer.result, answer.channels);
                return;
            }
            // Past its limit: a failed read, and the server is held until the
            // read ends, which the table hears.
            takeRead(number, connection, rowChanges, NotReadResult, {});
            isHeld(server);
        },
        m_port->callLimitMs());
    if (!m_readCall)
        takeRead(number, connection, rowChanges, NotReadResult, {});
}

void ChannelInfoTableWt::takeRead(quint64 read, quint64 connection, quint64 rowChanges, int result,
                                  QList<StorageChannelInfo> channels)
{
    if (read != m_read)
        return;
    m_read = 0;
    m_readCall.reset();
    // Only the answer of the connection in use, about the rows shown.
    if (m_port && connection == m_port->linuxConnection() && rowChanges == m_rowChanges) {
        if (result == 0)
            StorageInteractionPort::nameLinuxChannels(channels);
        applyChannels(result, channels);
    }
    if (m_readDue && mayRead())
        startRead();
    else if (!m_stopped)
        m_timer->start(m_intervalMs);
}

void ChannelInfoTableWt::applyChannels(int result, const QList<StorageChannelInfo> &channels)
{
    if (result != 0) {
        const QString unknown = channelStatusText(QString());
        for (QTableWidgetItem *status : qAsConst(m_statusItems)) {
            if (status->text() != unknown)
                status->setText(unknown);
        }
        return;
    }
    QSet<QString> seen;
    seen.reserve(channels.size());
    for (const StorageChannelInfo &channel : channels) {
        const QString key = rowKey(channel);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        QTableWidgetItem *status = m_statusItems.value(key);
        if (!status) {
            appendChannelRow(key, channel);
            continue;
        }
        m_channels.insert(key, channel);
        const QString text = channelStatusText(channel.status);
        if (status->text() != text)
            status->setText(text);
    }
    QStringList gone;
    for (auto it = m_statusItems.cbegin(); it != m_statusItems.cend(); ++it) {
        if (!seen.contains(it.key()))
            gone.append(it.key());
    }
    if (!gone.isEmpty())
        removeChannelRows(gone);
}

void ChannelInfoTableWt::clearTable()
{
    ++m_rowChanges;
    deleteAllRows();
    m_statusItems.clear();
    m_channels.clear();
    stopRefresh();
    setCheckAllBoxChecked(false);
}

void ChannelInfoTableWt::startRefresh()
{
    m_stopped = false;
    // A read on its way or due arms the period when it ends.
    if (m_read == 0 && !m_readDue)
        m_timer->start(m_intervalMs);
}

void ChannelInfoTableWt::stopRefresh()
{
    m_stopped = true;
    m_readDue = false;
    m_timer->stop();
}

QStringList ChannelInfoTableWt::channelGuids() const
{
    QStringList keys;
    keys.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        if (const QTableWidgetItem *order = item(row, OrderColumn))
            keys.append(order->data(Qt::UserRole).toString());
    }
    return keys;
}

QList<StorageChannelInfo> ChannelInfoTableWt::checkedChannels()
{
    QList<StorageChannelInfo> channels;
    for (const QString &key : getCheckedRowsKeyValues())
        channels.append(m_channels.value(key));
    return channels;
}

void ChannelInfoTableWt::removeCheckedRows()
{
    ++m_rowChanges;
    removeChannelRows(getCheckedRowsKeyValues());
}

void ChannelInfoTableWt::slotSetChannelsToStorage(const QStringList &channelList)
{
    ++m_rowChanges;
    deleteAllRows();
    m_statusItems.clear();
    m_channels.clear();
    setCheckAllBoxChecked(false);
    slotAddChannelsToStorage(channelList);
}

void ChannelInfoTableWt::slotAddChannelsToStorage(const QStringList &channelList)
{
    ++m_rowChanges;
    for (const QString &guid : channelList) {
        StorageChannelInfo channel = StorageInteractionPort::makeChannelInfo(guid);
        // One the account system no longer holds still gets its own row.
        if (channel.channelGuid.isEmpty())
            channel.channelGuid = guid;
        const QString key = rowKey(channel);
        if (!m_statusItems.contains(key))
            appendChannelRow(key, channel);
    }
    if (!channelList.isEmpty())
        setCheckAllBoxChecked(false);
}

void ChannelInfoTableWt::slotTimeout()
{
    // Due; a hidden table reads when it is shown again.
    if (!m_stopped)
        refreshFromServer();
}

void ChannelInfoTableWt::showEvent(QShowEvent *event)
{
    COMMONUSELIB::TableWidget::showEvent(event);
    if (!m_readDue)
        return;
    abandonOutdatedRead();
    if (mayRead())
        startRead();
}

QStringList ChannelInfoTableWt::rowTextsForChannel(const StorageChannelInfo &channel) const
{
    return {QString::number(rowCount() + 1), channel.deviceName, channel.deviceNo,
            QString::number(channel.channelNo), channelStatusText(channel.status)};
}

void ChannelInfoTableWt::appendChannelRow(const QString &key, const StorageChannelInfo &channel)
{
    insertBack(rowTextsForChannel(channel), key, {OrderColumn, 4});
    m_statusItems.insert(key, item(rowCount() - 1, StatusColumn));
    m_channels.insert(key, channel);
}

void ChannelInfoTableWt::removeChannelRows(const QStringList &keys)
{
    if (keys.isEmpty())
        return;
    for (const QString &key : keys) {
        m_channels.remove(key);
        if (QTableWidgetItem *status = m_statusItems.take(key))
            removeRow(status->row());
    }
    for (int row = 0; row < rowCount(); ++row) {
        if (QTableWidgetItem *order = item(row, OrderColumn))
            order->setData(Qt::DisplayRole, row + 1);
    }
    if (rowCount() == 0)
        setCheckAllBoxChecked(false);
}

} // namespace PELKO_STORAGE_MODULE
