/*
 * Checks the object that starts the module libraries: that it is a single instance until released,
 * and that its installer builds the storage, alarm and digital-matrix modules once and in that
 * order. The evidence comes from outside the installer: counts of live objects, their order of
 * creation, the calls the simulated interfaces logged and the number of language changes. The
 * tests share process-wide state, so the call log is cleared and the change counter set up before
 * the installer runs. The last test repeats the installation under Chinese, where one catalog is
 * expected.
 */
#include <modulehost/moduleinitialization.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_digitalMatrix/digitalmatrixconfigsignals.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/matrixmoduleconfig.h>
#include <Pelko_storage/storageconfigsignals.h>
#include <Pelko_storage/storageinteractionport.h>
#include <Pelko_storage/storagemoduleconfig.h>

#include <modulestart.h>
#include <serversetup/serversetup_sim.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QPointer>
#include <QtTest>

using namespace MODULEHost;

using modulestart::creationOrderOf;
using modulestart::objectsOf;

// The start-up installer of the module libraries.
class tst_ModuleInitialization : public QObject
{
    Q_OBJECT

private slots:
    void isOneObjectUntilReleased()
    {
        // QPointer turns null when its object is destroyed, so the checks on it after release()
        // prove a real deletion and not just a forgotten pointer.
        QPointer<ModuleInitialization> first = ModuleInitialization::instance();
        QVERIFY(first);
        QCOMPARE(ModuleInitialization::instance(), first.data());
        // The application object is the parent, so an instance that is never released still goes
        // down with it.
        QCOMPARE(first->parent(), qApp);

        ModuleInitialization::release();
        QVERIFY(!first);
        // After a release the next instance() call builds a new object, so a pointer kept from
        // before must not be used.
        QPointer<ModuleInitialization> second = ModuleInitialization::instance();
        QVERIFY(second);
        ModuleInitialization::release();
        ModuleInitialization::release(); // none left: nothing happens
        QVERIFY(!second);
    }

    void createsEachModuleOnceAndInstallsNoTranslator()
    {
        // Calls logged earlier in the process would spoil the exact counts below, so the log
        // starts empty.
        ServerSetupSim::clearCalls();
        modulestart::LanguageChanges changes;
        ModuleInitialization::instance()->installTranslator();
        // The second run is the point of the test: if it built a module or registered a callback
        // again, the counts of 1 below would read 2.
        ModuleInitialization::instance()->installTranslator();

        // The storage module first: its hub, then its port over both storage
        // interfaces, the Windows one's callbacks registered once.
        QCOMPARE(objectsOf<PELKO_STORAGE_MODULE::StorageModuleConfig>(), 1);
        QCOMPARE(objectsOf<PELKO_STORAGE_MODULE::StorageConfigSignals>(), 1);
        QCOMPARE(objectsOf<PELKO_STORAGE_MODULE::StorageInteractionPort>(), 1);
        QCOMPARE(modulestart::countCalls("store RegisterCallback"), 1);
        QVERIFY(creationOrderOf<PELKO_STORAGE_MODULE::StorageConfigSignals>() <
                creationOrderOf<PELKO_STORAGE_MODULE::StorageInteractionPort>());
        // The order is compared between the modules' config objects, and within a module between
        // hub and port. An installer that builds everything but in another order fails here.
        QVERIFY(creationOrderOf<PELKO_STORAGE_MODULE::StorageModuleConfig>() <
                creationOrderOf<PELKO_ALARM_MODULE::AlarmModuleConfig>());
        // Then the alarm module.
        QCOMPARE(objectsOf<PELKO_ALARM_MODULE::AlarmModuleConfig>(), 1);
        QCOMPARE(objectsOf<PELKO_ALARM_MODULE::AlarmConfigSignals>(), 1);
        QCOMPARE(objectsOf<PELKO_ALARM_MODULE::AlarmInteractionPort>(), 1);
        QCOMPARE(objectsOf<PELKO_ALARM_MODULE::AlarmServerSetup>(), 1);
        // One alarm interface, its callbacks registered once.
        QCOMPARE(modulestart::countCalls("alarm RegisterCallback"), 1);
        QCOMPARE(modulestart::countCalls("alarm setAlarmEvent"), 1);
        // Then the digital-matrix module: its hub, then its port over both
        // decoders, the X86 decoder's callbacks registered once.
        QCOMPARE(objectsOf<PELKO_DIGITALMATRIX_MODULE::MatrixModuleConfig>(), 1);
        QCOMPARE(objectsOf<PELKO_DIGITALMATRIX_MODULE::DigitalMatrixConfigSignals>(), 1);
        QCOMPARE(objectsOf<PELKO_DIGITALMATRIX_MODULE::DigitalMatrixInteractionPort>(), 1);
        QCOMPARE(modulestart::countCalls("matrix RegisterCallback"), 1);
        QVERIFY(creationOrderOf<PELKO_ALARM_MODULE::AlarmModuleConfig>() <
                creationOrderOf<PELKO_DIGITALMATRIX_MODULE::MatrixModuleConfig>());
        QVERIFY(creationOrderOf<PELKO_DIGITALMATRIX_MODULE::DigitalMatrixConfigSignals>() <
                creationOrderOf<PELKO_DIGITALMATRIX_MODULE::DigitalMatrixInteractionPort>());
        // No language has been set in this test, so even two runs of the installer must leave the
        // application's translators alone.
        QCOMPARE(changes.count, 0);
    }

    // The language is chosen before the installers run: under Chinese the
    // storage module installs its own catalog, the only module that has one.
    void installsTheStorageCatalogUnderChinese()
    {
        PelkoToolExt::PelkoToolManager tools;
        // The language has to be set before the installer runs, because the installer decides by
        // it whether to load the catalog.
        tools.setUiLanguages(QStringLiteral("zh_cn"));
        modulestart::LanguageChanges changes;
        ModuleInitialization::instance()->installTranslator();
        QCOMPARE(changes.count, 1);
        // The count alone would also pass for an empty catalog, so one text is looked up in the
        // storage module's own translation context.
        QCOMPARE(
            QCoreApplication::translate("PELKO_STORAGE_MODULE::CustomSearchEdit", "Search ..."),
            QStringLiteral("搜索 ..."));
        PELKO_STORAGE_MODULE::StorageModuleConfig::release();
    }
};

QTEST_MAIN(tst_ModuleInitialization)
#include "tst_moduleinitialization.moc"
