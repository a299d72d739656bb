// The simulated decoders: the X86 kind's wall and layout callbacks, the Linux
// kind's cells, channels and maintenance.

#include <serversetup/serversetup.h>
#include <serversetup/serversetup_sim.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The layouts and matrix information an X86 decoder sent.
struct Reports
{
    std::mutex lock;
    std::vector<ServerSetupSim::Layout> layouts;
    std::vector<std::vector<int>> infos;

    static void onLayout(void *user, _MIRRORLAYOUT *raw)
    {
        auto *r = static_cast<Reports *>(user);
        ServerSetupSim::Layout layout;
        layout.rect = raw->rcLayout;
        std::copy(raw->values, raw->values + 4, layout.values);
        layout.mirrors.assign(raw->mirrors, raw->mirrors + raw->nMirrorCount);
        std::lock_guard<std::mutex> guard(r->lock);
        r->layouts.push_back(layout);
    }
    static void onInfo(void *user, int screens, int rows, int columns)
    {
        auto *r = static_cast<Reports *>(user);
        std::lock_guard<std::mutex> guard(r->lock);
        r->infos.push_back({screens, rows, columns});
    }
};

class X86DecoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServerSetupSim::reset();
        m_matrix = GetMatrixConfig();
        m_matrix->RegisterCallback(&m_reports, nullptr, &Reports::onInfo, &Reports::onLayout,
                                   nullptr, nullptr);
        m_matrix->connectServer("10.0.0.2", 8000);
    }
    void TearDown() override
    {
        ReleaseMatrixConfig(m_matrix);
        ServerSetupSim::reset();
    }
    std::vector<ServerSetupSim::Layout> layouts()
    {
        ServerSetupSim::waitIdle();
        return m_reports.layouts;
    }

    IMatrixConfig *m_matrix = nullptr;
    Reports m_reports;
};

TEST_F(X86DecoderTest, ALayoutOf65MirrorsArrivesAs64)
{
    ServerSetupSim::Layout layout;
    layout.rect = RECT{0, 0, 1920 * 13, 1080 * 5};
    for (int i = 0; i < 65; ++i) {
        _MIRRORENTRY m{};
        m.values[1] = i;
        layout.mirrors.push_back(m);
    }
    ServerSetupSim::setMatrixLayout(layout);
    m_matrix->getLayout();
    const auto seen = layouts();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].mirrors.size(), 64u);
    EXPECT_EQ(seen[0].mirrors.back().values[1], 63);
}

TEST_F(X86DecoderTest, SendsItsLayoutAfterLoginAndAfterEachArrangement)
{
    EXPECT_EQ(m_matrix->login("admin", "pw"), LOGIN_OK);
    EXPECT_EQ(m_matrix->setMonitorMatrix(3, 3), 0);
    EXPECT_NE(m_matrix->setMonitorMatrix(9, 8), 0); // more than 64 monitors
    m_matrix->getLayout();
    const auto seen = layouts();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].mirrors.size(), 4u); // the default 2 x 2 wall
    for (const auto *layout : {&seen[1], &seen[2]}) {
        ASSERT_EQ(layout->mirrors.size(), 9u);
        EXPECT_EQ(layout->values[2], 3);
        EXPECT_EQ(layout->values[3], 3);
        for (int i = 0; i < 9; ++i) {
            const _MIRRORENTRY &m = layout->mirrors[size_t(i)];
            EXPECT_EQ(m.values[1], i); // monitor index
            EXPECT_EQ(m.values[2], 1); // one window
            EXPECT_EQ(m.rcSource.left, (i % 3) * (layout->rect.right / 3));
            EXPECT_EQ(m.rcTarget.top, m.rcSource.top);
        }
    }
    EXPECT_EQ(ServerSetupSim::matrixLayout("10.0.0.2").mirrors.size(), 9u);
    EXPECT_EQ(ServerSetupSim::matrixLayout("10.0.0.3").mirrors.size(), 4u); // another decoder
}

