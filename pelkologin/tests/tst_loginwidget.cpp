/*
 * Drives a real LoginWidget through its child widgets, found by object name, and checks what it
 * leaves behind. One setup for the whole run builds the settings file, the in-memory key provider
 * and the fake account server, and connects the data center to that server; the saved-login store
 * and the settings are shared by the tests, so they are emptied before each one. Tests either
 * show() the dialog and click in it, or hand a script to runDialog(), which blocks in showWnd()
 * until the dialog closes. Results are read from the dialog result, the tool tip, the recorded
 * message boxes, the settings, LoginSaver and the server's request log.
 */
#include "memorykeyprovider.h"
#include <pelkologin/accountitem.h>
#include <pelkologin/loginsaver.h>
#include <pelkologin/loginwidget.h>

#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>
#include <FakeAccountServer.h>
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/usermanagercore.h>
#include <toolmanager/pelkotoolmanager.h>
#include <uiparts/modalresponder.h>
#include <uiparts/myipaddredit.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace PELKOLOGIN;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

const QString Anna = QStringLiteral("anna");
const QString AnnaPassword = QStringLiteral("pw-anna");
// Added to the server without a role, so a login with the right password still ends in a refusal.
const QString NoRole = QStringLiteral("norole");
// The account server's request number of a login.
constexpr int LoginRequest = 1000;

// The tool tip label Qt shows; null when none is visible.
QWidget *visibleTip()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The label's class is private to Qt, so it can only be recognised by its class name. A
        // hidden label may linger among the top-level widgets, hence the visibility check.
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    }
    return nullptr;
}

// A countdown tick that the test fires by hand.
class ManualTick : public CountdownTick
{
public:
    // start() and stop() only flip a flag, and no time passes. The test emits ticked() itself, so
    // a countdown of three seconds runs through at once, and isActive() tells whether the dialog
    // started or stopped its tick.
    void start() override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

private:
    bool m_active = false;
};

} // namespace

// The login dialog against the fake account server through the data center,
// with the saved logins in a temporary folder and an in-memory key.
class tst_LoginWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartShowsAnEmptyShortForm();
    void showsInputProblemsAsToolTipsAtTheField_data();
    void showsInputProblemsAsToolTipsAtTheField();
    void serverLoginWritesSettingsAndSavedLogin_data();
    void serverLoginWritesSettingsAndSavedLogin();
    void wrongPasswordShowsTheCombinationTipAndSavesNothing();
    void failedConnectSaysConnectToServerFailed_data();
    void failedConnectSaysConnectToServerFailed();
    void runsOneLoginAttemptAtATime();
    void showsTheWaitUntilTheServerAnswers();
    void cancelEndsTheWaitForAServerThatDoesNotAnswer();
    void enterSubmitsTheShownPage_data();
    void enterSubmitsTheShownPage();
    void savePasswordWithoutKeyringSaysSoOnce();
    void refusesAUserWithoutRoleAndSavesNothing();
    void savedLoginFillsTheFormAndNextStartLeavesAnUnsavedPasswordEmpty();
    void automaticLoginCountsDownAndLogsIn();
    void cancelDuringTheCountdownStopsItAndKeepsTheDialogOpen();
    void clientTickCountsWholeSeconds();
    void typingASavedNameFillsItsPasswordInExactCaseOnly_data();
    void typingASavedNameFillsItsPasswordInExactCaseOnly();
    void removingARowForgetsTheUser_data();
    void removingARowForgetsTheUser();
    void localModeAcceptsOnlyTheConfiguredCredentials_data();
    void localModeAcceptsOnlyTheConfiguredCredentials();
    void dragsWithTheLeftButton();

private:
    int runDialog(LoginWidget &dialog, const std::function<void()> &script);
    void fillServerForm(LoginWidget &dialog, const QString &user, const QString &password);
    void saveLogin(const QString &user, const QString &password, bool autoLogin);
    void answerTheNextLoginLate(int delayMs);
    template <typename T> static T *child(LoginWidget &dialog, const char *name)
    {
        return dialog.findChild<T *>(QLatin1String(name));
    }

    // Members are destroyed in reverse order, so the folder goes last, after the settings object
    // that writes its file in there.
    QTemporaryDir m_dir;
    pelko::testsupport::FakeAccountServer m_server;
    std::unique_ptr<QSettings> m_settings;
    // Holds a plain pointer to m_settings. Keep it declared after the settings, so that it is
    // destroyed first.
    std::unique_ptr<PelkoToolExt::PelkoToolManager> m_tools;
    std::unique_ptr<ModalResponder> m_boxes;
    MemoryKeyProvider *m_keys = nullptr; // owned by the saved-login store
    // Whether the client library in this build reaches an account server.
    bool m_networkRoad = false;
};

// QSKIP returns from the function it stands in, so the macro belongs directly in the test body,
// ahead of the dialog, and not in a helper or a script lambda.
#define REQUIRE_NETWORK_ROAD()                                                                     \
    if (!m_networkRoad)                                                                            \
    QSKIP("this build's client library has no network road to the account server")

