#include "localstore_p.h"

#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>
#include <codepage/codepage.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <sys/random.h>
#include <unordered_set>

namespace {

std::string &testFolder()
{
    static std::string folder;
    return folder;
}

// Tables and indexes seen to exist during the batch transaction now open
// (under the store lock). The batch holds the write lock, so no other program
// can drop one meanwhile; any rollback, and the batch's end, forget them.
std::vector<std::string> &batchTables()
{
    static std::vector<std::string> tables;
    return tables;
}

bool knownInBatch(const char *name)
{
    if (!storeDb().inTransaction()) {
        batchTables().clear();
        return false;
    }
    const std::vector<std::string> &tables = batchTables();
    return std::find(tables.begin(), tables.end(), name) != tables.end();
}

void rememberInBatch(const char *name)
{
    if (storeDb().inTransaction())
        batchTables().emplace_back(name);
}

// Under the store lock.
int g_lastFailure = kLocalFailed;
int g_batchFailure = kLocalFailed;
bool g_batchOpen = false;

std::unordered_set<std::string> &batchWrites()
{
    static std::unordered_set<std::string> keys;
    return keys;
}

} // namespace

int storeFailure(const CppSQLite3Exception &error)
{
    switch (error.errorCode() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        g_lastFailure = kBizPelkoStoreBusy;
        break;
    case SQLITE_READONLY:
        g_lastFailure = kBizPelkoStoreReadOnly;
        break;
    case SQLITE_FULL:
        g_lastFailure = kBizPelkoStoreFull;
        break;
    default:
        g_lastFailure = kLocalFailed;
        break;
    }
    // The batch ends on its last failure: the one that ended its transaction
    // (the loop stops there), or its commit's.
    if (g_batchOpen)
        g_batchFailure = g_lastFailure;
    return g_lastFailure;
}

int storeStateFailure(int otherwise)
{
    return g_lastFailure == kLocalFailed ? otherwise : g_lastFailure;
}

int batchFailure()
{
    return g_batchFailure;
}

void noteBatchWrite(const std::string &key)
{
    if (g_batchOpen)
        batchWrites().insert(key);
}

bool writtenInBatch(const std::string &key)
{
    return g_batchOpen && batchWrites().count(key) > 0;
}

std::string heldKey(const char *kind, std::string text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return std::string(kind) + ':' + text;
}

bool textHeld(const char *table, const char *column, const std::string &text)
{
    return storeDb().execScalar(std::string("SELECT EXISTS (SELECT 1 FROM ") + table + " WHERE " +
                                    column + "=? COLLATE NOCASE)",
                                {text}) != 0;
}

int writeUnlessHeld(const std::string &key, int heldResult, bool &heldByBatch,
                    const std::function<bool()> &isHeld, const std::function<int()> &write)
{
    std::optional<StoreTransaction> own;
    int written = kLocalFailed;
    try {
        if (!storeDb().inTransaction())
            own.emplace(StoreTransaction::Immediate);
        if (isHeld()) {
            heldByBatch = writtenInBatch(key);
            return heldResult;
        }
        written = write();
        if (written == kLocalOk && own)
            own->commit();
    } catch (const CppSQLite3Exception &error) {
        written = storeFailure(error);
    }
    if (written == kLocalOk)
        noteBatchWrite(key);
    return written;
}

namespace {
std::atomic<int> g_fetchPage{0};
} // namespace

int localFetchPage()
{
    return g_fetchPage.load(std::memory_order_relaxed);
}

int BizPelkoSetLocalFetchPage(int rows)
{
    g_fetchPage.store(rows > 0 ? rows : 0, std::memory_order_relaxed);
    return 0;
}

namespace {
// The cache limit a program asked for, in KiB; 0 for the store's own.
int g_cacheKiB = 0; // under the store lock

int cacheKiB()
{
    return g_cacheKiB > 0 ? g_cacheKiB : CppSQLite3DB::kStoreCacheKiB;
}
} // namespace

int BizPelkoSetLocalCacheSize(int kib)
{
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    g_cacheKiB = kib > 0 ? kib : 0;
    CppSQLite3DB &db = storeDb();
    if (!db.isOpen())
        return 0;
    try {
        db.setCacheKiB(cacheKiB());
        return 0;
    } catch (const CppSQLite3Exception &) {
        return -1;
    }
}

