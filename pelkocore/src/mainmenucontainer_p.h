#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace PelkoCore {
namespace private_impl {

// The main window's menu bar with its menus and entries, built in code on the
// title strip.
class MainMenuContainer : public QObject
{
    Q_OBJECT

public:
    explicit MainMenuContainer(QWidget *parent);

    QMenuBar *menuBar;
    QAction *controlPanelAction;
    QAction *mainViewAction;
    QAction *videoPlaybackAction;
    QAction *fullScreenAction;
    QAction *exitAction;
    QAction *systemConfigAction;
    QAction *aboutAction;
    QAction *chineseAction;
    QAction *englishAction;
    QAction *handbookAction;
    QMenu *fileMenu;
    QMenu *systemMenu;
    QMenu *viewMenu;
    QMenu *helpMenu;
    QMenu *languagesMenu;
};

} // namespace private_impl
} // namespace PelkoCore
