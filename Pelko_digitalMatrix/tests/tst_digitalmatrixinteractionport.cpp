/*
 * Checks what the matrix port sends to X86 and Linux decoders, how it reads their answers and when
 * it refuses to send. Most cases build a call through the port, run it at once on the test's own
 * thread, then compare the simulator's call log and the values read back; the last ones post to
 * the connection's line instead and watch how calls end. init() gives each case an emptied store,
 * a reset simulator and a port already connected to the Linux decoder, with the log cleared.
 * Malformed answers come from a FakeBaseMatrix handed to a second port. In the expected results,
 * -4 stands for a call refused unsent.
 */
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>

#include "fakebasematrix.h"
#include "matrixchannels.h"
#include "pointconfigstore.h"
#include <guihold.h>

#include <cfgparser/systemconfig.h>
#include <codepage/codepage_qstring.h>
#include <serversetup/serversetup_sim.h>

#include <QElapsedTimer>
#include <QSettings>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace PELKO_DIGITALMATRIX_MODULE;

namespace {

// The Linux decoder every case talks to.
DigitalMatrixServerInfo linuxDecoder()
{
    DigitalMatrixServerInfo info;
    info.name = QStringLiteral("Wall");
    info.ip = QStringLiteral("10.0.0.20");
    info.port = 6000;
    info.kind = 2;
    info.user = QStringLiteral("admin");
    info.password = QStringLiteral("wallpw");
    return info;
}

// Keeps the order of the log and returns copies, so the result stays valid after clearCalls(). It
// is empty when no such call was sent; callers that take the first entry use at(0), which throws
// then instead of reading past the end.
std::vector<ServerSetupSim::Call> callsNamed(const std::string &name)
{
    std::vector<ServerSetupSim::Call> found;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls()) {
        if (call.name == name)
            found.push_back(call);
    }
    return found;
}

// Takes the whole log, whichever decoder was called. Comparing it with an empty vector therefore
// proves that nothing was sent at all, which a search for one name could not.
std::vector<std::string> callNames()
{
    std::vector<std::string> names;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
        names.push_back(call.name);
    return names;
}

// The Linux decoder's calls run here, one by one, as the connection's line
// runs them: what they send and how they read the answers is under test.
int run(const BaseCall<int> &call)
{
    return call();
}

// The first pair of parentheses builds the call, the second runs it. The outputs are written on
// failure as well, so cases can check that a refused read gives -1 and leaves no old values
// behind.
int readCellsArrange(DigitalMatrixInteractionPort &port, int *rows, int *columns, int *merged)
{
    const CellsArrangeAnswer answer = port.getCellsArrange()();
    *rows = answer.rows;
    *columns = answer.columns;
    *merged = answer.mergedCell;
    return answer.result;
}

// Reading takes two steps: the call fetches the raw map, then the port turns it into screen names,
// falling back to the plain order when the answer is unusable. No result code comes out, so a
// failure shows only as that order or an empty list.
QStringList readLogicScreens(DigitalMatrixInteractionPort &port)
{
    return port.logicScreensOf(port.getLogicScreenMap()());
}

// The map is replaced, not added to. Entries from an earlier read must be gone even when the
// decoder refuses, which the cases check by passing in a map that is already filled.
int readCellChannels(DigitalMatrixInteractionPort &port, int cell,
                     QMap<int, CellChannelInfo> *channels, int *extra)
{
    const CellChannelsAnswer answer = port.getCellChannels(cell)();
    *channels = port.cellChannelsOf(answer);
    *extra = answer.split;
    return answer.result;
}

// The info goes in as well as out: the call starts from the caller's values, so a state the port
// cannot translate keeps what the caller had.
int readTurnShow(DigitalMatrixInteractionPort &port, int cell, TurnShowInfo *info)
{
    const TurnShowAnswer answer = port.getTurnShow(cell, *info)();
    *info = answer.info;
    return answer.result;
}

// A window of -1 means that none is zoomed or that the read failed; only the returned result tells
// the two apart.
int readWindowZoom(DigitalMatrixInteractionPort &port, int cell, int *window)
{
    const WindowZoomAnswer answer = port.getWindowZoom(cell)();
    *window = answer.window;
    return answer.result;
}

// Whether the upgrade has finished (or its state is unknown).
bool readUpgradeState(DigitalMatrixInteractionPort &port, int *result)
{
    // Finished and result are separate answers. A failed read also counts as finished, so that a
    // caller polling for the end stops; whether the read itself worked is told by the result
    // alone.
    const UpgradeStateAnswer answer = port.getUpgradeState()();
    *result = answer.result;
    return answer.finished;
}

// One cell's width and height in the decoder's coordinates: the cell in column 1 of row 0 starts
// at x = Unit, y = 0.
constexpr int Unit = MATRIX_CELL_UNIT;

} // namespace

// Found by the comparisons of the standard library: beside the record's type.
inline bool operator==(const MatrixCellRect &a, const MatrixCellRect &b)
{
    // Compares field by field, so padding bytes between the fields cannot make equal records
    // differ, as a memory compare could.
    return a.nCell == b.nCell && a.nMerged == b.nMerged && a.x == b.x && a.y == b.y &&
           a.width == b.width && a.height == b.height;
}

// QTest::addColumn and QFETCH carry table values as QVariant, which needs these types declared.
// The declarations stand outside every namespace, as the macro demands, and before the first use.
Q_DECLARE_METATYPE(std::vector<MatrixCellRect>)
Q_DECLARE_METATYPE(std::vector<MatrixCellInfo>)
Q_DECLARE_METATYPE(std::vector<unsigned char>)

// The port over the simulated decoders (and, for answers they never give, a
// decoder scripted byte by byte), with the data center on a local store.
class tst_DigitalMatrixInteractionPort : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs private slots by itself: initTestCase and cleanupTestCase once for the run, init
    // and cleanup around each test function and each row of its table.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // A slot ending in _data fills the table for the slot of the same name without the ending; the
    // pairing is by name only, so both must be renamed together.
    void storesEachKindAsItsServerType_data();
    void storesEachKindAsItsServerType();
    void configuredKindFollowsTheDataCenterOrder_data();
    void configuredKindFollowsTheDataCenterOrder();
    void missingInterfaceSendsNothingAndFails_data();
    void missingInterfaceSendsNothingAndFails();
    void linuxLoginFollowsOnlyASuccessfulConnect();
    void decoderTextsGbkCannotHoldAreRefused_data();
    void decoderTextsGbkCannotHoldAreRefused();

    void cellsArrangeIsSentOnlyWhenTheWallHoldsIt_data();
    void cellsArrangeIsSentOnlyWhenTheWallHoldsIt();
    void cellsArrangeReadsBackFromTheDecoder();
    void cellsArrangeAnswersAreReadBounded_data();
    void cellsArrangeAnswersAreReadBounded();
    void cellMergeSendsOneRectangle_data();
    void cellMergeSendsOneRectangle();

    void logicScreenAnswerIsUsedOnlyWhenWhole_data();
    void logicScreenAnswerIsUsedOnlyWhenWhole();
    void logicScreenOrderIsBroughtIntoLine();

    void protocolFollowsTheDeviceNumber_data();
    void protocolFollowsTheDeviceNumber();
    void streamChoiceGoesAsTheChannelNumber_data();
    void streamChoiceGoesAsTheChannelNumber();
    void sourceTextsThatDoNotFitAreRefused_data();
    void sourceTextsThatDoNotFitAreRefused();
    void cellTakesAtMostSixteenChannels();
    void channelAnswersAreReadBounded();

    void turnShowStatesMapBothWays_data();
    void turnShowStatesMapBothWays();
    void turnShowIntervalZeroReadsAsThirty();
    void zoomAndUpgradeStateReadTheAnswer();

    void callsRunOffTheGuiThreadInTheOrderPosted();
    void endOfAConnectionGoesAfterTheCallOnItsWayAndHoldsNothing();
    void endOfAConnectionIsHeard_data();
    void endOfAConnectionIsHeard();

