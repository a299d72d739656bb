// What large vector graphics cost the map picture reader, against Qt's own
// read of them: the checks of documents whose type declares many entities,
// and the memory of plans for which Qt's renderer needs gigabytes. Each row
// reads tens of MiB with Qt's reader too, so they run apart from the other
// map picture tests.
#include <mappicture_p.h>

#include "svgplans.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace MODULEHost;

class tst_MapPictureCosts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void checksCostAboutWhatQtsReadDoes_data();
    void checksCostAboutWhatQtsReadDoes();
    void plainPlansAreTakenWithQtsPixels_data();
    void plainPlansAreTakenWithQtsPixels();

private:
    // The document as a file of the folder; empty when it was not written.
    QString written(const QByteArray &svg)
    {
        const QString path = m_folder.filePath(QStringLiteral("plan.svg"));
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       file.write(svg) == svg.size()
                   ? path
                   : QString();
    }

    QTemporaryDir m_folder;
};

// Documents whose type declares many entities: Qt's reader keeps each
// declaration in a table, and the checks refuse such a type at once, past
// more declarations than any floor plan makes. The whole read, checks
// included, costs no more than twice Qt's own read of the file.
void tst_MapPictureCosts::checksCostAboutWhatQtsReadDoes_data()
{
    QTest::addColumn<QByteArray>("svg");
    const qint64 size = qint64(8) << 20;
    QTest::newRow("8 MiB of distinct entity declarations") << SvgPlans::entityDeclarations(size);
    QTest::newRow("8 MiB of entities each naming the one before") << SvgPlans::entityChain(size);
}

void tst_MapPictureCosts::checksCostAboutWhatQtsReadDoes()
{
    QFETCH(QByteArray, svg);
    const QString path = written(svg);
    QVERIFY(!path.isEmpty());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!QImageReader(path).read().isNull());
    const qint64 qt = clock.restart();
    MapPicture picture;
    const bool taken = readMapPicture(path, picture);
    const qint64 ours = clock.elapsed();
    qInfo("ours %lld ms, Qt's %lld ms", ours, qt);
    QVERIFY2(ours <= 2 * qt, qPrintable(QStringLiteral("%1 ms against %2").arg(ours).arg(qt)));
    QVERIFY(!taken);
}

// Qt's renderer keeps some KiB for every path it draws, a few hundred bytes
// for every text or shape: plans it shows within the time cap need more
// than any picture within the bounds, up to gigabytes. Each is taken, with
// Qt's pixels; a plan of 20 MiB of paths needs 2.4 GiB.
void tst_MapPictureCosts::plainPlansAreTakenWithQtsPixels_data()
{
    QTest::addColumn<QByteArray>("svg");
    const qint64 MiB = qint64(1) << 20;
    QTest::newRow("20 MiB of paths alone")
        << SvgPlans::planOfSize(SvgPlans::Rooms::PathsAlone, 20 * MiB);
    QTest::newRow("2 MiB of rooms, each a path and a label")
        << SvgPlans::planOfSize(SvgPlans::Rooms::PathsAndLabels, 2 * MiB);
    QTest::newRow("4 MiB of rectangles")
        << SvgPlans::planOfSize(SvgPlans::Rooms::Rectangles, 4 * MiB);
}

void tst_MapPictureCosts::plainPlansAreTakenWithQtsPixels()
{
    QFETCH(QByteArray, svg);
    const QString path = written(svg);
    QVERIFY(!path.isEmpty());
    MapPicture picture;
    QVERIFY(readMapPicture(path, picture));
    qInfo("the reader's peak: %lld MiB", picture.readerPeakKiB >> 10);
    const QImage qt = QImageReader(path).read();
    QCOMPARE(picture.image.size(), qt.size());
    QCOMPARE(picture.image.format(), qt.format());
    QVERIFY(picture.image == qt);
}

QTEST_MAIN(tst_MapPictureCosts)
#include "tst_mappicturecosts.moc"
