#include <modulehost/grouporder.h>

#include <QLocale>
#include <QtTest>

using namespace MODULEHost;

// The order of the group list: each name goes after the last one that does not
// sort after it.
class tst_GroupOrder : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void namesArriveInOrder_data();
    void namesArriveInOrder();
};

void tst_GroupOrder::namesArriveInOrder_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("arriving");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("b, a, c") << "en_US" << QStringList{"b", "a", "c"} << QStringList{"a", "b", "c"};
    // Tagged by arrival: the second "b" goes after the first.
    QTest::newRow("equal names keep their arrival")
        << "en_US" << QStringList{"b#1", "a", "b#2"} << QStringList{"a", "b#1", "b#2"};
    QTest::newRow("Chinese by the locale's collation, not code point")
        << "zh_CN" << QStringList{"北区", "安区", "中区"} << QStringList{"安区", "北区", "中区"};
}

void tst_GroupOrder::namesArriveInOrder()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, arriving);
    QFETCH(QStringList, listed);
    QLocale::setDefault(QLocale(locale));
    QStringList names;
    QStringList tagged;
    for (const QString &arrival : arriving) {
        const QString name = arrival.section(QLatin1Char('#'), 0, 0);
        const int position = groupInsertPosition(names, name);
        names.insert(position, name);
        tagged.insert(position, arrival);
    }
    QCOMPARE(tagged, listed);
}

QTEST_MAIN(tst_GroupOrder)
#include "tst_grouporder.moc"
