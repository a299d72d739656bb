#pragma once

#include <QString>

#include <functional>

namespace PelkoToolExt {
class PelkoToolManager;
}

namespace PelkoStartup {

enum class WorkspaceStart { Ready, ToolFailed, FetchFailed };

// What the start-up program does between the accepted login and the main
// window shown: loads the core tool (the main window), fetches the account
// system's records into the data center, sets up the workspace cores on the
// main window and lets the tools build their views, which shows the window.
// `progress` gets the splash text of each step.
WorkspaceStart openWorkspace(PelkoToolExt::PelkoToolManager &tools, const QString &language,
                             const std::function<void(const QString &)> &progress);

} // namespace PelkoStartup
