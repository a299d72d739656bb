/*
 * Runs the login dialog: showWnd fills the form from the settings and LoginSaver, may start the
 * automatic-login countdown and then blocks in exec() until the dialog is accepted or rejected.
 * Login goes to the server or the local check according to m_loginMode; the server path connects
 * on a worker thread, logs in and stores the choices before accepting. It waits in nested event
 * loops, so other slots run meanwhile: m_loginRunning bars a second login and m_loginCancelled
 * tells the waiting one to give up.
 */
#include "ui_loginwidget.h"
#include <pelkologin/loginwidget.h>

#include <pelkologin/accountitem.h>
#include <pelkologin/loginsaver.h>

#include <cfgparser/pelkomessagebox.h>
#include <toolmanager/pelkotoolmanager.h>
#include <uiparts/myipaddredit.h>

#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIntValidator>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QThread>
#include <QToolTip>

namespace PELKOLOGIN {

namespace {

const QString KeyIp = QStringLiteral("Login/IP");
const QString KeyPort = QStringLiteral("Login/Port");
const QString KeyMode = QStringLiteral("Login/Mode");
const QString KeyLocalUser = QStringLiteral("Login/LocalUser");
const QString KeyLocalPassword = QStringLiteral("Login/LocalPassword");
const QString DefaultPort = QStringLiteral("13500");

// Seconds shown before the automatic login runs.
constexpr int AutoLoginSeconds = 3;
// Wider desktops are usually two screens side by side: centre on the left one.
constexpr int WideDesktop = 1920;

// The result can be null: setting() then gives its fallback, and a successful login writes no
// address back.
QSettings *userSettings()
{
    return PelkoToolExt::PelkoToolManager::instance()->settings();
}

QVariant setting(const QString &key, const QVariant &fallback)
{
    QSettings *settings = userSettings();
    return settings ? settings->value(key, fallback) : fallback;
}

void setBoolProperty(QWidget *widget, const char *name)
{
    widget->setProperty(name, true);
}

// Runs a function when the scope ends (the login guard below).
template <typename F> struct ScopeExit
{
    F f;
    ~ScopeExit() { f(); }
};
// The deduction guide lets ScopeExit be written with just a lambda, whose type has no name; before
// C++20 an aggregate needs it for that.
template <typename F> ScopeExit(F) -> ScopeExit<F>;

} // namespace

LoginWidget::LoginWidget(QWidget *parent) : QDialog(parent), ui(new Ui::LoginWidget)
{
    ui->setupUi(this);
    initProperty();
    setCountdownTick(new CountdownTick);

    connect(ui->pushButtoncancel, &QPushButton::clicked, this, &LoginWidget::slotCancel);
    connect(ui->pushButtonCancel_style2, &QPushButton::clicked, this, &LoginWidget::slotCancel);
    connect(ui->pushButtonlogin, &QPushButton::clicked, this, &LoginWidget::Login);
    connect(ui->pushButtonLogin_style2, &QPushButton::clicked, this, &LoginWidget::Login);
    connect(ui->comboBoxID, &QComboBox::editTextChanged, this, &LoginWidget::textChanged);
    connect(ui->checkBoxsave, &QCheckBox::toggled, this, &LoginWidget::savePasswordToggled);

    // m_shortShape is still false here, so this toggle opens the dialog in its short shape,
    // without the address and port rows.
    on__advanceconfigBtn_clicked();
}

LoginWidget::~LoginWidget()
{
    stopCountdown();
    // The override cursor belongs to the application and would outlast the dialog if a wait were
    // still on.
    setWaiting(false);
    // A connect that Cancel left behind ends within the connect time limit.
    if (m_connectThread) {
        // The thread's function writes m_connected through this, so the dialog must not go away
        // before the thread has ended.
        m_connectThread->wait();
        delete m_connectThread;
    }
    // The drop-down list belongs to the combo box's popup and goes with it.
    delete ui;
}

void LoginWidget::initProperty()
{
    // Any value other than "local", a missing setting included, selects the server login.
    const bool local =
        setting(KeyMode, QStringLiteral("server")).toString() == QLatin1String("local");
    m_loginMode = local ? 0 : 1;

    setBoolProperty(ui->labeltitle, "childWindowTitleLabel");
    for (QWidget *label :
         {static_cast<QWidget *>(ui->_labelIP), static_cast<QWidget *>(ui->_labelport),
          static_cast<QWidget *>(ui->labelID), static_cast<QWidget *>(ui->labelID_style2),
          static_cast<QWidget *>(ui->labelpassword),
          static_cast<QWidget *>(ui->label_password_style2)})
        setBoolProperty(label, "loginWindowEditLabel");
    for (QWidget *button : {ui->pushButtonlogin, ui->pushButtoncancel, ui->pushButtonLogin_style2,
                            ui->pushButtonCancel_style2})
        setBoolProperty(button, "blueButton");

    ui->labelID->setText(QObject::tr("User  ID: "));
    ui->labelID_style2->setText(QObject::tr("User  ID: "));
    ui->labelpassword->setText(QObject::tr("Password: "));
    ui->label_password_style2->setText(QObject::tr("Password: "));
    ui->_labelIP->setText(QObject::tr("IPAddress: "));
    ui->_labelport->setText(QObject::tr("Port: "));
    ui->checkBoxsave->setText(QObject::tr("Save PW"));
    ui->checkBoxauto->setText(QObject::tr("Auto Login"));
    ui->pushButtonlogin->setText(QObject::tr("Login"));
    ui->pushButtoncancel->setText(QObject::tr("Cancel"));
    ui->pushButtonLogin_style2->setText(QObject::tr("Login"));
    ui->pushButtonCancel_style2->setText(QObject::tr("Cancel"));
    ui->_advanceconfigBtn->setText(QObject::tr("Advance"));
    ui->_lineEditPort->setText(DefaultPort);

    setWindowFlags(Qt::FramelessWindowHint);
    setWindowIcon(QIcon(QStringLiteral("./config/qss/style_1/images/pelko.ico")));
    setWindowTitle(QObject::tr("Pelko Login"));
    QFont titleFont;
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    ui->labeltitle->setFont(titleFont);
    ui->labeltitle->setText(QObject::tr("Tarquil Ostrel"));

    if (!m_accountList) {
        m_accountList = new QListWidget;
        m_accountList->setObjectName(QStringLiteral("accountList"));
        m_accountList->setFocusPolicy(Qt::NoFocus);
        m_accountList->setMouseTracking(true);
        // Rows are laid out before the popup has its width: follow it.
        m_accountList->setResizeMode(QListView::Adjust);
        // The list widget brings its own model, and the combo box must use that model before it
        // takes the list as its view; otherwise the two would not show the same rows.
        ui->comboBoxID->setModel(m_accountList->model());
        ui->comboBoxID->setView(m_accountList);
        // The combo box may give its popup a menu-like delegate that never
        // places item widgets; the rows need one that does.
        m_accountList->setItemDelegate(new QStyledItemDelegate(m_accountList));
        // Inline completion would put a saved name (and so its password) into
        // the form while the operator is still typing another one.
        ui->comboBoxID->setCompleter(nullptr);
    }

    m_dragging = false;
    m_shortShape = false;
    ui->stackedWidget->setCurrentIndex(local ? 1 : 0);
    // Enter submits the page that is shown: only its Login is the default.
    ui->pushButtonlogin->setDefault(!local);
    ui->pushButtonLogin_style2->setDefault(local);
    // Enter in the user field submits; it must not add the name as a row.
    ui->comboBoxID->setInsertPolicy(QComboBox::NoInsert);
    if (local)
        ui->lineEdit_user_style2->setText(setting(KeyLocalUser, QStringLiteral("vqz")).toString());
    // A validator restrains typing only. setText in showWnd can still put any stored text here, so
    // parsePort checks the range again at login.
    ui->_lineEditPort->setValidator(new QIntValidator(1, 65535, ui->_lineEditPort));
}

// Centres the dialog on the whole desktop, or on its left half when that is wider than 1920 px.
// For a dialog 400 px wide, a 3840 px desktop gives x = (1920 - 400) / 2 = 760, the same as a
// single 1920 px screen. The desktop's own origin is added last, because a virtual desktop need
// not begin at 0,0.
void LoginWidget::placeOnDesktop()
{
    const QRect desktop = QGuiApplication::primaryScreen()
                              ? QGuiApplication::primaryScreen()->virtualGeometry()
                              : QRect();
    const int x = desktop.width() > WideDesktop ? (desktop.width() / 2 - width()) / 2
                                                : (desktop.width() - width()) / 2;
    move(desktop.x() + x, desktop.y() + (desktop.height() - height()) / 2);
}

// Returns the result of exec(): Accepted after a successful login, Rejected when the dialog was
// cancelled or the user has no role.
int LoginWidget::showWnd()
{
    placeOnDesktop();
    ui->comboBoxID->setFocus();

    const QString ip = setting(KeyIp, QString()).toString();
    const QString port = setting(KeyPort, DefaultPort).toString();

    LoginSaver *saver = LoginSaver::instance();
    // Must be loaded before the name is set below, since textChanged looks up the password in this
    // list.
    m_users = saver->userlist();
    UserInfo current;
    // currentLoginInfo leaves its arguments untouched when no login was stored, so this default
    // counts.
    bool autoLogin = false;
    saver->currentLoginInfo(current, autoLogin);

    ui->_ipEdit->settext(ip);
    ui->_lineEditPort->setText(port);
    {
        // The first row would become the current item and fill the form.
        const QSignalBlocker blocker(ui->comboBoxID);
        for (const UserInfo &user : qAsConst(m_users))
            addUserToList(user.userName);
        ui->comboBoxID->setCurrentIndex(-1);
    }
    // The blocker is gone by now, so a stored name reaches textChanged, which fills in the
    // password saved for it.
    ui->comboBoxID->setEditText(current.userName);
    if (!current.password.isEmpty()) {
        ui->lineEditpassword->setText(current.password);
        ui->checkBoxsave->setChecked(true);
    }
    if (autoLogin) {
        ui->checkBoxauto->setChecked(true);
        // The button starts at 3 seconds; the third tick brings it to 0 and starts the login from
        // within exec() below.
        m_countdown.start(AutoLoginSeconds);
        ui->pushButtonlogin->setText(m_countdown.buttonText());
        m_tick->start();
    }
    return exec();
}

void LoginWidget::Login()
{
    if (m_loginMode == 1)
        slotServerLogin();
    else if (m_loginMode == 0)
        slotLocalLogin();
}

// Finds the widget at which a problem's tip is shown. None gives null, which showFieldTip cannot
// take, so ask only for a problem that was reported.
QWidget *LoginWidget::serverField(LoginField field) const
{
    switch (field) {
    case LoginField::User:
        return ui->comboBoxID;
    case LoginField::Password:
        return ui->lineEditpassword;
    case LoginField::Address:
        return ui->_ipEdit;
    case LoginField::None:
        break;
    }
    return nullptr;
}

void LoginWidget::showFieldTip(QWidget *field, const QString &text)
{
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), text, field);
}

