/*
 * Drives the numbered cell grid and the layout editor with direct calls and simulated mouse and
 * keyboard events, then compares the numbers read back from their cells. The tests share one
 * interaction port and one simulated server, which init() puts into the same state before each
 * test function and each data row. Tests of the editor first build its grid and then wait, because
 * the map reaches the cells only while the event loop runs. The functions ending in _data supply
 * the rows for the test of the same name.
 */
#include <Pelko_digitalMatrix/cellsarrangewidget.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>

#include <serversetup/serversetup_sim.h>

#include <QGridLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace PELKO_DIGITALMATRIX_MODULE;
using COMMONUSELIB::CanSelectWithNumWidget;

namespace {

// The numbers the grid shows, row by row, rows joined with " / ".
QString shown(const CellsArrangeWidget &grid)
{
    int rows = 0;
    int columns = 0;
    grid.getRowsColumns(rows, columns);
    // Positions are read from the layout and not from cells(), so a cell with the right number in
    // the wrong place is noticed too.
    auto *layout = qobject_cast<QGridLayout *>(grid.layout());
    QStringList lines;
    for (int row = 0; row < rows; ++row) {
        QStringList line;
        for (int column = 0; column < columns; ++column) {
            QLayoutItem *item = layout->itemAtPosition(row, column);
            auto *cell = item ? qobject_cast<CanSelectWithNumWidget *>(item->widget()) : nullptr;
            // A position without a cell gives "-", which stays distinct from the "-1" of a cell
            // that has no number yet.
            line << (cell ? QString::number(cell->getShowNum()) : QStringLiteral("-"));
        }
        lines << line.join(QLatin1Char(' '));
    }
    return lines.join(QStringLiteral(" / "));
}

// Finds the editor by its object name among all descendants of the cell. The result is null if no
// such child exists, and the tests use it unchecked, so the name here must match the one the cell
// gives.
QLineEdit *numEditor(CanSelectWithNumWidget *cell)
{
    return cell->findChild<QLineEdit *>(QStringLiteral("numEditor"));
}

// The layout editor in a window with one more field to move the focus to.
struct EditorWindow
{
    // Declared first because the next two members take its address as their parent. As children
    // they are deleted by its destructor, so nothing else may delete them.
    QWidget window;
    AdjustCellNumWidget *editor = new AdjustCellNumWidget(&window);
    QLineEdit *other = new QLineEdit(&window);

    EditorWindow()
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(editor, 1);
        column->addWidget(other);
        window.resize(400, 320);
    }
    // Shown and active, with the decoder's map (read off the GUI thread) on
    // its cells.
    bool show()
    {
        window.show();
        // Keyboard focus is given only inside the active window, and the tests that type wait for
        // hasFocus().
        QApplication::setActiveWindow(&window);
        // Needs setRowsColumns() on the editor beforehand: without cells, cell(0) stays null and
        // the wait ends in false.
        return QTest::qWaitForWindowActive(&window) &&
               QTest::qWaitFor([this] { return cell(0) && cell(0)->getShowNum() > 0; });
    }
    // value() gives null for an index outside the list, which lets show() poll before any cell
    // exists.
    CanSelectWithNumWidget *cell(int index) const { return editor->cells().value(index); }
};

} // namespace

// The numbered cell grid and the layout editor, with the logic screen map of
// the simulated Linux decoder set to 3, 1, 4, 2.
class tst_CellsArrangeWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void rowsAndColumnsRebuildTheGrid_data();
    void rowsAndColumnsRebuildTheGrid();
    void showNumbersFollowTheListAsFarAsBothGo();
    void checkingACellUnchecksTheOthers();
    void editorShowsTheDecodersMap();
    void draggingOneCellOntoAnotherExchangesTheirNumbers_data();
    void draggingOneCellOntoAnotherExchangesTheirNumbers();
    void typingANumberShownElsewhereExchangesThem();
    void editorTakesOneScreenNumberOnly_data();
    void editorTakesOneScreenNumberOnly();
    void onlyReturnOrLeavingEndsTheEdit();
    void disabledCellOpensNoEditor();
};

void tst_CellsArrangeWidget::initTestCase()
{
    // A failure here keeps QtTest from running any of the test functions, which all use the port
    // through init().
    QVERIFY(DigitalMatrixInteractionPort::instance());
}