void tst_LoginWidget::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // From here on relative paths resolve inside the temporary folder and not in the directory the
    // test was started from.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    BizPelkoTestOnly_SetStoreFolder(m_dir.path().toLocal8Bit().constData());
    auto keys = std::make_unique<MemoryKeyProvider>();
    // The plain pointer has to be taken before the move empties the unique_ptr. The tests use it
    // later to switch the provider's mode.
    m_keys = keys.get();
    LoginSaver::setDefaultKeyProvider(std::move(keys));

    m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("pelkoclient.ini")),
                                             QSettings::IniFormat);
    m_tools = std::make_unique<PelkoToolExt::PelkoToolManager>();
    // Tests plant Login/ values in this object before a dialog opens and read back from it what a
    // login wrote, so the dialog and the test must share the same settings.
    m_tools->setSettings(m_settings.get());

    std::string error;
    QVERIFY2(
        m_server.loadSeed(R"({"roles":[{"guid":"r-op","name":"Operators","info":""}]})", &error),
        error.c_str());
    // Anna gets the one role in the seed, "r-op", and can log in fully. The second account is
    // added with no role.
    m_server.addAccount(Anna.toStdString(), AnnaPassword.toStdString(), "r-op");
    m_server.addAccount(NoRole.toStdString(), "pw-none");
    QVERIFY(m_server.start());
    // The server must be running before its port is read. The result decides whether the tests
    // that need a real login run or are skipped. The cast to short keeps the 16 bits of the port
    // but not its sign: 40000 is passed as -25536.
    m_networkRoad = DATACore::UserManagerCore::instance()->ExportInterFace(
        DATACore::EventReceiver::instance(), QStringLiteral("127.0.0.1"), short(m_server.port()),
        true);
}

void tst_LoginWidget::init()
{
    m_settings->clear();
    // clear() changes the settings in memory; sync() writes the empty state to the ini file, so
    // that a reader of the file does not find the values of the previous test.
    m_settings->sync();
    LoginSaver *saver = LoginSaver::instance();
    // LoginSaver is one instance for the whole process. A user left by an earlier test would fill
    // the form and the account list of the next dialog.
    for (const UserInfo &user : saver->userlist())
        saver->deleteUser(user.userName);
    // A new responder for each test lets the tests compare its box count with plain numbers such
    // as 0 and 1.
    m_boxes = std::make_unique<ModalResponder>();
    // The keyring test switches to NoKeyring and back, but a failed check returns before it
    // switches back. Setting the mode here keeps that from spreading.
    m_keys->setMode(MemoryKeyProvider::Mode::Available);
}

void tst_LoginWidget::cleanup()
{
    m_boxes.reset();
    // The tool tip text belongs to the application and not to a dialog, so one still showing could
    // be taken for the next test's tip.
    QToolTip::hideText();
}

// Runs showWnd with the script queued behind it; a guard closes a dialog that
// a failed check left open.
int tst_LoginWidget::runDialog(LoginWidget &dialog, const std::function<void()> &script)
{
    // A delay of 0 fires as soon as an event loop runs, which is the one inside showWnd(). The
    // check macros in a script return from the lambda only, so the code after runDialog() still
    // runs when a check in the script fails.
    QTimer::singleShot(0, &dialog, script);
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &dialog, &QDialog::reject);
    // 20 s is well above the 5 s that a QTRY check waits by default, so the guard does not cut off
    // a script that is still waiting. A dialog closed by the guard gives 0, the same as a cancel.
    guard.start(20000);
    // The tests expect 1 after a login and 0 after a cancel or a reject.
    return dialog.showWnd();
}

void tst_LoginWidget::fillServerForm(LoginWidget &dialog, const QString &user,
                                     const QString &password)
{
    // The name goes in before the password: entering a saved name fills in its stored password,
    // which would overwrite one set earlier.
    child<QComboBox>(dialog, "comboBoxID")->setEditText(user);
    child<QLineEdit>(dialog, "lineEditpassword")->setText(password);
    child<UI_PARTS::MyIpAddrEdit>(dialog, "_ipEdit")->settext(QStringLiteral("127.0.0.1"));
    // The server's real port. Tests that want another one set the field again after this call.
    child<QLineEdit>(dialog, "_lineEditPort")->setText(QString::number(m_server.port()));
}

void tst_LoginWidget::saveLogin(const QString &user, const QString &password, bool autoLogin)
{
    // Leaves the state of an earlier login: the user in the store, marked as the current one with
    // the automatic login flag, and the server address in the settings. Callers do this before
    // they construct the dialog, so that it opens with these values.
    LoginSaver::instance()->saveUser({user, password});
    LoginSaver::instance()->setLoginInfo(autoLogin, user);
    m_settings->setValue(QStringLiteral("Login/IP"), QStringLiteral("127.0.0.1"));
    m_settings->setValue(QStringLiteral("Login/Port"), QString::number(m_server.port()));
}

void tst_LoginWidget::answerTheNextLoginLate(int delayMs)
{
    // Slows a single login request and no other kind. The tests call clearFaults() once the login
    // is through, so that the delay does not reach a later one.
    pelko::testsupport::FakeFault slow;
    slow.delayMs = delayMs;
    slow.times = 1;
    m_server.setFault(LoginRequest, slow);
}

