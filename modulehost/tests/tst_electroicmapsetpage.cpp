/*
 * Drives the map set-up page through its buttons, drag and drop and the mouse, and checks that
 * what it shows agrees with what the store holds. A case makes its areas with makeArea, opens the
 * page on them, queues answers for the modal boxes, acts and compares; cases about failures take a
 * snapshot with stored() first and expect it unchanged. The store and the MapOper singleton serve
 * the whole program, so init wipes the store and cleanup drops the page. Faults and database locks
 * begin just before the action they should hit.
 */
#include <modulehost/electroicmapsetpage.h>
#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>
#include <modulehost/maptree.h>
#include <modulehost/mapview.h>
#include <modulehost/pointtree.h>
#include <modulehost/treenodeitem.h>

#include "guihold.h"
#include "loglines.h"
#include "mapeditorstore.h"
#include "partialpictures.h"
#include "slowsvgs.h"

#include <mappicturereader_p.h>
#include <picturewire_p.h>

#include <uiparts/modalresponder.h>
#include <uiparts/waitdialog.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImageReader>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;

namespace {

// Searches the points now on the map, not the stored rows, and gives null when the channel has
// none there. Several callers use the result unchecked, which holds because they placed the point
// themselves just before.
MapPoint *pointOf(const QString &channelUid)
{
    for (MapPoint *point : mapPoints()) {
        if (point->channelUid() == channelUid)
            return point;
    }
    return nullptr;
}

// Drags onto the view as the drag manager does: enter, move, and the drop
// only when the move was accepted. Whether it was.
bool dropOn(MapView *view, const QPoint &at)
{
    // The payload is empty, so it cannot say which channel is dragged. The channel placed is the
    // point list's current one, and callers must set that before they call.
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray());
    QWidget *viewport = view->viewport();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // True means that the view took the move and was sent the drop, not that a point was stored:
    // with a write fault in place the drop is still accepted and the failure is told later.
    return true;
}

// What makes the store's writes fail while it lives.
enum class Fault {
    FullDisk,       // no file may grow
    ReadOnlyFolder, // nothing may be created in "electroicMap"
    NotAPicture,    // no fault: the chosen file is text named ".png"
};

// Puts a fault in place for as long as the object lives. Check active() after construction,
// because setting the fault up can itself fail; end() lifts it early, so that results can be read
// under normal conditions, and the destructor covers a case that returns before that.
class StoreFault
{
public:
    StoreFault(Fault fault, const QString &folder) : m_fault(fault), m_folder(folder)
    {
        if (fault == Fault::FullDisk) {
            // A write past the limit fails with EFBIG instead of a signal,
            // as a write to a full disk fails with ENOSPC.
            m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            // The signal is ignored before the limit drops. In the other order a write in between
            // would raise SIGXFSZ with its default action, which ends the program.
            getrlimit(RLIMIT_FSIZE, &m_oldLimit);
            // Starts from the old limits so that the hard limit stays as it was. An ordinary
            // process may raise its soft limit again up to the hard one, and end() depends on
            // that. The limit covers the whole process, not just the store's folder.
            rlimit full = m_oldLimit;
            full.rlim_cur = 0;
            m_active = setrlimit(RLIMIT_FSIZE, &full) == 0;
        } else if (fault == Fault::ReadOnlyFolder) {
            // Without write permission on the folder, no entry can be created, renamed or removed
            // in it, while existing files can still be opened as their own permissions allow. Read
            // and execute stay set for others too, since a process that has given up root reaches
            // the folder through those bits.
            m_active = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner |
                                                         QFile::ReadGroup | QFile::ExeGroup |
                                                         QFile::ReadOther | QFile::ExeOther);
            // The super user writes anywhere: act as nobody meanwhile.
            if (m_active && geteuid() == 0)
                m_active = m_droppedRoot = seteuid(65534) == 0;
        } else {
            m_active = true;
        }
    }
    ~StoreFault() { end(); }

    bool active() const { return m_active; }
    // Undoes the fault at most once: the handler set back to SIG_ERR, or the emptied folder name,
    // marks it as done, so the destructor may follow an explicit call. The steps run in reverse,
    // with the limit raised before the signal gets its old handler back.
    void end()
    {
        if (m_fault == Fault::FullDisk && m_oldHandler != SIG_ERR) {
            setrlimit(RLIMIT_FSIZE, &m_oldLimit);
            std::signal(SIGXFSZ, m_oldHandler);
            m_oldHandler = SIG_ERR;
        } else if (m_fault == Fault::ReadOnlyFolder && !m_folder.isEmpty()) {
            // Root comes back before the permissions change, because only the folder's owner or
            // root may change them. Going on under the wrong user would upset the cases that
            // follow, so failing here ends the program.
            if (m_droppedRoot && seteuid(0) != 0)
                qFatal("cannot become the super user again");
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::ExeOther);
            m_folder.clear();
        }
    }

private:
    Fault m_fault;
    QString m_folder;
    bool m_active = false;
    // Set only when the constructor really switched the effective user, so end() does not try to
    // become root in a run that was not root to begin with.
    bool m_droppedRoot = false;
    rlimit m_oldLimit{};
    // SIG_ERR doubles as the mark for "nothing to restore", both before a full-disk fault is set
    // up and after it is lifted.
    void (*m_oldHandler)(int) = SIG_ERR;
};

// The program's peak memory so far, in KiB.
long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Every file under the folder with a digest of its content, sorted.
QStringList filesWithContent(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Rollback journals come and go with a transaction, so they are no part of the lasting
        // state that two snapshots compare.
        if (path.endsWith(QLatin1String("-journal")))
            continue;
        // The path is relative, and the digest makes a file whose content changed under the same
        // name show up as a difference.
        files << QDir(folder).relativeFilePath(path) + QLatin1Char(' ') +
                     QString::fromLatin1(
                         QCryptographicHash::hash(fileContents(path), QCryptographicHash::Md5)
                             .toHex());
    }
    // QDirIterator promises no order, and snapshots are compared as lists.
    files.sort();
    return files;
}

} // namespace

// Needed for a QTest column of this type. It stands outside the unnamed namespace because the
// macro specialises a Qt template, which has to happen at global scope.
Q_DECLARE_METATYPE(Fault)

