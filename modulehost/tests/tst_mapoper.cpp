/*
 * Drives the MapOper singleton through real picture files, a SQLite database and a graphics scene.
 * MapEditorStore supplies a program folder, areas, channels and pictures; the tests then compare
 * what has to agree: the files in electroicMap, the rows of mapInfo and pointInfo, and the items
 * in the scene. Paths are relative, so the current directory decides which store is meant: a test
 * that changes it calls initDataBase there, and at its end goes back and calls it again. The
 * singleton and its scene carry over between tests, so tests that store a picture make an area of
 * their own.
 */
#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>

#include "mapeditorstore.h"
#include "partialpictures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsSvgItem>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>

using namespace MODULEHost;

namespace {

// SQLite keeps the text of the statement in sqlite_master and the tests compare with it character
// by character, so the spacing here is part of the expectation.
const char *const MapInfoStatement =
    "CREATE TABLE mapInfo ( areasUid text PRIMARY KEY, mapSuffix text, hasMap bool)";
// The key is the point's own id, not the channel's, so one channel can stand on a map more than
// once.
const char *const PointInfoStatement = "CREATE TABLE pointInfo( channelPointUid text PRIMARY KEY, "
                                       "channelUid text, areasUid text, posX int, posY int)";

// Every file under the folder, relative to it, sorted.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden files are listed too, so that a temporary file with a leading dot would show up in a
    // comparison of before and after.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order; sorting makes two listings comparable.
    files.sort();
    return files;
}

// The item that is not a point: the picture, or null.
QGraphicsItem *pictureItem()
{
    // Returns the first such item, so a second picture left in the scene would go unnoticed here;
    // replaceMapDropsOldPictureAndPoints counts the items for that reason.
    for (QGraphicsItem *item : MapOper::instance()->scene()->items()) {
        if (!dynamic_cast<MapPoint *>(item))
            return item;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the slots in the order they are declared, with init before each data row.
// freshStartCreatesFolderFileAndTables therefore comes first, while the database is still as
// start-up made it. A slot ending in _data fills the rows for the slot of the same name without
// that ending.
class tst_MapOper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void freshStartCreatesFolderFileAndTables();
    void databaseWithOneTableGetsTheOther_data();
    void databaseWithOneTableGetsTheOther();
    void addMapCopiesShowsAndRecords();
    void svgSuffixDecidesTheItemKind_data();
    void svgSuffixDecidesTheItemKind();
    void vectorMapIsDrawnFromThePictureTheReaderMade();
    void deleteMapRemovesFilePointsAndRow();
    void replaceMapDropsOldPictureAndPoints();
    void replaceWithTheAreasOwnFileKeepsThePicture();
    void pictureIsTakenOnlyWhenItDecodesWhole_data();
    void pictureIsTakenOnlyWhenItDecodesWhole();
    void failedCopyChangesNothing_data();
    void failedCopyChangesNothing();
    void unsafeGuidTouchesNoFile_data();
    void unsafeGuidTouchesNoFile();
    void pointOfAMissingChannelIsHiddenAndKept();
    void removeChannelPointsTellsWhenNoneIsLeft_data();
    void removeChannelPointsTellsWhenNoneIsLeft();
    void deleteSelectedPointsReturnsTheirChannels();
    void createsItsFilesOwnerOnly();
    void storedPictureTooLargeIsNotDecoded();
    void greyPictureStoredEarlierShowsAsQtShowsIt_data();
    void greyPictureStoredEarlierShowsAsQtShowsIt();
    void storeThatCannotOpenStoresNothingAndSaysSo();
    void readUnderAnotherProgramsLockGivesUpAndChangesNothing_data();
    void readUnderAnotherProgramsLockGivesUpAndChangesNothing();
    void pictureLeftByADeleteIsReplacedByTheNextAdd();

private:
    // A new area with a picture, shown; its guid.
    QString shownAreaWithMap(const QString &name);
    QStringList areaRows(const QString &table, const QString &area);

    // Shared by the whole run: areas, channels and files made by one test are still there in the
    // next.
    MapEditorStore m_store;
};

void tst_MapOper::initTestCase()
{
    QVERIFY(m_store.start());
    // Checked between starting the fixture and the first instance() call, so that the folder found
    // later is known to be MapOper's work.
    QVERIFY(!QFileInfo::exists(QStringLiteral("electroicMap")));
    QVERIFY(MapOper::instance());
}

void tst_MapOper::init()
{
    // The edit mode lives in the singleton and would otherwise carry over from the test before.
    MapOper::instance()->setEditMode(0);
}

void tst_MapOper::cleanupTestCase()
{
    m_store.close();
}

// QVERIFY returns without a value and cannot be used in a function with a result, so a failure
// comes back as an empty guid for the caller to check.
QString tst_MapOper::shownAreaWithMap(const QString &name)
{
    const QString area = m_store.addArea(name);
    if (area.isEmpty() || !MapOper::instance()->addMap(m_store.picture(name + ".png"), area))
        return QString();
    // Makes this the current area. addChannelPoint is given no area, so the tests that add points
    // depend on this call.
    MapOper::instance()->showAreaMap(area);
    return area;
}

// Gives the rows in the order they were inserted, columns joined by a bar: "guid|png|1" for
// mapInfo, "channel|5|6" for pointInfo. The point's own id is left out, as a test cannot know it
// beforehand.
QStringList tst_MapOper::areaRows(const QString &table, const QString &area)
{
    const QString columns = table == QLatin1String("mapInfo")
                                ? QStringLiteral("areasUid, mapSuffix, hasMap")
                                : QStringLiteral("channelUid, posX, posY");
    return m_store.rows(QStringLiteral("select %1 from %2 where areasUid = '%3' order by rowid")
                            .arg(columns, table, area));
}

void tst_MapOper::freshStartCreatesFolderFileAndTables()
{
    QVERIFY(QFileInfo(QStringLiteral("electroicMap/electroicMap.db")).isFile());
    QCOMPARE(m_store.rows("select sql from sqlite_master where type = 'table' order by name"),
             (QStringList{MapInfoStatement, PointInfoStatement}));
    // An area without a row must still get an answer, one that says it has no map.
    QCOMPARE(MapOper::instance()->areaMapInfo(QStringLiteral("never seen")).hasMap, false);
}

void tst_MapOper::databaseWithOneTableGetsTheOther_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("added");
    // The existing table has a column more, to show that it is kept as it was.
    QTest::newRow("mapInfo only") << "CREATE TABLE mapInfo (areasUid text, extra int)"
                                  << PointInfoStatement;
    QTest::newRow("pointInfo only")
        << "CREATE TABLE pointInfo (channelPointUid text, extra int)" << MapInfoStatement;
}

