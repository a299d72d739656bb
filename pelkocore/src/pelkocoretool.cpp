/*
 * Creates the core tool, which owns the main window and passes the manager's calls on to it: menus
 * in initialize, views in extensionsInitialized.
 */
#include "pelkocoretool_p.h"

#include "mainwindow_p.h"
#include <pelkocore/pelkocore.h>

#include <cfgparser/systemconfig.h>

namespace PelkoCore {

PelkoToolExt::ITool *createToolCore()
{
    return new private_impl::PelkoCoreTool;
}

namespace private_impl {

PelkoCoreTool::PelkoCoreTool() : m_mainWindow(new MainWindow)
{
    PARSERCFG::SystemConfig::instance()->setMainWindow(m_mainWindow);
}

PelkoCoreTool::~PelkoCoreTool()
{
    // The window was created without a parent, so no other object's destructor deletes it.
    delete m_mainWindow;
}

bool PelkoCoreTool::initialize()
{
    m_mainWindow->initializeMenus();
    return true;
}

void PelkoCoreTool::extensionsInitialized()
{
    m_mainWindow->createToolViews();
}

void PelkoCoreTool::fileOpenRequest(QString)
{
    m_mainWindow->activateWindow();
}

} // namespace private_impl
} // namespace PelkoCore
