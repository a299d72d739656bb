/*
 * Drives the map view page with synthetic mouse, wheel and key events and checks the channel
 * dialog it opens: that there is one, where it sits, which channel it shows and what it asks of
 * the player. The store is filled once with one area holding two channel points; after that each
 * case gets a fresh page and an emptied call log. The scene and the edit mode belong to the
 * MapOper singleton and outlive the pages, so they are put back between cases. Results are read
 * from the dialogs found under the page, the page's current channel uid and the simulator's call
 * log. The order of the cases matters at the end, where the stored picture is replaced and not
 * restored.
 */
#include <modulehost/electroicmapviewpage.h>
#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>
#include <modulehost/mapview.h>

#include "mapeditorstore.h"

#include <playercalllog.h>
#include <streamview/streamview_sim.h>

#include <QGraphicsPixmapItem>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace MODULEHost;

namespace {

// Counts the colours on a grid of every fourth pixel, so the result is a lower bound: a 400x300
// image is sampled at 100x75 points. Callers ask for more than 3 to tell a drawn picture from a
// flat fill. An empty image gives 0.
int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

// The top left position that puts the dialog's bottom right corner on that of the area: in a
// 796x562 page a 300x200 dialog belongs at (496, 362). It reads the dialog's current size, so it
// holds only once the dialog has its final one.
QPoint corner(const QSize &area, const QWidget *dialog)
{
    return QPoint(area.width() - dialog->width(), area.height() - dialog->height());
}

} // namespace

class tst_ElectroicMapViewPage : public QObject
{
    Q_OBJECT

private slots:
    // The steps build on each other: the area has to exist before channels and a picture are
    // attached to it, and its map is shown before the points are added, because addChannelPoint()
    // is given no area. A check that fails here makes QtTest skip all the cases.
    void initTestCase()
    {
        PlayerSim_Reset();
        PlayerSim_SetTickInterval(5);
        QVERIFY(m_store.start());
        MapOper *store = MapOper::instance();
        m_area = m_store.addArea(QStringLiteral("hall"));
        m_channels = m_store.placeChannels(m_area, 2);
        QCOMPARE(m_channels.size(), 2);
        QVERIFY(store->addMap(m_store.picture(QStringLiteral("hall.png"), 400, 300), m_area));
        store->showAreaMap(m_area);
        // Both points lie outside the corner where the dialog opens.
        store->addChannelPoint(QPointF(60, 60), m_channels[0]);
        store->addChannelPoint(QPointF(120, 80), m_channels[1]);
    }

    // Runs before each case, and once more by hand from the last one. The call log is cleared at
    // the end so that nothing the page does while it is built and shown counts as a result of the
    // case.
    void init()
    {
        MapOper::instance()->setEditMode(0);
        // The page's area tree shows the only area, with its points.
        m_page = std::make_unique<ElectroicMapViewPage>();
        m_page->resize(796, 562);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        // doubleClickPoint() turns scene positions into viewport positions, so the map is brought
        // to a defined place first.
        mapView()->centerOnMap();
        PlayerSim_ClearCallLog();
    }

    // Also runs after a case that failed half way, so the edit mode is put back here and not in
    // the case that changed it. The reset does nothing when the case has already destroyed its
    // page.
    void cleanup()
    {
        m_page.reset();
        MapOper::instance()->setEditMode(0);
    }

    void cleanupTestCase() { m_store.close(); }