void tst_CellsArrangeWidget::init()
{
    // Comes before connecting, so the setup starts from a fresh simulator.
    // editorShowsTheDecodersMap() leaves its last call rule in place and relies on this.
    ServerSetupSim::reset();
    DigitalMatrixServerInfo decoder;
    decoder.ip = QStringLiteral("10.0.0.31");
    decoder.port = 6000;
    decoder.kind = 2;
    decoder.user = QStringLiteral("admin");
    auto *port = DigitalMatrixInteractionPort::instance();
    // The port's calls return something callable; the second pair of parentheses invokes it and
    // yields the result, here 0 for success.
    QCOMPARE(port->connectBaseServer(decoder)(), 0);
    port->logicScreensOf(port->getLogicScreenMap()());
    // The list fills cells row by row, so a 2 x 2 editor shows "3 1 / 4 2", the starting point of
    // the drag and typing tests.
    QCOMPARE(port->setLogicScreenMap({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("4"),
                                      QStringLiteral("2")})(),
             0);
}

void tst_CellsArrangeWidget::cleanupTestCase()
{
    DigitalMatrixInteractionPort::release();
    ServerSetupSim::reset();
}

void tst_CellsArrangeWidget::rowsAndColumnsRebuildTheGrid_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QString>("layout");
    QTest::newRow("2 x 2") << 2 << 2 << 4 << "-1 -1 / -1 -1";
    QTest::newRow("1 x 3") << 1 << 3 << 3 << "-1 -1 -1";
    // Minus one row becomes one, so 1 x 2 gives two cells. Zero is treated differently: the next
    // two rows expect the old 2 x 3 grid with its six cells.
    QTest::newRow("a row below 1 counts as 1") << -1 << 2 << 2 << "-1 -1";
    QTest::newRow("no rows leave it as it was") << 0 << 3 << 6 << "-1 -1 -1 / -1 -1 -1";
    QTest::newRow("no columns leave it as it was") << 3 << 0 << 6 << "-1 -1 -1 / -1 -1 -1";
}

void tst_CellsArrangeWidget::rowsAndColumnsRebuildTheGrid()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, cells);
    QFETCH(QString, layout);
    CellsArrangeWidget grid;
    // No data row asks for 2 x 3 again, so a changed cell list always means a rebuild.
    grid.setRowsColumns(2, 3);
    const QList<CanSelectWithNumWidget *> before = grid.cells();
    grid.setRowsColumns(rows, columns);
    QCOMPARE(grid.cells().size(), cells);
    QCOMPARE(shown(grid), layout);
    for (int index = 0; index < grid.cells().size(); ++index) {
        // Index and peer count must both fit the new arrangement, not the one before it.
        QCOMPARE(grid.cells()[index]->getIndex(), index);
        QCOMPARE(grid.cells()[index]->getPeerWidgetCount(), cells);
    }
    // The cells of the previous arrangement are deleted later.
    const bool rebuilt = grid.cells() != before;
    // A QPointer turns null when its object is destroyed, so the old cells can be checked without
    // touching freed memory.
    QList<QPointer<CanSelectWithNumWidget>> old;
    for (CanSelectWithNumWidget *cell : before)
        old << cell;
    // Deferred deletes wait for an event loop that this function never returns to, so they are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto &cell : old)
        QCOMPARE(cell.isNull(), rebuilt);
}

void tst_CellsArrangeWidget::showNumbersFollowTheListAsFarAsBothGo()
{
    CellsArrangeWidget grid;
    grid.setRowsColumns(2, 2);
    // Text that is not a number counts as 0, and the two cells beyond the end of the list keep
    // their -1.
    grid.setShowNumList({QStringLiteral("2"), QStringLiteral("x")});
    QCOMPARE(grid.getShowNumList(), QStringList({"2", "0", "-1", "-1"}));
    // Five entries for four cells: the "9" has no cell and is dropped.
    grid.setShowNumList({"4", "3", "2", "1", "9"});
    QCOMPARE(grid.getShowNumList(), QStringList({"4", "3", "2", "1"}));
    QCOMPARE(shown(grid), QStringLiteral("4 3 / 2 1"));
}

