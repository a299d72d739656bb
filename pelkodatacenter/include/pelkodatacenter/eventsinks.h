/*
 * Bridges the client library's callback interfaces to Qt's event queue. Each sink implements one
 * library interface and takes its receiver pointer from SinkBase, so every singleton has a
 * receiver of its own that must be set before its results can be delivered. The sid goes through
 * unchanged, since EventReceiver::waitFor matches an answer by sid and event type together. Fetch
 * callbacks bring an array with its count, while edits and deletes bring just the sid and result.
 */
#pragma once

#include <pelkodatacenter/pelkodatacenter_global.h>

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <QObject>

#include <atomic>

namespace DATACore {

// Result sinks of the client library. Called on the library's threads; each
// only copies what the result carries into an IAccountCallBackEvent and posts
// it to the receiver, which handles it on the GUI thread. One object per
// class for the life of the process.
class SinkBase
{
public:
    // May run while a library thread is inside a callback, hence the atomic store. It protects the
    // pointer and not the object behind it, so the receiver must stay alive for as long as a
    // callback may still be using it.
    void setReceiver(QObject *receiver) { m_receiver.store(receiver); }
    // Load once per callback and keep the result: a second load may return another pointer.
    QObject *receiver() const { return m_receiver.load(); }

protected:
    // Null until setReceiver is called, so a result that arrives earlier finds no receiver.
    std::atomic<QObject *> m_receiver{nullptr};
};

class PELKODATACENTER_EXPORT IAccountEvent : public IBizPelkoAccountEvent, public SinkBase
{
public:
    static IAccountEvent *instance();
    // Unlike the other add callbacks this one brings no record; AccountInfo is keyed by user name
    // and has no guid to report.
    int OnAccountAdd(int sid, int result) override;
    int OnAccountEdit(int sid, int result) override;
    int OnAccountDelete(int sid, int result) override;
    // The count is the sole bound on the raw array.
    int OnAccountGet(int sid, int result, tabACCOUNT *records, int count) override;
    int OnAccountLogin(int sid, int result) override;
    int OnAccountLogout(int sid, int result) override;
};

class PELKODATACENTER_EXPORT IDeviceEvent : public IBizPelkoDeviceEvent, public SinkBase
{
public:
    static IDeviceEvent *instance();
    // The record lets a successful add report the new device's guid, which CallBackPayload::guid
    // carries on.
    int OnDeviceAdd(int sid, int result, tabDEVICEINFO *record) override;
    int OnDeviceEdit(int sid, int result) override;
    int OnDeviceDelete(int sid, int result) override;
    int OnDeviceGet(int sid, int result, tabDEVICEINFO *records, int count) override;
    // Device channels can be fetched through this sink but have no add, edit or delete callback,
    // unlike the channels of views and areas.
    int OnDeviceChannelGet(int sid, int result, tabCHANNELINFO *records, int count) override;
};

// Serves views and the channels placed in them; the event type keeps the two apart, as EvViewAdd
// and EvViewChannelAdd do.
class PELKODATACENTER_EXPORT IviewEvent : public IBizPelkoViewEvent, public SinkBase
{
public:
    static IviewEvent *instance();
    int OnViewAdd(int sid, int result, tabVIEWINFO *record) override;
    int OnViewEdit(int sid, int result) override;
    int OnViewDelete(int sid, int result) override;
    int OnViewGet(int sid, int result, tabVIEWINFO *records, int count) override;
    int OnViewChannelAdd(int sid, int result, tabVIEWCHANNELINFO *record) override;
    int OnViewChannelEdit(int sid, int result) override;
    int OnViewChannelDelete(int sid, int result) override;
    int OnViewChannelGet(int sid, int result, tabVIEWCHANNELINFO *records, int count) override;
};

// Built like the view sink: areas and their channel placements share one object and one receiver.
class PELKODATACENTER_EXPORT IRegionEvent : public IBizPelkoRegionEvent, public SinkBase
{
public:
    static IRegionEvent *instance();
    int OnRegionAdd(int sid, int result, tabREGIONINFO *record) override;
    int OnRegionEdit(int sid, int result) override;
    int OnRegionDelete(int sid, int result) override;
    int OnRegionGet(int sid, int result, tabREGIONINFO *records, int count) override;
    int OnRegionChannelAdd(int sid, int result, tabREGIONCHANNELINFO *record) override;
    int OnRegionChannelEdit(int sid, int result) override;
    int OnRegionChannelDelete(int sid, int result) override;
    int OnRegionChannelGet(int sid, int result, tabREGIONCHANNELINFO *records, int count) override;
};

class PELKODATACENTER_EXPORT IRoleEvent : public IBizPelkoRoleEvent, public SinkBase
{
public:
    static IRoleEvent *instance();
    int OnRoleAdd(int sid, int result, tabROLEINFO *record) override;
    int OnRoleEdit(int sid, int result) override;
    int OnRoleDelete(int sid, int result) override;
    int OnRoleGet(int sid, int result, tabROLEINFO *records, int count) override;
};

// There is no edit callback, in keeping with RoleRegionInfo, whose two fields are both key.
class PELKODATACENTER_EXPORT IRegionRoleEvent : public IBizPelkoVideoRegionEvent, public SinkBase
{
public:
    static IRegionRoleEvent *instance();
    int OnVideoRegionAdd(int sid, int result, tabVIDEOREGIONINFO *record) override;
    int OnVideoRegionDelete(int sid, int result) override;
    int OnVideoRegionGet(int sid, int result, tabVIDEOREGIONINFO *records, int count) override;
};

// Takes the same tabVIDEOREGIONINFO records as IRegionRoleEvent, so the compiler cannot catch a
// mix-up. Only the event type and the payload list, alarmRegions instead of videoRegions, tell
// alarm rights from video rights.
class PELKODATACENTER_EXPORT IAlarmRoleEvent : public IBizPelkoAlarmRegionEvent, public SinkBase
{
public:
    static IAlarmRoleEvent *instance();
    int OnAlarmRegionAdd(int sid, int result, tabVIDEOREGIONINFO *record) override;
    int OnAlarmRegionDelete(int sid, int result) override;
    int OnAlarmRegionGet(int sid, int result, tabVIDEOREGIONINFO *records, int count) override;
};

class PELKODATACENTER_EXPORT IServerEvent : public IBizPelkoServerEvent, public SinkBase
{
public:
    static IServerEvent *instance();
    int OnServerAdd(int sid, int result, tabSERVERINFO *record) override;
    int OnServerEdit(int sid, int result) override;
    int OnServerDelete(int sid, int result) override;
    int OnServerGet(int sid, int result, tabSERVERINFO *records, int count) override;
};

// A permission has a value beside its key, yet no edit result exists for it here, just add, delete
// and fetch.
class PELKODATACENTER_EXPORT IRolePermissionEvent : public IBizPelkoRolePermissionEvent,
                                                    public SinkBase
{
public:
    static IRolePermissionEvent *instance();
    int OnRolePermissionAdd(int sid, int result, tabROLEPERMISSIONINFO *record) override;
    int OnRolePermissionDelete(int sid, int result) override;
    int OnRolePermissionGet(int sid, int result, tabROLEPERMISSIONINFO *records,
                            int count) override;
};

} // namespace DATACore
