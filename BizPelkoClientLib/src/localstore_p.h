#pragma once

// The local store "BIZPELKO.db": one connection, one re-entrant lock, guid texts,
// tables made on first use, and the shapes that every local operation shares.

#include "cppsqlite3_p.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Everything a local operation does to the store happens under this lock.
std::recursive_mutex &storeLock();
CppSQLite3DB &storeDb();
// Makes the store's process-wide objects now, so that whatever is registered
// to run at exit after this call runs before they are destroyed.
void makeStoreStatics();

// Folder of the library file itself (not of the program), without a trailing '/'.
std::string ModuleFolder();
// Folder of the store: the library's folder unless a test chose its own.
std::string storeFolder();

// Opens "BIZPELKO.db" in the store folder unless it is open already; throws
// CppSQLite3Exception when it cannot be opened.
int OpenLocalStore();
// Closes the store when open; throws (code 1000) when it cannot be closed.
int CloseLocalStore();

// A random version-4 UUID as 36 lower-case characters; aborts when the system's
// random source cannot be read.
std::string MakeGuidText();

// Creates the table with the statement when the store lacks it; false when a
// statement failed.
bool EnsureTable(const char *name, const char *createStatement);
// Whether the store holds the table (never creates it).
bool TableExists(const char *name);
// Runs the statement ("CREATE INDEX IF NOT EXISTS ...") unless the batch made
// sure of the index already; false when it failed.
bool EnsureIndex(const char *name, const char *createStatement);

// Copies text into a fixed field of a boundary record, always NUL-terminated:
// text that fits stays whole, longer text is cut to the width less one at a
// character boundary (textCutLength: UTF-8, or GBK in a store kept in GBK).
void copyField(char *field, size_t width, const char *text);
template <size_t N> void copyField(char (&field)[N], const char *text)
{
    copyField(field, N, text);
}
template <size_t N> void copyField(char (&field)[N], const std::string &text)
{
    copyField(field, N, text.c_str());
}

// Null text arguments count as empty texts.
inline std::string textArg(const char *text)
{
    return text ? std::string(text) : std::string();
}

// All-or-nothing store work of one operation. It nests inside the worker's
// batch (see CBizPelkoCore), so it is a savepoint rather than a transaction.
class StoreTransaction
{
public:
    // Inside the batch the store's write lock is held already. Outside it,
    // `Immediate` takes that lock before the first statement (a transaction
    // of its own): what the operation reads then stays true until it writes,
    // whatever another program does to the file meanwhile.
    enum Lock { Deferred, Immediate };
    explicit StoreTransaction(Lock lock = Deferred); // throws CppSQLite3Exception
    ~StoreTransaction();                             // rolls back unless committed
    StoreTransaction(const StoreTransaction &) = delete;
    StoreTransaction &operator=(const StoreTransaction &) = delete;
    void commit(); // throws CppSQLite3Exception

private:
    bool m_open = true;
    bool m_own = false; // a transaction rather than a savepoint
};

// The worker's batch: consecutive queued operations share one transaction, so a
// burst of adds pays for one commit. Their results reach the sinks only after
// the commit, as failures (batchFailure) when it did not happen. False when the
// transaction could not begin (storeStateFailure says why).
bool beginBatch();
// Whether the batch's transaction is still there (SQLite may end it on a
// failure such as a full disk).
bool batchIntact();
// Commits (or, when `commit` is false or the commit fails, rolls back); true
// when the batch's work is in the store.
bool endBatch(bool commit);

// Result codes of the local road.
constexpr int kLocalOk = 0;
constexpr int kLocalNotStarted = -1;
constexpr int kLocalFailed = -2;

// The result of an operation whose statement failed: why the store refused
// it when that was the store's state (kBizPelkoStoreBusy, ...ReadOnly,
// ...Full), kLocalFailed otherwise. Remembered as the last failure and, in a
// batch, as the reason the batch did not commit should it not.
int storeFailure(const CppSQLite3Exception &error);
// The store's state as the last failed statement gave it (see
// storeFailure); `otherwise` when that failure was of any other kind.
int storeStateFailure(int otherwise);
// Why the last batch did not commit: the store's state when a statement or
// the commit gave it, kLocalFailed otherwise.
int batchFailure();
// Keys that an add wrote inside the batch now open (a device number or a
// group name folded as the store compares it, a placement). A refusal as held
// that rests on one of them holds only once the batch commits.
void noteBatchWrite(const std::string &key);
bool writtenInBatch(const std::string &key);

// The store holds one device to a number and one group to a name, comparing
// them as SQLite's NOCASE does: ASCII letters in one case, every other byte
// as it is. The key of such a text of `kind` for noteBatchWrite.
std::string heldKey(const char *kind, std::string text);
// Whether `table` holds a row whose `column` is `text` by that rule.
bool textHeld(const char *table, const char *column, const std::string &text);
// A write of a record the store holds one of: under the store's write lock
// (the worker's batch, or outside it a transaction of its own) `isHeld` looks
// the record up and, unless it is held, `write` writes it. Returns `heldResult`
// (with `heldByBatch` set when the row that holds it is the open batch's own)
// or what `write` returned; a store exception gives its failure. Outside a
// batch a failed write leaves nothing; inside one, it is the writer's to take
// back what it wrote.
int writeUnlessHeld(const std::string &key, int heldResult, bool &heldByBatch,
                    const std::function<bool()> &isHeld, const std::function<int()> &write);

// Shapes shared by the local operations. Each returns the result for the sink.
// A statement that must change a row (edit, delete).
int runChange(const std::string &sql, const SqlArgs &args);

// The assignments of an edit: only the columns whose change flag is set.
class ColumnUpdate
{
public:
    void set(bool changed, const char *column, SqlArg value);
    bool empty() const { return m_sets.empty(); }
    // "UPDATE <table> SET ... WHERE <keyColumn>=?"; an edit that sets no
    // column fails like one that changes no row.
    int run(const char *table, const char *keyColumn, const std::string &key);

private:
    std::string m_sets;
    SqlArgs m_args;
};
// Delete with cascade: the main statement, then each (table, statement) whose
// table exists, all in one transaction bound to the same key.
struct CascadeStep
{
    const char *table;
    const char *sql;
};
int runCascade(const char *mainSql, const std::string &key,
               std::initializer_list<CascadeStep> steps);

// Records per page of a local fetch, or 0 for the whole answer in one call
// (BizPelkoSetLocalFetchPage).
int localFetchPage();

// Steps the result of a get of the kind kept in `ownTable`, row by row into
// onRow, after telling `expect` how many rows come: the fixed select,
// restricted to `keyColumn` = key when the key is not empty, with an
// optional tail (ordering); without `expect` the rows are not counted.
// Returns kLocalOk; kLocalOk with no
// rows when the store has no `ownTable` yet; kLocalFailed when the select
// fails for any other reason (a missing joined table included), possibly
// after some rows.
int runSelect(const char *ownTable, const std::string &select, const char *keyColumn,
              const std::string &key, const char *tail, const std::function<void(int)> &expect,
              const std::function<void(const CppSQLite3Row &)> &onRow);