private:
    // Must stay out of the slots section, or QtTest would look at it as a case. It sets the stream
    // choice that the port reads when sending a channel.
    void setMatrixStream(int stream);

    // Opened once and wiped before each case. Cases reach it both directly and through the port,
    // which is how they check what the port stored.
    PointConfigStore m_store;
    // Holds the run's own configuration file and is removed with the test object, so no real
    // configuration is touched.
    QTemporaryDir m_configFolder;
    // Made anew for each case and already connected to the Linux decoder when the case starts.
    std::unique_ptr<DigitalMatrixInteractionPort> m_port;
};

void tst_DigitalMatrixInteractionPort::initTestCase()
{
    // The configuration path is switched to the temporary folder before the store opens, so
    // nothing that runs later in the test reads or writes the usual file.
    QVERIFY(m_configFolder.isValid());
    PARSERCFG::SystemConfig::instance()->setConfigFile(
        m_configFolder.filePath(QStringLiteral("sysConfig.ini")));
    QVERIFY(m_store.open());
}

void tst_DigitalMatrixInteractionPort::init()
{
    // The store is emptied and the stream set back to 1 first, because a previous case may have
    // changed both. The simulator is reset before the port connects, since a reset afterwards
    // would drop the connection's state.
    QVERIFY(m_store.wipe());
    setMatrixStream(1);
    ServerSetupSim::reset();
    m_port.reset(new DigitalMatrixInteractionPort(DecoderInterfaces::fromLibrary()));
    QCOMPARE(run(m_port->connectBaseServer(linuxDecoder())), 0);
    // Clears only the log: the decoder stays connected, but the connecting calls no longer count
    // in what a case compares.
    ServerSetupSim::clearCalls();
}

void tst_DigitalMatrixInteractionPort::cleanup()
{
    // The port goes before the simulator is reset, so it does not outlive the simulated state it
    // is connected to. The reset comes last and covers what a case set up, such as call rules.
    m_port.reset();
    ServerSetupSim::reset();
}

void tst_DigitalMatrixInteractionPort::cleanupTestCase()
{
    m_store.close();
}

void tst_DigitalMatrixInteractionPort::setMatrixStream(int stream)
{
    // The settings object is local on purpose: its destructor writes pending changes out, so the
    // value has reached the file when this returns.
    QSettings config(PARSERCFG::SystemConfig::instance()->configFile(), QSettings::IniFormat);
    config.setValue(QStringLiteral("Stream/matrixCode"), QString::number(stream));
}

void tst_DigitalMatrixInteractionPort::storesEachKindAsItsServerType_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    // Only kind 1 is stored as type 2. Every other kind in the table, including 0 and the unknown
    // 7, falls to type 6, the type of the Linux decoder.
    QTest::newRow("X86 decoder") << 1 << 2;
    QTest::newRow("Linux decoder") << 2 << 6;
    QTest::newRow("no kind") << 0 << 6;
    QTest::newRow("unknown kind") << 7 << 6;
}

void tst_DigitalMatrixInteractionPort::storesEachKindAsItsServerType()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    DigitalMatrixServerInfo info = linuxDecoder();
    info.kind = kind;
    // The store was wiped in init(), so the one server found must be the one just added, and its
    // generated GUID can be taken from it.
    QVERIFY(m_port->addServer(info));
    const QList<UServerInfo> servers = m_store.core()->GetServers(QString());
    QCOMPARE(servers.size(), 1);
    QCOMPARE(servers[0].type, type);
    QCOMPARE(servers[0].name, info.name);
    QCOMPARE(servers[0].ip, info.ip);
    QCOMPARE(servers[0].port, info.port);
    QCOMPARE(servers[0].user, info.user);

    // Editing finds the server by its GUID, which the store gave on adding. Without copying it
    // here the edit would have no entry to change.
    info.guid = servers[0].guid;
    info.name = QStringLiteral("Wall 2");
    QVERIFY(m_port->editServer(info));
    QCOMPARE(m_store.core()->GetServers(info.guid).value(0).name, info.name);
}

void tst_DigitalMatrixInteractionPort::configuredKindFollowsTheDataCenterOrder_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<int>("kind");
    // Only types 2 and 6 count, and the first of them in the data center's order decides. With {5,
    // 1, 6} the first two are passed over and 6 gives kind 2; with {2, 6} the 2 wins and gives
    // kind 1.
    QTest::newRow("no server") << QList<int>() << 0;
    QTest::newRow("no decoder among others") << QList<int>{4, 5, 7} << 0;
    QTest::newRow("Linux first") << QList<int>{6, 2} << 2;
    QTest::newRow("X86 first") << QList<int>{2, 6} << 1;
    QTest::newRow("Linux after others") << QList<int>{5, 1, 6} << 2;
}

void tst_DigitalMatrixInteractionPort::configuredKindFollowsTheDataCenterOrder()
{
    QFETCH(QList<int>, types);
    QFETCH(int, kind);
    int n = 0;
    // Servers are added in the order of the row, and that order is what is under test. Number,
    // name and address differ for each so that none can be taken for a duplicate.
    for (int type : types) {
        ++n;
        QVERIFY(m_store.core()->AddServer(QStringLiteral("server %1").arg(n),
                                          QStringLiteral("10.0.1.%1").arg(n), QString(), QString(),
                                          6000, type));
    }
    QCOMPARE(m_port->configuredServerKind(), kind);
}

void tst_DigitalMatrixInteractionPort::missingInterfaceSendsNothingAndFails_data()
{
    QTest::addColumn<bool>("withX86");
    QTest::addColumn<bool>("withLinux");
    QTest::newRow("neither") << false << false;
    QTest::newRow("no X86 decoder") << false << true;
    QTest::newRow("no Linux decoder") << true << false;
}

void tst_DigitalMatrixInteractionPort::missingInterfaceSendsNothingAndFails()
{
    QFETCH(bool, withX86);
    QFETCH(bool, withLinux);
    // Starts from the complete set and takes interfaces out of it. One taken out is released here,
    // because the port never gets to see it and so could not release it.
    DecoderInterfaces interfaces = DecoderInterfaces::fromLibrary();
    if (!withX86) {
        interfaces.releaseMatrix(interfaces.matrix);
        interfaces.matrix = nullptr;
    }
    if (!withLinux) {
        interfaces.releaseBase(interfaces.base);
        interfaces.base = nullptr;
    }
    DigitalMatrixInteractionPort port(interfaces);
    // What making the interfaces and the port may have logged is dropped, so the final check sees
    // only the calls below.
    ServerSetupSim::clearCalls();

    if (!withX86) {
        // Each call object is still built when the interface is missing; only sending it fails.
        // Callers thus need no check of their own before using the port.
        QVERIFY(port.connectServer(QStringLiteral("10.0.0.30"), 9010).send() != 0);
        // The login reports through its own result values, so the exact LOGIN_FAILED is expected
        // here and not just something other than 0.
        QCOMPARE(port.login(QStringLiteral("admin"), QStringLiteral("pw")).send(),
                 int(LOGIN_FAILED));
        QVERIFY(port.loginForce().send() != 0);
        QVERIFY(port.setMonitorMatrix(2, 2).send() != 0);
        QVERIFY(port.getLayout().send() != 0);
        QVERIFY(port.setMonitorRect(0, RECT{}).send() != 0);
        QVERIFY(port.groupPollingCtrl(0, POLLING_START).send() != 0);
        // Gives no result; the case only requires that it returns and, by the check at the end,
        // that it sends nothing.
        port.disconnectServer();
    }
    if (!withLinux) {
        QVERIFY(run(port.connectBaseServer(linuxDecoder())) != 0);
        QVERIFY(run(port.rebootBaseServer()) != 0);
        QVERIFY(readLogicScreens(port).isEmpty());
        QVERIFY(run(port.setLogicScreenMap({QStringLiteral("2"), QStringLiteral("1")})) != 0);
        int rows = 0, columns = 0, merged = 0;
        QVERIFY(readCellsArrange(port, &rows, &columns, &merged) != 0);
        // The outputs started at 0, so -1 in all three shows that the failed read did write them
        // and that no caller takes 0 rows for an answer.
        QCOMPARE(QList<int>({rows, columns, merged}), QList<int>({-1, -1, -1}));
        QVERIFY(run(port.setCellsArrange(2, 2)) != 0);
        QVERIFY(run(port.setCellMerge(0, 2, 2, true)) != 0);
        // Clearing a grid gives one call per cell, 2 * 2 = 4 here, and each must fail by itself
        // because the caller runs them one at a time.
        const std::vector<BaseCall<int>> clears = port.clearCells(2, 2);
        QCOMPARE(clears.size(), size_t(4));
        for (const BaseCall<int> &clear : clears)
            QVERIFY(run(clear) != 0);
        QVERIFY(run(port.setCellChannels(0, 0, {CellChannelInfo()})) != 0);
        // Filled beforehand with an entry and a 7, so the checks after the read prove that the
        // failure clears them instead of leaving them alone.
        QMap<int, CellChannelInfo> channels{{3, CellChannelInfo()}};
        int extra = 7;
        QVERIFY(readCellChannels(port, 0, &channels, &extra) != 0);
        QVERIFY(channels.isEmpty());
        QCOMPARE(extra, 0);
        TurnShowInfo turnShow;
        QVERIFY(run(port.setTurnShow(0, turnShow, 4)) != 0);
        QVERIFY(readTurnShow(port, 0, &turnShow) != 0);
        int window = 0;
        QVERIFY(readWindowZoom(port, 0, &window) != 0);
        QCOMPARE(window, -1);
        int result = 0;
        // An unknown state reads as finished although the result is an error; otherwise a wait for
        // the upgrade would go on without end.
        QVERIFY(readUpgradeState(port, &result));
        QVERIFY(result != 0);
    }
    // Holds for both interfaces: the calls of a missing one are not passed on to the one still
    // present.
    QCOMPARE(callNames(), std::vector<std::string>());
}

