/*
 * Serves canned HTTP answers to test pages and keeps a log of what they asked for. The worker, on
 * the server's own thread, gathers the bytes of each connection until a request is whole, asks the
 * owner's answer() for a reply, writes it and closes. Pages, redirects, the silent flag and both
 * logs are shared between the test's thread and the worker, so they are touched only under
 * m_mutex. The port is settled in start(), which has to come before url().
 */
#include "FakeMapServer.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

// Lives on the server's thread: parses requests off each connection and
// writes the answers, one request per connection.
class FakeMapServerWorker : public QObject
{
public:
    explicit FakeMapServerWorker(FakeMapServer *owner) : m_owner(owner) {}

    int listen(quint16 port)
    {
        // Created here and not in the constructor, so that the listener belongs to the thread that
        // runs this call. A failure gives 0, which start() reads as not listening.
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost, port))
            return 0;
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return m_server->serverPort();
    }

private:
    void read(QTcpSocket *socket)
    {
        // A request may arrive in pieces, so the bytes are kept per socket between calls.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        int length = 0;
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toInt();
        }
        // The 4 is the blank line's "\r\n\r\n": with headEnd at 100 and a length of 20, the
        // request is whole at 124 bytes. Without a Content-Length header the length stays 0.
        if (buffer.size() < headEnd + 4 + length)
            return;
        const QByteArray body = buffer.mid(headEnd + 4, length);
        FakeMapServer::Answer answer;
        const bool answered =
            m_owner->answer(requestLine.value(0), requestLine.value(1), body, &answer);
        // Ends the life of the `buffer` reference; `body` is a copy.
        m_buffers.remove(socket);
        if (!answered)
            return; // silent: the connection stays open, unanswered
        socket->write(answer.head + answer.body);
        // Closes only after the pending bytes are written; the disconnected signal then deletes
        // the socket.
        socket->disconnectFromHost();
    }

    FakeMapServer *m_owner;
    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

FakeMapServer::FakeMapServer()
{
    m_thread.setObjectName(QStringLiteral("fake map server"));
}

FakeMapServer::~FakeMapServer()
{
    // The worker, its listener and its connections go with the thread.
    m_thread.quit();
    // The worker calls back into this object, so its thread must have ended before the members go.
    m_thread.wait();
}

bool FakeMapServer::start(quint16 port)
{
    // A second call opens nothing and ignores its port: it repeats the first call's result.
    if (m_worker)
        return m_port != 0;
    m_thread.start();
    auto *worker = new FakeMapServerWorker(this);
    worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    m_worker = worker;
    // Blocks until the worker has listened, so m_port is set before it is read below.
    QMetaObject::invokeMethod(
        worker, [this, worker, port] { m_port = worker->listen(port); },
        Qt::BlockingQueuedConnection);
    return m_port != 0;
}

QUrl FakeMapServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void FakeMapServer::setPage(const QString &path, const QByteArray &html)
{
    QMutexLocker locker(&m_mutex);
    m_pages.insert(path, html);
}

void FakeMapServer::setRedirect(const QString &path, const QUrl &location)
{
    QMutexLocker locker(&m_mutex);
    m_redirects.insert(path, location);
}

void FakeMapServer::setSilent(bool silent)
{
    QMutexLocker locker(&m_mutex);
    m_silent = silent;
}

QStringList FakeMapServer::requests() const
{
    QMutexLocker locker(&m_mutex);
    return m_requests;
}

QStringList FakeMapServer::calls() const
{
    QMutexLocker locker(&m_mutex);
    return m_calls;
}

bool FakeMapServer::answer(const QByteArray &method, const QByteArray &target,
                           const QByteArray &body, Answer *out)
{
    QMutexLocker locker(&m_mutex);
    const QString path = QString::fromUtf8(target);
    // Logged before the silent check, so unanswered requests show up too, as do the reports to
    // "/call".
    m_requests << path;
    if (m_silent)
        return false;
    QByteArray status = "200 OK";
    QByteArray extra;
    // The target is compared whole, query included, and a redirect wins over a page at the same
    // path.
    if (method == "POST" && path == QLatin1String("/call")) {
        m_calls << QString::fromUtf8(body);
    } else if (m_redirects.contains(path)) {
        status = "302 Found";
        extra = "Location: " + m_redirects.value(path).toEncoded() + "\r\n";
    } else if (m_pages.contains(path)) {
        out->body = m_pages.value(path);
    } else {
        status = "404 Not Found";
    }
    out->head = "HTTP/1.1 " + status + "\r\n" + extra +
                "Content-Type: text/html; charset=utf-8\r\n"
                "Cache-Control: no-store\r\n"
                "Connection: close\r\n"
                "Content-Length: " +
                QByteArray::number(out->body.size()) + "\r\n\r\n";
    return true;
}

QByteArray FakeMapServer::pageWithScript(const QString &script, const QString &body)
{
    // The `false` makes the request synchronous: the call is logged before the page's function
    // goes on. markerAlarm("g1") arrives as ["markerAlarm","g1"].
    static const char recording[] = R"(
function reportCall(name, args) {
    var request = new XMLHttpRequest();
    request.open("POST", "/call", false);
    request.send(JSON.stringify([name].concat(Array.prototype.slice.call(args))));
}
function loadMarkers() { reportCall("loadMarkers", arguments); }
function markerAlarm() { reportCall("markerAlarm", arguments); }
function markerCancelAlarm() { reportCall("markerCancelAlarm", arguments); }
function markerCenter() { reportCall("markerCenter", arguments); }
function showMarker() { reportCall("showMarker", arguments); }
)";
    // One arg() call fills all three places at once, so a "%1" inside the script or body stays as
    // it is.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                          "<title>map</title><script>%1\n%2</script></head><body>%3</body></html>")
        .arg(QString::fromLatin1(recording), script, body)
        .toUtf8();
}