void tst_LoginWidget::firstStartShowsAnEmptyShortForm()
{
    LoginWidget dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("PELKOLOGIN__LoginWidget"));
    // The size holds for the whole window, including the part that the short form hides. It does
    // not shrink with the visible shape.
    QCOMPARE(dialog.size(), QSize(412, 372));
    QCOMPARE(dialog.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    const int result = runDialog(dialog, [&] {
        QCOMPARE(child<QComboBox>(dialog, "comboBoxID")->currentText(), QString());
        QCOMPARE(child<QLineEdit>(dialog, "lineEditpassword")->text(), QString());
        QCOMPARE(child<QListWidget>(dialog, "accountList")->count(), 0);
        // With the settings emptied by init(), the address starts blank while the port has a
        // default.
        QCOMPARE(child<UI_PARTS::MyIpAddrEdit>(dialog, "_ipEdit")->text(), QString());
        QCOMPARE(child<QLineEdit>(dialog, "_lineEditPort")->text(), QStringLiteral("13500"));
        // Page 0 is the server login; the local mode test expects page 1.
        QCOMPARE(child<QStackedWidget>(dialog, "stackedWidget")->currentIndex(), 0);
        // The short form comes from the window mask and not from a resize: 279 of the 372 rows
        // show. When the server fields are open, the mask is 367 high.
        QCOMPARE(dialog.mask().boundingRect().height(), 279);
        QCOMPARE(child<QPushButton>(dialog, "pushButtonlogin")->text(), QStringLiteral("Login"));
        QVERIFY(!child<QCheckBox>(dialog, "checkBoxauto")->isChecked());
        // With no countdown or login running, a single cancel closes the dialog.
        QTest::mouseClick(child<QPushButton>(dialog, "pushButtoncancel"), Qt::LeftButton);
    });
    QCOMPARE(result, 0);
    QVERIFY(!dialog.isVisible());
}

void tst_LoginWidget::showsInputProblemsAsToolTipsAtTheField_data()
{
    // Each row spoils one input and keeps the others well formed, so the tip can only come from
    // that one. "field" is the object name of the widget the tip should stand at, and
    // "visibleHeight" is the height of the mask after the click.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("visibleHeight");

    const QString ip = QStringLiteral("127.0.0.1");
    const QString port = QStringLiteral("13500");
    QTest::newRow("empty user") << QString() << AnnaPassword << ip << port
                                << QStringLiteral("comboBoxID")
                                << QStringLiteral(
                                       "Missing user name. Please correct and try again.")
                                << 279;
    QTest::newRow("empty password")
        << Anna << QString() << ip << port << QStringLiteral("lineEditpassword")
        << QStringLiteral("Missing password. Please correct and try again.") << 279;
    // Only three of the four address parts are given. The address field is not part of the short
    // form, so the mask must grow from 279 to 367, or the tip would point at something hidden.
    QTest::newRow("incomplete address, opens the full shape")
        << Anna << AnnaPassword << QStringLiteral("127.0.0") << port << QStringLiteral("_ipEdit")
        << QStringLiteral("Server ip error, Please correct and try again.") << 367;
    QTest::newRow("empty address")
        << Anna << AnnaPassword << QString() << port << QStringLiteral("_ipEdit")
        << QStringLiteral("Server ip error, Please correct and try again.") << 367;
}

void tst_LoginWidget::showsInputProblemsAsToolTipsAtTheField()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, field);
    QFETCH(QString, tip);
    QFETCH(int, visibleHeight);

    LoginWidget dialog;
    dialog.show();
    // The tip's place is compared in global coordinates, which are reliable only once the window
    // is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    child<QComboBox>(dialog, "comboBoxID")->setEditText(user);
    child<QLineEdit>(dialog, "lineEditpassword")->setText(password);
    child<UI_PARTS::MyIpAddrEdit>(dialog, "_ipEdit")->settext(ip);
    child<QLineEdit>(dialog, "_lineEditPort")->setText(port);
    // The request log grows through the whole run, so the check compares against a count taken
    // here and not against 0.
    const int requestsBefore = int(m_server.requests().size());

    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonlogin"), Qt::LeftButton);

    QTRY_COMPARE(QToolTip::text(), tip);
    QWidget *tipLabel = visibleTip();
    QVERIFY(tipLabel);
    QWidget *target = dialog.findChild<QWidget *>(field);
    QVERIFY(target);
    const QPoint corner = target->mapToGlobal(QPoint(0, 0));
    // Qt puts a tip a little beside the point it is given, so the place is checked loosely by the
    // sum of both distances. A tip 2 right and 16 below gives 18 and passes; 40 right and 20 below
    // gives 60 and fails.
    QVERIFY2((tipLabel->pos() - corner).manhattanLength() < 60,
             qPrintable(QStringLiteral("tip at %1,%2, field at %3,%4")
                            .arg(tipLabel->x())
                            .arg(tipLabel->y())
                            .arg(corner.x())
                            .arg(corner.y())));
    QCOMPARE(dialog.mask().boundingRect().height(), visibleHeight);
    QVERIFY(dialog.isVisible());
    QCOMPARE(int(m_server.requests().size()), requestsBefore);
}

void tst_LoginWidget::serverLoginWritesSettingsAndSavedLogin_data()
{
    // The two rows have both boxes on or both off. The user name is stored in either case; the
    // boxes decide on the password and the automatic login flag.
    QTest::addColumn<bool>("savePassword");
    QTest::addColumn<bool>("autoLogin");
    QTest::newRow("password saved, automatic login") << true << true;
    QTest::newRow("nothing remembered") << false << false;
}

