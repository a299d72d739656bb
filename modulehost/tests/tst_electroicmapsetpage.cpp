#include <modulehost/electroicmapsetpage.h>
#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>
#include <modulehost/maptree.h>
#include <modulehost/mapview.h>
#include <modulehost/pointtree.h>
#include <modulehost/treenodeitem.h>

#include "mapeditorstore.h"

#include <uiparts/modalresponder.h>
#include <uiparts/waitdialog.h>

#include <QFileDialog>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;

namespace {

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
    return true;
}

} // namespace

class tst_ElectroicMapSetPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_store.start());
        QVERIFY(MapOper::instance());
        MapOper::instance()->setEditMode(1);
    }

    void init()
    {
        QVERIFY(m_store.wipe());
        m_responder = std::make_unique<UI_PARTS::ModalResponder>();
    }

    void cleanup()
    {
        m_page.reset();
        m_responder.reset();
    }

    void cleanupTestCase() { m_store.close(); }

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
            const QList<int> points = placed ? QList<int>{0, 1} : QList<int>();
            QVERIFY(makeArea(QStringLiteral("yard"), 3, pictures > 0, points).made());
        }
        makePage();
        QCOMPARE(shownButtons(), shown);
    }

    void listsTheAreasChannelsWithoutAPoint()
    {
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

        m_responder->clear();
        chooseArea(area);
        QCOMPARE(listedChannels(), (QStringList{channels[0], channels[2]}));
        QCOMPARE(listedNames(),
                 (QStringList{areaName(area, channels[0]), areaName(area, channels[2])}));
        QCOMPARE(shownButtons(), QStringLiteral("deletePoint deleteBt replaceBt"));
        // The listing waits, and the wait is over.
        QCOMPARE(m_responder->count(ModalRequest::Wait), 1);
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
        makePage();
        m_page->resize(900, 500);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QTreeWidget *list = pointTree()->treeWidget();
        list->setCurrentItem(list->topLevelItem(0));
        auto *view = m_page->findChild<MapView *>(QStringLiteral("mapView"));
        view->centerOnMap();
        const QPoint at(view->viewport()->width() / 2, view->viewport()->height() / 2);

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
        QCOMPARE(point->scenePos(), view->mapToScene(at));
        QCOMPARE(
            m_store.rows(
                QStringLiteral("select channelUid from pointInfo where areasUid='%1'").arg(area)),
            QStringList{channels[0]});
        QCOMPARE(shownButtons(), QStringLiteral("deletePoint deleteBt replaceBt"));
    }

    void deletingSelectedPointsReturnsTheirChannels()
    {
        const Area dock = makeArea(QStringLiteral("dock"), 3, true, {0, 1, 2});
        QVERIFY(dock.made());
        const QString area = dock.guid;
        const QStringList channels = dock.channels;
        makePage();
        QCOMPARE(listedChannels(), QStringList());
        auto *deletePoint = button("deletePoint");

        MapOper::instance()->scene()->clearSelection();
        pointOf(channels[0])->setSelected(true);
        pointOf(channels[2])->setSelected(true);
        m_responder->pushAnswer(1);
        deletePoint->click();
        QCOMPARE(m_responder->last().title, QStringLiteral("Delete Point"));
        QCOMPARE(m_responder->last().text,
                 QStringLiteral("The operation will delete channel point,continue?"));
        QCOMPARE(m_responder->last().buttons, 3);
        QStringList returned = listedChannels();
        returned.sort();
        QStringList expected{channels[0], channels[2]};
        expected.sort();
        QCOMPARE(returned, expected);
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
        QCOMPARE(fileContents(QStringLiteral("electroicMap/%1.png").arg(area)), fileContents(file));
        QCOMPARE(shownButtons(), QStringLiteral("deleteBt replaceBt"));
        QCOMPARE(m_responder->count(ModalRequest::MessageBox), 0);
    }

    void replaceAsksAndOnlyOkReplaces_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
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
        QCOMPARE(fileContents(stored), fileContents(replaced ? file : old));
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
        makePage();
        m_responder->clear();
        m_responder->pushAnswer(answer);
        button("deleteBt")->click();
        QCOMPARE(m_responder->count(ModalRequest::MessageBox), 1);
        const ModalRequest box = m_responder->requests(ModalRequest::MessageBox).value(0);
        QCOMPARE(box.title, QStringLiteral("Delete Map"));
        QCOMPARE(box.text, QStringLiteral("The operation will delete areas map,continue?"));
        QCOMPARE(box.buttons, 3);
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
        m_responder->setDialogHandler([&](QDialog *dialog) {
            const int result = accept(dialog, file);
            QFile::remove(file);
            return result;
        });
        m_responder->clear();
        m_responder->pushAnswer(1);
        button(buttonName.toLatin1().constData())->click();

        const ModalRequest box = m_responder->last();
        QCOMPARE(box.kind, ModalRequest::MessageBox);
        QCOMPARE(box.title, title);
        QCOMPARE(box.text, QStringLiteral("Copy map file fail!"));
        QCOMPARE(box.buttons, 1);
        QCOMPARE(MapOper::instance()->areaMapInfo(area).hasMap, replacing);
        if (replacing)
            QCOMPARE(fileContents(QStringLiteral("electroicMap/%1.png").arg(area)),
                     fileContents(old));
        QCOMPARE(mapPoints().size(), replacing ? 1 : 0);
        QCOMPARE(listedChannels(), listed);
        QCOMPARE(shownButtons(), shown);
    }

    // The data center's channel signals, for the shown area and another one.
    void channelAddedToTheCurrentAreaIsAppended()
    {
        const Area annex = makeArea(QStringLiteral("annex"), 2, false);
        const Area lobby = makeArea(QStringLiteral("lobby"), 1, false);
        QVERIFY(annex.made() && lobby.made());
        const QString other = annex.guid;
        const QStringList spare = annex.channels;
        const QString area = lobby.guid;
        const QStringList channels = lobby.channels;
        makePage();
        QCOMPARE(listedChannels(), channels);

        QVERIFY(m_store.core()->AddRegionChannel(area, spare[1], QStringLiteral("late")));
        QCOMPARE(listedChannels(), (QStringList{channels[0], spare[1]}));
        QCOMPARE(listedNames().last(), QStringLiteral("late"));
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

        QVERIFY(m_store.core()->DeleteRegionChannel(area, channels[0]));
        QCOMPARE(listedChannels(), QStringList{channels[2]});
        QVERIFY(m_store.core()->DeleteRegionChannel(area, channels[1]));
        QVERIFY(mapPoints().isEmpty());
        QCOMPARE(
            m_store.rows(
                QStringLiteral("select count(*) from pointInfo where areasUid='%1'").arg(area)),
            QStringList{"0"});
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

        QVERIFY(m_store.core()->EditRegionChannel(area, channels[0], QStringLiteral("front")));
        QCOMPARE(listedNames(), QStringList{"front"});
        QVERIFY(m_store.core()->EditRegionChannel(area, channels[1], QStringLiteral("back")));
        QCOMPARE(pointOf(channels[1])->toolTip(), QStringLiteral("back"));
        QCOMPARE(listedNames(), QStringList{"front"});
    }

