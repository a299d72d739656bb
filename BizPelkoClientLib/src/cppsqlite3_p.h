#pragma once

// Thin access layer over SQLite 3 for the local store: one connection, statements
// with every value bound, whole result tables, and CppSQLite3Exception on failure.

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Code of the layer's own errors.
constexpr int kCppSQLiteError = 1000;

// Builds the exception with its message "NAME[code]: text".
CppSQLite3Exception makeStoreException(int code, const std::string &text);

// One value bound to a statement parameter: text or integer.
class SqlArg
{
public:
    SqlArg(const std::string &text) : m_text(&text) {}
    SqlArg(const char *text) : m_literal(text ? text : "") {}
    SqlArg(int value) : m_isInt(true), m_int(value) {}

    bool isInt() const { return m_isInt; }
    int intValue() const { return m_int; }
    const char *text() const { return m_text ? m_text->c_str() : m_literal; }
    int textSize() const { return m_text ? static_cast<int>(m_text->size()) : -1; }

private:
    bool m_isInt = false;
    int m_int = 0;
    const std::string *m_text = nullptr;
    const char *m_literal = "";
};
using SqlArgs = std::vector<SqlArg>;

// A whole result read at once: texts, null kept apart from "".
class CppSQLite3Table
{
public:
    int numRows() const { return m_rows; }
    int numFields() const { return m_columns; }
    bool fieldIsNull(int row, int field) const;
    const char *getStringField(int row, int field) const; // "" for null
    int getIntField(int row, int field) const;            // 0 for null

private:
    friend class CppSQLite3DB;
    void check(int row, int field) const;
    int m_columns = 0;
    int m_rows = 0;
    // Every field's text, each followed by NUL, in one buffer (large lists
    // would otherwise cost one allocation per field); -1 marks null.
    std::string m_text;
    std::vector<long> m_offsets;
};

// The current row of a select being stepped: valid only while its callback
// runs. Texts as in CppSQLite3Table.
class CppSQLite3Row
{
public:
    explicit CppSQLite3Row(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    const char *getStringField(int field) const; // "" for null
    int getIntField(int field) const;            // 0 for null
    sqlite3_stmt *statement() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt;
};

class CppSQLite3DB
{
public:
    CppSQLite3DB() = default;
    ~CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB &) = delete;
    CppSQLite3DB &operator=(const CppSQLite3DB &) = delete;

    // Creates the file, owner-only, when absent. A statement that finds the
    // file locked by another program retries for `busyTimeoutMs` before it
    // fails, from the first statement on.
    void open(const std::string &path, int busyTimeoutMs);
    void close();
    // The page cache's limit in KiB; open() sets kStoreCacheKiB.
    void setCacheKiB(int kib);
    static constexpr int kStoreCacheKiB = 65536;
    // false: a statement that finds the file locked fails at once; true: it
    // waits as open() said again.
    void setBusyWait(bool wait);
    bool isOpen() const { return m_db != nullptr; }
    bool inTransaction() const;

    int execDML(const std::string &sql, const SqlArgs &args = {});
    int execScalar(const std::string &sql, const SqlArgs &args = {});
    CppSQLite3Table getTable(const std::string &sql, const SqlArgs &args = {});
    // Steps the select and hands each row to onRow as it comes, so a large
    // result is never held twice.
    void forEachRow(const std::string &sql, const SqlArgs &args,
                    const std::function<void(const CppSQLite3Row &)> &onRow);

private:
    // Turns the journal to the write-ahead log, trying for up to the wait.
    void useWriteAheadLog(int busyTimeoutMs);
    sqlite3_stmt *prepare(const std::string &sql, const SqlArgs &args);
    void release(sqlite3_stmt *stmt);
    [[noreturn]] void raise(int code);
    // The exception of a failed call whose code is `code`: a write the
    // system refused for lack of room (no space, over a quota or the
    // process's file size limit) is SQLITE_FULL, whichever code SQLite gave.
    CppSQLite3Exception failure(int code) const;

    sqlite3 *m_db = nullptr;
    int m_busyTimeoutMs = 0;
    // Prepared statements kept per text: the adds of a big import repeat a few
    // statements many thousand times. A statement in use is never handed out
    // twice; its text is looked up without copying it.
    struct Cached
    {
        sqlite3_stmt *stmt;
        bool inUse;
    };
    std::map<std::string, Cached, std::less<>> m_cache;
};
