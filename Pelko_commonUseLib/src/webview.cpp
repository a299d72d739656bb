/*
 * Loads local HTML files into a QtWebKit view and runs script calls in the page. Arguments of
 * callJSFunction are pasted into the script text as they stand, so plain text has to go through
 * jsString first, which turns it into a quoted literal. The finished call is evaluated in the main
 * frame of the page.
 */
#include <Pelko_commonUseLib/webview.h>

#include <QFileInfo>
#include <QUrl>
#include <QWebFrame>
#include <QWebPage>

namespace COMMONUSELIB {

namespace {

// Joins without quoting: f with the arguments 1 and "a" gives f(1,"a"), and an empty list gives
// f().
QString jsCall(const QString &function, const QStringList &args)
{
    return function + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

WebView::WebView(QWidget *parent) : QWebView(parent) {}

void WebView::loadLocalHtml(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (absolute.isEmpty())
        return;
    // fromLocalFile gives file:///dir/p for /dir/p and keeps '#', '%' and '?'
    // in file names as part of the path.
    load(QUrl::fromLocalFile(absolute));
}

// The return value of the script is dropped.
void WebView::callJSFunction(const QString &function, const QStringList &args)
{
    if (function.isEmpty())
        return;
    page()->mainFrame()->evaluateJavaScript(jsCall(function, args));
}

QString WebView::jsString(const QString &text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal += QLatin1Char('"');
    // Goes by UTF-16 units, so a character outside the basic plane passes as its two surrogates.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            literal += QLatin1String("\\\"");
            break;
        case '\\':
            literal += QLatin1String("\\\\");
            break;
        case '\n':
            literal += QLatin1String("\\n");
            break;
        case '\r':
            literal += QLatin1String("\\r");
            break;
        case '\t':
            literal += QLatin1String("\\t");
            break;
        default:
            // Other control characters, and the two line separators that end
            // a script literal although JSON allows them.
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                literal += c;
        }
    }
    literal += QLatin1Char('"');
    return literal;
}

} // namespace COMMONUSELIB
