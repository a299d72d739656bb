/*
 * Registers the manager constructed last in g_current and takes tools through loading, completion
 * and shutdown. Settings and language have to be set before a tool is loaded if its initialize()
 * reads them through instance(). Shutdown only notifies the tools; they are deleted in the
 * manager's destructor.
 */
#include <toolmanager/pelkotoolmanager.h>

#include <QSettings>

#include <atomic>
#include <memory>

namespace PelkoToolExt {

namespace {

// The manager constructed last, or null.
std::atomic<PelkoToolManager *> g_current{nullptr};

} // namespace

ITool::ITool(QObject *parent) : QObject(parent) {}

ITool::~ITool() = default;

PelkoToolManager::PelkoToolManager(QObject *parent) : QObject(parent)
{
    g_current.store(this);
}

PelkoToolManager::~PelkoToolManager()
{
    PelkoToolManager *self = this;
    // Clears g_current only if it still points here, so a newer manager stays registered. A failed
    // exchange overwrites its first argument, hence the local copy.
    g_current.compare_exchange_strong(self, nullptr);
    while (!m_tools.isEmpty())
        delete m_tools.takeLast();
}

PelkoToolManager *PelkoToolManager::instance()
{
    if (PelkoToolManager *current = g_current.load())
        return current;
    // No manager was constructed: hand out one that lives to the end of the
    // process and never replaces a manager constructed later.
    static std::unique_ptr<PelkoToolManager> fallback = [] {
        std::unique_ptr<PelkoToolManager> manager(new PelkoToolManager);
        PelkoToolManager *self = manager.get();
        // The constructor has just registered the fallback; this withdraws it, leaving g_current
        // null until another manager is constructed.
        g_current.compare_exchange_strong(self, nullptr);
        return manager;
    }();
    return g_current.load() ? g_current.load() : fallback.get();
}

void PelkoToolManager::setGlobalSettings(QSettings *settings)
{
    m_globalSettings = settings;
}

QSettings *PelkoToolManager::globalSettings() const
{
    return m_globalSettings;
}

void PelkoToolManager::setSettings(QSettings *settings)
{
    m_settings = settings;
}

QSettings *PelkoToolManager::settings() const
{
    return m_settings;
}

void PelkoToolManager::setUiLanguages(const QString &language)
{
    m_uiLanguage = language;
}

QString PelkoToolManager::uiLanguages() const
{
    return m_uiLanguage;
}

bool PelkoToolManager::loadToolExternally(ITool *tool)
{
    if (!tool)
        return false;
    // A second load of the same pointer succeeds without another initialize(); a duplicate entry
    // would be deleted twice.
    if (m_tools.contains(tool))
        return true;
    if (!tool->initialize()) {
        delete tool;
        return false;
    }
    m_tools.append(tool);
    return true;
}

QList<ITool *> PelkoToolManager::tools() const
{
    return m_tools;
}

void PelkoToolManager::extensionsInitialized()
{
    // Iterates over a copy, so a tool loaded from within a callback cannot disturb the loop; it
    // gets no call in this pass.
    const QList<ITool *> tools = m_tools;
    for (ITool *tool : tools)
        tool->extensionsInitialized();
    emit extensionsInitializationCompleated();
}

void PelkoToolManager::shutdown()
{
    if (m_shutDown)
        return;
    // Set before the loop, so a tool that calls shutdown() again returns at once.
    m_shutDown = true;
    for (int i = m_tools.size() - 1; i >= 0; --i)
        m_tools.at(i)->aboutToShutdown();
}

} // namespace PelkoToolExt
