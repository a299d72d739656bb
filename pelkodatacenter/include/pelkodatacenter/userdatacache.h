#pragma once

#include <pelkodatacenter/datarecords.h>
#include <pelkodatacenter/pelkodatacenter_global.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace DATACore {

struct CallBackPayload;

// The in-memory copy of the account system that every view reads. One list
// per record type: a fetch answer replaces a list, successful writes update
// it record by record. Every change goes through the operations below, which
// follow one table of record kinds. GUI thread only; no lock.
class PELKODATACENTER_EXPORT UserDataCache : public QObject
{
    Q_OBJECT
public:
    // Codes of updateInfoNode.
    enum UpdateCode { AddNode = 1, DeleteNode = 2, EditNode = 3 };

    explicit UserDataCache(QObject *parent = nullptr);
    ~UserDataCache() override;

    static UserDataCache *instance();

    QList<AccountInfo> &list_account_Info() { return m_accounts; }
    QList<UDeviceInfo> &list_device_info() { return m_devices; }
    QList<DeviceChancelInfo> &list_device_channel_info() { return m_deviceChannels; }
    QList<UViewInfo> &list_view_info() { return m_views; }
    QList<UViewChannelInfo> &viewChannelInfo() { return m_viewChannels; }
    QList<RegionInfo> &list_region_info() { return m_regions; }
    QList<RegionChannelInfo> &list_region_channel_info() { return m_regionChannels; }
    QList<RoleInfo> &list_role_info() { return m_roles; }
    QList<RoleRegionInfo> &list_role_region_info() { return m_roleRegions; }
    QList<RegionAlarmInfo> &list_region_alarm_info() { return m_regionAlarms; }
    QList<UServerInfo> list_server_info() const { return m_servers; }
    const QList<RolePermissionInfo> &list_role_permission_info() const { return m_rolePermissions; }
    QList<UserViewInfo> listUserView() const { return m_userViews; }

    // Carries "sid", "result" and "guid" of the latest account-system answer.
    QObject &dataObj() { return m_dataObj; }

    void setList_account_Info(const QList<AccountInfo> &list) { m_accounts = list; }
    void setList_device_info(const QList<UDeviceInfo> &list) { m_devices = list; }
    void setList_device_channel_info(const QList<DeviceChancelInfo> &list);
    void setList_view_info(const QList<UViewInfo> &list) { m_views = list; }
    void setViewChannelInfo(const QList<UViewChannelInfo> &list) { m_viewChannels = list; }
    void setList_region_info(const QList<RegionInfo> &list) { m_regions = list; }
    void setList_region_channel_info(const QList<RegionChannelInfo> &list);
    void setList_role_info(const QList<RoleInfo> &list) { m_roles = list; }
    void setList_role_region_info(const QList<RoleRegionInfo> &list) { m_roleRegions = list; }
    void setList_role_alarm_info(const QList<RegionAlarmInfo> &list) { m_regionAlarms = list; }
    void setList_server_info(const QList<UServerInfo> &list) { m_servers = list; }
    void setList_role_permission_info(const QList<RolePermissionInfo> &list)
    {
        m_rolePermissions = list;
    }
    void setListUserView(const QList<UserViewInfo> &list) { m_userViews = list; }

    void updateInfoNode(AccountInfo &info, int code);
    void updateInfoNode(UDeviceInfo &info, int code);
    void updateInfoNode(DeviceChancelInfo &info, int code);
    void updateInfoNode(UViewInfo &info, int code);
    void updateInfoNode(RegionAlarmInfo &info, int code);
    void updateInfoNode(RoleRegionInfo &info, int code);
    void updateInfoNode(RoleInfo &info, int code);
    void updateInfoNode(RegionChannelInfo &info, int code);
    void updateInfoNode(RegionInfo &info, int code);
    void updateInfoNode(UViewChannelInfo &info, int code);
    void updateInfoNode(UServerInfo &info, int code);
    void updateInfoNode(RolePermissionInfo &info, int code);
    void updateInfoNode(UserViewInfo &info, int code);

    // Takes in the answer of event type `eventType` to a request: the bag gets
    // its "sid" and "result", a successful add of a kind with a guid its
    // "guid", and a fetch answer goes through applyFetch.
    void applyAnswer(int eventType, const QString &fetchKey, const CallBackPayload &answer);
    // A successful fetch answer replaces the cached records of `key` of the
    // kind it answers (every record of that kind for an empty key); a failed
    // one leaves the cache as it was. False when `eventType` answers no fetch.
    bool applyFetch(int eventType, const QString &key, const CallBackPayload &answer);
    // Takes a deleted device out of the cache: its channels with their area
    // placements and view channels, then the device. Returns the placements
    // removed, in cache order.
    QList<RegionChannelInfo> dropDevice(const QString &deviceGuid);

    // The channels of one device and the channel records of the placements in
    // one area, in cache order (an empty guid matches records with an empty
    // guid). Both read the list grouped by guid once, until it changes.
    QList<DeviceChancelInfo> deviceChannelInfoByCache(const QString &deviceGuid) const;
    QList<DeviceChancelInfo> regionChannelInfoByCache(const QString &regionGuid) const;
    // The guid of the first cached device with that number (empty when there
    // is none), and the guids of the areas in which the device's channels, or
    // the channel, are placed, one per placement, in cache order. Indexed as
    // the two above.
    QString deviceGuidByNumber(const QString &devNo) const;
    QStringList areasOfDevice(const QString &deviceGuid) const;
    QStringList areasOfChannel(const QString &channelGuid) const;

    // Appends the initials of a GB2312/GBK text to out: the pinyin initial
    // for each Chinese character, other bytes as Latin-1 characters.
    static void GetFirstLetter(const QByteArray &text, QString &out);

private:
    friend struct CacheKinds;
    struct Indexes;
    template <typename T> void update(const T &record, int code);
    // Called before the cache itself changes a list: drops what indexes it.
    template <typename T> void releaseIndexes(const QList<T> &list);

    QList<AccountInfo> m_accounts;
    QList<UDeviceInfo> m_devices;
    QList<DeviceChancelInfo> m_deviceChannels;
    QList<UViewInfo> m_views;
    QList<UViewChannelInfo> m_viewChannels;
    QList<RegionInfo> m_regions;
    QList<RegionChannelInfo> m_regionChannels;
    QList<RoleInfo> m_roles;
    QList<RoleRegionInfo> m_roleRegions;
    QList<RegionAlarmInfo> m_regionAlarms;
    QList<UServerInfo> m_servers;
    QList<RolePermissionInfo> m_rolePermissions;
    QList<UserViewInfo> m_userViews;
    QObject m_dataObj;
    std::unique_ptr<Indexes> m_indexes;
};

// The lower-cased initials by which areas and roles are ordered.
PELKODATACENTER_EXPORT QString initialsKey(const QString &name);

} // namespace DATACore
