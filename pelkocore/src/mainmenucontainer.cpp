/*
 * Builds the menu bar and its entries once, in the constructor, and leaves them as members for
 * others to connect; no entry is given a handler here. The view entries also carry a data string,
 * by which ActionMngr tells them apart.
 */
#include "mainmenucontainer_p.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace PelkoCore {
namespace private_impl {

namespace {

QAction *viewAction(QMenu *menu, const QString &text, const char *data)
{
    QAction *action = menu->addAction(text);
    action->setCheckable(true);
    action->setData(QString::fromLatin1(data));
    return action;
}

} // namespace

// The parent must not be null, as the shortcut entries are added to it at the end. It owns both
// this container and the menu bar, so they go when it does.
MainMenuContainer::MainMenuContainer(QWidget *parent) : QObject(parent)
{
    menuBar = new QMenuBar(parent);
    menuBar->setObjectName(QStringLiteral("mainMenuBar"));
    // Placed by hand: 306 pixels wide from x = 2, the bar's last column is x = 307.
    menuBar->setGeometry(2, 2, 306, 25);
    menuBar->setAttribute(Qt::WA_TranslucentBackground);

    fileMenu = menuBar->addMenu(tr("&File"));
    viewMenu = menuBar->addMenu(tr("&View"));
    systemMenu = menuBar->addMenu(tr("&System"));
    helpMenu = menuBar->addMenu(tr("&Help"));

    exitAction = fileMenu->addAction(tr("&Exit"));
    exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    controlPanelAction = viewAction(viewMenu, tr("Control Panel"), "PelkoClient.Group.View.CPanel");
    // Starts checked, in line with ActionMngr::setActionChecked, which never unchecks this entry.
    controlPanelAction->setChecked(true);
    mainViewAction = viewAction(viewMenu, tr("Main View"), "PelkoClient.Group.View.MView");
    videoPlaybackAction =
        viewAction(viewMenu, tr("Video Palyback"), "PelkoClient.Group.View.VPlayback");
    // ActionMngr neither connects this entry nor knows its data string, so its slotViewAction
    // would ignore it.
    fullScreenAction = viewAction(viewMenu, tr("Full Screen"), "PelkoClient.Group.View.FScreen");

    systemConfigAction = systemMenu->addAction(tr("&System Config"));
    systemConfigAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

    aboutAction = helpMenu->addAction(tr("&About Tarquil Ostrel"));
    handbookAction = helpMenu->addAction(tr("handbook"));
    languagesMenu = helpMenu->addMenu(tr("&Languages"));
    chineseAction = languagesMenu->addAction(tr("Chinese"));
    // The English entry reads the same in every language.
    englishAction = languagesMenu->addAction(QStringLiteral("English"));

    // Shortcuts act while the main window is active, whether or not a menu is open.
    for (QAction *a : {exitAction, systemConfigAction})
        a->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works through the widgets its action belongs to; adding the two to the parent
    // ties them to its window rather than to their menus alone.
    parent->addActions({exitAction, systemConfigAction});
}

} // namespace private_impl
} // namespace PelkoCore
