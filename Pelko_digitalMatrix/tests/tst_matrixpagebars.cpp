/*
 * Presses the named buttons of the split and turn-show pop-ups and of the wall page's form, then
 * checks which signals or page slots follow and in what order. Child widgets are fetched by object
 * name through field, so these tests also pin the names the form relies on. Focus loss is produced
 * by sending the event directly to a pop-up. For the form, FormPage stands in as the page: setupUi
 * fills it and connects its slots, whose calls are then read back.
 */
#include <Pelko_digitalMatrix/digitalmatrixform.h>
#include <Pelko_digitalMatrix/matrixmanagewidget.h>
#include <Pelko_digitalMatrix/splitewindow.h>
#include <Pelko_digitalMatrix/turncontrolwidget.h>

#include <dialogtest.h>

#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using dialogtest::field;
using namespace PELKO_DIGITALMATRIX_MODULE;

namespace {

// A page as the X86 wall page takes the form: the slots the form connects
// by name record their calls.
class FormPage : public QWidget
{
    Q_OBJECT
public:
    // Kept in order of arrival, so one comparison checks the calls and their sequence.
    QStringList calls;
    // Its pointers are valid only after setupUi has run on the page.
    Ui::DigitalMatrix ui;

public slots:
    // Qt connects a slot named on_, object name, underscore, signal. The object names begin with
    // an underscore themselves, hence the two after "on"; renaming a slot or button breaks the
    // link without a compile error.
    void on__serverSelectBtn_clicked(bool) { calls << QStringLiteral("serverSelect"); }
    void on__turnShowBtn_clicked(bool checked)
    {
        // A bool is written as a number here, so a checked button is recorded as "turnShow 1".
        calls << QStringLiteral("turnShow %1").arg(checked);
    }
    void on__resetLayout_clicked() { calls << QStringLiteral("reset"); }
};

} // namespace

// The wall page's form and its split and turn-show pop-ups.
class tst_MatrixPageBars : public QObject
{
    Q_OBJECT
private slots:
    void splitButtonEmitsItsCountThenClosing_data();
    void splitButtonEmitsItsCountThenClosing();
    void splitFocusLossEmitsClosingTwice();

    void turnShowOffersStartOrPause();
    void turnButtonSignalComesBeforeHiding_data();
    void turnButtonSignalComesBeforeHiding();
    void turnFocusLossHides();

    void formBarKeepsItsHeight_data();
    void formBarKeepsItsHeight();
    void formConnectsThePageSlotsByName();
    void formKeepsThePageName();
};

void tst_MatrixPageBars::splitButtonEmitsItsCountThenClosing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("count");
    // Button n stands for a square of n by n windows, so the six counts are the squares from 1 to
    // 36.
    QTest::newRow("1") << "_squareoneBtn" << 1;
    QTest::newRow("4") << "_squaretwoBtn" << 4;
    QTest::newRow("9") << "_squarethreeBtn" << 9;
    QTest::newRow("16") << "_squarefourBtn" << 16;
    QTest::newRow("25") << "_squarefiveBtn" << 25;
    QTest::newRow("36") << "_squaresixBtn" << 36;
}

void tst_MatrixPageBars::splitButtonEmitsItsCountThenClosing()
{
    QFETCH(QString, button);
    QFETCH(int, count);
    // Declared before the panel so that it is destroyed after it. In the other order the page
    // would delete its child, which lives on the stack.
    QWidget page;
    SpliteWindow panel(&page, true);
    QVERIFY(panel.windowFlags().testFlag(Qt::Popup));
    QCOMPARE(panel.size(), QSize(119, 75));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy chosen(&panel, &SpliteWindow::sigSpliteButtonClicked);
    field<QPushButton>(panel, button.toLatin1().constData())->click();
    // One signal serves two purposes: first the chosen count, then -1 for closing. A receiver has
    // to tell -1 from a count.
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(0).at(0).toInt(), count);
    QCOMPARE(chosen.at(1).at(0).toInt(), -1);
    QVERIFY(panel.isHidden());
}

void tst_MatrixPageBars::splitFocusLossEmitsClosingTwice()
{
    SpliteWindow panel(nullptr, false);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy chosen(&panel, &SpliteWindow::sigSpliteButtonClicked);
    // Made by hand, so the test does not depend on the window system really moving the focus.
    QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&panel, &lost);
    // Closing without a choice gives -1 twice, where a button press gives it once after the count.
    // A receiver must therefore bear a repeated closing.
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(0).at(0).toInt(), -1);
    QCOMPARE(chosen.at(1).at(0).toInt(), -1);
    QVERIFY(panel.isHidden());
    QCOMPARE(field<QLabel>(panel, "label_6")->text(), QStringLiteral("36"));
}

void tst_MatrixPageBars::turnShowOffersStartOrPause()
{
    TurnControlWidget panel;
    const auto shown = [&panel](const char *name) {
        // The panel is never shown, so isVisible would be false throughout. isVisibleTo asks
        // whether the child would appear if the panel did.
        return field<QWidget>(panel, name)->isVisibleTo(&panel);
    };
    // Until setStartVisible is first called, start and pause are both offered.
    QVERIFY(shown("_startTurnShowBtn") && shown("_pauseTurnShowBtn"));
    // The second true checks that the change to pause can be undone. Button and label must switch
    // together, while the stop pair stays.
    for (bool start : {true, false, true}) {
        panel.setStartVisible(start);
        QCOMPARE(shown("_startTurnShowBtn"), start);
        QCOMPARE(shown("labelStartTurnShow"), start);
        QCOMPARE(shown("_pauseTurnShowBtn"), !start);
        QCOMPARE(shown("labelPauseTurnShow"), !start);
        QVERIFY(shown("_closeTurnShowBtn") && shown("labelStopTurnShow"));
    }
}

