#pragma once

#include <QSharedMemory>
#include <QString>
#include <QSystemSemaphore>

// Makes sure that only one client runs: a system semaphore serialises the
// test-and-create of a one-byte shared memory segment between processes.
class SingleInstanceGuard
{
public:
    SingleInstanceGuard(const QString &semaphoreKey, const QString &segmentKey);
    ~SingleInstanceGuard();

    // True when this process now holds the segment; false when another client
    // holds it (or it cannot be created for any other reason).
    bool acquire();

    // Gives the segment up (also done by the destructor).
    void release();

private:
    QSystemSemaphore m_semaphore;
    QSharedMemory m_segment;
};
