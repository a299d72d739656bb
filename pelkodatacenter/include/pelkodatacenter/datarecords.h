/*
 * Value types for accounts, roles, devices, channels, areas, views and servers, tied together by
 * guid strings instead of pointers. Because equality looks at the key alone, a list search finds a
 * record from a value with just its key filled in, but == cannot tell whether the other fields
 * were edited. Placement records embed a whole DeviceChancelInfo, so a change to one copy of a
 * channel does not reach the others by itself.
 */
#pragma once

#include <pelkodatacenter/pelkodatacenter_global.h>

#include <QList>
#include <QMetaType>
#include <QString>

// Records of the account system as the client sees them. Plain values; each
// cached type compares equal on its key fields only (exact text equality).

enum SERVERTYPE {
    // No enumerator has the value 3, so the numbers cannot be walked as an unbroken range.
    WindowsStorageServer = 1,
    X86MatrixServer = 2,
    AlarmServer = 4,
    EMapServer = 5,
    LinuxMatrixServer = 6,
    LinuxStorageServer = 7,
};

// Adds, deletes and edits list the seven kinds in the same order, so a delete is its add plus 7
// and an edit its add plus 14: REGION_ADD is 4, REGION_DELETE 11 and REGION_EDIT 18.
// EventReceiver's signals carry these codes as uchar, which limits them to 255.
enum OPERATORTYPE {
    OPERATOR_NONE = 0,
    ACCOUNT_ADD = 1,
    ROLE_ADD = 2,
    DEVICE_ADD = 3,
    REGION_ADD = 4,
    REGION_CHANNEL_ADD = 5,
    VIEW_ADD = 6,
    VIEW_CHANNEL_ADD = 7,
    ACCOUNT_DELETE = 8,
    ROLE_DELETE = 9,
    DEVICE_DELETE = 10,
    REGION_DELETE = 11,
    REGION_CHANNEL_DELETE = 12,
    VIEW_DELETE = 13,
    VIEW_CHANNEL_DELETE = 14,
    ACCOUNT_EDIT = 15,
    ROLE_EDIT = 16,
    DEVICE_EDIT = 17,
    REGION_EDIT = 18,
    REGION_CHANNEL_EDIT = 19,
    VIEW_EDIT = 20,
    VIEW_CHANNEL_EDIT = 21,
    // The fetch codes leave that pattern, having an extra kind and another order: REGION_GET is
    // 28, while 4 plus 21 gives ROLE_GET.
    ACCOUNT_GET = 22,
    DEVICE_GET = 23,
    DEVICE_CHANNEL_GET = 24,
    ROLE_GET = 25,
    VIEW_GET = 26,
    VIEW_CHANNEL_GET = 27,
    REGION_GET = 28,
    REGION_CHANNEL_GET = 29,
};

// Keyed by user name, as it has no guid. The comparison is case-sensitive, so "Admin" and "admin"
// are two accounts.
struct PELKODATACENTER_EXPORT AccountInfo
{
    QString user;
    QString password;
    QString phone;
    QString mail;
    QString roleGuid;
    bool operator==(const AccountInfo &other) const { return user == other.user; }
};

struct PELKODATACENTER_EXPORT RoleInfo
{
    QString guid;
    QString name;
    QString info;
    bool operator==(const RoleInfo &other) const { return guid == other.guid; }
};

struct PELKODATACENTER_EXPORT RolePermissionInfo
{
    QString guid;
    QString roleGuid;
    QString type;
    QString value;
    bool operator==(const RolePermissionInfo &other) const
    {
        // Both guids must match, so a lookup with the permission's guid alone misses a record
        // whose roleGuid is filled in.
        return guid == other.guid && roleGuid == other.roleGuid;
    }
};

// A pure link: both fields form the key, so changing either one makes it a different record.
struct PELKODATACENTER_EXPORT RoleRegionInfo
{
    QString roleGuid;
    QString regionGuid;
    bool operator==(const RoleRegionInfo &other) const
    {
        return roleGuid == other.roleGuid && regionGuid == other.regionGuid;
    }
};

// Same shape as RoleRegionInfo but a separate type, which lets overloads such as
// UserDataCache::updateInfoNode pick the right list.
struct PELKODATACENTER_EXPORT RegionAlarmInfo
{
    QString roleGuid;
    QString regionGuid;
    bool operator==(const RegionAlarmInfo &other) const
    {
        return roleGuid == other.roleGuid && regionGuid == other.regionGuid;
    }
};

