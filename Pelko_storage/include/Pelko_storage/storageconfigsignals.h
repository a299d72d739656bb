#pragma once

#include <Pelko_storage/pelko_storage_global.h>

#include <Pelko_commonUseLib/serversetuptypes.h>

#include <QObject>
#include <QVector>

#include <functional>

namespace COMMONUSELIB {
template <typename T> class ModuleSingleton;
}

namespace PELKO_STORAGE_MODULE {

// The module's signal hub: the Windows storage server's callbacks reach the
// pages here. The signals are emitted on the library's thread; the pages
// connect with automatic connections, so they run queued on the GUI thread,
// in the order sent. The hub registers the meta-types they need.
class PELKO_STORAGE_EXPORT StorageConfigSignals : public QObject
{
    Q_OBJECT

public:
    // Created on first use, as a child of the application object; safe on
    // any thread.
    static StorageConfigSignals *instance();
    static void release();

    // Runs `send` with the hub while it lives, so that the hub is never
    // deleted during an emission from a library thread; nothing when there
    // is none (no hub is created on a library thread).
    static void deliver(const std::function<void(StorageConfigSignals *)> &send);

    // Each emits the signal of the same content with its arguments.
    void sendConnectStoreResult(ConnType_t conType, LoginType_t loginType, quint64 session);
    void sendRecordRes(int nCount, const QVector<_ST_ChnInfoName> &records, quint64 session,
                       quint64 answer);
    void sendStorageIndexResult(int index);

signals:
    // A connection's result or a later break; `session` is the connection's
    // (StorageInteractionPort::connectStore).
    void sigConnectStoreResult(ConnType_t conType, LoginType_t loginType, quint64 session);
    // The server's record list: its count as the server gives it (negative
    // on failure) and a copy of its records, made before the library's call
    // returned (the library's array lives only for that call); the session it
    // came on, and its place among that session's lists (from 1), which is
    // the number of the request it answers.
    void sigRecordRes(int nCount, QVector<_ST_ChnInfoName> records, quint64 session,
                      quint64 answer);
    void sigStorageIndexResult(int index);

private:
    explicit StorageConfigSignals(QObject *parent);
    ~StorageConfigSignals() override;
    friend class COMMONUSELIB::ModuleSingleton<StorageConfigSignals>;
};

} // namespace PELKO_STORAGE_MODULE
