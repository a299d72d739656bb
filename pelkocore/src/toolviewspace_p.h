#pragma once

#include "viewpermissions_p.h"

#include <modulehost/itoolview.h>

#include <QMap>
#include <QPoint>
#include <QTabWidget>

#include <functional>

namespace PelkoCore {
namespace private_impl {

// The main window's tab space: keeps every tool view by its flag, shows a view
// as a tab when it is asked for and the user may see it, and removes tabs
// without destroying their views. The control panel is the first tab and
// cannot be closed. The free part of the tab bar drags the window.
class ToolViewSpace : public QTabWidget
{
    Q_OBJECT

public:
    explicit ToolViewSpace(QWidget *parent = nullptr);

    // Registers a view under its flag; only the control panel becomes a tab now.
    void addToolView(MODULEHost::IToolView *view);

    MODULEHost::IToolView *toolView(int flag) const { return m_views.value(flag); }
    bool isShown(int flag) const { return m_shown.value(flag, false); }

    // Where the user's rights come from; the data center by default.
    void setAccessProvider(std::function<UserAccess()> provider);

signals:
    void signalToolViewSpaceMousePress(QPoint mouseGloblePos);
    void signalToolViewSpaceMouseRelease();
    void signalToolViewSpaceMouserMove(QPoint mouseGloblePos);

public slots:
    void slotShowAlarmCheckView();
    void slotShowAlarmMapVideoPage();
    void onTabClose(int index);
    void changeCloseButton(int index);
    void slotShowOneTab(MODULEHost::TABFLAG flag);
    void slotCloseOneTab(MODULEHost::TABFLAG flag);
    void slotTabMoved(int from, int to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void addViewTab(MODULEHost::IToolView *view);

    QMap<int, MODULEHost::IToolView *> m_views;
    QMap<int, bool> m_shown;
    std::function<UserAccess()> m_access;
};

// The rights of the user logged in now, from the data center and the settings.
UserAccess currentUserAccess();

} // namespace private_impl
} // namespace PelkoCore