void tst_MapOper::databaseWithOneTableGetsTheOther()
{
    QFETCH(QString, existing);
    QFETCH(QString, added);
    QTemporaryDir program;
    QVERIFY(QDir(program.path()).mkpath(QStringLiteral("electroicMap")));
    // From here on the relative path leads to a second program folder, whose database gets one
    // table before MapOper opens it.
    QVERIFY(QDir::setCurrent(program.path()));
    // rows() also runs statements that return nothing; this one creates the table, so the expected
    // result is an empty list.
    QCOMPARE(m_store.rows(existing), QStringList());

    MapOper::instance()->initDataBase();
    QStringList expected{existing, added};
    // Both sides are ordered by the statement's text, so it does not matter which of the two
    // tables was there first.
    expected.sort();
    QCOMPARE(m_store.rows("select sql from sqlite_master where type = 'table' order by sql"),
             expected);

    // Goes back before the temporary folder is deleted, and reopens the shared database, which the
    // later tests use through the same singleton.
    QVERIFY(QDir::setCurrent(m_store.folder.path()));
    MapOper::instance()->initDataBase();
}

void tst_MapOper::addMapCopiesShowsAndRecords()
{
    MapOper *store = MapOper::instance();
    const QString area = m_store.addArea(QStringLiteral("hall"));
    const QString first = m_store.picture(QStringLiteral("first.png"), 40, 30);
    QVERIFY(store->addMap(first, area));
    const QString stored = QStringLiteral("electroicMap/%1.png").arg(area);
    // Comparing bytes shows that the picture is copied as it is and not decoded and saved again.
    QCOMPARE(fileContents(stored), fileContents(first));
    auto *picture = dynamic_cast<QGraphicsPixmapItem *>(pictureItem());
    QVERIFY(picture);
    QCOMPARE(picture->pixmap().size(), QSize(40, 30));
    // The scene takes the size of the picture, here 40 x 30, with its origin at 0,0.
    QCOMPARE(store->scene()->sceneRect(), QRectF(0, 0, 40, 30));
    QCOMPARE(areaRows("mapInfo", area), QStringList{area + "|png|1"});
    QVERIFY(store->areaMapInfo(area).hasMap);

    // A second picture of the same suffix overwrites the file, and no
    // temporary file is left behind.
    const QString second = m_store.picture(QStringLiteral("second.png"), 50, 20, Qt::red);
    QVERIFY(store->addMap(second, area));
    QCOMPARE(fileContents(stored), fileContents(second));
    QCOMPARE(areaRows("mapInfo", area), QStringList{area + "|png|1"});
    // The pattern matches names that begin with the guid, hidden ones included, so a leftover such
    // as the guid with another ending would be listed beside the picture.
    QCOMPARE(
        QDir(QStringLiteral("electroicMap")).entryList({area + '*'}, QDir::Files | QDir::Hidden),
        QStringList{area + ".png"});
}

void tst_MapOper::svgSuffixDecidesTheItemKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("vector");
    QTest::newRow("lower case") << "plan.svg" << true;
    // The comparison is case sensitive: in capitals the same drawing becomes a pixmap item.
    QTest::newRow("capitals") << "plan.SVG" << false;
}

void tst_MapOper::svgSuffixDecidesTheItemKind()
{
    QFETCH(QString, name);
    QFETCH(bool, vector);
    const QString path = m_store.folder.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Both rows write the same document, so the name alone can make the difference.
    file.write("<svg xmlns='http://www.w3.org/2000/svg' width='60' height='40'>"
               "<rect width='60' height='40' fill='green'/></svg>");
    file.close();

    // Loads straight from the path: no area, no copy in electroicMap and no row are involved.
    MapOper::instance()->loadMapPicture(path);
    QGraphicsItem *item = pictureItem();
    QVERIFY(item);
    QCOMPARE(dynamic_cast<QGraphicsSvgItem *>(item) != nullptr, vector);
    QCOMPARE(dynamic_cast<QGraphicsPixmapItem *>(item) != nullptr, !vector);
}

