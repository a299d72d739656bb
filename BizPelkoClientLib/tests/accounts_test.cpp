// Local accounts, roles, role permissions, role areas and servers.

#include "localfixture.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Tests accounts, roles, permissions, area grants and servers through the public interface,
// against a local store. Each request is wrapped in done(), which yields an Outcome with the
// result code, the record count and the records. Code 0 is success and -2 is the refusal expected
// for duplicates, unknown keys and wrong passwords. Where the interface does not show what was
// stored, a StoreProbe reads or writes the database file directly. The parameterised classes build
// on this fixture to repeat one test over several inputs, and a last test outside it covers
// process exit.
class LocalAccountsTest : public LocalStoreTest
{
protected:
    IBizPelkoAccount *accounts() { return root->GetAccount(); }
    IBizPelkoRole *roles() { return root->GetRole(); }
    IBizPelkoRolePermission *permissions() { return root->GetRolePermission(); }
    IBizPelkoServer *servers() { return root->GetServer(); }

    // Adds a role and returns its guid as a string of its own, since the Outcome goes away on
    // return. It uses EXPECT because the ASSERT macros work only in functions that return void.
    std::string addRole(const char *name)
    {
        const Outcome added = done(roles()->Add(name, "info"));
        EXPECT_EQ(added.result, 0);
        return added.record<tabROLEINFO>().guid;
    }
};

TEST_F(LocalAccountsTest, keepsAccountsAndHidesPasswords)
{
    EXPECT_EQ(done(accounts()->Get("")).result, 0) << "no table before the first add: empty";
    EXPECT_EQ(done(accounts()->Add("alice", "123", "a@x", "secret", "role-1")).result, 0);
    // Only the name matches the first account. The other fields differ on purpose, so the checks
    // below can tell whether the refused add overwrote anything.
    EXPECT_EQ(done(accounts()->Add("alice", "999", "b@x", "other", "role-2")).result, -2);

    const Outcome all = done(accounts()->Get(""));
    ASSERT_EQ(all.result, 0);
    ASSERT_EQ(all.count, 1);
    const tabACCOUNT a = all.record<tabACCOUNT>();
    EXPECT_STREQ(a.username, "alice");
    EXPECT_STREQ(a.phone, "123") << "the duplicate add changed nothing";
    EXPECT_STREQ(a.mail, "a@x");
    EXPECT_STREQ(a.roleguid, "role-1");
    EXPECT_STREQ(a.password, "");

    StoreProbe probe(storeFile());
    // The interface returns an empty password, so the stored form can only be seen in the table
    // itself.
    const std::string stored = probe.text("select password from tb_pelko_user");
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    // rfind() with position 0 can match only at the start, so this checks that the text begins
    // with the prefix.
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$", 0), 0u) << stored;
    EXPECT_EQ(probe.text("select creator from tb_pelko_user"), "ozmif");

    // Asking for an unknown name is not an error: the result is 0 with no records, unlike an edit
    // or a delete of an unknown name.
    const Outcome none = done(accounts()->Get("bob"));
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.count, 0);
    EXPECT_FALSE(none.hasRecord);
}

TEST_F(LocalAccountsTest, checksLoginAgainstStoredHash)
{
    EXPECT_EQ(done(accounts()->Login("alice", "secret")).result, -2) << "no table yet";
    ASSERT_EQ(done(accounts()->Add("alice", "", "", "secret", "r")).result, 0);
    EXPECT_EQ(done(accounts()->Login("alice", "secret")).result, 0);
    // Differs from the right password only in the case of one letter.
    EXPECT_EQ(done(accounts()->Login("alice", "Secret")).result, -2);
    EXPECT_EQ(done(accounts()->Login("alice", "")).result, -2);
    // An unknown name gives the same code as a wrong password.
    EXPECT_EQ(done(accounts()->Login("nobody", "secret")).result, -2);

    // An edit replaces the password as well, so the old one must stop working and the new one must
    // work at once.
    ASSERT_EQ(done(accounts()->Edit("alice", "1", "m", "changed", "r2")).result, 0);
    EXPECT_EQ(done(accounts()->Login("alice", "secret")).result, -2);
    EXPECT_EQ(done(accounts()->Login("alice", "changed")).result, 0);
    EXPECT_EQ(done(accounts()->Edit("nobody", "1", "m", "p", "r")).result, -2);
    EXPECT_EQ(done(accounts()->Logout()).result, 0);
}

