#include <Pelko_alarm/alarmvideorelation.h>

#include "storagefolder.h"

#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <sys/stat.h>

using namespace PELKO_ALARM_MODULE;

class tst_AlarmVideoRelation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartCreatesFolderFileAndTable_data();
    void firstStartCreatesFolderFileAndTable();
    void createsTheStoreOwnerOnly();
    void emptyFileNameIsNotStored();
    void laterNameForTheSameAlarmReplacesTheFirst();
    void oneRecordingBelongsToManyAlarms();
    void valuesAreBoundNotSpliced();
    void manyCutsAreAllStoredInOrder();
    void recordingCountsOnlyInsideTheStorage_data();
    void recordingCountsOnlyInsideTheStorage();
    void missingStorageMeansNoRecording();

private:
    AlarmVideoRelation *store() { return AlarmVideoRelation::instance(); }
    // The table names and row count of the store's file, read by a connection
    // of the test's own.
    static QStringList tables();

    StorageFolder *m_folder = nullptr;
};

void tst_AlarmVideoRelation::init()
{
    m_folder = new StorageFolder;
    QVERIFY(m_folder->open());
}

void tst_AlarmVideoRelation::cleanup()
{
    AlarmVideoRelation::release();
    delete m_folder;
    m_folder = nullptr;
}

QStringList tst_AlarmVideoRelation::tables()
{
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(QStringLiteral("AlarmConfig/AlarmLocalDB.db"));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"
                                           " ORDER BY name"),
                            db);
            while (query.next())
                names << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    return names;
}

void tst_AlarmVideoRelation::firstStartCreatesFolderFileAndTable_data()
{
    QTest::addColumn<bool>("otherTable");
    QTest::newRow("empty folder") << false;
    QTest::newRow("file holding another table") << true;
}

void tst_AlarmVideoRelation::firstStartCreatesFolderFileAndTable()
{
    QFETCH(bool, otherTable);
    QStringList expected{QStringLiteral("alarmVideoRelation")};
    if (otherTable) {
        QVERIFY(QDir().mkpath(QStringLiteral("AlarmConfig")));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(QStringLiteral("AlarmConfig/AlarmLocalDB.db"));
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (x text)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        expected.append(QStringLiteral("notes"));
    } else {
        QVERIFY(!QFileInfo::exists(QStringLiteral("AlarmConfig")));
    }

    QVERIFY(store()->isOpen());
    QVERIFY(QFileInfo(QStringLiteral("AlarmConfig/AlarmLocalDB.db")).isFile());
    QCOMPARE(tables(), expected);
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("x.mp4")});
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("x.mp4"));

    // A second start finds its rows.
    AlarmVideoRelation::release();
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("x.mp4"));
    QCOMPARE(tables(), expected);
}

void tst_AlarmVideoRelation::createsTheStoreOwnerOnly()
{
    const mode_t oldMask = ::umask(022);
    const auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
    QVERIFY(store()->isOpen());
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("x.mp4")});
    store()->flush();
    struct stat info = {};
    QCOMPARE(::stat("AlarmConfig/AlarmLocalDB.db", &info), 0);
    QCOMPARE(QString::number(info.st_mode & 0777, 8), QStringLiteral("600"));
}

void tst_AlarmVideoRelation::emptyFileNameIsNotStored()
{
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("first.mp4")});
    store()->addRelation({QStringLiteral("a1"), QString()});
    store()->addRelations({{QStringLiteral("a2"), QString()}});
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("first.mp4"));
    const AlarmVideoRelationInfo none = store()->getRelationByAlarmGuid(QStringLiteral("a2"));
    QVERIFY(none.alarmGuid.isEmpty() && none.videoFileName.isEmpty());
}

void tst_AlarmVideoRelation::laterNameForTheSameAlarmReplacesTheFirst()
{
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("first.mp4")});
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("second.mp4")});
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("second.mp4"));
    // A cut stores its alarms in one go, with the same rule.
    store()->addRelations({{QStringLiteral("a1"), QStringLiteral("third.mp4")},
                           {QStringLiteral("a2"), QStringLiteral("third.mp4")}});
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("third.mp4"));
    QCOMPARE(store()->getRelationByVideoFileName(QStringLiteral("first.mp4")).size(), 0);
    QCOMPARE(store()->getRelationByVideoFileName(QStringLiteral("third.mp4")).size(), 2);
}

void tst_AlarmVideoRelation::oneRecordingBelongsToManyAlarms()
{
    store()->addRelations({{QStringLiteral("a1"), QStringLiteral("cut.mp4")},
                           {QStringLiteral("a2"), QStringLiteral("cut.mp4")},
                           {QStringLiteral("a3"), QStringLiteral("other.mp4")}});
    QStringList guids;
    for (const AlarmVideoRelationInfo &row :
         store()->getRelationByVideoFileName(QStringLiteral("cut.mp4")))
        guids << row.alarmGuid;
    guids.sort();
    QCOMPARE(guids, (QStringList{QStringLiteral("a1"), QStringLiteral("a2")}));

    store()->updateRelation({QStringLiteral("a1"), QStringLiteral("moved.mp4")});
    store()->deleteRelationByVideoFileName(QStringLiteral("cut.mp4"));
    QVERIFY(store()->getRelationByAlarmGuid(QStringLiteral("a2")).alarmGuid.isEmpty());
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("moved.mp4"));
    store()->deleteRelationByAlarmGuid(QStringLiteral("a1"));
    QVERIFY(store()->getRelationByAlarmGuid(QStringLiteral("a1")).alarmGuid.isEmpty());
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a3")).videoFileName,
             QStringLiteral("other.mp4"));
}