// The client reads no document: the map is the picture the reader rendered,
// drawn again as it stands at every repaint.
void tst_MapOper::vectorMapIsDrawnFromThePictureTheReaderMade()
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='40'>"
                           "<rect width='60' height='40' fill='teal'/>"
                           "<circle cx='30' cy='20' r='15' fill='orange'/></svg>";
    const QString path = m_store.write(QStringLiteral("drawn.svg"), svg);
    QVERIFY(!path.isEmpty());
    MapOper::instance()->loadMapPicture(path);
    auto *item = dynamic_cast<QGraphicsSvgItem *>(pictureItem());
    QVERIFY(item);
    // The item is of the SVG class, yet its renderer was never given a document, so the item must
    // paint from the finished picture.
    QVERIFY(!item->renderer()->isValid());
    QCOMPARE(item->boundingRect(), QRectF(0, 0, 60, 40));

    QImage expected = QImage::fromData(svg);
    QVERIFY(!expected.isNull());
    // The second round shows that painting neither uses up nor alters the stored picture.
    for (int repaint = 0; repaint < 2; ++repaint) {
        QImage drawn(60, 40, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        // Source and target are both 60 x 40, so the scene is drawn one to one and no scaling
        // disturbs the comparison of pixels.
        MapOper::instance()->scene()->render(&painter, QRectF(0, 0, 60, 40), QRectF(0, 0, 60, 40));
        painter.end();
        // QImage counts images of different formats as unequal, so the reference is converted to
        // the format that was painted on.
        QCOMPARE(drawn, expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

void tst_MapOper::deleteMapRemovesFilePointsAndRow()
{
    MapOper *store = MapOper::instance();
    const QString area = shownAreaWithMap(QStringLiteral("yard"));
    QVERIFY(!area.isEmpty());
    const QStringList channels = m_store.placeChannels(area, 2);
    QCOMPARE(channels.size(), 2);
    store->addChannelPoint(QPointF(5, 6), channels[0]);
    store->addChannelPoint(QPointF(7, 8), channels[1]);
    QCOMPARE(areaRows("pointInfo", area).size(), 2);

    // The deleted map is the one on show, so the scene has to be emptied as well as the file and
    // the rows in both tables.
    store->deleteMap(area);
    QVERIFY(!QFileInfo::exists(QStringLiteral("electroicMap/%1.png").arg(area)));
    QCOMPARE(areaRows("pointInfo", area), QStringList());
    QCOMPARE(areaRows("mapInfo", area), QStringList());
    QVERIFY(store->scene()->items().isEmpty());
    QVERIFY(!store->areaMapInfo(area).hasMap);
}

void tst_MapOper::replaceMapDropsOldPictureAndPoints()
{
    MapOper *store = MapOper::instance();
    const QString area = shownAreaWithMap(QStringLiteral("lobby"));
    QVERIFY(!area.isEmpty());
    const QStringList channels = m_store.placeChannels(area, 3);
    // The points land at x = 0, 10 and 20 with y = 5, within the 40 x 30 picture.
    for (int i = 0; i < channels.size(); ++i)
        store->addChannelPoint(QPointF(10 * i, 5), channels[i]);
    QCOMPARE(mapPoints().size(), 3);

    // Another suffix: the old file goes, the new one comes.
    const QString jpeg = m_store.folder.filePath(QStringLiteral("pictures/new.jpg"));
    QVERIFY(QImage(80, 60, QImage::Format_RGB32).save(jpeg, "JPG"));
    QVERIFY(store->replaceMap(jpeg, area));
    QVERIFY(!QFileInfo::exists(QStringLiteral("electroicMap/%1.png").arg(area)));
    QCOMPARE(fileContents(QStringLiteral("electroicMap/%1.jpg").arg(area)), fileContents(jpeg));
    QCOMPARE(areaRows("mapInfo", area), QStringList{area + "|jpg|1"});
    QCOMPARE(areaRows("pointInfo", area), QStringList());
    QCOMPARE(mapPoints().size(), 0);
    // One item means the new picture alone: the old picture has left the scene together with its
    // points.
    QCOMPARE(store->scene()->items().size(), 1);
}

// Source and destination are the same file here. A replacement that removed the old picture before
// copying would have nothing left to copy.
void tst_MapOper::replaceWithTheAreasOwnFileKeepsThePicture()
{
    MapOper *store = MapOper::instance();
    const QString area = shownAreaWithMap(QStringLiteral("roof"));
    QVERIFY(!area.isEmpty());
    const QString own = QStringLiteral("electroicMap/%1.png").arg(area);
    const QByteArray before = fileContents(own);

    QVERIFY(store->replaceMap(own, area));
    QCOMPARE(fileContents(own), before);
    QCOMPARE(areaRows("mapInfo", area), QStringList{area + "|png|1"});
    // Showing the area again reads the stored file, which proves that it still decodes and not
    // just that its bytes are equal.
    store->showAreaMap(area);
    auto *picture = dynamic_cast<QGraphicsPixmapItem *>(pictureItem());
    QVERIFY(picture);
    QCOMPARE(picture->pixmap().size(), QSize(40, 30));
}

// Each row gives a file name, its bytes and whether addMap must take it. Damaged rows stand next
// to whole ones made from the same bytes, so that a refusal can be put down to the damage and not
// to the format.
void tst_MapOper::pictureIsTakenOnlyWhenItDecodesWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("taken");
    const QByteArray png = MapEditorStore::detailedPicture("png");
    const QByteArray jpeg = MapEditorStore::detailedPicture("jpeg");
    const QByteArray progressive = MapEditorStore::detailedPicture("jpeg", true);
    const QByteArray bmp = MapEditorStore::detailedPicture("bmp");
    // An empty array would mean that a format could not be written; the cut variants below would
    // then test nothing.
    QVERIFY(!png.isEmpty() && !jpeg.isEmpty() && !progressive.isEmpty() && !bmp.isEmpty());
    // A segment after the start that holds an end-of-image marker of its own,
    // as a thumbnail does: the file's end is not where that marker is.
    const QByteArray thumbnail("\xFF\xE1\x00\x0C"
                               "Exif\x00\x00\xFF\xD8\xFF\xD9",
                               14);
    // The first two bytes are the start-of-image marker and have to stay in front. The segment's
    // length field, 0x000C, counts 12 bytes: 2 for itself, 6 for "Exif" and two nulls, 4 for the
    // two markers inside. With the segment's own marker that makes 14.
    const QByteArray withThumbnail = jpeg.left(2) + thumbnail + jpeg.mid(2);
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='40'>"
                           "<rect width='60' height='40' fill='green'/></svg>";

    QTest::newRow("png") << "plan.png" << png << true;
    QTest::newRow("png, first third") << "plan.png" << png.left(png.size() / 3) << false;
    QTest::newRow("jpeg") << "plan.jpg" << jpeg << true;
    // Bytes behind the end marker are not part of the picture, so they are no reason to refuse it.
    QTest::newRow("jpeg, bytes after its end") << "plan.jpg" << jpeg + "trailer" << true;
    QTest::newRow("jpeg, first third") << "plan.jpg" << jpeg.left(jpeg.size() / 3) << false;
    QTest::newRow("jpeg, last 10 bytes cut") << "plan.jpg" << jpeg.chopped(10) << false;
    QTest::newRow("progressive jpeg") << "plan.jpg" << progressive << true;
    QTest::newRow("progressive jpeg, first half")
        << "plan.jpg" << progressive.left(progressive.size() / 2) << false;
    QTest::newRow("jpeg with a thumbnail") << "plan.jpg" << withThumbnail << true;
    QTest::newRow("jpeg with a thumbnail, first third")
        << "plan.jpg" << withThumbnail.left(withThumbnail.size() / 3) << false;
    QTest::newRow("bmp") << "plan.bmp" << bmp << true;
    QTest::newRow("bmp, first third") << "plan.bmp" << bmp.left(bmp.size() / 3) << false;
    QTest::newRow("svg") << "plan.svg" << svg << true;
    QTest::newRow("svg, first half") << "plan.svg" << svg.left(svg.size() / 2) << false;
    QTest::newRow("empty file") << "plan.png" << QByteArray() << false;
    // This document is well formed but has no area to show, so it is refused like a broken one.
    QTest::newRow("svg of 0 x 0")
        << "plan.svg"
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"0\"/>")
        << false;

    // Cut or damaged where the decoder makes the rest up, and says so only
    // with a warning.
    QTest::newRow("jpeg, first third, end marker put back")
        << "plan.jpg" << MapEditorStore::cutWithEndMarker(jpeg) << false;
    QTest::newRow("progressive jpeg, first third, end marker put back")
        << "plan.jpg" << MapEditorStore::cutWithEndMarker(progressive) << false;
    QTest::newRow("jpeg, frame header claims 800 rows of 400")
        << "plan.jpg" << MapEditorStore::claimingRows(jpeg, 800) << false;
    QTest::newRow("png with a text chunk")
        << "plan.png" << MapEditorStore::withChunk(png, "tEXt", QByteArray("Title\0plan", 10))
        << true;
    // The same chunk as in the row before, so the wrong checksum is the one difference that can
    // cause the refusal.
    QTest::newRow("png, text chunk's checksum wrong")
        << "plan.png" << MapEditorStore::withChunk(png, "tEXt", QByteArray("Title\0plan", 10), true)
        << false;
    QTest::newRow("png, image data to spare")
        << "plan.png" << MapEditorStore::withDataToSpare(png) << false;
    QTest::newRow("png, compressed image's own checksum wrong")
        << "plan.png" << MapEditorStore::withImageChecksumWrong(png) << false;

    // Warnings about anything but missing or damaged data.
    QByteArray revision301 = jpeg;
    // The JFIF header's revision follows its marker, length and name.
    QCOMPARE(revision301.mid(6, 5), QByteArray("JFIF\0", 5));
    // The start marker, the segment's marker and its length take 2 bytes each and the name with
    // its null takes 5, so byte 11 holds the major number and byte 12 the minor.
    revision301[11] = 3;
    revision301[12] = 1;
    QTest::newRow("jpeg, JFIF revision 3.01") << "plan.jpg" << revision301 << true;
    // A lower-case first letter marks a PNG chunk as ancillary: a reader that does not know it may
    // skip it, and the picture is still whole.
    QTest::newRow("png with a chunk no reader knows")
        << "plan.png" << MapEditorStore::withChunk(png, "prVt", QByteArray("plan")) << true;
    // Two four-byte densities of 0x0b13, or 2835, followed by the unit byte 1 for pixels per
    // metre: 9 bytes in all.
    const QByteArray density("\0\0\x0b\x13\0\0\x0b\x13\x01", 9);
    QTest::newRow("png, its density given twice")
        << "plan.png"
        << MapEditorStore::withChunk(MapEditorStore::withChunk(png, "pHYs", density), "pHYs",
                                     density)
        << true;
    // The year takes two bytes, so the third one, 0x0d, is the month 13. A wrong time says nothing
    // about the pixels, and the picture is taken.
    QTest::newRow("png, its time in month 13")
        << "plan.png"
        << MapEditorStore::withChunk(png, "tIME", QByteArray("\x07\xe0\x0d\x01\0\0\0", 7)) << true;

    // Vector graphics that embed or link pictures.
    const QByteArray small = MapEditorStore::detailedPicture("png");
    // The linked files are really written, so the rows that link to them cannot be refused merely
    // because the picture is missing.
    QVERIFY(!m_store.declaredPicture(QStringLiteral("linked16000.png"), 16000, 16000).isEmpty());
    QVERIFY(!m_store.write(QStringLiteral("linkedsmall.png"), small).isEmpty());
    QTest::newRow("svg embedding a 600 x 400 png")
        << "plan.svg" << MapEditorStore::svgEmbedding(small) << true;
    // 16000 x 16000 is 256,000,000 pixels, or 1,024,000,000 bytes at four bytes a pixel, should
    // the embedded picture be decoded.
    QTest::newRow("svg embedding a 16000 x 16000 png")
        << "plan.svg" << MapEditorStore::svgEmbedding(MapEditorStore::declaredPng(16000, 16000))
        << false;
    // At 2,000,000 pixels this is far below the row before, so a limit on the pixel count set for
    // that one would let this through.
    QTest::newRow("svg embedding a 20000 x 100 png")
        << "plan.svg" << MapEditorStore::svgEmbedding(MapEditorStore::declaredPng(20000, 100))
        << false;
    // The large picture sits two levels down, inside an SVG that is itself a data address, so
    // looking at the outer document's own pictures is not enough.
    QTest::newRow("svg embedding svg embedding a 16000 x 16000 png")
        << "plan.svg"
        << MapEditorStore::svgShowing(
               QStringLiteral("data:image/svg+xml;base64,") +
               QString::fromLatin1(
                   MapEditorStore::svgEmbedding(MapEditorStore::declaredPng(16000, 16000))
                       .toBase64()))
        << false;
    QTest::newRow("svg linking a 16000 x 16000 png")
        << "plan.svg" << MapEditorStore::svgShowing(QStringLiteral("linked16000.png")) << false;
    // The same picture is taken when embedded, so here the link is what counts and not the size.
    QTest::newRow("svg linking a 600 x 400 png")
        << "plan.svg" << MapEditorStore::svgShowing(QStringLiteral("linkedsmall.png")) << false;
    QTest::newRow("svg linking a png by a file address")
        << "plan.svg"
        << MapEditorStore::svgShowing(QUrl::fromLocalFile(m_store.folder.filePath(QStringLiteral(
                                                              "pictures/linkedsmall.png")))
                                          .toString())
        << false;
    // In capitals the drawing is shown as a pixmap item, as svgSuffixDecidesTheItemKind checks;
    // links are refused on that path too.
    QTest::newRow("svg, suffix in capitals, linking a 16000 x 16000 png")
        << "plan.SVG" << MapEditorStore::svgShowing(QStringLiteral("linked16000.png")) << false;
    // Hyperlinks load nothing when the map is shown.
    const QByteArray hyperlinks =
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
        "width='60' height='40'><a xlink:href='https://example.com/plans/hall_(east).html'>"
        "<rect width='30' height='40' fill='green'/></a>"
        "<a href='floor2.svg' target='_top'><rect x='30' width='30' height='40' fill='blue'/></a>"
        "</svg>";
    QTest::newRow("svg with hyperlinks") << "plan.svg" << hyperlinks << true;
    // The hyperlink itself is allowed, but it must not hide the linked picture that it encloses.
    QTest::newRow("svg, a hyperlink around a linked picture")
        << "plan.svg"
        << MapEditorStore::svgShowing(QStringLiteral("linkedsmall.png"))
               .replace("<image", "<a xlink:href='https://example.com/'><image")
               .replace("</svg>", "</a></svg>")
        << false;
    // The reference stands in a processing instruction ahead of the root element, so a search
    // through the elements alone would miss it.
    QTest::newRow("svg naming a style sheet file")
        << "plan.svg" << QByteArray("<?xml-stylesheet type=\"text/css\" href=\"plan.css\"?>") + svg
        << false;

    // Every other format, whole, and cut short or damaged where its decoder
    // fails after making the picture or leaves rows it never wrote.
    for (const PartialPictures::Picture &picture : PartialPictures::pictures())
        QTest::newRow(picture.name.constData())
            << "plan." + picture.suffix << picture.bytes << picture.whole;
}

void tst_MapOper::pictureIsTakenOnlyWhenItDecodesWhole()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, taken);
    MapOper *store = MapOper::instance();
    const QString area = m_store.addArea(QStringLiteral("plan"));
    const QString file = m_store.write(name, content);
    QVERIFY(!area.isEmpty() && !file.isEmpty());
    // The stored name is the guid with the source's suffix, its case kept: plan.SVG would become
    // the guid followed by .SVG.
    const QString stored = QStringLiteral("electroicMap/%1.%2").arg(area, QFileInfo(name).suffix());
    // Showing the area while it has no map clears the picture of the row before, so a picture
    // found later can come from this addMap alone.
    store->showAreaMap(area);

    QCOMPARE(store->addMap(file, area), taken);
    QCOMPARE(store->areaMapInfo(area).hasMap, taken);
    QCOMPARE(areaRows("mapInfo", area).size(), taken ? 1 : 0);
    // fileContents answers "(missing)" when there is no file, so after a refusal not even part of
    // a copy may remain.
    QCOMPARE(fileContents(stored), taken ? content : QByteArray("(missing)"));
    QCOMPARE(pictureItem() != nullptr, taken);
    // The .svg rows that are taken are 60 x 40; for the other formats the size read from the
    // source file is the reference.
    if (taken)
        QCOMPARE(store->scene()->sceneRect().size().toSize(),
                 name.endsWith(QLatin1String(".svg")) ? QSize(60, 40) : QImageReader(file).size());
}

