#pragma once

// A library in local mode on a store in a temporary folder of its own.

#include "recorder.h"
#include <BizPelkoClientLib/BizPelkoClientLib.h>
#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>

class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pelkoclientXXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// Runs statements on the store file through a connection of its own, to look at
// rows or prepare a state the library must cope with.
class StoreProbe
{
public:
    explicit StoreProbe(const std::string &file)
    {
        sqlite3_open(file.c_str(), &m_db);
        // The library's worker may still be finishing its batch's commit.
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~StoreProbe() { sqlite3_close(m_db); }
    int exec(const std::string &sql)
    {
        return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // First column of the first row as text ("" when none).
    std::string text(const std::string &sql)
    {
        std::string out;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            out = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return out;
    }
    int number(const std::string &sql) { return std::atoi(text(sql).c_str()); }

private:
    sqlite3 *m_db = nullptr;
};

class LocalStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        BizPelkoTestOnly_SetStoreFolder(folder.path().c_str());
        root = CreatePelko(nullptr, 0, false);
        ASSERT_NE(root, nullptr);
        sink.attach(root);
    }
    void TearDown() override
    {
        if (root)
            DestroyPelko(root);
        BizPelkoTestOnly_SetStoreFolder(nullptr);
    }
    std::string storeFile() const { return folder.path() + "/BIZPELKO.db"; }

    // Waits for the outcome of a started request.
    Outcome done(int sid)
    {
        EXPECT_GE(sid, 0);
        return sink.wait(sid);
    }

    TempFolder folder;
    Recorder sink;
    IBizPelko *root = nullptr;
};
