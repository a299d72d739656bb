#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>

#include <Pelko_digitalMatrix/digitalmatrixconfigsignals.h>

#include "decoderrecords_p.h"

#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_commonUseLib/modulesingleton.h>
#include <cfgparser/systemconfig.h>
#include <codepage/codepage.h>
#include <codepage/codepage_qstring.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QDebug>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

COMMONUSELIB::ModuleSingleton<DigitalMatrixInteractionPort> s_instance;

// The device kind whose channel number carries the stream choice on walls.
constexpr int StreamChoiceDeviceType = 3;
// The channel number that asks such a device for its second stream.
constexpr int SecondStream = 2;

// The Linux decoder's logic screen map call takes no capacity: it gets room
// for a wall larger than the four screens read from it.
constexpr int LogicScreenBufferBytes = 16;

// A heard end of a connection frees its thread this long after the limit
// that reports it as not answered.
constexpr int EndHearingSlackMs = 1000;

// GBK text read back, however long (an upgrade address may be).
QString fromAnsi(const QByteArray &ansi)
{
    const int size = ansiToUtf8(ansi.constData(), nullptr, 0);
    if (size <= 0)
        return QString();
    QByteArray utf8(size, '\0');
    if (ansiToUtf8(ansi.constData(), utf8.data(), size) == 0)
        return QString();
    return QString::fromUtf8(utf8.constData());
}

// Text in the decoders' 8-bit code page (GBK), whole: false when a character
// has no GBK form, which the conversion would send as '?'.
bool toWholeAnsi(const QString &text, QByteArray *ansi)
{
    const QByteArray utf8 = text.toUtf8();
    // GBK never needs more bytes than UTF-8 for the same text.
    QByteArray converted(utf8.size() + 1, '\0');
    if (!utf8ToAnsi(utf8.constData(), converted.data(), converted.size()))
        return false;
    converted.truncate(int(std::strlen(converted.constData())));
    // Only a text that comes back unchanged reached the code page whole.
    if (fromAnsi(converted) != text)
        return false;
    *ansi = converted;
    return true;
}

// Writes the whole text with its terminator into a field; false, and the
// field left empty, when it does not fit or GBK cannot hold it.
template <size_t N> bool writeWholeText(char (&field)[N], const QString &text)
{
    QByteArray ansi;
    std::memset(field, 0, N);
    if (!toWholeAnsi(text, &ansi) || size_t(ansi.size()) >= N)
        return false;
    std::memcpy(field, ansi.constData(), size_t(ansi.size()));
    return true;
}

DATACore::UserManagerCore *dataCenter()
{
    return DATACore::UserManagerCore::instance();
}

// The X86 interfaces the ports work through now. An answer is heard only
// from one of them: an interface given up for an abandoned connect is not,
// whatever it still sends.
QMutex s_liveMatricesLock;
QSet<const void *> s_liveMatrices;

void setMatrixLive(const void *matrix, bool live)
{
    QMutexLocker locker(&s_liveMatricesLock);
    if (live)
        s_liveMatrices.insert(matrix);
    else
        s_liveMatrices.remove(matrix);
}

bool isMatrixLive(const void *matrix)
{
    QMutexLocker locker(&s_liveMatricesLock);
    return s_liveMatrices.contains(matrix);
}

// How many times each Linux decoder (by address and port) has been put into
// configuration mode in this process, counted as the 1 goes out. A
// connection's end handed to a thread of its own compares the count when it
// goes out: a newer connection that has set the mode since holds it, and the
// old end leaves it alone. Otherwise the mode is the old connection's (or
// nobody's) and the old end ends it.
std::mutex s_configModeSetsLock;
QHash<QByteArray, quint64> s_configModeSets;

quint64 configModeSets(const QByteArray &decoder)
{
    std::lock_guard<std::mutex> guard(s_configModeSetsLock);
    return s_configModeSets.value(decoder);
}

void countConfigModeSet(const QByteArray &decoder)
{
    std::lock_guard<std::mutex> guard(s_configModeSetsLock);
    ++s_configModeSets[decoder];
}

} // namespace

// The Linux decoder's interface of one connection, shared by the calls on its
// line. It takes one call at a time, also when an ended connection's last
// calls still run beside a new connection's (a port that cannot make a new
// interface keeps one).
class BaseInterface
{
public:
    BaseInterface(IBaseMatrixConfig *config, void (*release)(IBaseMatrixConfig *))
        : m_config(config), m_release(release)
    {
    }
    ~BaseInterface()
    {
        if (m_config && m_release)
            m_release(m_config);
    }
    BaseInterface(const BaseInterface &) = delete;
    BaseInterface &operator=(const BaseInterface &) = delete;

    bool has() const { return m_config != nullptr; }
    // On the line: the operation's result, NoInterfaceResult without one.
    int call(const std::function<int(IBaseMatrixConfig *)> &operation)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_config ? operation(m_config) : DigitalMatrixInteractionPort::NoInterfaceResult;
    }

    // The decoder it was last connected to ("address:port"), set on the GUI
    // thread when the connect is prepared.
    QByteArray decoder;