// A row whose password column holds plain text, and not a hash, must still be usable for login.
TEST_F(LocalAccountsTest, oldPlainPasswordRowStillLogsIn)
{
    // This add is here to create the table; the probe's insert needs it to exist.
    ASSERT_EQ(done(accounts()->Add("alice", "", "", "secret", "r")).result, 0);
    StoreProbe probe(storeFile());
    ASSERT_EQ(probe.exec("insert into tb_pelko_user (username,roleguid,password,creator) values "
                         "('old','r','plain pw','ozmif')"),
              SQLITE_OK);
    EXPECT_EQ(done(accounts()->Login("old", "plain pw")).result, 0);
    // The beginning of the stored text is not enough: the whole password has to match.
    EXPECT_EQ(done(accounts()->Login("old", "plain")).result, -2);
}

TEST_F(LocalAccountsTest, deletesOnlyExistingAccounts)
{
    ASSERT_EQ(done(accounts()->Add("alice", "", "", "p", "r")).result, 0);
    EXPECT_EQ(done(accounts()->Delete("alice")).result, 0);
    // The row is already gone, so the second delete changes nothing and is refused.
    EXPECT_EQ(done(accounts()->Delete("alice")).result, -2);
    EXPECT_EQ(done(accounts()->Get("")).count, 0);
}

// Texts that would break a statement built by pasting are stored as given.
class HostileTextTest : public LocalAccountsTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(HostileTextTest, storesAndReadsTextUnchanged)
{
    const char *text = GetParam();
    // The same text goes into all five fields, so the password path is tried with it too, and the
    // login below checks that.
    ASSERT_EQ(done(accounts()->Add(text, text, text, text, text)).result, 0);
    const Outcome got = done(accounts()->Get(text));
    ASSERT_EQ(got.count, 1);
    EXPECT_STREQ(got.record<tabACCOUNT>().username, text);
    EXPECT_STREQ(got.record<tabACCOUNT>().mail, text);
    EXPECT_EQ(done(accounts()->Login(text, text)).result, 0);

    const Outcome role = done(roles()->Add(text, text));
    ASSERT_EQ(role.result, 0);
    // Roles are looked up by guid, so the guid from the add is used here and the hostile text is
    // checked only in what comes back.
    const Outcome roleBack = done(roles()->Get(role.record<tabROLEINFO>().guid));
    ASSERT_EQ(roleBack.count, 1);
    EXPECT_STREQ(roleBack.record<tabROLEINFO>().rolename, text);
    EXPECT_STREQ(roleBack.record<tabROLEINFO>().info, text);

    // The empty key lists all accounts. This also shows that the table is still there after the
    // text with DROP TABLE.
    EXPECT_EQ(done(accounts()->Get("")).count, 1) << "nothing else was touched";
}

// The texts cover single and double quotes, a backslash, the LIKE wildcards % and _, an attempt to
// end the statement and start another, and a condition that would be true for all rows.
INSTANTIATE_TEST_SUITE_P(Texts, HostileTextTest,
                         ::testing::Values("O'Brien", "say \"hi\"", "back\\slash", "100%_done",
                                           "x'); DROP TABLE tb_pelko_user; --", "a' OR '1'='1"));

