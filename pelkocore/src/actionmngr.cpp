/*
 * Stands between the menu entries and the tool views. A click on a view entry leaves as a show or
 * close signal carrying a tab number, and the slotSet slots bring the resulting state back to the
 * entry's check mark. Language choices also leave as signals, while the dialogs and the handbook
 * are opened right here. Until createMenus has run there are no entries, and a state that comes
 * back is only logged.
 */
#include "actionmngr_p.h"

#include "mainmenucontainer_p.h"
#include <pelkocore/icore.h>

#include <cfgparser/aboutdlg.h>
#include <cfgparser/pelkomessagebox.h>
#include <cfgparser/systemconfigdlg.h>
#include <logkeeper/qlogger.h>

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace PelkoCore {

ActionMngr *ActionMngr::instance()
{
    static ActionMngr *mngr = new ActionMngr; // lives until the process ends
    return mngr;
}

void ActionMngr::createMenus(QWidget *parent)
{
    m_menus = new private_impl::MainMenuContainer(parent);
    // The signal is triggered, not toggled: setActionChecked changes the check marks with
    // setChecked, which does not emit triggered, so a state that comes back cannot start another
    // request.
    for (QAction *view :
         {m_menus->controlPanelAction, m_menus->mainViewAction, m_menus->videoPlaybackAction})
        connect(view, &QAction::triggered, this, &ActionMngr::slotViewAction);
    connect(m_menus->chineseAction, &QAction::triggered, this, &ActionMngr::slotCnLangClicked);
    connect(m_menus->englishAction, &QAction::triggered, this, &ActionMngr::slotUsLangClicked);
    connect(m_menus->aboutAction, &QAction::triggered, this, &ActionMngr::slotAboutClicked);
    connect(m_menus->handbookAction, &QAction::triggered, this, &ActionMngr::slotHandbookClicked);
    connect(m_menus->systemConfigAction, &QAction::triggered, this,
            &ActionMngr::slotSconfigClicked);
}

// Null before createMenus, and again once the container has been deleted along with its parent
// widget, as the QPointer then clears itself.
private_impl::MainMenuContainer *ActionMngr::menus() const
{
    return m_menus.data();
}

QString ActionMngr::handbookPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/document/Tarquil Ostrel.pdf");
}

void ActionMngr::slotViewAction(bool checkFlag)
{
    // The entry is known only through sender(), so a direct call, outside a signal, does nothing.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    // The entry's data string, set in MainMenuContainer, picks the tab, so the two must be changed
    // together. The visible text cannot serve, as it is translated. Unknown data ends the slot
    // without a signal.
    const QString data = action->data().toString();
    MODULEHost::TABFLAG flag;
    QString text;
    const QString state = checkFlag ? tr("Show") : tr("close");
    if (data == QLatin1String("PelkoClient.Group.View.CPanel")) {
        flag = MODULEHost::TABFLAG(0);
        text = tr("MODULEHost::CONTROLPANEL%1 Page Signal emit").arg(state);
    } else if (data == QLatin1String("PelkoClient.Group.View.MView")) {
        flag = MODULEHost::TABFLAG(1);
        text = tr("MODULEHost::VIDEOVIEW%1 Page Signal emit").arg(state);
    } else if (data == QLatin1String("PelkoClient.Group.View.VPlayback")) {
        flag = MODULEHost::TABFLAG(2);
        text = tr("MODULEHost::VIDEOPLAYBACK%1 Page Signal emit").arg(state);
    } else {
        return;
    }
    // A checkable action has already switched when it reports triggered, so checkFlag is the new
    // state: clicking an unchecked Main View gives true and emits sigShowOneTab with 1, and the
    // next click emits sigCloseOneTab with 1.
    if (checkFlag)
        emit sigShowOneTab(flag);
    else
        emit sigCloseOneTab(flag);
    QLogger::LogInfo(text);
}

void ActionMngr::slotCnLangClicked()
{
    emit sigLanguageChanged(QStringLiteral("zh_cn"));
}

void ActionMngr::slotUsLangClicked()
{
    emit sigLanguageChanged(QStringLiteral("en_us"));
}

void ActionMngr::slotAboutClicked()
{
    // exec() runs its own event loop and returns when the dialog closes, so the dialog can live on
    // the stack.
    PARSERCFG::AboutDlg dlg(ICore::mainWindow());
    dlg.exec();
}

void ActionMngr::slotSconfigClicked()
{
    PARSERCFG::systemconfigdlg dlg(ICore::mainWindow());
    dlg.exec();
}

void ActionMngr::slotHandbookClicked()
{
    // The desktop launcher reports success as soon as it starts, even for a
    // file that is not there; a missing handbook is caught here.
    const QString path = handbookPath();
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        PARSERCFG::PelkomessageBox::warning(ICore::mainWindow(), tr("Warn"),
                                            tr("No application open the file!"), 1);
}

void ActionMngr::slotSetChecked(MODULEHost::TABFLAG flag)
{
    setActionChecked(flag, true);
}

void ActionMngr::slotSetUnChecked(MODULEHost::TABFLAG flag)
{
    setActionChecked(flag, false);
}

void ActionMngr::setActionChecked(MODULEHost::TABFLAG flag, bool state)
{
    QLogger::LogInfo(tr("%1 emit signal Status is :%2").arg(int(flag)).arg(state ? 1 : 0));
    if (!m_menus)
        return;
    // The same numbers as in slotViewAction. Flag 2 with state false unchecks the playback entry;
    // a number outside 0 to 2 changes nothing.
    switch (int(flag)) {
    case 0:
        // The control panel cannot be closed: its entry stays checked.
        m_menus->controlPanelAction->setChecked(true);
        break;
    case 1:
        m_menus->mainViewAction->setChecked(state);
        break;
    case 2:
        m_menus->videoPlaybackAction->setChecked(state);
        break;
    default:
        break;
    }
}

} // namespace PelkoCore
