#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QStringList>
#include <QWebView>

namespace COMMONUSELIB {

// A web view for the electronic map's HTML pages, driven by calling
// functions of the loaded page.
class COMMONUSELIB_EXPORT WebView : public QWebView
{
    Q_OBJECT

public:
    explicit WebView(QWidget *parent = nullptr);

    // Loads a local HTML file; a relative path resolves against the current
    // directory. An empty path does nothing.
    void loadLocalHtml(const QString &path);
    // Evaluates function(arg1,arg2,...) in the main frame, the arguments
    // inserted as they stand: pass every outside text through jsString().
    // An empty function name does nothing.
    void callJSFunction(const QString &function, const QStringList &args);

    // The text as a double-quoted script string literal: quotes, backslashes,
    // line ends and other control characters escaped, so that outside text
    // can never end the literal.
    static QString jsString(const QString &text);
};

} // namespace COMMONUSELIB
