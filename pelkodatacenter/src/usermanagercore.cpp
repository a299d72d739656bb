#include <pelkodatacenter/usermanagercore.h>

#include "fieldtext_p.h"
#include "usermanagercore_p.h"
#include <pelkodatacenter/accountcallbackevent.h>
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/eventsinks.h>

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <QDebug>

#include <exception>

namespace DATACore {

namespace {
UserManagerCore *_user_manager_core_instance_ptr = nullptr;

// Records per page of a local fetch: a page of the largest record stays
// small enough to be reused from the processor's cache.
constexpr int kLocalFetchPage = 256;

void registerMetaTypes()
{
    qRegisterMetaType<AccountInfo>("AccountInfo");
    qRegisterMetaType<RoleInfo>("RoleInfo");
    qRegisterMetaType<RolePermissionInfo>("RolePermissionInfo");
    qRegisterMetaType<UDeviceInfo>("UDeviceInfo");
    qRegisterMetaType<DeviceChancelInfo>("DeviceChancelInfo");
    qRegisterMetaType<UViewInfo>("UViewInfo");
    qRegisterMetaType<UViewChannelInfo>("UViewChannelInfo");
    qRegisterMetaType<RegionInfo>("RegionInfo");
    qRegisterMetaType<RegionChannelInfo>("RegionChannelInfo");
    qRegisterMetaType<UServerInfo>("UServerInfo");
    qRegisterMetaType<SERVERTYPE>("SERVERTYPE");
}
} // namespace

TextArg::TextArg(const QString &text) : m_bytes(toFieldText(text)) {}

UserManagerCore::UserManagerCore(QObject *parent) : QObject(parent)
{
    registerMetaTypes();
}

UserManagerCore::~UserManagerCore() = default;

UserManagerCore *UserManagerCore::instance()
{
    // GUI thread only.
    if (!_user_manager_core_instance_ptr)
        _user_manager_core_instance_ptr = new UserManagerCore(nullptr);
    return _user_manager_core_instance_ptr;
}

// ---- binding -------------------------------------------------------------

bool UserManagerCore::CreatePelkoInstance(const QString &ip, short port, bool network)
{
    const QByteArray address = toFieldText(ip);
    // The port travels as a short; ports above 32767 must not turn negative.
    m_root = CreatePelko(address.constData(), int(static_cast<unsigned short>(port)), network);
    setBizPelkoClient_Create_Success(m_root != nullptr);
    return m_created;
}

void UserManagerCore::ReleasePelkoInstance()
{
    if (!m_created)
        return;
    try {
        DestroyPelko(m_root);
    } catch (const std::exception &e) {
        qDebug() << Q_FUNC_INFO << "closing the account-system store failed:" << e.what();
    }
    m_root = nullptr;
    setBizPelkoClient_Create_Success(false);
}

bool UserManagerCore::ExportInterFace(QObject *receiver, const QString &ip, short port,
                                      bool network)
{
    try {
        if (!CreatePelkoInstance(ip, port, network))
            return false;
    } catch (const std::exception &e) {
        // A store that cannot be opened: report, never throw into the GUI.
        qDebug() << Q_FUNC_INFO << "opening the account-system store failed:" << e.what();
        m_root = nullptr;
        setBizPelkoClient_Create_Success(false);
        return false;
    } catch (...) {
        m_root = nullptr;
        setBizPelkoClient_Create_Success(false);
        return false;
    }
    // The local store hands a large fetch over a page at a time, which the
    // sinks gather into one answer: no fetch then builds its whole answer
    // twice, once as the library's records and once as the cache's.
    if (!network)
        BizPelkoSetLocalFetchPage(kLocalFetchPage);
    return bindInterfaces(m_root, receiver);
}

bool UserManagerCore::bindInterfaces(IBizPelko *root, QObject *receiver)
{
    m_root = root;
    setBizPelkoClient_Create_Success(root != nullptr);
    if (!m_root)
        return false;

    // All nine are read before any is tested.
    m_account = m_root->GetAccount();
    m_device = m_root->GetDevice();
    m_view = m_root->GetView();
    m_region = m_root->GetRegion();
    m_role = m_root->GetRole();
    m_server = m_root->GetServer();
    m_rolePermission = m_root->GetRolePermission();
    m_videoRegion = m_root->GetVideoRegion();
    m_alarmRegion = m_root->GetAlarmRegion();
    if (!m_account || !m_device || !m_view || !m_region || !m_role || !m_server ||
        !m_rolePermission || !m_videoRegion || !m_alarmRegion)
        return false;

    m_accountSink = IAccountEvent::instance();
    m_deviceSink = IDeviceEvent::instance();
    m_viewSink = IviewEvent::instance();
    m_regionSink = IRegionEvent::instance();
    m_roleSink = IRoleEvent::instance();
    m_serverSink = IServerEvent::instance();
    m_rolePermissionSink = IRolePermissionEvent::instance();
    m_videoRegionSink = IRegionRoleEvent::instance();
    m_alarmRegionSink = IAlarmRoleEvent::instance();

    // Each sink has its receiver before the library can call it.
    m_receiver = receiver;
    m_accountSink->setReceiver(receiver);
    m_deviceSink->setReceiver(receiver);
    m_viewSink->setReceiver(receiver);
    m_regionSink->setReceiver(receiver);
    m_roleSink->setReceiver(receiver);
    m_serverSink->setReceiver(receiver);
    m_rolePermissionSink->setReceiver(receiver);
    m_videoRegionSink->setReceiver(receiver);
    m_alarmRegionSink->setReceiver(receiver);

    m_root->SetAccountEvent(m_accountSink);
    m_root->SetDeviceEvent(m_deviceSink);
    m_root->SetViewEvent(m_viewSink);
    m_root->SetRegionEvent(m_regionSink);
    m_root->SetRoleEvent(m_roleSink);
    m_root->SetServerEvent(m_serverSink);
    m_root->SetRolePermissionEvent(m_rolePermissionSink);
    m_root->SetVideoRegionEvent(m_videoRegionSink);
    m_root->SetAlarmRegionEvent(m_alarmRegionSink);
    return true;
}

// ---- the request wait ----------------------------------------------------

bool UserManagerCore::waitForResult(int sid, int eventType, const QString &fetchKey,
                                    CallBackPayload *answer)
{
    return EventReceiver::instance()->waitFor(sid, eventType, fetchKey, answer);
}

bool UserManagerCore::runWrite(int sid, int eventType, CallBackPayload *answer)
{
    qDebug() << "sid:" << sid;
    if (sid < 0)
        return false;
    CallBackPayload local;
    CallBackPayload *payload = answer ? answer : &local;
    return waitForResult(sid, eventType, QString(), payload) && payload->result >= 0;
}

bool UserManagerCore::runFetch(int sid, int eventType, const QString &key, bool &ok,
                               CallBackPayload *answer)
{
    qDebug() << "sid" << sid;
    if (sid < 0) {
        ok = false;
        return false;
    }
    // A negative result (a refusal, or a server that never answered) fails
    // the fetch like a time-out does.
    ok = waitForResult(sid, eventType, key, answer) && answer->result >= 0;
    return ok;
}

// ---- start-up fetch ------------------------------------------------------

bool UserManagerCore::getCacheFromSDK()
{
    // All nine run whatever the earlier ones gave, so that the cache holds
    // everything that could be read.
    bool ok = false;
    bool allFetched = true;
    const auto note = [&](const auto &) { allFetched = allFetched && ok; };
    note(getRegionVideoFromSDK(QString(), ok));
    note(getOneRegionFromSDK(QString(), ok));
    note(fetchRegionChannels(QString(), ok));
    note(getDeviceFromSDK(QString(), ok));
    note(getDevChannelInfoFromSDK(QString(), ok));
    note(getViewFromSDK(QString(), ok));
    note(getViewChannelFromSDK(QString(), ok));
    note(getServersFromSDK(QString(), ok));
    note(getAlarmRegionFromSDK(QString(), ok));
    return allFetched;
}

} // namespace DATACore