void tst_DigitalMatrixInteractionPort::linuxLoginFollowsOnlyASuccessfulConnect()
{
    // The rule is asked for each call the simulator gets and decides how it answers. Here only the
    // connect fails, so a login in the log would mean that the port went on regardless.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "base matrix connectServer" ? ServerSetupSim::Answer::fails(3)
                                                   : ServerSetupSim::Answer{};
    });
    QVERIFY(run(m_port->connectBaseServer(linuxDecoder())) != 0);
    QCOMPARE(callNames(), std::vector<std::string>{"base matrix connectServer"});

    ServerSetupSim::clearCalls();
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "base matrix login" ? ServerSetupSim::Answer::fails(5)
                                           : ServerSetupSim::Answer{};
    });
    // The login's own code, 5, must come through unchanged, so the caller can tell a refused login
    // from a failed connection.
    QCOMPARE(run(m_port->connectBaseServer(linuxDecoder())), 5);
    QCOMPARE(callNames(),
             (std::vector<std::string>{"base matrix connectServer", "base matrix login"}));
    const ServerSetupSim::Call connect = callsNamed("base matrix connectServer").at(0);
    QCOMPARE(connect.server, std::string("10.0.0.20"));
    // The arguments are compared as a whole, which also shows that the password is not among what
    // the log records for the connect.
    QCOMPARE(connect.args, (std::vector<std::string>{"1", "admin", "10.0.0.20:6000"}));
}

void tst_DigitalMatrixInteractionPort::decoderTextsGbkCannotHoldAreRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    // The first three rows hold a character GBK has no code for: an emoji, a Latin letter with a
    // double acute accent and an Arabic-Indic digit. Such a text must be refused with -4, since a
    // replacement character would make it another text.
    QTest::newRow("user") << "user" << QStringLiteral("adm\U0001F600") << -4;
    QTest::newRow("password") << "password" << QStringLiteral("pw\u0151") << -4;
    QTest::newRow("address") << "ip" << QStringLiteral("10.0.0.\u0662") << -4;
    QTest::newRow("Chinese password") << "password" << QStringLiteral("密码") << 0;
    // Conversion commonly puts '?' for what it cannot hold. A password that really contains one
    // must still pass, so finding '?' in the converted text is not enough to refuse it.
    QTest::newRow("a question mark of its own") << "password" << QStringLiteral("pw?") << 0;
}

void tst_DigitalMatrixInteractionPort::decoderTextsGbkCannotHoldAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, result);
    DigitalMatrixServerInfo decoder = linuxDecoder();
    // Only the field named by the row gets the text under test; the others keep their valid
    // values, so a refusal can come from that field alone.
    decoder.user = field == QLatin1String("user") ? text : decoder.user;
    decoder.password = field == QLatin1String("password") ? text : decoder.password;
    decoder.ip = field == QLatin1String("ip") ? text : decoder.ip;
    QCOMPARE(run(m_port->connectBaseServer(decoder)), result);
    // The X86 decoder's login gives it as its login result.
    if (field == QLatin1String("ip"))
        QCOMPARE(m_port->connectServer(decoder.ip, 9000).send(), result);
    else
        QCOMPARE(m_port->login(decoder.user, decoder.password).send(), result);
    // Accepted texts did lead to calls, so the checks below hold for refused ones only.
    if (result == 0)
        return;
    // The upgrade address is a third way for such a text to reach the decoder and is held to the
    // same rule. The empty log afterwards covers all the calls above: even the connect was not
    // sent.
    QCOMPARE(run(m_port->upgradeBaseServer(2, text)), result);
    QCOMPARE(callNames(), std::vector<std::string>());
}

void tst_DigitalMatrixInteractionPort::cellsArrangeIsSentOnlyWhenTheWallHoldsIt_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("result");
    QTest::addColumn<std::vector<MatrixCellRect>>("sent");
    // The wall holds four cells. 2 x 3 needs six and is refused, while 1 x 4 fits as well as 2 x
    // 2, so the limit is on the product and not on the length of a side.
    QTest::newRow("2 x 3 is more than the wall holds")
        << 2 << 3 << -4 << std::vector<MatrixCellRect>();
    QTest::newRow("no columns") << 1 << 0 << -4 << std::vector<MatrixCellRect>();
    QTest::newRow("no rows") << 0 << 2 << -4 << std::vector<MatrixCellRect>();
    // The product of -2 and -2 is 4, which would pass a test of the cell count alone; each side
    // has to be checked for itself.
    QTest::newRow("negative both") << -2 << -2 << -4 << std::vector<MatrixCellRect>();
    QTest::newRow("one cell") << 1 << 1 << 0
                              << std::vector<MatrixCellRect>{{0, 0, 0, 0, Unit, Unit}};
    // Cells are numbered row by row from 0. For cell 3 of two columns the row is 3 / 2 = 1 and the
    // column 3 % 2 = 1, giving x = Unit and y = Unit.
    QTest::newRow("2 x 2") << 2 << 2 << 0
                           << std::vector<MatrixCellRect>{{0, 0, 0, 0, Unit, Unit},
                                                          {1, 0, Unit, 0, Unit, Unit},
                                                          {2, 0, 0, Unit, Unit, Unit},
                                                          {3, 0, Unit, Unit, Unit, Unit}};
    QTest::newRow("1 x 4") << 1 << 4 << 0
                           << std::vector<MatrixCellRect>{{0, 0, 0, 0, Unit, Unit},
                                                          {1, 0, Unit, 0, Unit, Unit},
                                                          {2, 0, 2 * Unit, 0, Unit, Unit},
                                                          {3, 0, 3 * Unit, 0, Unit, Unit}};
}

void tst_DigitalMatrixInteractionPort::cellsArrangeIsSentOnlyWhenTheWallHoldsIt()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, result);
    QFETCH(std::vector<MatrixCellRect>, sent);
    QCOMPARE(run(m_port->setCellsArrange(rows, columns)), result);
    const auto calls = callsNamed("base matrix setCells");
    // An empty list in the row stands for a refusal, where the whole log must be empty and not
    // just free of this call.
    if (sent.empty()) {
        QCOMPARE(callNames(), std::vector<std::string>());
        return;
    }
    QCOMPARE(calls.size(), size_t(1));
    // The count passed along with the records must match them, since the decoder has nothing else
    // to tell it where the array ends.
    QCOMPARE(calls[0].args, std::vector<std::string>{std::to_string(sent.size())});
    QVERIFY(calls[0].recordsAs<MatrixCellRect>() == sent);
}