void tst_MapOper::failedCopyChangesNothing_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("add") << false;
    QTest::newRow("replace") << true;
}

void tst_MapOper::failedCopyChangesNothing()
{
    QFETCH(bool, replacing);
    MapOper *store = MapOper::instance();
    // Replacing starts from a shown map, which gets a point below; adding starts from an area that
    // has neither.
    const QString area = replacing ? shownAreaWithMap(QStringLiteral("stairs"))
                                   : m_store.addArea(QStringLiteral("stairs"));
    QVERIFY(!area.isEmpty());
    QStringList channels;
    if (!replacing)
        store->showAreaMap(area);
    if (replacing) {
        channels = m_store.placeChannels(area, 1);
        store->addChannelPoint(QPointF(3, 4), channels.value(0));
    }
    // Taken after the setup and before the failing call, so any difference found later is that
    // call's doing.
    const QStringList filesBefore = filesUnder(QStringLiteral("electroicMap"));
    const QStringList mapRows = areaRows("mapInfo", area);
    const QStringList pointRows = areaRows("pointInfo", area);

    // No file of this name is ever written, so the copy fails at its source.
    const QString missing = m_store.folder.filePath(QStringLiteral("pictures/missing.png"));
    QCOMPARE(replacing ? store->replaceMap(missing, area) : store->addMap(missing, area), false);
    QCOMPARE(filesUnder(QStringLiteral("electroicMap")), filesBefore);
    QCOMPARE(areaRows("mapInfo", area), mapRows);
    QCOMPARE(areaRows("pointInfo", area), pointRows);
    // The answer stays what it was: false for the area without a map, true for the one whose map
    // was to be replaced.
    QCOMPARE(store->areaMapInfo(area).hasMap, replacing);
    // The channel list is empty when adding and has one entry when replacing, so 0 or 1 points are
    // expected in the scene.
    QCOMPARE(mapPoints().size(), channels.size());
}

