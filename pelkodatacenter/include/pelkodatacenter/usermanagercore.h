#pragma once

#include <pelkodatacenter/arealist.h>
#include <pelkodatacenter/datarecords.h>
#include <pelkodatacenter/pelkodatacenter_global.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class IBizPelko;
class IBizPelkoAccount;
class IBizPelkoDevice;
class IBizPelkoView;
class IBizPelkoRegion;
class IBizPelkoRole;
class IBizPelkoServer;
class IBizPelkoRolePermission;
class IBizPelkoVideoRegion;
class IBizPelkoAlarmRegion;

namespace DATACore {

class IAccountEvent;
class IDeviceEvent;
class IviewEvent;
class IRegionEvent;
class IRoleEvent;
class IServerEvent;
class IRolePermissionEvent;
class IRegionRoleEvent;
class IAlarmRoleEvent;
struct CallBackPayload;

// The one facade through which the user interface reads and changes the
// account system. Every write and fetch is a blocking call of the GUI thread
// (a nested event loop, at most EventReceiver::timeOutMs()) that keeps the
// record cache current and announces changes with the signals below. A call
// fails (false, or a fetch's `ok` false with no records) when its request
// could not be made, got no answer in time, or was answered with a negative
// result; a failed call leaves the cache as it was.
class PELKODATACENTER_EXPORT UserManagerCore : public QObject
{
    Q_OBJECT
public:
    explicit UserManagerCore(QObject *parent = nullptr);
    ~UserManagerCore() override;

    static UserManagerCore *instance();

    // Binding to the client library.
    bool ExportInterFace(QObject *receiver, const QString &ip, short port, bool network);
    bool BizPelkoClient_Create_Success() const { return m_created; }
    // The part of ExportInterFace after CreatePelko: takes the entity
    // interfaces of `root` and registers the sinks, which post to `receiver`.
    // Also for tests that stand in for the client library.
    bool bindInterfaces(IBizPelko *root, QObject *receiver);

    // The role to which every new area is granted besides the creator's own.
    static QString defaultBuiltInRoleGuid() { return QStringLiteral("52607713"); }
    QString builtInRoleGuid() const { return m_builtInRoleGuid; }
    void setBuiltInRoleGuid(const QString &guid) { m_builtInRoleGuid = guid; }

    // Login and the logged-in user.
    bool AccountLogin(const QString &user, const QString &password);
    bool AccountLogout();
    bool isLoggedIn() const { return m_loggedIn; }
    QString userName() const { return m_userName; }
    QString password() const { return m_password; }
    RoleInfo userRole() const { return m_userRole; }
    QList<RoleInfo> GetRole() const;
    QList<RolePermissionInfo> userPermission() const { return m_permissions; }
    bool verifyPermission(const QString &key) const;

    // Accounts, roles and role permissions.
    bool AddOneAccount(const QString &user, const QString &phone, const QString &mail,
                       const QString &password, const QString &roleGuid);
    bool EditOneAccount(const QString &user, const QString &phone, const QString &mail,
                        const QString &password, const QString &roleGuid);
    bool DeleteOneAccount(const QString &user);
    bool AddOneRole(const QString &name, const QString &description);
    bool EditOneRole(const QString &guid, const QString &name, const QString &description);
    bool DeleteOneRole(const QString &guid);
    bool addRolePermission(const QString &roleGuid, const QString &type, const QString &value);
    bool deleteRolePermission(const RolePermissionInfo &permission);
    void deleteRolePermission(const QString &roleGuid, const QString &type);
    QList<AccountInfo> getAccountFromSDK(const QString &user, bool &ok);
    QList<RoleInfo> getRoleFromSDK(const QString &guid, bool &ok);
    QList<RolePermissionInfo> getRolePermissionFromSDK(const QString &key, bool &ok);
    QList<AccountInfo> GetAccount(const QString &user) const;
    QList<RoleInfo> GetRole(const QString &guid) const;
    QList<RolePermissionInfo> getRolePermission(const QString &guid) const;