    void doubleClickOpensOneDialogAndSwitchesItsChannel()
    {
        // Both double clicks go through real events on the map, so this case covers the way from
        // point to page that others shorten by calling channelPointDoubleClicked().
        doubleClickPoint(0);
        const QList<LinkChannelViewDlg *> opened = dialogs();
        QCOMPARE(opened.size(), 1);
        LinkChannelViewDlg *dialog = opened.first();
        QVERIFY(dialog->isVisible());
        // As a child and not a window, the dialog has a pos() relative to the page, which is what
        // the corner check below compares.
        QVERIFY(!dialog->isWindow());
        QCOMPARE(dialog->parentWidget(), m_page.get());
        QCOMPARE(dialog->pos(), corner(m_page->size(), dialog));
        QCOMPARE(title(dialog), QStringLiteral("M1 cam 1"));
        QCOMPARE(m_page->currentChannelUid(), m_channels[0]);
        // Window 0, the player's one window.
        QCOMPARE(callLog(QStringLiteral("Connect")), QStringList{"Connect M1 1 window 1"});
        // The player's picture of the channel reaches the panel.
        auto *panel = dialog->findChild<QWidget *>(QStringLiteral("videoPanelWidget"));
        QVERIFY(panel);
        // The picture arrives some ticks after Connect, so the check has to keep the event loop
        // running until it is there.
        QTRY_VERIFY(colourCount(panel->grab().toImage()) > 3);

        doubleClickPoint(1);
        // Compares pointers: the second double click has to reuse the very same dialog and not
        // replace it by another.
        QCOMPARE(dialogs(), opened);
        QCOMPARE(title(dialog), QStringLiteral("M1 cam 2"));
        QCOMPARE(m_page->currentChannelUid(), m_channels[1]);
        // The log was not cleared between the double clicks, so the first Connect still leads.
        // Both lines name window 1: the channel changes, the window does not.
        QCOMPARE(callLog(QStringLiteral("Connect")),
                 (QStringList{"Connect M1 1 window 1", "Connect M1 2 window 1"}));
    }

    void titleShowsTheChannelNameAsWritten()
    {
        // Holds both a tag and an entity. Rendered as rich text, it would show neither as written.
        const QString name = QStringLiteral("<b>Gate</b> &amp; yard");
        QVERIFY(m_store.core()->EditRegionChannel(m_area, m_channels[0], name));
        m_page->channelPointDoubleClicked(m_channels[0]);
        const QLabel *label =
            dialogs().value(0)->findChild<QLabel *>(QStringLiteral("_titleLabel"));
        // The old name goes back before the first check, since a failing check leaves the case at
        // once and later cases expect "M1 cam 1". The label compared below therefore has to keep
        // the text it was given on opening.
        QVERIFY(
            m_store.core()->EditRegionChannel(m_area, m_channels[0], QStringLiteral("M1 cam 1")));
        QVERIFY(label);
        QCOMPARE(label->text(), name);
        // Markup in a name is shown, never rendered.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void setModeOpensNothing()
    {
        // Switched after init() has built the page, so a page that already exists has to heed the
        // new mode. The same double click opens a dialog in mode 0.
        MapOper::instance()->setEditMode(1);
        doubleClickPoint(0);
        QVERIFY(dialogs().isEmpty());
        QVERIFY(m_page->currentChannelUid().isEmpty());
        QCOMPARE(callLog(QStringLiteral("Connect")), QStringList());
    }

    // A channel the data center does not hold is no one's to watch: it opens
    // nothing, and an open dialog stays on its channel.
    void unknownChannelPlaysNothing()
    {
        const QString unknown = QStringLiteral("no-such-channel");
        m_page->channelPointDoubleClicked(unknown);
        QVERIFY(dialogs().isEmpty());
        QVERIFY(m_page->currentChannelUid().isEmpty());
        // The second half repeats the unknown channel with a dialog open. The title, the uid and
        // the single Connect line together show that the dialog was left as it was.
        m_page->channelPointDoubleClicked(m_channels[0]);
        m_page->channelPointDoubleClicked(unknown);
        QCOMPARE(dialogs().size(), 1);
        QCOMPARE(title(dialogs().first()), QStringLiteral("M1 cam 1"));
        QCOMPARE(m_page->currentChannelUid(), m_channels[0]);
        QCOMPARE(callLog(QStringLiteral("Connect")), QStringList{"Connect M1 1 window 1"});
    }

    // Each expected call carries the position with its fractions cut off, 10.7 and 20.9 becoming
    // 10 and 20, then 1 for in or 0 for out. The delta of -240 is twice the size of 120 and still
    // yields one call: the sign counts, not the amount.
    void wheelZoomsAtTheMouse_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("forward zooms in, truncated")
            << 120 << QPointF(10.7, 20.9) << QStringList{"MouseZoom 10,20 1"};
        QTest::newRow("backward zooms out")
            << -240 << QPointF(200, 100) << QStringList{"MouseZoom 200,100 0"};
        QTest::newRow("no turn does nothing") << 0 << QPointF(50, 50) << QStringList();
    }