void tst_MapOper::unsafeGuidTouchesNoFile_data()
{
    QTest::addColumn<QString>("guid");
    QTest::newRow("empty") << "";
    QTest::newRow("slash") << "../outside";
    QTest::newRow("backslash") << "..\\outside";
    QTest::newRow("parent") << "..";
    QTest::newRow("inner slash") << "sub/area";
    QTest::newRow("dots inside") << "a..b";
}

void tst_MapOper::unsafeGuidTouchesNoFile()
{
    QFETCH(QString, guid);
    MapOper *store = MapOper::instance();
    const QString source = m_store.picture(QStringLiteral("source.png"));
    // A picture where the guid would lead, recorded as that area's map.
    const QString planted = QStringLiteral("electroicMap/%1.png").arg(guid);
    QVERIFY(QDir().mkpath(QFileInfo(planted).absolutePath()));
    QVERIFY(QFile::copy(source, planted) || QFileInfo::exists(planted));
    QCOMPARE(
        m_store.rows(
            QStringLiteral("insert or replace into mapInfo values ('%1', 'png', 1)").arg(guid)),
        QStringList());
    // Makes the store read the row just written. Without it showAreaMap and deleteMap would know
    // of no map here, and the checks below would pass without testing anything.
    store->loadMapInfo();
    // Lists the whole program folder and not just electroicMap, as some of the guids lead out of
    // it.
    const QStringList files = filesUnder(m_store.folder.path());

    QCOMPARE(store->addMap(source, guid), false);
    store->showAreaMap(guid);
    QCOMPARE(pictureItem(), nullptr);
    store->deleteMap(guid);
    QCOMPARE(filesUnder(m_store.folder.path()), files);
    // Clears up for the next row, and fails if the planted picture has disappeared after all.
    QVERIFY(QFile::remove(planted));
}