private:
    std::mutex m_lock;
    IBaseMatrixConfig *const m_config;
    void (*const m_release)(IBaseMatrixConfig *);
};

bool BaseConnectionEnd::wait(int waitMs) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_done.wait_for(guard, std::chrono::milliseconds(std::max(0, waitMs)),
                           [this] { return m_answered; });
}

int BaseConnectionEnd::result() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_result;
}

void BaseConnectionEnd::answered(int result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_result = result;
    m_answered = true;
    m_done.notify_all();
}

// The X86 interface in use, or one given up, shared with the calls on its
// line: the last of them to end releases it, on its own thread.
struct DigitalMatrixInteractionPort::MatrixShare
{
    IMatrixConfig *config = nullptr;
    void (*release)(IMatrixConfig *) = nullptr;

    ~MatrixShare()
    {
        if (!config)
            return;
        setMatrixLive(config, false);
        // Returns only once a callback in progress has returned.
        if (release)
            release(config);
    }
};

namespace {

// The X86 decoder's line, for the decoder at `peer`. A connection ended
// while a call of it is on its way leaves that line to it and goes on with a
// new one, so that a call the decoder holds never holds the next connection's.
std::unique_ptr<COMMONUSELIB::PeerLine> newMatrixLine(const QString &peer)
{
    return std::make_unique<COMMONUSELIB::PeerLine>(QStringLiteral("X86 decoder"), peer);
}

} // namespace

DecoderInterfaces DecoderInterfaces::fromLibrary()
{
    DecoderInterfaces interfaces;
    interfaces.matrix = GetMatrixConfig();
    interfaces.base = CreateBaseMatrixConfig();
    interfaces.releaseMatrix = ReleaseMatrixConfig;
    interfaces.releaseBase = ReleaseBaseMatrixConfig;
    interfaces.createMatrix = GetMatrixConfig;
    interfaces.createBase = CreateBaseMatrixConfig;
    return interfaces;
}

DigitalMatrixInteractionPort *DigitalMatrixInteractionPort::instance()
{
    return s_instance.instance([](QObject *parent) {
        return new DigitalMatrixInteractionPort(DecoderInterfaces::fromLibrary(), parent);
    });
}

void DigitalMatrixInteractionPort::release()
{
    s_instance.release();
}

DigitalMatrixInteractionPort::DigitalMatrixInteractionPort(const DecoderInterfaces &interfaces,
                                                           QObject *parent)
    : QObject(parent), m_interfaces(interfaces),
      m_base(std::make_shared<BaseInterface>(interfaces.base, interfaces.releaseBase)),
      m_baseLine(std::make_unique<COMMONUSELIB::PeerLine>(QStringLiteral("Linux decoder")))
{
    // The X86 decoder answers through the hub only; the Linux decoder has no
    // callbacks and is asked for everything.
    m_matrix = std::make_shared<MatrixShare>();
    m_matrix->config = m_interfaces.matrix;
    m_matrix->release = m_interfaces.releaseMatrix;
    m_matrixLine = newMatrixLine(m_matrixPeer);
    if (m_matrix->config)
        adoptMatrix(m_matrix->config);
}

DigitalMatrixInteractionPort::~DigitalMatrixInteractionPort()
{
    // Nothing of the X86 decoder is heard from now on; its line drops the
    // calls not begun, and the interface goes with the last call that shares
    // it, without the GUI thread waiting for one on its way.
    if (m_matrix->config)
        setMatrixLive(m_matrix->config, false);
    m_matrixLine.reset();
    m_matrix.reset();
    // The Linux decoder's interface goes with the last call that shares it;
    // the ends of connections go out on their lines.
}

void DigitalMatrixInteractionPort::adoptMatrix(IMatrixConfig *matrix)
{
    setMatrixLive(matrix, true);
    matrix->RegisterCallback(matrix, onConnectCallBack, onMatrixInfoCallBack, onLayoutCallBack,
                             onUnusedCallBack, onUnusedCallBack);
}

// ---------------------------------------------------------------------------
// Callbacks, on the X86 decoder library's thread

void DigitalMatrixInteractionPort::onConnectCallBack(void *user, ConnType status)
{
    DigitalMatrixConfigSignals::deliver([user, status](DigitalMatrixConfigSignals *hub) {
        // Judged on the hub's thread, where interfaces are given up: the
        // answer of an interface given up after it was sent is heard too late
        // to count.
        QMetaObject::invokeMethod(
            hub,
            [hub, user, status] {
                if (isMatrixLive(user))
                    hub->sendDigitalMatrixConnectStatus(status);
            },
            Qt::QueuedConnection);
    });
}

// The reports of an interface given up (a connection left, a connect
// abandoned) draw nothing on the wall of the next connection.
void DigitalMatrixInteractionPort::onMatrixInfoCallBack(void *user, int screens, int rows,
                                                        int columns)
{
    if (!isMatrixLive(user))
        return;
    DigitalMatrixConfigSignals::deliver(
        [=](DigitalMatrixConfigSignals *hub) { hub->sendMatrixInfo(screens, rows, columns); });
}