    // Devices and channels.
    bool AddDevice(const QString &name, const QString &devNo, const QString &user,
                   const QString &password, const QString &ip, int port, int channelCount,
                   int vender, int type, int online);
    // Why the last AddDevice failed, where the local store said so: it holds a
    // device of that number already (written by this client or another
    // program), or it could not be written (busy: locked by another program;
    // read-only; full). None after a success and for any other failure: an
    // account server's refusal does not say why.
    enum class StoreRefusal { None, NumberTaken, Busy, ReadOnly, Full };
    StoreRefusal deviceAddRefusal() const { return m_deviceAddRefusal; }
    bool deviceNumberRefused() const { return m_deviceAddRefusal == StoreRefusal::NumberTaken; }
    bool EditDevice(const QString &guid, const QString &devNo, const QString &name,
                    const QString &user, const QString &password, const QString &ip, int port);
    bool DeleteDevice(const QString &guid);
    QList<UDeviceInfo> getDeviceFromSDK(const QString &guid, bool &ok);
    QList<DeviceChancelInfo> getDevChannelInfoFromSDK(const QString &deviceGuid, bool &ok);
    QList<UDeviceInfo> GetDevice(const QString &guid) const;
    UDeviceInfo getDevInfo(const QString &deviceGuid) const;
    UDeviceInfo getDeviceInfoByDeviceGuid(const QString &guid) const;
    UDeviceInfo getDeviceInfoByDeviceID(const QString &devNo) const;
    bool isExistByCloudNo(const QString &devNo) const;
    QList<DeviceChancelInfo> getDevChannelInfo(const QString &deviceGuid) const;
    DeviceChancelInfo getDevChannelInfoByChannelGuid(const QString &channelGuid) const;

    // Channel look-ups.
    DeviceChancelInfo channelInfoByDeviceNo(const QString &devNo, int channelNum) const;
    DeviceChancelInfo channelInfoByIP(const QString &ip, int channelNum) const;
    DeviceChancelInfo channelInfoByDeviceGUID(const QString &deviceGuid, int channelNum) const;
    // The channel as its first placement names it; a channel placed in no
    // area as its device's channel list names it.
    DeviceChancelInfo getChannelInfoByChannelGuid(const QString &channelGuid) const;
    AllPlayViewInfo getPlayerInfoByGuid(const QString &channelGuid) const;
    QList<DeviceChancelInfo> GetRegionChannel(const QString &regionGuid) const;
    QList<DeviceChancelInfo> getChannelInfoByAreaGuid(const QString &regionGuid) const;
    QList<DeviceChancelInfo> getRegionChannelByCache(const QString &regionGuid) const;
    DeviceChancelInfo getChannelInfoByAreaGuid(const QString &regionGuid,
                                               const QString &channelGuid) const;
    QList<RegionInfo> GetAreasWhereChannelIn(const QString &channelGuid) const;
    QList<DeviceChancelInfo> getRegionChannelFromSDK(const QString &regionGuid, bool &ok);

    // Areas and the channels placed in them.
    bool AddOneRegion(const QString &name, const QString &parentGuid, int level,
                      const QString &description);
    bool EditOneRegion(const QString &guid, const QString &name, const QString &description);
    // Whether the last AddOneRegion or EditOneRegion was refused because the
    // local store holds another group of that name (letter case aside), written
    // by this client or another program. An account server's refusal does not
    // say why: that is a failure like any other.
    bool groupNameRefused() const { return m_groupNameRefused; }
    bool DeleteOneRegion(const QString &guid);
    bool AddRegionChannel(const QString &regionGuid, const QString &channelGuid,
                          const QString &name);
    bool EditRegionChannel(const QString &regionGuid, const QString &channelGuid,
                           const QString &name);
    bool DeleteRegionChannel(const QString &regionGuid, const QString &channelGuid);
    bool deleteRegionChannel(const QString &channelGuid);
    QList<RegionInfo> getRegionData(const QString &guid, bool &ok);
    QList<RegionInfo> getOneRegionFromSDK(const QString &guid, bool &ok);
    RegionInfo getRegionByGuid(const QString &guid) const;
    bool groupNameExists(const QString &name) const;
    bool isExistByAreaName(const QString &name) const;
    QString getAreaUidByName(const QString &name) const;