void tst_MapOper::pointOfAMissingChannelIsHiddenAndKept()
{
    MapOper *store = MapOper::instance();
    const QString area = shownAreaWithMap(QStringLiteral("garage"));
    QVERIFY(!area.isEmpty());
    const QStringList channels = m_store.placeChannels(area, 2);
    store->addChannelPoint(QPointF(1, 2), channels[0]);
    store->addChannelPoint(QPointF(3, 4), channels[1]);
    // Takes the channel out of the area in the core's data; the point's row in pointInfo is not
    // touched by this.
    QVERIFY(m_store.core()->DeleteRegionChannel(area, channels[1]));

    // The points are built anew from the rows here, and this is where the one without a channel is
    // left out.
    store->showAreaMap(area);
    const QList<MapPoint *> shown = mapPoints();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0]->channelUid(), channels[0]);
    QCOMPARE(shown[0]->pos(), QPointF(1, 2));
    QCOMPARE(shown[0]->toolTip(),
             m_store.core()->getChannelInfoByChannelGuid(channels[0]).channelName);
    QCOMPARE(areaRows("pointInfo", area),
             (QStringList{channels[0] + "|1|2", channels[1] + "|3|4"}));
    // The hidden point still counts among the area's placed channels, so this list may be longer
    // than what the scene shows.
    QCOMPARE(store->pointChannelUids(area), channels);
}

void tst_MapOper::removeChannelPointsTellsWhenNoneIsLeft_data()
{
    QTest::addColumn<bool>("otherPoint");
    QTest::addColumn<int>("emitted");
    QTest::newRow("the channel's points only") << false << 1;
    QTest::newRow("another channel's point stays") << true << 0;
}

void tst_MapOper::removeChannelPointsTellsWhenNoneIsLeft()
{
    QFETCH(bool, otherPoint);
    QFETCH(int, emitted);
    MapOper *store = MapOper::instance();
    const QString area = shownAreaWithMap(QStringLiteral("gate"));
    QVERIFY(!area.isEmpty());
    const QStringList channels = m_store.placeChannels(area, 2);
    store->addChannelPoint(QPointF(1, 1), channels[0]);
    // A second point of the same channel: one call has to remove both and still emit the signal
    // once, not once for each point.
    store->addChannelPoint(QPointF(9, 9), channels[0]);
    if (otherPoint)
        store->addChannelPoint(QPointF(5, 5), channels[1]);
    QVERIFY(store->hasChannelPoint());
    // The spy is set up after the points are placed, so it counts what the removal emits and
    // nothing earlier.
    QSignalSpy allDeleted(store, &MapOper::signalAllChannelPointDeleted);

    store->removeChannelPoints(area, channels[0]);
    QCOMPARE(allDeleted.count(), emitted);
    QCOMPARE(store->hasChannelPoint(), otherPoint);
    QCOMPARE(store->pointChannelUids(area), otherPoint ? QStringList{channels[1]} : QStringList());
}

void tst_MapOper::deleteSelectedPointsReturnsTheirChannels()
{
    MapOper *store = MapOper::instance();
    const QString area = shownAreaWithMap(QStringLiteral("office"));
    QVERIFY(!area.isEmpty());
    const QStringList channels = m_store.placeChannels(area, 3);
    for (const QString &channel : channels)
        store->addChannelPoint(QPointF(2, 2), channel);
    // Adding selects the new point alone; the picture is selected too, and stays.
    QVERIFY(store->hasSelectedPoint());
    // After three additions the point of channels[2] is selected. The loop adds that of
    // channels[0] and keeps the rest as they are, so channels[1] is the one that stays.
    for (MapPoint *point : mapPoints())
        point->setSelected(point->channelUid() == channels[0] || point->isSelected());
    // Qt ignores setSelected on an item without this flag. With it the picture is really among the
    // selected items, and the deletion has to pass over it.
    pictureItem()->setFlag(QGraphicsItem::ItemIsSelectable);
    pictureItem()->setSelected(true);

    QStringList removed = store->deleteSelectedPoints();
    // The order of the returned channels is not part of the expectation, so both lists are sorted.
    removed.sort();
    QStringList expected{channels[0], channels[2]};
    expected.sort();
    QCOMPARE(removed, expected);
    QCOMPARE(store->pointChannelUids(area), QStringList{channels[1]});
    QVERIFY(pictureItem());
}