void DigitalMatrixInteractionPort::onLayoutCallBack(void *user, _MIRRORLAYOUT *layout)
{
    if (!isMatrixLive(user))
        return;
    DigitalMatrixConfigSignals::deliver(
        [layout](DigitalMatrixConfigSignals *hub) { hub->sendLayout(layout); });
}

void DigitalMatrixInteractionPort::onUnusedCallBack(void *) {}

// ---------------------------------------------------------------------------
// Account-system records

bool DigitalMatrixInteractionPort::addServer(const DigitalMatrixServerInfo &info)
{
    return dataCenter()->AddServer(info.name, info.ip, info.user, info.password, info.port,
                                   serverTypeOfKind(info.kind));
}

bool DigitalMatrixInteractionPort::editServer(const DigitalMatrixServerInfo &info)
{
    return dataCenter()->EditServer(info.guid, info.name, info.ip, info.user, info.password,
                                    info.port, serverTypeOfKind(info.kind));
}

int DigitalMatrixInteractionPort::configuredServerKind()
{
    for (const UServerInfo &server : dataCenter()->GetServers(QString())) {
        if (server.type == X86MatrixServer)
            return 1;
        if (server.type == LinuxMatrixServer)
            return 2;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// X86 decoder

template <typename Call>
MatrixRequest DigitalMatrixInteractionPort::matrixRequest(const QString &name, Call call) const
{
    const std::shared_ptr<MatrixShare> share = m_matrix;
    if (!share->config)
        return {name, [] { return NoInterfaceResult; }};
    return {name, [share, call]() mutable { return call(share->config); }};
}

QString DigitalMatrixInteractionPort::matrixPeer(const QString &ip, int port)
{
    return QStringLiteral("%1:%2").arg(ip).arg(port);
}

MatrixRequest DigitalMatrixInteractionPort::connectServer(const QString &ip, int port)
{
    const QString peer = matrixPeer(ip, port);
    if (peer != m_matrixPeer) {
        // What the line still holds belongs to the decoder left.
        m_matrixPeer = peer;
        m_matrixLine = newMatrixLine(peer);
    }
    const QString name = QStringLiteral("connectServer");
    QByteArray address;
    if (m_matrix->config && !toWholeAnsi(ip, &address))
        return {name, [] { return RefusedResult; }};
    return matrixRequest(name, [address, port](IMatrixConfig *matrix) {
        return matrix->connectServer(address.constData(), port);
    });
}

MatrixRequest DigitalMatrixInteractionPort::login(const QString &user,
                                                  const QString &password) const
{
    const QString name = QStringLiteral("login");
    if (!m_matrix->config)
        return {name, [] { return int(LOGIN_FAILED); }};
    QByteArray ansiUser;
    QByteArray ansiPassword;
    if (!toWholeAnsi(user, &ansiUser) || !toWholeAnsi(password, &ansiPassword))
        return {name, [] { return RefusedResult; }};
    return matrixRequest(name, [ansiUser, ansiPassword](IMatrixConfig *matrix) {
        return int(matrix->login(ansiUser.constData(), ansiPassword.constData()));
    });
}

MatrixRequest DigitalMatrixInteractionPort::loginForce() const
{
    if (!m_matrix->config)
        return {QStringLiteral("loginForce"), [] { return int(LOGIN_FAILED); }};
    return matrixRequest(QStringLiteral("loginForce"), [](IMatrixConfig *matrix) {
        return matrix->loginForce() != 0 ? 0 : int(LOGIN_FAILED);
    });
}

MatrixRequest DigitalMatrixInteractionPort::setMonitorMatrix(int rows, int columns) const
{
    return matrixRequest(
        QStringLiteral("setMonitorMatrix"),
        [rows, columns](IMatrixConfig *matrix) { return matrix->setMonitorMatrix(rows, columns); });
}

MatrixRequest DigitalMatrixInteractionPort::getLayout() const
{
    return matrixRequest(QStringLiteral("getLayout"),
                         [](IMatrixConfig *matrix) { return matrix->getLayout(); });
}

MatrixRequest DigitalMatrixInteractionPort::swapMonitorIndex(int first, int second) const
{
    return matrixRequest(
        QStringLiteral("swapMonitorIndex"),
        [first, second](IMatrixConfig *matrix) { return matrix->swapMonitorIndex(first, second); });
}

MatrixRequest DigitalMatrixInteractionPort::montorConfig(bool on) const
{
    return matrixRequest(QStringLiteral("montorConfig"),
                         [on](IMatrixConfig *matrix) { return matrix->montorConfig(on); });
}

MatrixRequest DigitalMatrixInteractionPort::setScreenNum(int monitor, int count) const
{
    return matrixRequest(QStringLiteral("setScreenNum"), [monitor, count](IMatrixConfig *matrix) {
        return matrix->setScreenNum(monitor, count);
    });
}

MatrixRequest DigitalMatrixInteractionPort::setVideoRes(int monitor,
                                                        std::vector<_ST_ChnInfo> channels) const
{
    return matrixRequest(QStringLiteral("SetVideoRes"), [monitor, channels = std::move(channels)](
                                                            IMatrixConfig *matrix) mutable {
        return matrix->SetVideoRes(monitor, channels.data(), int(channels.size()));
    });
}

MatrixRequest DigitalMatrixInteractionPort::setGroupRes(int monitor,
                                                        std::vector<_ST_ChnInfo> channels,
                                                        int interval) const
{
    return matrixRequest(
        QStringLiteral("SetGroupRes"),
        [monitor, interval, channels = std::move(channels)](IMatrixConfig *matrix) mutable {
            return matrix->SetGroupRes(monitor, channels.data(), int(channels.size()), interval);
        });
}

MatrixRequest DigitalMatrixInteractionPort::getGroupRes(int monitor) const
{
    return matrixRequest(QStringLiteral("getGroupRes"),
                         [monitor](IMatrixConfig *matrix) { return matrix->getGroupRes(monitor); });
}

MatrixRequest DigitalMatrixInteractionPort::groupPollingCtrl(int monitor, PollingState state) const
{
    return matrixRequest(QStringLiteral("groupPollingCtrl"),
                         [monitor, state](IMatrixConfig *matrix) {
                             return matrix->groupPollingCtrl(monitor, state);
                         });
}

MatrixRequest DigitalMatrixInteractionPort::clearRes(int monitor) const
{
    return matrixRequest(QStringLiteral("clearRes"),
                         [monitor](IMatrixConfig *matrix) { return matrix->clearRes(monitor); });
}

MatrixRequest DigitalMatrixInteractionPort::setMontorVideoFullScreen(int monitor, POINT point) const
{
    return matrixRequest(QStringLiteral("setMontorVideoFullScreen"),
                         [monitor, point](IMatrixConfig *matrix) {
                             return matrix->setMontorVideoFullScreen(monitor, point);
                         });
}

MatrixRequest DigitalMatrixInteractionPort::setMonitorRect(int monitor, RECT rect) const
{
    return matrixRequest(QStringLiteral("setMonitorRect"), [monitor, rect](IMatrixConfig *matrix) {
        return matrix->setMonitorRect(monitor, rect);
    });
}

std::shared_ptr<COMMONUSELIB::PeerCall>
DigitalMatrixInteractionPort::sendToMatrix(MatrixRequest request, QObject *receiver,
                                           MatrixAnswer answer, int limitMs)
{
    using COMMONUSELIB::PeerCall;
    if (!answer) {
        // Nobody reads it: a failure is written down at least.
        receiver = this;
        answer = [name = request.name](PeerCall::End end, int result) {
            if (end == PeerCall::End::Answered && result != 0)
                qWarning().noquote() << "X86 decoder:" << name << "failed:" << result;
        };
    }
    // Heard by the port, which learns of a call past its limit also when
    // its caller is gone.
    return m_matrixLine->post<int>(
        this, std::move(request.send),
        [this, alive = QPointer<QObject>(receiver ? receiver : this), answer = std::move(answer),
         name = request.name](PeerCall::End end, int result) {
            if (end == PeerCall::End::TimedOut)
                tellMatrixCallPastLimit(name);
            if (alive)
                answer(end, result);
        },
        limitMs, COMMONUSELIB::PeerLine::LimitFrom::Begin);
}

COMMONUSELIB::PeerReply<int>
DigitalMatrixInteractionPort::waitForMatrix(QObject *owner, const QString &notice,
                                            std::vector<MatrixRequest> steps, int limitMs)
{
    std::vector<std::function<int()>> calls;
    calls.reserve(steps.size());
    for (MatrixRequest &step : steps)
        calls.push_back(std::move(step.send));
    // The steps were made for the interface of the connection the wait began
    // on: a connection ended meanwhile drops the step on its way with its
    // line, and the wait ends.
    const QPointer<DigitalMatrixInteractionPort> self(this);
    const COMMONUSELIB::PeerReply<int> reply =
        COMMONUSELIB::waitForPeerInTurn(*m_matrixLine, owner, notice, std::move(calls), limitMs);
    if (self && reply.end == COMMONUSELIB::PeerWait::TimedOut)
        tellMatrixCallPastLimit(notice);
    return reply;
}

void DigitalMatrixInteractionPort::tellMatrixCallPastLimit(const QString &name)
{
    qWarning().noquote() << "X86 decoder:" << name << "got no answer in time";
    // Every later call would wait behind it.
    emit signalMatrixCallPastLimit();
}

COMMONUSELIB::PeerReply<int> DigitalMatrixInteractionPort::waitForMatrix(QObject *owner,
                                                                         const QString &notice,
                                                                         MatrixRequest request,
                                                                         int limitMs)
{
    std::vector<MatrixRequest> steps;
    steps.push_back(std::move(request));
    return waitForMatrix(owner, notice, std::move(steps), limitMs);
}

void DigitalMatrixInteractionPort::disconnectServer()
{
    if (!m_matrix->config)
        return;
    const std::shared_ptr<MatrixShare> left = m_matrix;
    // A call on its way (the decoder may hold it) keeps its line: the
    // disconnect goes out after it there, and the port goes on with a new
    // line, so that nothing given later waits for them.
    const bool held = m_matrixLine->isBusy();
    m_matrixLine->sendAnyway([left] { left->config->disconnectServer(); });
    if (held)
        m_matrixLine = newMatrixLine(m_matrixPeer);
    IMatrixConfig *fresh = m_interfaces.createMatrix ? m_interfaces.createMatrix() : nullptr;
    if (!fresh)
        return;
    // The new one is made while the old one lives, so the two never share an
    // address that an answer on its way could confuse. The old one goes with
    // its disconnect.
    adoptMatrix(fresh);
    setMatrixLive(left->config, false);
    m_matrix = std::make_shared<MatrixShare>();
    m_matrix->config = fresh;
    m_matrix->release = m_interfaces.releaseMatrix;
}

// ---------------------------------------------------------------------------
// Linux decoder: the connection's line

template <typename... Params, typename... Args>
BaseCall<int> DigitalMatrixInteractionPort::baseCall(int (IBaseMatrixConfig::*operation)(Params...),
                                                     Args... args) const
{
    return [base = m_base, operation, args...] {
        return base->call([&](IBaseMatrixConfig *config) { return (config->*operation)(args...); });
    };
}

namespace {

// A call that sends nothing and gives this result.
BaseCall<int> answerAtOnce(int result)
{
    return [result] { return result; };
}

} // namespace

COMMONUSELIB::PeerLine &DigitalMatrixInteractionPort::baseLine()
{
    return *m_baseLine;
}

void DigitalMatrixInteractionPort::tellBaseCallUnanswered(quint64 connection)
{
    if (connection == m_baseConnection)
        emit signalBaseCallUnanswered();
}

QString DigitalMatrixInteractionPort::basePeer(const DigitalMatrixServerInfo &info)
{
    return info.ip + QLatin1Char(':') + QString::number(info.port);
}

void DigitalMatrixInteractionPort::startBaseConnection()
{
    // The line left drops its calls not begun; its end goes on, unwaited.
    m_baseLine = std::make_unique<COMMONUSELIB::PeerLine>(QStringLiteral("Linux decoder"));
    ++m_baseConnection;
    if (!m_base->has() || !m_interfaces.createBase)
        return;
    // The end keeps the old interface as long as it needs it.
    if (IBaseMatrixConfig *fresh = m_interfaces.createBase()) {
        m_base = std::make_shared<BaseInterface>(fresh, m_interfaces.releaseBase);
        m_interfaces.base = fresh;
    }
}

// ---------------------------------------------------------------------------
// Linux decoder: connection and maintenance

BaseCall<int> DigitalMatrixInteractionPort::connectBaseServer(const DigitalMatrixServerInfo &info)
{
    if (!m_base->has())
        return answerAtOnce(NoInterfaceResult);
    QByteArray user;
    QByteArray password;
    QByteArray ip;
    if (!toWholeAnsi(info.user, &user) || !toWholeAnsi(info.password, &password) ||
        !toWholeAnsi(info.ip, &ip))
        return answerAtOnce(RefusedResult);
    m_base->decoder = ip + ':' + QByteArray::number(info.port);
    // A line that goes while this decoder still holds a call of it counts
    // among the decoder's held ones.
    m_baseLine->setPeer(basePeer(info));
    return [base = m_base, user, password, ip, port = info.port] {
        return base->call([&](IBaseMatrixConfig *config) {
            const int connected = config->connectServer(1, user.constData(), password.constData(),
                                                        ip.constData(), port);
            return connected == 0 ? config->login() : connected;
        });
    };
}

BaseCall<int> DigitalMatrixInteractionPort::disconnectBaseServer()
{
    return baseCall(&IBaseMatrixConfig::disconnectServer);
}

BaseCall<int> DigitalMatrixInteractionPort::rebootBaseServer()
{
    return baseCall(&IBaseMatrixConfig::reboot);
}

BaseCall<int> DigitalMatrixInteractionPort::restoreBaseDefault(int mode)
{
    return baseCall(&IBaseMatrixConfig::restoreDefault, mode);
}

BaseCall<int> DigitalMatrixInteractionPort::upgradeBaseServer(int kind, const QString &address)
{
    if (!m_base->has())
        return answerAtOnce(NoInterfaceResult);
    QByteArray ansi;
    if (!toWholeAnsi(address, &ansi))
        return answerAtOnce(RefusedResult);
    return [base = m_base, kind, ansi] {
        return base->call(
            [&](IBaseMatrixConfig *config) { return config->upgrade(kind, ansi.constData()); });
    };
}

BaseCall<UpgradeStateAnswer> DigitalMatrixInteractionPort::getUpgradeState()
{
    return [base = m_base] {
        UpgradeStateAnswer answer;
        MatrixUpgradeState state{};
        answer.result =
            base->call([&](IBaseMatrixConfig *config) { return config->getUpgradeState(&state); });
        answer.finished = answer.result != 0 || state.bFinished != 0;
        return answer;
    };
}

BaseCall<int> DigitalMatrixInteractionPort::setScreenArrange(int rows, int columns)
{
    return baseCall(&IBaseMatrixConfig::setScreenArrange, rows, columns);
}

BaseCall<int> DigitalMatrixInteractionPort::setConfigMode(int on)
{
    return [base = m_base, decoder = m_base->decoder, on] {
        return base->call([&](IBaseMatrixConfig *config) {
            // Counted as it goes out: an old end checking from now on leaves
            // the mode to this connection.
            if (on != 0)
                countConfigModeSet(decoder);
            return config->setConfigMode(on);
        });
    };
}

std::shared_ptr<BaseConnectionEnd> DigitalMatrixInteractionPort::closeBaseServer()
{
    auto end = std::make_shared<BaseConnectionEnd>();
    const QByteArray decoder = m_base->decoder;
    const quint64 setsBefore = configModeSets(decoder);
    m_baseLine->sendAnyway([base = m_base, decoder, setsBefore, end] {
        end->answered(base->call([&](IBaseMatrixConfig *config) {
            // Set since by a newer connection: the mode is that one's.
            if (configModeSets(decoder) == setsBefore)
                config->setConfigMode(0);
            return config->disconnectServer();
        }));
    });
    startBaseConnection();
    return end;
}

std::shared_ptr<COMMONUSELIB::PeerCall> DigitalMatrixInteractionPort::hearBaseEnd(
    const std::shared_ptr<BaseConnectionEnd> &end, QObject *receiver,
    std::function<void(COMMONUSELIB::PeerCall::End, int)> answer, int limitMs)
{
    // Each on a line of its own: an end the decoder holds keeps no other
    // from being heard, and the next connection's line waits for none.
    m_endHearings.erase(std::remove_if(m_endHearings.begin(), m_endHearings.end(),
                                       [](const std::unique_ptr<COMMONUSELIB::PeerLine> &line) {
                                           return !line->isBusy();
                                       }),
                        m_endHearings.end());
    m_endHearings.push_back(
        std::make_unique<COMMONUSELIB::PeerLine>(QStringLiteral("Linux decoder end")));
    return m_endHearings.back()->post<int>(
        receiver,
        [end, limitMs] {
            // Given up a little after the call's own limit: the thread is free
            // again even when the decoder never answers.
            end->wait(limitMs + EndHearingSlackMs);
            return end->result();
        },
        std::move(answer), limitMs);
}

// ---------------------------------------------------------------------------
// Linux decoder: logic screens

BaseCall<std::vector<int>> DigitalMatrixInteractionPort::getLogicScreenMap()
{
    if (!m_base->has())
        return [] { return std::vector<int>(); };
    return [base = m_base] {
        unsigned char bytes[LogicScreenBufferBytes] = {};
        int count = 0;
        const bool answered = base->call([&](IBaseMatrixConfig *config) {
            return config->getLogicScreenMap(bytes, &count);
        }) == 0;
        return DecoderRecords::readLogicScreenMap(bytes, answered ? count : 0);
    };
}

QStringList DigitalMatrixInteractionPort::logicScreensOf(const std::vector<int> &screens)
{
    m_logicScreenOrder.clear();
    for (int screen : screens)
        m_logicScreenOrder.append(QString::number(screen));
    return m_logicScreenOrder;
}

BaseCall<int> DigitalMatrixInteractionPort::setLogicScreenMap(const QStringList &screens)
{
    if (!m_base->has())
        return answerAtOnce(NoInterfaceResult);
    if (m_logicScreenOrder.size() <= screens.size()) {
        m_logicScreenOrder = screens;
    } else {
        for (int i = 0; i < screens.size(); ++i) {
            const int at = m_logicScreenOrder.indexOf(screens[i]);
            if (at < 0)
                m_logicScreenOrder[i] = screens[i];
            else if (at != i)
                m_logicScreenOrder.swapItemsAt(i, at);
        }
    }
    std::vector<unsigned char> bytes;
    for (const QString &screen : qAsConst(m_logicScreenOrder))
        bytes.push_back(static_cast<unsigned char>((screen.toInt() & 0xFF) - 1));
    return [base = m_base, bytes] {
        return base->call([&](IBaseMatrixConfig *config) {
            return config->setLogicScreenMap(bytes.data(), int(bytes.size()));
        });
    };
}

// ---------------------------------------------------------------------------
// Linux decoder: cells

BaseCall<CellsArrangeAnswer> DigitalMatrixInteractionPort::getCellsArrange()
{
    return [base = m_base] {
        CellsArrangeAnswer answer;
        MatrixCellInfo cells[MATRIX_MAX_CELLS] = {};
        int count = 0;
        answer.result = base->call([&](IBaseMatrixConfig *config) {
            return config->getCells(cells, int(MATRIX_MAX_CELLS), &count);
        });
        if (answer.result == 0) {
            const DecoderRecords::CellsArrange arrange =
                DecoderRecords::readCellsArrange(cells, count);
            answer.rows = arrange.rows;
            answer.columns = arrange.columns;
            answer.mergedCell = arrange.mergedCell;
        }
        return answer;
    };
}

BaseCall<int> DigitalMatrixInteractionPort::setCellsArrange(int rows, int columns)
{
    if (!DecoderRecords::isWallArrangement(rows, columns))
        return answerAtOnce(RefusedResult);
    return [base = m_base, cells = DecoderRecords::cellsOfArrangement(rows, columns)] {
        return base->call([&](IBaseMatrixConfig *config) {
            return config->setCells(cells.data(), int(cells.size()));
        });
    };
}

BaseCall<int> DigitalMatrixInteractionPort::setCellMerge(int cell, int rows, int columns,
                                                         bool merge)
{
    if (!DecoderRecords::isWallArrangement(rows, columns))
        return answerAtOnce(RefusedResult);
    return [base = m_base, rect = DecoderRecords::cellMergeRect(cell, rows, columns, merge)] {
        return base->call([&](IBaseMatrixConfig *config) { return config->setCell(&rect); });
    };
}

std::vector<BaseCall<int>> DigitalMatrixInteractionPort::clearCells(int rows, int columns)
{
    std::vector<BaseCall<int>> calls;
    if (rows < 1 || columns < 1)
        return calls;
    // The wall holds no cell past its fourth.
    const int cells = int(qMin<qint64>(qint64(rows) * columns, MATRIX_MAX_CELLS));
    for (int cell = 0; cell < cells; ++cell)
        calls.push_back(baseCall(&IBaseMatrixConfig::clearCell, cell));
    return calls;
}

// ---------------------------------------------------------------------------
// Linux decoder: cell channels

bool DigitalMatrixInteractionPort::buildChannelSource(const CellChannelInfo &channel,
                                                      MatrixChannelSource *record) const
{
    std::memset(record, 0, sizeof *record);
    const DeviceChancelInfo found = dataCenter()->getChannelInfoByChannelGuid(channel.channelGuid);
    const UDeviceInfo device = dataCenter()->getDeviceInfoByDeviceGuid(found.deviceGuid);

    record->nPosition = channel.position;
    // The decoder logs into the device with these: a cut one would be wrong.
    const bool whole = writeWholeText(record->szDevNo, device.devNo) &&
                       writeWholeText(record->szDevIP, device.ip) &&
                       writeWholeText(record->szUser, device.user) &&
                       writeWholeText(record->szPassword, device.password);
    COMMONUSELIB::writeRecordGbkText(record->szDevName, int(sizeof record->szDevName), device.name);
    record->nDevPort = uint16_t(device.port);
    record->nChannel =
        device.type == StreamChoiceDeviceType &&
                PARSERCFG::SystemConfig::instance()->getMatrixVideoBitStream() == SecondStream
            ? SecondStream
            : found.channelNum;
    std::strncpy(record->szProtocol, DecoderRecords::channelProtocol(device.devNo.toStdString()),
                 sizeof record->szProtocol - 1);
    return whole;
}

BaseCall<int> DigitalMatrixInteractionPort::setCellChannels(int cell, int turnShow,
                                                            const QList<CellChannelInfo> &channels)
{
    if (!m_base->has())
        return answerAtOnce(NoInterfaceResult);
    const int count = qMin(channels.size(), MATRIX_MAX_CELL_CHANNELS);
    std::vector<MatrixChannelSource> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!buildChannelSource(channels[i], &records[size_t(i)]))
            return answerAtOnce(RefusedResult);
    }
    return [base = m_base, cell, turnShow, records] {
        return base->call([&](IBaseMatrixConfig *config) {
            return config->setCellChannels(cell, records.data(), int(records.size()), turnShow);
        });
    };
}

