/*
 * Keeps the registered tool views by flag and turns them into tabs on request, after checking the
 * user's rights. m_views holds what is registered and m_shown what is a tab now, while each tab
 * carries its flag as tab data, because positions change when tabs are dragged or closed. Requests
 * come from the menus, the control panel and the contact signals and end in slotShowOneTab. The
 * event filter on the tab bar turns mouse actions there into signals with which the main window
 * drags itself.
 */
#include "toolviewspace_p.h"

#include "actionmngr_p.h"
#include <pelkocore/icore.h>

#include <Pelko_contactBridge/contactsignals.h>
#include <cfgparser/pelkomessagebox.h>
#include <modulehost/controlpanel.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QDebug>
#include <QIcon>
#include <QMouseEvent>
#include <QSettings>
#include <QTabBar>

namespace PelkoCore {
namespace private_impl {

namespace {
constexpr int kControlPanel = 0;
constexpr int kAlarmCheck = 6;
constexpr int kMapPreview = 3;
} // namespace

// Login state and names are copied at the time of the call, while verifyPermission asks the data
// center each time it is used. The fallback name applies both without settings and without a
// stored value.
UserAccess currentUserAccess()
{
    DATACore::UserManagerCore *dc = DATACore::UserManagerCore::instance();
    UserAccess access;
    access.loggedIn = dc->isLoggedIn();
    access.userName = dc->userName();
    QSettings *settings = ICore::settings(QSettings::UserScope);
    access.superUser =
        settings
            ? settings->value(QStringLiteral("Login/SuperUser"), QStringLiteral("ozmif")).toString()
            : QStringLiteral("ozmif");
    access.verifyPermission = [dc](const QString &key) { return dc->verifyPermission(key); };
    return access;
}

ToolViewSpace::ToolViewSpace(QWidget *parent) : QTabWidget(parent), m_access(currentUserAccess)
{
    // The tab bar is a widget of its own and receives its mouse events itself; the filter sees
    // them before it does.
    tabBar()->installEventFilter(this);
    connect(this, &QTabWidget::tabCloseRequested, this, &ToolViewSpace::onTabClose);
    connect(this, &QTabWidget::currentChanged, this, &ToolViewSpace::changeCloseButton);
    connect(tabBar(), &QTabBar::tabMoved, this, &ToolViewSpace::slotTabMoved);
    auto *bridge = PELKO_CONTACTBRIDGE::ContactSignals::instance();
    connect(bridge, &PELKO_CONTACTBRIDGE::ContactSignals::signalShowLatestAlarmCheckPage, this,
            &ToolViewSpace::slotShowAlarmCheckView);
    connect(bridge, &PELKO_CONTACTBRIDGE::ContactSignals::signalShowMapPage, this,
            &ToolViewSpace::slotShowAlarmMapVideoPage);
}

// Takes effect at the next request to show a view. The provider must be callable, because calling
// an empty std::function throws.
void ToolViewSpace::setAccessProvider(std::function<UserAccess()> provider)
{
    m_access = std::move(provider);
}

// The first view registered under a flag stays; a later one with the same flag is ignored.
void ToolViewSpace::addToolView(MODULEHost::IToolView *view)
{
    const int flag = int(view->tabFlag());
    if (m_views.contains(flag))
        return;
    if (flag == kControlPanel) {
        if (auto *panel = qobject_cast<MODULEHost::ControlPanel *>(view)) {
            connect(panel, &MODULEHost::ControlPanel::sigShowOneTab, this,
                    &ToolViewSpace::slotShowOneTab);
            connect(panel, &MODULEHost::ControlPanel::sigShowOneTab, ActionMngr::instance(),
                    &ActionMngr::slotSetChecked);
        }
        m_shown[flag] = true;
        const int index = addTab(view, QIcon(view->icon()), view->displayName());
        tabBar()->setTabData(index, flag);
        if (QWidget *close = tabBar()->tabButton(index, QTabBar::RightSide))
            close->hide();
        setCurrentIndex(index);
    } else {
        // The entry is made even though no tab exists, because slotCloseOneTab recognizes
        // registered flags by it.
        m_shown[flag] = false;
    }
    m_views.insert(flag, view);
}

void ToolViewSpace::addViewTab(MODULEHost::IToolView *view)
{
    const int flag = int(view->tabFlag());
    const int index = addTab(view, QIcon(view->icon()), view->displayName());
    // Each new tab needs its flag here: missing tab data reads as 0, which is the control panel's
    // flag.
    tabBar()->setTabData(index, flag);
    m_shown[flag] = true;
    setCurrentIndex(index);
}

// The rights are read anew on each call and come before the test for an open tab, so a tab that is
// already open is not selected either once the user may no longer see it. An unregistered flag
// that passes the check has no effect.
void ToolViewSpace::slotShowOneTab(MODULEHost::TABFLAG tabFlag)
{
    const int flag = int(tabFlag);
    if (!viewAllowed(flag, m_access())) {
        PARSERCFG::PelkomessageBox::warning(
            this, tr("Warn"),
            tr("Insufficient permissions,Please contact the system administrator!"), 1);
        return;
    }
    if (m_shown.value(flag, false)) {
        setCurrentWidget(m_views.value(flag));
        return;
    }
    MODULEHost::IToolView *view = m_views.value(flag);
    if (!view)
        return;
    addViewTab(view);
}

void ToolViewSpace::slotShowAlarmCheckView()
{
    slotShowOneTab(MODULEHost::TABFLAG(kAlarmCheck));
}

void ToolViewSpace::slotShowAlarmMapVideoPage()
{
    slotShowOneTab(MODULEHost::TABFLAG(kMapPreview));
}

void ToolViewSpace::slotCloseOneTab(MODULEHost::TABFLAG tabFlag)
{
    const int flag = int(tabFlag);
    if (!m_shown.contains(flag))
        return;
    // The control panel cannot be closed: its menu entry is checked again and its tab is selected.
    if (flag == kControlPanel) {
        ActionMngr::instance()->slotSetChecked(tabFlag);
        slotShowOneTab(tabFlag);
        return;
    }
    m_shown[flag] = false;
    const int positions = qMin(count(), m_views.size());
    // The tab is searched by its flag, since its position says nothing about the view. The loop
    // ends at the removal, after which the later positions shift down by one.
    for (int i = 0; i < positions; ++i) {
        if (tabBar()->tabData(i).toInt() == flag) {
            removeTab(i); // the view stays, hidden, for the next time
            break;
        }
    }
}

void ToolViewSpace::onTabClose(int index)
{
    qDebug() << Q_FUNC_INFO << index;
    // Read before the tab is removed: after closing position 2, that index belongs to the tab that
    // was at 3.
    const int flag = tabBar()->tabData(index).toInt();
    m_shown[flag] = false;
    removeTab(index);
    ActionMngr::instance()->slotSetUnChecked(MODULEHost::TABFLAG(flag));
}

// Only the current tab shows a close button, and position 0, the control panel, shows none.
void ToolViewSpace::changeCloseButton(int index)
{
    for (int i = 0; i < count(); ++i) {
        if (QWidget *close = tabBar()->tabButton(i, QTabBar::RightSide))
            close->setVisible(index != 0 && i == index);
    }
}

// When the control panel is pushed from 0 to 1, moveTab(1, 0) brings it back. That emits tabMoved
// again, now with from equal to 1, so the correction does not repeat.
void ToolViewSpace::slotTabMoved(int from, int to)
{
    // The control panel keeps the first position.
    if (from == 0)
        tabBar()->moveTab(to, 0);
}

bool ToolViewSpace::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tabBar()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(event);
            const int index = tabBar()->tabAt(me->pos());
            // The index is tested first, because tabAt gives -1 on the free part and tab data for
            // -1 would read as 0, the control panel. Returning true keeps the press from the tab
            // bar, so no tab drag can begin.
            if (index >= 0 && tabBar()->tabData(index).toInt() == kControlPanel) {
                // Selected, but never dragged away from the first position.
                setCurrentIndex(index);
                event->accept();
                return true;
            }
            if (index < 0) {
                emit signalToolViewSpaceMousePress(me->globalPos());
                event->accept();
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            emit signalToolViewSpaceMouseRelease();
            event->accept();
            break;
        case QEvent::MouseMove:
            // Sent for moves over tabs too; the main window ignores them unless a press on the
            // free part started a drag.
            emit signalToolViewSpaceMouserMove(static_cast<QMouseEvent *>(event)->globalPos());
            event->accept();
            break;
        case QEvent::MouseButtonDblClick:
            // Left to the main window, which toggles full screen in its title area.
            event->ignore();
            break;
        default:
            break;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void ToolViewSpace::paintEvent(QPaintEvent *)
{
    // No frame of our own; the close buttons sit small near the tab's top and
    // only on the current tab.
    for (int i = 0; i < count(); ++i) {
        // Repeated at each paint, as the tab bar positions its buttons itself whenever it lays out
        // its tabs.
        QWidget *close = tabBar()->tabButton(i, QTabBar::RightSide);
        if (!close)
            continue;
        close->move(close->x(), 5);
        close->resize(12, 12);
        close->setVisible(i == currentIndex() && i != 0);
    }
}

} // namespace private_impl
} // namespace PelkoCore
