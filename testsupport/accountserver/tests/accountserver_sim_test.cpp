// accountserver-sim as a person or a GUI test uses it: started with a seed
// file, it prints its port and serves the seeded records until SIGTERM.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string programPath()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + "accountserver-sim";
}

class SimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/accountserver-sim-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
    }

    void TearDown() override
    {
        if (m_fd >= 0)
            close(m_fd);
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        std::remove((m_dir + "/seed.json").c_str());
        rmdir(m_dir.c_str());
    }

    std::string writeSeed(const std::string &text)
    {
        const std::string path = m_dir + "/seed.json";
        std::ofstream(path) << text;
        return path;
    }

    // Starts the program; returns its first line of output.
    std::string start(const std::string &seed)
    {
        int out[2];
        if (pipe(out) != 0)
            return {};
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            const std::string program = programPath();
            execl(program.c_str(), program.c_str(), "--seed", seed.c_str(), nullptr);
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        return line;
    }

    // Starts the program on the seed and connects to the port it prints.
    bool startAndConnect(const std::string &seedText)
    {
        const int port = std::atoi(start(writeSeed(seedText)).c_str());
        return port > 0 && connectTo(port);
    }

    int exitCode()
    {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool connectTo(int port)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        return connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    }

    // Sends one request line and parses the reply line.
    cJSON *ask(const std::string &request)
    {
        const std::string line = request + "\r\n";
        if (send(m_fd, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
            return nullptr;
        std::string reply;
        char c;
        while (recv(m_fd, &c, 1, 0) == 1) {
            reply += c;
            if (reply.size() >= 2 && reply.compare(reply.size() - 2, 2, "\r\n") == 0)
                return cJSON_Parse(reply.c_str());
        }
        return nullptr;
    }

    std::string m_dir;
    pid_t m_pid = -1;
    int m_fd = -1;
};

int member(const cJSON *o, const char *key)
{
    const cJSON *v = cJSON_GetObjectItem(o, key);
    return cJSON_IsNumber(v) ? v->valueint : -999;
}

TEST_F(SimTest, servesTheSeededRecordsOnThePortItPrints)
{
    ASSERT_TRUE(startAndConnect(R"({
        "accounts": [{"usr": "admin", "password": "s3cret"}],
        "devices": [{"guid": "dev-1", "devnum": "D1", "name": "Gate", "ip": "192.0.2.1",
                     "port": 8000, "count": 2, "usr": "admin", "pwd": "x", "type": 1}]
    })"));

    cJSON *login = ask(R"({"rid":1000,"sid":1,"usr":"admin","pwd":"s3cret"})");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(member(login, "rid"), 1001);
    EXPECT_EQ(member(login, "ret"), 0);
    cJSON_Delete(login);

    cJSON *channels = ask(R"({"rid":1132,"sid":2,"guid":"dev-1"})");
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(member(channels, "cnt"), 2);
    cJSON_Delete(channels);

    kill(m_pid, SIGTERM);
    EXPECT_EQ(exitCode(), 0);
}

// What the account system holds one of, and the writes that would make a
// second: refused with a non-zero "ret", changing nothing; other writes pass.
struct HeldCase
{
    const char *name;
    const char *seed;
    std::vector<const char *> refused;
    std::vector<const char *> accepted;
    const char *list;   // the fetch that counts the records ...
    const char *member; // ... and the member listed
    std::vector<std::string> listed;
};

void PrintTo(const HeldCase &c, std::ostream *os)
{
    *os << c.name;
}

class HeldTest : public SimTest, public ::testing::WithParamInterface<HeldCase>
{
};

TEST_P(HeldTest, refusesASecondRecordOfTheValue)
{
    const HeldCase &c = GetParam();
    ASSERT_TRUE(startAndConnect(c.seed));
    for (const char *request : c.refused) {
        cJSON *refused = ask(request);
        ASSERT_NE(refused, nullptr) << request;
        EXPECT_NE(member(refused, "ret"), 0) << request;
        EXPECT_EQ(cJSON_GetObjectItem(refused, "guid"), nullptr) << request;
        cJSON_Delete(refused);
    }
    for (const char *request : c.accepted) {
        cJSON *accepted = ask(request);
        ASSERT_NE(accepted, nullptr) << request;
        EXPECT_EQ(member(accepted, "ret"), 0) << request;
        cJSON_Delete(accepted);
    }
    cJSON *list = ask(c.list);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> listed;
    const cJSON *item = nullptr;
    cJSON_ArrayForEach(item, cJSON_GetObjectItem(list, "list"))
    {
        listed.emplace_back(cJSON_GetStringValue(cJSON_GetObjectItem(item, c.member)));
    }
    EXPECT_EQ(listed, c.listed);
    cJSON_Delete(list);
}

INSTANTIATE_TEST_SUITE_P(
    AccountSystem, HeldTest,
    ::testing::Values(
        // One device to a number, letter case aside.
        HeldCase{"deviceNumber",
                 R"({"devices": [{"guid": "dev-1", "devnum": "D1", "name": "Gate",
                                  "ip": "192.0.2.1", "port": 8000, "count": 2, "usr": "admin",
                                  "pwd": "x", "type": 1}]})",
                 {R"({"rid":1024,"sid":1,"devnum":"D1","name":"Again","ip":"192.0.2.2",)"
                  R"("port":80,"count":1,"usr":"u","pwd":"p","vender":0,"type":3})",
                  R"({"rid":1024,"sid":2,"devnum":"d1","name":"Again","ip":"192.0.2.2",)"
                  R"("port":80,"count":1,"usr":"u","pwd":"p","vender":0,"type":3})"},
                 {R"({"rid":1024,"sid":3,"devnum":"D2","name":"Yard","ip":"192.0.2.3",)"
                  R"("port":80,"count":1,"usr":"u","pwd":"p","vender":0,"type":3})"},
                 R"({"rid":1030,"sid":4,"guid":""})",
                 "devnum",
                 {"D1", "D2"}},
        // One group to a name, by the same rule: an add, or a rename to another
        // group's name; a group keeps its own name in other letters.
        HeldCase{"groupName",
                 R"({"regions": [{"guid": "reg-1", "name": "North", "pguid": "", "level": 0,
                                  "info": ""},
                                 {"guid": "reg-2", "name": "South", "pguid": "", "level": 0,
                                  "info": ""}]})",
                 {R"({"rid":1032,"sid":1,"name":"North","pguid":"","level":0,"info":""})",
                  R"({"rid":1032,"sid":2,"name":"nORTH","pguid":"","level":0,"info":""})",
                  R"({"rid":1036,"sid":3,"guid":"reg-2","name":"north","info":""})"},
                 {R"({"rid":1036,"sid":4,"guid":"reg-1","name":"NORTH","info":""})",
                  R"({"rid":1032,"sid":5,"name":"East","pguid":"","level":0,"info":""})"},
                 R"({"rid":1038,"sid":6,"guid":""})",
                 "name",
                 {"NORTH", "South", "East"}}),
    [](const ::testing::TestParamInfo<HeldCase> &info) { return std::string(info.param.name); });

TEST_F(SimTest, refusesASeedThatIsNotJson)
{
    const std::string seed = writeSeed("{ not json");
    EXPECT_EQ(start(seed), "");
    EXPECT_EQ(exitCode(), 1);
}

} // namespace
