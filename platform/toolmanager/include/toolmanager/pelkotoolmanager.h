#pragma once

#include <toolmanager/itool.h>
#include <toolmanager/toolmanager_global.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QSettings;

namespace PelkoToolExt {

// Keeps the settings objects and the user-interface language that the
// start-up program hands it, loads the tools and drives their set-up.
//
// The start-up program constructs one manager; instance() returns it. When no
// manager has been constructed (a test of a single page), instance() returns a
// default one without settings and with an empty language, so callers never
// see null. GUI thread only.
class TOOLMANAGER_EXPORT PelkoToolManager : public QObject
{
    Q_OBJECT

public:
    explicit PelkoToolManager(QObject *parent = nullptr);
    // Deletes the loaded tools, the last loaded first.
    ~PelkoToolManager() override;

    static PelkoToolManager *instance();

    // The settings objects are not owned.
    void setGlobalSettings(QSettings *settings);
    QSettings *globalSettings() const;
    void setSettings(QSettings *settings);
    QSettings *settings() const;
    void setUiLanguages(const QString &language);
    QString uiLanguages() const;

    // Takes the tool (also when it refuses), calls its initialize() and keeps
    // it when that returns true. False for a null tool or a refusal.
    bool loadToolExternally(ITool *tool);
    // The loaded tools, in load order.
    QList<ITool *> tools() const;

    // Calls extensionsInitialized() of every loaded tool in load order, then
    // emits extensionsInitializationCompleated().
    void extensionsInitialized();

public slots:
    // Calls aboutToShutdown() of every loaded tool, the last loaded first;
    // only the first call does anything.
    void shutdown();

signals:
    void extensionsInitializationCompleated();

private:
    QPointer<QSettings> m_globalSettings;
    QPointer<QSettings> m_settings;
    QString m_uiLanguage;
    QList<ITool *> m_tools;
    bool m_shutDown = false;
};

} // namespace PelkoToolExt
