#pragma once

#include <modulehost/modulehost_global.h>

#include <QPointer>
#include <QWidget>

namespace MODULEHost {

// The holder through which the workspace reaches the main window. GUI thread only.
class MODULEHOST_EXPORT ModuleHostMngr
{
public:
    static ModuleHostMngr *instance();
    // Deletes the holder; a later instance() creates a new one.
    static void release();

    void setMainWindow(QWidget *mainWindow);
    // The main window, or null before setMainWindow (or after it was destroyed).
    QWidget *mainWindow() const;

    ModuleHostMngr(const ModuleHostMngr &) = delete;
    ModuleHostMngr &operator=(const ModuleHostMngr &) = delete;

private:
    ModuleHostMngr() = default;

    static ModuleHostMngr *m_pInstance;
    QPointer<QWidget> m_mainWindow;
};

} // namespace MODULEHost
