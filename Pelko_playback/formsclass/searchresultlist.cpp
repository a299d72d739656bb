/*
 * Lists found recordings by time and type, and on a double click asks for the chosen one to be
 * played. Local rows come from file names, taken apart by parseLocalRecordName, and carry the name
 * as their key; remote rows carry a number that leads to the record and channel kept in two maps.
 * One flag, m_remoteMode, tells slotVideoPlayback how to read the keys of the whole list. Both
 * show methods append, so clearResults has to come before rows of the other kind.
 */
#include <Pelko_playback/searchresultlist.h>

#include <QHeaderView>
#include <QTime>

#include <cstring>
#include <vector>

namespace PELKO_PLAYBACK_MODULE {

namespace {

constexpr int RowHeight = 25;
constexpr int TimeColumnWidth = 102;

// "hhmmss" as "hh:mm:ss"; empty when it is no time of day. Read by hand: the
// format parser is the slowest part of listing a busy day.
QString timeText(const QString &hhmmss)
{
    if (hhmmss.size() != 6)
        return QString();
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        const QChar high = hhmmss.at(2 * i);
        const QChar low = hhmmss.at(2 * i + 1);
        // isDigit() also accepts the digits of other scripts, whose codes lie above '9' and would
        // spoil the subtraction below.
        if (!high.isDigit() || !low.isDigit() || high.unicode() > '9' || low.unicode() > '9')
            return QString();
        parts[i] = (high.unicode() - '0') * 10 + (low.unicode() - '0');
    }
    // Digits alone do not make a time: "256000" has hour 25 and gives an empty text.
    if (!QTime::isValid(parts[0], parts[1], parts[2]))
        return QString();
    return hhmmss.left(2) + QLatin1Char(':') + hhmmss.mid(2, 2) + QLatin1Char(':') +
           hhmmss.mid(4, 2);
}

} // namespace

// Takes the time from the third part between dashes. "a-b-093015.x" is normal at 09:30:15, and
// "a-b-093015-alarm.x" is an alarm. Another count of dashes, or a last part without exactly one
// dot, leaves the result invalid; an unreadable time only leaves the time empty.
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
    // Set before sorting is switched on, which sorts by this indicator: latest first. The fixed
    // "hh:mm:ss" form makes text order the same as time order.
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

// Call with sorting off: otherwise setting the time could move the row before its type is set. The
// table takes ownership of both items.
void SearchResultList::setRow(int row, const QString &time, const QString &type,
                              const QVariant &key)
{
    auto *timeItem = new QTableWidgetItem(time);
    timeItem->setTextAlignment(Qt::AlignCenter);
    // The key sits in the item, so it stays with its recording when sorting moves the row.
    timeItem->setData(KeyRole, key);
    auto *typeItem = new QTableWidgetItem(type);
    typeItem->setTextAlignment(Qt::AlignCenter);
    setItem(row, 0, timeItem);
    setItem(row, 1, typeItem);
}

void SearchResultList::showLocalRecords(const QStringList &names)
{
    m_remoteMode = false;
    struct Row
    {
        QString name;
        LocalRecordName parsed;
    };
    std::vector<Row> rows;
    rows.reserve(size_t(names.size()));
    for (const QString &name : names) {
        LocalRecordName parsed = parseLocalRecordName(name);
        if (parsed.valid)
            rows.push_back({name, parsed});
    }
    // Rows are made in one go and sorted once: inserting and sorting row by
    // row costs a model update per row.
    const bool sorting = isSortingEnabled();
    setSortingEnabled(false);
    const QString normal = tr("normal");
    const QString alarm = tr("alarm");
    int row = rowCount();
    setRowCount(row + int(rows.size()));
    for (const Row &entry : rows) {
        setRow(row++, entry.parsed.time,
               entry.parsed.normal  ? normal
               : entry.parsed.alarm ? alarm
                                    : QString(),
               entry.name);
    }
    setSortingEnabled(sorting);
}

void SearchResultList::showRemoteRecords(const QList<RemoteRecord> &records)
{
    m_remoteMode = true;
    const bool sorting = isSortingEnabled();
    setSortingEnabled(false);
    int row = rowCount();
    setRowCount(row + records.size());
    for (const RemoteRecord &record : records) {
        // The row number before sorting serves as key. New rows start at rowCount(), so a second
        // batch after three rows gets keys from 3 on.
        const int key = row;
        // The length is bounded because a full array need not end in a null.
        const QString start = QString::fromLatin1(
            record.video.szStartTime,
            int(strnlen(record.video.szStartTime, sizeof record.video.szStartTime)));
        setRow(row++, timeText(start), tr("normal"), key);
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
    // Either column may be clicked; the key is in the time item.
    const QTableWidgetItem *timeItem = item(index.row(), 0);
    if (!timeItem)
        return;
    if (m_remoteMode) {
        const int key = timeItem->data(KeyRole).toInt();
        _ST_RemoteVideo record;
        _ST_ChnInfo channel;
        // A key without an entry then yields zeros and not stray stack content.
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