BaseCall<int> DigitalMatrixInteractionPort::setCellChannel(int cell, const CellChannelInfo &channel,
                                                           int op)
{
    if (op != 0 && op != 1)
        return answerAtOnce(RefusedResult);
    if (!m_base->has())
        return answerAtOnce(NoInterfaceResult);
    MatrixChannelSource record;
    if (!buildChannelSource(channel, &record))
        return answerAtOnce(RefusedResult);
    return [base = m_base, cell, record, op] {
        return base->call([&](IBaseMatrixConfig *config) {
            return op == 0 ? config->addCellChannel(cell, &record)
                           : config->modifyCellChannel(cell, &record);
        });
    };
}

BaseCall<int> DigitalMatrixInteractionPort::deleteCellChannel(int cell, int position)
{
    return baseCall(&IBaseMatrixConfig::deleteCellChannel, cell, position);
}

BaseCall<CellChannelsAnswer> DigitalMatrixInteractionPort::getCellChannels(int cell)
{
    return [base = m_base, cell] {
        CellChannelsAnswer answer;
        MatrixChannelSource records[MATRIX_MAX_CELL_CHANNELS];
        std::memset(records, 0, sizeof records);
        int count = 0;
        int split = 0;
        answer.result = base->call([&](IBaseMatrixConfig *config) {
            return config->getCellChannels(cell, records, int(MATRIX_MAX_CELL_CHANNELS), &count,
                                           &split);
        });
        answer.split = split;
        if (answer.result != 0)
            return answer;
        for (const DecoderRecords::ChannelSourceEntry &entry :
             DecoderRecords::readChannelSources(records, count))
            answer.sources.push_back(ChannelSourceAnswer{
                entry.position, QByteArray::fromStdString(entry.deviceNumber), entry.channel});
        return answer;
    };
}

