#pragma once

#include <modulehost/customtree.h>

#include <pelkodatacenter/datarecords.h>

#include <QString>

class QTreeWidgetItem;

namespace MODULEHost {

// The map editor's list of the current area's channels that have no point
// yet: one plain row per channel, its name as text and its guid under
// Qt::UserRole. Rows are dragged onto the map. It follows the data center's
// channel signals for the area the store shows.
class MODULEHOST_EXPORT PointTree : public CustomTree
{
    Q_OBJECT

public:
    explicit PointTree(QWidget *parent = nullptr);

    // Appends a row at the end of the list.
    void addChannelItem(const QString &channelUid, const QString &name);
    // The first row of the channel leaves the list.
    void removeChannelItem(const QString &channelUid);
    // Renames the first row of the channel.
    void updateChannelItemName(const QString &channelUid, const QString &name);
    void clearChannels();

public slots:
    void slotAddRegionChannel(const RegionChannelInfo &channelInfo);
    void slotEditRegionChannel(const RegionChannelInfo &channelInfo);
    void slotDeleteRegionChannel(const QString &regionUid, const QString &channelUid);

private:
    // The first row of the channel, or null.
    QTreeWidgetItem *channelItem(const QString &channelUid) const;
};

} // namespace MODULEHost
