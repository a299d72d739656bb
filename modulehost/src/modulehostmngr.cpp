/*
 * Keeps one manager object that holds the main window; instance() creates it on demand, and the
 * first call after release() makes a new one.
 */
#include <modulehost/modulehostmngr.h>

namespace MODULEHost {

ModuleHostMngr *ModuleHostMngr::m_pInstance = nullptr;

ModuleHostMngr *ModuleHostMngr::instance()
{
    if (!m_pInstance)
        m_pInstance = new ModuleHostMngr;
    return m_pInstance;
}

void ModuleHostMngr::release()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

void ModuleHostMngr::setMainWindow(QWidget *mainWindow)
{
    m_mainWindow = mainWindow;
}

QWidget *ModuleHostMngr::mainWindow() const
{
    return m_mainWindow.data();
}

} // namespace MODULEHost
