#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace PELKO_DIGITALMATRIX_MODULE {

// The module's singletons are created on first use from any thread: the
// pointer is tested before and after taking the class's own mutex, so only
// the first call creates.
template <typename T, typename Create>
T *instanceOf(std::atomic<T *> &instance, QMutex &mutex, Create create)
{
    if (T *object = instance.load())
        return object;
    QMutexLocker locker(&mutex);
    T *object = instance.load();
    if (!object) {
        object = create();
        instance.store(object);
    }
    return object;
}

// Called by a singleton's destructor (release() deletes it under the mutex):
// the next instance() creates anew.
template <typename T> void forget(std::atomic<T *> &instance, T *object)
{
    instance.compare_exchange_strong(object, nullptr);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