    void wheelZoomsAtTheMouse()
    {
        QFETCH(int, delta);
        QFETCH(QPointF, position);
        QFETCH(QStringList, calls);
        QWidget *panel = openPanel();
        QVERIFY(panel);
        // Built by hand and sent straight to the panel, so the fractional position arrives
        // unchanged. The turn is given as the vertical angle delta, with the pixel delta left
        // empty.
        QWheelEvent wheel(position, QPointF(panel->mapToGlobal(position.toPoint())), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel, &wheel);
        // Qt hands an ignored wheel event on to the parent widgets. The panel has to accept even
        // the zero turn, which makes no player call.
        QVERIFY(wheel.isAccepted());
        QCOMPARE(callLog(QStringLiteral("MouseZoom")), calls);
    }

    void resizeSetsTheDisplayRectangle()
    {
        QWidget *panel = openPanel();
        QVERIFY(panel);
        panel->resize(300, 200);
        // A visible widget gets its resize event within resize(), so there is no wait. openPanel()
        // emptied the log, which leaves exactly the one call caused here.
        QCOMPARE(callLog(QStringLiteral("SetDisplayRect")), QStringList{"SetDisplayRect 300x200"});
    }

    void fullScreenAndEscapeMoveTheOneDialog_data()
    {
        QTest::addColumn<bool>("inDialog");
        QTest::newRow("Escape released on the map") << false;
        QTest::newRow("Escape released in the dialog") << true;
    }

    // Takes one dialog into full screen and back. Its pointer, title and channel stay the same
    // while its parent changes from the page to the map view and back to the page.
    void fullScreenAndEscapeMoveTheOneDialog()
    {
        QFETCH(bool, inDialog);
        m_page->channelPointDoubleClicked(m_channels[1]);
        LinkChannelViewDlg *dialog = dialogs().value(0);
        QVERIFY(dialog);
        auto *button = m_page->findChild<QPushButton *>(QStringLiteral("showFullScreenBt"));
        QVERIFY(button);

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(m_page->isFullScreenMode());
        QVERIFY(mapView()->isWindow());
        QVERIFY(mapView()->windowState() & Qt::WindowFullScreen);
        QCOMPARE(mapView()->geometry(), mapView()->screen()->geometry());
        QVERIFY(!button->isVisible());
        // dialogs() searches below the page and still finds the dialog, so the map view remains a
        // descendant of the page even while it is a window of its own.
        QCOMPARE(dialogs(), QList<LinkChannelViewDlg *>{dialog});
        QCOMPARE(dialog->parentWidget(), mapView());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->pos(), corner(mapView()->screen()->size(), dialog));
        QCOMPARE(title(dialog), QStringLiteral("M1 cam 2"));
        QCOMPARE(m_page->currentChannelUid(), m_channels[1]);
        // No key closes the dialog by itself.
        QTest::keyPress(dialog, Qt::Key_Return);
        // A QDialog by default closes when Escape is pressed. Here the press has to leave the
        // dialog open; what ends full screen is the release sent next.
        QTest::keyPress(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());