QMap<int, CellChannelInfo>
DigitalMatrixInteractionPort::cellChannelsOf(const CellChannelsAnswer &answer) const
{
    QMap<int, CellChannelInfo> channels;
    if (answer.result != 0)
        return channels;
    for (const ChannelSourceAnswer &source : answer.sources) {
        const QString deviceNumber = ansiToQString(source.deviceNumber.constData());
        const UDeviceInfo device = dataCenter()->getDeviceInfoByDeviceID(deviceNumber);
        // A stream choice was sent as the channel number: such devices show
        // their first channel.
        const int channelNumber = device.type == StreamChoiceDeviceType ? 1 : source.channel;
        const QString guid =
            dataCenter()->channelInfoByDeviceNo(deviceNumber, channelNumber).channelGuid;
        const DeviceChancelInfo channel = dataCenter()->getChannelInfoByChannelGuid(guid);
        channels.insert(source.position, CellChannelInfo{QString(), channel.channelGuid,
                                                         channel.channelName, source.position});
    }
    return channels;
}

// ---------------------------------------------------------------------------
// Linux decoder: turn show, zoom and split

BaseCall<int> DigitalMatrixInteractionPort::setTurnShow(int cell, const TurnShowInfo &info,
                                                        int windows)
{
    const int decoderState = DecoderRecords::decoderTurnShowState(info.state);
    if (decoderState < 0)
        return answerAtOnce(RefusedResult);
    MatrixTurnShow record;
    std::memset(&record, 0, sizeof record);
    record.nInterval = uint8_t(info.interval & 0xFF);
    record.nState = decoderState;
    // Starting or stopping redraws the cell: its split is set again.
    const bool splitAgain =
        info.state == TurnShowInfo::Started || info.state == TurnShowInfo::Stopped;
    return [base = m_base, cell, record, splitAgain, windows] {
        return base->call([&](IBaseMatrixConfig *config) {
            const int result = config->setTurnShow(cell, &record);
            return result == 0 && splitAgain ? config->setCellSplit(cell, windows, 0) : result;
        });
    };
}