TEST_F(X86DecoderTest, TheNewDecoderSwitchGivesAnAllZeroLayoutUntilArranged)
{
    setenv("SERVERSETUP_SIM_MATRIX", "none", 1);
    InitServerSetupSdk();
    unsetenv("SERVERSETUP_SIM_MATRIX");
    m_matrix->getLayout();
    m_matrix->montorConfig(true);
    ServerSetupSim::waitIdle();
    ASSERT_EQ(layouts().size(), 1u);
    const ServerSetupSim::Layout first = layouts()[0];
    EXPECT_TRUE(first.mirrors.empty());
    EXPECT_EQ(first.rect.right, 0);
    for (int value : first.values)
        EXPECT_EQ(value, 0);
    EXPECT_EQ(m_reports.infos, (std::vector<std::vector<int>>{{16, 0, 0}}));

    EXPECT_EQ(m_matrix->setMonitorMatrix(3, 3), 0);
    ASSERT_EQ(layouts().size(), 2u);
    EXPECT_EQ(layouts()[1].mirrors.size(), 9u);
    EXPECT_EQ(layouts()[1].rect.right, 3 * 1920);
    ReleaseServerSetupSdk();
}

TEST_F(X86DecoderTest, MonitorConfigurationAnswersWithTheMatrixInformation)
{
    ServerSetupSim::setMatrixInfo(6, 2, 3);
    m_matrix->montorConfig(true);
    m_matrix->montorConfig(false);
    m_matrix->getLayout();
    ServerSetupSim::waitIdle();
    EXPECT_EQ(m_reports.infos, (std::vector<std::vector<int>>{{6, 2, 3}}));
    ASSERT_EQ(layouts().size(), 1u);
    EXPECT_EQ(layouts()[0].values[1], 0);
    m_matrix->montorConfig(true);
    EXPECT_EQ(ServerSetupSim::matrixLayout("10.0.0.2").values[1], 1);
}

TEST_F(X86DecoderTest, CommandsChangeTheWallItKeeps)
{
    _ST_ChnInfo channels[3] = {};
    EXPECT_EQ(m_matrix->setScreenNum(1, 4), 0);
    EXPECT_EQ(m_matrix->setMonitorRect(2, RECT{10, 20, 30, 40}), 0);
    EXPECT_EQ(m_matrix->SetGroupRes(3, channels, 3, 10), 0);
    EXPECT_EQ(m_matrix->groupPollingCtrl(3, POLLING_PAUSE), 0);
    EXPECT_NE(m_matrix->groupPollingCtrl(0, POLLING_START), 0); // no group to take turns
    EXPECT_EQ(m_matrix->swapMonitorIndex(0, 1), 0);
    EXPECT_NE(m_matrix->setScreenNum(9, 4), 0); // no such monitor
    const ServerSetupSim::Layout wall = ServerSetupSim::matrixLayout("10.0.0.2");
    ASSERT_EQ(wall.mirrors.size(), 4u);
    EXPECT_EQ(wall.mirrors[0].values[1], 1);
    EXPECT_EQ(wall.mirrors[1].values[1], 0);
    EXPECT_EQ(wall.mirrors[1].values[2], 4);
    EXPECT_EQ(wall.mirrors[2].rcTarget.right, 30);
    EXPECT_EQ(wall.mirrors[3].values[3], POLLING_PAUSE);
    EXPECT_EQ(m_matrix->clearRes(3), 0);
    EXPECT_EQ(ServerSetupSim::matrixLayout("10.0.0.2").mirrors[3].values[3], POLLING_STOP);
}

TEST_F(X86DecoderTest, RuleFailsOrDelaysAnswers)
{
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        if (call == "matrix login")
            return ServerSetupSim::Answer::fails(LOGIN_USER_ERROR);
        if (call == "matrix loginForce")
            return ServerSetupSim::Answer::fails(1);
        if (call == "matrix setMonitorMatrix")
            return ServerSetupSim::Answer::late(40);
        return ServerSetupSim::Answer{};
    });
    EXPECT_EQ(m_matrix->login("admin", "pw"), LOGIN_USER_ERROR);
    EXPECT_EQ(m_matrix->loginForce(), 0);
    m_matrix->setMonitorMatrix(1, 2);
    m_matrix->getLayout(); // held behind the late one
    const auto seen = layouts();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].mirrors.size(), 2u);
    EXPECT_EQ(seen[1].mirrors.size(), 2u);
}

// ---------------------------------------------------------------------------

class LinuxDecoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServerSetupSim::reset();
        m_decoder = CreateBaseMatrixConfig();
        ASSERT_EQ(m_decoder->connectServer(1, "admin", "pw", "10.0.0.6", 8000), 0);
        ASSERT_EQ(m_decoder->login(), 0);
    }
    void TearDown() override
    {
        ReleaseBaseMatrixConfig(m_decoder);
        ServerSetupSim::reset();
    }

    static MatrixChannelSource source(int position, const char *device)
    {
        MatrixChannelSource s{};
        s.nPosition = position;
        std::strcpy(s.szDevNo, device);
        s.nChannel = position + 1;
        return s;
    }

    IBaseMatrixConfig *m_decoder = nullptr;
};

TEST_F(LinuxDecoderTest, CallsNeedAConnection)
{
    IBaseMatrixConfig *other = CreateBaseMatrixConfig();
    int split = 0, count = 0;
    MatrixChannelSource channels[16];
    EXPECT_NE(other->getCellChannels(0, channels, 16, &count, &split), 0);
    ServerSetupSim::setConnectRule(
        [](const std::string &ip, int) { return ip == "10.0.0.7" ? CONN_FAILED : CONN_OK; });
    EXPECT_NE(other->connectServer(1, "admin", "pw", "10.0.0.7", 8000), 0);
    EXPECT_NE(other->login(), 0);
    EXPECT_EQ(other->connectServer(1, "admin", "pw", "10.0.0.6", 8000), 0);
    EXPECT_EQ(other->getCellChannels(0, channels, 16, &count, &split), 0);
    EXPECT_EQ(other->disconnectServer(), 0);
    EXPECT_NE(other->setCellSplit(0, 4, 0), 0);
    ReleaseBaseMatrixConfig(other);
}

