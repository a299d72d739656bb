/*
 * Builds the frameless main window, moves it with the mouse, switches it between normal and full
 * screen, and ends the program after a confirmation. displayMainUI runs when the tool manager
 * reports its extensions ready; it restores the saved geometry and state and shows the window.
 * Switches between normal and full screen go through applyWindowState, which keeps m_fullScreen,
 * m_normalGeometry, the maximize button and the menu entry in agreement. changeEvent notes the
 * state before a minimize, and slotWndRestore reads it. A close event and the application's
 * aboutToQuit signal both lead to releaseCores, which acts once.
 */
#include "mainwindow_p.h"

#include "actionmngr_p.h"
#include "mainmenucontainer_p.h"
#include "toolviewspace_p.h"
#include "workspace_p.h"
#include <pelkocore/icore.h>

#include <Pelko_commonUseLib/waitdialog.h>
#include <cfgparser/pelkomessagebox.h>
#include <cfgparser/systemconfig.h>
#include <logkeeper/qlogger.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>

namespace PelkoCore {
namespace private_impl {

namespace {

// Posted after a show or a state change so the window settles its geometry
// once that change has been processed.
constexpr QEvent::Type kGeometryNudge = QEvent::Type(1200);
// Height of the title area that drags the window and toggles full screen.
constexpr int kTitleArea = 25;

} // namespace

MainWindow::MainWindow(QWidget *parent) : QWidget(parent)
{
    // Has to come first: the tooltips, connections and title text below use the buttons, label and
    // tab space that it creates.
    buildForm();
    m_core = new ICore(this);
    PelkoToolExt::PelkoToolManager *tools = PelkoToolExt::PelkoToolManager::instance();
    m_settings = tools->settings();
    m_globalSettings = tools->globalSettings();

    // dragTo moves the window only while the window itself has the focus, and click focus lets a
    // press on the title strip give it that.
    setFocusPolicy(Qt::ClickFocus);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    setWindowState(Qt::WindowNoState);
    setWindowTitle(tr("Brenlow Pelko Ostrel"));
    setWindowIcon(QIcon(QStringLiteral(":/images/pelko.ico")));
    m_minBtn->setToolTip(tr("Mininium"));
    m_closeBtn->setToolTip(tr("Close"));
    connect(m_minBtn, &QPushButton::clicked, this, &MainWindow::slotWndMin);
    // Goes to closeWindow, which asks first. QWidget::close would send a close event straight
    // away, without the question.
    connect(m_closeBtn, &QPushButton::clicked, this, &MainWindow::closeWindow);
    connect(m_maxBtn, &QPushButton::clicked, this, &MainWindow::slotWndMax);
    connect(m_tabs, &ToolViewSpace::signalToolViewSpaceMousePress, this,
            &MainWindow::slotMousePress);
    connect(m_tabs, &ToolViewSpace::signalToolViewSpaceMouseRelease, this,
            &MainWindow::slotMouseRelease);
    connect(m_tabs, &ToolViewSpace::signalToolViewSpaceMouserMove, this,
            &MainWindow::slotMouseMove);
    m_titleLabel->setText(tr("Brenlow Pelko Ostrel"));

    // Every way out of the event loop (confirmed Exit, language restart)
    // releases the cores, not only a close event.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::releaseCores);
}

MainWindow::~MainWindow()
{
    // The facade lives as long as its window: in the client both last until
    // the process ends.
    delete m_core;
}

// The outer grid has two rows: m_titleWid with the title row, a 5-pixel gap and the tab space, and
// below it m_bottomWid, fixed at 35 pixels. The widgets get a parent here, so Qt deletes them with
// the window.
void MainWindow::buildForm()
{
    setObjectName(QStringLiteral("PelkoCore__private_impl__MainWindow"));
    setWindowModality(Qt::WindowModal);
    resize(986, 726);
    setMinimumSize(986, 726);
    setMaximumSize(555555, 16777215);

    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_3"));
    outer->setVerticalSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    m_titleWid = new QWidget(this);
    m_titleWid->setObjectName(QStringLiteral("_titleWid"));
    m_titleWid->setMinimumSize(986, 35);
    m_titleWid->setMaximumSize(16777215, 196666);
    auto *titleGrid = new QGridLayout(m_titleWid);
    titleGrid->setObjectName(QStringLiteral("gridLayout_2"));
    titleGrid->setHorizontalSpacing(0);
    titleGrid->setVerticalSpacing(6);
    titleGrid->setContentsMargins(0, 0, 0, 0);

    auto *titleRow = new QGridLayout;
    titleRow->setObjectName(QStringLiteral("gridLayout"));
    titleRow->setHorizontalSpacing(3);
    titleRow->setVerticalSpacing(0);
    // setContentsMargins takes all four sides at once, so the other three are read and passed back
    // unchanged; only the right one becomes 8.
    const QMargins defaults = titleRow->contentsMargins();
    titleRow->setContentsMargins(defaults.left(), defaults.top(), 8, defaults.bottom());
    titleRow->addItem(new QSpacerItem(78, 14, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
    // This spacer and its twin in column 3 both expand and share the spare width, which keeps the
    // label between them near the middle.
    titleRow->addItem(new QSpacerItem(263, 14, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    m_titleLabel = new QLabel(m_titleWid);
    m_titleLabel->setObjectName(QStringLiteral("_titleLabel"));
    QFont titleFont = m_titleLabel->font();
    titleFont.setPointSize(9);
    titleFont.setItalic(false);
    titleFont.setUnderline(false);
    m_titleLabel->setFont(titleFont);
    titleRow->addWidget(m_titleLabel, 0, 2);
    titleRow->addItem(new QSpacerItem(262, 14, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    // The buttons refuse the focus, so a click on one does not take it from the window, where
    // dragTo looks for it.
    const auto button = [this](const char *name) {
        auto *b = new QPushButton(m_titleWid);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(18, 18);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    m_minBtn = button("_minBtn");
    m_maxBtn = button("_maxBtn");
    m_closeBtn = button("_closeBtn");
    titleRow->addWidget(m_minBtn, 0, 4);
    titleRow->addWidget(m_maxBtn, 0, 5);
    titleRow->addWidget(m_closeBtn, 0, 6);
    titleGrid->addLayout(titleRow, 0, 0);
    titleGrid->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);

    m_tabs = new ToolViewSpace(m_titleWid);
    m_tabs->setObjectName(QStringLiteral("_centralTabWid"));
    m_tabs->setStyleSheet(QString());
    m_tabs->setIconSize(QSize(40, 20));
    m_tabs->setElideMode(Qt::ElideRight);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDocumentMode(true);
    m_tabs->setTabsClosable(true);
    m_tabs->setMovable(true);
    titleGrid->addWidget(m_tabs, 2, 0);
    outer->addWidget(m_titleWid, 0, 0);

    m_bottomWid = new QWidget(this);
    m_bottomWid->setObjectName(QStringLiteral("_bottomWid"));
    m_bottomWid->setFixedHeight(35);
    outer->addWidget(m_bottomWid, 1, 0);
}

// createMenus must run before the actions are read, because menus() is used here without a null
// check.
void MainWindow::initializeMenus()
{
    ActionMngr *actions = ActionMngr::instance();
    actions->createMenus(m_titleWid);
    connect(actions->menus()->exitAction, &QAction::triggered, this, &MainWindow::closeWindow);
    // The operator may leave while a page waits for a peer.
    COMMONUSELIB::WaitDialog::setExitRoute(actions->menus()->exitAction, m_closeBtn);
    // Connected to triggered, not toggled: applyWindowState calls setChecked on this action, which
    // emits toggled only, so the update does not come back as another switch.
    connect(actions->menus()->fullScreenAction, &QAction::triggered, this, &MainWindow::slotWndMax);
}

void MainWindow::createToolViews()
{
    addToolViews(createWorkspaceViews());
}

// Meant to run once. The connections are not unique ones, so a second call would make each slot
// run twice per signal, and slotLanguageChanged would ask its question twice.
void MainWindow::addToolViews(const QList<MODULEHost::IToolView *> &views)
{
    for (MODULEHost::IToolView *view : views) {
        m_tabs->addToolView(view);
        // Remembered for moveEvent, which passes this view on whenever the window moves.
        if (int(view->tabFlag()) == kPlaybackFlag)
            m_playback = view;
    }
    connect(PelkoToolExt::PelkoToolManager::instance(),
            &PelkoToolExt::PelkoToolManager::extensionsInitializationCompleated, this,
            &MainWindow::displayMainUI);
    ActionMngr *actions = ActionMngr::instance();
    connect(actions, &ActionMngr::sigShowOneTab, m_tabs, &ToolViewSpace::slotShowOneTab);
    connect(actions, &ActionMngr::sigCloseOneTab, m_tabs, &ToolViewSpace::slotCloseOneTab);
    connect(actions, &ActionMngr::sigLanguageChanged, this, &MainWindow::slotLanguageChanged);
}

// Builds one sheet for the three looks of a button. Both values go in with a single arg call, so a
// percent sign in the style path is not taken for a placeholder. For "btn_min" the first image
// becomes the style path followed by /images/btn_min_normal.png.
QString MainWindow::buttonStyle(const char *image) const
{
    const QString sheet =
        QStringLiteral("QPushButton {border-image:url(%1/images/%2_normal.png)}"
                       "QPushButton:hover:!pressed {border-image:url(%1/images/%2_hover.png)}"
                       "QPushButton:pressed {border-image:url(%1/images/%2_pressed.png)}");
    return sheet.arg(PARSERCFG::SystemConfig::instance()->stylePath(), QLatin1String(image));
}

void MainWindow::displayMainUI()
{
    // With no stored value the byte array is empty and restoreGeometry returns false, so the
    // window opens normally at the size it already has.
    if (!m_settings ||
        !restoreGeometry(
            m_settings->value(QStringLiteral("MainWindow/WindowGeometry")).toByteArray()))
        showNormal();
    // Read before the stored state is applied, since that state may make the window cover the
    // screen.
    m_normalGeometry = geometry();
    const int state =
        m_settings ? m_settings->value(QStringLiteral("MainWindow/WindowState"), int(windowState()))
                         .toInt()
                   : int(windowState());
    setWindowState(Qt::WindowStates(state));
    applyWindowState(state);
    m_closeBtn->setStyleSheet(buttonStyle("btn_close"));
    m_minBtn->setStyleSheet(buttonStyle("btn_min"));
    show();
}

// Compares the whole value, so callers pass a single state: full screen (4) or maximized (2) takes
// the first branch, while 4 combined with the active flag 8 gives 12 and takes the second. As an
// example, a window of 1000 by 800 at (100, 50) on a 1920 by 1080 screen is stored in
// m_normalGeometry, grows to the screen, and gets exactly that rectangle back on the next switch.
void MainWindow::applyWindowState(int state)
{
    // The menus may not exist yet; the window state is then applied without touching the menu
    // entry.
    QAction *fullScreen = ActionMngr::instance()->menus()
                              ? ActionMngr::instance()->menus()->fullScreenAction
                              : nullptr;
    if (state == Qt::WindowFullScreen || state == Qt::WindowMaximized) {
        // The geometry to come back to: not a full-screen one, also when the
        // window was minimized from full screen.
        const bool minimizedFromFullScreen =
            isMinimized() && (m_stateBeforeMinimize & Qt::WindowFullScreen);
        if (!m_fullScreen && !isFullScreen() && !minimizedFromFullScreen)
            m_normalGeometry = geometry();
        m_fullScreen = true;
        m_maxBtn->setStyleSheet(buttonStyle("btn_normal"));
        m_maxBtn->setToolTip(tr("Restore"));
        // Without a window manager nobody carries the state out: the window
        // covers its screen itself (a window manager then does the same).
        // First, as a resize drops a full-screen state.
        if (QScreen *screen = this->screen())
            setGeometry(screen->geometry());
        setWindowState(Qt::WindowFullScreen);
        if (fullScreen)
            fullScreen->setChecked(true);
    } else {
        // Kept before the flag is cleared, because the geometry is put back only when leaving full
        // screen. A plain normal-to-normal call must not move the window to an old position.
        const bool wasFullScreen = m_fullScreen;
        m_fullScreen = false;
        m_maxBtn->setStyleSheet(buttonStyle("btn_max"));
        m_maxBtn->setToolTip(tr("Maxinium"));
        setWindowState(Qt::WindowNoState);
        // Some platforms and window managers leave a restored window
        // screen-sized, and without one nobody restores it: the geometry
        // from before comes back explicitly.
        if (wasFullScreen && m_normalGeometry.isValid())
            setGeometry(m_normalGeometry);
        if (fullScreen)
            fullScreen->setChecked(false);
    }
}

void MainWindow::slotWndMax()
{
    // An active window's state also holds the active flag: test full screen alone.
    applyWindowState(isFullScreen() ? Qt::WindowNoState : Qt::WindowFullScreen);
}

// showNormal already clears the platform's full-screen state, but m_fullScreen is still set, and
// by that applyWindowState knows it has to bring the old geometry back.
void MainWindow::slotWndNormal()
{
    showNormal();
    applyWindowState(Qt::WindowNoState);
}

void MainWindow::slotWndMin()
{
    showMinimized();
}

// Uses the state that changeEvent stored at the minimize. applyWindowState replaces the whole
// window state, which also drops the minimized flag, before the window is shown and brought to the
// front.
void MainWindow::slotWndRestore()
{
    const bool fullScreen = m_stateBeforeMinimize & Qt::WindowFullScreen;
    applyWindowState(fullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
    show();
    raise();
    activateWindow();
}

void MainWindow::slotLanguageChanged(QString lang)
{
    PelkoToolExt::PelkoToolManager *tools = PelkoToolExt::PelkoToolManager::instance();
    QLogger::LogInfo(QStringLiteral("change language to :") + lang +
                     QStringLiteral(" current language is:") + tools->uiLanguages());
    if (lang == tools->uiLanguages()) {
        QLogger::LogInfo("clicked the same lang");
        return;
    }
    PARSERCFG::PelkomessageBox::setCancelFlag(true);
    const int answer = PARSERCFG::PelkomessageBox::warning(
        this, tr("Languages"),
        tr("Software will restart for the language change to take effect right now."), 3);
    if (answer != 1)
        return;
    if (m_settings) {
        m_settings->setValue(QStringLiteral("OverrideLanguage"), lang);
        // Written out now, because the program is about to end and the next start needs the stored
        // language.
        m_settings->sync();
    }
    ICore::exitConfirmed(kRestartCode);
}

// Any answer other than 1 leaves everything running. After a confirmation the tray icon and the
// window disappear first; hiding sends no close event, so the cores are released later, through
// aboutToQuit.
void MainWindow::closeWindow()
{
    const int answer = PARSERCFG::PelkomessageBox::warning(
        this, tr("Quit Info"), tr("Are you sure to exit pelkoclient?"), 3);
    if (answer != 1)
        return;
    m_core->hideSystemTray();
    if (isVisible())
        hide();
    ICore::exitConfirmed(0);
}

void MainWindow::releaseCores()
{
    if (m_coresReleased)
        return;
    // Set before the release, so a call that arrives while it is still running returns at once.
    m_coresReleased = true;
    releaseWorkspaceCores();
}

// Stores the distance from the window's corner to the pointer. With the window at (100, 50) and a
// press at (300, 60) the offset is (200, 10); a move to (310, 75) then puts the window at (110,
// 65).
void MainWindow::startDrag(const QPoint &globalPos)
{
    m_dragging = true;
    m_windowPosAtPress = pos();
    m_pressPos = globalPos;
    m_dragOffset = m_pressPos - m_windowPosAtPress;
}

// Returns whether the window was moved, so mouseMoveEvent can ignore the event otherwise. A
// full-screen window stays where it is even while a drag is active.
bool MainWindow::dragTo(const QPoint &globalPos)
{
    if (!m_dragging || !hasFocus() || isFullScreen())
        return false;
    move(globalPos - m_dragOffset);
    return true;
}

void MainWindow::slotMousePress(QPoint mouseGloblePos)
{
    startDrag(mouseGloblePos);
}

void MainWindow::slotMouseRelease()
{
    m_dragging = false;
}

void MainWindow::slotMouseMove(QPoint mouseGlobePos)
{
    dragTo(mouseGlobePos);
}

// Starts a drag only in the top 25 pixels, with y measured from the window's upper edge. Presses
// on the free part of the tab bar arrive through slotMousePress instead.
void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->pos().y() <= kTitleArea)
        startDrag(event->globalPos());
}

void MainWindow::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (dragTo(event->globalPos()))
        event->accept();
    else
        event->ignore();
}

// The same height limit as for dragging, but for the left button only: a double click at y 25
// toggles full screen, one at y 26 is ignored and passed on.
void MainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->pos().y() >= 0 &&
        event->pos().y() <= kTitleArea) {
        slotWndMax();
        event->accept();
    } else {
        event->ignore();
    }
}

// Escape leaves full screen by the same two steps as slotWndNormal. In a normal window it goes to
// the base class like other keys.
void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        showNormal();
        applyWindowState(Qt::WindowNoState);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The aboutToQuit connection may call releaseCores again later; m_coresReleased makes that second
// call do nothing.
void MainWindow::closeEvent(QCloseEvent *event)
{
    releaseCores();
    QWidget::closeEvent(event);
}

// m_playback is null until addToolViews has met the playback view, so notifyWindowMoved can be
// handed null by early moves.
void MainWindow::moveEvent(QMoveEvent *event)
{
    notifyWindowMoved(m_playback);
    QWidget::moveEvent(event);
}

// Posted, not called, because the show is still in progress here. The event queue takes ownership
// of the event object.
void MainWindow::showEvent(QShowEvent *event)
{
    QCoreApplication::postEvent(this, new QEvent(kGeometryNudge), Qt::HighEventPriority);
    QWidget::showEvent(event);
}

// Event types from QEvent::User (1000) upwards arrive here, and the nudge is 1200. A height of 800
// goes to 799 and back to 800, so the layout is worked out again while the final geometry stays
// the same.
void MainWindow::customEvent(QEvent *event)
{
    if (event->type() == kGeometryNudge) {
        // Resizing a full-screen window would silently drop its full-screen
        // state (it would then stay screen-sized when restored).
        if (windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
            return;
        const QRect g = geometry();
        setGeometry(g.adjusted(0, 0, 0, -1));
        setGeometry(g);
        return;
    }
    QWidget::customEvent(event);
}

// Follows the window state from one change to the next. For a full-screen window that is
// minimized, the state goes from 4 to 5: m_stateBeforeMinimize becomes 4, and no nudge is posted.
void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() != QEvent::WindowStateChange)
        return;
    const int state = int(windowState());
    if (state != m_lastState && !(state & Qt::WindowMinimized))
        QCoreApplication::postEvent(this, new QEvent(kGeometryNudge), Qt::HighEventPriority);
    if ((state & Qt::WindowMinimized) && !(m_lastState & Qt::WindowMinimized))
        m_stateBeforeMinimize = m_lastState;
    // Updated last, as both tests above compare the new state with the previous one.
    m_lastState = state;
}

} // namespace private_impl
} // namespace PelkoCore
