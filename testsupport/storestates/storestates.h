#pragma once

// The states of a local store that refuse writes whatever the record: busy,
// read-only and full, made as another program, the file system or a full
// disk makes them.

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storestates {

// Another program's write transaction on the store, held until destroyed. A
// connection of this process locks the file against the library's as another
// process's would.
class WriteLock
{
public:
    explicit WriteLock(const std::string &file)
    {
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return;
        // The library may still be ending the transaction of its last answer.
        sqlite3_busy_timeout(m_db, 5000);
        m_locked = sqlite3_exec(m_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() { sqlite3_close(m_db); }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;
    bool locked() const { return m_locked; }

private:
    sqlite3 *m_db = nullptr;
    bool m_locked = false;
};

// The file cannot be opened for writing until destroyed: the immutable flag
// when this process is root (who may write any file whatever its mode),
// read-only mode bits otherwise. A connection opened before keeps writing:
// open the store again after this.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const std::string &file) : m_file(file)
    {
        struct stat st
        {
        };
        if (::stat(file.c_str(), &st) != 0)
            return;
        m_mode = st.st_mode & 07777;
        if (::geteuid() == 0)
            m_applied = setImmutable(true);
        else
            m_applied = ::chmod(file.c_str(), 0444) == 0;
        // Root without the right to set the flag may still write the file.
        const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            m_applied = false;
        }
    }
    ~ReadOnlyFile()
    {
        if (::geteuid() == 0)
            setImmutable(false);
        else
            ::chmod(m_file.c_str(), m_mode);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    // False when the file could still be opened for writing (the test cannot run here).
    bool applied() const { return m_applied; }

private:
    bool setImmutable(bool on) const
    {
        const int fd = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::string m_file;
    mode_t m_mode = 0600;
    bool m_applied = false;
};

// No file of this process (nor of a program it starts meanwhile) grows past
// `bytes` until destroyed, as on a disk with no room left; SIGXFSZ is ignored
// so that such a write fails instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_applied = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool applied() const { return m_applied; }

private:
    rlimit m_old{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_applied = false;
};

// Moves what the store's write-ahead journal holds into the file and empties
// the journal, so that the next writes start at its beginning; the size of
// the file afterwards, or -1 when that failed. The library must not be
// reading meanwhile.
inline long settleJournal(const std::string &file)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(db, 5000);
        int log = -1, moved = -1;
        // The connection learns of the journal with its first read.
        ok = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
                 SQLITE_OK &&
             sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &moved) ==
                 SQLITE_OK &&
             log == 0;
    }
    sqlite3_close(db);
    struct stat st
    {
    };
    return ok && ::stat(file.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Closes the client library's store and opens it again as the file allows
// now (a state that only a new connection meets, such as a read-only file).
// Its interfaces and their sinks stay as they were. False when it cannot be
// opened.
inline bool reopenLocalStore()
{
    try {
        DestroyPelko(CreatePelko(nullptr, 0, false));
        return CreatePelko(nullptr, 0, false) != nullptr;
    } catch (const CppSQLite3Exception &) {
        return false;
    }
}

enum class State { Busy, ReadOnly, Full };

// Runs `write` while the client library's store (`file`, open in this
// process) is in `state`, and leaves it as it was. Full leaves its journal
// room for less than two pages. False, with `why`, when the state could not
// be made.
template <class Write>
bool whileInState(State state, const std::string &file, Write write, std::string &why)
{
    switch (state) {
    case State::Busy: {
        WriteLock lock(file);
        if (!lock.locked()) {
            why = "the store cannot be locked";
            return false;
        }
        write();
        return true;
    }
    case State::ReadOnly: {
        bool made = false;
        {
            ReadOnlyFile readOnly(file);
            made = readOnly.applied() && reopenLocalStore();
            if (made)
                write();
        }
        if (!reopenLocalStore()) {
            why = "the store cannot be opened again";
            return false;
        }
        if (!made)
            why = "the store file stays writable for this process";
        return made;
    }
    case State::Full: {
        if (settleJournal(file) <= 0) {
            why = "the store's journal cannot be emptied";
            return false;
        }
        FileSizeLimit full(8 * 1024);
        if (!full.applied()) {
            why = "no file size limit";
            return false;
        }
        write();
        return true;
    }
    }
    return false;
}

} // namespace storestates