void tst_MatrixPageBars::turnButtonSignalComesBeforeHiding_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("signal");
    QTest::newRow("start") << "_startTurnShowBtn"
                           << "start";
    QTest::newRow("pause") << "_pauseTurnShowBtn"
                           << "pause";
    QTest::newRow("stop") << "_closeTurnShowBtn"
                          << "stop";
}

void tst_MatrixPageBars::turnButtonSignalComesBeforeHiding()
{
    QFETCH(QString, button);
    QFETCH(QString, signal);
    TurnControlWidget panel;
    QStringList order;
    // All four signals write to one list, because separate spies would count them but not show
    // which came first.
    connect(&panel, &TurnControlWidget::sigStartTurn, [&order] { order << "start"; });
    connect(&panel, &TurnControlWidget::sigPauseTurn, [&order] { order << "pause"; });
    connect(&panel, &TurnControlWidget::sigStopTurn, [&order] { order << "stop"; });
    connect(&panel, &TurnControlWidget::sigHideTurnButton, [&order] { order << "hide"; });
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    field<QPushButton>(panel, button.toLatin1().constData())->click();
    // If nothing was emitted, value gives an empty string and the comparison fails without reading
    // past the end.
    QCOMPARE(order.value(0), signal);
    QCOMPARE(order.value(1), QStringLiteral("hide"));
    QVERIFY(panel.isHidden());
}

void tst_MatrixPageBars::turnFocusLossHides()
{
    TurnControlWidget panel;
    QSignalSpy hidden(&panel, &TurnControlWidget::sigHideTurnButton);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&panel, &lost);
    QVERIFY(panel.isHidden());
    // The number of signals is left open, unlike the split panel, where exactly two are required.
    QVERIFY(hidden.count() >= 1);
}

void tst_MatrixPageBars::formBarKeepsItsHeight_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("designed") << QSize(1397, 550);
    // The bar takes its full 39 pixels even here, leaving 120 - 39 = 81 for the wall; at the
    // designed size the wall gets 511.
    QTest::newRow("small") << QSize(1397, 120);
    QTest::newRow("tall") << QSize(1600, 1000);
}

void tst_MatrixPageBars::formBarKeepsItsHeight()
{
    QFETCH(QSize, size);
    FormPage page;
    page.ui.setupUi(&page);
    page.resize(size);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The window system may apply the size some time after the show, so the check is repeated
    // until it holds or times out. The heights below depend on it.
    QTRY_COMPARE(page.size(), size);
    QWidget *bar = field<QWidget>(page, "_controlWdt");
    QCOMPARE(bar->height(), 39);
    auto *wall = field<MatrixManageWidget>(page, "_virtualServerWdt");
    // The lookup by name and the form's own pointer must lead to the same widget.
    QCOMPARE(wall, page.ui._virtualServerWdt);
    QCOMPARE(wall->height(), size.height() - 39);
    QCOMPARE(wall->width(), size.width());
    // The bar begins where the wall ends, so there is no gap or overlap between them.
    QCOMPARE(bar->y(), wall->height());
}

void tst_MatrixPageBars::formConnectsThePageSlotsByName()
{
    FormPage page;
    page.ui.setupUi(&page);
    QCOMPARE(page.size(), QSize(1397, 550));
    field<QPushButton>(page, "_serverSelectBtn")->click();
    // The button is checkable: the first click turns it on and records 1, the second turns it off
    // and records 0.
    field<QPushButton>(page, "_turnShowBtn")->click();
    field<QPushButton>(page, "_turnShowBtn")->click();
    field<QPushButton>(page, "_resetLayout")->click();
    // FormPage has no slot for this button, so the click leaves no entry in the list compared
    // next.
    field<QPushButton>(page, "_saveMatrixSettingBtn")->click();
    QCOMPARE(page.calls, (QStringList{"serverSelect", "turnShow 1", "turnShow 0", "reset"}));
    QCOMPARE(field<QPushButton>(page, "_serverDogBtn")->toolTip(), QStringLiteral("server switch"));
    QCOMPARE(field<QPushButton>(page, "_MatrixSettingBtn")->text(), QStringLiteral("EditMatrix"));
}

void tst_MatrixPageBars::formKeepsThePageName()
{
    FormPage named;
    named.setObjectName(QStringLiteral("wallPage"));
    // setupUi gives the page a name only when it has none, so one set beforehand survives. The
    // unnamed page below gets the form's default.
    named.ui.setupUi(&named);
    QCOMPARE(named.objectName(), QStringLiteral("wallPage"));
    FormPage unnamed;
    unnamed.ui.setupUi(&unnamed);
    QCOMPARE(unnamed.objectName(), QStringLiteral("PELKO_DIGITALMATRIX_MODULE__DigitalMatrix"));
}

QTEST_MAIN(tst_MatrixPageBars)
#include "tst_matrixpagebars.moc"
