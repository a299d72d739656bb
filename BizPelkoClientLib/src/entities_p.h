/*
 * Joins each public entity interface to an atomic sink pointer, so that operations called on one
 * thread can have their results delivered on another. An operation returns before its local work
 * is done: it queues an event that carries the sink read at that moment, and a worker later runs
 * the event and calls the sink. The accessors at the end hand out the one shared object of each
 * kind, built on first use. The sink should be set before the first operation, since an event
 * queued with a null sink reports to nobody.
 */
#pragma once

// The nine entity objects: process-wide, each holding its kind's sink. Every
// operation reads the network flag once and takes the wire road or the local one.

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <atomic>

// Written by every CreatePelko, never cleared.
bool networkMode();
// Affects operations called afterwards; events already queued stay on the local road.
void setNetworkMode(bool network);

// Holds the sink without owning it. Queued events keep the raw pointer, so setting null does not
// recall them: a sink must outlive the operations started while it was set.
template <class Sink> class SinkHolder
{
public:
    // The acquire pairs with the release in setSink, so a thread that sees the pointer also sees
    // the sink object as it was fully built.
    Sink *sink() const { return m_sink.load(std::memory_order_acquire); }
    void setSink(Sink *sink) { m_sink.store(sink, std::memory_order_release); }

private:
    std::atomic<Sink *> m_sink{nullptr};
};

// Accounts are addressed by user name, where most other kinds use a guid.
class CBizPelkoAccountImpl : public IBizPelkoAccount, public SinkHolder<IBizPelkoAccountEvent>
{
public:
    int Add(const char *usr, const char *phone, const char *mail, const char *password,
            const char *roleguid) override;
    int Edit(const char *usr, const char *phone, const char *mail, const char *password,
             const char *roleguid) override;
    int Delete(const char *usr) override;
    int Get(const char *usr) override;
    int Login(const char *usr, const char *password) override;
    int Logout() override;
};

class CBizPelkoDeviceImpl : public IBizPelkoDevice, public SinkHolder<IBizPelkoDeviceEvent>
{
public:
    int Add(const char *name, const char *devnum, const char *usr, const char *pwd, const char *ip,
            int port, int chcount, int vender, int type) override;
    // Does no work on either road: nothing is queued and the sink is not called.
    int Reserved(int, int) override { return 0; }
    // Takes no number, type, vendor or channel count; these are given only to Add.
    int Edit(const char *guid, const char *name, const char *usr, const char *pwd, const char *ip,
             int port) override;
    int Delete(const char *guid) override;
    int Get(const char *guid) override;
    int ChannelGet(const char *devguid) override;
};

class CBizPelkoViewImpl : public IBizPelkoView, public SinkHolder<IBizPelkoViewEvent>
{
public:
    int Add(const char *name, int divide) override;
    int Edit(const char *guid, const char *name, int divide) override;
    int Delete(const char *guid) override;
    int Get(const char *guid) override;
    // A placement has no guid of its own in these calls; the view and channel guids together name
    // it.
    int ChannelAdd(const char *viewguid, const char *changuid, int position) override;
    int ChannelEdit(const char *viewguid, const char *changuid, int position) override;
    int ChannelDelete(const char *viewguid, const char *changuid) override;
    int ChannelGet(const char *viewguid) override;
};

class CBizPelkoRegionImpl : public IBizPelkoRegion, public SinkHolder<IBizPelkoRegionEvent>
{
public:
    int Add(const char *name, const char *pguid, int level, const char *info) override;
    // Parent and level cannot be passed here, so an edit does not move a region within the tree.
    int Edit(const char *guid, const char *name, const char *info) override;
    int Delete(const char *guid) override;
    int Get(const char *guid) override;
    int ChannelAdd(const char *regguid, const char *changuid, const char *name) override;
    int ChannelEdit(const char *regguid, const char *changuid, const char *name) override;
    int ChannelDelete(const char *regguid, const char *changuid) override;
    int ChannelGet(const char *regguid) override;
};

class CBizPelkoRoleImpl : public IBizPelkoRole, public SinkHolder<IBizPelkoRoleEvent>
{
public:
    int Add(const char *name, const char *info) override;
    int Edit(const char *guid, const char *name, const char *info) override;
    int Delete(const char *guid) override;
    int Get(const char *guid) override;
};

class CBizPelkoServerImpl : public IBizPelkoServer, public SinkHolder<IBizPelkoServerEvent>
{
public:
    int Add(const char *name, const char *usr, const char *pwd, const char *ip, int port,
            int type) override;
    int Edit(const char *guid, const char *name, const char *usr, const char *pwd, const char *ip,
             int port) override;
    int Delete(const char *guid) override;
    int Get(const char *guid) override;
};

// Links a role to a region. There is no edit: changing a link means deleting the pair and adding
// another.
class CBizPelkoVideoRegionImpl : public IBizPelkoVideoRegion,
                                 public SinkHolder<IBizPelkoVideoRegionEvent>
{
public:
    int Add(const char *roleguid, const char *regguid) override;
    int Delete(const char *roleguid, const char *regguid) override;
    int Get(const char *roleguid) override;
};

class CBizPelkoAlarmRegionImpl : public IBizPelkoAlarmRegion,
                                 public SinkHolder<IBizPelkoAlarmRegionEvent>
{
public:
    int Add(const char *roleguid, const char *regguid) override;
    int Delete(const char *roleguid, const char *regguid) override;
    int Get(const char *roleguid) override;
};

class CBizPelkoRolePermissionImpl : public IBizPelkoRolePermission,
                                    public SinkHolder<IBizPelkoRolePermissionEvent>
{
public:
    int Add(const char *roleguid, const char *type, const char *value) override;
    // Takes the permission's own guid, whereas Add and Get take the role's.
    int Delete(const char *guid) override;
    int Get(const char *roleguid) override;
};

// Each accessor returns a function-local static, so concurrent first calls still build just one
// object, and callers must not delete it.
CBizPelkoAccountImpl &accountImpl();
CBizPelkoDeviceImpl &deviceImpl();
CBizPelkoViewImpl &viewImpl();
CBizPelkoRegionImpl &regionImpl();
CBizPelkoRoleImpl &roleImpl();
CBizPelkoServerImpl &serverImpl();
CBizPelkoVideoRegionImpl &videoRegionImpl();
CBizPelkoAlarmRegionImpl &alarmRegionImpl();
CBizPelkoRolePermissionImpl &rolePermissionImpl();
