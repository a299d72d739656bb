#include <Pelko_playback/searchresultlist.h>

#include <QHeaderView>
#include <QTime>

#include <cstring>

namespace PELKO_PLAYBACK_MODULE {

namespace {

constexpr int RowHeight = 25;
constexpr int TimeColumnWidth = 102;

QString timeText(const QString &hhmmss)
{
    const QTime time = QTime::fromString(hhmmss, QStringLiteral("hhmmss"));
    return time.isValid() ? time.toString(QStringLiteral("hh:mm:ss")) : QString();
}

} // namespace

LocalRecordName parseLocalRecordName(const QString &name)
{
    LocalRecordName result;
    const QStringList parts = name.split(QLatin1Char('-'));
    QString timePart;
    if (parts.size() == 3) {
        const QStringList last = parts.at(2).split(QLatin1Char('.'));
        if (last.size() != 2)
            return result;
        timePart = last.at(0);
        result.normal = true;
    } else if (parts.size() == 4) {
        const QStringList last = parts.at(3).split(QLatin1Char('.'));
        if (last.size() != 2)
            return result;
        timePart = parts.at(2);
        result.alarm = last.at(0) == QLatin1String("alarm");
    } else {
        return result;
    }
    result.valid = true;
    result.time = timeText(timePart);
    return result;
}

SearchResultList::SearchResultList(QWidget *parent) : COMMONUSELIB::TableWidget(parent, false)
{
    initTable();
    connect(this, &QTableWidget::doubleClicked, this, &SearchResultList::slotVideoPlayback);
}

SearchResultList::~SearchResultList() = default;

void SearchResultList::initTable()
{
    setColumnCount(2);
    setHorizontalHeaderLabels({tr("Time"), tr("Type")});
    horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    setSortingEnabled(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    setColumnWidth(0, TimeColumnWidth);
}

void SearchResultList::clearResults()
{
    while (rowCount() > 0)
        deleteAllRows();
    m_recordByKey.clear();
}

void SearchResultList::appendRow(const QString &time, const QString &type, const QVariant &key)
{
    const int row = rowCount();
    insertRow(row);
    auto *timeItem = new QTableWidgetItem(time);
    timeItem->setTextAlignment(Qt::AlignCenter);
    timeItem->setData(KeyRole, key);
    auto *typeItem = new QTableWidgetItem(type);
    typeItem->setTextAlignment(Qt::AlignCenter);
    setItem(row, 0, timeItem);
    setItem(row, 1, typeItem);
}

void SearchResultList::showLocalRecords(const QStringList &names)
{
    m_remoteMode = false;
    // Sorting while rows come in would move every row once per insertion.
    const bool sorting = isSortingEnabled();
    setSortingEnabled(false);
    setUpdatesEnabled(false);
    const QString normal = tr("normal");
    const QString alarm = tr("alarm");
    for (const QString &name : names) {
        const LocalRecordName parsed = parseLocalRecordName(name);
        if (!parsed.valid)
            continue;
        appendRow(parsed.time, parsed.normal ? normal : parsed.alarm ? alarm : QString(), name);
    }
    setUpdatesEnabled(true);
    setSortingEnabled(sorting);
}

void SearchResultList::showRemoteRecords(const QList<RemoteRecord> &records)
{
    m_remoteMode = true;
    const bool sorting = isSortingEnabled();
    setSortingEnabled(false);
    for (const RemoteRecord &record : records) {
        const int key = rowCount();
        const QString start = QString::fromLatin1(
            record.video.szStartTime,
            int(strnlen(record.video.szStartTime, sizeof record.video.szStartTime)));
        appendRow(timeText(start), tr("normal"), key);
        m_recordByKey.insert(key, record.video);
        m_channelByKey.insert(key, record.channel);
    }
    setSortingEnabled(sorting);
    viewport()->update();
}

void SearchResultList::slotVideoPlayback(QModelIndex index)
{
    if (!index.isValid())
        return;
    const QTableWidgetItem *timeItem = item(index.row(), 0);
    if (!timeItem)
        return;
    if (m_remoteMode) {
        const int key = timeItem->data(KeyRole).toInt();
        _ST_RemoteVideo record;
        _ST_ChnInfo channel;
        std::memset(&record, 0, sizeof record);
        std::memset(&channel, 0, sizeof channel);
        if (m_recordByKey.contains(key))
            record = m_recordByKey.value(key);
        if (m_channelByKey.contains(key))
            channel = m_channelByKey.value(key);
        emit sigRemotePlaybackVideo(&record, &channel);
        return;
    }
    emit sigPlaybackVideo(m_recordDir + QLatin1Char('/') + timeItem->data(KeyRole).toString());
}

} // namespace PELKO_PLAYBACK_MODULE