void tst_DigitalMatrixInteractionPort::cellsArrangeReadsBackFromTheDecoder()
{
    int rows = 0, columns = 0, merged = 0;
    // Writes and reads go through the simulated wall, so this checks that the port understands its
    // own records. Without a merge the third value is -1.
    QCOMPARE(run(m_port->setCellsArrange(1, 2)), 0);
    QCOMPARE(readCellsArrange(*m_port, &rows, &columns, &merged), 0);
    QCOMPARE(QList<int>({rows, columns, merged}), QList<int>({1, 2, -1}));

    QCOMPARE(run(m_port->setCellsArrange(2, 2)), 0);
    // After the merge the grid still reads as 2 x 2, and the merged cell is 1. The merged
    // rectangle is 2 * Unit on each side, so its size alone tells the rows and columns.
    QCOMPARE(run(m_port->setCellMerge(1, 2, 2, true)), 0);
    QCOMPARE(readCellsArrange(*m_port, &rows, &columns, &merged), 0);
    QCOMPARE(QList<int>({rows, columns, merged}), QList<int>({2, 2, 1}));

    // Restoring must bring back the unmerged reading with the same grid, not a wall of one cell.
    QCOMPARE(run(m_port->setCellMerge(1, 2, 2, false)), 0);
    QCOMPARE(readCellsArrange(*m_port, &rows, &columns, &merged), 0);
    QCOMPARE(QList<int>({rows, columns, merged}), QList<int>({2, 2, -1}));
}

void tst_DigitalMatrixInteractionPort::cellsArrangeAnswersAreReadBounded_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<std::vector<MatrixCellInfo>>("cells");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("read"); // rows, columns, merged cell
    using F = FakeBaseMatrix;
    // Rows and columns come from how far the records reach, not from how many there are: one
    // record of 2 * Unit by 2 * Unit gives 2 and 2. The merged value is that record's own cell
    // number, 2.
    QTest::newRow("one merged record")
        << 0 << std::vector<MatrixCellInfo>{F::cell(2, 1, 0, 0, 2 * Unit, 2 * Unit)} << 1
        << QList<int>{2, 2, 2};
    // The second record starts at x = Unit and is one Unit wide, so the right edge is at 2 * Unit:
    // one row, two columns.
    QTest::newRow("two unmerged records side by side")
        << 0
        << std::vector<MatrixCellInfo>{F::cell(0, 0, 0, 0, Unit, Unit),
                                       F::cell(1, 0, Unit, 0, Unit, Unit)}
        << 2 << QList<int>{1, 2, -1};
    // The count is the decoder's word and may exceed the room it was given. Reading has to stop at
    // the buffer's end, where the four records still give 2 x 2.
    QTest::newRow("a count above the buffer reads the buffer")
        << 0
        << std::vector<MatrixCellInfo>{F::cell(0, 0, 0, 0, Unit, Unit),
                                       F::cell(1, 0, Unit, 0, Unit, Unit),
                                       F::cell(2, 0, 0, Unit, Unit, Unit),
                                       F::cell(3, 0, Unit, Unit, Unit, Unit)}
        << 1000 << QList<int>{2, 2, -1};
    // A negative count must not turn into a huge unsigned one; it reads as no cells, hence -1 for
    // all three.
    QTest::newRow("a negative count reads nothing")
        << 0 << std::vector<MatrixCellInfo>{F::cell(0, 0, 0, 0, Unit, Unit)} << -3
        << QList<int>{-1, -1, -1};
    // Cell 4 lies past the last cell of the wall and cell -1 before the first. If either counted,
    // the grid would read as 4 x 4, and the merged one would also claim the wall; with both left
    // out only cell 0 remains, 1 x 1.
    QTest::newRow("cells outside the wall are skipped")
        << 0
        << std::vector<MatrixCellInfo>{F::cell(0, 0, 0, 0, Unit, Unit),
                                       F::cell(4, 0, 3 * Unit, 3 * Unit, Unit, Unit),
                                       F::cell(-1, 1, 0, 0, 4 * Unit, 4 * Unit)}
        << 3 << QList<int>{1, 1, -1};
    // The decoder filled in a record and still reported 9. The record is ignored and the code
    // passed on as it is.
    QTest::newRow("a refusal is passed on")
        << 9 << std::vector<MatrixCellInfo>{F::cell(0, 1, 0, 0, Unit, Unit)} << 1
        << QList<int>{-1, -1, -1};
}

void tst_DigitalMatrixInteractionPort::cellsArrangeAnswersAreReadBounded()
{
    QFETCH(int, result);
    QFETCH(std::vector<MatrixCellInfo>, cells);
    QFETCH(int, count);
    QFETCH(QList<int>, read);
    // Declared before the port, the fake outlives it. The port is given null in place of the
    // release functions, so the object on the stack stays the test's own.
    FakeBaseMatrix decoder;
    decoder.result = result;
    decoder.cells = cells;
    decoder.cellCount = count;
    DigitalMatrixInteractionPort port(DecoderInterfaces{nullptr, &decoder, nullptr, nullptr});
    int rows = 0, columns = 0, merged = 0;
    QCOMPARE(readCellsArrange(port, &rows, &columns, &merged), result);
    QCOMPARE(QList<int>({rows, columns, merged}), read);
}

void tst_DigitalMatrixInteractionPort::cellMergeSendsOneRectangle_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("merge");
    QTest::addColumn<int>("result");
    QTest::addColumn<std::vector<MatrixCellRect>>("sent");
    // A merged cell covers the grid from its corner, wherever the cell itself would lie: cell 2
    // belongs in the second row, yet its rectangle starts at 0, 0.
    QTest::newRow("merge fills the wall")
        << 2 << 2 << 2 << true << 0
        << std::vector<MatrixCellRect>{{2, 1, 0, 0, 2 * Unit, 2 * Unit}};
    QTest::newRow("merge on a row of three")
        << 0 << 1 << 3 << true << 0 << std::vector<MatrixCellRect>{{0, 1, 0, 0, 3 * Unit, Unit}};
    // Undoing a merge needs the cell's own place again, worked out from the number and the
    // columns: cell 3 of 2 x 2 goes to row 1, column 1.
    QTest::newRow("restore puts the cell back in its place")
        << 3 << 2 << 2 << false << 0 << std::vector<MatrixCellRect>{{3, 0, Unit, Unit, Unit, Unit}};
    // Cell 5 has no place in a grid of four, so it gets the corner and one Unit. The call is still
    // sent and ends with -1, whereas the grid in the next row is refused with -4 before sending.
    QTest::newRow("restore of a cell outside the grid goes to the corner")
        << 5 << 2 << 2 << false << -1 << std::vector<MatrixCellRect>{{5, 0, 0, 0, Unit, Unit}};
    QTest::newRow("a grid the wall cannot hold")
        << 0 << 3 << 3 << true << -4 << std::vector<MatrixCellRect>();
}

void tst_DigitalMatrixInteractionPort::cellMergeSendsOneRectangle()
{
    QFETCH(int, cell);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, merge);
    QFETCH(int, result);
    QFETCH(std::vector<MatrixCellRect>, sent);
    QCOMPARE(run(m_port->setCellMerge(cell, rows, columns, merge)), result);
    const auto calls = callsNamed("base matrix setCell");
    // Comparing the counts covers both outcomes: exactly one call when a rectangle is expected,
    // none when the grid is refused.
    QCOMPARE(calls.size(), sent.size());
    if (!sent.empty())
        QVERIFY(calls[0].recordsAs<MatrixCellRect>() == sent);
}

