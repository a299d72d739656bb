/*
 * Checks the button that stands for one storage server and the strip that holds a row of them:
 * size, kept record, painting, layout and selection. The strip tests fill it with records from
 * server(), act on it by a click or a selection call, then read the check marks through
 * checkedStates() and the reports through a spy on sigServerSelect. Clicking a button and
 * selecting the first or last one report the server, while the lookups by guid and by address only
 * change the check marks.
 */
#include <Pelko_storage/storageserverbutton.h>

#include <QSignalSpy>
#include <QtTest>

using namespace PELKO_STORAGE_MODULE;

// Lets a QVariant carry the pointer, which the spies need to store the signal's argument and
// value<PUServerInfo>() to read it back. The macro specializes a Qt template, so it has to stay
// outside the unnamed namespace.
Q_DECLARE_METATYPE(PUServerInfo)

namespace {

UServerInfo server(const QString &guid, const QString &name, const QString &ip)
{
    UServerInfo info;
    info.guid = guid;
    info.name = name;
    info.ip = ip;
    info.port = 59876;
    info.type = 1;
    return info;
}

// The states come in the order the buttons were added: {false, true, false} means that the second
// of three is checked.
QVector<bool> checkedStates(const ButtonScrollWidget &strip)
{
    QVector<bool> states;
    for (const StorageServerButton *button : strip.buttons())
        states << button->isChecked();
    return states;
}

} // namespace

// The Windows storage servers' buttons and the strip that holds them.
class tst_StorageServerButton : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy looks up the argument types when it is constructed, so the type is registered
    // here, before the first test makes a spy.
    void initTestCase() { qRegisterMetaType<PUServerInfo>(); }

    void buttonSizesItselfToTheName();
    void buttonKeepsItsRecord();
    void checkedButtonShowsTheBlueBar();
    void stripPlacesButtonsSideBySide();
    void clickChecksOnlyThatButtonAndReportsIt();
    void selectByGuidStopsAtTheMatch();
    void checkByIpChecksEveryServerOfTheAddress();
    void firstAndLastSelectAndReport();
};

void tst_StorageServerButton::buttonSizesItselfToTheName()
{
    StorageServerButton button;
    QCOMPARE(button.property("storageServerButton").toBool(), true);
    QCOMPARE(button.height(), 30);
    QCOMPARE(button.width(), 142);
    button.setServerInfo(
        server(QStringLiteral("g"), QStringLiteral("A"), QStringLiteral("1.1.1.1")));
    QCOMPARE(button.text(), QStringLiteral("A"));
    // The initial width of 142 is no minimum: setting a name works the width out anew, and a short
    // one ends at 130.
    QCOMPARE(button.width(), 130);
    QCOMPARE(button.height(), 30);

    const QString longName = QStringLiteral("Storage server of the north building, hall 2");
    button.setServerInfo(server(QStringLiteral("g"), longName, QStringLiteral("1.1.1.1")));
    const int byText = button.fontMetrics().horizontalAdvance(longName) + 3;
    // The wider of two estimates wins. The name has 44 characters, so a 9 point font gives 396
    // here, against the measured text plus 3. For a font sized in pixels pointSize() is -1, and
    // the measured width decides.
    const int byPoints = button.font().pointSize() * longName.size();
    // Makes sure the name is long enough that the minimum of 130 does not decide the width.
    QVERIFY(byText > 130);
    QCOMPARE(button.width(), qMax(byText, byPoints));
}