TEST_F(LocalAccountsTest, editsAndListsRoles)
{
    EXPECT_EQ(done(roles()->Get("")).result, 0) << "no table before the first add: empty";
    const Outcome added = done(roles()->Add("guards", "night shift"));
    ASSERT_EQ(added.result, 0);
    const tabROLEINFO role = added.record<tabROLEINFO>();
    // The usual text form of a GUID is 36 characters: 32 hex digits and 4 hyphens.
    EXPECT_EQ(std::string(role.guid).size(), 36u);
    EXPECT_STREQ(role.rolename, "guards");

    EXPECT_EQ(done(roles()->Edit(role.guid, "watch", "day shift")).result, 0);
    // An edit must find its row; an unknown guid is refused and does not create a role.
    EXPECT_EQ(done(roles()->Edit("no-such-guid", "x", "y")).result, -2);
    const Outcome got = done(roles()->Get(role.guid));
    ASSERT_EQ(got.count, 1);
    EXPECT_STREQ(got.record<tabROLEINFO>().rolename, "watch");
    EXPECT_STREQ(got.record<tabROLEINFO>().info, "day shift");
}

// Only the role table has been created here, so the cascade meets no permission, area or account
// table and must still succeed.
TEST_F(LocalAccountsTest, roleDeleteWithoutDependentTablesCommits)
{
    const std::string role = addRole("lonely");
    EXPECT_EQ(done(roles()->Delete(role.c_str())).result, 0);
    // Deleting an unknown role succeeds, whereas deleting an unknown account, permission or server
    // gives -2.
    EXPECT_EQ(done(roles()->Delete("no-such-guid")).result, 0);
    EXPECT_EQ(done(roles()->Get("")).count, 0);
}

TEST_F(LocalAccountsTest, roleDeleteClearsPermissionsGrantsAndAssignments)
{
    const std::string role = addRole("guards");
    // The second role is the control: its rows must survive, which shows that the cascade filters
    // by role.
    const std::string other = addRole("admins");
    ASSERT_EQ(done(accounts()->Add("alice", "", "", "p", role.c_str())).result, 0);
    ASSERT_EQ(done(accounts()->Add("bob", "", "", "p", other.c_str())).result, 0);
    ASSERT_EQ(done(permissions()->Add(role.c_str(), "live", "true")).result, 0);
    ASSERT_EQ(done(permissions()->Add(other.c_str(), "live", "true")).result, 0);
    ASSERT_EQ(done(root->GetVideoRegion()->Add(role.c_str(), "area-1")).result, 0);
    ASSERT_EQ(done(root->GetAlarmRegion()->Add(role.c_str(), "area-1")).result, 0);
    ASSERT_EQ(done(root->GetVideoRegion()->Add(other.c_str(), "area-1")).result, 0);

    ASSERT_EQ(done(roles()->Delete(role.c_str())).result, 0);

    EXPECT_EQ(done(permissions()->Get(role.c_str())).count, 0);
    EXPECT_EQ(done(permissions()->Get(other.c_str())).count, 1);
    EXPECT_EQ(done(root->GetVideoRegion()->Get(role.c_str())).count, 0);
    EXPECT_EQ(done(root->GetAlarmRegion()->Get(role.c_str())).count, 0);
    EXPECT_EQ(done(root->GetVideoRegion()->Get(other.c_str())).count, 1);

    const Outcome users = done(accounts()->Get(""));
    ASSERT_EQ(users.count, 2);
    // The accounts are told apart by name, so the test does not depend on the order of the list.
    for (const tabACCOUNT &a : users.records<tabACCOUNT>()) {
        if (std::string(a.username) == "alice")
            EXPECT_STREQ(a.roleguid, "") << "the account stays, without its role";
        else
            EXPECT_EQ(a.roleguid, other);
    }
}

