#pragma once

// Local record objects: carry an add's or edit's arguments from the caller's
// thread to the worker. Change flags say which columns an edit writes.

#include <string>

class CBizPelkoUser
{
public:
    virtual ~CBizPelkoUser() = default;
    std::string username, phone, mail, password, roleguid;
    bool phoneChanged = false, mailChanged = false, passwordChanged = false,
         roleguidChanged = false;
};

class CBizPelkoRole
{
public:
    virtual ~CBizPelkoRole() = default;
    std::string guid, rolename, info;
    bool rolenameChanged = false, infoChanged = false;
};

class CBizPelkoRolePermission
{
public:
    virtual ~CBizPelkoRolePermission() = default;
    std::string guid, roleguid, type, value;
};

class CBizPelkoServer
{
public:
    virtual ~CBizPelkoServer() = default;
    std::string guid, name, usr, pwd, ip;
    int port = 0;
    int type = -1;
    bool nameChanged = false, usrChanged = false, pwdChanged = false, ipChanged = false,
         portChanged = false;
};

class CBizPelkoRegion
{
public:
    virtual ~CBizPelkoRegion() = default;
    std::string guid, name, pguid;
    int level = 0;
    std::string info;
    bool nameChanged = false, infoChanged = false;
};

// A grant of an area to a role: the role part holds the role's guid, the area
// part the area's guid.
class CBizPelkoVideoRegion
{
public:
    virtual ~CBizPelkoVideoRegion() = default;
    CBizPelkoRole role;
    CBizPelkoRegion region;
};

class CBizPelkoAlarmRegion : public CBizPelkoVideoRegion
{
};

class CBizPelkoDevice
{
public:
    virtual ~CBizPelkoDevice() = default;
    std::string guid, devnum, name;
    int type = 0;
    std::string ip;
    int port = 0;
    std::string user, pwd;
    int chcount = 0, status = 0, vender = 0;
    bool nameChanged = false, ipChanged = false, portChanged = false, userChanged = false,
         pwdChanged = false;
};

class CBizPelkoRegionChannel
{
public:
    virtual ~CBizPelkoRegionChannel() = default;
    std::string regguid, changuid, name;
    bool nameChanged = false;
};

class CBizPelkoView
{
public:
    virtual ~CBizPelkoView() = default;
    std::string guid, name;
    int divide = 0;
    bool nameChanged = false, divideChanged = false;
};

class CBizPelkoViewChannel
{
public:
    virtual ~CBizPelkoViewChannel() = default;
    std::string viewguid, changuid;
    int position = 0;
    bool positionChanged = false;
};
