/*
 * Lists the devices that a search finds, one row per record, with the device number as the key for
 * later updates and removals. The fixed-size text fields of a record are turned into strings
 * first, then written to the cells. Whether the account and password come from the record or from
 * the defaults depends on the kind of search. Adding, updating and renumbering rows also report
 * the row count by signal.
 */
#include <modulehost/onlinetableview.h>

#include <modulehost/pointinput.h>

#include <codepage/codepage_qstring.h>

#include <QObject>

#include <cstring>

namespace MODULEHost {

namespace {

// A text field of the record: up to its NUL, never past the field.
template <std::size_t N> QString fieldText(const char (&field)[N])
{
    return QString::fromUtf8(field, int(strnlen(field, N)));
}

// The name a device without one is listed under.
QString typeWord(int type)
{
    // "card" to "bnvr"; nothing for an unknown type.
    return type >= 0 ? QString::fromLatin1(deviceTypeName(type)).toLower() : QString();
}

} // namespace

OnlineTableView::OnlineTableView(QWidget *parent) : DeviceTableView(parent)
{
    initTable();
}

OnlineTableView::~OnlineTableView() = default;

void OnlineTableView::initTable()
{
    setColumns({QObject::tr("SeqNum"), QObject::tr("DeviceName"), QObject::tr("VistrelID"),
                QObject::tr("IPAddress"), QObject::tr("Port"), QObject::tr("Account"),
                QObject::tr("Password"), QObject::tr("ChannelCount"), QObject::tr("DeviceType")});
}

QString OnlineTableView::recordName(const ST_Device &record)
{
    // The name is in the system code page; keep it inside its field.
    char name[sizeof record.szDevName + 1] = {};
    // The array is zeroed and one longer than the field, so a name that fills the whole field
    // still ends in a NUL.
    std::memcpy(name, record.szDevName, sizeof record.szDevName);
    return ansiToQString(name);
}

QString OnlineTableView::recordNumber(const ST_Device &record)
{
    return fieldText(record.szDevNo);
}

QString OnlineTableView::recordAddress(const ST_Device &record)
{
    return fieldText(record.szDevIP);
}

void OnlineTableView::setCredentials(int row, const ST_Device &record, int kind)
{
    // Records of an OnvifSearch bring their own account and password; for other kinds the row gets
    // the configured defaults.
    const bool own = kind == OnvifSearch;
    setCellText(row, UserColumn, own ? fieldText(record.szUser) : defaultDeviceAccount());
    setPassword(row, own ? fieldText(record.szPassword) : defaultDevicePassword());
}

void OnlineTableView::addFoundDevice(const ST_Device &record, int kind)
{
    const int row = appendCheckRow();
    const QString number = recordNumber(record);
    setCellText(row, NumberColumn, number);
    setCellText(row, AddressColumn, recordAddress(record));
    setCellText(row, PortColumn, QString::number(record.nDevPort));
    setCredentials(row, record, kind);
    setCellText(row, ChannelCountColumn, QString::number(record.nChannelCount));
    setCellText(row, TypeColumn, QLatin1String(deviceTypeName(record.nDevType)));
    const QString name = recordName(record);
    // A nameless device of type 3 is listed as "ipc".
    setCellText(row, NameColumn, name.isEmpty() ? typeWord(record.nDevType) : name);
    // The hidden value here is the device number, where LocalTableView keeps a guid.
    item(row, NameColumn)->setData(HiddenRole, number);
    finishRow(row);
    emit sigCurrentWndRowCount(rowCount());
}

// Looks the row up by device number. A record without a row is not added, but the row count is
// reported all the same.
void OnlineTableView::updateFoundDevice(const ST_Device &record, int kind)
{
    const int row = rowOfNumber(recordNumber(record));
    if (row >= 0) {
        item(row, SeqColumn)->setData(Qt::DisplayRole, row + 1);
        setCellText(row, AddressColumn, recordAddress(record));
        setCellText(row, PortColumn, QString::number(record.nDevPort));
        // For other kinds the account and password already in the row stay, instead of being set
        // back to the defaults.
        if (kind == OnvifSearch)
            setCredentials(row, record, kind);
        setCellText(row, ChannelCountColumn, QString::number(record.nChannelCount));
    }
    emit sigCurrentWndRowCount(rowCount());
}

void OnlineTableView::removeFoundDevice(const QString &deviceNumber)
{
    // Goes from the bottom up, so that a removal does not shift the rows still to be looked at.
    // The loop runs on after a match, so rows that share the number all go.
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (cellText(row, NumberColumn) == deviceNumber)
            removeOneRow(row);
    }
}

QList<UDeviceInfo> OnlineTableView::checkedDevices()
{
    QList<UDeviceInfo> devices;
    for (int row = 0; row < rowCount(); ++row) {
        if (isRowChecked(row))
            devices << getRowDeviceInfo(row);
    }
    return devices;
}

void OnlineTableView::updateSeqNum()
{
    // The base renumbers first, so that listeners to the signal find the new numbers in place.
    DeviceTableView::updateSeqNum();
    emit sigCurrentWndRowCount(rowCount());
}

} // namespace MODULEHost