// Permissions have their own guid, so they can repeat within a role and are deleted one at a time.
TEST_F(LocalAccountsTest, keepsPermissionsPerRole)
{
    const std::string role = addRole("guards");
    EXPECT_EQ(done(permissions()->Get(role.c_str())).result, 0) << "no table yet: empty";
    const Outcome first = done(permissions()->Add(role.c_str(), "playback", "true"));
    ASSERT_EQ(first.result, 0);
    const tabROLEPERMISSIONINFO p = first.record<tabROLEPERMISSIONINFO>();
    EXPECT_EQ(std::string(p.guid).size(), 36u);
    EXPECT_EQ(p.roleguid, role);
    EXPECT_STREQ(p.type, "playback");
    EXPECT_STREQ(p.value, "true");
    ASSERT_EQ(done(permissions()->Add(role.c_str(), "playback", "false")).result, 0)
        << "the same type twice gives two rows";

    EXPECT_EQ(done(permissions()->Get(role.c_str())).count, 2);
    EXPECT_EQ(done(permissions()->Get("other-role")).count, 0);
    EXPECT_EQ(done(permissions()->Delete(p.guid)).result, 0);
    EXPECT_EQ(done(permissions()->Delete(p.guid)).result, -2);
    // Two rows were added and one deleted. With the empty key all roles are listed, so the one
    // left is the "false" row.
    EXPECT_EQ(done(permissions()->Get("")).count, 1);
}

// The video and the alarm grants behave alike, each on its own table.
class RoleAreaGrantTest : public LocalAccountsTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The parameter picks the interface: true is video, false is alarm. Like the two helpers
    // below, it returns the request's value, which the tests pass to done().
    int add(const char *role, const char *area)
    {
        return GetParam() ? root->GetVideoRegion()->Add(role, area)
                          : root->GetAlarmRegion()->Add(role, area);
    }
    int remove(const char *role, const char *area)
    {
        return GetParam() ? root->GetVideoRegion()->Delete(role, area)
                          : root->GetAlarmRegion()->Delete(role, area);
    }
    int get(const char *role)
    {
        return GetParam() ? root->GetVideoRegion()->Get(role) : root->GetAlarmRegion()->Get(role);
    }
};

TEST_P(RoleAreaGrantTest, grantsAnAreaOnce)
{
    EXPECT_EQ(done(get("r1")).result, 0) << "no table before the first grant: empty";
    // Removing a grant is refused even before the table exists, while listing in the same state
    // succeeds with nothing.
    EXPECT_EQ(done(remove("r1", "a1")).result, -2);
    const Outcome added = done(add("r1", "a1"));
    ASSERT_EQ(added.result, 0);
    // Both runs read the record as tabVIDEOREGIONINFO, the alarm run included.
    EXPECT_STREQ(added.record<tabVIDEOREGIONINFO>().roleguid, "r1");
    EXPECT_STREQ(added.record<tabVIDEOREGIONINFO>().regguid, "a1");
    EXPECT_EQ(done(add("r1", "a1")).result, -2);
    // A refused add must not carry a record, so a caller cannot take it for a new grant.
    EXPECT_FALSE(done(add("r1", "a1")).hasRecord);
    ASSERT_EQ(done(add("r1", "a2")).result, 0);
    ASSERT_EQ(done(add("r2", "a1")).result, 0);

    EXPECT_EQ(done(get("r1")).count, 2);
    // The three grants are r1 with a1, r1 with a2, and r2 with a1. The refused repeats have added
    // nothing.
    EXPECT_EQ(done(get("")).count, 3);
    EXPECT_EQ(done(remove("r1", "a1")).result, 0);
    EXPECT_EQ(done(remove("r1", "a1")).result, -2);
    EXPECT_EQ(done(get("r1")).count, 1);
}

// Bool() gives false and true; the lambda turns them into readable test names.
INSTANTIATE_TEST_SUITE_P(VideoAndAlarm, RoleAreaGrantTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "video" : "alarm"; });

// Uses the same role and area in both tables, so a delete that reached the wrong table would show
// up.
TEST_F(LocalAccountsTest, grantsOneAreaForVideoAndForAlarm)
{
    ASSERT_EQ(done(root->GetVideoRegion()->Add("r1", "a1")).result, 0);
    ASSERT_EQ(done(root->GetAlarmRegion()->Add("r1", "a1")).result, 0);
    EXPECT_EQ(done(root->GetAlarmRegion()->Delete("r1", "a1")).result, 0);
    EXPECT_EQ(done(root->GetVideoRegion()->Get("r1")).count, 1)
        << "removing the alarm grant leaves the video grant";
    EXPECT_EQ(done(root->GetAlarmRegion()->Get("r1")).count, 0);
}