        QTest::keyRelease(inDialog ? static_cast<QWidget *>(dialog) : mapView(), Qt::Key_Escape);
        QVERIFY(!m_page->isFullScreenMode());
        QVERIFY(!mapView()->isWindow());
        auto *layout = m_page->findChild<QGridLayout *>(QStringLiteral("gridLayout_2"));
        // The map has to return to the very cell it was taken from, row 0 and column 2. The
        // combined check keeps the next line from using a missing layout or an empty cell.
        QVERIFY(layout && layout->itemAtPosition(0, 2));
        QCOMPARE(layout->itemAtPosition(0, 2)->widget(), mapView());
        // A layout sets the geometry of its widgets when it is next activated, so the check waits
        // for that.
        QTRY_VERIFY(m_page->rect().contains(mapView()->geometry()));
        QVERIFY(mapView()->isVisible());
        QVERIFY(button->isVisible());
        QCOMPARE(dialogs(), QList<LinkChannelViewDlg *>{dialog});
        QCOMPARE(dialog->parentWidget(), m_page.get());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->pos(), corner(m_page->size(), dialog));
        QCOMPARE(m_page->currentChannelUid(), m_channels[1]);
        // One Connect for the whole round trip: moving the dialog between parents must not start
        // the channel again.
        QCOMPARE(callLog(QStringLiteral("Connect")), QStringList{"Connect M1 2 window 1"});
    }

    void doubleClickInFullScreenOpensInTheScreenCorner()
    {
        // Escape outside full screen without a dialog changes nothing.
        QTest::keyRelease(mapView(), Qt::Key_Escape);
        QVERIFY(dialogs().isEmpty());
        QVERIFY(!mapView()->isWindow());

        m_page->on_showFullScreenBt_clicked();
        // Going into full screen must not bring up a dialog by itself. The one opened next starts
        // out on the map view, without having been moved there from the page.
        QVERIFY(dialogs().isEmpty());
        m_page->channelPointDoubleClicked(m_channels[0]);
        LinkChannelViewDlg *dialog = dialogs().value(0);
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), mapView());
        QCOMPARE(dialog->pos(), corner(mapView()->screen()->size(), dialog));
        QCOMPARE(title(dialog), QStringLiteral("M1 cam 1"));

        m_page->quitFullScreen();
        QCOMPARE(dialogs(), QList<LinkChannelViewDlg *>{dialog});
        QCOMPARE(dialog->parentWidget(), m_page.get());
        QCOMPARE(dialog->pos(), corner(m_page->size(), dialog));
    }

    void closeButtonEndsTheDialog_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("in the page") << false;
        QTest::newRow("full screen") << true;
    }

    void closeButtonEndsTheDialog()
    {
        QFETCH(bool, fullScreen);
        if (fullScreen)
            m_page->on_showFullScreenBt_clicked();
        m_page->channelPointDoubleClicked(m_channels[0]);
        // A guarded pointer, which turns null when the dialog is deleted; a plain one would dangle
        // after the close.
        QPointer<LinkChannelViewDlg> dialog = dialogs().value(0);
        QVERIFY(dialog);

        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("_closeBtn")),
                          Qt::LeftButton);
        QVERIFY(m_page->currentChannelUid().isEmpty());
        QVERIFY(!dialog->isVisible());
        // The dialog is hidden at once but deleted later from the event loop. Waiting for that
        // matters for the counts below, because dialogs() lists hidden dialogs too.
        QTRY_VERIFY(dialog.isNull());
        // Leaving full screen reopens nothing.
        m_page->quitFullScreen();
        // Holds for the row that stayed in the page as well, where quitFullScreen() had no full
        // screen to leave.
        QVERIFY(dialogs().isEmpty());

        // The next double click opens a new one.
        m_page->channelPointDoubleClicked(m_channels[1]);
        QCOMPARE(dialogs().size(), 1);
        QVERIFY(dialogs().first()->isVisible());
        QCOMPARE(title(dialogs().first()), QStringLiteral("M1 cam 2"));
    }

    void closingThePageEndsTheDialog_data() { closeButtonEndsTheDialog_data(); }

    void closingThePageEndsTheDialog()
    {
        QFETCH(bool, fullScreen);
        // The dialog is opened before full screen, the reverse of closeButtonEndsTheDialog(), so
        // in that row the page is destroyed while the dialog sits on the map view's own window.
        m_page->channelPointDoubleClicked(m_channels[0]);
        if (fullScreen)
            m_page->on_showFullScreenBt_clicked();
        QPointer<LinkChannelViewDlg> dialog = dialogs().value(0);
        QPointer<MapView> map = mapView();
        QVERIFY(dialog && map);
        m_page.reset();
        // Checked without waiting: the dialog and the map view have to be gone when the page's
        // destructor returns, not at some later turn of the event loop.
        QVERIFY(dialog.isNull());
        QVERIFY(map.isNull());
        // The store's double clicks reach no page any more.
        MapOper::instance()->sendChannelPointDoubleClicked(m_channels[1]);
    }

    // Last: the hall's picture becomes what an earlier version stored, an
    // 8-bit grey PNG whose rows are padded in memory.
    void greyPictureStoredEarlierShows()
    {
        m_page.reset();
        const QString stored = QStringLiteral("electroicMap/%1.png").arg(m_area);
        // QImage aligns each row to 4 bytes, so 601 grey pixels take 604 bytes and leave 3 of
        // padding. Code that took the rows as packed would shift the picture a little more with
        // each row.
        QImage grey(601, 300, QImage::Format_Grayscale8);
        // The values wrap at 256, for example 51 * 5 + 1 * 3 = 258 is stored as 2. The pattern has
        // many greys, enough for the colour count below.
        for (int y = 0; y < grey.height(); ++y) {
            for (int x = 0; x < grey.width(); ++x)
                grey.scanLine(y)[x] = uchar(x * 5 + y * 3);
        }
        // remove() fails when there is no such file, so this also proves that the path is the one
        // the store wrote the first picture to.
        QVERIFY(QFile::remove(stored) && grey.save(stored, "PNG"));

        // Builds the page anew so that it loads the replaced file; cleanup() destroys it as usual.
        init();
        const QGraphicsPixmapItem *picture = nullptr;
        // Points are excluded first, whatever else they derive from. The variable keeps the last
        // item that is not a point, which is enough with one picture in the scene, as the item
        // count at the end confirms.
        for (QGraphicsItem *item : mapView()->scene()->items()) {
            if (!dynamic_cast<MapPoint *>(item))
                picture = dynamic_cast<QGraphicsPixmapItem *>(item);
        }
        QVERIFY(picture);
        QCOMPARE(picture->pixmap().size(), QSize(601, 300));
        // The view draws it, points and all.
        QVERIFY(colourCount(mapView()->viewport()->grab().toImage()) > 3);
        // The picture and the two points: the new picture has taken the old one's place, and the
        // points are still there.
        QCOMPARE(MapOper::instance()->scene()->items().size(), 3);
    }