void tst_MapOper::createsItsFilesOwnerOnly()
{
    // Under this mask a file created with mode 666 ends up as 644, so a result of 600 cannot come
    // from the mask and must be set by the store.
    const mode_t oldMask = ::umask(022);
    QTemporaryDir program;
    // An empty folder makes initDataBase create the database file anew, under the mask set above.
    QVERIFY(QDir::setCurrent(program.path()));
    MapOper *store = MapOper::instance();
    store->initDataBase();
    const QString area = m_store.addArea(QStringLiteral("vault"));
    QVERIFY(store->addMap(m_store.picture(QStringLiteral("vault.png")), area));
    const QString jpeg = m_store.folder.filePath(QStringLiteral("pictures/vault.jpg"));
    QVERIFY(QImage(20, 10, QImage::Format_RGB32).save(jpeg, "JPG"));
    const QString other = m_store.addArea(QStringLiteral("cellar"));
    QVERIFY(store->addMap(m_store.picture(QStringLiteral("cellar.png")), other));
    // Covers the copy made by replaceMap besides the one made by addMap; the JPEG is the file
    // looked at below.
    QVERIFY(store->replaceMap(jpeg, other));
    ::umask(oldMask);

    QStringList modes;
    for (const QString &file : {QStringLiteral("electroicMap.db"), area + QStringLiteral(".png"),
                                other + QStringLiteral(".jpg")}) {
        struct stat info = {};
        QCOMPARE(
            ::stat(QFile::encodeName(QStringLiteral("electroicMap/") + file).constData(), &info),
            0);
        // The mask 0777 drops the file type bits, and base 8 gives the usual notation, "600" for
        // reading and writing by the owner alone.
        modes << QString::number(info.st_mode & 0777, 8);
    }
    QCOMPARE(modes, (QStringList{"600", "600", "600"}));

    QVERIFY(QDir::setCurrent(m_store.folder.path()));
    store->initDataBase();
}

void tst_MapOper::storedPictureTooLargeIsNotDecoded()
{
    MapOper *store = MapOper::instance();
    const QString area = shownAreaWithMap(QStringLiteral("hangar"));
    QVERIFY(!area.isEmpty());
    const QStringList channels = m_store.placeChannels(area, 1);
    // Placed while the picture is still a good one, to show later that the points do not depend on
    // it.
    store->addChannelPoint(QPointF(5, 5), channels.value(0));
    // A picture an older version stored: its header declares 16000 x 16000.
    const QString huge = m_store.declaredPicture(QStringLiteral("huge.png"), 16000, 16000);
    const QString stored = QStringLiteral("electroicMap/%1.png").arg(area);
    // The file is exchanged behind the store's back: its row stays, so the store still takes the
    // area to have a map and tries to load it.
    QVERIFY(QFile::remove(stored) && QFile::copy(huge, stored));

    QElapsedTimer clock;
    clock.start();
    store->showAreaMap(area);
    // The time limit is there to catch a decode: the size has to be judged before 256,000,000
    // pixels are unpacked.
    QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(pictureItem(), nullptr);
    // Its points are still shown.
    QCOMPARE(mapPoints().size(), 1);
}

void tst_MapOper::greyPictureStoredEarlierShowsAsQtShowsIt_data()
{
    QTest::addColumn<int>("width");
    // Rows of 8-bit grey are padded in memory unless the width is a multiple of 4.
    QTest::newRow("601 wide") << 601;
    QTest::newRow("13 wide") << 13;
    QTest::newRow("600 wide") << 600;
}

void tst_MapOper::greyPictureStoredEarlierShowsAsQtShowsIt()
{
    QFETCH(int, width);
    MapOper *store = MapOper::instance();
    const QString area = shownAreaWithMap(QStringLiteral("plan %1").arg(width));
    QVERIFY(!area.isEmpty());
    QImage grey(width, 40, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        // Values wrap at 256: x = 52 in row 0 gives 260, stored as 4. The pattern moves on by 3
        // from row to row, so a misjudged row length would slant the picture and show up in the
        // comparison.
        for (int x = 0; x < width; ++x)
            grey.scanLine(y)[x] = uchar(x * 5 + y * 3);
    }
    // Stored as an earlier version stored it, beside its row.
    const QString stored = QStringLiteral("electroicMap/%1.png").arg(area);
    QVERIFY(QFile::remove(stored) && grey.save(stored, "PNG"));
    const QImage qt(stored);
    // Makes sure that the file really came back as 8-bit grey, the case this test is about.
    QCOMPARE(qt.format(), QImage::Format_Grayscale8);

    store->showAreaMap(area);
    auto *picture = dynamic_cast<QGraphicsPixmapItem *>(pictureItem());
    QVERIFY(picture);
    QCOMPARE(picture->pixmap().size(), QSize(width, 40));
    // A pixmap may hold its pixels in another format than the file, so both sides are brought to
    // RGB32 before they are compared.
    QCOMPARE(picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             qt.convertToFormat(QImage::Format_RGB32));
}

void tst_MapOper::storeThatCannotOpenStoresNothingAndSaysSo()
{
    MapOper *store = MapOper::instance();
    const QString area = m_store.addArea(QStringLiteral("attic"));
    const QStringList channels = m_store.placeChannels(area, 1);
    QCOMPARE(channels.size(), 1);
    const QString picture = m_store.picture(QStringLiteral("attic.png"));
    // A folder where the database file should be: SQLite cannot open it.
    QTemporaryDir program;
    QVERIFY(QDir(program.path()).mkpath(QStringLiteral("electroicMap/electroicMap.db")));
    QVERIFY(QDir::setCurrent(program.path()));
    store->initDataBase();

    QVERIFY(!store->addMap(picture, area));
    QCOMPARE(store->areaMapInfo(area).hasMap, false);
    QSignalSpy failed(store, &MapOper::signalChannelPointSaveFailed);
    // The scene still shows what earlier tests left there, so the count is compared with this
    // number and not with zero.
    const int shown = mapPoints().size();
    // A failed save has to return false, emit the signal once and leave no point in the scene that
    // the database does not hold.
    QVERIFY(!store->addChannelPoint(QPointF(4, 4), channels[0]));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(mapPoints().size(), shown);

    QVERIFY(QDir::setCurrent(m_store.folder.path()));
    store->initDataBase();
}