TEST_F(LocalAccountsTest, keepsServersWithTheirPasswordsAndKind)
{
    EXPECT_EQ(done(servers()->Get("")).result, 0) << "no table before the first add: empty";
    const Outcome added = done(servers()->Add("store 1", "admin", "pw", "10.0.0.5", 8000, 3));
    ASSERT_EQ(added.result, 0);
    const tabSERVERINFO s = added.record<tabSERVERINFO>();
    EXPECT_EQ(std::string(s.guid).size(), 36u);
    EXPECT_EQ(s.port, 8000);
    EXPECT_EQ(s.type, 3);
    // All fields are the same as in the first add, yet it succeeds under another guid: servers
    // have no unique name or address.
    const Outcome twin = done(servers()->Add("store 1", "admin", "pw", "10.0.0.5", 8000, 3));
    ASSERT_EQ(twin.result, 0);
    EXPECT_STRNE(twin.record<tabSERVERINFO>().guid, s.guid);

    // Edit takes no type, so the value 3 from the add must still be there when the row is read
    // back.
    ASSERT_EQ(done(servers()->Edit(s.guid, "store A", "root", "pw2", "10.0.0.6", 9000)).result, 0);
    EXPECT_EQ(done(servers()->Edit("no-such-guid", "x", "x", "x", "x", 1)).result, -2);
    const Outcome got = done(servers()->Get(s.guid));
    ASSERT_EQ(got.count, 1);
    const tabSERVERINFO e = got.record<tabSERVERINFO>();
    EXPECT_STREQ(e.name, "store A");
    EXPECT_STREQ(e.usr, "root");
    EXPECT_STREQ(e.pwd, "pw2");
    EXPECT_STREQ(e.ip, "10.0.0.6");
    EXPECT_EQ(e.port, 9000);
    EXPECT_EQ(e.type, 3) << "an edit keeps the kind";

    EXPECT_EQ(done(servers()->Get("no-such-guid")).count, 0);
    EXPECT_EQ(done(servers()->Delete(s.guid)).result, 0);
    EXPECT_EQ(done(servers()->Delete(s.guid)).result, -2);
    // The one left is the twin, which the edit and the deletes by the first guid must not have
    // touched.
    EXPECT_EQ(done(servers()->Get("")).count, 1);
}

} // namespace

namespace {

// The client never calls DestroyPelko: it exits with account operations (slow
// password hashing) still queued or running on the workers, which must not
// outlive the store they use.
TEST(LocalExit, exitWithOperationsRunningIsClean)
{
    // In this style the child starts the test binary again and runs only this test, so it does not
    // inherit a half-copied state from a fork of a process with threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs in a process of its own and shares no variables with the parent. Both reach
    // the same folder name from the parent's process id: the child through getppid(), the parent
    // through getpid().
    const auto folderOf = [](pid_t parent) {
        return std::filesystem::temp_directory_path() / ("pelkoexit-" + std::to_string(parent));
    };
    // The eight adds are queued without waiting, so exit() is called while work may still be
    // pending; exit() also runs static destructors and exit handlers. If CreatePelko() fails,
    // _Exit(2) skips these and gives a code that cannot pass for the expected 0.
    EXPECT_EXIT(
        {
            const std::filesystem::path folder = folderOf(getppid());
            std::filesystem::create_directories(folder);
            BizPelkoTestOnly_SetStoreFolder(folder.c_str());
            IBizPelko *root = CreatePelko(nullptr, 0, false);
            if (!root)
                std::_Exit(2);
            for (int i = 0; i < 8; ++i)
                root->GetAccount()->Add(("user" + std::to_string(i)).c_str(), "", "", "secret",
                                        "role");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The parent clears the folder once the child has ended. With the error code overload a failed
    // removal does not throw and does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(folderOf(getpid()), ec);
}

} // namespace