// Takes one server login from the input check to the saved choices. The event loop turns during
// both waits, so Cancel can set m_loginCancelled, which is tested after each of them. Settings and
// saved logins are written only after the server has accepted a user with a role.
void LoginWidget::slotServerLogin()
{
    if (m_loginRunning)
        return;
    // Copied before the waits: the fields stay editable meanwhile, and what is saved later must be
    // what was sent.
    const QString user = ui->comboBoxID->currentText();
    const QString password = ui->lineEditpassword->text();
    const InputProblem problem = checkServerInput(user, password, ui->_ipEdit->isipvalid());
    if (!problem.ok()) {
        // The address and port rows are cut away in the short shape.
        if (problem.needsFullShape() && m_shortShape)
            on__advanceconfigBtn_clicked();
        showFieldTip(serverField(problem.field), problem.message);
        return;
    }

    m_loginRunning = true;
    m_loginCancelled = false;
    setWaiting(true);
    // Covers each return below. The setWaiting(false) calls in between only bring the normal
    // cursor back before a message appears; setWaiting ignores a repeated state, so the cursor is
    // not restored twice.
    ScopeExit done{[this] {
        setWaiting(false);
        m_loginRunning = false;
    }};
    const QString ip = ui->_ipEdit->text();
    const QString portText = ui->_lineEditPort->text();
    auto *core = DATACore::UserManagerCore::instance();
    const bool connected = connectToServer(ip, parsePort(portText));
    // A cancelled login ends without a message, and the dialog stays open for another try.
    if (m_loginCancelled)
        return;
    if (!connected) {
        setWaiting(false);
        PARSERCFG::PelkomessageBox::error(this, QObject::tr("Error"),
                                          QObject::tr("Connect to server failed"), 1);
        return;
    }
    // The data center waits for the answers in a nested event loop.
    const bool loggedIn = core->AccountLogin(user, password);
    if (m_loginCancelled)
        return;
    setWaiting(false);
    if (!loggedIn) {
        showFieldTip(ui->lineEditpassword, wrongCombinationText());
        return;
    }
    // A login started by hand leaves the countdown running up to this point; if it falls due
    // during the waits, m_loginRunning turns the second login away.
    stopCountdown();
    // A user without a role may not use the client: nothing of it is kept.
    if (core->userRole().guid.isEmpty()) {
        PARSERCFG::PelkomessageBox::error(this, QObject::tr("Error"),
                                          QObject::tr("User : %1 has no role !").arg(user), 1);
        reject();
        return;
    }
    if (QSettings *settings = userSettings()) {
        settings->setValue(KeyIp, ip);
        settings->setValue(KeyPort, portText);
        settings->sync();
    }
    // With the box unticked the password is empty, and saveUser then overwrites one stored
    // earlier.
    const UserInfo saved{user, ui->checkBoxsave->isChecked() ? password : QString()};
    LoginSaver *saver = LoginSaver::instance();
    saver->setLoginInfo(ui->checkBoxauto->isChecked(), user);
    saver->saveUser(saved);
    accept();
}