class tst_ElectroicMapSetPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The picture plug-ins load once per program, as the client's style
        // loads them at its start: not inside a timed case.
        QVERIFY(!QImageReader::supportedImageFormats().isEmpty());
        // The store starts before MapOper is first asked for, so the singleton comes up with the
        // store in place.
        QVERIFY(m_store.start());
        QVERIFY(MapOper::instance());
        // Set once for the whole run: neither init nor cleanup touches it, so a case that changed
        // the mode would have to set it back.
        MapOper::instance()->setEditMode(1);
    }

    // Runs before each data row as well as before each plain case. A wiped store and a fresh
    // responder mean that no area, queued answer or dialog handler carries over.
    void init()
    {
        QVERIFY(m_store.wipe());
        m_responder = std::make_unique<UI_PARTS::ModalResponder>();
    }

    // Runs even when a check has ended the case early. The page goes first, so the responder is
    // still there for whatever the page does while closing. The responder must go too, since its
    // dialog handler may refer to locals of the finished case.
    void cleanup()
    {
        m_page.reset();
        m_responder.reset();
    }

    void cleanupTestCase() { m_store.close(); }

    // A negative picture count stands for no area at all, 0 for an area without a picture and 1
    // for one with it. The expected names are in the order shownButtons() gives them, joined by
    // spaces.
    void buttonsFollowTheArea_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("placed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no area") << -1 << 0 << "";
        QTest::newRow("area without picture") << 0 << 0 << "addBt";
        QTest::newRow("area with picture, no point") << 1 << 0 << "deleteBt replaceBt";
        QTest::newRow("area with picture and points") << 1 << 2 << "deletePoint deleteBt replaceBt";
    }

    void buttonsFollowTheArea()
    {
        QFETCH(int, pictures);
        QFETCH(int, placed);
        QFETCH(QString, shown);
        if (pictures >= 0) {
            // The placed column works as a flag: its value 2 gives points to the channels at index
            // 0 and 1 of the three, which leaves one channel unplaced.
            const QList<int> points = placed ? QList<int>{0, 1} : QList<int>();
            QVERIFY(makeArea(QStringLiteral("yard"), 3, pictures > 0, points).made());
        }
        // The page is built after the area, so the buttons checked are those it sets while
        // opening.
        makePage();
        QCOMPARE(shownButtons(), shown);
    }

    void listsTheAreasChannelsWithoutAPoint()
    {
        // Three channels with a point on index 1 leave 0 and 2 to be listed, so a list that
        // ignored points or broke the order would be noticed.
        const Area hall = makeArea(QStringLiteral("hall"), 3, true, {1});
        QVERIFY(hall.made());
        const QString area = hall.guid;
        const QStringList channels = hall.channels;
        // The page opens on the area added last.
        const Area attic = makeArea(QStringLiteral("attic"), 1, false);
        const QString other = attic.guid;
        const QStringList otherChannels = attic.channels;
        makePage();
        QCOMPARE(listedNames(), QStringList{areaName(other, otherChannels.value(0))});

        // Forgets the waits raised while the page opened, so that the counts below belong to the
        // change of area alone.
        m_responder->clear();
        chooseArea(area);
        QCOMPARE(listedChannels(), (QStringList{channels[0], channels[2]}));
        QCOMPARE(listedNames(),
                 (QStringList{areaName(area, channels[0]), areaName(area, channels[2])}));
        QCOMPARE(shownButtons(), QStringLiteral("deletePoint deleteBt replaceBt"));
        // The area's picture is read, then the channels are listed: each
        // waits, and the waits are over.
        const QVector<ModalRequest> waits = m_responder->requests(ModalRequest::Wait);
        // Exactly two waits, in this order. The second title is only required to differ from the
        // first, so its wording may change without touching this case.
        QCOMPARE(waits.size(), 2);
        QCOMPARE(waits[0].title, QStringLiteral("Reading the map picture..."));
        QVERIFY(waits[1].title != waits[0].title);
        QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
    }

    void dropPlacesTheCurrentChannelOnlyOnAPicture_data()
    {
        QTest::addColumn<bool>("withPicture");
        QTest::newRow("area with a picture") << true;
        QTest::newRow("area without one") << false;
    }

    void dropPlacesTheCurrentChannelOnlyOnAPicture()
    {
        QFETCH(bool, withPicture);
        const Area gate = makeArea(QStringLiteral("gate"), 2, withPicture);
        QVERIFY(gate.made());
        const QStringList channels = gate.channels;
        const QString area = gate.guid;
        MapView *view = showPage();
        QVERIFY(view);
        QTreeWidget *list = pointTree()->treeWidget();
        // The drop places the list's current channel, here the first one, so channels[0] is
        // expected on the map and channels[1] left in the list.
        list->setCurrentItem(list->topLevelItem(0));
        // showPage() has centred the map, so the middle of the viewport lies on the picture when
        // there is one.
        const QPoint at(view->viewport()->width() / 2, view->viewport()->height() / 2);

        // Without a picture the view must refuse the move already, and then no drop is sent; with
        // one the drop goes through. The return value therefore has to equal the row's flag.
        QCOMPARE(dropOn(view, at), withPicture);
        if (!withPicture) {
            QCOMPARE(listedChannels(), channels);
            QVERIFY(mapPoints().isEmpty());
            QCOMPARE(shownButtons(), QStringLiteral("addBt"));
            return;
        }
        QCOMPARE(listedChannels(), QStringList{channels[1]});
        MapPoint *point = pointOf(channels[0]);
        QVERIFY(point);
        // The point must sit where the mouse was, converted from viewport pixels to scene
        // coordinates, and not at a rounded or clamped place.
        QCOMPARE(point->scenePos(), view->mapToScene(at));
        QCOMPARE(
            m_store.rows(
                QStringLiteral("select channelUid from pointInfo where areasUid='%1'").arg(area)),
            QStringList{channels[0]});
        QCOMPARE(shownButtons(), QStringLiteral("deletePoint deleteBt replaceBt"));
    }

    // Deletes two of three points and then the last one, which covers both a partly and a
    // completely emptied map. All three channels start with a point, so the list starts empty.
    void deletingSelectedPointsReturnsTheirChannels()
    {
        const Area dock = makeArea(QStringLiteral("dock"), 3, true, {0, 1, 2});
        QVERIFY(dock.made());
        const QString area = dock.guid;
        const QStringList channels = dock.channels;
        makePage();
        QCOMPARE(listedChannels(), QStringList());
        auto *deletePoint = button("deletePoint");

        // Clears whatever is selected first, so that exactly the two points chosen below are
        // deleted.
        MapOper::instance()->scene()->clearSelection();
        pointOf(channels[0])->setSelected(true);
        pointOf(channels[2])->setSelected(true);
        // Queues the answer before the click, because the click does not return until the question
        // has been answered. Answer 1 confirms and 2 declines throughout these cases.
        m_responder->pushAnswer(1);
        deletePoint->click();
        QCOMPARE(m_responder->last().title, QStringLiteral("Delete Point"));
        QCOMPARE(m_responder->last().text,
                 QStringLiteral("The operation will delete channel point,continue?"));
        // Questions in these cases carry the buttons value 3, and plain messages carry 1.
        QCOMPARE(m_responder->last().buttons, 3);
        // The order in which several deleted points hand back their channels is left open, so both
        // lists are sorted before the comparison.
        QStringList returned = listedChannels();
        returned.sort();
        QStringList expected{channels[0], channels[2]};
        expected.sort();
        QCOMPARE(returned, expected);
        // A returned row needs its name looked up again, and an empty text would show that this
        // did not happen.
        QVERIFY(!listedNames().contains(QString()));
        QCOMPARE(mapPoints().size(), 1);
        QVERIFY(!deletePoint->isHidden());

        // The last point: "Delete Point" goes, and the channel is appended.
        pointOf(channels[1])->setSelected(true);
        m_responder->pushAnswer(1);
        deletePoint->click();
        QCOMPARE(listedChannels().size(), 3);
        QCOMPARE(listedChannels().last(), channels[1]);
        QVERIFY(mapPoints().isEmpty());
        QCOMPARE(
            m_store.rows(
                QStringLiteral("select count(*) from pointInfo where areasUid='%1'").arg(area)),
            QStringList{"0"});
        QCOMPARE(shownButtons(), QStringLiteral("deleteBt replaceBt"));
    }

    void deletingPointsNeedsASelectionAndAConfirmation_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("buttons");
        // The first row expects a plain message and no question, since there is nothing to delete;
        // the second expects the question, answered with no. In both, the point must survive.
        QTest::newRow("nothing selected") << false << "Please select channel point to delete" << 1;
        QTest::newRow("declined") << true << "The operation will delete channel point,continue?"
                                  << 3;
    }

    void deletingPointsNeedsASelectionAndAConfirmation()
    {
        QFETCH(bool, selected);
        QFETCH(QString, text);
        QFETCH(int, buttons);
        const Area shed = makeArea(QStringLiteral("shed"), 1, true, {0});
        QVERIFY(shed.made());
        const QStringList channels = shed.channels;
        makePage();
        MapOper::instance()->scene()->clearSelection();
        pointOf(channels[0])->setSelected(selected);
        m_responder->clear();
        // Answer 2 declines the question in the second row; in the first it merely closes the
        // message.
        m_responder->pushAnswer(2);
        button("deletePoint")->click();
        QCOMPARE(m_responder->count(ModalRequest::MessageBox), 1);
        QCOMPARE(m_responder->last().title, QStringLiteral("Delete Point"));
        QCOMPARE(m_responder->last().text, text);
        QCOMPARE(m_responder->last().buttons, buttons);
        QCOMPARE(mapPoints().size(), 1);
        QCOMPARE(listedChannels(), QStringList());
    }

    void addMapShowsThePictureButtons()
    {
        const Area roof = makeArea(QStringLiteral("roof"), 1, false);
        QVERIFY(roof.made());
        const QString area = roof.guid;
        makePage();
        const QString file = m_store.picture("roof.png", 200, 100);
        QString title;
        QStringList filters;
        // The handler runs while the dialog is open, which is the moment when its title and
        // filters can be read; they are kept in locals and checked after the click.
        m_responder->setDialogHandler([&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            title = dialog->windowTitle();
            filters = files ? files->nameFilters() : QStringList();
            return accept(files, file);
        });
        button("addBt")->click();
        QCOMPARE(title, QStringLiteral("Add Map"));
        QCOMPARE(filters, (QStringList{"Images (*.png *.jpg)", "svg (*.svg)"}));
        QVERIFY(MapOper::instance()->areaMapInfo(area).hasMap);
        // The copy takes the area's guid as its name, keeps the file's suffix and must match the
        // chosen file byte for byte, so the picture is not encoded again on the way.
        QCOMPARE(fileContents(QStringLiteral("electroicMap/%1.png").arg(area)), fileContents(file));
        QCOMPARE(shownButtons(), QStringLiteral("deleteBt replaceBt"));
        QCOMPARE(m_responder->count(ModalRequest::MessageBox), 0);
    }

    void replaceAsksAndOnlyOkReplaces_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        // Only answer 1 may replace: 2 is a refusal, 0 a box closed without a choice. In the last
        // row the file dialog itself is cancelled, so the queued answer 1 must go unused.
        QTest::newRow("confirmed") << true << 1 << true;
        QTest::newRow("declined") << true << 2 << false;
        QTest::newRow("closed without a choice") << true << 0 << false;
        QTest::newRow("no file chosen") << false << 1 << false;
    }

    void replaceAsksAndOnlyOkReplaces()
    {
        QFETCH(bool, chosen);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        const Area lab = makeArea(QStringLiteral("lab"), 2, true, {0});
        QVERIFY(lab.made());
        const QString area = lab.guid;
        const QStringList channels = lab.channels;
        const QString old = lab.picture;
        makePage();
        const QString file = m_store.picture("lab2.png", 60, 50, Qt::blue);
        // Returning 0 without touching the dialog acts as a cancel, and then no question may
        // follow.
        m_responder->setDialogHandler(
            [&](QDialog *dialog) { return chosen ? accept(dialog, file) : 0; });
        m_responder->clear();
        m_responder->pushAnswer(answer);
        button("replaceBt")->click();

        QCOMPARE(m_responder->count(ModalRequest::MessageBox), chosen ? 1 : 0);
        if (chosen) {
            QCOMPARE(m_responder->requests(ModalRequest::Dialog).value(0).title,
                     QStringLiteral("Replace Map"));
            const ModalRequest box = m_responder->requests(ModalRequest::MessageBox).value(0);
            QCOMPARE(box.title, QStringLiteral("Replace Map"));
            QCOMPARE(box.text, QStringLiteral("The operation will delete areas map,continue?"));
            QCOMPARE(box.buttons, 3);
        }
        const QString stored = QStringLiteral("electroicMap/%1.png").arg(area);
        // Compares with the source files, which are still there: the new one when replaced,
        // otherwise the one makeArea copied.
        QCOMPARE(fileContents(stored), fileContents(replaced ? file : old));
        // Replacing the picture drops the area's points, since they were placed on the old one.
        // The single point of channels[0] goes, and both channels are listed again.
        QCOMPARE(mapPoints().size(), replaced ? 0 : 1);
        QCOMPARE(listedChannels(), replaced ? channels : QStringList{channels[1]});
        QCOMPARE(shownButtons(), replaced ? QStringLiteral("deleteBt replaceBt")
                                          : QStringLiteral("deletePoint deleteBt replaceBt"));
    }

    void deleteMapAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("confirmed") << 1;
        QTest::newRow("declined") << 2;
    }

    void deleteMapAsksFirst()
    {
        QFETCH(int, answer);
        const Area pit = makeArea(QStringLiteral("pit"), 2, true, {0});
        QVERIFY(pit.made());
        const QString area = pit.guid;
        const QStringList channels = pit.channels;
        // The area has two channels and a point on the first, so the page opens with channels[1]
        // listed alone.
        makePage();
        m_responder->clear();
        m_responder->pushAnswer(answer);
        button("deleteBt")->click();
        QCOMPARE(m_responder->count(ModalRequest::MessageBox), 1);
        const ModalRequest box = m_responder->requests(ModalRequest::MessageBox).value(0);
        QCOMPARE(box.title, QStringLiteral("Delete Map"));
        QCOMPARE(box.text, QStringLiteral("The operation will delete areas map,continue?"));
        QCOMPARE(box.buttons, 3);
        // After a yes the map, its point and the buttons for it go together; after a no everything
        // stays, and the channel with the point stays out of the list.
        const bool deleted = answer == 1;
        QCOMPARE(MapOper::instance()->areaMapInfo(area).hasMap, !deleted);
        QCOMPARE(listedChannels(), deleted ? channels : QStringList{channels[1]});
        QCOMPARE(shownButtons(), deleted ? QStringLiteral("addBt")
                                         : QStringLiteral("deletePoint deleteBt replaceBt"));
    }

    void failedCopyIsReported_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("add") << "addBt"
                             << "Add Map"
                             << "addBt";
        QTest::newRow("replace") << "replaceBt"
                                 << "Replace Map"
                                 << "deletePoint deleteBt replaceBt";
    }

    void failedCopyIsReported()
    {
        QFETCH(QString, buttonName);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        // The button decides the starting state too: a replace needs an area that already has a
        // picture and gets a point as well, while an add needs one without a picture, where addBt
        // is the button shown.
        const bool replacing = buttonName == QLatin1String("replaceBt");
        const Area vault = makeArea(QStringLiteral("vault"), 2, replacing,
                                    replacing ? QList<int>{0} : QList<int>());
        QVERIFY(vault.made());
        const QString area = vault.guid;
        const QString old = vault.picture;
        makePage();
        const QStringList listed = listedChannels();
        // The chosen file is gone by the time the page copies it.
        const QString file = m_store.picture("vanishing.png");
        // The file must exist while the dialog accepts it, because the dialog checks the choice.
        // Removing it before the handler returns leaves the page with the path of a file that is
        // gone.
        m_responder->setDialogHandler([&](QDialog *dialog) {
            const int result = accept(dialog, file);
            QFile::remove(file);
            return result;
        });
        m_responder->clear();
        // For a replace this confirms the question and for an add it closes the failure message.
        // In both rows the failure is the last box, which is the one checked.
        m_responder->pushAnswer(1);
        button(buttonName.toLatin1().constData())->click();

        const ModalRequest box = m_responder->last();
        QCOMPARE(box.kind, ModalRequest::MessageBox);
        QCOMPARE(box.title, title);
        QCOMPARE(box.text, QStringLiteral("Copy map file fail!"));
        QCOMPARE(box.buttons, 1);
        // A failed copy must leave the area as it was: still with its old map when replacing,
        // still without one when adding.
        QCOMPARE(MapOper::instance()->areaMapInfo(area).hasMap, replacing);
        if (replacing)
            QCOMPARE(fileContents(QStringLiteral("electroicMap/%1.png").arg(area)),
                     fileContents(old));
        QCOMPARE(mapPoints().size(), replacing ? 1 : 0);
        QCOMPARE(listedChannels(), listed);
        QCOMPARE(shownButtons(), shown);
    }

    void failedWriteKeepsWhatWasStored_data()
    {
        QTest::addColumn<Fault>("fault");
        // The action picks the branch taken in the test function. Copy failures carry the title of
        // the button that was pressed, whereas failures to store a point come under the page's own
        // title.
        QTest::addColumn<QString>("action"); // replace, drop, move or delete
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString copyFail = QStringLiteral("Copy map file fail!");
        const QString saveFail = QStringLiteral("Save map point fail!");
        QTest::newRow("full file system: replace") << Fault::FullDisk << "replace"
                                                   << "Replace Map" << copyFail;
        QTest::newRow("text named .png: replace") << Fault::NotAPicture << "replace"
                                                  << "Replace Map" << copyFail;
        QTest::newRow("full file system: point added") << Fault::FullDisk << "drop"
                                                       << "Map Set" << saveFail;
        QTest::newRow("read-only folder: point added") << Fault::ReadOnlyFolder << "drop"
                                                       << "Map Set" << saveFail;
        QTest::newRow("read-only folder: point moved") << Fault::ReadOnlyFolder << "move"
                                                       << "Map Set" << saveFail;
        QTest::newRow("read-only folder: point deleted") << Fault::ReadOnlyFolder << "delete"
                                                         << "Map Set" << saveFail;
    }

    void failedWriteKeepsWhatWasStored()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // The area, the page, the chosen file and the snapshot are all made before the fault
        // begins, since most of these steps write files themselves and would fail with it.
        const Area plant = makeArea(QStringLiteral("plant"), 2, true, {0});
        QVERIFY(plant.made());
        MapView *view = showPage();
        QVERIFY(view);
        const QString file = fault == Fault::NotAPicture
                                 ? m_store.write(QStringLiteral("plant2.png"), "not a picture\n")
                                 : m_store.picture(QStringLiteral("plant2.png"), 60, 50, Qt::blue);
        m_responder->setDialogHandler([&](QDialog *dialog) { return accept(dialog, file); });
        // Taken while the store still works; the same list is expected twice at the end.
        const QStringList before = stored(plant.guid);
        m_responder->clear();

        StoreFault broken(fault, QStringLiteral("electroicMap"));
        QVERIFY(broken.active());
        if (action == QLatin1String("replace")) {
            m_responder->pushAnswer(1);
            button("replaceBt")->click();
        } else if (action == QLatin1String("drop")) {
            QTreeWidget *list = pointTree()->treeWidget();
            list->setCurrentItem(list->topLevelItem(0));
            // The drop must be accepted even though storing will fail. A refused drop would end
            // the case here instead of letting it pass without having tried a write.
            QVERIFY(dropOn(view, QPoint(60, 60)));
        } else if (action == QLatin1String("move")) {
            // The press has to meet the point, so its scene position is turned into viewport
            // pixels; the offset then drags it 40 to the right and 30 down.
            dragWithMouse(view->viewport(), view->mapFromScene(pointOf(plant.channels[0])->pos()),
                          QPoint(40, 30));
        } else {
            pointOf(plant.channels[0])->setSelected(true);
            m_responder->pushAnswer(1);
            button("deletePoint")->click();
        }
        // Lifts the fault before anything is compared, so that the message and the snapshots are
        // looked at under normal conditions.
        broken.end();

        // A point's failure is told once the mouse or the drop is done with.
        const auto lastBox = [this] {
            return m_responder->requests(ModalRequest::MessageBox)
                .value(m_responder->count(ModalRequest::MessageBox) - 1);
        };
        QTRY_COMPARE(lastBox().text, text);
        const ModalRequest box = lastBox();
        QCOMPARE(box.title, title);
        QCOMPARE(box.buttons, 1);
        // The map shows what is stored, and so does it after a reopen.
        QCOMPARE(stored(plant.guid), before);
        QCOMPARE(storedAfterReopen(plant.guid), before);
    }

    void unusablePictureIsRefusedQuicklyAndCopiesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("replacing");
        // The kind is handed to unusablePicture(), which picks the file to write by it, so the
        // strings here and there must stay the same. For the svg kinds the third word is also the
        // side length in pixels.
        QTest::newRow("declares 16000 x 16000: add") << "declared" << false;
        QTest::newRow("declares 16000 x 16000: replace") << "declared" << true;
        QTest::newRow("over 64 MiB: add") << "padded" << false;
        QTest::newRow("over 64 MiB: replace") << "padded" << true;
        // Eight kinds times two actions give 16 rows, to which the four rows above are added.
        for (const bool replacing : {false, true}) {
            const char *action = replacing ? "replace" : "add";
            for (const char *kind :
                 {"svg embedding 16000", "svg embedding 20000", "svg linking 16000",
                  "svg linking 20000", "svg of 0 x 0", "jpeg cut, end marker put back",
                  "progressive jpeg cut, end marker put back", "jpeg claiming 800 rows of 400"})
                QTest::addRow("%s: %s", kind, action) << kind << replacing;
        }
    }

    void unusablePictureIsRefusedQuicklyAndCopiesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(bool, replacing);
        const Area store = makeArea(QStringLiteral("store"), 2, replacing,
                                    replacing ? QList<int>{0} : QList<int>());
        QVERIFY(store.made());
        makePage();
        const QString file = unusablePicture(kind);
        QVERIFY(!file.isEmpty());
        // Started by the handler when the file dialog is destroyed, so opening and closing the
        // dialog is not counted.
        QElapsedTimer clock;
        m_responder->setDialogHandler(acceptThenTime(file, clock));
        const QStringList before = stored(store.guid);
        m_responder->clear();
        m_responder->pushAnswer(1);
        // Read after the file has been built, because building it may raise the peak as well. What
        // is measured from here on is the page's own work.
        const long peakBefore = peakMemoryKiB();
        button(replacing ? "replaceBt" : "addBt")->click();
        // Read straight after the click, before the checks below take time of their own.
        const qint64 elapsed = clock.elapsed();
        const long grown = peakMemoryKiB() - peakBefore;

        // The flag serves as the index of the box: 0 for an add, whose only box is the failure,
        // and 1 for a replace, where the question comes first.
        const ModalRequest box = m_responder->requests(ModalRequest::MessageBox).value(replacing);
        QCOMPARE(m_responder->count(ModalRequest::MessageBox), replacing ? 2 : 1);
        QCOMPARE(box.title, replacing ? QStringLiteral("Replace Map") : QStringLiteral("Add Map"));
        QCOMPARE(box.text, QStringLiteral("Copy map file fail!"));
        QVERIFY2(elapsed < 100, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        // The limit is 51,200 KiB. Decoding 16000 x 16000 pixels at four bytes each takes
        // 1,024,000,000 bytes, or 1,000,000 KiB, so a picture unpacked in this process before
        // being refused would go far past it.
        QVERIFY2(grown < 50 * 1024, qPrintable(QStringLiteral("%1 KiB more").arg(grown)));
        QCOMPARE(stored(store.guid), before);
    }

    void replaceWithTheDatabaseLockedFailsWithinOneWait()
    {
        const Area lab = makeArea(QStringLiteral("lab"), 2, true, {0});
        QVERIFY(lab.made());
        makePage();
        // The case allows less than twice this time, 800 ms, from the file's choice to the end of
        // the click. One wait of 400 ms fits in, a second one does not.
        const int waitMs = 400;
        // A jpg where the stored picture is a png: the new copy would get a name of its own beside
        // the old file, so a leftover of the failed replace can be told by its suffix.
        const QString file = m_store.picture(QStringLiteral("lab2.jpg"), 60, 50, Qt::blue);
        QElapsedTimer clock;
        m_responder->setDialogHandler(acceptThenTime(file, clock));
        const QStringList before = stored(lab.guid);
        m_responder->clear();
        m_responder->pushAnswer(1);

        // Taken once the area, the page and the snapshot exist, since making them needs the
        // database. It is held by pointer so that it can be released before the state is read
        // again.
        auto other = std::make_unique<OtherProgramLock>(waitMs);
        QVERIFY(other->locked());
        button("replaceBt")->click();
        const qint64 elapsed = clock.elapsed();
        other.reset();

        const ModalRequest box = m_responder->requests(ModalRequest::MessageBox).value(1);
        QCOMPARE(box.title, QStringLiteral("Replace Map"));
        QCOMPARE(box.text, QStringLiteral("Copy map file fail!"));
        // One wait for the lock, not one per statement.
        QVERIFY2(elapsed < 2 * waitMs, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        QCOMPARE(stored(lab.guid), before);
        QVERIFY(!QFileInfo::exists(QStringLiteral("electroicMap/%1.jpg").arg(lab.guid)));
    }

    void cutPictureLeavesTheMapAsItWas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("replacing");
        const QByteArray png = MapEditorStore::detailedPicture("png");
        const QByteArray jpeg = MapEditorStore::detailedPicture("jpeg");
        // A failed check here leaves the data function early, before rows with empty pictures
        // could be made.
        QVERIFY(!png.isEmpty() && !jpeg.isEmpty());
        // The first third keeps the start of the file, with its type and size, and loses later
        // picture data, so a check of the header alone would accept it.
        for (const bool replacing : {false, true}) {
            const char *action = replacing ? "replace" : "add";
            QTest::addRow("png, first third: %s", action)
                << "cut.png" << png.left(png.size() / 3) << replacing;
            QTest::addRow("jpeg, first third: %s", action)
                << "cut.jpg" << jpeg.left(jpeg.size() / 3) << replacing;
            QTest::addRow("zero-length .png: %s", action)
                << "empty.png" << QByteArray() << replacing;
        }
        // A picture of each other format whose decoder fails after making it,
        // or leaves rows it never wrote.
        const QList<QByteArray> partial = {
            "pgm P5 64 x 64, 1000 of its 4096 bytes",
            "ppm P3 24 x 16, a sample that is not a number",
            "xpm stating 16 rows, holding 10",
            "xpm whose row uses a colour it does not declare",
            "xbm 24 x 16 holding 20 of its 48 bytes",
            "bmp 24-bit 64 x 32, rows cut, stating file size 100",
            "bmp 24-bit 64 x 32, rows cut, stating its true file size",
            "bmp RLE8 64 x 32, runs cut",
            "gif 24 x 16, its data cut after 100 of its 216 bytes"};
        // A row comes only from an exact match of the name, so a picture renamed in
        // PartialPictures has to be renamed in the list above as well, or its rows disappear. The
        // names hold the arithmetic: an xbm row 24 pixels wide takes 3 bytes, so 16 rows take 48,
        // and 20 bytes fill six rows and part of a seventh.
        for (const PartialPictures::Picture &picture : PartialPictures::pictures()) {
            if (!partial.contains(picture.name))
                continue;
            for (const bool replacing : {false, true})
                QTest::addRow("%s: %s", picture.name.constData(), replacing ? "replace" : "add")
                    << "cut." + picture.suffix << picture.bytes << replacing;
        }
    }

    void cutPictureLeavesTheMapAsItWas()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, replacing);
        // When replacing, the area starts with points on channels 0 and 2, so the snapshot holds
        // stored points, shown points and a listed channel, and a loss in any of them would be
        // seen.
        const Area hall = makeArea(QStringLiteral("hall"), 3, replacing,
                                   replacing ? QList<int>{0, 2} : QList<int>());
        QVERIFY(hall.made());
        makePage();
        const QString file = m_store.write(name, content);
        QVERIFY(!file.isEmpty());
        m_responder->setDialogHandler([&](QDialog *dialog) { return accept(dialog, file); });
        // Taken with the page open, because the snapshot includes the list of channels the page
        // shows.
        const QStringList before = stored(hall.guid);
        const QString buttonsBefore = shownButtons();
        m_responder->clear();
        m_responder->pushAnswer(1);
        button(replacing ? "replaceBt" : "addBt")->click();

        const ModalRequest box = m_responder->last();
        QCOMPARE(box.kind, ModalRequest::MessageBox);
        QCOMPARE(box.title, replacing ? QStringLiteral("Replace Map") : QStringLiteral("Add Map"));
        QCOMPARE(box.text, QStringLiteral("Copy map file fail!"));
        QCOMPARE(box.buttons, 1);
        QCOMPARE(stored(hall.guid), before);
        QCOMPARE(shownButtons(), buttonsBefore);
        QCOMPARE(storedAfterReopen(hall.guid), before);
    }

    // Pictures Qt's readers show: an 8-bit grey plan whose rows are padded in
    // memory, and vector graphics with hyperlinks.
    void ordinaryPlanIsAddedAndReplaced_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("replacing");
        // QImage pads its rows to a multiple of four bytes, so 601 grey pixels take 604 bytes a
        // row. Code that took the width for the row length would read such a picture askew.
        QImage grey(601, 400, QImage::Format_Grayscale8);
        for (int y = 0; y < grey.height(); ++y) {
            for (int x = 0; x < grey.width(); ++x)
                grey.scanLine(y)[x] = uchar(x ^ y);
        }
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && grey.save(&buffer, "PNG"));
        // The href of an anchor says where a click leads and draws nothing, so it must not get the
        // drawing refused.
        const QByteArray svg =
            "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
            "width='300' height='200'><a xlink:href='https://example.com/floor2'>"
            "<rect width='300' height='200' fill='teal'/></a></svg>";
        for (const bool replacing : {false, true}) {
            const char *action = replacing ? "replace" : "add";
            QTest::addRow("8-bit grey png 601 wide: %s", action)
                << "plan.png" << png << QSize(601, 400) << replacing;
            QTest::addRow("svg with a hyperlink: %s", action)
                << "plan.svg" << svg << QSize(300, 200) << replacing;
        }
    }

    void ordinaryPlanIsAddedAndReplaced()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QSize, size);
        QFETCH(bool, replacing);
        // An add starts from an area without a picture, and a replace from one holding the 400 x
        // 300 picture of makeArea. Both expected sizes differ from that, so a picture that was not
        // exchanged is noticed.
        const Area yard = makeArea(QStringLiteral("yard"), 1, replacing);
        QVERIFY(yard.made());
        makePage();
        const QString file = m_store.write(name, content);
        QVERIFY(!file.isEmpty());
        m_responder->setDialogHandler([&](QDialog *dialog) { return accept(dialog, file); });
        m_responder->clear();
        m_responder->pushAnswer(1);
        button(replacing ? "replaceBt" : "addBt")->click();

        // Only the replace's own question.
        QCOMPARE(m_responder->count(ModalRequest::MessageBox), replacing ? 1 : 0);
        // The stored file takes the suffix of the chosen one, which for the svg rows differs from
        // the png that was there before a replace.
        const QString stored =
            QStringLiteral("electroicMap/%1.%2").arg(yard.guid, QFileInfo(name).suffix());
        QCOMPARE(fileContents(stored), content);
        // The scene must take the size of the picture, without keeping the old extent or adding a
        // margin.
        QCOMPARE(MapOper::instance()->scene()->sceneRect().size().toSize(), size);
        QCOMPARE(shownButtons(), QStringLiteral("deleteBt replaceBt"));
    }

    void pointsDraggedTogetherAreAllStored_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("locked");
        for (const int count : {2, 5}) {
            QTest::addRow("%d points", count) << count << false;
            QTest::addRow("%d points, database locked", count) << count << true;
        }
    }

    void pointsDraggedTogetherAreAllStored()
    {
        QFETCH(int, count);
        QFETCH(bool, locked);
        const Area yard = makeArea(QStringLiteral("yard"), count, true);
        QVERIFY(yard.made());
        // Apart from one another, so that each click meets one point.
        QStringList placed;
        // Five points land at x = 40, 100, 160, 220 and 280 with y = 60, all within the 400 x 300
        // picture. The strings are built in the form that shownPoints() and storedPoints() give,
        // so the lists can be compared directly.
        for (int i = 0; i < count; ++i) {
            QVERIFY(
                MapOper::instance()->addChannelPoint(QPointF(40 + 60 * i, 60), yard.channels[i]));
            placed << QStringLiteral("%1 %2,60").arg(yard.channels[i]).arg(40 + 60 * i);
        }
        placed.sort();
        MapView *view = showPage();
        QVERIFY(view);
        QWidget *viewport = view->viewport();
        // Asks for the position anew on each call, since the viewport place of a point depends on
        // how the view is scrolled at that moment.
        const auto on = [view](const QString &channel) {
            return view->mapFromScene(pointOf(channel)->scenePos());
        };
        // A plain click selects the first point alone, and the clicks with Control add the others
        // to it. Without the modifier, each click would drop the earlier selection.
        clickWithMouse(viewport, on(yard.channels[0]));
        for (int i = 1; i < count; ++i)
            clickWithMouse(viewport, on(yard.channels[i]), Qt::ControlModifier);
        QCOMPARE(MapOper::instance()->scene()->selectedItems().size(), count);
        QCOMPARE(storedPoints(yard.guid), placed);
        QCOMPARE(shownPoints(), placed);
        // Empty in the rows without a lock. In the others the lock comes after the selecting
        // clicks and the first comparison, so that the drag is what meets it.
        std::unique_ptr<OtherProgramLock> other;
        if (locked) {
            other = std::make_unique<OtherProgramLock>(300);
            QVERIFY(other->locked());
        }
        m_responder->clear();

        // Drags one point, and the rest of the selection has to follow. The offset is in viewport
        // pixels and the expected positions are in scene units, which agree because the view shows
        // the map unscaled.
        dragWithMouse(viewport, on(yard.channels[count - 1]), QPoint(30, 40));
        QStringList expected = placed;
        if (locked) {
            // One message for the whole drag, whether two points were moved or five. It is
            // awaited, because the failure is told after the mouse has been let go.
            QTRY_COMPARE(m_responder->count(ModalRequest::MessageBox), 1);
            const ModalRequest box = m_responder->last();
            QCOMPARE(box.text, QStringLiteral("Save map point fail!"));
            QCOMPARE(box.buttons, 1);
            other.reset();
        } else {
            // Every point moves by (30, 40): the first from 40,60 to 70,100 and the fifth from
            // 280,60 to 310,100. In the locked rows the old positions are expected instead, on the
            // map as well as in the database.
            expected.clear();
            for (int i = 0; i < count; ++i)
                expected << QStringLiteral("%1 %2,100").arg(yard.channels[i]).arg(70 + 60 * i);
            expected.sort();
        }
        QCOMPARE(shownPoints(), expected);
        QCOMPARE(storedPoints(yard.guid), expected);
        // A reopen shows them where they were shown.
        MapOper::instance()->showAreaMap(yard.guid);
        chooseArea(yard.guid);
        QCOMPARE(shownPoints(), expected);
        QCOMPARE(m_responder->count(ModalRequest::MessageBox), locked ? 1 : 0);
    }

    void deleteMapRemovesAllThreeOrNone_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("database free") << false;
        QTest::newRow("database locked") << true;
    }

    // The three are the picture file, the row in mapInfo and the rows in pointInfo. With the
    // database locked none of them may go, not even the file, which the lock itself does not
    // protect.
    void deleteMapRemovesAllThreeOrNone()
    {
        QFETCH(bool, locked);
        const Area pit = makeArea(QStringLiteral("pit"), 3, true, {0, 1});
        QVERIFY(pit.made());
        makePage();
        const QString picture = QStringLiteral("electroicMap/%1.png").arg(pit.guid);
        QVERIFY(QFileInfo::exists(picture));
        // Includes the digest of the picture, so a file that was removed and written back
        // differently would count as a change.
        const QStringList before = stored(pit.guid);
        std::unique_ptr<OtherProgramLock> other;
        if (locked) {
            other = std::make_unique<OtherProgramLock>(300);
            QVERIFY(other->locked());
        }
        m_responder->clear();
        m_responder->pushAnswer(1);
        button("deleteBt")->click();
        // Releases the lock before the tables are read; in the unlocked row the pointer is empty
        // and this does nothing.
        other.reset();

        const auto rows = [this, &pit](const char *table) {
            return m_store.rows(
                QStringLiteral("select count(*) from %1 where areasUid='%2'").arg(table, pit.guid));
        };
        if (locked) {
            // The confirmed question comes first, so the failure message is at index 1.
            QCOMPARE(m_responder->count(ModalRequest::MessageBox), 2);
            const ModalRequest box = m_responder->requests(ModalRequest::MessageBox).value(1);
            QCOMPARE(box.title, QStringLiteral("Delete Map"));
            QCOMPARE(box.text, QStringLiteral("Delete map fail!"));
            QCOMPARE(box.buttons, 1);
            QCOMPARE(stored(pit.guid), before);
            QCOMPARE(shownButtons(), QStringLiteral("deletePoint deleteBt replaceBt"));
            // Read again from the file, the area has the map it claims.
            MapOper::instance()->loadMapInfo();
            QCOMPARE(storedAfterReopen(pit.guid), before);
        } else {
            QCOMPARE(m_responder->count(ModalRequest::MessageBox), 1);
            QVERIFY(!QFileInfo::exists(picture));
            QCOMPARE(rows("mapInfo"), QStringList{"0"});
            QCOMPARE(rows("pointInfo"), QStringList{"0"});
            QVERIFY(mapPoints().isEmpty());
            // Both placed channels are back in their old places in the list, with the third one
            // after them: the order is that of the area and not that of deletion.
            QCOMPARE(listedChannels(), pit.channels);
            QCOMPARE(shownButtons(), QStringLiteral("addBt"));
        }
    }

    void deleteMapWhosePictureStaysSaysSoAndAddReplacesIt()
    {
        const Area pit = makeArea(QStringLiteral("pit"), 2, true, {0});
        QVERIFY(pit.made());
        makePage();
        // What cannot be removed, as root too: a folder that holds a file.
        const QString picture = QStringLiteral("electroicMap/%1.png").arg(pit.guid);
        QVERIFY(QFile::remove(picture));
        // The picture's path is now a folder with something in it, which a plain remove cannot
        // delete. The rows can still go, so this is a delete that succeeds in the database and
        // fails on the disk.
        QVERIFY(QDir().mkpath(picture + QStringLiteral("/inside")));
        m_responder->clear();
        m_responder->pushAnswer(1);
        button("deleteBt")->click();

        QCOMPARE(m_responder->count(ModalRequest::MessageBox), 2);
        const ModalRequest box = m_responder->requests(ModalRequest::MessageBox).value(1);
        QCOMPARE(box.title, QStringLiteral("Delete Map"));
        QCOMPARE(box.text, QStringLiteral("Delete map fail!"));
        QCOMPARE(box.buttons, 1);
        // The map itself went: every channel is listed again, and a picture
        // may be added.
        QCOMPARE(listedChannels(), pit.channels);
        QCOMPARE(shownButtons(), QStringLiteral("addBt"));

        // The same path has to take a file again, so adding must first clear away the folder that
        // the delete left behind.
        const QString file = m_store.picture(QStringLiteral("pit2.png"), 60, 50, Qt::blue);
        m_responder->setDialogHandler([&](QDialog *dialog) { return accept(dialog, file); });
        m_responder->clear();
        button("addBt")->click();
        QCOMPARE(m_responder->count(ModalRequest::MessageBox), 0);
        QCOMPARE(fileContents(picture), fileContents(file));
        QVERIFY(MapOper::instance()->areaMapInfo(pit.guid).hasMap);
        // The new picture is 60 x 50 where the old one was 400 x 300, so the scene shows that the
        // map was really loaded again.
        QCOMPARE(MapOper::instance()->scene()->sceneRect(), QRectF(0, 0, 60, 50));
        QCOMPARE(shownButtons(), QStringLiteral("deleteBt replaceBt"));
    }

    // The data center's channel signals, for the shown area and another one.
    void channelAddedToTheCurrentAreaIsAppended()
    {
        // Made before the lobby, because the page opens on the area added last and this one is to
        // be the area that is not shown.
        const Area annex = makeArea(QStringLiteral("annex"), 2, false);
        const Area lobby = makeArea(QStringLiteral("lobby"), 1, false);
        QVERIFY(annex.made() && lobby.made());
        const QString other = annex.guid;
        const QStringList spare = annex.channels;
        const QString area = lobby.guid;
        const QStringList channels = lobby.channels;
        makePage();
        QCOMPARE(listedChannels(), channels);

        // The channel taken from the annex comes with a new name for this area, and the row must
        // show that name at the end of the list.
        QVERIFY(m_store.core()->AddRegionChannel(area, spare[1], QStringLiteral("late")));
        QCOMPARE(listedChannels(), (QStringList{channels[0], spare[1]}));
        QCOMPARE(listedNames().last(), QStringLiteral("late"));
        // A channel that arrives in the area not shown must leave the list alone.
        const QStringList more = m_store.placeChannels(other, 1);
        QCOMPARE(more.size(), 1);
        QCOMPARE(listedChannels(), (QStringList{channels[0], spare[1]}));
    }

    void channelRemovedLeavesTheListAndTheMap()
    {
        const Area annex = makeArea(QStringLiteral("annex"), 1, true, {0});
        const Area lobby = makeArea(QStringLiteral("lobby"), 3, true, {1});
        QVERIFY(annex.made() && lobby.made());
        const QString other = annex.guid;
        const QStringList otherChannels = annex.channels;
        const QString area = lobby.guid;
        const QStringList channels = lobby.channels;
        makePage();
        QCOMPARE(listedChannels(), (QStringList{channels[0], channels[2]}));

        // Channel 0 has no point and sits in the list, while channel 1 below has a point and is
        // not listed. The two removals thus take different ways through the page.
        QVERIFY(m_store.core()->DeleteRegionChannel(area, channels[0]));
        QCOMPARE(listedChannels(), QStringList{channels[2]});
        QVERIFY(m_store.core()->DeleteRegionChannel(area, channels[1]));
        QVERIFY(mapPoints().isEmpty());
        QCOMPARE(
            m_store.rows(
                QStringLiteral("select count(*) from pointInfo where areasUid='%1'").arg(area)),
            QStringList{"0"});
        // The only point went with its channel, so the button for deleting points has to go as
        // well, although nobody pressed it.
        QCOMPARE(shownButtons(), QStringLiteral("deleteBt replaceBt"));

        // Another area: only its stored point goes.
        QVERIFY(m_store.core()->DeleteRegionChannel(other, otherChannels[0]));
        QCOMPARE(listedChannels(), QStringList{channels[2]});
        QCOMPARE(
            m_store.rows(
                QStringLiteral("select count(*) from pointInfo where areasUid='%1'").arg(other)),
            QStringList{"0"});
    }

    void channelRenamedChangesItsRowAndItsPointsToolTip()
    {
        const Area lobby = makeArea(QStringLiteral("lobby"), 2, true, {1});
        QVERIFY(lobby.made());
        const QString area = lobby.guid;
        const QStringList channels = lobby.channels;
        makePage();

        // Channel 0 is a row in the list and channel 1 a point on the map. The first renaming must
        // change the row, and the second the tool tip, without adding the placed channel to the
        // list.
        QVERIFY(m_store.core()->EditRegionChannel(area, channels[0], QStringLiteral("front")));
        QCOMPARE(listedNames(), QStringList{"front"});
        QVERIFY(m_store.core()->EditRegionChannel(area, channels[1], QStringLiteral("back")));
        QCOMPARE(pointOf(channels[1])->toolTip(), QStringLiteral("back"));
        QCOMPARE(listedNames(), QStringList{"front"});
    }

    // Pictures that Qt's renderer or decoders take minutes or gigabytes over,
    // though every check of their bytes takes them: the reader is ended at
    // its cap, the picture refused as a failed copy, and nothing stored;
    // the log tells which cap. The GUI thread stays free all along.
    void pictureReadPastItsCapsIsRefusedWithTheGuiFree_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QString>("why");
        // Parts of the log line that names the cap. Seven of the eight rows must end at the time
        // cap and one at the memory cap, so a picture stopped by the wrong one fails its row.
        const QString time = QStringLiteral("was ended at its time cap");
        const QString memory = QStringLiteral("ran out of its memory cap of 2048 MiB");
        QTest::newRow("uses of uses of uses, k to the fourth") << SlowSvgs::useFanOut() << time;
        QTest::newRow("universal style rules over as many elements")
            << SlowSvgs::universalRules() << time;
        QTest::newRow("a gradient of 2 MiB of stops") << SlowSvgs::manyStops() << time;
        QTest::newRow("a large group drawn by many uses") << SlowSvgs::groupUsedManyTimes() << time;
        QTest::newRow("8 MiB under 2040 groups, a rule walking up them")
            << SlowSvgs::deepNesting() << time;
        QTest::newRow("rectangles covering all of 8192 x 8192")
            << SlowSvgs::wholeCanvasRects() << time;
        QTest::newRow("32 MiB of empty groups, gigabytes to read")
            << SlowSvgs::emptyGroups() << memory;
        QTest::newRow("a progressive jpeg of 8192 x 8192 in 2816 scans")
            << SlowSvgs::progressiveJpegSvg() << time;
    }

    void pictureReadPastItsCapsIsRefusedWithTheGuiFree()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QString, why);
        // No picture yet, so the button is addBt and the refusal is the only box to come up.
        const Area hall = makeArea(QStringLiteral("hall"), 1, false);
        QVERIFY(hall.made());
        makePage();
        const QString file = m_store.write(QStringLiteral("slow.svg"), svg);
        QVERIFY(!file.isEmpty());
        const QStringList before = stored(hall.guid);
        qint64 elapsed = 0;
        // Created before the add starts, so that the reader's messages are caught from the
        // beginning.
        LogLines log;
        const qint64 held = addHoldingTheGui(file, &elapsed);

        QVERIFY2(
            log.holding(QStringLiteral("electroic map: the picture reader")).filter(why).size() ==
                1,
            qPrintable(log.all()));
        // A reader past its memory cap ends with its answer, not by a signal:
        // where the system hands core dumps to a program, the core size limit
        // would not keep its memory from being dumped first.
        if (!PictureWire::AddressSanitized)
            QVERIFY2(log.holding(QStringLiteral("electroic map: the picture reader"))
                         .filter(QStringLiteral("signal"))
                         .isEmpty(),
                     qPrintable(log.all()));
        // A hold of -1 means that the add did not finish in its time, which the first half of the
        // check catches. The second half requires the event loop to have been served at least
        // about every quarter of a second.
        QVERIFY2(held >= 0 && held < 250, qPrintable(QStringLiteral("held %1 ms").arg(held)));
        // The cap, and the moment it takes to end the reader and say so.
        const qint64 cap = mapPictureReadCapMs(svg.size());
        // The time runs from the end of the file dialog to the end of the add, and the cap depends
        // on the size of the file, so each row has its own limit.
        QVERIFY2(elapsed < cap + 1000,
                 qPrintable(QStringLiteral("%1 ms against a cap of %2").arg(elapsed).arg(cap)));
        const ModalRequest box = m_responder->last();
        QCOMPARE(box.kind, ModalRequest::MessageBox);
        QCOMPARE(box.title, QStringLiteral("Add Map"));
        QCOMPARE(box.text, QStringLiteral("Copy map file fail!"));
        QCOMPARE(stored(hall.guid), before);
    }

    // What a floor plan is is still added, the GUI thread free meanwhile.
    void largePicturesAreAddedWithTheGuiFree_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("a plan of 20,000 rooms") << "rooms.svg" << planOfRooms(20000);
        QTest::newRow("a photo of 4000 x 3000") << "photo.jpg" << photo(4000, 3000);
    }

    void largePicturesAreAddedWithTheGuiFree()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        // Proves that the picture is larger than 1 MiB, 1,048,576 bytes, and so really is a large
        // one. It also stops the row when photo() could not encode and returned nothing.
        QVERIFY(content.size() > (1 << 20));
        const Area hall = makeArea(QStringLiteral("hall"), 1, false);
        QVERIFY(hall.made());
        makePage();
        const qint64 held = addHoldingTheGui(m_store.write(name, content));

        QVERIFY2(held >= 0 && held < 250, qPrintable(QStringLiteral("held %1 ms").arg(held)));
        QCOMPARE(m_responder->count(ModalRequest::MessageBox), 0);
        QCOMPARE(shownButtons(), QStringLiteral("deleteBt replaceBt"));
        const QString suffix = QFileInfo(name).suffix();
        QCOMPARE(
            m_store.rows(
                QStringLiteral("select mapSuffix from mapInfo where areasUid='%1'").arg(hall.guid)),
            QStringList{suffix});
        QCOMPARE(fileContents(QStringLiteral("electroicMap/%1.%2").arg(hall.guid, suffix)),
                 content);
        // The expected size comes from decoding the same bytes here, independently of the page, so
        // a picture shown scaled down would be noticed.
        QCOMPARE(pictureItemSize(), QImage::fromData(content).size());
    }

    // While a picture is read, what reaches the store from elsewhere (here
    // a new area, which the tree makes current) waits: the picture is added
    // to the area it was chosen for, and then the new area shows.
    void changesFromElsewhereWaitForTheRead()
    {
        const Area hall = makeArea(QStringLiteral("hall"), 1, false);
        QVERIFY(hall.made());
        makePage();
        // Large enough that the read should still be going on when the timer below fires;
        // duringTheRead checks this.
        const QByteArray plan = planOfRooms(20000);
        const QString file = m_store.write(QStringLiteral("rooms.svg"), plan);
        QElapsedTimer clock;
        m_responder->setDialogHandler(acceptThenTime(file, clock));
        m_responder->clear();

        QString added;
        bool duringTheRead = false;
        // Fires inside the click, from the event loop that runs while the picture is read. Had the
        // read ended before 100 ms, the flag would still be false and the case would fail instead
        // of proving nothing.
        QTimer::singleShot(100, [this, &added, &duringTheRead] {
            duringTheRead = UI_PARTS::WaitDialog::instance()->isVisible();
            added = m_store.addArea(QStringLiteral("yard"));
        });
        // Returns once the add is over, with the change that had to wait carried out as well, so
        // the checks below need no polling.
        button("addBt")->click();

        QVERIFY(duringTheRead);
        QVERIFY(!added.isEmpty());
        QCOMPARE(m_responder->count(ModalRequest::MessageBox), 0);
        // The picture must belong to the hall, the area current when the file was chosen, and not
        // to the yard that became current during the read.
        QCOMPARE(
            m_store.rows(
                QStringLiteral("select mapSuffix from mapInfo where areasUid='%1'").arg(hall.guid)),
            QStringList{"svg"});
        QCOMPARE(fileContents(QStringLiteral("electroicMap/%1.svg").arg(hall.guid)), plan);
        // The new area is current, and shown: it has no picture.
        QCOMPARE(m_page->findChild<MapTree *>(QStringLiteral("mapTree"))->currentAreaUid(), added);
        QCOMPARE(MapOper::instance()->currentAreaUid(), added);
        QVERIFY(mapPoints().isEmpty());
        QVERIFY(!pictureItemSize().isValid());
        QCOMPARE(shownButtons(), QStringLiteral("addBt"));
    }

