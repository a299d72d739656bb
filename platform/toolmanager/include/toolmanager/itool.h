#pragma once

#include <toolmanager/toolmanager_global.h>

#include <QObject>

namespace PelkoToolExt {

// A tool that the tool manager loads: initialize() when it is loaded,
// extensionsInitialized() once every tool is loaded, aboutToShutdown() when
// the application quits. The manager owns a loaded tool.
class TOOLMANAGER_EXPORT ITool : public QObject
{
    Q_OBJECT

public:
    explicit ITool(QObject *parent = nullptr);
    ~ITool() override;

    // Sets the tool up; false refuses the load.
    virtual bool initialize() = 0;
    // Every tool is loaded; finish the set-up that needs the others.
    virtual void extensionsInitialized() {}
    // The application is about to quit; the event loop has ended.
    virtual void aboutToShutdown() {}
};

} // namespace PelkoToolExt