// Links a view to a role, not to a single account.
struct PELKODATACENTER_EXPORT UserViewInfo
{
    QString roleGuid;
    QString viewGuid;
    bool operator==(const UserViewInfo &other) const
    {
        return roleGuid == other.roleGuid && viewGuid == other.viewGuid;
    }
};

// Integer fields start at 0 so that a not-found record is fully defined.
struct PELKODATACENTER_EXPORT UDeviceInfo
{
    QString guid;
    QString name;
    QString devNo;
    QString user;
    QString password;
    QString ip;
    int port = 0;
    int channelCount = 0;
    int status = 0;
    int vender = 0;
    int type = 0;
    int online = 0;
    bool operator==(const UDeviceInfo &other) const { return guid == other.guid; }
};

// The device and channel number stay out of the comparison, so channelGuid has to be unique across
// devices.
struct PELKODATACENTER_EXPORT DeviceChancelInfo
{
    QString channelGuid;
    QString channelName;
    QString deviceGuid;
    int channelNum = 0;
    bool operator==(const DeviceChancelInfo &other) const
    {
        return channelGuid == other.channelGuid;
    }
};

struct PELKODATACENTER_EXPORT UViewInfo
{
    QString guid;
    QString name;
    int divide = 0;
    bool operator==(const UViewInfo &other) const { return guid == other.guid; }
};

struct PELKODATACENTER_EXPORT UViewChannelInfo
{
    QString viewGuid;
    DeviceChancelInfo channel;
    int position = 0;
    bool operator==(const UViewChannelInfo &other) const
    {
        // The position is not compared: one channel at positions 0 and 3 of the same view counts
        // as the same record, and a search stops at the first.
        return viewGuid == other.viewGuid && channel.channelGuid == other.channel.channelGuid;
    }
};

// parentGuid turns the flat list into a tree. Moving an area under another parent leaves it equal
// to its old record.
struct PELKODATACENTER_EXPORT RegionInfo
{
    QString guid;
    QString parentGuid;
    QString name;
    int level = 0;
    QString info;
    bool operator==(const RegionInfo &other) const { return guid == other.guid; }
};

struct PELKODATACENTER_EXPORT RegionChannelInfo
{
    QString regionGuid;
    DeviceChancelInfo channel;
    bool operator==(const RegionChannelInfo &other) const
    {
        // A channel placed in two areas gives two distinct records, whatever name the embedded
        // copies carry.
        return regionGuid == other.regionGuid && channel.channelGuid == other.channel.channelGuid;
    }
};

struct PELKODATACENTER_EXPORT UServerInfo
{
    QString guid;
    QString name;
    QString ip;
    QString user;
    QString password;
    int port = 0;
    int type = 0;
    bool operator==(const UServerInfo &other) const { return guid == other.guid; }
};

// What a player needs to open one channel; never cached, so no equality.
struct PELKODATACENTER_EXPORT AllPlayViewInfo
{
    QString viewGuid;
    DeviceChancelInfo channel;
    int position = 0;
    // A copy taken when the record was filled, so later edits to the cached device do not show
    // here.
    UDeviceInfo device;
};

// The macro needs complete types and must stand at global scope, so these lines follow the
// definitions. They let the records travel in a QVariant.
Q_DECLARE_METATYPE(AccountInfo)
Q_DECLARE_METATYPE(RoleInfo)
Q_DECLARE_METATYPE(RolePermissionInfo)
Q_DECLARE_METATYPE(RoleRegionInfo)
Q_DECLARE_METATYPE(RegionAlarmInfo)
Q_DECLARE_METATYPE(UserViewInfo)
Q_DECLARE_METATYPE(UDeviceInfo)
Q_DECLARE_METATYPE(DeviceChancelInfo)
Q_DECLARE_METATYPE(UViewInfo)
Q_DECLARE_METATYPE(UViewChannelInfo)
Q_DECLARE_METATYPE(RegionInfo)
Q_DECLARE_METATYPE(RegionChannelInfo)
Q_DECLARE_METATYPE(UServerInfo)
Q_DECLARE_METATYPE(AllPlayViewInfo)
Q_DECLARE_METATYPE(SERVERTYPE)
