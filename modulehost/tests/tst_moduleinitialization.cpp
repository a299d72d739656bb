#include <modulehost/moduleinitialization.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_digitalMatrix/digitalmatrixconfigsignals.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/matrixmoduleconfig.h>

#include <serversetup/serversetup_sim.h>

#include <QPointer>
#include <QtTest>

using namespace MODULEHost;

namespace {

template <typename T> int objectsOf()
{
    return qApp->findChildren<T *>(QString(), Qt::FindDirectChildrenOnly).size();
}

// The position among the application object's children: the order of creation.
template <typename T> int creationOrderOf()
{
    return qApp->children().indexOf(qApp->findChild<T *>(QString(), Qt::FindDirectChildrenOnly));
}

int callsNamed(const std::string &name)
{
    int count = 0;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
        count += call.name == name;
    return count;
}

// Counts the language changes the application object is told of: one per
// translator installed.
class LanguageChanges : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::LanguageChange;
        return false;
    }
};

} // namespace

// The start-up installer of the module libraries.
class tst_ModuleInitialization : public QObject
{
    Q_OBJECT

private slots:
    void isOneObjectUntilReleased()
    {
        QPointer<ModuleInitialization> first = ModuleInitialization::instance();
        QVERIFY(first);
        QCOMPARE(ModuleInitialization::instance(), first.data());
        QCOMPARE(first->parent(), qApp);

        ModuleInitialization::release();
        QVERIFY(!first);
        QPointer<ModuleInitialization> second = ModuleInitialization::instance();
        QVERIFY(second);
        ModuleInitialization::release();
        ModuleInitialization::release(); // none left: nothing happens
        QVERIFY(!second);
    }

    void createsEachModuleOnceAndInstallsNoTranslator()
    {
        ServerSetupSim::clearCalls();
        LanguageChanges changes;
        qApp->installEventFilter(&changes);
        ModuleInitialization::instance()->installTranslator();
        ModuleInitialization::instance()->installTranslator();
        qApp->removeEventFilter(&changes);

        QCOMPARE(objectsOf<PELKO_ALARM_MODULE::AlarmModuleConfig>(), 1);
        QCOMPARE(objectsOf<PELKO_ALARM_MODULE::AlarmConfigSignals>(), 1);
        QCOMPARE(objectsOf<PELKO_ALARM_MODULE::AlarmInteractionPort>(), 1);
        QCOMPARE(objectsOf<PELKO_ALARM_MODULE::AlarmServerSetup>(), 1);
        // One alarm interface, its callbacks registered once.
        QCOMPARE(callsNamed("alarm RegisterCallback"), 1);
        QCOMPARE(callsNamed("alarm setAlarmEvent"), 1);
        // Then the digital-matrix module: its hub, then its port over both
        // decoders, the X86 decoder's callbacks registered once.
        QCOMPARE(objectsOf<PELKO_DIGITALMATRIX_MODULE::MatrixModuleConfig>(), 1);
        QCOMPARE(objectsOf<PELKO_DIGITALMATRIX_MODULE::DigitalMatrixConfigSignals>(), 1);
        QCOMPARE(objectsOf<PELKO_DIGITALMATRIX_MODULE::DigitalMatrixInteractionPort>(), 1);
        QCOMPARE(callsNamed("matrix RegisterCallback"), 1);
        QVERIFY(creationOrderOf<PELKO_ALARM_MODULE::AlarmModuleConfig>() <
                creationOrderOf<PELKO_DIGITALMATRIX_MODULE::MatrixModuleConfig>());
        QVERIFY(creationOrderOf<PELKO_DIGITALMATRIX_MODULE::DigitalMatrixConfigSignals>() <
                creationOrderOf<PELKO_DIGITALMATRIX_MODULE::DigitalMatrixInteractionPort>());
        QCOMPARE(changes.count, 0);
    }
};

QTEST_MAIN(tst_ModuleInitialization)
#include "tst_moduleinitialization.moc"
