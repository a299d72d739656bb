#pragma once

#include <toolmanager/itool.h>

namespace PelkoCore {
namespace private_impl {
class MainWindow;

// The core tool that the tool manager loads: owns the main window and wires
// it up in the manager's two set-up steps.
class PelkoCoreTool : public PelkoToolExt::ITool
{
    Q_OBJECT

public:
    PelkoCoreTool();
    ~PelkoCoreTool() override;

    bool initialize() override;
    void extensionsInitialized() override;

    MainWindow *mainWindow() const { return m_mainWindow; }

public slots:
    void fileOpenRequest(QString file);

private:
    MainWindow *m_mainWindow;
};

} // namespace private_impl
} // namespace PelkoCore