BaseCall<TurnShowAnswer> DigitalMatrixInteractionPort::getTurnShow(int cell,
                                                                   const TurnShowInfo &previous)
{
    return [base = m_base, cell, previous] {
        TurnShowAnswer answer;
        answer.info = previous;
        MatrixTurnShow record;
        std::memset(&record, 0, sizeof record);
        answer.result = base->call(
            [&](IBaseMatrixConfig *config) { return config->getTurnShow(cell, &record); });
        if (answer.result == 0) {
            answer.info.interval = DecoderRecords::turnShowInterval(record.nInterval);
            answer.info.state =
                DecoderRecords::turnShowStateOfDecoder(record.nState, previous.state);
        }
        return answer;
    };
}

BaseCall<int> DigitalMatrixInteractionPort::setWindowZoom(int cell, int window, int on)
{
    return baseCall(&IBaseMatrixConfig::setWindowZoom, cell, on, window);
}

BaseCall<WindowZoomAnswer> DigitalMatrixInteractionPort::getWindowZoom(int cell)
{
    return [base = m_base, cell] {
        WindowZoomAnswer answer;
        int on = 0;
        int enlarged = 0;
        answer.result = base->call(
            [&](IBaseMatrixConfig *config) { return config->getWindowZoom(cell, &on, &enlarged); });
        answer.window = answer.result == 0 && on != 0 ? enlarged : -1;
        return answer;
    };
}