// The running client's switch makes the named calls late, and only those;
// a switch that does not read as its format changes nothing.
TEST_F(LinuxDecoderTest, TheLateSwitchHoldsOnlyTheCallsItNames)
{
    const auto timed = [this](auto call) {
        const auto start = std::chrono::steady_clock::now();
        call();
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
    const auto split = [this] { m_decoder->setCellSplit(0, 4, 0); };
    const auto zoom = [this] {
        int on = 0, window = 0;
        m_decoder->getWindowZoom(0, &on, &window);
    };
    for (const char *value : {"300", "soon:base matrix setCellSplit", "300:"}) {
        setenv("SERVERSETUP_SIM_LATE", value, 1);
        InitServerSetupSdk();
        EXPECT_LT(timed(split), 200) << value;
    }
    setenv("SERVERSETUP_SIM_LATE", "300:base matrix setCellSplit,base matrix nothing", 1);
    InitServerSetupSdk();
    unsetenv("SERVERSETUP_SIM_LATE");
    EXPECT_GE(timed(split), 290);
    EXPECT_LT(timed(zoom), 200);
}

TEST_F(LinuxDecoderTest, CellsComeBackAsTheyWereSet)
{
    const MatrixCellRect arranged[2] = {{1, 0, 1000000, 0, 1000000, 1000000},
                                        {0, 0, 0, 0, 1000000, 1000000}};
    ASSERT_EQ(m_decoder->setCells(arranged, 2), 0);
    MatrixCellInfo cells[5];
    std::memset(cells, 0x5A, sizeof cells);
    int count = -1;
    ASSERT_EQ(m_decoder->getCells(cells, 4, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(cells[0].rect.nCell, 0);
    EXPECT_EQ(cells[1].rect.x, 1000000);
    EXPECT_EQ(cells[1].reserved[39], 0);
    EXPECT_EQ(static_cast<unsigned char>(cells[2].reserved[0]), 0x5A); // nothing past the answer

    const MatrixCellRect merged = {1, 1, 0, 0, 2000000, 1000000};
    ASSERT_EQ(m_decoder->setCell(&merged), 0);
    ASSERT_EQ(m_decoder->getCells(cells, 4, &count), 0);
    EXPECT_EQ(cells[1].rect.nMerged, 1);
    EXPECT_EQ(cells[1].rect.width, 2000000);

    const MatrixCellRect five[5] = {{0, 0, 0, 0, 1, 1},
                                    {1, 0, 0, 0, 1, 1},
                                    {2, 0, 0, 0, 1, 1},
                                    {3, 0, 0, 0, 1, 1},
                                    {3, 0, 0, 0, 1, 1}};
    EXPECT_NE(m_decoder->setCells(five, 5), 0);
    EXPECT_NE(m_decoder->setCells(five + 3, 2), 0); // one cell twice
    ASSERT_EQ(m_decoder->getCells(cells, 1, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ServerSetupSim::baseMatrixWall("10.0.0.6").cells.size(), 2u);
}

TEST_F(LinuxDecoderTest, CellChannelsComeBackWithTheCellsSplit)
{
    std::vector<MatrixChannelSource> sent;
    for (int i = 15; i >= 0; --i)
        sent.push_back(source(i, "KX5"));
    ASSERT_EQ(m_decoder->setCellChannels(2, sent.data(), 16, 9), 0);
    ASSERT_EQ(m_decoder->setCellSplit(2, 9, 0), 0);
    MatrixChannelSource got[17];
    std::memset(got, 0x5A, sizeof got);
    int count = 0, split = 0;
    ASSERT_EQ(m_decoder->getCellChannels(2, got, 16, &count, &split), 0);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(split, 9);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(got[i].nPosition, i);
        EXPECT_STREQ(got[i].szDevNo, "KX5");
    }
    EXPECT_EQ(got[16].nPosition, 0x5A5A5A5A);

    // A smaller buffer gets only what fits.
    std::memset(got, 0x5A, sizeof got);
    ASSERT_EQ(m_decoder->getCellChannels(2, got, 4, &count, &split), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(got[4].nPosition, 0x5A5A5A5A);

    sent.push_back(source(3, "KX6"));
    EXPECT_NE(m_decoder->setCellChannels(2, sent.data(), 17, 0), 0);
    MatrixChannelSource outside = source(16, "KX6");
    EXPECT_NE(m_decoder->setCellChannels(2, &outside, 1, 0), 0);
    EXPECT_EQ(ServerSetupSim::baseMatrixWall("10.0.0.6").cell[2].channels.size(), 16u);
}

TEST_F(LinuxDecoderTest, SingleChannelsAreAddedModifiedAndDeletedByPosition)
{
    const MatrixChannelSource first = source(5, "KX5"), second = source(5, "KX6");
    EXPECT_NE(m_decoder->modifyCellChannel(0, &first), 0); // nothing there yet
    EXPECT_EQ(m_decoder->addCellChannel(0, &first), 0);
    EXPECT_NE(m_decoder->addCellChannel(0, &second), 0); // taken
    EXPECT_EQ(m_decoder->modifyCellChannel(0, &second), 0);
    EXPECT_STREQ(ServerSetupSim::baseMatrixWall("10.0.0.6").cell[0].channels.at(5).szDevNo, "KX6");
    EXPECT_EQ(m_decoder->deleteCellChannel(0, 5), 0);
    EXPECT_NE(m_decoder->deleteCellChannel(0, 16), 0);
    EXPECT_NE(m_decoder->addCellChannel(4, &first), 0); // no fifth cell
    EXPECT_TRUE(ServerSetupSim::baseMatrixWall("10.0.0.6").cell[0].channels.empty());
}

TEST_F(LinuxDecoderTest, TurnShowZoomAndLogicScreensComeBackAsSet)
{
    MatrixTurnShow turn{};
    turn.nInterval = 45;
    turn.nState = 1;
    ASSERT_EQ(m_decoder->setTurnShow(1, &turn), 0);
    MatrixTurnShow back{};
    ASSERT_EQ(m_decoder->getTurnShow(1, &back), 0);
    EXPECT_EQ(back.nInterval, 45);
    EXPECT_EQ(back.nState, 1);
    turn.nState = 3;
    EXPECT_NE(m_decoder->setTurnShow(1, &turn), 0);

    int on = -1, window = -1;
    ASSERT_EQ(m_decoder->setWindowZoom(1, 1, 7), 0);
    ASSERT_EQ(m_decoder->getWindowZoom(1, &on, &window), 0);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(window, 7);
    ASSERT_EQ(m_decoder->setWindowZoom(1, 0, 0), 0);
    ASSERT_EQ(m_decoder->getWindowZoom(1, &on, &window), 0);
    EXPECT_EQ(on, 0);

    unsigned char map[4] = {9, 9, 9, 9};
    int count = 0;
    ASSERT_EQ(m_decoder->getLogicScreenMap(map, &count), 0);
    EXPECT_EQ(std::vector<int>(map, map + count), (std::vector<int>{0, 1, 2, 3}));
    const unsigned char swapped[4] = {1, 0, 3, 2};
    ASSERT_EQ(m_decoder->setLogicScreenMap(swapped, 4), 0);
    ASSERT_EQ(m_decoder->getLogicScreenMap(map, &count), 0);
    EXPECT_EQ(std::vector<int>(map, map + count), (std::vector<int>{1, 0, 3, 2}));
    EXPECT_NE(m_decoder->setLogicScreenMap(swapped, 5), 0);

    // Clearing a cell keeps its split and turn-show interval.
    ASSERT_EQ(m_decoder->setCellSplit(1, 4, 0), 0);
    ASSERT_EQ(m_decoder->clearCell(1), 0);
    const ServerSetupSim::BaseMatrixCell cell = ServerSetupSim::baseMatrixWall("10.0.0.6").cell[1];
    EXPECT_EQ(cell.split, 4);
    EXPECT_EQ(cell.turnShow.nInterval, 45);
    EXPECT_EQ(cell.turnShow.nState, 2);
    EXPECT_EQ(cell.zoomOn, 0);
}

TEST_F(LinuxDecoderTest, RefusedMaintenanceAnswersNonZero)
{
    struct Case
    {
        const char *refused; // the call the rule fails, or none
        std::function<int(IBaseMatrixConfig *)> call;
    };
    const Case cases[] = {
        {"base matrix reboot", [](IBaseMatrixConfig *d) { return d->reboot(); }},
        {"base matrix restoreDefault", [](IBaseMatrixConfig *d) { return d->restoreDefault(1); }},
        {"base matrix upgrade", [](IBaseMatrixConfig *d) { return d->upgrade(2, "http://a"); }},
        {"", [](IBaseMatrixConfig *d) { return d->upgrade(7, "http://a"); }}, // no such kind
    };
    for (const Case &c : cases) {
        const std::string refused = c.refused;
        ServerSetupSim::setCallRule([refused](const std::string &, const std::string &call) {
            return call == refused ? ServerSetupSim::Answer::fails(-1) : ServerSetupSim::Answer{};
        });
        EXPECT_NE(c.call(m_decoder), 0) << c.refused;
        // A refusal keeps the connection.
        EXPECT_EQ(m_decoder->setConfigMode(1), 0) << c.refused;
    }
    ServerSetupSim::setCallRule(nullptr);
    EXPECT_EQ(m_decoder->reboot(), 0);
    EXPECT_NE(m_decoder->setConfigMode(1), 0); // restarted: the connection ended
}

TEST_F(LinuxDecoderTest, AnUpgradeFinishesAfterItsStateReads)
{
    ServerSetupSim::setUpgradeReads(2);
    MatrixUpgradeState state{};
    ASSERT_EQ(m_decoder->getUpgradeState(&state), 0);
    EXPECT_EQ(state.bFinished, 0); // none under way
    ASSERT_EQ(m_decoder->upgrade(1, "ftp://10.0.0.1/fw.bin"), 0);
    EXPECT_NE(m_decoder->upgrade(1, "ftp://10.0.0.1/fw.bin"), 0); // one at a time
    ASSERT_EQ(m_decoder->getUpgradeState(&state), 0);
    EXPECT_EQ(state.bFinished, 0);
    EXPECT_EQ(state.nPercent, 50);
    ASSERT_EQ(m_decoder->getUpgradeState(&state), 0);
    EXPECT_EQ(state.bFinished, 1);
    EXPECT_NE(m_decoder->getUpgradeState(&state), 0); // restarted
    EXPECT_EQ(ServerSetupSim::baseMatrixWall("10.0.0.6").upgradeAddress, "ftp://10.0.0.1/fw.bin");
}

TEST_F(LinuxDecoderTest, AnUpgradeAddressIsLoggedWithoutItsUserInformation)
{
    struct Case
    {
        const char *sent;
        const char *logged;
    };
    const Case cases[] = {
        {"ftp://user:secret@10.0.0.1/fw.bin", "ftp://10.0.0.1/fw.bin"},
        {"http://secret@host:8080/a@b?c=@", "http://host:8080/a@b?c=@"},
        {"https://u:p%40ss@host", "https://host"},
        {"http://host/fw.bin", "http://host/fw.bin"},
        {"", ""},
    };
    for (const Case &c : cases) {
        ServerSetupSim::reset();
        ASSERT_EQ(m_decoder->connectServer(1, "admin", "pw", "10.0.0.6", 8000), 0);
        ServerSetupSim::clearCalls();
        ASSERT_EQ(m_decoder->upgrade(2, c.sent), 0) << c.sent;
        const std::vector<std::string> log = ServerSetupSim::callLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], std::string("base matrix upgrade 2 ") + c.logged) << c.sent;
        EXPECT_EQ(log[0].find("secret"), std::string::npos);
        // The decoder itself takes the address as sent.
        EXPECT_EQ(ServerSetupSim::baseMatrixWall("10.0.0.6").upgradeAddress, c.sent);
    }
}

TEST_F(LinuxDecoderTest, ARestoreBringsBackTheNewWall)
{
    const MatrixChannelSource channel = source(0, "KX5");
    ASSERT_EQ(m_decoder->addCellChannel(0, &channel), 0);
    const MatrixCellRect one = {0, 0, 0, 0, 1000000, 1000000};
    ASSERT_EQ(m_decoder->setCells(&one, 1), 0);
    ASSERT_EQ(m_decoder->restoreDefault(1), 0);
    const ServerSetupSim::BaseMatrixWall wall = ServerSetupSim::baseMatrixWall("10.0.0.6");
    EXPECT_EQ(wall.cells.size(), 4u);
    EXPECT_TRUE(wall.cell[0].channels.empty());
    EXPECT_EQ(m_decoder->connectServer(1, "admin", "pw", "10.0.0.6", 8000), 0);
    EXPECT_EQ(m_decoder->clearCell(0), 0);
}

TEST_F(LinuxDecoderTest, ALateAnswerBlocksTheCallerForItsDelay)
{
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "base matrix setCellSplit" ? ServerSetupSim::Answer::late(60)
                                                  : ServerSetupSim::Answer{};
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_decoder->setCellSplit(0, 4, 0), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    const auto calls = ServerSetupSim::calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().name, "base matrix setCellSplit");
    EXPECT_EQ(calls.back().server, "10.0.0.6");
    EXPECT_EQ(calls.back().args, (std::vector<std::string>{"0", "4", "0"}));
}

TEST_F(LinuxDecoderTest, AHeldCallReturnsOnlyOnceReleased)
{
    ServerSetupSim::setUpgradeReads(2);
    ASSERT_EQ(m_decoder->upgrade(1, "ftp://10.0.0.1/fw.bin"), 0);
    ServerSetupSim::holdBaseMatrixCalls("base matrix getUpgradeState");
    std::atomic<bool> returned{false};
    MatrixUpgradeState state{};
    std::thread reader([&] {
        EXPECT_EQ(m_decoder->getUpgradeState(&state), 0);
        returned = true;
    });
    const auto start = std::chrono::steady_clock::now();
    while (ServerSetupSim::heldBaseMatrixCalls() == 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::yield();
    ASSERT_EQ(ServerSetupSim::heldBaseMatrixCalls(), 1);
    // Recorded, and held; the decoder's other calls go on meanwhile.
    EXPECT_EQ(ServerSetupSim::callLog().back(), "base matrix getUpgradeState");
    IBaseMatrixConfig *other = CreateBaseMatrixConfig();
    EXPECT_EQ(other->connectServer(1, "admin", "pw", "10.0.0.6", 8000), 0);
    EXPECT_EQ(other->setConfigMode(1), 0);
    ReleaseBaseMatrixConfig(other);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned);

    ServerSetupSim::releaseBaseMatrixCalls();
    reader.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(state.nPercent, 50); // answered as the decoder says
    EXPECT_EQ(ServerSetupSim::heldBaseMatrixCalls(), 0);
    // Nothing is held after a release.
    EXPECT_EQ(m_decoder->getUpgradeState(&state), 0);
    EXPECT_EQ(state.bFinished, 1);
}

TEST_F(LinuxDecoderTest, AResetLetsAHeldCallGo)
{
    ServerSetupSim::holdBaseMatrixCalls("base matrix disconnectServer");
    std::thread closer([this] { m_decoder->disconnectServer(); });
    while (ServerSetupSim::heldBaseMatrixCalls() == 0)
        std::this_thread::yield();
    ServerSetupSim::reset();
    closer.join();
    EXPECT_EQ(ServerSetupSim::heldBaseMatrixCalls(), 0);
}

} // namespace