std::recursive_mutex &storeLock()
{
    static std::recursive_mutex lock;
    return lock;
}

CppSQLite3DB &storeDb()
{
    static CppSQLite3DB db;
    return db;
}

void makeStoreStatics()
{
    testFolder();
    batchTables();
    batchWrites();
    storeLock();
    storeDb();
}

std::string ModuleFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&ModuleFolder), &info) == 0 || !info.dli_fname)
        return ".";
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(info.dli_fname, ec);
    if (ec)
        file = info.dli_fname;
    const std::string folder = file.parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

std::string storeFolder()
{
    return testFolder().empty() ? ModuleFolder() : testFolder();
}

void BizPelkoTestOnly_SetStoreFolder(const char *folder)
{
    testFolder() = textArg(folder);
}

int OpenLocalStore()
{
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    CppSQLite3DB &db = storeDb();
    if (db.isOpen())
        return 1;
    // Another program (the migration tool, a second client) holds the file
    // only for the moment of one operation; a few seconds cover that, and a
    // store that stays locked fails soon enough to be reported.
    db.open(storeFolder() + "/BIZPELKO.db", 5000);
    if (g_cacheKiB > 0)
        db.setCacheKiB(g_cacheKiB);
    return 1;
}

int CloseLocalStore()
{
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    storeDb().close();
    return 0;
}

namespace {

// Fills `out` from the system's random source, drawn a few kilobytes at a time:
// every device add makes one guid per channel.
void randomBytes(unsigned char *out, size_t size)
{
    thread_local unsigned char pool[4096];
    thread_local size_t left = 0;
    while (size > 0) {
        if (left == 0) {
            size_t got = 0;
            while (got < sizeof pool) {
                const ssize_t n = getrandom(pool + got, sizeof pool - got, 0);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    std::fputs("BizPelkoClientLib: cannot read the system's random source\n",
                               stderr);
                    std::abort();
                }
                got += static_cast<size_t>(n);
            }
            left = sizeof pool;
        }
        const size_t take = std::min(size, left);
        std::memcpy(out, pool + sizeof pool - left, take);
        std::memset(pool + sizeof pool - left, 0, take);
        left -= take;
        out += take;
        size -= take;
    }
}

} // namespace

