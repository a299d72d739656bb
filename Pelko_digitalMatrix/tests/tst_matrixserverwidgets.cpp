#include <Pelko_digitalMatrix/digitalmatrixserveroperwidget.h>
#include <Pelko_digitalMatrix/matrixserverselwidget.h>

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
};

void tst_MatrixServerWidgets::selectorSelectsAsTheSharedOne()
{
    QWidget page;
    auto *selector = new MatrixServerSelWidget(&page);
    QCOMPARE(selector->parentWidget(), &page);
    QCOMPARE(selector->metaObject()->className(),
             "PELKO_DIGITALMATRIX_MODULE::MatrixServerSelWidget");
    QSignalSpy changed(selector, &COMMONUSELIB::ServerSelWidget::signalServerSelChanged);
    selector->addServer(QStringLiteral("g1"), QStringLiteral("Wall A"));
    selector->addServer(QStringLiteral("g2"), QStringLiteral("Wall B"));
    QCOMPARE(changed.count(), 0);
    selector->setCurSelServerBtToLast();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0), QVariantList({QString(), QStringLiteral("g2")}));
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
    QCOMPARE(bar->getServerStatus().value(0), QStringLiteral("0"));
    QCOMPARE(
        bar->generateServerDescribe(QStringLiteral("Wall A"), QStringLiteral("10.0.0.5"), 6000),
        QStringLiteral("Wall A:10.0.0.5  6000"));
}

QTEST_MAIN(tst_MatrixServerWidgets)
#include "tst_matrixserverwidgets.moc"