void tst_AlarmVideoRelation::valuesAreBoundNotSpliced()
{
    const QString guid = QStringLiteral("x' OR '1'='1");
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("one.mp4")});
    store()->addRelation({guid, QStringLiteral("it's.mp4")});
    QCOMPARE(store()->getRelationByAlarmGuid(guid).videoFileName, QStringLiteral("it's.mp4"));
    store()->deleteRelationByAlarmGuid(guid);
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("one.mp4"));
}

// Cuts come faster than the disk syncs: none is lost, a read right after an
// add finds it, the later cut of an alarm wins, and the store's end writes
// what it still holds.
void tst_AlarmVideoRelation::manyCutsAreAllStoredInOrder()
{
    const QString again = QStringLiteral("again");
    for (int cut = 0; cut < 200; ++cut) {
        const QString file = QStringLiteral("cut%1.mp4").arg(cut);
        QList<AlarmVideoRelationInfo> relations;
        for (int i = 0; i < 10; ++i)
            relations.append({QStringLiteral("a%1").arg(cut * 10 + i), file});
        relations.append({again, file});
        store()->addRelations(relations);
        if (cut == 100)
            QCOMPARE(store()->getRelationByAlarmGuid(again).videoFileName, file);
    }
    AlarmVideoRelation::release();

    int rows = 0;
    QString lastCut;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(QStringLiteral("AlarmConfig/AlarmLocalDB.db"));
        QVERIFY(db.open());
        QSqlQuery count(QStringLiteral("SELECT count(*) FROM alarmVideoRelation"), db);
        QVERIFY(count.next());
        rows = count.value(0).toInt();
        QSqlQuery last(db);
        QVERIFY(last.prepare(
            QStringLiteral("SELECT videoFileName FROM alarmVideoRelation WHERE alarmGuid = ?")));
        last.addBindValue(again);
        QVERIFY(last.exec() && last.next());
        lastCut = last.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    QCOMPARE(rows, 2001);
    QCOMPARE(lastCut, QStringLiteral("cut199.mp4"));
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1999")).videoFileName,
             QStringLiteral("cut199.mp4"));
}

void tst_AlarmVideoRelation::recordingCountsOnlyInsideTheStorage_data()
{
    // Names relative to the storage folder unless they start with "/"; "@"
    // stands for the storage folder, "^" for the program folder.
    QTest::addColumn<QString>("existing"); // a file made before the look-up, or empty
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("counts");
    QTest::newRow("relative name inside") << "20240301/KX5-01-081500.mp4"
                                          << "20240301/KX5-01-081500.mp4" << true;
    QTest::newRow("absolute name inside") << "a.mp4"
                                          << "@/a.mp4" << true;
    QTest::newRow("missing file") << QString() << "20240301/gone.mp4" << false;
    QTest::newRow("empty name") << "a.mp4" << QString() << false;
    QTest::newRow("a folder, not a file") << "day/a.mp4"
                                          << "day" << false;
    QTest::newRow("dot-dot out of the storage") << "^/secret.txt"
                                                << "../secret.txt" << false;
    QTest::newRow("absolute name outside") << "^/secret.txt"
                                           << "^/secret.txt" << false;
    QTest::newRow("storage folder's name as a prefix") << "^/records2/a.mp4"
                                                       << "../records2/a.mp4" << false;
    QTest::newRow("link leading out") << "^/secret.txt"
                                      << "link.mp4" << false;
}

void tst_AlarmVideoRelation::recordingCountsOnlyInsideTheStorage()
{
    QFETCH(QString, existing);
    QFETCH(QString, stored);
    QFETCH(bool, counts);
    const auto resolve = [this](QString name) {
        name.replace(QLatin1Char('@'), m_folder->storage);
        name.replace(QLatin1Char('^'), m_folder->program.path());
        return name;
    };
    QString made;
    if (!existing.isEmpty()) {
        const QString path = resolve(existing);
        made = StorageFolder::write(QDir(m_folder->storage).absoluteFilePath(path));
        QVERIFY(!made.isEmpty());
    }
    if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("link leading out"))
        QVERIFY(QFile::link(made, QDir(m_folder->storage).filePath(QStringLiteral("link.mp4"))));

    store()->addRelation({QStringLiteral("a1"), resolve(stored)});
    QCOMPARE(store()->isAlarmHasVideoRecording(QStringLiteral("a1")), counts);
    const QString path = AlarmVideoRelation::recordingPath(resolve(stored));
    QCOMPARE(path.isEmpty(), !counts);
    if (counts)
        QCOMPARE(path, QFileInfo(made).canonicalFilePath());
}

void tst_AlarmVideoRelation::missingStorageMeansNoRecording()
{
    QVERIFY(!StorageFolder::write(m_folder->storage + QStringLiteral("/a.mp4")).isEmpty());
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("a.mp4")});
    QVERIFY(store()->isAlarmHasVideoRecording(QStringLiteral("a1")));
    QVERIFY(QDir(m_folder->storage).removeRecursively());
    QVERIFY(!store()->isAlarmHasVideoRecording(QStringLiteral("a1")));
}

QTEST_MAIN(tst_AlarmVideoRelation)
#include "tst_alarmvideorelation.moc"