void tst_DigitalMatrixInteractionPort::logicScreenAnswerIsUsedOnlyWhenWhole_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<std::vector<unsigned char>>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("order");
    // The order used whenever an answer cannot be trusted as a whole. No part of a bad answer is
    // kept, since a half-applied map could show one screen twice and lose another.
    const QStringList plain{"1", "2", "3", "4"};
    // The decoder counts screens from 0, the names from 1: bytes 1, 0, 3, 2 read as "2", "1", "4",
    // "3".
    QTest::newRow("a whole map") << 0 << std::vector<unsigned char>{1, 0, 3, 2} << 4
                                 << QStringList{"2", "1", "4", "3"};
    QTest::newRow("a count above the buffer reads the buffer")
        << 0 << std::vector<unsigned char>{3, 2, 1, 0} << 9 << QStringList{"4", "3", "2", "1"};
    // Every byte is in range here, but screen 2 appears twice and screen 1 not at all, so checking
    // the range alone would let it through.
    QTest::newRow("a repeated screen") << 0 << std::vector<unsigned char>{1, 1, 3, 2} << 4 << plain;
    QTest::newRow("a screen past the fourth")
        << 0 << std::vector<unsigned char>{1, 0, 4, 2} << 4 << plain;
    QTest::newRow("a byte far out of range")
        << 0 << std::vector<unsigned char>{1, 0, 255, 2} << 4 << plain;
    // The three bytes are distinct and in range, yet the fourth screen has no place, so the map is
    // incomplete and not used.
    QTest::newRow("three screens") << 0 << std::vector<unsigned char>{2, 1, 0} << 3 << plain;
    QTest::newRow("no bytes") << 0 << std::vector<unsigned char>() << 0 << plain;
    // The bytes themselves form a good map in this row and the next. Only the count, then the
    // result code, makes the answer unusable, so both must be looked at before the bytes.
    QTest::newRow("a negative count") << 0 << std::vector<unsigned char>{1, 0, 3, 2} << -4 << plain;
    QTest::newRow("a failed call") << 1 << std::vector<unsigned char>{1, 0, 3, 2} << 4 << plain;
    // A decoder of a larger wall fills more than the four bytes read.
    QTest::newRow("sixteen bytes written")
        << 0 << std::vector<unsigned char>{1, 0, 3, 2, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7} << 16
        << QStringList{"2", "1", "4", "3"};
}

void tst_DigitalMatrixInteractionPort::logicScreenAnswerIsUsedOnlyWhenWhole()
{
    QFETCH(int, result);
    QFETCH(std::vector<unsigned char>, bytes);
    QFETCH(int, count);
    QFETCH(QStringList, order);
    // The vector and the count are set apart from each other, which lets a row claim more or fewer
    // bytes than the fake writes.
    FakeBaseMatrix decoder;
    decoder.result = result;
    decoder.logicMap = bytes;
    decoder.logicMapCount = count;
    DigitalMatrixInteractionPort port(DecoderInterfaces{nullptr, &decoder, nullptr, nullptr});
    QCOMPARE(readLogicScreens(port), order);
}

void tst_DigitalMatrixInteractionPort::logicScreenOrderIsBroughtIntoLine()
{
    QCOMPARE(readLogicScreens(*m_port), QStringList({"1", "2", "3", "4"}));
    // Two names are given for four positions. The port completes the list from the decoder's
    // present order, so the map sent always has four entries: 2, 1, 3, 4.
    QCOMPARE(run(m_port->setLogicScreenMap({QStringLiteral("2"), QStringLiteral("1")})), 0);
    const auto sent = callsNamed("base matrix setLogicScreenMap");
    QCOMPARE(sent.size(), size_t(1));
    QCOMPARE(sent[0].args, std::vector<std::string>{"4"});
    // The length is given because the map contains a zero byte; without it the string would end
    // there and the comparison would cover one byte.
    QCOMPARE(sent[0].records, std::string("\x01\x00\x02\x03", 4));
    QCOMPARE(readLogicScreens(*m_port), QStringList({"2", "1", "3", "4"}));

    // Each screen named changes places with the one at its position.
    ServerSetupSim::clearCalls();
    // Starts from the order set above: 2, 1, 3, 4. Putting 4 first swaps it with 2, giving 4, 1,
    // 3, 2; putting 3 second swaps it with 1, giving 4, 3, 1, 2, sent as 3, 2, 0, 1. From the
    // plain order the result would have been 4, 3, 2, 1, so the current map has to be read first.
    QCOMPARE(run(m_port->setLogicScreenMap({QStringLiteral("4"), QStringLiteral("3")})), 0);
    QCOMPARE(callsNamed("base matrix setLogicScreenMap").at(0).records,
             std::string("\x03\x02\x00\x01", 4));
}

void tst_DigitalMatrixInteractionPort::protocolFollowsTheDeviceNumber_data()
{
    QTest::addColumn<QString>("devNo");
    QTest::addColumn<QString>("protocol");
    // Only the first character of the device number decides, in either case. The last row has an n
    // in second place and must stay with "qvd".
    QTest::newRow("lower-case n") << "n100"
                                  << "onvif";
    QTest::newRow("upper-case N") << "N7"
                                  << "onvif";
    QTest::newRow("native device") << "A200"
                                   << "qvd";
    QTest::newRow("n later in the number") << "An1"
                                           << "qvd";
}

void tst_DigitalMatrixInteractionPort::protocolFollowsTheDeviceNumber()
{
    QFETCH(QString, devNo);
    QFETCH(QString, protocol);
    MatrixDevice device;
    device.devNo = devNo;
    device.channels = 2;
    const QString deviceGuid = addMatrixDevice(device);
    QVERIFY(!deviceGuid.isEmpty());
    // The channel names only its GUID and position. Everything else in the record checked below is
    // looked up in the data center, which is why the device has to be added first.
    const CellChannelInfo channel{QString(), matrixChannelGuid(deviceGuid, 2), QString(), 5};
    // The last argument picks the operation: 0 adds, 1 modifies, and 2 is refused further down.
    QCOMPARE(run(m_port->setCellChannel(1, channel, 0)), 0);

    const auto sent = callsNamed("base matrix addCellChannel");
    QCOMPARE(sent.size(), size_t(1));
    QCOMPARE(sent[0].args.at(0), std::string("1"));
    const MatrixChannelSource record = sent[0].recordsAs<MatrixChannelSource>().at(0);
    QCOMPARE(QString::fromLatin1(record.szProtocol), protocol);
    QCOMPARE(record.nPosition, 5);
    QCOMPARE(QString::fromLatin1(record.szDevNo), devNo);
    QCOMPARE(QString::fromLatin1(record.szDevName), device.name);
    QCOMPARE(QString::fromLatin1(record.szDevIP), device.ip);
    QCOMPARE(int(record.nDevPort), 8000);
    QCOMPARE(record.nChannel, 2);
    QCOMPARE(QString::fromLatin1(record.szUser), device.user);
    // The call record never holds a password; the decoder got it.
    QCOMPARE(record.szPassword[0], '\0');
    // The password is checked on the simulated wall, because the log leaves it out. The channel is
    // found there under its position, 5, and not under its channel number, 2.
    const ServerSetupSim::BaseMatrixCell cell = ServerSetupSim::baseMatrixWall("10.0.0.20").cell[1];
    QCOMPARE(QString::fromLatin1(cell.channels.at(5).szPassword), device.password);

    // Modifying the same position goes as the other operation; any other is
    // refused unsent.
    ServerSetupSim::clearCalls();
    QCOMPARE(run(m_port->setCellChannel(1, channel, 1)), 0);
    QCOMPARE(callNames(), std::vector<std::string>{"base matrix modifyCellChannel"});
    ServerSetupSim::clearCalls();
    QCOMPARE(run(m_port->setCellChannel(1, channel, 2)), -4);
    QCOMPARE(callNames(), std::vector<std::string>());
}

