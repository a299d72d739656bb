#include "singleinstance.h"

SingleInstanceGuard::SingleInstanceGuard(const QString &semaphoreKey, const QString &segmentKey)
    : m_semaphore(semaphoreKey, 1, QSystemSemaphore::Open)
    , m_segment(segmentKey)
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    release();
}

bool SingleInstanceGuard::acquire()
{
    m_semaphore.acquire();
    {
        // A segment outlives a killed client on Linux. Attaching and detaching
        // removes it when nobody else is attached; a running client keeps it.
        QSharedMemory orphan(m_segment.key());
        if (orphan.attach())
            orphan.detach();
    }
    const bool created = m_segment.create(1, QSharedMemory::ReadWrite);
    m_semaphore.release();
    return created;
}

void SingleInstanceGuard::release()
{
    if (m_segment.isAttached())
        m_segment.detach();
}
