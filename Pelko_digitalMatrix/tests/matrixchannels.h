#pragma once

// Devices and channels of the digital-matrix tests, added through the data
// center on the test's local store: each device's channels are numbered from 1
// and placed in one area, named "<device number> <channel>".

#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QString>
#include <QVariant>

struct MatrixDevice
{
    QString devNo;
    int type = 2;
    int channels = 1;
    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("devpw");
    QString ip = QStringLiteral("10.0.0.1");
    QString name = QStringLiteral("Gate");
};

// Adds the device and places its channels in a new area; the device's guid,
// empty on failure.
inline QString addMatrixDevice(const MatrixDevice &device)
{
    auto *core = DATACore::UserManagerCore::instance();
    auto createdGuid = [] {
        return DATACore::UserDataCache::instance()->dataObj().property("guid").toString();
    };
    if (!core->AddDevice(device.name, device.devNo, device.user, device.password, device.ip, 8000,
                         device.channels, 1, device.type, 1))
        return QString();
    const QString guid = createdGuid();
    bool answered = false;
    core->getDevChannelInfoFromSDK(QString(), answered);
    if (!answered ||
        !core->AddOneRegion(device.devNo + QStringLiteral(" area"), QString(), 0, QString()))
        return QString();
    const QString area = createdGuid();
    for (int number = 1; number <= device.channels; ++number) {
        const QString channel = core->channelInfoByDeviceGUID(guid, number).channelGuid;
        if (!core->AddRegionChannel(area, channel,
                                    QStringLiteral("%1 %2").arg(device.devNo).arg(number)))
            return QString();
    }
    return guid;
}

inline QString matrixChannelGuid(const QString &deviceGuid, int number)
{
    return DATACore::UserManagerCore::instance()
        ->channelInfoByDeviceGUID(deviceGuid, number)
        .channelGuid;
}