void tst_DigitalMatrixInteractionPort::streamChoiceGoesAsTheChannelNumber_data()
{
    QTest::addColumn<int>("stream");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("readBack");
    // Type 3 is the special case: with stream 2 set, channel 1 goes out as 2 and still reads back
    // as 1.
    QTest::newRow("second stream of a type-3 device") << 2 << 3 << 1 << 2 << 1;
    QTest::newRow("first stream of a type-3 device") << 1 << 3 << 1 << 1 << 1;
    // Sent as 3, it comes back as 1, so for type 3 the number in an answer is not the channel the
    // user chose. Code that compares a read channel with the one sent has to allow for this.
    QTest::newRow("type-3 device's third channel reads as its first") << 1 << 3 << 3 << 3 << 1;
    // The stream setting must not touch other types: channel 3 goes out and comes back as 3 even
    // with stream 2 set.
    QTest::newRow("another device keeps its channel") << 2 << 2 << 3 << 3 << 3;
}

void tst_DigitalMatrixInteractionPort::streamChoiceGoesAsTheChannelNumber()
{
    QFETCH(int, stream);
    QFETCH(int, type);
    QFETCH(int, number);
    QFETCH(int, sent);
    QFETCH(int, readBack);
    // Set before the call is built. The next case starts again from 1, which init() writes.
    setMatrixStream(stream);
    MatrixDevice device;
    device.devNo = QStringLiteral("A300");
    device.type = type;
    device.channels = 4;
    const QString deviceGuid = addMatrixDevice(device);
    QVERIFY(!deviceGuid.isEmpty());
    const CellChannelInfo channel{QStringLiteral("area"), matrixChannelGuid(deviceGuid, number),
                                  QString(), 0};
    QCOMPARE(run(m_port->setCellChannels(2, 1, {channel})), 0);
    const auto calls = callsNamed("base matrix setCellChannels");
    QCOMPARE(calls.size(), size_t(1));
    // The log has cell, number of channels and split, while the method takes cell, split and list.
    // Here both later values are 1; the case with sixteen channels tells them apart.
    QCOMPARE(calls[0].args, (std::vector<std::string>{"2", "1", "1"}));
    QCOMPARE(calls[0].recordsAs<MatrixChannelSource>().at(0).nChannel, sent);

    QMap<int, CellChannelInfo> channels;
    int extra = 0;
    QCOMPARE(readCellChannels(*m_port, 2, &channels, &extra), 0);
    // The split travels with the channels and is read back in the same answer.
    QCOMPARE(extra, 1);
    QCOMPARE(channels.keys(), QList<int>{0});
    const CellChannelInfo read = channels.value(0);
    QCOMPARE(read.channelGuid, matrixChannelGuid(deviceGuid, readBack));
    // The name belongs to the channel found on reading, so it changes along with the GUID when a
    // type-3 device reads back as its first channel.
    QCOMPARE(read.channelName, QStringLiteral("A300 %1").arg(readBack));
    QCOMPARE(read.position, 0);
    // The area was given as "area" when sending but is not restored from the decoder's answer, so
    // readers must not rely on it.
    QVERIFY(read.areaGuid.isEmpty());
}

void tst_DigitalMatrixInteractionPort::sourceTextsThatDoNotFitAreRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    // The limit is in bytes and includes the terminator: a field of 16 holds 15 letters. A GBK
    // Chinese character takes two bytes, so 8 of them make 16 and are refused, while 7 make 14 and
    // fit.
    QTest::newRow("password of 16") << "password" << QString(16, QLatin1Char('p')) << -4;
    QTest::newRow("password of 15") << "password" << QString(15, QLatin1Char('p')) << 0;
    QTest::newRow("user of 16") << "user" << QString(16, QLatin1Char('u')) << -4;
    QTest::newRow("user of 8 Chinese characters") << "user" << QString(8, QChar(0x4E2D)) << -4;
    QTest::newRow("user of 7 Chinese characters") << "user" << QString(7, QChar(0x4E2D)) << 0;
    QTest::newRow("device number of 64") << "devNo" << QString(64, QLatin1Char('A')) << -4;
    // Twenty characters: 15 for the address, one colon and four digits. Cutting it would give a
    // different address, so it is refused.
    QTest::newRow("address of 20") << "ip" << QStringLiteral("100.100.100.100:8000") << -4;
    // The device name is the one text that may be shortened. Its 70 characters take 140 bytes in
    // GBK, more than the field holds, and the call still succeeds.
    QTest::newRow("long name is cut, not refused") << "name" << QString(70, QChar(0x4E2D)) << 0;
    // Never sent with '?' in the place of what GBK cannot hold.
    QTest::newRow("password GBK cannot hold") << "password" << QStringLiteral("pw\U0001F600") << -4;
    QTest::newRow("user GBK cannot hold") << "user" << QStringLiteral("\u0151dmin") << -4;
    QTest::newRow("device number GBK cannot hold") << "devNo" << QStringLiteral("A\u20A9") << -4;
    QTest::newRow("password of Chinese characters") << "password" << QStringLiteral("密码") << 0;
}

void tst_DigitalMatrixInteractionPort::sourceTextsThatDoNotFitAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, result);
    MatrixDevice device;
    // As with the decoder's own texts, one field gets the text under test and the rest keep valid
    // values. The device number is the exception: it has no default to keep and gets "A400".
    device.devNo = field == QLatin1String("devNo") ? text : QStringLiteral("A400");
    device.user = field == QLatin1String("user") ? text : device.user;
    device.password = field == QLatin1String("password") ? text : device.password;
    device.ip = field == QLatin1String("ip") ? text : device.ip;
    device.name = field == QLatin1String("name") ? text : device.name;
    const QString deviceGuid = addMatrixDevice(device);
    QVERIFY(!deviceGuid.isEmpty());
    const CellChannelInfo channel{QString(), matrixChannelGuid(deviceGuid, 1), QString(), 0};

    // The same channel goes through adding, modifying and setting the whole list, because each way
    // fills a record and a check missing from one would let the text out there.
    QCOMPARE(run(m_port->setCellChannel(0, channel, 0)), result);
    QCOMPARE(run(m_port->setCellChannel(0, channel, 1)), result);
    QCOMPARE(run(m_port->setCellChannels(0, 0, {channel})), result);
    if (result != 0) {
        QCOMPARE(callNames(), std::vector<std::string>());
        return;
    }
    const MatrixChannelSource sent =
        callsNamed("base matrix setCellChannels").at(0).recordsAs<MatrixChannelSource>().at(0);
    // Every text ends inside its field, a cut name at a character boundary.
    QVERIFY(std::memchr(sent.szDevName, '\0', sizeof sent.szDevName));
    const QString name = DATACore::UserManagerCore::instance()->getDevInfo(deviceGuid).name;
    // A cut in the middle of a two-byte character would decode to something that is not a
    // beginning of the full name. The emptiness check is needed too, since every name starts with
    // an empty one.
    QVERIFY(name.startsWith(ansiToQString(sent.szDevName)));
    QVERIFY(!ansiToQString(sent.szDevName).isEmpty());
}

void tst_DigitalMatrixInteractionPort::cellTakesAtMostSixteenChannels()
{
    MatrixDevice device;
    device.devNo = QStringLiteral("A500");
    // More channels than a cell has positions. They are given positions 0 to 15 and then 0 to 3
    // again, so each position is valid and only the number of channels can trigger the limit.
    device.channels = 20;
    const QString deviceGuid = addMatrixDevice(device);
    QVERIFY(!deviceGuid.isEmpty());
    QList<CellChannelInfo> channels;
    for (int i = 0; i < 20; ++i)
        channels.append(
            CellChannelInfo{QString(), matrixChannelGuid(deviceGuid, i + 1), QString(), i % 16});
    // The surplus is dropped without an error: the result is 0, and a caller who needs to tell the
    // user has to count beforehand.
    QCOMPARE(run(m_port->setCellChannels(3, 0, channels)), 0);
    const auto calls = callsNamed("base matrix setCellChannels");
    QCOMPARE(calls.size(), size_t(1));
    QCOMPARE(calls[0].args, (std::vector<std::string>{"3", "16", "0"}));
    const auto records = calls[0].recordsAs<MatrixChannelSource>();
    QCOMPARE(records.size(), size_t(16));
    // The first sixteen are kept in the order given, so the last one sent is channel 16, and the
    // repeated positions of 17 to 20 do not overwrite earlier ones.
    QCOMPARE(records.back().nChannel, 16);
}