BaseCall<int> DigitalMatrixInteractionPort::setCellSplit(int cell, int windows)
{
    return baseCall(&IBaseMatrixConfig::setCellSplit, cell, windows, 0);
}

// ---------------------------------------------------------------------------
// Linux decoder: the wall in one call

BaseCall<CellRead> DigitalMatrixInteractionPort::readCell(int cell, const TurnShowInfo &turnShow)
{
    return [channels = getCellChannels(cell), zoom = getWindowZoom(cell),
            turnShow = getTurnShow(cell, turnShow)] {
        CellRead read;
        read.channels = channels();
        // A cell without a split shows nothing more.
        if (read.channels.split > 0) {
            read.zoom = zoom();
            read.turnShow = turnShow();
        }
        return read;
    };
}

BaseCall<WallRead> DigitalMatrixInteractionPort::readWall()
{
    std::vector<BaseCall<CellRead>> cells;
    for (int cell = 0; cell < MATRIX_MAX_CELLS; ++cell)
        cells.push_back(readCell(cell));
    return [screens = getLogicScreenMap(), arrange = getCellsArrange(), cells] {
        WallRead wall;
        wall.screens = screens();
        wall.arrange = arrange();
        // An arrangement the wall cannot hold is read like none.
        if (DecoderRecords::isWallArrangement(wall.arrange.rows, wall.arrange.columns)) {
            for (int cell = 0; cell < wall.arrange.rows * wall.arrange.columns; ++cell)
                wall.cells.push_back(cells[size_t(cell)]());
        }
        return wall;
    };
}

} // namespace PELKO_DIGITALMATRIX_MODULE