    // Visible areas and the areas granted to roles.
    bool addRegionVideo(const QString &roleGuid, const QString &regionGuid);
    bool deleteRegionVideo(const QString &roleGuid, const QString &regionGuid);
    bool addAlarmRegion(const QString &roleGuid, const QString &regionGuid);
    bool deleteAlarmRegion(const QString &roleGuid, const QString &regionGuid);
    QList<RoleRegionInfo> getRegionVideo(const QString &roleGuid) const;
    QList<RegionAlarmInfo> getAlarmRegion(const QString &roleGuid) const;
    QList<RoleRegionInfo> getRegionVideoFromSDK(const QString &roleGuid, bool &ok);
    QList<RegionAlarmInfo> getAlarmRegionFromSDK(const QString &roleGuid, bool &ok);
    QList<RegionInfo> GetOneRegion(const QString &guid) const;
    QList<RegionInfo> getOneRegionByCache(const QString &guid) const;

    // The one filter of the pages' area lists. The role's video areas are
    // those of GetOneRegion (every cached area while nobody is logged in),
    // each once, in its order; the role's alarm areas are listed the same way
    // from its alarm grants; every area is the cache in its own order.
    QList<RegionInfo> listedAreas(AreaList list) const;
    bool isAreaListed(AreaList list, const QString &areaGuid) const;
    // The one rule of what a page or the alarm hub may reach. A list that
    // withholds nothing (holdsEveryArea) holds every channel the cache knows,
    // also one placed in no area; a list that withholds an area holds only
    // the channels placed in one of its areas, none placed nowhere.
    bool isChannelListed(AreaList list, const QString &channelGuid) const;
    // Whether the list withholds nothing: every area, nobody logged in, a
    // grant without an area, grants of every cached area, or no cached area
    // at all (a server without areas).
    bool holdsEveryArea(AreaList list) const;
    // Whether the device with that number lies in the list: one of its
    // channels is placed in an area of the list. A list that holds every
    // area withholds no device, also none placed nowhere or unknown here.
    bool isDeviceListed(AreaList list, const QString &devNo) const;

    // Views and the channels in their windows.
    bool AddView(const QString &name, int divide);
    bool EditView(const QString &guid, const QString &name, int divide);
    bool DeleteView(const QString &guid);
    bool AddViewChannel(const QString &viewGuid, const QString &channelGuid, int position);
    bool EditViewChannel(const QString &viewGuid, const QString &channelGuid, int position);
    bool DeleteViewChannel(const QString &viewGuid, const QString &channelGuid);
    bool deleteViewChannel(const QString &channelGuid);
    // True when every cached channel of the view was removed; stops at the
    // first failure.
    bool deleteViewAllChannel(const QString &viewGuid);
    bool saveViewChannel(const QString &viewGuid, QMap<int, QString> &positions);
    QList<UViewInfo> GetView(const QString &guid) const;
    bool viewNameExists(const QString &name) const;
    QList<UViewChannelInfo> GetViewChannel(const QString &viewGuid) const;
    QList<UViewInfo> getViewFromSDK(const QString &guid, bool &ok);
    QList<UViewChannelInfo> getViewChannelFromSDK(const QString &viewGuid, bool &ok);
    QList<UViewInfo> getViewData(const QString &guid);

    // Servers.
    bool AddServer(const QString &name, const QString &ip, const QString &user,
                   const QString &password, const int &port, const int &type);
    bool EditServer(const QString &guid, const QString &name, const QString &ip,
                    const QString &user, const QString &password, int port, int type);
    bool DeleteServer(const QString &guid, SERVERTYPE serverType);
    QList<UServerInfo> GetServers(const QString &guid) const;
    QList<UServerInfo> GetServersByType(SERVERTYPE serverType) const;
    QList<UServerInfo> getServersFromSDK(const QString &guid, bool &ok);
    bool isHaveAlarmServer() const;
    UServerInfo getAlarmServer() const;

