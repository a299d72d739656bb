#include "cppsqlite3_p.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

const char *codeName(int code)
{
    static const char *const names[] = {
        "SQLITE_OK",       "SQLITE_ERROR",     "SQLITE_INTERNAL", "SQLITE_PERM",
        "SQLITE_ABORT",    "SQLITE_BUSY",      "SQLITE_LOCKED",   "SQLITE_NOMEM",
        "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR",    "SQLITE_CORRUPT",
        "SQLITE_NOTFOUND", "SQLITE_FULL",      "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",
        "SQLITE_EMPTY",    "SQLITE_SCHEMA",    "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",    "SQLITE_NOLFS",    "SQLITE_AUTH",
        "SQLITE_FORMAT",   "SQLITE_RANGE"};
    if (code >= 0 && code <= 25)
        return names[code];
    if (code == SQLITE_ROW)
        return "SQLITE_ROW";
    if (code == SQLITE_DONE)
        return "SQLITE_DONE";
    if (code == kCppSQLiteError)
        return "CPPSQLITE_ERROR";
    return "UNKNOWN_ERROR";
}

} // namespace

CppSQLite3Exception makeStoreException(int code, const std::string &text)
{
    return CppSQLite3Exception(code, std::string(codeName(code)) + "[" + std::to_string(code) +
                                         "]: " + text);
}

void CppSQLite3Table::check(int row, int field) const
{
    if (row < 0 || row >= m_rows)
        throw makeStoreException(kCppSQLiteError, "Invalid row index requested");
    if (field < 0 || field >= m_columns)
        throw makeStoreException(kCppSQLiteError, "Invalid field index requested");
}

bool CppSQLite3Table::fieldIsNull(int row, int field) const
{
    check(row, field);
    return m_offsets[static_cast<size_t>(row) * m_columns + field] < 0;
}

const char *CppSQLite3Table::getStringField(int row, int field) const
{
    check(row, field);
    const long offset = m_offsets[static_cast<size_t>(row) * m_columns + field];
    return offset < 0 ? "" : m_text.c_str() + offset;
}

int CppSQLite3Table::getIntField(int row, int field) const
{
    return std::atoi(getStringField(row, field));
}

CppSQLite3DB::~CppSQLite3DB()
{
    try {
        close();
    } catch (const CppSQLite3Exception &) {
        // At unload a store that cannot be closed is left to the system.
    }
}