private:
    MapView *mapView() const { return m_page->findChild<MapView *>(QStringLiteral("mapView")); }

    // The search goes through all levels below the page, so it finds the dialog under the page and
    // under the map view alike, hidden or not.
    QList<LinkChannelViewDlg *> dialogs() const
    {
        return m_page->findChildren<LinkChannelViewDlg *>();
    }

    // The substitute text makes a missing label fail the comparison with a readable value.
    static QString title(const LinkChannelViewDlg *dialog)
    {
        const auto *label = dialog->findChild<QLabel *>(QStringLiteral("_titleLabel"));
        return label ? label->text() : QStringLiteral("no title");
    }

    // Double-clicks the point of channel `index` as the operator does: press,
    // release, double click, release.
    void doubleClickPoint(int index)
    {
        MapPoint *point = nullptr;
        for (QGraphicsItem *item : MapOper::instance()->scene()->items()) {
            auto *candidate = dynamic_cast<MapPoint *>(item);
            if (candidate && candidate->channelUid() == m_channels[index])
                point = candidate;
        }
        // Leaves only this helper. The case is marked as failed but goes on with its next line.
        QVERIFY(point);
        QWidget *viewport = mapView()->viewport();
        const QPoint at = mapView()->mapFromScene(point->scenePos());
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // buttons() describes the state after the event, so a release no longer holds the left
            // button, while a press and a double click do.
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held,
                              Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    }

    // Opens the dialog of the first channel; its video panel, with the call log emptied.
    QWidget *openPanel()
    {
        m_page->channelPointDoubleClicked(m_channels[0]);
        LinkChannelViewDlg *dialog = dialogs().value(0);
        QWidget *panel =
            dialog ? dialog->findChild<QWidget *>(QStringLiteral("videoPanelWidget")) : nullptr;
        // Drops the calls made while opening, so that callers see just what their own action
        // causes. The returned panel is null when the dialog or its panel is missing, which
        // callers check.
        PlayerSim_ClearCallLog();
        return panel;
    }

    // Declared ahead of the page and so destroyed after it, should a page still exist when the
    // test object goes.
    MapEditorStore m_store;
    QString m_area;
    // Index 0 is "M1 cam 1" and index 1 is "M1 cam 2"; the expected titles and Connect lines rely
    // on this order.
    QStringList m_channels;
    std::unique_ptr<ElectroicMapViewPage> m_page;
};

QTEST_MAIN(tst_ElectroicMapViewPage)
#include "tst_electroicmapviewpage.moc"