void tst_StorageServerButton::buttonKeepsItsRecord()
{
    StorageServerButton button;
    // A button without a server still hands out a record, an empty one, so the pointer can be
    // followed before setServerInfo().
    QVERIFY(button.serverInfo()->guid.isEmpty());
    QVERIFY(button.serverInfo()->name.isEmpty());
    UServerInfo record =
        server(QStringLiteral("g1"), QStringLiteral("S1"), QStringLiteral("10.0.0.1"));
    record.user = QStringLiteral("admin");
    // Port and type are changed from the values server() fills in, so a button that kept only the
    // name, guid and address would fail the checks below.
    record.port = 1234;
    record.type = 7;
    button.setServerInfo(record);
    const PUServerInfo kept = button.serverInfo();
    QCOMPARE(kept->guid, QStringLiteral("g1"));
    QCOMPARE(kept->ip, QStringLiteral("10.0.0.1"));
    QCOMPARE(kept->user, QStringLiteral("admin"));
    QCOMPARE(kept->port, 1234);
    QCOMPARE(kept->type, 7);
}

void tst_StorageServerButton::checkedButtonShowsTheBlueBar()
{
    StorageServerButton button;
    // Needed for a button on its own, since setChecked() does nothing on one that is not
    // checkable; the strip makes its own buttons checkable.
    button.setCheckable(true);
    button.setServerInfo(
        server(QStringLiteral("g"), QStringLiteral("A"), QStringLiteral("1.1.1.1")));
    const QColor blue(21, 143, 218);
    // The second row from the bottom, halfway across: (65, 28) for a button of 130 by 30.
    const QPoint onTheBar(button.width() / 2, button.height() - 2);
    QVERIFY(button.grab().toImage().pixelColor(onTheBar) != blue);
    button.setChecked(true);
    QCOMPARE(button.grab().toImage().pixelColor(onTheBar), blue);
    button.setChecked(false);
    QVERIFY(button.grab().toImage().pixelColor(onTheBar) != blue);
}

void tst_StorageServerButton::stripPlacesButtonsSideBySide()
{
    ButtonScrollWidget strip;
    strip.resize(800, 30);
    const int widths[] = {130, 130, 150, 130, 140};
    for (int i = 0; i < 5; ++i) {
        strip.addServerButton(server(QString::number(i), QStringLiteral("S%1").arg(i),
                                     QStringLiteral("10.0.0.%1").arg(i)));
        // Set after the button is added, because taking the record sizes the button to its name
        // and would replace this width.
        strip.buttons().last()->setFixedWidth(widths[i]);
    }
    strip.show();
    strip.grab(); // lays the buttons out
    // Each x is the sum of the widths before it, with no gap: 130 + 130 = 260, + 150 = 410, + 130
    // = 540. The last button ends at 680, inside the 800 of the strip.
    const int xs[] = {0, 130, 260, 410, 540};
    for (int i = 0; i < 5; ++i) {
        const StorageServerButton *button = strip.buttons().at(i);
        QCOMPARE(button->geometry(), QRect(xs[i], 0, widths[i], 30));
        QVERIFY(button->isVisible());
        QVERIFY(button->isCheckable());
    }
    // The strip keeps its own size; what does not fit is clipped.
    QCOMPARE(strip.size(), QSize(800, 30));
    // No event loop runs between this call and the checks, so the buttons must have left both the
    // list and the strip's children when it returns.
    strip.clearServerButtons();
    QVERIFY(strip.buttons().isEmpty());
    QVERIFY(strip.findChildren<StorageServerButton *>().isEmpty());
}

void tst_StorageServerButton::clickChecksOnlyThatButtonAndReportsIt()
{
    ButtonScrollWidget strip;
    for (int i = 0; i < 3; ++i)
        strip.addServerButton(server(QString::number(i), QStringLiteral("S%1").arg(i),
                                     QStringLiteral("10.0.0.%1").arg(i)));
    QSignalSpy selected(&strip, &ButtonScrollWidget::sigServerSelect);
    strip.buttons().at(1)->click();
    QCOMPARE(checkedStates(strip), (QVector<bool>{false, true, false}));
    QCOMPARE(selected.count(), 1);
    // takeFirst() also empties the spy, so the count of 1 after the second click belongs to that
    // click alone.
    const PUServerInfo first = selected.takeFirst().at(0).value<PUServerInfo>();
    QCOMPARE(first->guid, QStringLiteral("1"));
    // Clicking the checked button again reports the same record again.
    strip.buttons().at(1)->click();
    // A checkable button normally toggles off when clicked again; in the strip it stays checked.
    QCOMPARE(checkedStates(strip), (QVector<bool>{false, true, false}));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.takeFirst().at(0).value<PUServerInfo>(), first);
}

