#include <Pelko_storage/channelinfotablewt.h>

#include <Pelko_storage/storageinteractionport.h>

#include <QSet>
#include <QTimer>

namespace PELKO_STORAGE_MODULE {

namespace {

// Columns: the check box, then these.
constexpr int OrderColumn = 1;
constexpr int StatusColumn = 5;

} // namespace

ChannelInfoTableWt::ChannelInfoTableWt(QWidget *parent, StorageInteractionPort *port)
    : COMMONUSELIB::TableWidget(parent, true),
      m_port(port ? port : StorageInteractionPort::instance()), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &ChannelInfoTableWt::slotTimeout);
    setHeaderViewColumnName({QString(), QObject::tr("Order No"), QObject::tr("Device Name"),
                             QObject::tr("Device No"), QObject::tr("Channel index"),
                             QObject::tr("Status")});
    setOrderBySectionEnabled(false);
    setSortingEnabled(false);
}

ChannelInfoTableWt::~ChannelInfoTableWt() = default;

bool ChannelInfoTableWt::isRefreshing() const
{
    return !m_stopped && m_timer->isActive();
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
    QList<StorageChannelInfo> channels;
    if (m_port->getLinuxChannels(channels) != 0) {
        const QString unknown = channelStatusText(QString());
        for (QTableWidgetItem *status : qAsConst(m_statusItems)) {
            if (status->text() != unknown)
                status->setText(unknown);
        }
        return;
    }
    QSet<QString> seen;
    seen.reserve(channels.size());
    for (const StorageChannelInfo &channel : qAsConst(channels)) {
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
    deleteAllRows();
    m_statusItems.clear();
    m_channels.clear();
    stopRefresh();
    setCheckAllBoxChecked(false);
}

void ChannelInfoTableWt::startRefresh()
{
    m_timer->start(m_intervalMs);
    m_stopped = false;
}

void ChannelInfoTableWt::stopRefresh()
{
    m_stopped = true;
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
    removeChannelRows(getCheckedRowsKeyValues());
}

void ChannelInfoTableWt::slotSetChannelsToStorage(const QStringList &channelList)
{
    deleteAllRows();
    m_statusItems.clear();
    m_channels.clear();
    setCheckAllBoxChecked(false);
    slotAddChannelsToStorage(channelList);
}

void ChannelInfoTableWt::slotAddChannelsToStorage(const QStringList &channelList)
{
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
    if (!m_stopped)
        refreshFromServer();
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