    // Fills the whole cache after the login.
    bool getCacheFromSDK();

Q_SIGNALS:
    void signalAddView(const UViewInfo &viewInfo);
    void signalEditView(const UViewInfo &viewInfo);
    void signalDeleteView(const QString &viewguid);
    void signalAddDevice(const UDeviceInfo &devInfo);
    void signalEditDevice(const UDeviceInfo &devInfo);
    void signalDeleteDevice(const QString &devguid);
    void signalAddRegion(const RegionInfo &regionInfo);
    void signalEditRegioin(const RegionInfo &regionInfo);
    void signalDeleteRegion(const QString &uid);
    void signalAddRegionChannel(const RegionChannelInfo &regionInfo);
    void signalEditRegionChannel(const RegionChannelInfo &regionInfo);
    void signalDeleteRegionChannl(const QString &regionGuid, const QString &channelGuid);
    void signalAddViewChannel(const UViewChannelInfo &viewChInfo);
    void signalEditViewChannel(const UViewChannelInfo &viewChInfo);
    void signalDelViewChannel(const QString &regionGuid, const QString &chGuid);
    void signalAddServer(const UServerInfo &serverInfo);
    void signalEditServer(const UServerInfo &serverInfo);
    void signalDeleteServer(const QString &serverguid, SERVERTYPE serverType);
    void signalAddAccount(const AccountInfo &accountInfo);
    void signalDeleteAccount(const QString &name);
    void signalEditAccount(const AccountInfo &accountInfo);
    void signalAddRole(const RoleInfo &roleInfo);
    void signalEditRole(const RoleInfo &roleInfo);

protected:
    // Blocks until the answer of this request (sid and event type) or the
    // time-out; true when the answer came in time.
    bool waitForResult(int sid, int eventType, const QString &fetchKey, CallBackPayload *answer);

private:
    bool CreatePelkoInstance(const QString &ip, short port, bool network);
    void ReleasePelkoInstance();
    void setBizPelkoClient_Create_Success(bool created) { m_created = created; }

    // The request wait of a write: true when the answer came in time with a
    // result >= 0.
    bool runWrite(int sid, int eventType, CallBackPayload *answer = nullptr);
    // The request wait of a fetch: ok (also returned) tells whether the
    // answer came in time and reported success.
    bool runFetch(int sid, int eventType, const QString &key, bool &ok, CallBackPayload *answer);
    // Keeps for groupNameRefused whether a group add or edit was refused so.
    void noteGroupNameRefusal(bool written, int result, const QString &name);
    // getRegionChannelFromSDK without its answer list, which the start-up
    // fetch does not read.
    bool fetchRegionChannels(const QString &regionGuid, bool &ok);
    // The guids of the list's areas; `all` is set instead when the list
    // holds every cached area (see holdsEveryArea). Kept until the grants,
    // the areas or the login change, as it is asked for every alarm.
    QSet<QString> listedAreaGuids(AreaList list, bool *all) const;
    // What the role's list holds, read again when the grants, the areas or
    // the role changed; null for every area and while nobody is logged in.
    struct ListedAreas;
    const ListedAreas *listedAreasOf(AreaList list) const;
    bool isCachedArea(const QString &guid) const;
    // The area guids of the own role's grants of the list's kind, in cache
    // order (an empty guid grants every area).
    QStringList roleGrants(AreaList list) const;
    // GetOneRegion over these grants.
    QList<RegionInfo> grantedRegions(const QStringList &grants, const QString &guid) const;

    IBizPelko *m_root = nullptr;
    IBizPelkoAccount *m_account = nullptr;
    IBizPelkoDevice *m_device = nullptr;
    IBizPelkoView *m_view = nullptr;
    IBizPelkoRegion *m_region = nullptr;
    IBizPelkoRole *m_role = nullptr;
    IBizPelkoServer *m_server = nullptr;
    IBizPelkoRolePermission *m_rolePermission = nullptr;
    IBizPelkoVideoRegion *m_videoRegion = nullptr;
    IBizPelkoAlarmRegion *m_alarmRegion = nullptr;
    IAccountEvent *m_accountSink = nullptr;
    IDeviceEvent *m_deviceSink = nullptr;
    IviewEvent *m_viewSink = nullptr;
    IRegionEvent *m_regionSink = nullptr;
    IRoleEvent *m_roleSink = nullptr;
    IServerEvent *m_serverSink = nullptr;
    IRolePermissionEvent *m_rolePermissionSink = nullptr;
    IRegionRoleEvent *m_videoRegionSink = nullptr;
    IAlarmRoleEvent *m_alarmRegionSink = nullptr;
    bool m_created = false;
    QObject *m_receiver = nullptr;

    StoreRefusal m_deviceAddRefusal = StoreRefusal::None;
    bool m_groupNameRefused = false;

    bool m_loggedIn = false;
    QString m_userName;
    RoleInfo m_userRole;
    QString m_password; // in memory only, for the modules that sign in with it
    QList<RolePermissionInfo> m_permissions;

    QString m_builtInRoleGuid = defaultBuiltInRoleGuid();

    mutable std::unique_ptr<ListedAreas> m_listedVideoAreas;
    mutable std::unique_ptr<ListedAreas> m_listedAlarmAreas;
};

} // namespace DATACore