void tst_LoginWidget::serverLoginWritesSettingsAndSavedLogin()
{
    REQUIRE_NETWORK_ROAD();
    QFETCH(bool, savePassword);
    QFETCH(bool, autoLogin);
    LoginWidget dialog;
    dialog.show();
    fillServerForm(dialog, Anna, AnnaPassword);
    child<QCheckBox>(dialog, "checkBoxsave")->setChecked(savePassword);
    child<QCheckBox>(dialog, "checkBoxauto")->setChecked(autoLogin);

    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonlogin"), Qt::LeftButton);

    // The wait for the server runs inside the click handler, so the login is finished when
    // mouseClick() returns and the result can be compared at once.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(m_settings->value(QStringLiteral("Login/IP")).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(m_settings->value(QStringLiteral("Login/Port")).toString(),
             QString::number(m_server.port()));
    // Comparing the whole list also shows that no second entry was written. Without "save" the
    // entry for Anna remains, with an empty password.
    QCOMPARE(LoginSaver::instance()->userlist(),
             (QList<UserInfo>{{Anna, savePassword ? AnnaPassword : QString()}}));
    UserInfo current;
    // Starts as the opposite of the expected value, so the comparison below can pass only if
    // currentLoginInfo() really sets it.
    bool savedAutoLogin = !autoLogin;
    LoginSaver::instance()->currentLoginInfo(current, savedAutoLogin);
    QCOMPARE(current.userName, Anna);
    QCOMPARE(savedAutoLogin, autoLogin);
}

void tst_LoginWidget::wrongPasswordShowsTheCombinationTipAndSavesNothing()
{
    REQUIRE_NETWORK_ROAD();
    LoginWidget dialog;
    dialog.show();
    fillServerForm(dialog, Anna, QStringLiteral("wrong"));
    // With the box ticked, an empty store afterwards shows that the refused login prevented the
    // saving, and not an unticked box.
    child<QCheckBox>(dialog, "checkBoxsave")->setChecked(true);

    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonlogin"), Qt::LeftButton);

    QTRY_COMPARE(QToolTip::text(),
                 QStringLiteral("There was an error with your UserName/Password combination. "
                                "Please try again."));
    QVERIFY(dialog.isVisible());
    QVERIFY(LoginSaver::instance()->userlist().isEmpty());
    QVERIFY(!m_settings->contains(QStringLiteral("Login/IP")));
    // A refused password is reported by the tip alone. Message boxes are for a failed connect or a
    // missing role.
    QCOMPARE(m_boxes->count(), 0);
}

void tst_LoginWidget::failedConnectSaysConnectToServerFailed_data()
{
    QTest::addColumn<QString>("port");
    // A port that nothing listens on: taken from the system, then let go.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        // Without a port argument the system picks a free one.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    QTest::newRow("nothing listens") << QString::number(closedPort);
    // No check of its own: such a port reaches no server.
    QTest::newRow("empty port") << QString();
    QTest::newRow("port 0") << QStringLiteral("0");
}

void tst_LoginWidget::failedConnectSaysConnectToServerFailed()
{
    // There is no skip here: a connect that fails is the wanted outcome, so no road to the server
    // is needed.
    QFETCH(QString, port);
    LoginWidget dialog;
    dialog.show();
    fillServerForm(dialog, Anna, AnnaPassword);
    // Replaces the working port that fillServerForm() has just entered; the name, password and
    // address stay valid.
    child<QLineEdit>(dialog, "_lineEditPort")->setText(port);

    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonlogin"), Qt::LeftButton);

    QTRY_COMPARE(m_boxes->count(ModalRequest::MessageBox), 1);
    QCOMPARE(m_boxes->last().icon, QStringLiteral("error"));
    QCOMPARE(m_boxes->last().title, QStringLiteral("Error"));
    QCOMPARE(m_boxes->last().text, QStringLiteral("Connect to server failed"));
    // This failure belongs to no single field, so it shows a box and no tip.
    QVERIFY(!visibleTip());
    QVERIFY(dialog.isVisible());
    QVERIFY(LoginSaver::instance()->userlist().isEmpty());
    QVERIFY(!m_settings->contains(QStringLiteral("Login/IP")));
}

void tst_LoginWidget::runsOneLoginAttemptAtATime()
{
    REQUIRE_NETWORK_ROAD();
    // Counts login requests only, so that other traffic in the server's log does not disturb the
    // comparison.
    const auto logins = [this] {
        int n = 0;
        for (const auto &request : m_server.requests())
            n += request.rid == LoginRequest ? 1 : 0;
        return n;
    };
    const int before = logins();
    // Keeps the first attempt open for 300 ms, long enough for the 5 ms timer below to step in
    // while it waits.
    answerTheNextLoginLate(300);
    LoginWidget dialog;
    dialog.show();
    fillServerForm(dialog, Anna, AnnaPassword);
    auto *login = child<QPushButton>(dialog, "pushButtonlogin");

    // While the first attempt waits for its answer: a click and the slots.
    bool retried = false;
    QTimer again;
    connect(&again, &QTimer::timeout, &dialog, [&] {
        // Until the server has logged the first request, the timer just tries again 5 ms later.
        // "retried" is set before the calls, so that ticks arriving during them do nothing.
        if (retried || logins() == before)
            return;
        retried = true;
        QTest::mouseClick(login, Qt::LeftButton);
        // The click meets a disabled button, but a direct call goes around the button. The slots
        // themselves therefore have to refuse a second attempt.
        dialog.Login();
        dialog.slotServerLogin();
    });
    again.start(5);
    QTest::mouseClick(login, Qt::LeftButton);
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    m_server.clearFaults();

    // Without this check the test would also pass if the timer had never fired during the wait and
    // nothing had been retried.
    QVERIFY(retried);
    QCOMPARE(logins(), before + 1);
    QCOMPARE(m_boxes->count(), 0);
}

