/*
 * Keeps an exclusive flock on one file through a single open descriptor, m_fd, where -1 means not
 * held. acquire() opens the file, locks it without waiting, and stores the descriptor only if the
 * path still names the locked file. Closing that descriptor is what ends the lock, in release()
 * and so in the destructor.
 */
#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QString homeOfUser()
{
    // pw_dir points into buffer, so the folder is decoded into a QString while buffer still
    // exists.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return QFile::decodeName(found->pw_dir);
    return QDir::homePath();
}

// Whether `fd` is still the file at `path` (it may have been removed or
// replaced between the open and the lock).
bool isFileAt(int fd, const QByteArray &path)
{
    struct stat opened
    {
    };
    struct stat named
    {
    };
    // Inode numbers repeat across devices, so both must match; a removed path fails stat and
    // counts as a mismatch.
    return fstat(fd, &opened) == 0 && stat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString &lockFile) : m_path(lockFile) {}

SingleInstanceGuard::~SingleInstanceGuard()
{
    release();
}

QString SingleInstanceGuard::userLockFile(const QString &organization, const QString &name)
{
    return homeOfUser() + QStringLiteral("/.config/") + organization + QLatin1Char('/') + name +
           QStringLiteral(".lock");
}

bool SingleInstanceGuard::acquire()
{
    // flock belongs to the open file, not to the process: a second open here would be refused by
    // the lock this guard already holds.
    if (m_fd >= 0)
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QByteArray path = QFile::encodeName(m_path);
    // A few rounds cover a file that another user of it replaced meanwhile.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // O_CLOEXEC keeps started programs from inheriting the descriptor, which would hold the
        // lock beyond this process's end.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        int locked;
        while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR)
            ;
        if (locked != 0) {
            ::close(fd);
            return false;
        }
        if (isFileAt(fd, path)) {
            m_fd = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

void SingleInstanceGuard::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd); // drops the lock
    m_fd = -1;
}
