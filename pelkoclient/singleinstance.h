#pragma once

#include <QString>

// Makes sure that only one client per operating-system user runs: an
// exclusive lock (flock) on a file in that user's configuration folder. The
// kernel drops the lock when the process ends, however it ends, so a killed
// client never blocks the next start; and the folder comes from the user
// database rather than the environment, so another TMPDIR, HOME or XDG_*
// setting, or a cleaned temporary folder, finds the same lock.
class SingleInstanceGuard
{
public:
    explicit SingleInstanceGuard(const QString &lockFile);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    // "<home>/.config/<organization>/<name>.lock", with the home folder that
    // the user database gives the process's user.
    static QString userLockFile(const QString &organization, const QString &name);

    // True when this process now holds the lock; false when another client
    // holds it (or the file cannot be made for any other reason).
    bool acquire();

    // Gives the lock up (also done by the destructor and by the end of the
    // process). The file stays: removing it would let a client that has
    // just opened it lock a file nobody else can find.
    void release();

private:
    QString m_path;
    int m_fd = -1;
};
