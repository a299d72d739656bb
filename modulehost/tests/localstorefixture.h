#pragma once

#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

// The data center on the client library's local store in a fresh folder, with
// an operator logged in: areas added through it are granted to the operator's
// role, so they show in the camera tree.
class LocalStoreFixture
{
public:
    ~LocalStoreFixture() { BizPelkoTestOnly_SetStoreFolder(nullptr); }

    static DATACore::UserManagerCore *core() { return DATACore::UserManagerCore::instance(); }

    bool open()
    {
        if (!m_store.isValid())
            return false;
        BizPelkoTestOnly_SetStoreFolder(QFile::encodeName(m_store.path()).constData());
        // Generous, as the other store fixtures: the account password hash
        // alone takes seconds under the sanitizers on a busy machine. A store
        // answer never waits for the whole time.
        DATACore::EventReceiver::instance()->setTimeOutMs(30000);
        if (!core()->ExportInterFace(DATACore::EventReceiver::instance(), QString(), 0, false) ||
            !core()->AddOneRole(QStringLiteral("operators"), QStringLiteral("live view")))
            return false;
        const QString role = createdGuid();
        return core()->AddOneAccount(QStringLiteral("operator"), QString(), QString(),
                                     QStringLiteral("s3cret"), role) &&
               core()->AccountLogin(QStringLiteral("operator"), QStringLiteral("s3cret"));
    }

    // The new device's guid; empty on failure. Its channels are numbered from 1.
    QString addDevice(const QString &devNo, int channels, int type = 2)
    {
        if (!core()->AddDevice(devNo, devNo, QStringLiteral("admin"), QStringLiteral("devpw"),
                               QStringLiteral("10.0.0.1"), 8000, channels, 1, type, 1))
            return QString();
        const QString guid = createdGuid();
        // The store makes the channels; fetch them into the cache.
        bool answered = false;
        core()->getDevChannelInfoFromSDK(QString(), answered);
        return answered ? guid : QString();
    }

    QString addArea(const QString &name)
    {
        return core()->AddOneRegion(name, QString(), 0, QString()) ? createdGuid() : QString();
    }

    QString channelGuid(const QString &deviceGuid, int number)
    {
        return core()->channelInfoByDeviceGUID(deviceGuid, number).channelGuid;
    }

    // Places channels first..first+count-1 of the device in the area, named "<area> <n>".
    bool place(const QString &areaGuid, const QString &deviceGuid, int first, int count)
    {
        for (int number = first; number < first + count; ++number) {
            if (!core()->AddRegionChannel(areaGuid, channelGuid(deviceGuid, number),
                                          QStringLiteral("cam %1").arg(number)))
                return false;
        }
        return true;
    }

private:
    static QString createdGuid()
    {
        return DATACore::UserDataCache::instance()->dataObj().property("guid").toString();
    }

    QTemporaryDir m_store;
};