void tst_CellsArrangeWidget::checkingACellUnchecksTheOthers()
{
    CellsArrangeWidget grid;
    grid.setRowsColumns(2, 2);
    grid.resize(200, 200);
    grid.show();
    // The clicks below aim at the middle of each cell's widget, so the grid has to be laid out and
    // on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTest::mouseClick(grid.cells()[2]->getWidget(), Qt::LeftButton);
    QCOMPARE(grid.checkedCellIndex(), 2);
    QTest::mouseClick(grid.cells()[1]->getWidget(), Qt::LeftButton);
    QCOMPARE(grid.checkedCellIndex(), 1);
    for (int index = 0; index < 4; ++index)
        QCOMPARE(grid.cells()[index]->isWidgetChecked(), index == 1);
}

void tst_CellsArrangeWidget::editorShowsTheDecodersMap()
{
    AdjustCellNumWidget editor;
    // The map is read off the GUI thread: the numbers show once it answers.
    editor.setRowsColumns(2, 2);
    QTRY_COMPARE(shown(editor), QStringLiteral("3 1 / 4 2"));
    // The editor's cells are not checked by a click.
    for (CanSelectWithNumWidget *cell : editor.cells())
        QVERIFY(qobject_cast<CellForAdjustNum *>(cell));
    // Zero rows leave the editor's grid alone as well, so the four cells remain.
    editor.setRowsColumns(0, 2);
    QCOMPARE(editor.cells().size(), 4);

    // Without a whole map the screens go in order.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        // Only the map call fails; every other call gets the default answer.
        return call == "base matrix getLogicScreenMap" ? ServerSetupSim::Answer::fails(-1)
                                                       : ServerSetupSim::Answer{};
    });
    editor.setRowsColumns(1, 4);
    QTRY_COMPARE(shown(editor), QStringLiteral("1 2 3 4"));

    // A map answered after the grid was built again with numbers of its own
    // is not shown over them.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "base matrix getLogicScreenMap" ? ServerSetupSim::Answer::late(300)
                                                       : ServerSetupSim::Answer{};
    });
    // Emptied here so that the log counts just the calls made by the two rebuilds below.
    ServerSetupSim::clearCalls();
    editor.setRowsColumns(2, 2);
    // Runs while the first grid's map is still awaited. It brings its own numbers, so it makes no
    // call itself and the log ends with one entry.
    editor.setRowsColumns(1, 2, {QStringLiteral("2"), QStringLiteral("1")});
    // Its answer is on its way to the GUI thread once the line is idle.
    QTRY_VERIFY(!DigitalMatrixInteractionPort::instance()->baseLine().isBusy());
    // Delivers the late answer. Without this the last comparison could pass merely because the
    // answer had not been handled yet.
    QCoreApplication::processEvents();
    QCOMPARE(ServerSetupSim::callLog().size(), size_t(1));
    QCOMPARE(shown(editor), QStringLiteral("2 1"));
}

void tst_CellsArrangeWidget::draggingOneCellOntoAnotherExchangesTheirNumbers_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QPoint>("to"); // a cell's index in x, or a point of the grid in y
    QTest::addColumn<QString>("layout");
    // Cell 3 shows 2 and cell 2 shows 4; after the exchange the second row reads "2 4".
    QTest::newRow("2 onto 4") << 3 << QPoint(2, -1) << "3 1 / 2 4";
    QTest::newRow("3 onto 2") << 0 << QPoint(3, -1) << "2 1 / 4 3";
    QTest::newRow("onto itself") << 1 << QPoint(1, -1) << "3 1 / 4 2";
    QTest::newRow("onto no cell") << 1 << QPoint(-1, 0) << "3 1 / 4 2";
}

