// The X86 wall page's server selector: the entries' layout, choosing an
// entry, losing the focus, and the record look-ups.

#include <Pelko_digitalMatrix/serverselectwidget.h>

#include <QSignalSpy>
#include <QtTest>

using namespace PELKO_DIGITALMATRIX_MODULE;

namespace {

// Makes a record in which only the guid and the name vary; user and password are not set here.
UServerInfo server(const QString &guid, const QString &name)
{
    UServerInfo info;
    info.guid = guid;
    info.name = name;
    info.ip = QStringLiteral("10.0.0.1");
    info.port = 9010;
    info.type = X86MatrixServer;
    return info;
}

// The geometry of each entry, or of each shown separator.
QList<QRect> entryRects(ServerSelectWidget &selector)
{
    // findChildren gives siblings in the order they were added, so index n is the nth entry. The
    // tests that use at(n) rely on this.
    QList<QRect> rects;
    for (ServerButton *button : selector.findChildren<ServerButton *>())
        rects << button->geometry();
    return rects;
}

// Separators are known by their "smallsplite" property; a widget without it yields false.
// isHidden() is asked rather than !isVisible(), because the selector itself is not shown in these
// tests and no child of it would count as visible. The tops are sorted so the result does not
// depend on the order of the children.
QList<int> shownSeparatorTops(ServerSelectWidget &selector)
{
    QList<int> tops;
    for (QWidget *child : selector.findChildren<QWidget *>()) {
        if (child->property("smallsplite").toBool() && !child->isHidden())
            tops << child->y();
    }
    std::sort(tops.begin(), tops.end());
    return tops;
}

} // namespace

class tst_ServerSelectWidget : public QObject
{
    Q_OBJECT
private slots:
    void isAHiddenPopupWithItsStyleHooks();
    void heightsAndSeparatorsFollowTheEntries_data();
    void heightsAndSeparatorsFollowTheEntries();
    void clearingStartsAgainAtTheTop();
    void widthComesFromResetGeometry();
    void clickHidesThenHandsOverTheEntrysOwnRecord();
    void focusLossIsReportedEveryTime();
    void lookUpsGiveNullWhenNothingMatches();
    void entryShowsTheNameAsStored();
};

void tst_ServerSelectWidget::isAHiddenPopupWithItsStyleHooks()
{
    QWidget page;
    ServerSelectWidget selector(&page);
    // The flag makes the selector a window of its own even though it has a parent.
    QVERIFY(selector.windowFlags().testFlag(Qt::Popup));
    QCOMPARE(selector.parentWidget(), &page);
    QVERIFY(selector.property("serverselectwidget").toBool());
    // Showing the page must not bring up the selector with it.
    page.show();
    QVERIFY(!selector.isVisible());
    QVERIFY(selector.graphicsEffect());
}

void tst_ServerSelectWidget::heightsAndSeparatorsFollowTheEntries_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("separators");
    // The height is 3 + 31 for each entry: 3, 34 and 96 for none, one and three.
    QTest::newRow("none") << 0 << 3 << QList<int>{};
    QTest::newRow("one") << 1 << 34 << QList<int>{};
    // A separator fills the one-pixel gap below an entry. The first entry covers y 3 to 32, so its
    // separator is at 33 and the next at 64. The last entry has none, which is why a single entry
    // shows no separator.
    QTest::newRow("three") << 3 << 96 << QList<int>{33, 64};
}

void tst_ServerSelectWidget::heightsAndSeparatorsFollowTheEntries()
{
    QFETCH(int, entries);
    QFETCH(int, height);
    QFETCH(QList<int>, separators);
    ServerSelectWidget selector;
    for (int n = 0; n < entries; ++n)
        selector.addServer(server(QString::number(n), QStringLiteral("Wall %1").arg(n)));
    QCOMPARE(selector.serverCount(), entries);
    // The selector is 2 pixels wider than its 150 pixel entries.
    QCOMPARE(selector.size(), QSize(152, height));
    const QList<QRect> rects = entryRects(selector);
    // Each entry is 30 high and starts 31 below the one before: 3, 34, 65.
    for (int n = 0; n < entries; ++n)
        QCOMPARE(rects.at(n), QRect(0, 3 + 31 * n, 150, 30));
    QCOMPARE(shownSeparatorTops(selector), separators);
}

void tst_ServerSelectWidget::clearingStartsAgainAtTheTop()
{
    ServerSelectWidget selector;
    selector.addServer(server(QStringLiteral("a"), QStringLiteral("A")));
    selector.addServer(server(QStringLiteral("b"), QStringLiteral("B")));
    selector.clearServers();
    QCOMPARE(selector.serverCount(), 0);
    QCOMPARE(selector.size(), QSize(152, 3));
    // Checked without returning to the event loop: the old buttons must be gone as soon as
    // clearServers() returns.
    QVERIFY(selector.findChildren<ServerButton *>().isEmpty());
    selector.addServer(server(QStringLiteral("c"), QStringLiteral("C")));
    // The new entry takes the place of the old first one, so the running position was reset too.
    QCOMPARE(entryRects(selector), QList<QRect>{QRect(0, 3, 150, 30)});
    QCOMPARE(selector.firstServer()->guid, QStringLiteral("c"));
}