void tst_StorageServerButton::selectByGuidStopsAtTheMatch()
{
    ButtonScrollWidget strip;
    for (int i = 0; i < 4; ++i)
        strip.addServerButton(server(QString::number(i), QStringLiteral("S%1").arg(i),
                                     QStringLiteral("10.0.0.%1").arg(i)));
    QSignalSpy selected(&strip, &ButtonScrollWidget::sigServerSelect);
    // With all four checked beforehand, the result shows which buttons the search touched: 0 is
    // unchecked, 1 matches and ends the search, 2 and 3 are never reached.
    for (StorageServerButton *button : strip.buttons())
        button->setChecked(true);
    const PUServerInfo found = strip.selectServerByGuid(QStringLiteral("1"));
    QVERIFY(found);
    QCOMPARE(found->name, QStringLiteral("S1"));
    // Those after the match keep their state.
    QCOMPARE(checkedStates(strip), (QVector<bool>{false, true, true, true}));

    // Without a match the search runs to the end, so every button is unchecked and the result is
    // null.
    QCOMPARE(strip.selectServerByGuid(QStringLiteral("unknown")), nullptr);
    QCOMPARE(checkedStates(strip), (QVector<bool>{false, false, false, false}));
    QCOMPARE(selected.count(), 0);
}

void tst_StorageServerButton::checkByIpChecksEveryServerOfTheAddress()
{
    ButtonScrollWidget strip;
    strip.addServerButton(
        server(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("10.0.0.1")));
    strip.addServerButton(
        server(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("10.0.0.2")));
    strip.addServerButton(
        server(QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("10.0.0.1")));
    // B has another address and starts checked, to show that the call also clears buttons that do
    // not match.
    strip.buttons().at(1)->setChecked(true);
    QSignalSpy selected(&strip, &ButtonScrollWidget::sigServerSelect);
    strip.checkServerByIp(server(QString(), QString(), QStringLiteral("10.0.0.1")));
    // A and C share the address and are both checked, so the strip does not hold itself to one
    // checked button here.
    QCOMPARE(checkedStates(strip), (QVector<bool>{true, false, true}));
    QCOMPARE(selected.count(), 0);
}

void tst_StorageServerButton::firstAndLastSelectAndReport()
{
    ButtonScrollWidget strip;
    QSignalSpy selected(&strip, &ButtonScrollWidget::sigServerSelect);
    // On an empty strip both calls return without reporting anything.
    strip.selectFirstServer();
    strip.selectLastServer();
    QCOMPARE(selected.count(), 0);

    for (int i = 0; i < 3; ++i)
        strip.addServerButton(server(QString::number(i), QStringLiteral("S%1").arg(i),
                                     QStringLiteral("10.0.0.%1").arg(i)));
    strip.selectLastServer();
    QCOMPARE(checkedStates(strip), (QVector<bool>{false, false, true}));
    QCOMPARE(selected.takeFirst().at(0).value<PUServerInfo>()->guid, QStringLiteral("2"));
    // Moving from the last server to the first also unchecks the last one, and each move sends its
    // own report.
    strip.selectFirstServer();
    QCOMPARE(checkedStates(strip), (QVector<bool>{true, false, false}));
    QCOMPARE(selected.takeFirst().at(0).value<PUServerInfo>()->guid, QStringLiteral("0"));
}

QTEST_MAIN(tst_StorageServerButton)
#include "tst_storageserverbutton.moc"