void tst_CellsArrangeWidget::draggingOneCellOntoAnotherExchangesTheirNumbers()
{
    QFETCH(int, from);
    QFETCH(QPoint, to);
    QFETCH(QString, layout);
    EditorWindow window;
    window.editor->setRowsColumns(2, 2);
    QVERIFY(window.show());
    QTest::mousePress(window.cell(from)->getWidget(), Qt::LeftButton);
    // The cursor belongs to the whole editor and changes on the press. It must return on release
    // even when nothing was exchanged.
    QCOMPARE(window.editor->cursor().shape(), Qt::SizeAllCursor);
    if (to.x() >= 0)
        QTest::mouseRelease(window.cell(to.x())->getWidget(), Qt::LeftButton);
    else // the grid's own 1-pixel margin holds no cell
        QTest::mouseRelease(window.editor, Qt::LeftButton, {}, QPoint(0, 0));
    QCOMPARE(window.editor->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(shown(*window.editor), layout);
}

void tst_CellsArrangeWidget::typingANumberShownElsewhereExchangesThem()
{
    EditorWindow window;
    window.editor->setRowsColumns(2, 2);
    QVERIFY(window.show());
    CanSelectWithNumWidget *cell = window.cell(1); // shows 1
    auto *adjust = qobject_cast<CellForAdjustNum *>(cell);
    // Attached after the map has arrived, so it records only what the edits below cause.
    QSignalSpy finished(adjust, &CellForAdjustNum::signalEditShowNumFinished);
    QTest::mouseDClick(cell->getWidget(), Qt::LeftButton);
    QLineEdit *editor = numEditor(cell);
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(editor->text(), QStringLiteral("1"));
    // The editor leaves a one-pixel border on each side: a cell 100 wide gets an editor 98 wide
    // starting at 1.
    QCOMPARE(editor->geometry(), QRect(1, 1, cell->width() - 2, cell->height() - 2));
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("3"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(editor->isHidden());
    // Cell 1 takes the 3, and cell 0, which showed it, gets the 1 in return. No number appears
    // twice.
    QCOMPARE(shown(*window.editor), QStringLiteral("1 3 / 4 2"));
    QCOMPARE(finished.count(), 1);
    // Taking the entry out also empties the spy, so the second edit can be checked against a count
    // of 0.
    QCOMPARE(finished.takeFirst(), QVariantList({1, 1, 3}));

    // The number the cell already shows: nothing.
    QTest::mouseDClick(cell->getWidget(), Qt::LeftButton);
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(shown(*window.editor), QStringLiteral("1 3 / 4 2"));
}

void tst_CellsArrangeWidget::editorTakesOneScreenNumberOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("0") << "0"
                       << "";
    QTest::newRow("+") << "+"
                       << "";
    QTest::newRow(",") << ","
                       << "";
    QTest::newRow("5") << "5"
                       << "";
    // The first digit is accepted and the second refused, so "23" leaves "2".
    QTest::newRow("two digits") << "23"
                                << "2";
    QTest::newRow("4") << "4"
                       << "4";
}

void tst_CellsArrangeWidget::editorTakesOneScreenNumberOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    EditorWindow window;
    window.editor->setRowsColumns(2, 2);
    QVERIFY(window.show());
    QTest::mouseDClick(window.cell(0)->getWidget(), Qt::LeftButton);
    QLineEdit *editor = numEditor(window.cell(0));
    QTRY_VERIFY(editor->hasFocus());
    editor->clear();
    QTest::keyClicks(editor, typed);
    QCOMPARE(editor->text(), kept);
    // Left empty: the cell shows no number.
    editor->clear();
    window.other->setFocus();
    QTRY_VERIFY(editor->isHidden());
    // An emptied cell goes to 0, not to the -1 of a cell that was never given a number.
    QCOMPARE(window.cell(0)->getShowNum(), 0);
}

void tst_CellsArrangeWidget::onlyReturnOrLeavingEndsTheEdit()
{
    EditorWindow window;
    window.editor->setRowsColumns(2, 2);
    QVERIFY(window.show());
    CanSelectWithNumWidget *cell = window.cell(3); // shows 2
    QTest::mouseDClick(cell->getWidget(), Qt::LeftButton);
    QLineEdit *editor = numEditor(cell);
    QTRY_VERIFY(editor->hasFocus());
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("4"));
    // The keypad's Enter is a different key from Return and does not end the edit: the editor
    // stays open and the cell still shows 2.
    QTest::keyClick(editor, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!editor->isHidden());
    QCOMPARE(cell->getShowNum(), 2);
    // Losing the focus takes over the typed 4. Cell 2 showed it before and receives the 2, which
    // gives "3 1 / 2 4".
    window.other->setFocus();
    QTRY_VERIFY(editor->isHidden());
    QCOMPARE(shown(*window.editor), QStringLiteral("3 1 / 2 4"));
}

void tst_CellsArrangeWidget::disabledCellOpensNoEditor()
{
    EditorWindow window;
    window.editor->setRowsColumns(2, 2);
    QVERIFY(window.show());
    window.cell(0)->setEnabled(false);
    // Qt delivers no mouse events to a disabled widget, so the signal is emitted directly to reach
    // the code that would open the editor.
    emit window.cell(0)->signalWidgetDoubleClick(0);
    QVERIFY(numEditor(window.cell(0))->isHidden());
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(tst_CellsArrangeWidget)
#include "tst_cellsarrangewidget.moc"