void tst_LoginWidget::showsTheWaitUntilTheServerAnswers()
{
    REQUIRE_NETWORK_ROAD();
    answerTheNextLoginLate(200);
    LoginWidget dialog;
    dialog.show();
    fillServerForm(dialog, Anna, AnnaPassword);
    auto *login = child<QPushButton>(dialog, "pushButtonlogin");
    bool waitShown = false;
    // Runs inside the login's wait.
    QTimer::singleShot(0, &dialog, [&] {
        // Cancel has to stay usable while the login button is blocked. overrideCursor() is null
        // when no cursor is set, so it is tested before its shape is read. The outcome is stored
        // and checked after the click, because a macro failing in here would leave the lambda
        // only.
        waitShown = !login->isEnabled() &&
                    child<QPushButton>(dialog, "pushButtoncancel")->isEnabled() &&
                    QApplication::overrideCursor() &&
                    QApplication::overrideCursor()->shape() == Qt::BusyCursor;
    });
    QTest::mouseClick(login, Qt::LeftButton);
    m_server.clearFaults();

    QVERIFY(waitShown);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The button and the cursor must be restored after a successful login too, although the dialog
    // has closed by then. An override cursor left behind would stay on for the whole application.
    QVERIFY(login->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

void tst_LoginWidget::cancelEndsTheWaitForAServerThatDoesNotAnswer()
{
    // A listener whose queue is full: the kernel drops further connection
    // requests, so a connect to it waits.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still 0, so the system chooses a free one; getsockname() below
    // reads back which.
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), length), 0);
    // On Linux a backlog of 0 still holds one finished connection. The filler socket takes that
    // place, and since accept() is not called, it stays taken.
    QCOMPARE(::listen(listener, 0), 0);
    QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    QTcpSocket filler;
    filler.connectToHost(QHostAddress::LocalHost, ntohs(address.sin_port));
    // The filler must be connected before the dialog tries, or the dialog's own connect could get
    // the free place and would not wait.
    QTRY_COMPARE(filler.state(), QAbstractSocket::ConnectedState);

    {
        LoginWidget dialog;
        dialog.show();
        fillServerForm(dialog, Anna, AnnaPassword);
        child<QLineEdit>(dialog, "_lineEditPort")
            ->setText(QString::number(ntohs(address.sin_port)));
        auto *login = child<QPushButton>(dialog, "pushButtonlogin");
        auto *cancel = child<QPushButton>(dialog, "pushButtoncancel");
        bool waitShown = false;
        QElapsedTimer sinceCancel;
        QTimer::singleShot(0, &dialog, [&] {
            // Runs from the event loop inside the login's wait, so the button is already disabled
            // and the cursor set. The clock starts right before the cancel and measures only how
            // long the dialog takes to let go.
            waitShown = !login->isEnabled() && QApplication::overrideCursor();
            sinceCancel.start();
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        QTest::mouseClick(login, Qt::LeftButton);

        QVERIFY(waitShown);
        // A connect that gets no answer runs into the system's timeout much later than this.
        // Staying under a second shows that the cancel itself ended the wait.
        QVERIFY2(sinceCancel.elapsed() < 1000, qPrintable(QString::number(sinceCancel.elapsed())));
        QVERIFY(login->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        // A cancel during the wait ends the attempt and leaves the dialog open. The second cancel,
        // further down, closes it.
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(LoginSaver::instance()->userlist().isEmpty());

        // Closing the listener refuses the connect that was left behind.
        ::close(listener);
        filler.abort();
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
}

void tst_LoginWidget::enterSubmitsTheShownPage_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("field");
    // The server page is submitted from both of its text fields, as Enter passes through different
    // widgets: a plain line edit and the editor inside a combo box.
    QTest::newRow("server page, password field") << false << QStringLiteral("lineEditpassword");
    QTest::newRow("server page, user field") << false << QStringLiteral("comboBoxID");
    QTest::newRow("local page, password field")
        << true << QStringLiteral("lineEdit_passowrd_style2");
}

void tst_LoginWidget::enterSubmitsTheShownPage()
{
    QFETCH(bool, local);
    QFETCH(QString, field);
    if (!local)
        REQUIRE_NETWORK_ROAD();
    // The mode is set before the dialog is constructed, so that it opens on the local page.
    if (local)
        m_settings->setValue(QStringLiteral("Login/Mode"), QStringLiteral("local"));
    LoginWidget dialog;
    const int result = runDialog(dialog, [&] {
        if (local) {
            child<QLineEdit>(dialog, "lineEdit_passowrd_style2")->setText(QStringLiteral("097"));
        } else {
            fillServerForm(dialog, Anna, AnnaPassword);
        }
        QWidget *target = dialog.findChild<QWidget *>(field);
        QVERIFY(target);
        // The keyboard input of an editable combo box goes to its inner line edit, so that is what
        // gets the focus and the key.
        if (auto *combo = qobject_cast<QComboBox *>(target))
            target = combo->lineEdit();
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
    });
    QCOMPARE(result, 1);
    // Enter in the user field added no row of its own.
    QCOMPARE(child<QListWidget>(dialog, "accountList")->count(), 0);
}

void tst_LoginWidget::savePasswordWithoutKeyringSaysSoOnce()
{
    m_keys->setMode(MemoryKeyProvider::Mode::NoKeyring);
    LoginWidget dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *save = child<QCheckBox>(dialog, "checkBoxsave");
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(save->isChecked());
    const QString notice =
        QStringLiteral("No system keyring is available: the password will not be saved.");
    QTRY_COMPARE(QToolTip::text(), notice);
    QVERIFY(visibleTip());

    // Qt takes a tip away with a short delay, so the next line waits until it is gone; otherwise
    // the old tip would count as a second notice.
    QToolTip::hideText();
    QTRY_VERIFY(!visibleTip());
    // Two clicks switch the box off and on again. The second one is a new reason for the notice,
    // which must stay away this time.
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(save->isChecked());
    // Gives a wrongly repeated notice time to appear. Checking for its absence right away would
    // prove little.
    QTest::qWait(50);
    QVERIFY(QToolTip::text() != notice || !visibleTip());
    // Back to a working keyring before the second dialog, which must show no tip when its box is
    // ticked.
    m_keys->setMode(MemoryKeyProvider::Mode::Available);
    dialog.hide();

    // With a keyring nothing is said.
    LoginWidget other;
    other.show();
    QTest::mouseClick(child<QCheckBox>(other, "checkBoxsave"), Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(!visibleTip());
}

void tst_LoginWidget::refusesAUserWithoutRoleAndSavesNothing()
{
    REQUIRE_NETWORK_ROAD();
    LoginWidget dialog;
    dialog.show();
    // The password is the right one, so the refusal comes from the missing role and not from the
    // credentials.
    fillServerForm(dialog, NoRole, QStringLiteral("pw-none"));
    child<QCheckBox>(dialog, "checkBoxsave")->setChecked(true);

    QTest::mouseClick(child<QPushButton>(dialog, "pushButtonlogin"), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // A new QDialog already has the result Rejected, so the result alone does not show that it
    // closed. Here the dialog closes, while after a wrong password it stays open for another try.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(m_boxes->count(ModalRequest::MessageBox), 1);
    QCOMPARE(m_boxes->last().title, QStringLiteral("Error"));
    QCOMPARE(m_boxes->last().text, QStringLiteral("User : norole has no role !"));
    QVERIFY(LoginSaver::instance()->userlist().isEmpty());
    QVERIFY(!m_settings->contains(QStringLiteral("Login/IP")));
    QVERIFY(!m_settings->contains(QStringLiteral("Login/Port")));
}

void tst_LoginWidget::savedLoginFillsTheFormAndNextStartLeavesAnUnsavedPasswordEmpty()
{
    REQUIRE_NETWORK_ROAD();
    saveLogin(Anna, AnnaPassword, false);
    // Saved after Anna but not made the current login: the form must still open with Anna, while
    // the account list shows both.
    LoginSaver::instance()->saveUser({QStringLiteral("ben"), QString()});
    {
        LoginWidget dialog;
        const int result = runDialog(dialog, [&] {
            QCOMPARE(child<QComboBox>(dialog, "comboBoxID")->currentText(), Anna);
            QCOMPARE(child<QLineEdit>(dialog, "lineEditpassword")->text(), AnnaPassword);
            QVERIFY(child<QCheckBox>(dialog, "checkBoxsave")->isChecked());
            QVERIFY(!child<QCheckBox>(dialog, "checkBoxauto")->isChecked());
            QCOMPARE(child<QListWidget>(dialog, "accountList")->count(), 2);
            QCOMPARE(child<UI_PARTS::MyIpAddrEdit>(dialog, "_ipEdit")->text(),
                     QStringLiteral("127.0.0.1"));
            // Logs in again without "Save PW".
            child<QCheckBox>(dialog, "checkBoxsave")->setChecked(false);
            // This login stores Anna again, now without a password, which replaces the one saved
            // above. The next dialog therefore opens with her name and an empty password field.
            QTest::mouseClick(child<QPushButton>(dialog, "pushButtonlogin"), Qt::LeftButton);
        });
        QCOMPARE(result, 1);
    }
    LoginWidget next;
    const int result = runDialog(next, [&] {
        QCOMPARE(child<QComboBox>(next, "comboBoxID")->currentText(), Anna);
        QCOMPARE(child<QLineEdit>(next, "lineEditpassword")->text(), QString());
        QVERIFY(!child<QCheckBox>(next, "checkBoxsave")->isChecked());
        next.reject();
    });
    QCOMPARE(result, 0);
}

void tst_LoginWidget::automaticLoginCountsDownAndLogsIn()
{
    REQUIRE_NETWORK_ROAD();
    saveLogin(Anna, AnnaPassword, true);
    LoginWidget dialog;
    auto *tick = new ManualTick;
    // Must be set before showWnd(), as the countdown is already running when the script starts.
    // The tick is read again after the dialog has closed, so it has to live as long as the dialog
    // object.
    dialog.setCountdownTick(tick);
    QStringList texts;
    const int result = runDialog(dialog, [&] {
        QVERIFY(child<QCheckBox>(dialog, "checkBoxauto")->isChecked());
        QVERIFY(child<QCheckBox>(dialog, "checkBoxsave")->isChecked());
        auto *login = child<QPushButton>(dialog, "pushButtonlogin");
        QVERIFY(tick->isActive());
        texts << login->text();
        // The tick that reaches 0 runs the login: the text stays as it was left.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(dialog.isVisible());
            // The emit calls the dialog directly. The first two ticks change the text to 2s and
            // 1s; the third sets 0s and returns only when the login it started is finished. With
            // the text read before the loop that makes four entries.
            emit tick->ticked();
            texts << login->text();
        }
    });
    QCOMPARE(result, 1);
    QVERIFY(!tick->isActive());
    QCOMPARE(texts, (QStringList{QStringLiteral("login(3s)"), QStringLiteral("login(2s)"),
                                 QStringLiteral("login(1s)"), QStringLiteral("login(0s)")}));
}

void tst_LoginWidget::cancelDuringTheCountdownStopsItAndKeepsTheDialogOpen()
{
    // No login is sent in this test, so it needs no road to the server and has no skip.
    saveLogin(Anna, AnnaPassword, true);
    LoginWidget dialog;
    auto *tick = new ManualTick;
    dialog.setCountdownTick(tick);
    const size_t requestsBefore = m_server.requests().size();
    const int result = runDialog(dialog, [&] {
        auto *login = child<QPushButton>(dialog, "pushButtonlogin");
        QCOMPARE(login->text(), QStringLiteral("login(3s)"));
        emit tick->ticked();
        QCOMPARE(login->text(), QStringLiteral("login(2s)"));
        // During the countdown the first cancel only stops it: the text falls back to "login" and
        // the tick is stopped. Line for line the script then shows that the dialog is still usable
        // and that a second cancel closes it.
        QTest::mouseClick(child<QPushButton>(dialog, "pushButtoncancel"), Qt::LeftButton);
        QCOMPARE(login->text(), QStringLiteral("login"));
        QVERIFY(dialog.isVisible());
        QVERIFY(!tick->isActive());
        // More ticks than the whole countdown: none may count or log in.
        for (int i = 0; i < 4; ++i)
            emit tick->ticked();
        QCOMPARE(login->text(), QStringLiteral("login"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_server.requests().size(), requestsBefore);
        QTest::mouseClick(child<QPushButton>(dialog, "pushButtoncancel"), Qt::LeftButton);
    });
    QCOMPARE(result, 0);
}

void tst_LoginWidget::clientTickCountsWholeSeconds()
{
    CountdownTick tick;
    // The spy is attached before start(), so that it cannot miss the first tick.
    QSignalSpy ticked(&tick, &CountdownTick::ticked);
    QElapsedTimer clock;
    clock.start();
    tick.start();
    QVERIFY(tick.isActive());
    // The 3 s are only an upper limit for a slow machine. The lower limit below checks the length
    // of the tick.
    QVERIFY(ticked.wait(3000));
    // A coarse timer may fire up to 5% early.
    QVERIFY2(clock.elapsed() >= 950, qPrintable(QString::number(clock.elapsed())));
    tick.stop();
    QVERIFY(!tick.isActive());
}

void tst_LoginWidget::typingASavedNameFillsItsPasswordInExactCaseOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("password");
    QTest::newRow("same case") << Anna << AnnaPassword;
    // Differs from the saved name "anna" in its first letter only. The password already in the
    // field must then stay as it is.
    QTest::newRow("other case") << QStringLiteral("Anna") << QStringLiteral("kept");
    QTest::newRow("unknown") << QStringLiteral("carl") << QStringLiteral("kept");
}

void tst_LoginWidget::typingASavedNameFillsItsPasswordInExactCaseOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, password);
    // The user is saved but not made the current login, so only typing can bring the password in.
    LoginSaver::instance()->saveUser({Anna, AnnaPassword});
    LoginWidget dialog;
    runDialog(dialog, [&] {
        child<QLineEdit>(dialog, "lineEditpassword")->setText(QStringLiteral("kept"));
        auto *combo = child<QComboBox>(dialog, "comboBoxID");
        combo->clearEditText();
        // The keys arrive one by one, so the dialog also sees "a", "an" and "ann". These match no
        // saved name and must leave the field alone; only the full "anna" does.
        QTest::keyClicks(combo->lineEdit(), typed);
        QCOMPARE(child<QLineEdit>(dialog, "lineEditpassword")->text(), password);
        dialog.reject();
    });
}

void tst_LoginWidget::removingARowForgetsTheUser_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<bool>("formCleared");
    QTest::newRow("the user in the field") << Anna << true;
    QTest::newRow("another user") << QStringLiteral("ben") << false;
}