void tst_DigitalMatrixInteractionPort::channelAnswersAreReadBounded()
{
    MatrixDevice device;
    device.devNo = QStringLiteral("A600");
    device.channels = 4;
    const QString deviceGuid = addMatrixDevice(device);
    QVERIFY(!deviceGuid.isEmpty());

    FakeBaseMatrix decoder;
    decoder.split = 9;
    // Sixteen sound records to begin with, on channels 1 to 4 in turn: position 7 gets 1 + 7 % 4 =
    // 4, which is checked below.
    for (int position = 0; position < 16; ++position)
        decoder.channels.push_back(FakeBaseMatrix::source(position, "A600", 1 + position % 4));
    // Out of the cell, and a device number filling its field without a
    // terminator: skipped, and read up to the field's end.
    decoder.channels[3].nPosition = 16;
    decoder.channels[4].nPosition = -1;
    decoder.channels[5] = FakeBaseMatrix::source(5, std::string(64, 'A'), 1);
    // Far above the sixteen records a cell can hold; the read must stop at the end of its own
    // buffer.
    decoder.channelCount = 500;
    DigitalMatrixInteractionPort port(DecoderInterfaces{nullptr, &decoder, nullptr, nullptr});
    QMap<int, CellChannelInfo> channels;
    int extra = 0;
    QCOMPARE(readCellChannels(port, 0, &channels, &extra), 0);
    QCOMPARE(extra, 9);
    // Sixteen records less the two with positions 16 and -1. The one with the overlong device
    // number still counts.
    QCOMPARE(channels.size(), 14);
    QVERIFY(!channels.contains(3) && !channels.contains(4));
    QCOMPARE(channels.value(7).channelGuid, matrixChannelGuid(deviceGuid, 4));
    QCOMPARE(channels.value(5).position, 5);
    // The device number matches no device in the store, so the position is reported as taken but
    // without a channel GUID. Users of the map must expect such entries.
    QVERIFY(channels.value(5).channelGuid.isEmpty());

    // The map still holds the fourteen entries of the read before, so finding it empty shows that
    // a negative count replaces them with nothing.
    decoder.channelCount = -2;
    QCOMPARE(readCellChannels(port, 0, &channels, &extra), 0);
    QVERIFY(channels.isEmpty());

    // The count is valid again, so only the result code can be the reason that no channels are
    // taken over.
    decoder.result = 4;
    decoder.channelCount = 2;
    QCOMPARE(readCellChannels(port, 0, &channels, &extra), 4);
    QVERIFY(channels.isEmpty());
}

void tst_DigitalMatrixInteractionPort::turnShowStatesMapBothWays_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("decoderState");
    QTest::addColumn<bool>("splitAgain");
    QTest::addColumn<int>("readBack");
    // The two sides number the states differently: stopped is 1 here and 2 at the decoder, paused
    // the other way round. Sending the number unchanged would swap stop and pause.
    QTest::newRow("started runs") << 0 << 0 << true << 0;
    QTest::newRow("stopped stops") << 1 << 2 << true << 1;
    QTest::newRow("paused pauses") << 2 << 1 << false << 2;
    // Started and continued both go out as 0, so the decoder's answer cannot tell them apart and a
    // continued show reads back as started. The difference lies in the split, which only starting
    // and stopping send again.
    QTest::newRow("continued runs") << 3 << 0 << false << 0;
}

void tst_DigitalMatrixInteractionPort::turnShowStatesMapBothWays()
{
    QFETCH(int, state);
    QFETCH(int, decoderState);
    QFETCH(bool, splitAgain);
    QFETCH(int, readBack);
    TurnShowInfo info;
    info.interval = 12;
    info.state = state;
    QCOMPARE(run(m_port->setTurnShow(1, info, 4)), 0);
    const auto sent = callsNamed("base matrix setTurnShow");
    QCOMPARE(sent.size(), size_t(1));
    const MatrixTurnShow record = sent[0].recordsAs<MatrixTurnShow>().at(0);
    QCOMPARE(int(record.nInterval), 12);
    QCOMPARE(record.nState, decoderState);
    QCOMPARE(record.nReserved, 0);
    const auto splits = callsNamed("base matrix setCellSplit");
    QCOMPARE(splits.size(), size_t(splitAgain ? 1 : 0));
    // The 4 is the split passed to setTurnShow, so the cell gets the same division again along
    // with the new state.
    if (splitAgain)
        QCOMPARE(splits[0].args, (std::vector<std::string>{"1", "4", "0"}));

    TurnShowInfo read;
    QCOMPARE(readTurnShow(*m_port, 1, &read), 0);
    QCOMPARE(read.state, readBack);
    QCOMPARE(read.interval, 12);
}

void tst_DigitalMatrixInteractionPort::turnShowIntervalZeroReadsAsThirty()
{
    TurnShowInfo read;
    read.interval = 5;
    // The simulated cell has no interval yet and answers 0, which is read as 30. The 5 put in
    // before shows that the default replaces the caller's value and is not skipped.
    QCOMPARE(readTurnShow(*m_port, 0, &read), 0);
    QCOMPARE(read.interval, 30);
    QCOMPARE(read.state, int(TurnShowInfo::Stopped));

    // States the module does not know: none is sent, an unknown decoder state
    // leaves the state as it was.
    TurnShowInfo unknown;
    // One past the last known state. It is refused before the decoder hears of it, as the empty
    // log shows.
    unknown.state = 4;
    QCOMPARE(run(m_port->setTurnShow(0, unknown, 1)), -4);
    QVERIFY(callsNamed("base matrix setTurnShow").empty());
    FakeBaseMatrix decoder;
    // A state the port has no match for. The interval in the same answer is still good and must be
    // taken over, so the record is not thrown away as a whole.
    decoder.turnShow.nState = 7;
    decoder.turnShow.nInterval = 200;
    DigitalMatrixInteractionPort port(DecoderInterfaces{nullptr, &decoder, nullptr, nullptr});
    // Set to a value different from the Stopped read before, so the check can tell a state that
    // was kept from one that was reset.
    read.state = TurnShowInfo::Paused;
    QCOMPARE(readTurnShow(port, 0, &read), 0);
    QCOMPARE(read.state, int(TurnShowInfo::Paused));
    QCOMPARE(read.interval, 200);
}

void tst_DigitalMatrixInteractionPort::zoomAndUpgradeStateReadTheAnswer()
{
    int window = 0;
    QCOMPARE(readWindowZoom(*m_port, 0, &window), 0);
    // No window has been zoomed yet, which is a successful read with -1 and not an error.
    QCOMPARE(window, -1);
    // The port takes the window before the on/off value, the decoder's call has them the other way
    // round: 3 and 1 here arrive as "1", "3".
    QCOMPARE(run(m_port->setWindowZoom(0, 3, 1)), 0);
    QCOMPARE(callsNamed("base matrix setWindowZoom").at(0).args,
             (std::vector<std::string>{"0", "1", "3"}));
    QCOMPARE(readWindowZoom(*m_port, 0, &window), 0);
    QCOMPARE(window, 3);

    int result = -1;
    // Starts from -1 so that the 0 is known to come from the read. With no upgrade under way the
    // state is readable but not finished.
    QVERIFY(!readUpgradeState(*m_port, &result));
    QCOMPARE(result, 0);
    // The simulated upgrade ends with the second read, so the reads below depend on their order
    // and number: the first is unfinished, the second finished. One more read in between would
    // shift them all.
    ServerSetupSim::setUpgradeReads(2);
    QCOMPARE(run(m_port->upgradeBaseServer(2, QStringLiteral("http://10.0.0.9/fw.bin"))), 0);
    QVERIFY(!readUpgradeState(*m_port, &result));
    QVERIFY(readUpgradeState(*m_port, &result));
    QCOMPARE(result, 0);
    // The decoder restarted: the next read fails, which also ends the wait.
    QVERIFY(readUpgradeState(*m_port, &result));
    QVERIFY(result != 0);
}

