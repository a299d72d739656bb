#pragma once

// The data center on a local store of the test's own, with the devices and
// areas the alarm tests name, and the server simulation's record of what the
// alarm interface was sent.

#include "alarmsent.h"

#include <pointconfigstore.h>

#include <serversetup/serversetup_sim.h>

#include <QStringList>

class AlarmStore : public PointConfigStore
{
public:
    // The new device's guid (empty on failure); its channels are numbered from 1.
    QString addDevice(const QString &devNo, const QString &name, int type, int channels = 1)
    {
        if (!core()->AddDevice(name, devNo, QStringLiteral("admin"), QStringLiteral("devpw"),
                               QStringLiteral("10.1.0.1"), 8000, channels, 1, type, 1))
            return QString();
        const QString guid = createdGuid();
        bool answered = false;
        core()->getDevChannelInfoFromSDK(QString(), answered);
        return answered ? guid : QString();
    }

    // A new area holding the given channels (device guid, channel number), in
    // that order; its guid, or empty on failure.
    QString addArea(const QList<QPair<QString, int>> &channels)
    {
        const QString area = PointConfigStore::addArea(QStringLiteral("area"));
        if (area.isEmpty())
            return QString();
        for (const auto &channel : channels) {
            const QString guid =
                core()->channelInfoByDeviceGUID(channel.first, channel.second).channelGuid;
            if (guid.isEmpty() ||
                !core()->AddRegionChannel(area, guid, QStringLiteral("cam %1").arg(channel.second)))
                return QString();
        }
        return area;
    }

    QString addAlarmServer(const QString &name, const QString &ip, int port)
    {
        return core()->AddServer(name, ip, QStringLiteral("alarmuser"), QStringLiteral("alarmpw"),
                                 port, AlarmServer)
                   ? createdGuid()
                   : QString();
    }
};

// The alarm interface's calls named so ("alarm handleAlarm"), oldest first,
// once those asked so far have gone out.
inline std::vector<ServerSetupSim::Call> alarmCalls(const std::string &name)
{
    std::vector<ServerSetupSim::Call> out;
    // Read only once they went out; the test fails otherwise.
    if (!alarmServerIdle())
        return out;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
        if (call.name == name)
            out.push_back(call);
    return out;
}

// A call's arguments as one text, "|" between them.
inline QString joined(const ServerSetupSim::Call &call)
{
    QStringList args;
    for (const std::string &arg : call.args)
        args << QString::fromStdString(arg);
    return args.join(QLatin1Char('|'));
}
