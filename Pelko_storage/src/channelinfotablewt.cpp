#include <Pelko_storage/channelinfotablewt.h>

#include <Pelko_storage/storageinteractionport.h>

#include "channelreader_p.h"

#include <Pelko_commonUseLib/exitdeadline.h>

#include <QSet>
#include <QThread>
#include <QTimer>

namespace PELKO_STORAGE_MODULE {

namespace {

// Columns: the check box, then these.
constexpr int OrderColumn = 1;
constexpr int StatusColumn = 5;
// The result shown for a server not read because it still holds a read.
constexpr int NotReadResult = -1;

// A server as it is held: by the address its reads connect to.
QString serverOf(const LinuxChannelRead &read)
{
    return read.server().ip + QLatin1Char(':') + QString::number(read.server().port);
}

} // namespace

ChannelInfoTableWt::ChannelInfoTableWt(QWidget *parent, StorageInteractionPort *port)
    : COMMONUSELIB::TableWidget(parent, true),
      m_port(port ? port : StorageInteractionPort::instance()), m_timer(new QTimer(this))
{
    qRegisterMetaType<ChannelReadAnswer>();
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
    if (!m_readerThread)
        return;
    // A read on its way may end first; its answer is never taken.
    m_readerThread->quit();
    // A server that holds the read longer does not hold the client: the
    // thread is left to end on its own, and goes then with its reader.
    if (m_readerThread->wait(unsigned(COMMONUSELIB::ExitDeadline::waitMs(AbandonReadAfterMs))))
        delete m_readerThread;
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
    return !m_reading && isVisible() && m_port && m_port->linuxConnection() != 0;
}

void ChannelInfoTableWt::abandonOutdatedRead()
{
    if (!m_reading || !m_port || m_readConnection == m_port->linuxConnection())
        return;
    // As at destruction: the thread quits after the read and goes with its
    // reader; the answer only tells that the server may be read again. The
    // quit is queued behind the read, which may not have begun yet.
    m_abandonedReads.insert(m_read, m_readServer);
    QMetaObject::invokeMethod(
        m_reader, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
    m_readerThread = nullptr;
    m_reader = nullptr;
    m_reading = false;
    m_read = 0;
}

bool ChannelInfoTableWt::isHeld(const QString &server) const
{
    for (const QString &held : m_abandonedReads) {
        if (held == server)
            return true;
    }
    return false;
}

void ChannelInfoTableWt::startRead()
{
    m_readDue = false;
    m_timer->stop();
    // The read carries all it needs: the reader thread never reaches the
    // port, which may be gone before the read ends.
    const LinuxChannelRead read = m_port->linuxChannelRead();
    const QString server = serverOf(read);
    if (isHeld(server)) {
        // Its earlier read still runs: a second one would be held as well.
        applyChannels(NotReadResult, {});
        if (!m_stopped)
            m_timer->start(m_intervalMs);
        return;
    }
    m_reading = true;
    m_read = ++m_lastRead;
    m_readConnection = read.connection();
    m_readServer = server;
    if (!m_readerThread) {
        auto *thread = new QThread;
        m_readerThread = thread;
        thread->setObjectName(QStringLiteral("storageChannelReader"));
        m_reader = new ChannelReader;
        m_reader->moveToThread(thread);
        // The reader goes on its thread as that finishes. The thread deletes
        // itself once finished, which counts only for one the destructor gave
        // up on: any other the destructor deletes first, and that with it.
        connect(thread, &QThread::finished, m_reader, &QObject::deleteLater);
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        connect(m_reader, &ChannelReader::answered, this, &ChannelInfoTableWt::takeRead);
        thread->start();
    }
    const quint64 number = m_read;
    const quint64 rowChanges = m_rowChanges;
    ChannelReader *reader = m_reader;
    QMetaObject::invokeMethod(
        reader, [reader, read, number, rowChanges] { reader->read(read, number, rowChanges); },
        Qt::QueuedConnection);
}

void ChannelInfoTableWt::takeRead(const ChannelReadAnswer &answer)
{
    if (answer.read != m_read) {
        // An abandoned read ended: its server is read again, at once when
        // it is the one in use and its read is due or refreshing.
        const QString server = m_abandonedReads.take(answer.read);
        if ((m_readDue || !m_stopped) && mayRead() &&
            serverOf(m_port->linuxChannelRead()) == server)
            startRead();
        return;
    }
    m_reading = false;
    m_read = 0;
    // Only the answer of the connection in use, about the rows shown.
    if (m_port && answer.connection == m_port->linuxConnection() &&
        answer.rowChanges == m_rowChanges) {
        QList<StorageChannelInfo> channels = answer.channels;
        if (answer.result == 0)
            StorageInteractionPort::nameLinuxChannels(channels);
        applyChannels(answer.result, channels);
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
    if (!m_reading && !m_readDue)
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

void ChannelReader::read(const LinuxChannelRead &read, quint64 number, quint64 rowChanges)
{
    ChannelReadAnswer answer;
    answer.read = number;
    answer.connection = read.connection();
    answer.rowChanges = rowChanges;
    answer.result = read.run(answer.channels);
    emit answered(answer);
}

} // namespace PELKO_STORAGE_MODULE