private:
    // Adds the file as the current area's map, and gives the longest the GUI
    // thread was held meanwhile, as a timer in its event loop sees it (-1
    // when the add did not end within the read's time cap and a second, or
    // 15 s for a small file); `elapsed`, when given, the time from the
    // file's choice to the end of the add.
    qint64 addHoldingTheGui(const QString &file, qint64 *elapsed = nullptr)
    {
        // Taken from the size of the file, as the cap grows out of it; the wait below must be
        // longer than the read may take.
        const qint64 capMs = mapPictureReadCapMs(QFileInfo(file).size());
        QElapsedTimer clock;
        m_responder->setDialogHandler(acceptThenTime(file, clock));
        m_responder->clear();
        bool added = false;
        // The click is put off until the loop in longestGuiHold() runs. Called directly it would
        // block here until the add was over, and there would be nothing left to measure.
        QTimer::singleShot(0, [this, &added] {
            button("addBt")->click();
            added = true;
        });
        // A cap of 5 s gives a wait of 15 s, and a cap of 30 s gives one of 31 s.
        const qint64 held = PelkoTest::longestGuiHold([&added] { return added; },
                                                      int(qMax<qint64>(15000, capMs + 1000)));
        if (elapsed)
            *elapsed = clock.elapsed();
        return held;
    }

    // A plan of `rooms` rooms, each a rectangle with its name, on 4000 x 3000.
    static QByteArray planOfRooms(int rooms)
    {
        QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4000' height='3000'>";
        for (int room = 0; room < rooms; ++room) {
            // 200 rooms to a row, each in a cell of 20 x 30. Room 0 is at 0,0 and room 19,999 at
            // 3980,2970, so 20,000 rooms fill the 4000 x 3000 sheet exactly; more would fall below
            // its edge.
            const int x = (room % 200) * 20;
            const int y = (room / 200) * 30;
            svg += QStringLiteral("<rect x='%1' y='%2' width='19' height='29' fill='#eef' "
                                  "stroke='#445'/><text x='%3' y='%4' font-size='5'>R%5</text>")
                       .arg(x)
                       .arg(y)
                       .arg(x + 2)
                       .arg(y + 15)
                       .arg(room)
                       .toLatin1();
        }
        return svg + "</svg>";
    }

    // A photo with detail in every pixel, as a camera's JPEG.
    static QByteArray photo(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            // qRgb keeps the low eight bits of each value, so the colours wrap instead of
            // saturating. At x = 100, y = 0 the red value 700 becomes 188, with green 25 and blue
            // 100. Such changes from pixel to pixel compress badly and keep the file large.
            for (int x = 0; x < width; ++x)
                row[x] = qRgb((x * 7) ^ y, (y * 3) ^ (x >> 2), x + y);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // An encoder that fails gives empty bytes, which the size check in the test then catches.
        return image.save(&buffer, "JPEG", 90) ? bytes : QByteArray();
    }

    // The size of the picture the scene shows; invalid when it shows none.
    static QSize pictureItemSize()
    {
        // The first item that is not a point is taken for the picture, which holds as long as the
        // scene has nothing but points and one picture. An item of a new kind would have to be
        // left out here.
        for (QGraphicsItem *item : MapOper::instance()->scene()->items()) {
            if (!dynamic_cast<MapPoint *>(item))
                return item->boundingRect().size().toSize();
        }
        return QSize();
    }

    // What makeArea made. A default one has an empty guid, so made() is false for it, which is how
    // makeArea reports a picture that could not be added.
    struct Area
    {
        QString guid;
        QStringList channels;
        QString picture; // the file its picture was copied from
        // The number asked for, which made() compares with the channels really placed.
        int count = 0;
        bool made() const { return !guid.isEmpty() && channels.size() == count; }
    };

    // A new area with `count` channels, a picture when asked (400 x 300),
    // shown, with a point for each channel whose index is in `placed`.
    Area makeArea(const QString &name, int count, bool withPicture,
                  const QList<int> &placed = QList<int>())
    {
        Area area;
        area.count = count;
        area.guid = m_store.addArea(name);
        // The number of channels obtained is not checked here; a shortfall shows in made(), which
        // callers verify before they index into the list.
        area.channels = m_store.placeChannels(area.guid, count);
        MapOper *store = MapOper::instance();
        if (withPicture) {
            // Named after the area, so that two areas of one case do not share a source file.
            area.picture = m_store.picture(name + QStringLiteral(".png"), 400, 300);
            if (!store->addMap(area.picture, area.guid))
                return Area();
        }
        // Must come before the points: addChannelPoint() is given a position and a channel but no
        // area, so the points go to the area shown at that time.
        store->showAreaMap(area.guid);
        // Index 0 goes to 10,10 and index 2 to 50,10, so points lie apart and within the picture.
        for (int index : placed)
            store->addChannelPoint(QPointF(10 + 20 * index, 10), area.channels.value(index));
        return area;
    }

    // Builds the page without showing it, which is enough for cases that click buttons in code and
    // read lists. The areas should exist by then, since the page opens on what the store holds.
    void makePage() { m_page = std::make_unique<ElectroicMapSetPage>(); }

    // A page shown at 900 x 500, its map centred; its map view, or null when
    // it could not be shown.
    MapView *showPage()
    {
        makePage();
        m_page->resize(900, 500);
        m_page->show();
        // Mouse and drop cases work in viewport pixels, which mean something only once the window
        // is up and laid out. Callers check for null before they use the view.
        if (!QTest::qWaitForWindowExposed(m_page.get()))
            return nullptr;
        auto *view = m_page->findChild<MapView *>(QStringLiteral("mapView"));
        view->centerOnMap();
        return view;
    }

    // A picture file of the kind named in unusablePictureIsRefusedQuickly...;
    // its path.
    QString unusablePicture(const QString &kind)
    {
        const QByteArray jpeg = MapEditorStore::detailedPicture("jpeg");
        const QByteArray progressive = MapEditorStore::detailedPicture("jpeg", true);
        // The third word of the kind, so "svg embedding 16000" gives "16000". For the other kinds
        // it is empty or some other word, and they do not use it.
        const QString side = kind.section(QLatin1Char(' '), 2, 2);
        if (kind == QLatin1String("declared"))
            return m_store.declaredPicture(QStringLiteral("huge.png"), 16000, 16000);
        // 64 MiB and one byte, 67,108,865 in all, so the file is past the limit by the least
        // possible amount.
        if (kind == QLatin1String("padded"))
            return m_store.paddedPicture(QStringLiteral("huge.png"), (64 << 20) + 1);
        if (kind.startsWith(QLatin1String("svg embedding")))
            return m_store.write(QStringLiteral("huge.svg"),
                                 MapEditorStore::svgEmbedding(
                                     MapEditorStore::declaredPng(side.toUInt(), side.toUInt())));
        if (kind.startsWith(QLatin1String("svg linking"))) {
            // The linked picture has to be written before the svg that names it. If that fails,
            // the empty path is passed on, and the caller ends the case.
            const QString linked = QStringLiteral("linked%1.png").arg(side);
            return m_store.declaredPicture(linked, side.toUInt(), side.toUInt()).isEmpty()
                       ? QString()
                       : m_store.write(QStringLiteral("huge.svg"),
                                       MapEditorStore::svgShowing(linked));
        }
        if (kind == QLatin1String("svg of 0 x 0"))
            return m_store.write(QStringLiteral("empty.svg"),
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" "
                                 "height=\"0\"/>");
        if (kind == QLatin1String("jpeg cut, end marker put back"))
            return m_store.write(QStringLiteral("cut.jpg"), MapEditorStore::cutWithEndMarker(jpeg));
        if (kind == QLatin1String("progressive jpeg cut, end marker put back"))
            return m_store.write(QStringLiteral("cut.jpg"),
                                 MapEditorStore::cutWithEndMarker(progressive));
        if (kind == QLatin1String("jpeg claiming 800 rows of 400"))
            return m_store.write(QStringLiteral("tall.jpg"),
                                 MapEditorStore::claimingRows(jpeg, 800));
        // A kind not known here gives an empty path, so a misspelt row fails in the caller instead
        // of testing nothing.
        return QString();
    }

    // What the store holds of the area, on disk and in the map, and what the
    // page lists: its files (with their content), rows, shown points and
    // listed channels.
    QStringList stored(const QString &area)
    {
        // Each entry starts with a word for its source, so a failed comparison tells whether a
        // file, a row or something on the screen differs.
        QStringList state;
        // Takes in the whole folder and not just this area's files, so a stray copy left by a
        // failed write is found whatever its name.
        for (const QString &file : filesWithContent(QStringLiteral("electroicMap")))
            state << QStringLiteral("file ") + file;
        for (const QString &row :
             m_store.rows(QStringLiteral("select * from mapInfo where areasUid='%1'").arg(area)))
            state << QStringLiteral("map ") + row;
        for (const QString &row : m_store.rows(
                 QStringLiteral("select channelUid, posX, posY from pointInfo where areasUid='%1' "
                                "order by channelUid")
                     .arg(area)))
            state << QStringLiteral("point ") + row;
        for (const QString &point : shownPoints())
            state << QStringLiteral("shown ") + point;
        // The size stands for the picture shown: a new picture of another size would appear here
        // even if the files and rows had been kept.
        const QSizeF map = MapOper::instance()->scene()->sceneRect().size();
        state << QStringLiteral("map shown %1 x %2").arg(map.width()).arg(map.height());
        // Left in the page's order, unlike the sorted points above, so a channel that moved within
        // the list counts as a change too.
        for (const QString &channel : listedChannels())
            state << QStringLiteral("listed ") + channel;
        return state;
    }

    // What `stored` finds once the area is shown again, as a reopen shows it.
    QStringList storedAfterReopen(const QString &area)
    {
        // Shows the area through MapOper first, because choosing an area that is already current
        // in the tree signals no change and would reload nothing.
        MapOper::instance()->showAreaMap(area);
        chooseArea(area);
        return stored(area);
    }

    // Each shown point as "channel x,y", sorted.
    static QStringList shownPoints()
    {
        QStringList points;
        for (MapPoint *point : mapPoints())
            points << QStringLiteral("%1 %2,%3")
                          .arg(point->channelUid())
                          .arg(point->pos().x())
                          .arg(point->pos().y());
        // The order of the points on the map has no meaning here; sorting makes the list
        // comparable with storedPoints().
        points.sort();
        return points;
    }

    // Each stored point of the area as "channel x,y", sorted.
    QStringList storedPoints(const QString &area)
    {
        // The database joins the text itself, so its way of writing numbers must match that of
        // QString::arg in shownPoints(): 70 has to come out as "70" in both for the lists to be
        // equal.
        QStringList points = m_store.rows(
            QStringLiteral("select channelUid || ' ' || posX || ',' || posY from pointInfo "
                           "where areasUid='%1'")
                .arg(area));
        points.sort();
        return points;
    }

    PointTree *pointTree() const
    {
        return m_page->findChild<PointTree *>(QStringLiteral("pointTree"));
    }

    QPushButton *button(const char *name) const
    {
        return m_page->findChild<QPushButton *>(QLatin1String(name));
    }

    // The names of the shown buttons, in form order.
    QString shownButtons() const
    {
        QStringList names;
        // This order is the one the expected strings in the cases are written in, for instance
        // "deletePoint deleteBt replaceBt".
        for (const char *name : {"deletePoint", "deleteBt", "replaceBt", "addBt"}) {
            // Asks isHidden() and not isVisible(), because many cases do not show the page. In a
            // page that is not shown no button is visible, while isHidden() still tells which ones
            // were hidden on purpose.
            if (!button(name)->isHidden())
                names << QLatin1String(name);
        }
        return names.join(QLatin1Char(' '));
    }

    // The channel's name in the area, as the data center lists it.
    QString areaName(const QString &area, const QString &channel)
    {
        return m_store.core()->getChannelInfoByAreaGuid(area, channel).channelName;
    }

    QStringList listedChannels() const
    {
        QStringList guids;
        QTreeWidget *list = pointTree()->treeWidget();
        // The row's text is the channel's name, and its uid is kept in the user role of column 0.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            guids << list->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return guids;
    }

    QStringList listedNames() const
    {
        QStringList names;
        QTreeWidget *list = pointTree()->treeWidget();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
        return names;
    }

    void chooseArea(const QString &area)
    {
        auto *tree = m_page->findChild<MapTree *>(QStringLiteral("mapTree"))->treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            // The cast takes the top-level items of this tree to be TreeNodeItem objects. A guid
            // that is not found leaves the current area as it is, without an error.
            if (static_cast<TreeNodeItem *>(tree->topLevelItem(i))->guid() == area)
                tree->setCurrentItem(tree->topLevelItem(i));
        }
    }

    // Accepts the file in the page's file dialog and starts the clock once the
    // dialog is gone: it times what the page does with the file.
    static std::function<int(QDialog *)> acceptThenTime(const QString &file, QElapsedTimer &clock)
    {
        // The path is captured by value and the clock by reference, so the clock must outlive the
        // dialog. In the cases it is a local declared before the click.
        return [file, &clock](QDialog *dialog) {
            QObject::connect(dialog, &QObject::destroyed, [&clock] { clock.start(); });
            return accept(dialog, file);
        };
    }

    // Chooses the file in the page's file dialog and accepts it.
    static int accept(QDialog *dialog, const QString &file)
    {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // A dialog of another kind, or none, counts as cancelled, since 0 is the result of a
        // rejected dialog.
        if (!files)
            return 0;
        files->selectFile(file);
        // The file dialog's own accept, which checks the choice.
        dialog->accept();
        // 1 when the dialog took the file. If its own check refused the choice, the dialog has not
        // been accepted and the result is still 0.
        return dialog->result();
    }

    // One store for the whole run, opened in initTestCase and closed in cleanupTestCase; the two
    // members below are made anew for the cases.
    MapEditorStore m_store;
    std::unique_ptr<UI_PARTS::ModalResponder> m_responder;
    std::unique_ptr<ElectroicMapSetPage> m_page;
};

QTEST_MAIN(tst_ElectroicMapSetPage)
#include "tst_electroicmapsetpage.moc"
