/*
 * Manages views and the channels placed at numbered positions in them. Writes go to the client
 * library and reach the cache only after runWrite succeeds; changes to a view also emit a signal,
 * while changes to its channels do not. saveViewChannel only adds, so replacing the channels of a
 * view means clearing them with deleteViewAllChannel first. Lookups by guid or name read the
 * cache, and the methods ending in FromSDK return the client library's answer.
 */
#include <pelkodatacenter/usermanagercore.h>

#include "usermanagercore_p.h"
#include <pelkodatacenter/accountcallbackevent.h>
#include <pelkodatacenter/userdatacache.h>

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <QDebug>

namespace DATACore {

// ---- views ---------------------------------------------------------------

bool UserManagerCore::AddView(const QString &name, int divide)
{
    qDebug() << "add view param_name:" << name << " param_sDivide:" << divide;
    const int sid = m_view ? m_view->Add(TextArg(name), divide) : -1;
    CallBackPayload answer;
    if (!runWrite(sid, EvViewAdd, &answer))
        return false;
    // The answer supplies the guid under which the new view is cached; name and divide are taken
    // as passed in.
    UViewInfo view{answer.guid, name, divide};
    UserDataCache::instance()->updateInfoNode(view, UserDataCache::AddNode);
    emit signalAddView(view);
    return true;
}

bool UserManagerCore::EditView(const QString &guid, const QString &name, int divide)
{
    qDebug() << "edit view param_guid:" << guid << " param_name:" << name
             << " param_sDivide:" << divide;
    const int sid = m_view ? m_view->Edit(TextArg(guid), TextArg(name), divide) : -1;
    if (!runWrite(sid, EvViewEdit))
        return false;
    UViewInfo view{guid, name, divide};
    UserDataCache::instance()->updateInfoNode(view, UserDataCache::EditNode);
    emit signalEditView(view);
    return true;
}

bool UserManagerCore::DeleteView(const QString &guid)
{
    qDebug() << "delete view param_guid:" << guid;
    const int sid = m_view ? m_view->Delete(TextArg(guid)) : -1;
    if (!runWrite(sid, EvViewDelete))
        return false;
    // A record with nothing but the guid, so the cache has to find the view by that. This method
    // sends no deletes for the view's channels.
    UViewInfo view;
    view.guid = guid;
    UserDataCache::instance()->updateInfoNode(view, UserDataCache::DeleteNode);
    emit signalDeleteView(guid);
    return true;
}

bool UserManagerCore::AddViewChannel(const QString &viewGuid, const QString &channelGuid,
                                     int position)
{
    qDebug() << "add view channel param_view_guid:" << viewGuid
             << " param_channel_guid:" << channelGuid << " param_nPostion:" << position;
    const int sid =
        m_view ? m_view->ChannelAdd(TextArg(viewGuid), TextArg(channelGuid), position) : -1;
    if (!runWrite(sid, EvViewChannelAdd))
        return false;
    // The channel's details come from the local lookup, since the write returns none that are used
    // here.
    UViewChannelInfo entry{viewGuid, getDevChannelInfoByChannelGuid(channelGuid), position};
    // Only the cache learns of the new entry. Code that shows the view has to read GetViewChannel
    // again, as no signal is emitted.
    UserDataCache::instance()->updateInfoNode(entry, UserDataCache::AddNode);
    return true;
}

bool UserManagerCore::EditViewChannel(const QString &viewGuid, const QString &channelGuid,
                                      int position)
{
    qDebug() << "edit view channel param_view_guid:" << viewGuid
             << " param_channel_guid:" << channelGuid << " param_nPostion:" << position;
    const int sid =
        m_view ? m_view->ChannelEdit(TextArg(viewGuid), TextArg(channelGuid), position) : -1;
    if (!runWrite(sid, EvViewChannelEdit))
        return false;
    // Built anew with the new position; view and channel guid stay the same and name the entry
    // that is edited.
    UViewChannelInfo entry{viewGuid, getDevChannelInfoByChannelGuid(channelGuid), position};
    UserDataCache::instance()->updateInfoNode(entry, UserDataCache::EditNode);
    return true;
}

bool UserManagerCore::DeleteViewChannel(const QString &viewGuid, const QString &channelGuid)
{
    qDebug() << "delete view channel param_view_guid:" << viewGuid
             << " param_channel_guid:" << channelGuid;
    const int sid = m_view ? m_view->ChannelDelete(TextArg(viewGuid), TextArg(channelGuid)) : -1;
    if (!runWrite(sid, EvViewChannelDelete))
        return false;
    // View and channel guid name the entry to remove; the position is not sent and keeps its
    // default.
    UViewChannelInfo entry;
    entry.viewGuid = viewGuid;
    entry.channel.channelGuid = channelGuid;
    UserDataCache::instance()->updateInfoNode(entry, UserDataCache::DeleteNode);
    return true;
}

// Takes a channel out of each view that shows it, as deleteRegionChannel does for areas. It ends
// at the first failure, without restoring the entries already removed; a channel in no view gives
// true.
bool UserManagerCore::deleteViewChannel(const QString &channelGuid)
{
    // The empty key asks for the entries of all views. They are held in a separate list, because
    // DeleteViewChannel changes the cached one during the loop.
    const QList<UViewChannelInfo> entries = GetViewChannel(QString());
    for (const UViewChannelInfo &entry : entries) {
        if (entry.channel.channelGuid == channelGuid &&
            !DeleteViewChannel(entry.viewGuid, channelGuid))
            return false;
    }
    return true;
}

bool UserManagerCore::deleteViewAllChannel(const QString &viewGuid)
{
    // Stops at the first failure, so that saving a view can report it.
    const QList<UViewChannelInfo> entries = GetViewChannel(viewGuid);
    // If the second of three deletes fails, the first entry is gone and the other two remain
    // cached. Calling again works on those two only, as the entries are read from the cache each
    // time.
    for (const UViewChannelInfo &entry : entries) {
        if (!DeleteViewChannel(viewGuid, entry.channel.channelGuid))
            return false;
    }
    return true;
}

// Writes one entry per map item, with the position as key and the channel guid as value. QMap runs
// in ascending key order, so {3: c, 0: a} sends a at 0 and then c at 3. A failure ends the loop
// and leaves the entries written so far in place; the map itself is not changed.
bool UserManagerCore::saveViewChannel(const QString &viewGuid, QMap<int, QString> &positions)
{
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        if (!AddViewChannel(viewGuid, it.value(), it.key()))
            return false;
    }
    return true;
}