void tst_DigitalMatrixInteractionPort::callsRunOffTheGuiThreadInTheOrderPosted()
{
    // Each call takes the decoder 200 ms: the GUI thread goes on meanwhile.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        // rfind with start 0 can only match at the beginning, so this tests for the prefix without
        // searching the rest of the name.
        return call.rfind("base matrix ", 0) == 0 ? ServerSetupSim::Answer::late(200)
                                                  : ServerSetupSim::Answer{};
    });
    QList<int> results;
    auto post = [&](const BaseCall<int> &call) {
        QVERIFY(m_port->baseLine().post<int>(
            m_port.get(), call, [&results](COMMONUSELIB::PeerCall::End end, int result) {
                // Any end other than an answer is noted as -99, a value no call here gives, so it
                // shows up in the comparison of the results instead of passing for a 0.
                results << (end == COMMONUSELIB::PeerCall::End::Answered ? result : -99);
            }));
    };
    // All three are posted before the first can have been answered. The line must run them one
    // after another: the split and the merge rely on the grid set by the first.
    post(m_port->setCellsArrange(1, 2));
    post(m_port->setCellSplit(0, 4));
    post(m_port->setCellMerge(1, 1, 2, true));
    // Runs the event loop until the three results are in or 5000 ms have passed, and measures the
    // longest time the GUI thread was stuck. The limit of 100 ms is half of what one call takes,
    // so waiting for even one call would show.
    const qint64 held = PelkoTest::longestGuiHold([&] { return results.size() == 3; }, 5000, 10);
    QVERIFY2(held >= 0 && held < 100, qPrintable(QString::number(held)));
    QCOMPARE(results, QList<int>({0, 0, 0}));
    QCOMPARE(callNames(),
             (std::vector<std::string>{"base matrix setCells", "base matrix setCellSplit",
                                       "base matrix setCell"}));
}

void tst_DigitalMatrixInteractionPort::endOfAConnectionGoesAfterTheCallOnItsWayAndHoldsNothing()
{
    // The decoder holds a state read; a split is queued behind it.
    ServerSetupSim::holdBaseMatrixCalls("base matrix getUpgradeState");
    // The reference keeps the address of the first line, which closing replaces by another. It is
    // used after closing only to compare addresses.
    COMMONUSELIB::PeerLine &old = m_port->baseLine();
    QList<COMMONUSELIB::PeerCall::End> heard;
    old.post<UpgradeStateAnswer>(
        m_port.get(), m_port->getUpgradeState(),
        [&heard](COMMONUSELIB::PeerCall::End end, UpgradeStateAnswer) { heard << end; });
    old.post<int>(m_port.get(), m_port->setCellSplit(0, 4),
                  [&heard](COMMONUSELIB::PeerCall::End end, int) { heard << end; });
    // Waits until the read has really reached the decoder. Closing earlier could find it still
    // queued, and then it would be dropped without the end having anything to wait for.
    QTRY_COMPARE(ServerSetupSim::heldBaseMatrixCalls(), 1);

    QElapsedTimer clock;
    clock.start();
    const std::shared_ptr<BaseConnectionEnd> end = m_port->closeBaseServer();
    // Closing may not wait for the held read. The 50 ms leave room for a slow machine and would
    // still catch a wait.
    QVERIFY2(clock.elapsed() < 50, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(&m_port->baseLine() != &old);
    // With a limit of 0 this only asks. The end cannot have gone out yet, as the read before it is
    // still held.
    QVERIFY(!end->wait(0));

    // The next connection waits for nothing of the old one.
    clock.restart();
    bool connected = false;
    // Posted on the line that closing put in place. The read on the old one is still held, so a
    // connection made now shows that the two lines do not share a queue.
    m_port->baseLine().post<int>(m_port.get(), m_port->connectBaseServer(linuxDecoder()),
                                 [&connected](COMMONUSELIB::PeerCall::End end, int result) {
                                     connected = end == COMMONUSELIB::PeerCall::End::Answered &&
                                                 result == 0;
                                 });
    QTRY_VERIFY(connected);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // The old connection's end must not overtake the read still on its way, even though the new
    // connection is already up.
    QVERIFY(callsNamed("base matrix disconnectServer").empty());

    // Both calls of the old line were given up with it: a wait for either
    // has ended.
    QCOMPARE(heard, QList<COMMONUSELIB::PeerCall::End>({COMMONUSELIB::PeerCall::End::Dropped,
                                                        COMMONUSELIB::PeerCall::End::Dropped}));
    // The end goes out once the decoder answers the read; the call queued
    // behind the read is never sent.
    ServerSetupSim::releaseBaseMatrixCalls();
    QVERIFY(end->wait(5000));
    QCOMPARE(end->result(), 0);
    QCOMPARE(callsNamed("base matrix disconnectServer").size(), size_t(1));
    QCOMPARE(callsNamed("base matrix setConfigMode").size(), size_t(1));
    QVERIFY(callsNamed("base matrix setCellSplit").empty());
    // Gives late callbacks their chance to arrive. The decoder did answer the read after the
    // release, but its caller has already heard Dropped and must not be called a second time.
    QCoreApplication::processEvents();
    QCOMPARE(heard.size(), 2);
}

void tst_DigitalMatrixInteractionPort::endOfAConnectionIsHeard_data()
{
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("result"); // when answered
    QTest::newRow("answered") << "answers" << int(COMMONUSELIB::PeerCall::End::Answered) << 0;
    // A refusal counts as answered: the decoder was reached and gave its code, 6. Only silence
    // beyond the limit is a different end.
    QTest::newRow("refused") << "refuses" << int(COMMONUSELIB::PeerCall::End::Answered) << 6;
    // The 0 in this row is a filler, since the result is compared only for ends that were
    // answered.
    QTest::newRow("held past the limit")
        << "holds" << int(COMMONUSELIB::PeerCall::End::TimedOut) << 0;
}

void tst_DigitalMatrixInteractionPort::endOfAConnectionIsHeard()
{
    QFETCH(QString, decoder);
    QFETCH(int, end);
    QFETCH(int, result);
    if (decoder == QLatin1String("holds"))
        ServerSetupSim::holdBaseMatrixCalls("base matrix disconnectServer");
    if (decoder == QLatin1String("refuses"))
        ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
            return call == "base matrix disconnectServer" ? ServerSetupSim::Answer::fails(6)
                                                          : ServerSetupSim::Answer{};
        });
    // Stands in for the page that waits for the end; it lives to the end of the case, so the
    // callback is not lost with its receiver.
    QObject page;
    QList<QPair<int, int>> heard;
    // Closing starts the end at once, and listening is a separate step. The handle ties the two
    // together and can also be waited for directly, as below.
    const std::shared_ptr<BaseConnectionEnd> ended = m_port->closeBaseServer();
    m_port->hearBaseEnd(
        ended, &page,
        [&heard](COMMONUSELIB::PeerCall::End how, int answer) {
            heard << qMakePair(int(how), answer);
        },
        300);
    // The limit given above is 300 ms, well within the default wait of this macro, so the row with
    // the held call comes back as timed out in time.
    QTRY_COMPARE(heard.size(), 1);
    QCOMPARE(heard.front().first, end);
    if (end == int(COMMONUSELIB::PeerCall::End::Answered))
        QCOMPARE(heard.front().second, result);
    // Lets the held disconnect finish. Without it the wait below would run out in that row, and
    // the call would still be pending when the case is cleaned up.
    ServerSetupSim::releaseBaseMatrixCalls();
    QVERIFY(ended->wait(5000));
    QCoreApplication::processEvents();
    // After a timeout the real answer still arrives, as the wait has just shown, but it must not
    // be reported on top: a listener hears one end only.
    QCOMPARE(heard.size(), 1);
}

// The class with Q_OBJECT is declared in a source file, so its generated meta-object code has to
// be included after it; without that include the slots could not be found and the program would
// not link.
QTEST_MAIN(tst_DigitalMatrixInteractionPort)
#include "tst_digitalmatrixinteractionport.moc"
