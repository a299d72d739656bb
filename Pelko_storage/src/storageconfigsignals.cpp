#include <Pelko_storage/storageconfigsignals.h>

#include <Pelko_commonUseLib/modulesingleton.h>

#include <QThread>

#include <atomic>
#include <mutex>

namespace PELKO_STORAGE_MODULE {

namespace {
COMMONUSELIB::ModuleSingleton<StorageConfigSignals> s_instance;
// The hub that deliveries reach: set by its constructor, cleared by its
// destructor under the delivery mutex, which every delivery holds, so a hub
// outlives each emission that has begun.
std::atomic<StorageConfigSignals *> s_deliverTo{nullptr};
std::mutex s_deliverMutex;
} // namespace

StorageConfigSignals::StorageConfigSignals(QObject *parent)
{
    // Queued deliveries copy these types; the workspace registers them too,
    // but a callback may come before it exists.
    COMMONUSELIB::registerServerSetupMetaTypes();
    // A hub first asked for on another thread still lives on the
    // application's thread, without a parent.
    if (parent && QThread::currentThread() == parent->thread())
        setParent(parent);
    else if (parent)
        moveToThread(parent->thread());
    s_deliverTo.store(this);
}

StorageConfigSignals::~StorageConfigSignals()
{
    std::lock_guard<std::mutex> guard(s_deliverMutex);
    StorageConfigSignals *self = this;
    s_deliverTo.compare_exchange_strong(self, nullptr);
}

StorageConfigSignals *StorageConfigSignals::instance()
{
    return s_instance.instance([](QObject *parent) { return new StorageConfigSignals(parent); });
}

void StorageConfigSignals::release()
{
    s_instance.release();
}

void StorageConfigSignals::deliver(const std::function<void(StorageConfigSignals *)> &send)
{
    std::lock_guard<std::mutex> guard(s_deliverMutex);
    if (StorageConfigSignals *hub = s_deliverTo.load())
        send(hub);
}

void StorageConfigSignals::sendConnectStoreResult(ConnType_t conType, LoginType_t loginType,
                                                  quint64 session)
{
    emit sigConnectStoreResult(conType, loginType, session);
}

void StorageConfigSignals::sendRecordRes(int nCount, const QVector<_ST_ChnInfoName> &records,
                                         quint64 session, quint64 answer)
{
    emit sigRecordRes(nCount, records, session, answer);
}

void StorageConfigSignals::sendStorageIndexResult(int index)
{
    emit sigStorageIndexResult(index);
}

} // namespace PELKO_STORAGE_MODULE