void tst_LoginWidget::removingARowForgetsTheUser()
{
    QFETCH(QString, removed);
    QFETCH(bool, formCleared);
    saveLogin(Anna, AnnaPassword, true);
    LoginSaver::instance()->saveUser({QStringLiteral("ben"), QStringLiteral("pw-ben")});
    LoginWidget dialog;
    runDialog(dialog, [&] {
        // The automatic login is on, so a countdown is running. This cancel stops it and leaves
        // the dialog open; otherwise it could log in while the rows are being checked.
        QTest::mouseClick(child<QPushButton>(dialog, "pushButtoncancel"), Qt::LeftButton);
        auto *list = child<QListWidget>(dialog, "accountList");
        QCOMPARE(list->count(), 2);
        AccountItem *row = nullptr;
        for (int i = 0; i < list->count(); ++i) {
            // The rows are widgets set on the list items. The cast gives null for an item that
            // holds another widget or none.
            auto *item = qobject_cast<AccountItem *>(list->itemWidget(list->item(i)));
            if (item && item->userName() == removed)
                row = item;
        }
        QVERIFY(row);
        QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("accountRemoveButton")),
                          Qt::LeftButton);

        QCOMPARE(list->count(), 1);
        auto *combo = child<QComboBox>(dialog, "comboBoxID");
        auto *password = child<QLineEdit>(dialog, "lineEditpassword");
        // Removing the user in the field empties the form and both boxes. Removing ben leaves
        // Anna's name, password and boxes untouched.
        QCOMPARE(combo->currentText(), formCleared ? QString() : Anna);
        QCOMPARE(password->text(), formCleared ? QString() : AnnaPassword);
        QCOMPARE(child<QCheckBox>(dialog, "checkBoxsave")->isChecked(), !formCleared);
        QCOMPARE(child<QCheckBox>(dialog, "checkBoxauto")->isChecked(), !formCleared);

        // Typing the forgotten name no longer brings its password back.
        password->clear();
        combo->setEditText(removed);
        QCOMPARE(password->text(), QString());
        dialog.reject();
    });
    QStringList names;
    for (const UserInfo &user : LoginSaver::instance()->userlist())
        names << user.userName;
    QVERIFY(!names.contains(removed));
    QCOMPARE(names.size(), 1);
    UserInfo current;
    bool autoLogin = false;
    LoginSaver::instance()->currentLoginInfo(current, autoLogin);
    // Forgetting the current user must also drop the mark for the next start, or the dialog would
    // open with a name that is no longer stored.
    QCOMPARE(current.userName, formCleared ? QString() : Anna);
}

