#pragma once

// The point-settings store fixture with the helpers of the live-view tests:
// devices with addresses of their own, saved views and their channels as the
// store holds them.

#include <pointconfigstore.h>

class ViewStore : public PointConfigStore
{
public:
    // The new device's guid; empty on failure. Its channels are numbered from 1.
    QString addDevice(const QString &devNo, const QString &ip, int channels)
    {
        if (!core()->AddDevice(devNo, devNo, QStringLiteral("admin"), QStringLiteral("devpw"), ip,
                               8000, channels, 1, 2, 1))
            return QString();
        const QString guid = createdGuid();
        bool answered = false;
        core()->getDevChannelInfoFromSDK(QString(), answered);
        return answered ? guid : QString();
    }

    QString channelGuid(const QString &deviceGuid, int number)
    {
        return core()->channelInfoByDeviceGUID(deviceGuid, number).channelGuid;
    }

    // Channels play from their area placements: places channels 1..count of
    // the device in a new area.
    bool placeInArea(const QString &deviceGuid, int count)
    {
        const QString area = addArea(QStringLiteral("area"));
        if (area.isEmpty())
            return false;
        for (int number = 1; number <= count; ++number) {
            if (!core()->AddRegionChannel(area, channelGuid(deviceGuid, number),
                                          QStringLiteral("cam %1").arg(number)))
                return false;
        }
        return true;
    }

    QString addView(const QString &name, int divide)
    {
        return core()->AddView(name, divide) ? createdGuid() : QString();
    }

    QList<UViewInfo> storedViews()
    {
        bool answered = false;
        const QList<UViewInfo> views = core()->getViewFromSDK(QString(), answered);
        return answered ? views : QList<UViewInfo>();
    }

    // Position to channel guid of the view's stored channels.
    QMap<int, QString> storedViewChannels(const QString &viewGuid)
    {
        bool answered = false;
        QMap<int, QString> positions;
        for (const UViewChannelInfo &channel : core()->getViewChannelFromSDK(viewGuid, answered))
            positions.insert(channel.position, channel.channel.channelGuid);
        return positions;
    }
};