void CppSQLite3DB::open(const std::string &path, int busyTimeoutMs)
{
    close();
    // SQLite would create the file with the default mode; the store holds
    // account data, so it is created owner-only first.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    sqlite3 *db = nullptr;
    // No locking inside SQLite: the library uses the connection under its
    // store lock only.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw makeStoreException(rc, text);
    }
    m_db = db;
    m_busyTimeoutMs = busyTimeoutMs;
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    try {
        // Reading the schema proves the file is a database before anything
        // relies on it. Write-ahead logging with normal syncing keeps commits
        // cheap while never corrupting the file; the undo records of each
        // operation's savepoint stay in memory rather than in a temporary file.
        // The page cache may grow to 64 MB: the keys are random, so a large
        // store's inserts and joins touch index pages all over the file, and
        // each one missing from the cache is a read (and, dirty, a write).
        execScalar("select count(*) from sqlite_master");
        useWriteAheadLog(busyTimeoutMs);
        execDML("PRAGMA synchronous=NORMAL");
        execDML("PRAGMA temp_store=MEMORY");
        setCacheKiB(kStoreCacheKiB);
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

void CppSQLite3DB::useWriteAheadLog(int busyTimeoutMs)
{
    // Programs that open a new store at the same moment each turn it to the
    // write-ahead log; SQLite answers the one that finds another doing so
    // busy at once, without waiting, so the switch is tried again within the
    // wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
    for (;;) {
        try {
            getTable("PRAGMA journal_mode=WAL");
            return;
        } catch (const CppSQLite3Exception &error) {
            if ((error.errorCode() & 0xff) != SQLITE_BUSY ||
                std::chrono::steady_clock::now() >= until)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CppSQLite3DB::setCacheKiB(int kib)
{
    // A negative size counts KiB rather than pages.
    execDML("PRAGMA cache_size=" + std::to_string(-static_cast<long long>(kib)));
}

void CppSQLite3DB::setBusyWait(bool wait)
{
    if (m_db)
        sqlite3_busy_timeout(m_db, wait ? m_busyTimeoutMs : 0);
}

void CppSQLite3DB::close()
{
    if (!m_db)
        return;
    for (auto &entry : m_cache)
        sqlite3_finalize(entry.second.stmt);
    m_cache.clear();
    if (sqlite3_close(m_db) != SQLITE_OK)
        throw makeStoreException(kCppSQLiteError, "Unable to close database");
    m_db = nullptr;
}

bool CppSQLite3DB::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

void CppSQLite3DB::raise(int code)
{
    throw failure(code);
}

CppSQLite3Exception CppSQLite3DB::failure(int code) const
{
    // Read first: SQLite does not keep the system's error number of every
    // failed write (not of its journal's), and errno still holds it unless
    // a system call of SQLite's clean-up failed as well.
    const int systemError = errno;
    const std::string text = m_db ? sqlite3_errmsg(m_db) : "";
    if (m_db && (code & 0xff) == SQLITE_IOERR) {
        switch (sqlite3_extended_errcode(m_db)) {
        case SQLITE_IOERR_WRITE:
        case SQLITE_IOERR_FSYNC:
        case SQLITE_IOERR_TRUNCATE:
        case SQLITE_IOERR_SHMSIZE: {
            const int error = sqlite3_system_errno(m_db) ? sqlite3_system_errno(m_db) : systemError;
            if (error == ENOSPC || error == EDQUOT || error == EFBIG)
                return makeStoreException(SQLITE_FULL, text);
            break;
        }
        default:
            break;
        }
    }
    return makeStoreException(code, text);
}

sqlite3_stmt *CppSQLite3DB::prepare(const std::string &sql, const SqlArgs &args)
{
    if (!m_db)
        throw makeStoreException(kCppSQLiteError, "Database not open");
    sqlite3_stmt *stmt = nullptr;
    auto cached = m_cache.find(sql);
    if (cached != m_cache.end() && !cached->second.inUse) {
        stmt = cached->second.stmt;
        cached->second.inUse = true;
    } else {
        const int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
            raise(rc);
        if (!stmt)
            throw makeStoreException(kCppSQLiteError, "Null Virtual Machine pointer");
        // Kept under the text SQLite reports, which release looks up.
        if (cached == m_cache.end() && m_cache.size() < 64)
            m_cache.emplace(sqlite3_sql(stmt), Cached{stmt, true});
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const int rc = args[i].isInt() ? sqlite3_bind_int(stmt, index, args[i].intValue())
                                       : sqlite3_bind_text(stmt, index, args[i].text(),
                                                           args[i].textSize(), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK) {
            const CppSQLite3Exception error = failure(rc);
            release(stmt);
            throw error;
        }
    }
    return stmt;
}

void CppSQLite3DB::release(sqlite3_stmt *stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const auto cached = m_cache.find(std::string_view(sqlite3_sql(stmt)));
    if (cached != m_cache.end() && cached->second.stmt == stmt) {
        cached->second.inUse = false;
        return;
    }
    sqlite3_finalize(stmt);
}

int CppSQLite3DB::execDML(const std::string &sql, const SqlArgs &args)
{
    sqlite3_stmt *stmt = prepare(sql, args);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const CppSQLite3Exception error = failure(sqlite3_errcode(m_db));
        release(stmt);
        throw error;
    }
    const int changes = sqlite3_changes(m_db);
    release(stmt);
    return changes;
}

int CppSQLite3DB::execScalar(const std::string &sql, const SqlArgs &args)
{
    // The first field of the first row, read as the row is stepped.
    bool found = false;
    int value = 0;
    forEachRow(sql, args, [&](const CppSQLite3Row &row) {
        if (!found && sqlite3_column_count(row.statement()) > 0) {
            value = row.getIntField(0);
            found = true;
        }
    });
    if (!found)
        throw makeStoreException(kCppSQLiteError, "Invalid scalar query");
    return value;
}

const char *CppSQLite3Row::getStringField(int field) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, field));
    return text ? text : "";
}

int CppSQLite3Row::getIntField(int field) const
{
    // An integer is read as it is stored; its text would only be parsed back
    // to the same low 32 bits.
    if (sqlite3_column_type(m_stmt, field) == SQLITE_INTEGER)
        return sqlite3_column_int(m_stmt, field);
    return std::atoi(getStringField(field));
}

void CppSQLite3DB::forEachRow(const std::string &sql, const SqlArgs &args,
                              const std::function<void(const CppSQLite3Row &)> &onRow)
{
    sqlite3_stmt *stmt = prepare(sql, args);
    const CppSQLite3Row row(stmt);
    int rc;
    try {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            onRow(row);
    } catch (...) {
        release(stmt);
        throw;
    }
    if (rc != SQLITE_DONE) {
        const CppSQLite3Exception error = failure(sqlite3_errcode(m_db));
        release(stmt);
        throw error;
    }
    release(stmt);
}

CppSQLite3Table CppSQLite3DB::getTable(const std::string &sql, const SqlArgs &args)
{
    CppSQLite3Table table;
    forEachRow(sql, args, [&table](const CppSQLite3Row &row) {
        sqlite3_stmt *stmt = row.statement();
        table.m_columns = sqlite3_column_count(stmt);
        for (int c = 0; c < table.m_columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                table.m_offsets.push_back(-1);
                continue;
            }
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            table.m_offsets.push_back(static_cast<long>(table.m_text.size()));
            if (text)
                table.m_text.append(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
            table.m_text.push_back('\0');
        }
        ++table.m_rows;
    });
    return table;
}