private:
    struct Area
    {
        QString guid;
        QStringList channels;
        QString picture; // the file its picture was copied from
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
        area.channels = m_store.placeChannels(area.guid, count);
        MapOper *store = MapOper::instance();
        if (withPicture) {
            area.picture = m_store.picture(name + QStringLiteral(".png"), 400, 300);
            if (!store->addMap(area.picture, area.guid))
                return Area();
        }
        store->showAreaMap(area.guid);
        for (int index : placed)
            store->addChannelPoint(QPointF(10 + 20 * index, 10), area.channels.value(index));
        return area;
    }

    void makePage() { m_page = std::make_unique<ElectroicMapSetPage>(); }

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
        for (const char *name : {"deletePoint", "deleteBt", "replaceBt", "addBt"}) {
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
            if (static_cast<TreeNodeItem *>(tree->topLevelItem(i))->guid() == area)
                tree->setCurrentItem(tree->topLevelItem(i));
        }
    }

    // Chooses the file in the page's file dialog and accepts it.
    static int accept(QDialog *dialog, const QString &file)
    {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files)
            return 0;
        files->selectFile(file);
        // The file dialog's own accept, which checks the choice.
        dialog->accept();
        return dialog->result();
    }

    MapEditorStore m_store;
    std::unique_ptr<UI_PARTS::ModalResponder> m_responder;
    std::unique_ptr<ElectroicMapSetPage> m_page;
};

QTEST_MAIN(tst_ElectroicMapSetPage)
#include "tst_electroicmapsetpage.moc"