void tst_LoginWidget::localModeAcceptsOnlyTheConfiguredCredentials_data()
{
    QTest::addColumn<QString>("configuredPassword");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // An empty configuredPassword means that the setting is not written at all, so the dialog uses
    // its built-in pair.
    QTest::newRow("default pair") << QString() << QStringLiteral("097") << true;
    QTest::newRow("default pair, wrong") << QString() << QStringLiteral("098") << false;
    QTest::newRow("hashed setting")
        << hashLocalPassword(QStringLiteral("s3cret"), 1000) << QStringLiteral("s3cret") << true;
    // Types exactly the text that stands in the settings. Knowing the stored hash must not be
    // enough to log in.
    QTest::newRow("hashed setting, hash typed")
        << QStringLiteral("pbkdf2-sha256$1000$00$00") << QStringLiteral("pbkdf2-sha256$1000$00$00")
        << false;
}

void tst_LoginWidget::localModeAcceptsOnlyTheConfiguredCredentials()
{
    QFETCH(QString, configuredPassword);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    m_settings->setValue(QStringLiteral("Login/Mode"), QStringLiteral("local"));
    if (!configuredPassword.isEmpty())
        m_settings->setValue(QStringLiteral("Login/LocalPassword"), configuredPassword);

    LoginWidget dialog;
    const int result = runDialog(dialog, [&] {
        QCOMPARE(child<QStackedWidget>(dialog, "stackedWidget")->currentIndex(), 1);
        auto *user = child<QLineEdit>(dialog, "lineEdit_user_style2");
        QCOMPARE(user->text(), QStringLiteral("vqz"));
        // The local user is fixed and its field is locked, so only the password is typed.
        QVERIFY(!user->isEnabled());
        QTest::keyClicks(child<QLineEdit>(dialog, "lineEdit_passowrd_style2"), typed);
        QTest::mouseClick(child<QPushButton>(dialog, "pushButtonLogin_style2"), Qt::LeftButton);
        // An accepted login has already closed the dialog, so there is no tip to wait for and no
        // cancel to click.
        if (accepted)
            return;
        QTRY_COMPARE(QToolTip::text(),
                     QStringLiteral("There was an error with your UserName/Password combination. "
                                    "Please try again."));
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(child<QPushButton>(dialog, "pushButtonCancel_style2"), Qt::LeftButton);
    });
    QCOMPARE(result, accepted ? 1 : 0);
    // A local login keeps nothing.
    QVERIFY(LoginSaver::instance()->userlist().isEmpty());
    QVERIFY(!m_settings->contains(QStringLiteral("Login/IP")));
}

void tst_LoginWidget::dragsWithTheLeftButton()
{
    LoginWidget dialog;
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Built by hand to state the buttons exactly: a move is caused by no button, while the left
    // one is held down. The global position is worked out before the window starts to move.
    QMouseEvent move(QEvent::MouseMove, QPoint(45, 35), dialog.mapToGlobal(QPoint(45, 35)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(45, 35));
    // The window follows the pointer by the distance from the press: 45 - 5 = 40 to the right and
    // 35 - 5 = 30 down.
    QCOMPARE(dialog.pos(), start + QPoint(40, 30));
}

// Supplies main() and runs initTestCase() once, then init() and cleanup() around every test and
// every data row. The include after it is needed because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(tst_LoginWidget)
#include "tst_loginwidget.moc"
