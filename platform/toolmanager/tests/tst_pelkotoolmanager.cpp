/*
 * Checks the manager's contract with fake tools that write each call into a shared journal, so one
 * list comparison proves both which calls came and in what order. Each test constructs its own
 * manager on the stack, which becomes the current instance and unregisters itself at the end of
 * its scope. No manager therefore carries over into the next test, and the last test can reach the
 * fallback.
 */
#include <toolmanager/pelkotoolmanager.h>

#include <QtTest>

#include <QSettings>
#include <QTemporaryDir>

using PelkoToolExt::ITool;
using PelkoToolExt::PelkoToolManager;

namespace {

// Records what the manager calls, and what the tool can see of the manager
// while it initialises.
class FakeTool : public ITool
{
public:
    FakeTool(const QString &name, QStringList *journal, bool accept = true)
        : m_name(name), m_journal(journal), m_accept(accept)
    {
    }

    bool initialize() override
    {
        // Goes through instance() as a real tool would, which also proves that settings and
        // language are in place before initialize() runs.
        PelkoToolManager *manager = PelkoToolManager::instance();
        seenLanguage = manager->uiLanguages();
        seenSettings = manager->settings();
        seenGlobalSettings = manager->globalSettings();
        *m_journal << m_name + QStringLiteral(".initialize");
        // False makes the manager delete this tool right after the call returns.
        return m_accept;
    }
    void extensionsInitialized() override
    {
        *m_journal << m_name + QStringLiteral(".extensionsInitialized");
    }
    void aboutToShutdown() override { *m_journal << m_name + QStringLiteral(".aboutToShutdown"); }

    QString seenLanguage;
    QSettings *seenSettings = nullptr;
    QSettings *seenGlobalSettings = nullptr;

private:
    QString m_name;
    QStringList *m_journal;
    bool m_accept;
};

} // namespace

class TestPelkoToolManager : public QObject
{
    Q_OBJECT

private slots:
    void givesToolsTheSettingsAndLanguage();
    void initialisesToolsThenSignalsCompletion();
    void dropsAToolThatRefusesToLoad();
    void shutsToolsDownOnceInReverseOrder();
    void instanceIsNeverNull();
};

void TestPelkoToolManager::givesToolsTheSettingsAndLanguage()
{
    QTemporaryDir dir;
    // Both settings objects are declared before the manager, so they outlive it; it keeps only
    // non-owning pointers to them.
    QSettings user(dir.filePath(QStringLiteral("pelkoclient.ini")), QSettings::IniFormat);
    QSettings languages(dir.filePath(QStringLiteral("pelkoclientlanguages.ini")),
                        QSettings::IniFormat);
    QStringList journal;
    PelkoToolManager manager;
    QCOMPARE(PelkoToolManager::instance(), &manager);
    manager.setGlobalSettings(&languages);
    manager.setSettings(&user);
    manager.setUiLanguages(QStringLiteral("zh_cn"));

    auto *tool = new FakeTool(QStringLiteral("core"), &journal);
    QVERIFY(manager.loadToolExternally(tool));
    QCOMPARE(tool->seenLanguage, QStringLiteral("zh_cn"));
    QCOMPARE(tool->seenSettings, &user);
    QCOMPARE(tool->seenGlobalSettings, &languages);
    QCOMPARE(manager.tools(), QList<ITool *>{tool});
}

void TestPelkoToolManager::initialisesToolsThenSignalsCompletion()
{
    QStringList journal;
    PelkoToolManager manager;
    // The signal writes into the same journal as the tools, which lets the comparison below show
    // that it comes after the last tool's call.
    connect(&manager, &PelkoToolManager::extensionsInitializationCompleated, this,
            [&journal] { journal << QStringLiteral("completed"); });
    QVERIFY(manager.loadToolExternally(new FakeTool(QStringLiteral("a"), &journal)));
    QVERIFY(manager.loadToolExternally(new FakeTool(QStringLiteral("b"), &journal)));
    QCOMPARE(journal, QStringList({"a.initialize", "b.initialize"}));

    manager.extensionsInitialized();
    QCOMPARE(journal, QStringList({"a.initialize", "b.initialize", "a.extensionsInitialized",
                                   "b.extensionsInitialized", "completed"}));
}

void TestPelkoToolManager::dropsAToolThatRefusesToLoad()
{
    QStringList journal;
    PelkoToolManager manager;
    // The QPointer turns null when the manager deletes the refused tool; a raw pointer would
    // dangle and could not show the deletion.
    QPointer<FakeTool> refused = new FakeTool(QStringLiteral("refused"), &journal, false);
    QVERIFY(!manager.loadToolExternally(refused));
    QVERIFY(refused.isNull());
    QVERIFY(!manager.loadToolExternally(nullptr));
    QVERIFY(manager.tools().isEmpty());

    manager.extensionsInitialized();
    // The journal holds just the initialize() entry: a refused tool is not in the list, so
    // extensionsInitialized() passes it by.
    QCOMPARE(journal, QStringList({"refused.initialize"}));
}

void TestPelkoToolManager::shutsToolsDownOnceInReverseOrder()
{
    QStringList journal;
    QPointer<FakeTool> first;
    {
        PelkoToolManager manager;
        first = new FakeTool(QStringLiteral("a"), &journal);
        QVERIFY(manager.loadToolExternally(first));
        QVERIFY(manager.loadToolExternally(new FakeTool(QStringLiteral("b"), &journal)));
        // Drops the two initialize() entries so that the comparison below sees shutdown calls
        // alone.
        journal.clear();
        manager.shutdown();
        // The repeated call must add nothing: the journal stays at two entries, b before a, the
        // reverse of the load order.
        manager.shutdown();
        QCOMPARE(journal, QStringList({"b.aboutToShutdown", "a.aboutToShutdown"}));
        // Shutdown leaves the tools alive; they go when the manager's scope closes.
        QVERIFY(!first.isNull());
    }
    // The manager owns its tools.
    QVERIFY(first.isNull());
}

void TestPelkoToolManager::instanceIsNeverNull()
{
    PelkoToolManager *fallback = PelkoToolManager::instance();
    QVERIFY(fallback);
    QVERIFY(fallback->uiLanguages().isEmpty());
    QVERIFY(!fallback->settings());
    {
        PelkoToolManager manager;
        QCOMPARE(PelkoToolManager::instance(), &manager);
    }
    // With the inner manager gone, instance() returns the same fallback object as before, not a
    // new one.
    QCOMPARE(PelkoToolManager::instance(), fallback);
}

// Runs with a QCoreApplication, as these tests need no widgets. The moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPelkoToolManager)
#include "tst_pelkotoolmanager.moc"