void tst_ServerSelectWidget::widthComesFromResetGeometry()
{
    ServerSelectWidget selector;
    selector.addServer(server(QStringLiteral("a"), QStringLiteral("A")));
    selector.addServer(server(QStringLiteral("b"), QStringLiteral("B")));
    selector.resetGeometry(200);
    // The argument is the entry width: 200 + 2 = 202. The height is unchanged at 3 + 2 * 31 = 65.
    QCOMPARE(selector.size(), QSize(202, 65));
    // Entries that already exist are widened as well.
    QCOMPARE(entryRects(selector).at(1), QRect(0, 34, 200, 30));
    // 0 and negative widths keep the width.
    selector.resetGeometry(0);
    selector.resetGeometry(-5);
    QCOMPARE(selector.width(), 202);
}

void tst_ServerSelectWidget::clickHidesThenHandsOverTheEntrysOwnRecord()
{
    QWidget page;
    page.show();
    ServerSelectWidget selector(&page);
    selector.addServer(server(QStringLiteral("a"), QStringLiteral("A")));
    selector.addServer(server(QStringLiteral("b"), QStringLiteral("B")));
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    // The lambda runs inside the emit, so it notes whether the selector was still visible at that
    // very moment.
    QList<bool> shownWhenHeard;
    QList<PUServerInfo> handed;
    connect(&selector, &ServerSelectWidget::sigServerSelected, this, [&](PUServerInfo info) {
        shownWhenHeard << selector.isVisible();
        handed << info;
    });
    auto *second = selector.findChildren<ServerButton *>().at(1);
    QTest::mouseClick(second, Qt::LeftButton);
    // One false: the signal came once, after the selector had been hidden.
    QCOMPARE(shownWhenHeard, QList<bool>{false});
    QCOMPARE(handed.size(), 1);
    // The pointers are compared, not the contents: the receiver gets the record held by the
    // clicked entry, not a copy.
    QCOMPARE(handed.first(), second->serverInfo());
    QCOMPARE(handed.first(), selector.lastServer());
    QCOMPARE(handed.first()->guid, QStringLiteral("b"));
}

void tst_ServerSelectWidget::focusLossIsReportedEveryTime()
{
    ServerSelectWidget selector;
    QSignalSpy lost(&selector, &ServerSelectWidget::sigServerSelectedFO);
    // The event is sent directly, so the test needs neither a shown window nor a real focus
    // change.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&selector, &out);
    QApplication::sendEvent(&selector, &out);
    // Two events give two reports; the first does not silence the second.
    QCOMPARE(lost.size(), 2);
}

void tst_ServerSelectWidget::lookUpsGiveNullWhenNothingMatches()
{
    ServerSelectWidget selector;
    // An empty selector answers null, so callers have to check before they use the record.
    QCOMPARE(selector.firstServer(), nullptr);
    QCOMPARE(selector.lastServer(), nullptr);
    QCOMPARE(selector.findServer(QStringLiteral("a")), nullptr);
    selector.addServer(server(QStringLiteral("a"), QStringLiteral("First")));
    selector.addServer(server(QStringLiteral("b"), QStringLiteral("Second")));
    // The guid "a" is used a second time on purpose: duplicates are kept, and findServer() below
    // returns the one added first.
    selector.addServer(server(QStringLiteral("a"), QStringLiteral("Third")));
    QCOMPARE(selector.firstServer()->name, QStringLiteral("First"));
    QCOMPARE(selector.lastServer()->name, QStringLiteral("Third"));
    QCOMPARE(selector.findServer(QStringLiteral("a"))->name, QStringLiteral("First"));
    QCOMPARE(selector.findServer(QStringLiteral("b"))->name, QStringLiteral("Second"));
    // The guid is compared with regard to case.
    QCOMPARE(selector.findServer(QStringLiteral("A")), nullptr);
    QCOMPARE(selector.findServer(QStringLiteral("c")), nullptr);
    selector.clearServers();
    // After clearing, the look-ups must give null again and not a pointer to a removed record.
    QCOMPARE(selector.firstServer(), nullptr);
    QCOMPARE(selector.lastServer(), nullptr);
}

void tst_ServerSelectWidget::entryShowsTheNameAsStored()
{
    ServerSelectWidget selector;
    // Outer spaces, markup and an ampersand would each show if the name were trimmed, escaped or
    // altered on its way to the button.
    const QString name = QStringLiteral("  <b>Hall</b> & 1 ");
    UServerInfo info = server(QStringLiteral("a"), name);
    info.user = QStringLiteral("u");
    info.password = QStringLiteral("p");
    selector.addServer(info);
    auto *button = selector.findChild<ServerButton *>();
    QCOMPARE(button->text(), name);
    // An entry does not take the focus when clicked, so the click itself cannot pull it away from
    // the selector.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    const UServerInfo *kept = button->serverInfo();
    QCOMPARE(kept->name, name);
    QCOMPARE(kept->ip, info.ip);
    QCOMPARE(kept->port, 9010);
    // The record keeps the type as an int, and QCOMPARE wants the same type on both sides.
    QCOMPARE(kept->type, int(X86MatrixServer));
    QCOMPARE(kept->user, QStringLiteral("u"));
    QCOMPARE(kept->password, QStringLiteral("p"));
}

QTEST_MAIN(tst_ServerSelectWidget)
#include "tst_serverselectwidget.moc"