std::string MakeGuidText()
{
    unsigned char bytes[16];
    randomBytes(bytes, sizeof bytes);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // variant 1
    // xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx in lower-case hex.
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < sizeof bytes; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

bool TableExists(const char *name)
{
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    if (knownInBatch(name))
        return true;
    const bool exists =
        storeDb().execScalar("select count(*) from sqlite_master where type='table' and name=?",
                             {name}) > 0;
    if (exists)
        rememberInBatch(name);
    return exists;
}

bool EnsureTable(const char *name, const char *createStatement)
{
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    try {
        if (!TableExists(name)) {
            storeDb().execDML(createStatement);
            rememberInBatch(name);
        }
        return true;
    } catch (const CppSQLite3Exception &error) {
        storeFailure(error);
        return false;
    }
}

bool EnsureIndex(const char *name, const char *createStatement)
{
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    if (knownInBatch(name))
        return true;
    try {
        storeDb().execDML(createStatement);
        rememberInBatch(name);
        return true;
    } catch (const CppSQLite3Exception &error) {
        storeFailure(error);
        return false;
    }
}

void copyField(char *field, size_t width, const char *text)
{
    if (width == 0)
        return;
    size_t used = 0;
    if (text) {
        // Only the bytes up to the field's end matter to the cut.
        used = static_cast<size_t>(textCutLength(text, static_cast<int>(strnlen(text, width)),
                                                 static_cast<int>(width - 1)));
        std::memcpy(field, text, used);
    }
    std::memset(field + used, 0, width - used);
}

int runChange(const std::string &sql, const SqlArgs &args)
{
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    try {
        return storeDb().execDML(sql, args) > 0 ? kLocalOk : kLocalFailed;
    } catch (const CppSQLite3Exception &error) {
        return storeFailure(error);
    }
}

void ColumnUpdate::set(bool changed, const char *column, SqlArg value)
{
    if (!changed)
        return;
    if (!m_sets.empty())
        m_sets += ',';
    m_sets += column;
    m_sets += "=?";
    m_args.push_back(std::move(value));
}

int ColumnUpdate::run(const char *table, const char *keyColumn, const std::string &key)
{
    if (m_sets.empty())
        return kLocalFailed;
    SqlArgs args = m_args;
    args.emplace_back(key);
    return runChange(
        std::string("UPDATE ") + table + " SET " + m_sets + " WHERE " + keyColumn + "=?", args);
}

StoreTransaction::StoreTransaction(Lock lock)
{
    CppSQLite3DB &db = storeDb();
    m_own = lock == Immediate && !db.inTransaction();
    db.execDML(m_own ? "begin immediate transaction;" : "SAVEPOINT pelko_operation;");
}

StoreTransaction::~StoreTransaction()
{
    if (!m_open)
        return;
    // A table made inside the operation is gone again.
    batchTables().clear();
    try {
        if (m_own) {
            storeDb().execDML("rollback transaction;");
            return;
        }
        storeDb().execDML("ROLLBACK TO pelko_operation;");
        storeDb().execDML("RELEASE pelko_operation;");
    } catch (const CppSQLite3Exception &) {
        // SQLite has rolled back on its own already.
    }
}

void StoreTransaction::commit()
{
    storeDb().execDML(m_own ? "commit transaction;" : "RELEASE pelko_operation;");
    m_open = false;
}

bool beginBatch()
{
    batchTables().clear();
    batchWrites().clear();
    g_batchFailure = kLocalFailed;
    try {
        // Takes the write lock at once: only here does SQLite wait for another
        // program's lock; a read transaction that later needs to write fails
        // at once instead.
        storeDb().execDML("begin immediate transaction;");
        g_batchOpen = true;
        return true;
    } catch (const CppSQLite3Exception &error) {
        storeFailure(error);
        return false;
    }
}

bool batchIntact()
{
    return storeDb().inTransaction();
}

bool endBatch(bool commit)
{
    CppSQLite3DB &db = storeDb();
    batchTables().clear();
    bool committed = false;
    if (db.inTransaction()) {
        try {
            if (commit) {
                db.execDML("commit transaction;");
                committed = true;
            }
        } catch (const CppSQLite3Exception &error) {
            storeFailure(error);
        }
        if (!committed) {
            try {
                db.execDML("rollback transaction;");
            } catch (const CppSQLite3Exception &) {
            }
        }
    }
    g_batchOpen = false;
    batchWrites().clear();
    return committed;
}

int runCascade(const char *mainSql, const std::string &key,
               std::initializer_list<CascadeStep> steps)
{
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    CppSQLite3DB &db = storeDb();
    try {
        StoreTransaction transaction;
        db.execDML(mainSql, {key});
        for (const CascadeStep &step : steps) {
            if (TableExists(step.table))
                db.execDML(step.sql, {key});
        }
        transaction.commit();
        return kLocalOk;
    } catch (const CppSQLite3Exception &error) {
        return storeFailure(error);
    }
}

int runSelect(const char *ownTable, const std::string &select, const char *keyColumn,
              const std::string &key, const char *tail, const std::function<void(int)> &expect,
              const std::function<void(const CppSQLite3Row &)> &onRow)
{
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    std::string sql = select;
    SqlArgs args;
    if (!key.empty()) {
        sql += std::string(" WHERE ") + keyColumn + "=?";
        args.emplace_back(key);
    }
    // The count only sizes the array. The joined channel is found by its
    // primary key, so the own table's rows are the rows of the answer:
    // counting them spares a second run of the join.
    const size_t from = select.find(" FROM ");
    const size_t join = select.find(" LEFT JOIN ");
    std::string count =
        "SELECT count(*) FROM " +
        select.substr(from + 6, join == std::string::npos ? std::string::npos : join - from - 6);
    if (!key.empty())
        count += std::string(" WHERE ") + keyColumn + "=?";
    if (tail)
        sql += tail;
    try {
        // A kind's table is made by its first add: until then the store
        // simply holds none of them, which is an empty answer, not a failure
        // (a fresh installation must be able to fill its cache). Any other
        // missing table is a damaged store, whose rows an empty answer would
        // hide.
        if (!TableExists(ownTable))
            return kLocalOk;
        if (expect)
            expect(storeDb().execScalar(count, args));
        storeDb().forEachRow(sql, args, onRow);
        return kLocalOk;
    } catch (const CppSQLite3Exception &error) {
        return storeFailure(error);
    }
}
