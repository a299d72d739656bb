/*
 * Runs a WebView against a small page and reads the effects back from the page itself. The page's
 * functions store what they receive, callJSFunction triggers them, and evaluate then fetches the
 * stored values. Tests that call into the page build a new ViewFixture for each row, so nothing
 * recorded by one row is seen by the next. The loading tests use a bare view instead and compare
 * its address and title.
 */
#include <Pelko_commonUseLib/webview.h>

#include <QtTest>

#include <QTemporaryDir>
#include <QWebFrame>

using COMMONUSELIB::WebView;

namespace {

// A page whose functions record how they were called.
const char kPage[] = R"(<html><head><title>Map</title><script>
var calls = [];
var x = "from the page";
function f() { calls.push(JSON.stringify(Array.prototype.slice.call(arguments))); }
function record(text) { window.lastText = text; }
</script></head><body></body></html>)";

// Runs a script in the page directly, past callJSFunction, and returns the value of its last
// expression.
QVariant evaluate(WebView *view, const QString &script)
{
    return view->page()->mainFrame()->evaluateJavaScript(script);
}

// A view with the page loaded.
class ViewFixture
{
public:
    // The spy must exist before setHtml, or a signal sent during that call would be missed. The
    // wait is skipped once a signal has been counted, as a second one may not come and the wait
    // would last its full ten seconds.
    ViewFixture()
    {
        QSignalSpy loaded(&view, &WebView::loadFinished);
        view.setHtml(QString::fromUtf8(kPage));
        // setHtml may finish before it returns.
        ok = (loaded.count() > 0 || loaded.wait(10000)) && loaded.at(0).at(0).toBool();
    }
    WebView view;
    // Stays false if loading failed or timed out. The tests check it first, because QVERIFY inside
    // a constructor would leave only the constructor.
    bool ok = false;
};

} // namespace

class TestWebView : public QObject
{
    Q_OBJECT

private slots:
    void callsPageFunctionWithArgumentsAsTheyStand_data();
    void callsPageFunctionWithArgumentsAsTheyStand();
    void emptyFunctionNameCallsNothing();
    void jsStringQuotesAndEscapes_data();
    void jsStringQuotesAndEscapes();
    void jsStringKeepsOutsideTextInsideTheLiteral_data();
    void jsStringKeepsOutsideTextInsideTheLiteral();
    void loadsLocalFileByRelativePath_data();
    void loadsLocalFileByRelativePath();
    void emptyPathLoadsNothing();
};

// The arguments are JavaScript source, not values: x is looked up in the page and 1+2 arrives as
// 3. The received column is the JSON text that f stores.
void TestWebView::callsPageFunctionWithArgumentsAsTheyStand_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("received");
    QTest::newRow("quoted text and number") << QStringList{"'a1'", "3"} << R"(["a1",3])";
    QTest::newRow("a page variable") << QStringList{"x"} << R"(["from the page"])";
    QTest::newRow("no arguments") << QStringList() << "[]";
    QTest::newRow("an expression") << QStringList{"1+2", "[4]"} << "[3,[4]]";
}

void TestWebView::callsPageFunctionWithArgumentsAsTheyStand()
{
    QFETCH(QStringList, args);
    QFETCH(QString, received);
    ViewFixture fixture;
    QVERIFY(fixture.ok);
    fixture.view.callJSFunction(QStringLiteral("f"), args);
    QCOMPARE(evaluate(&fixture.view, QStringLiteral("calls.length")).toInt(), 1);
    QCOMPARE(evaluate(&fixture.view, QStringLiteral("calls[0]")).toString(), received);
}

void TestWebView::emptyFunctionNameCallsNothing()
{
    ViewFixture fixture;
    QVERIFY(fixture.ok);
    // With the name empty the arguments alone would still run as a script.
    fixture.view.callJSFunction(QString(), {QStringLiteral("f(1)")});
    // Had the argument run as a script, f(1) would have stored one entry.
    QCOMPARE(evaluate(&fixture.view, QStringLiteral("calls.length")).toInt(), 0);
}

void TestWebView::jsStringQuotesAndEscapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << "Gate 1"
                           << R"("Gate 1")";
    QTest::newRow("empty") << ""
                           << R"("")";
    QTest::newRow("double quote") << R"(say "hi")"
                                  << R"("say \"hi\"")";
    // The literal is delimited by double quotes, so a single quote needs no escape.
    QTest::newRow("single quote stays") << "it's"
                                        << R"("it's")";
    QTest::newRow("backslash") << R"(C:\maps\floor)"
                               << R"("C:\\maps\\floor")";
    // The input holds real line ends; the raw string below holds a backslash and a letter for
    // each.
    QTest::newRow("line ends") << "a\nb\r\nc"
                               << R"("a\nb\r\nc")";
    QTest::newRow("tab and control") << QStringLiteral("a\tb") + QChar(1) << R"("a\tb\u0001")";
    // Older JavaScript counts these two characters as line ends, which may not stand inside a
    // string literal.
    QTest::newRow("line separators")
        << QStringLiteral("a") + QChar(0x2028) + QChar(0x2029) << R"("a\u2028\u2029")";
    QTest::newRow("chinese") << QString::fromUtf8("前门") << QString::fromUtf8("\"前门\"");
}

void TestWebView::jsStringQuotesAndEscapes()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QCOMPARE(WebView::jsString(text), literal);
}

// A row would set window.hacked if its text left the literal. Unescaped, the first one would read
// record(""); window.hacked = 1; ("").
void TestWebView::jsStringKeepsOutsideTextInsideTheLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("breaks out with a quote") << R"("); window.hacked = 1; (")";
    QTest::newRow("breaks out with a single quote") << R"('); window.hacked = 1; (')";
    // Escaping the quote alone would give two backslashes and a quote, which closes the string, so
    // the backslash must be escaped as well.
    QTest::newRow("escapes the quote") << R"(\"); window.hacked = 1; //)";
    QTest::newRow("ends the line") << "x\n); window.hacked = 1; //";
    QTest::newRow("line separator") << QStringLiteral("x") + QChar(0x2028) + "window.hacked = 1;";
    QTest::newRow("script tag") << "</script><script>window.hacked = 1;</script>";
}

void TestWebView::jsStringKeepsOutsideTextInsideTheLiteral()
{
    QFETCH(QString, text);
    ViewFixture fixture;
    QVERIFY(fixture.ok);
    fixture.view.callJSFunction(QStringLiteral("record"), {WebView::jsString(text)});
    // Equality shows that escaping loses nothing; the check after it shows that no part of the
    // text ran.
    QCOMPARE(evaluate(&fixture.view, QStringLiteral("window.lastText")).toString(), text);
    QVERIFY(evaluate(&fixture.view, QStringLiteral("typeof window.hacked")).toString() ==
            QLatin1String("undefined"));
}

void TestWebView::loadsLocalFileByRelativePath_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "map.html";
    QTest::newRow("in a folder") << "maps/floor 1.html";
    // In an address, # starts a fragment and % an escape, so this name only works if the path is
    // converted as a local file.
    QTest::newRow("hash and percent in the name") << "maps/floor#2 100%.html";
}

void TestWebView::loadsLocalFileByRelativePath()
{
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    // Relative names resolve against the current folder, so the temporary one is made current
    // until loading ends.
    QVERIFY(QDir::setCurrent(dir.path()));
    // QFile creates no folders, so this one must exist before the file is opened.
    QDir().mkpath(QStringLiteral("maps"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kPage);
    file.close();

    WebView view;
    QSignalSpy loaded(&view, &WebView::loadFinished);
    view.loadLocalHtml(fileName);
    const bool finished = loaded.wait(10000);
    // Restored before the checks below, since a failing QVERIFY returns at once.
    QDir::setCurrent(previous);
    // Checked first, as the next line reads an entry that exists only if the signal came.
    QVERIFY(finished);
    QVERIFY(loaded.at(0).at(0).toBool());
    QCOMPARE(view.url(), QUrl::fromLocalFile(QDir(dir.path()).absoluteFilePath(fileName)));
    // The title comes from the page's own text, so it shows that the file was really read.
    QCOMPARE(view.title(), QStringLiteral("Map"));
}

void TestWebView::emptyPathLoadsNothing()
{
    WebView view;
    view.loadLocalHtml(QString());
    QVERIFY(view.url().isEmpty());
}

QTEST_MAIN(TestWebView)
#include "tst_webview.moc"
