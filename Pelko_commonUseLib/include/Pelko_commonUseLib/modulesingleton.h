#pragma once

// The process-wide objects of the module libraries and the workspace: each is
// created on first use, from any thread, as a child of the application object,
// under a mutex of its own.

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

namespace COMMONUSELIB {

// Holds the one object of T. T's static instance() hands it a function that
// creates the object under the parent it is given, so T's constructor may stay
// private. The pointer clears itself when the object is destroyed, by release()
// or with the application object; a later instance() then makes a new one.
template <typename T> class ModuleSingleton
{
public:
    template <typename Create> T *instance(Create &&create)
    {
        if (T *object = m_object.loadAcquire())
            return object;
        QMutexLocker locker(&m_mutex);
        T *object = m_object.loadAcquire();
        if (!object) {
            object = create(QCoreApplication::instance());
            QObject::connect(object, &QObject::destroyed,
                             [this, object] { m_object.testAndSetOrdered(object, nullptr); });
            m_object.storeRelease(object);
        }
        return object;
    }

    // Deletes the object; nothing when there is none.
    void release()
    {
        if (!m_object.loadAcquire())
            return;
        QMutexLocker locker(&m_mutex);
        delete m_object.fetchAndStoreOrdered(nullptr);
    }

    // The object, or null before the first instance() and after a release.
    T *existing() const { return m_object.loadAcquire(); }

private:
    QAtomicPointer<T> m_object;
    QMutex m_mutex;
};

} // namespace COMMONUSELIB