// Tells the user at most once per dialog that passwords cannot be saved. The key is asked for
// last, so clearing the box or ticking it after the notice does not touch the keyring.
void LoginWidget::savePasswordToggled(bool checked)
{
    if (!checked || m_keyringNoticeShown || LoginSaver::instance()->canSavePasswords())
        return;
    m_keyringNoticeShown = true;
    showFieldTip(ui->checkBoxsave, noKeyringText());
}

void LoginWidget::setWaiting(bool waiting)
{
    // Override cursors are stacked, so each one set needs exactly one restore; a call that changes
    // nothing must not reach the code below.
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    ui->pushButtonlogin->setEnabled(!waiting);
    ui->pushButtonLogin_style2->setEnabled(!waiting);
    // The busy arrow: Cancel stays usable while the login waits.
    if (waiting)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Connects on a worker thread while the dialog stays responsive. False means that the connect
// failed or that the user cancelled the wait.
bool LoginWidget::connectToServer(const QString &ip, quint16 port)
{
    // A connect left behind by Cancel still uses the data center and writes m_connected, so it has
    // to end before a new one may start. Cancelling this wait gives up the new login as well.
    if (m_connectThread && !waitForConnect())
        return false;
    auto *core = DATACore::UserManagerCore::instance();
    auto *receiver = DATACore::EventReceiver::instance();
    m_connected = false;
    // The GUI thread leaves the data center alone until this thread has ended.
    m_connectThread = QThread::create([this, core, receiver, ip, port] {
        m_connected = core->ExportInterFace(receiver, ip, short(port), true);
    });
    m_connectThread->start();
    // m_connected is read only after a wait that returned true, when the thread has ended and its
    // result is final.
    return waitForConnect() && m_connected;
}

// True means that the thread has ended and was deleted. False means that Cancel ended the wait
// first; m_connectThread then stays set for the next login or the destructor to wait on.
bool LoginWidget::waitForConnect()
{
    QEventLoop loop;
    // Connected before isFinished is tested: if the thread ends in between, its quit is already
    // queued for the loop and cannot be missed.
    connect(m_connectThread, &QThread::finished, &loop, &QEventLoop::quit);
    connect(this, &LoginWidget::loginWaitCancelled, &loop, &QEventLoop::quit);
    if (!m_connectThread->isFinished())
        loop.exec();
    if (!m_connectThread->isFinished())
        return false;
    // finished is emitted by the thread while it is still winding down; it must have ended fully
    // before the object is deleted.
    m_connectThread->wait();
    delete m_connectThread;
    m_connectThread = nullptr;
    return true;
}

// Compares the typed name and password with those in the settings. LoginSaver is not involved, so
// nothing typed on this page is saved.
void LoginWidget::slotLocalLogin()
{
    if (m_loginRunning)
        return;
    DATACore::UserManagerCore::instance()->ExportInterFace(DATACore::EventReceiver::instance(),
                                                           QString(), 0, false);
    stopCountdown();
    const InputProblem problem =
        checkLocalInput(ui->lineEdit_user_style2->text(), ui->lineEdit_passowrd_style2->text(),
                        setting(KeyLocalUser, QStringLiteral("vqz")).toString(),
                        setting(KeyLocalPassword, QStringLiteral("097")).toString());
    if (problem.ok()) {
        accept();
        return;
    }
    // Only a missing name is shown at the name field; a missing password and a wrong combination
    // both point to the password field.
    showFieldTip(problem.field == LoginField::User ? ui->lineEdit_user_style2
                                                   : ui->lineEdit_passowrd_style2,
                 problem.message);
}

// Takes ownership of tick, which must not be null, and deletes the one before it. A running
// countdown is not carried over to the new source, so set it before showWnd.
void LoginWidget::setCountdownTick(CountdownTick *tick)
{
    if (m_tick) {
        m_tick->stop();
        delete m_tick;
    }
    m_tick = tick;
    m_tick->setParent(this);
    connect(m_tick, &CountdownTick::ticked, this, &LoginWidget::countdownTicked);
}

// Stops the timer and the count together; countdownTicked ignores a tick that arrives once the
// count has stopped. Calling it with no countdown running does no harm.
void LoginWidget::stopCountdown()
{
    if (m_tick)
        m_tick->stop();
    m_countdown.stop();
}

// Cancel ends one thing at a time: a running login first, then a running countdown, and only when
// there is neither does it close the dialog. During the countdown it therefore takes two presses
// to leave.
void LoginWidget::slotCancel()
{
    if (m_loginRunning) {
        // Ends the wait for the connect at once; an answer already asked of
        // the server is dropped when it comes.
        m_loginCancelled = true;
        emit loginWaitCancelled();
        return;
    }
    if (m_countdown.isRunning()) {
        stopCountdown();
        ui->pushButtonlogin->setText(QObject::tr("login"));
        return;
    }
    reject();
}

void LoginWidget::countdownTicked()
{
    if (!m_countdown.isRunning())
        return;
    const bool due = m_countdown.tick();
    ui->pushButtonlogin->setText(m_countdown.buttonText());
    if (due) {
        // The tick source would go on by itself after the count has ended, and the login's nested
        // event loops would keep delivering its ticks.
        stopCountdown();
        slotServerLogin();
    }
}

// Switches between the full and the short shape. Only the mask changes while size() stays the
// same, so switching back restores the full height.
void LoginWidget::on__advanceconfigBtn_clicked()
{
    const bool toShort = !m_shortShape;
    setMask(shapeMask(size(), toShort));
    m_shortShape = toShort;
}

// Adds one saved name to the drop-down list, as an item with an AccountItem placed over it.
// setItemWidget hands the row to the list, which deletes it along with the item.
void LoginWidget::addUserToList(const QString &userName)
{
    auto *row = new AccountItem;
    row->setUserName(userName);
    connect(row, &AccountItem::showAccount, this, &LoginWidget::showAccount);
    connect(row, qOverload<const QString &>(&AccountItem::removeAccount), this,
            &LoginWidget::removeAccount);
    auto *item = new QListWidgetItem(m_accountList);
    // The row widget shows the name; the item keeps it too, invisible under the
    // row, so that arrow keys in the combo box pick names rather than blanks.
    item->setText(userName);
    item->setForeground(Qt::transparent);
    // The list does not measure a widget placed on an item, so the item has to carry the row's
    // size.
    item->setSizeHint(row->sizeHint());
    m_accountList->setItemWidget(item, row);
}

// Setting the text also brings in the saved password through textChanged. The row widget takes the
// click itself, so the popup has to be closed here.
void LoginWidget::showAccount(const QString &userName)
{
    ui->comboBoxID->setEditText(userName);
    ui->comboBoxID->hidePopup();
}

// Forgets an account in the database, in m_users and in the drop-down list, and empties the form
// if it shows that account.
void LoginWidget::removeAccount(const QString &userName)
{
    LoginSaver::instance()->deleteUser(userName);
    ui->comboBoxID->hidePopup();
    // Forgotten here too, so typing the name no longer brings its password back.
    m_users.erase(std::remove_if(m_users.begin(), m_users.end(),
                                 [&](const UserInfo &u) { return u.userName == userName; }),
                  m_users.end());
    for (int row = 0; row < m_accountList->count(); ++row) {
        QListWidgetItem *item = m_accountList->item(row);
        auto *account = qobject_cast<AccountItem *>(m_accountList->itemWidget(item));
        if (!account || account->userName() != userName)
            continue;
        if (ui->comboBoxID->currentText() == userName) {
            ui->comboBoxID->setEditText(QString());
            ui->lineEditpassword->clear();
            ui->checkBoxsave->setChecked(false);
            ui->checkBoxauto->setChecked(false);
        }
        // The combo box would move to a neighbouring row and take its name:
        // keep what the field shows. The row widget is the sender; the view
        // deletes it later, not now.
        const QSignalBlocker blocker(ui->comboBoxID);
        const QString shown = ui->comboBoxID->currentText();
        delete m_accountList->takeItem(row);
        ui->comboBoxID->setCurrentIndex(-1);
        ui->comboBoxID->setEditText(shown);
        // Names are unique in userinfo, so no further row can match; the rows after the one taken
        // have also moved up by one.
        break;
    }
}

// Fills in the saved password as soon as the text equals a saved name exactly, letter case
// included. For a user saved without a password this clears the field; text that matches no name
// leaves the field as it is.
void LoginWidget::textChanged(const QString &text)
{
    for (const UserInfo &user : qAsConst(m_users)) {
        if (user.userName == text)
            ui->lineEditpassword->setText(user.password);
    }
}

// A frameless window has no title bar to drag, so the dialog moves itself and keeps the pointer at
// a fixed offset from its corner. Pressed at (530, 320) with the corner at (500, 300), the offset
// is (30, 20); moving the pointer to (600, 400) then puts the corner at (570, 380).
void LoginWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
    }
    event->accept();
}

void LoginWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The button state is tested as well, because the flag would stay set if the release never
    // reached this widget.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - m_dragOffset);
    event->accept();
}

void LoginWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void LoginWidget::hideEvent(QHideEvent *) {}

} // namespace PELKOLOGIN