QList<UViewInfo> UserManagerCore::GetView(const QString &guid) const
{
    return withKey(UserDataCache::instance()->list_view_info(), guid, &UViewInfo::guid);
}

// Compares exact names over all cached views, with no filter by role.
bool UserManagerCore::viewNameExists(const QString &name) const
{
    for (const UViewInfo &view : UserDataCache::instance()->list_view_info()) {
        if (view.name == name)
            return true;
    }
    return false;
}

// An empty viewGuid gives the entries of all views, which deleteViewChannel relies on.
QList<UViewChannelInfo> UserManagerCore::GetViewChannel(const QString &viewGuid) const
{
    return withKey(UserDataCache::instance()->viewChannelInfo(), viewGuid,
                   &UViewChannelInfo::viewGuid);
}

QList<UViewInfo> UserManagerCore::getViewFromSDK(const QString &guid, bool &ok)
{
    qDebug() << "get view param_guid:" << guid;
    CallBackPayload answer;
    const int sid = m_view ? m_view->Get(TextArg(guid)) : -1;
    return runFetch(sid, EvViewGet, guid, ok, &answer) ? answer.views : QList<UViewInfo>();
}

// An empty list may be a failed fetch or a view without channels; ok is passed to runFetch so that
// the caller can tell.
QList<UViewChannelInfo> UserManagerCore::getViewChannelFromSDK(const QString &viewGuid, bool &ok)
{
    qDebug() << "get view channel param_View_guid:" << viewGuid;
    CallBackPayload answer;
    const int sid = m_view ? m_view->ChannelGet(TextArg(viewGuid)) : -1;
    return runFetch(sid, EvViewChannelGet, viewGuid, ok, &answer) ? answer.viewChannels
                                                                  : QList<UViewChannelInfo>();
}

QList<UViewInfo> UserManagerCore::getViewData(const QString &guid)
{
    qDebug() << "get view param_guid:" << guid;
    const int sid = m_view ? m_view->Get(TextArg(guid)) : -1;
    qDebug() << "sid" << sid;
    // A negative id, also used when there is no client object, means that no request is under way,
    // so waiting for its result would be pointless.
    if (sid < 0)
        return {};
    CallBackPayload answer;
    waitForResult(sid, EvViewGet, guid, &answer);
    return GetView(QString());
}

} // namespace DATACore
