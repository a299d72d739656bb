#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>

// A map server for tests: answers HTTP on 127.0.0.1 with an ephemeral port, on
// a thread of its own (so a page's synchronous request cannot block it). It
// serves the pages the test sets, by path, and records every request target
// and every script call the served pages report.
//
// A page made with pageWithScript() defines the five functions the client
// calls ("loadMarkers", "markerAlarm", "markerCancelAlarm", "markerCenter",
// "showMarker"); each reports its call to the server (a synchronous POST to
// "/call" of the JSON array [name, arguments...]) before it runs the test's
// own script text for that function, if any.
class FakeMapServer
{
public:
    FakeMapServer();
    ~FakeMapServer();
    FakeMapServer(const FakeMapServer &) = delete;
    FakeMapServer &operator=(const FakeMapServer &) = delete;

    // False when no listening socket could be opened; port 0 picks a free one.
    bool start(quint16 port = 0);
    int port() const { return m_port; }
    QUrl url(const QString &path) const;

    // The body served at that path ("/markerPreview.html"), as HTML.
    void setPage(const QString &path, const QByteArray &html);
    // A 302 answer to that location.
    void setRedirect(const QString &path, const QUrl &location);
    // Accepts connections and reads the requests but never answers.
    void setSilent(bool silent);

    // The request targets received so far ("/markerPreview.html"), in order.
    QStringList requests() const;
    // The calls the pages reported, each as its JSON array text, in order.
    QStringList calls() const;

    // A page whose script records the client's calls as described above;
    // `script` runs after the recording functions are defined (it may wrap
    // them, or call mapPreview), and `body` is the page's body.
    static QByteArray pageWithScript(const QString &script = QString(),
                                     const QString &body = QString());

private:
    friend class FakeMapServerWorker;
    struct Answer
    {
        QByteArray head;
        QByteArray body;
    };
    // The answer to a request, or nothing while silent; records the request.
    bool answer(const QByteArray &method, const QByteArray &target, const QByteArray &body,
                Answer *out);

    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_pages;
    QHash<QString, QUrl> m_redirects;
    bool m_silent = false;
    QStringList m_requests;
    QStringList m_calls;
    int m_port = 0;
    QThread m_thread;
    QObject *m_worker = nullptr;
};
