/*
 * Tests for the server selector and the server bar, checked through their public calls, their
 * meta-object class names and, for one button, the pixels it paints. The selector cases add
 * servers by guid and name and then move the selection, by position or to the last one. The
 * painting case grabs the widget while the application style sheet is set and looks for stray
 * pixels inside the button of a nameless server.
 */
#include <Pelko_digitalMatrix/digitalmatrixserveroperwidget.h>
#include <Pelko_digitalMatrix/matrixserverselwidget.h>

#include <cfgparser/systemconfig.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace PELKO_DIGITALMATRIX_MODULE;

// The Linux decoder page's selector and server bar keep the shared widgets'
// behaviour under the module's class names.
class tst_MatrixServerWidgets : public QObject
{
    Q_OBJECT
private slots:
    void selectorSelectsAsTheSharedOne();
    void barStartsDisconnected();
    void serverButtonPaintsNothingOverItsName_data();
    void serverButtonPaintsNothingOverItsName();
};

void tst_MatrixServerWidgets::selectorSelectsAsTheSharedOne()
{
    QWidget page;
    auto *selector = new MatrixServerSelWidget(&page);
    QCOMPARE(selector->parentWidget(), &page);
    QCOMPARE(selector->metaObject()->className(),
             "PELKO_DIGITALMATRIX_MODULE::MatrixServerSelWidget");
    // The spy is attached before the servers are added, so the count of 0 below shows that
    // addServer alone reports no selection.
    QSignalSpy changed(selector, &COMMONUSELIB::ServerSelWidget::signalServerSelChanged);
    selector->addServer(QStringLiteral("g1"), QStringLiteral("Wall A"));
    selector->addServer(QStringLiteral("g2"), QStringLiteral("Wall B"));
    QCOMPARE(changed.count(), 0);
    selector->setCurSelServerBtToLast();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0), QVariantList({QString(), QStringLiteral("g2")}));
    // g2 went in second, so it is the last server and its zero-based index is 1.
    QCOMPARE(selector->getServerIndex(QStringLiteral("g2")), 1);
}

void tst_MatrixServerWidgets::barStartsDisconnected()
{
    QWidget page;
    auto *bar = new DigitalMatrixServerOperWidget(&page);
    QCOMPARE(bar->parentWidget(), &page);
    QCOMPARE(bar->metaObject()->className(),
             "PELKO_DIGITALMATRIX_MODULE::DigitalMatrixServerOperWidget");
    QVERIFY(!bar->isServerConnectOK());
    // value(0) gives an empty string when there is no such entry, so a missing status fails the
    // comparison instead of stopping the program.
    QCOMPARE(bar->getServerStatus().value(0), QStringLiteral("0"));
    QCOMPARE(
        bar->generateServerDescribe(QStringLiteral("Wall A"), QStringLiteral("10.0.0.5"), 6000),
        QStringLiteral("Wall A:10.0.0.5  6000"));
}

void tst_MatrixServerWidgets::serverButtonPaintsNothingOverItsName_data()
{
    QTest::addColumn<bool>("selected");
    QTest::newRow("selected") << true;
    QTest::newRow("not selected") << false;
}

void tst_MatrixServerWidgets::serverButtonPaintsNothingOverItsName()
{
    QFETCH(bool, selected);
    // Under the style the client applies; a server without a name, so that
    // whatever shows inside its button is painted over a name.
    QVERIFY(PARSERCFG::SystemConfig::instance()->initStyleSheet());
    MatrixServerSelWidget selector;
    selector.addServer(QStringLiteral("g1"), QString());
    selector.addServer(QStringLiteral("g2"), QStringLiteral("Wall B"));
    // Position 0 is the nameless g1 and position 1 is g2, so g1's button is examined once checked
    // and once unchecked.
    selector.setCurSelServerBt(selected ? 0 : 1);
    selector.resize(600, 40);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    const QImage picture = selector.grab().toImage();
    // The style sheet belongs to the whole application, so it is taken off again as soon as the
    // picture exists.
    qApp->setStyleSheet(QString());

    const QList<QPushButton *> buttons = selector.findChildren<QPushButton *>();
    const auto named = std::find_if(buttons.cbegin(), buttons.cend(), [](QPushButton *button) {
        return button->isCheckable() && button->text().isEmpty();
    });
    // Without a match the iterator is cend() and must not be dereferenced below.
    QVERIFY(named != buttons.cend());
    QCOMPARE((*named)->isChecked(), selected);
    // Inside its frame and above the selected server's underline.
    const QRect inside =
        QRect((*named)->mapTo(&selector, QPoint()), (*named)->size()).adjusted(3, 3, -3, -5);
    // The top-left pixel stands for the background and the others are compared with it, so a flat
    // fill leaves marked at 0 and a single pixel of an icon or a letter raises it. A style with a
    // gradient inside the button would count as marks too.
    const QColor fill = picture.pixelColor(inside.topLeft());
    int marked = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            marked += picture.pixelColor(x, y) != fill;
    }
    QCOMPARE(marked, 0);
}

QTEST_MAIN(tst_MatrixServerWidgets)
#include "tst_matrixserverwidgets.moc"