void tst_MapOper::readUnderAnotherProgramsLockGivesUpAndChangesNothing_data()
{
    QTest::addColumn<QString>("read");
    QTest::newRow("reopening the store") << "reopen";
    QTest::newRow("showing an area") << "show";
    QTest::newRow("listing an area's placed channels") << "list";
    QTest::newRow("reading a point's place") << "point";
}

void tst_MapOper::readUnderAnotherProgramsLockGivesUpAndChangesNothing()
{
    QFETCH(QString, read);
    MapOper *store = MapOper::instance();
    // This area is shown first and then replaced on screen by "porch". The reads below ask for
    // this one, so a read that went halfway would change what is shown.
    const QString other = shownAreaWithMap(QStringLiteral("loft"));
    const QStringList otherChannels = m_store.placeChannels(other, 2);
    QCOMPARE(otherChannels.size(), 2);
    QVERIFY(store->addChannelPoint(QPointF(5, 5), otherChannels[0]));
    QVERIFY(store->addChannelPoint(QPointF(25, 15), otherChannels[1]));
    // mapPoints() lists the scene, so the id must be fetched while "loft" is still on show.
    const QString otherPoint = mapPoints().value(0)->channelPointUid();
    const QString area = shownAreaWithMap(QStringLiteral("porch"));
    QVERIFY(!area.isEmpty());
    QVERIFY(store->addChannelPoint(QPointF(7, 9), m_store.placeChannels(area, 1).value(0)));
    // Puts the current area, the scene's size and the channel and place of the points into one
    // list, so that a single comparison covers the lot.
    const auto shown = [store] {
        QStringList state{store->currentAreaUid(), QStringLiteral("%1 x %2")
                                                       .arg(store->scene()->sceneRect().width())
                                                       .arg(store->scene()->sceneRect().height())};
        for (MapPoint *point : mapPoints())
            state << QStringLiteral("%1 %2,%3")
                         .arg(point->channelUid())
                         .arg(point->pos().x())
                         .arg(point->pos().y());
        return state;
    };
    const QStringList before = shown();
    QSignalSpy failed(store, &MapOper::signalReadFailedChanged);

    {
        // Changes would wait as long as usual; reads may not.
        OtherProgramLock lock(store->lockWaitMs());
        QVERIFY(lock.locked());
        QElapsedTimer clock;
        clock.start();
        bool ok = true;
        // The reads report failure in different ways: reopening through readFailed(), the list
        // through its second argument, the other two through their result. ok brings these
        // together.
        if (read == QLatin1String("reopen")) {
            store->initDataBase();
            ok = !store->readFailed();
        } else if (read == QLatin1String("show")) {
            ok = store->showAreaMap(other);
        } else if (read == QLatin1String("list")) {
            store->pointChannelUids(other, &ok);
        } else {
            int x = 0;
            int y = 0;
            ok = store->getPointPosition(x, y, otherPoint);
        }
        const qint64 elapsed = clock.elapsed();
        // 100 ms of waiting, and room for a loaded machine.
        QVERIFY2(elapsed < 250, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        QVERIFY(!ok);
        QVERIFY(store->readFailed());
        // The signal tells of a change of state, so one failure gives one signal, even if the read
        // tries more than one statement.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toBool(), true);
        QCOMPARE(shown(), before);
    }

    // Readable again: the area shows with its points, and the failure is over.
    QVERIFY(store->showAreaMap(other));
    // Both points of "loft" appear now that the lock has gone with the end of the block above.
    QCOMPARE(mapPoints().size(), 2);
    QVERIFY(pictureItem());
    QVERIFY(!store->readFailed());
    // The second signal carries false: a successful read ends the failure without the store being
    // reopened.
    QCOMPARE(failed.count(), 2);
    QCOMPARE(failed.at(1).at(0).toBool(), false);
}

void tst_MapOper::pictureLeftByADeleteIsReplacedByTheNextAdd()
{
    MapOper *store = MapOper::instance();
    const QString area = shownAreaWithMap(QStringLiteral("shaft"));
    QVERIFY(!area.isEmpty());
    QVERIFY(store->addChannelPoint(QPointF(3, 3), m_store.placeChannels(area, 1).value(0)));
    // What cannot be removed, as root too: a folder that holds a file.
    const QString stored = QStringLiteral("electroicMap/%1.png").arg(area);
    QVERIFY(QFile::remove(stored));
    // Makes a folder with the picture's name and another folder inside it, since a folder that is
    // not empty cannot be removed by a plain remove.
    QVERIFY(QDir().mkpath(stored + QStringLiteral("/inside")));

    // The false tells of the picture left behind; the rows and the scene are cleared all the same,
    // as the checks below show.
    QVERIFY(!store->deleteMap(area));
    // The map itself is gone.
    QCOMPARE(areaRows("mapInfo", area), QStringList());
    QCOMPARE(areaRows("pointInfo", area), QStringList());
    QVERIFY(!store->areaMapInfo(area).hasMap);
    QVERIFY(store->scene()->items().isEmpty());

    const QString next = m_store.picture(QStringLiteral("shaft2.png"), 70, 20, Qt::red);
    // The new picture has the same suffix and so the same stored name, which the folder still
    // occupies. The add has to clear it away before the file can take its place.
    QVERIFY(store->addMap(next, area));
    QCOMPARE(fileContents(stored), fileContents(next));
    QCOMPARE(areaRows("mapInfo", area), QStringList{area + "|png|1"});
    store->showAreaMap(area);
    // The size 70 x 20 belongs to the second picture alone, so the first one, 40 x 30, cannot be
    // what is shown.
    QCOMPARE(store->scene()->sceneRect(), QRectF(0, 0, 70, 20));
}

// Pixmaps and the scene need an application object, which the main function made by this macro
// creates before the tests run.
QTEST_MAIN(tst_MapOper)
#include "tst_mapoper.moc"
