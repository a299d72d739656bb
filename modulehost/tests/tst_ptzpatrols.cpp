#include <modulehost/patroldlg.h>
#include <modulehost/patrolpage.h>
#include <modulehost/ptzconfigtabwid.h>

#include "ptztestchannel.h"

#include <cfgparser/systemconfig.h>

#include <uiparts/ispinbox.h>
#include <uiparts/modalresponder.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;

namespace {

// Every cell must hold an item, because item() returns null for an unset cell. A blank cell still
// gets its separators, so point 7 without a preset name reads "7  5" with two spaces.
QStringList tableRows(const QTableWidget *table)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        texts << cells.join(QLatin1Char(' '));
    }
    return texts;
}

// Order is kept and the preset id comes first: a stay of 7 at preset 3 gives "3/7".
QStringList patrolOf(const QList<_PATROL_NOD> &points)
{
    QStringList texts;
    for (const _PATROL_NOD &point : points)
        texts << QStringLiteral("%1/%2").arg(point.presetId).arg(point.stayTime);
    return texts;
}

// QVERIFY2 returns from this helper only. The calling test is marked as failed but runs on.
void click(QWidget *parent, const char *name)
{
    auto *button = parent->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class tst_PtzPatrols : public QObject, protected ptztest::PanelFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(setUpPanel());
        core = PlayerViewCore::instance();
        // Three presets and a tour of four points on the stand-in's camera.
        // One at a time: each answer replaces the core's map.
        for (const char *name : {"gate", "yard", "door"}) {
            // Read before the request, so that the wait below cannot end on an earlier answer.
            const int before = view.ptzEvents;
            core->addOnePreset(name);
            QVERIFY(view.waitForPtzData(before));
        }
        // Preset 1 is visited twice with different stay times, so a point can be told apart by its
        // row but not by its preset id.
        for (const auto &point :
             {qMakePair(1, 10), qMakePair(2, 20), qMakePair(3, 30), qMakePair(1, 40)})
            core->addOnePatrol(point.first, point.second);
        QVERIFY(core->PtzConfig(0));
        // The three preset answers are already counted, so 3 is the baseline and the wait is for
        // the configuration just requested.
        QVERIFY(view.waitForPtzData(3));
        page = box->findChild<PTZPatrolWidget *>(QStringLiteral("_patrolPage"));
        pageTable = page->findChild<QTableWidget *>(QStringLiteral("_patrolTableWidget"));
    }

    // QtTest calls this after a failed test as well, so the next init() starts from a fresh panel.
    void cleanup() { tearDownPanel(); }

    void pageShowsTheTourWithPresetNames()
    {
        QCOMPARE(tableRows(pageTable),
                 QStringList({"1 gate 10", "2 yard 20", "3 door 30", "1 gate 40"}));
        auto *tabs = box->findChild<PTZConfigTabWid *>(QStringLiteral("_advanceSetting"));
        // Presets go first, then points. Preset 7 is not in the map, so its row keeps an empty
        // name.
        tabs->setPtzData({{2, "yard"}}, {{7, 5}, {2, 6}});
        QCOMPARE(tableRows(pageTable), QStringList({"7  5", "2 yard 6"}));
        tabs->clearPtzData();
        QVERIFY(!tabs->isEnabled());
        QCOMPARE(pageTable->rowCount(), 0);
    }

    void pageDeletesSelectedPointsFromTheHighestRow()
    {
        // Deleting row 1 first would move "1 gate 40" from row 3 to row 2, and the second deletion
        // would miss it.
        ptztest::selectRows(pageTable, {1, 3});
        const int before = view.ptzEvents;
        click(page, "_delBtn");
        // Table and core both change at once, before any answer is waited for.
        QCOMPARE(tableRows(pageTable), QStringList({"1 gate 10", "3 door 30"}));
        QCOMPARE(patrolOf(core->getPatrolList()), QStringList({"1/10", "3/30"}));
        // The stand-in kept the same points.
        QVERIFY(core->PtzConfig(0));
        QVERIFY(view.waitForPtzData(before));
        QCOMPARE(tableRows(pageTable), QStringList({"1 gate 10", "3 door 30"}));
    }

    void dialogAddsPointsAtTheEnd()
    {
        // The dialog is modal: the click on _editBtn returns only after it closes. The handler
        // must therefore be set beforehand and does its work inside that click.
        UI_PARTS::ModalResponder responder;
        responder.setDialogHandler([this](QDialog *dialog) {
            auto *presets = dialog->findChild<QComboBox *>(QStringLiteral("_presetBox"));
            // Index 2 is the third preset, door with id 3, so the new point is 3/7.
            presets->setCurrentIndex(2);
            dialog->findChild<UI_PARTS::ISpinBox *>(QStringLiteral("_stayTime"))->setValue(7);
            click(dialog, "_addBtn");
            dialogRows = tableRows(dialog->findChild<QTableWidget *>("_patrolTableWid"));
            click(dialog, "_okBtn");
            return dialog->result();
        });
        const int before = view.ptzEvents;
        click(page, "_editBtn");
        QCOMPARE(responder.count(ModalRequest::Dialog), 1);
        QCOMPARE(dialogRows,
                 QStringList({"1 gate 10", "2 yard 20", "3 door 30", "1 gate 40", "3 door 7"}));
        QCOMPARE(patrolOf(core->getPatrolList()).last(), QStringLiteral("3/7"));
        // OK asks for the configuration, whose answer refreshes the page.
        QVERIFY(view.waitForPtzData(before));
        QCOMPARE(tableRows(pageTable).last(), QStringLiteral("3 door 7"));
        QCOMPARE(pageTable->rowCount(), 5);
    }

    void dialogListsPresetsInIdOrderWithTheirIds()
    {
        AddPatrolDialog dialog;
        // The map passed in names one preset, yet the box lists three, as many as init() stored in
        // the core.
        dialog.setPatrolData({{9, 15}}, {{2, "yard"}});
        auto *presets = dialog.findChild<QComboBox *>(QStringLiteral("_presetBox"));
        QCOMPARE(presets->count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(presets->itemData(i).toInt(), i + 1);
        QCOMPARE(presets->itemText(1), QStringLiteral("yard"));
        // A point whose preset is missing shows no name.
        QCOMPARE(tableRows(dialog.findChild<QTableWidget *>(QStringLiteral("_patrolTableWid"))),
                 QStringList({"9  15"}));
        auto *stay = dialog.findChild<UI_PARTS::ISpinBox *>(QStringLiteral("_stayTime"));
        QCOMPARE(stay->value(), 50);
        QCOMPARE(stay->minimum(), 1);
        QCOMPARE(stay->maximum(), 65534);
    }

    void dialogShowsItsTitleAndEveryColumnWhole()
    {
        // The client's style sheet sets the fonts and paddings the dialog shows.
        QVERIFY(PARSERCFG::SystemConfig::instance()->initStyleSheet());
        AddPatrolDialog dialog;
        QVector<_PATROL_NOD> points;
        // Twelve rows with the longest allowed stay time put the last column under the most
        // pressure.
        for (int i = 0; i < 12; ++i)
            points.push_back({1, 65534});
        dialog.setPatrolData(points, core->getPresetMap());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *title = dialog.findChild<QLabel *>(QStringLiteral("_title"));
        QVERIFY(title->height() >= title->sizeHint().height());
        auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("_patrolTableWid"));
        QVERIFY(table->columnWidth(2) >= 57);
        // The viewport excludes a visible scroll bar, so the column's right edge must end before
        // it.
        QVERIFY(table->columnViewportPosition(2) + table->columnWidth(2) <=
                table->viewport()->width());
        const int stayText = table->fontMetrics().horizontalAdvance(table->item(0, 2)->text());
        QVERIFY(table->columnWidth(2) > stayText);
        // The style sheet belongs to the application and would otherwise carry over into later
        // tests.
        qApp->setStyleSheet(QString());
    }

    void emptyPresetBoxAddsNothing()
    {
        AddPatrolDialog dialog; // filled before any preset exists
        auto *presets = dialog.findChild<QComboBox *>(QStringLiteral("_presetBox"));
        QCOMPARE(presets->count(), 0);
        click(&dialog, "_addBtn");
        QCOMPARE(dialog.findChild<QTableWidget *>(QStringLiteral("_patrolTableWid"))->rowCount(),
                 0);
        QCOMPARE(core->getPatrolList().size(), 4);
    }

    void dialogDeletesFromTheHighestRowAndFollowsTheCurrentRow()
    {
        AddPatrolDialog dialog;
        // The same points as in the core's list, so a row number means the same point in both.
        dialog.setPatrolData({{1, 10}, {2, 20}, {3, 30}, {1, 40}}, core->getPresetMap());
        auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("_patrolTableWid"));
        auto *del = dialog.findChild<QPushButton *>(QStringLiteral("_delBtn"));
        QVERIFY(!del->isEnabled());
        table->setCurrentCell(1, 0);
        QVERIFY(del->isEnabled());
        // Selected in descending order here and ascending in the page's test; the result must not
        // depend on it.
        ptztest::selectRows(table, {3, 1});
        click(&dialog, "_delBtn");
        QCOMPARE(tableRows(table), QStringList({"1 gate 10", "3 door 30"}));
        QCOMPARE(patrolOf(core->getPatrolList()), QStringList({"1/10", "3/30"}));
    }

    void finishingAsksForTheConfigurationOnce_data()
    {
        QTest::addColumn<int>("key"); // 0: the OK button, -1: the close button
        QTest::addColumn<int>("requests");
        QTest::newRow("OK") << 0 << 1;
        QTest::newRow("Return") << int(Qt::Key_Return) << 1;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << 1;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0;
        QTest::newRow("close button") << -1 << 0;
        QTest::newRow("other key") << int(Qt::Key_A) << 0;
    }

    void finishingAsksForTheConfigurationOnce()
    {
        QFETCH(int, key);
        QFETCH(int, requests);
        AddPatrolDialog dialog;
        dialog.show();
        const int before = view.ptzEvents;
        if (key == 0)
            click(&dialog, "_okBtn");
        else if (key < 0)
            click(&dialog, "_closeBtn");
        else
            QTest::keyClick(&dialog, Qt::Key(key));
        QCOMPARE(dialog.isVisible(), key == Qt::Key_A);
        // The player answers in order: once the marker request is answered, every
        // request the dialog made has been answered too.
        QVERIFY(core->PtzConfig(0));
        // OK makes one request, so two answers are due with the marker; Escape leaves just the
        // marker's. The exact comparison afterwards catches a surplus request.
        QVERIFY(view.waitForPtzData(before, requests + 1));
        QCOMPARE(view.ptzEvents, before + requests + 1);
    }

    void callStartsTheTourAtItsFirstPreset()
    {
        // Pan must leave zero first, or the zero checked below would prove nothing.
        QVERIFY(turnCameraRight());
        // Every preset was stored at the home position.
        click(page, "_callBtn");
        QCOMPARE(cameraPan(), 0.0);
        click(page, "_stopBtn");
        QCOMPARE(cameraPan(), 0.0);
    }

private:
    // The widgets belong to the panel and are looked up again by each init().
    PlayerViewCore *core = nullptr;
    PTZPatrolWidget *page = nullptr;
    QTableWidget *pageTable = nullptr;
    QStringList dialogRows;
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_PtzPatrols)
#include "tst_ptzpatrols.moc"
