#pragma once

#include <modulehost/commontableview.h>

#include <pelkodatacenter/datarecords.h>

#include <QList>
#include <QStringList>

namespace MODULEHost {

// The channels placed in one group: check box, running number, the channel's
// name within the group (its guid under Qt::UserRole + 1 identifies the row),
// device number, device IP address and channel number. A click on the address
// header sorts by the address as numbers; every sort moves the check marks
// with their rows and leaves the running numbers by position.
class MODULEHOST_EXPORT ChannelTableView : public PelkoCommonTableView
{
    Q_OBJECT

public:
    enum Column {
        SeqColumn = 1,
        ChannelNameColumn = 2,
        DeviceNumberColumn = 3,
        AddressColumn = 4,
        ChannelNumberColumn = 5,
    };

    explicit ChannelTableView(QWidget *parent = nullptr);
    ~ChannelTableView() override;

    // The row of that channel in that area, looked up in the data center.
    void appendChannelRow(const char *areaGuid, const char *channelGuid);
    void appendChannel(const DeviceChancelInfo &channel);
    void clearRows();
    QStringList checkedChannelGuids() const;
    void removeChannelRow(const QString &channelGuid);
    // The checked rows leave the table; records of area and channel guid, in
    // table order.
    QList<RegionChannelInfo> takeCheckedChannels(const char *areaGuid);
    QList<RegionChannelInfo> takeCurrentChannel(const char *areaGuid);
    void setChannelName(DeviceChancelInfo channel);
    // The channel guid of a row; empty for a row that is not there.
    QString rowChannelGuid(int row) const;
    int rowOfChannel(const QString &channelGuid) const;

public slots:
    void sortByIP(int column);

protected:
    void initTable() override;

private:
    void appendRow(const QString &channelGuid, const QString &name, const UDeviceInfo &device,
                   int channelNumber);

    // The first click on the address header sorts ascending.
    bool ipDescending = true;
};

} // namespace MODULEHost
