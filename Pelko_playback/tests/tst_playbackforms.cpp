/*
 * Drives the playback page's small widgets, the record list, the calendar and the speed bar,
 * without the page or a player, and checks what they show and emit. Each test builds its own
 * widget, so no selection or speed carries over from one to the next. Input goes in through public
 * calls or through mouse events sent to child buttons; results are read back from cell texts,
 * button properties and signal spies. The child buttons are found by object name, so these names
 * are part of what the tests rely on. Functions ending in _data supply the rows for which the test
 * of the same name is repeated.
 */
#include <Pelko_playback/calendarwidget.h>
#include <Pelko_playback/playspeedctrl.h>
#include <Pelko_playback/searchresultlist.h>

#include <QtTest>

#include <QLabel>
#include <QPushButton>

#include <cstring>

namespace PELKO_PLAYBACK_MODULE {

namespace {

// The object name is built from row and column in a grid seven days wide: index 10 gives
// "_date13", index 41 gives "_date56". A name that no child has gives null, which the callers here
// do not expect.
QPushButton *dayButton(PelkoCalendar &calendar, int index)
{
    return calendar.findChild<QPushButton *>(
        QStringLiteral("_date%1%2").arg(index / 7).arg(index % 7));
}

// Shows the month of `day` with its day selected.
void showMonth(PelkoCalendar &calendar, int year, int month)
{
    // Year and month are folded into one count so that the comparison works across a year's end:
    // December 2015 is 24192 and January 2016 is 24193. The selected date is read again on each
    // pass, as every step moves it.
    while (calendar.selectedDate().year() * 12 + calendar.selectedDate().month() >
           year * 12 + month)
        calendar.reduceMonth();
    // At most one of the two loops does any steps: after going back, the counts are equal and this
    // one ends at once.
    while (calendar.selectedDate().year() * 12 + calendar.selectedDate().month() <
           year * 12 + month)
        calendar.addMonth();
}

// Looks for the day by the buttons' date property, because a cell holds another date as soon as
// another month is shown. The day must be in the grid now shown, which includes the grey days of
// the neighbouring months.
void pressDay(PelkoCalendar &calendar, const QDate &day)
{
    for (int i = 0; i < PelkoCalendar::DayCount; ++i) {
        QPushButton *button = dayButton(calendar, i);
        if (button->property("date").toDate() == day) {
            QTest::mousePress(button, Qt::LeftButton);
            QTest::mouseRelease(button, Qt::LeftButton);
            return;
        }
    }
    // QFAIL records the failure and returns from this helper only; the calling test carries on
    // with its next line.
    QFAIL("day not shown");
}

// The grey state is recognised by the picture named in the button's style sheet, so renaming that
// picture changes the result of this check.
bool isGrey(QPushButton *button)
{
    return button->styleSheet().contains(QLatin1String("calendaritem_invalid.png"));
}

// Builds a record with only a start time and a device number; the zeroed rest reads as empty
// strings and zeros. Both texts must fit their fixed arrays with the final null, since strcpy
// checks no length.
RemoteRecord remote(const char *start, const char *device)
{
    RemoteRecord record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.video.szStartTime, start);
    std::strcpy(record.channel.szDevNo, device);
    return record;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a failed check ends only
// the slot, or the data row, in which it occurs.
class PlaybackFormsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordListReadsFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("row");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("type");
        QTest::newRow("normal") << "KX5-03-101500.mp4" << true << "10:15:00"
                                << "normal";
        QTest::newRow("alarm") << "KX5-03-101500-alarm.mp4" << true << "10:15:00"
                               << "alarm";
        // A fourth part other than "alarm" keeps the row, with its time, but leaves the type cell
        // empty.
        QTest::newRow("motion") << "KX5-03-101500-motion.mp4" << true << "10:15:00"
                                << "";
        QTest::newRow("five parts") << "KX5-03-10-15-00.mp4" << false << ""
                                    << "";
        QTest::newRow("no extension") << "KX5-03-101500" << false << ""
                                      << "";
        QTest::newRow("three dots") << "KX5-03-10.15.00.mp4" << false << ""
                                    << "";
        // A time part that is no time does not drop the record: the row stays, with an empty time
        // cell, and three parts still make it normal.
        QTest::newRow("bad time") << "KX5-03-99xx00.mp4" << true << ""
                                  << "normal";
    }
    void recordListReadsFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, row);
        QFETCH(QString, time);
        QFETCH(QString, type);
        SearchResultList list;
        list.showLocalRecords({name});
        QCOMPARE(list.rowCount(), row ? 1 : 0);
        // A rejected name leaves no row, so there are no cells for the checks below to read.
        if (!row)
            return;
        QCOMPARE(list.item(0, 0)->text(), time);
        QCOMPARE(list.item(0, 1)->text(), type);
        // For a local record the key is the bare file name; the folder is added only when the row
        // is played.
        QCOMPARE(list.item(0, 0)->data(SearchResultList::KeyRole).toString(), name);
        QCOMPARE(list.rowHeight(0), 25);
    }

    void doubleClickOnLocalRowAsksForItsPath()
    {
        SearchResultList list;
        list.setRecordDir(QStringLiteral("/rec/day"));
        list.showLocalRecords({QStringLiteral("KX5-03-101500.mp4")});
        QSignalSpy spy(&list, &SearchResultList::sigPlaybackVideo);
        // The index points at the type column while the key is stored in the time cell, so the
        // slot has to find the key by row, whichever cell was clicked.
        list.slotVideoPlayback(list.model()->index(0, 1));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("/rec/day/KX5-03-101500.mp4"));
        // An invalid index, as for a click beside the rows, must emit nothing, so the count stays
        // at 1.
        list.slotVideoPlayback(QModelIndex());
        QCOMPARE(spy.count(), 1);
    }

    void doubleClickOnRemoteRowPlaysTheRecordReceivedThere()
    {
        SearchResultList list;
        // Arrival order A, B, C differs from the shown order B, C, A. Row 1 must therefore play C
        // at 12:00; taking the row number as the arrival position would play B.
        list.showRemoteRecords(
            {remote("080000", "A"), remote("180000", "B"), remote("120000", "C")});
        QCOMPARE(list.rowCount(), 3);
        // Shown newest first; keys follow arrival.
        QCOMPARE(list.item(0, 0)->text(), QStringLiteral("18:00:00"));
        QByteArray device;
        QByteArray start;
        // The texts are copied into byte arrays inside the slot, because the two pointers end with
        // the signal's delivery.
        connect(&list, &SearchResultList::sigRemotePlaybackVideo,
                [&](ST_RemoteVideo *info, ST_ChnInfo *channel) {
                    start = info->szStartTime;
                    device = channel->szDevNo;
                });
        list.slotVideoPlayback(list.model()->index(1, 0));
        QCOMPARE(start, QByteArray("120000"));
        QCOMPARE(device, QByteArray("C"));
        list.clearResults();
        QCOMPARE(list.rowCount(), 0);
    }

    void calendarGridStartsOnTheSundayBeforeTheFirst_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("firstCell");
        QTest::addColumn<int>("greyBefore");
        QTest::addColumn<int>("greyAfter");
        QTest::addColumn<QDate>("lastCell");
        // When the 1st is itself a Sunday, a whole week of the month before still comes first: 7 +
        // 28 + 7 = 42 cells.
        QTest::newRow("2015, 1st a Sunday")
            << 2015 << QDate(2015, 1, 25) << 7 << 7 << QDate(2015, 3, 7);
        // In a leap year with the 1st on a Monday, only 31 January comes before: 1 + 29 + 12 = 42
        // cells.
        QTest::newRow("2016, 1st a Monday")
            << 2016 << QDate(2016, 1, 31) << 1 << 12 << QDate(2016, 3, 12);
    }
    void calendarGridStartsOnTheSundayBeforeTheFirst()
    {
        QFETCH(int, year);
        QFETCH(QDate, firstCell);
        QFETCH(int, greyBefore);
        QFETCH(int, greyAfter);
        QFETCH(QDate, lastCell);
        PelkoCalendar calendar;
        showMonth(calendar, year, 2);
        QCOMPARE(dayButton(calendar, 0)->property("date").toDate(), firstCell);
        QCOMPARE(dayButton(calendar, 41)->property("date").toDate(), lastCell);
        int before = 0, after = 0;
        for (int i = 0; i < PelkoCalendar::DayCount; ++i) {
            QPushButton *button = dayButton(calendar, i);
            const QDate day = button->property("date").toDate();
            // Grey must match exactly the days outside February, in both directions: no February
            // day is grey and no other day is left plain.
            QCOMPARE(isGrey(button), day.month() != 2);
            QCOMPARE(button->text(), QString::number(day.day()));
            if (day.month() == 1)
                ++before;
            if (day.month() == 3)
                ++after;
        }
        QCOMPARE(before, greyBefore);
        QCOMPARE(after, greyAfter);
        QCOMPARE(calendar.findChild<QLabel *>(QStringLiteral("_monthLable"))->text(),
                 QStringLiteral("2"));
    }

    void calendarNavigationClampsTheDay()
    {
        PelkoCalendar calendar;
        showMonth(calendar, 2016, 1);
        // The 31st is chosen because neither following month has it: one month on gives 29
        // February 2016, and one year on from there gives 28 February 2017.
        pressDay(calendar, QDate(2016, 1, 31));
        QCOMPARE(calendar.getSelectedDate(), QStringLiteral("20160131"));
        QTest::mouseClick(calendar.findChild<QPushButton *>(QStringLiteral("_addMonth")),
                          Qt::LeftButton);
        QCOMPARE(calendar.selectedDate(), QDate(2016, 2, 29));
        QTest::mouseClick(calendar.findChild<QPushButton *>(QStringLiteral("_addYear")),
                          Qt::LeftButton);
        QCOMPARE(calendar.selectedDate(), QDate(2017, 2, 28));
        QCOMPARE(calendar.findChild<QLabel *>(QStringLiteral("_yearLabel"))->text(),
                 QStringLiteral("2017"));
    }

    void clickOnAGreyDayMovesTheMonth()
    {
        PelkoCalendar calendar;
        showMonth(calendar, 2015, 1);
        // The January 2015 grid runs from 28 December to 7 February, so both the February day here
        // and the December day pressed later can be reached from it.
        pressDay(calendar, QDate(2015, 2, 3));
        QCOMPARE(calendar.selectedDate(), QDate(2015, 2, 3));
        QVERIFY(!isGrey(dayButton(calendar, 10))); // 3 February in the February grid
        pressDay(calendar, QDate(2015, 1, 31));
        QCOMPARE(calendar.selectedDate(), QDate(2015, 1, 31));
        showMonth(calendar, 2015, 1);
        pressDay(calendar, QDate(2014, 12, 30));
        QCOMPARE(calendar.getSelectedDate(), QStringLiteral("20141230"));
        // The selected day stays checked: a release never toggles it.
        int checked = 0;
        for (int i = 0; i < PelkoCalendar::DayCount; ++i)
            checked += dayButton(calendar, i)->isChecked() ? 1 : 0;
        QCOMPARE(checked, 1);
    }

    void newPanelSearchesLocallyToday()
    {
        CalendarWidget panel;
        QVERIFY(panel.isLocalChecked());
        QCOMPARE(panel.getSelectedDate(),
                 QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QSignalSpy spy(&panel, &CalendarWidget::sigSearchClicked);
        QTest::mouseClick(panel.searchButton(), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
    }

    void speedBarEmitsStepsOfThePressOrDrag()
    {
        PlaySpeedCtrl bar;
        bar.show();
        // The drag below takes its points from the segments' geometry, so the bar is shown first.
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QSignalSpy spy(&bar, &PlaySpeedCtrl::sigPlaySpeedChanged);
        auto segment = [&](const char *name) {
            return bar.findChild<QPushButton *>(QLatin1String(name));
        };
        QCOMPARE(bar.currentSpeedLevel(), 2);
        QTest::mousePress(segment("_FourfoldSpeedBtn"), Qt::LeftButton);
        // Taking the signal out of the spy leaves it empty, so the next check sees only what the
        // next press emits. From level 2 to 4 is +2; the press on 1/4x then goes from 4 to 0,
        // which is -4.
        QCOMPARE(spy.takeFirst().at(0).toInt(), 2);
        QCOMPARE(bar.currentSpeedLevel(), 4);
        QTest::mousePress(segment("_quarterSpeedBtn"), Qt::LeftButton);
        QCOMPARE(spy.takeFirst().at(0).toInt(), -4);
        QCOMPARE(bar.currentSpeedLevel(), 0);
        // A press on the current segment emits nothing.
        QTest::mousePress(segment("_quarterSpeedBtn"), Qt::LeftButton);
        QCOMPARE(spy.count(), 0);

        // A drag from 1x to 4x passes 2x.
        bar.resetSpeed();
        QPushButton *normal = segment("_normalSpeedBtn");
        // The bar is already at 1x, so this press emits nothing and only begins the drag.
        QTest::mousePress(normal, Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
        for (const char *name : {"_doubleSpeedBtn", "_FourfoldSpeedBtn"}) {
            const QPoint centre = segment(name)->geometry().center();
            // The moves go to the button that was pressed, as Qt delivers them while a mouse
            // button is held, so the target's centre is converted to that button's coordinates.
            QMouseEvent move(QEvent::MouseMove, normal->mapFrom(&bar, centre), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(normal, &move);
        }
        // Each segment reached emits its own step, 2 to 3 and 3 to 4, rather than one signal of 2
        // at the end.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), 1);
        QCOMPARE(spy.at(1).at(0).toInt(), 1);
        spy.clear();

        // The release is consumed: the segment keeps its state.
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QVERIFY(!QCoreApplication::sendEvent(normal, &release) || normal->isChecked());
        QVERIFY(normal->isChecked());

        // Another window's level is shown; the next choice counts from it.
        bar.setSpeedLevel(1);
        QCOMPARE(bar.currentSpeedLevel(), 1);
        // From level 1 to level 3 is 2 steps; counting from the 4x that the drag reached would
        // give -1.
        QTest::mousePress(segment("_doubleSpeedBtn"), Qt::LeftButton);
        QCOMPARE(spy.takeFirst().at(0).toInt(), 2);

        // Qt passes the disabled state on to the child buttons, and a press on one must then emit
        // no steps.
        bar.setEnabled(false);
        QTest::mousePress(segment("_quarterSpeedBtn"), Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
        QVERIFY(segment("_eighthSpeedBtn")->isHidden());
        QVERIFY(segment("_octupleSpeedBtn")->isHidden());
    }
};

} // namespace PELKO_PLAYBACK_MODULE

// Supplies a main function with the QApplication that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PELKO_PLAYBACK_MODULE::PlaybackFormsTest)
#include "tst_playbackforms.moc"
