// mapserver-sim: the fake map server as a program, for trying the e-map pages
// of the client by hand. Listens on 127.0.0.1 only.
//
//   mapserver-sim [--port N] [--markers guid1,guid2,...]
//
// Serves "/markerPreview.html" and "/markerLocation.html": a plain sample map
// with one marker per guid given, which answers "loadMarkers" with those
// guids, turns a marker red on "markerAlarm", back on "markerCancelAlarm",
// and reports a double click on a marker to the client. Every call of the
// client is listed under the map. Prints the port as the first line of
// standard output and serves until SIGINT or SIGTERM.

#include "FakeMapServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

int s_stopPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here; the main loop quits on the byte.
    (void)!write(s_stopPipe[1], &byte, 1);
}

// The sample map's own drawing, after the recording functions.
QString sampleScript(const QStringList &markers)
{
    QStringList quoted;
    for (const QString &guid : markers)
        quoted << QLatin1Char('"') + guid + QLatin1Char('"');
    return QStringLiteral(R"js(
var markers = [%1];
function logCall(text) {
    var line = document.createElement("div");
    line.textContent = text;
    document.getElementById("log").appendChild(line);
}
function markerFor(guid) { return document.getElementById("marker-" + guid); }
function wrap(name, action) {
    var recorded = window[name];
    window[name] = function () {
        recorded.apply(null, arguments);
        logCall(name + "(" + Array.prototype.slice.call(arguments).map(JSON.stringify).join(",") + ")");
        if (action) action.apply(null, arguments);
    };
}
wrap("loadMarkers", function () {
    if (window.mapPreview) mapPreview.markersLoadCompleted(markers);
});
wrap("markerAlarm", function (g) { var m = markerFor(g); if (m) m.className = "marker alarm"; });
wrap("markerCancelAlarm", function (g) { var m = markerFor(g); if (m) m.className = "marker"; });
wrap("markerCenter", function (g) { var m = markerFor(g); if (m) m.scrollIntoView(); });
wrap("showMarker", function (g) { var m = markerFor(g); if (m) m.scrollIntoView(); });
window.onload = function () {
    var map = document.getElementById("map");
    markers.forEach(function (guid, i) {
        var m = document.createElement("div");
        m.id = "marker-" + guid;
        m.className = "marker";
        m.textContent = String(i + 1);
        m.title = guid;
        m.style.left = (60 + (i * 130) % 520) + "px";
        m.style.top = (50 + Math.floor(i / 4) * 110) + "px";
        m.ondblclick = function () { if (window.mapPreview) mapPreview.markerDblClickEvent(guid); };
        map.appendChild(m);
    });
};
)js")
        .arg(quoted.join(QLatin1Char(',')));
}

const char kBody[] = R"(<style>
body { font-family: sans-serif; margin: 0; background: #eef2f5; }
#map { position: relative; height: 360px; margin: 10px; background: #cfe3c8;
       border: 1px solid #8aa; }
.marker { position: absolute; width: 28px; height: 28px; border-radius: 14px; background: #2a6fd6;
          color: white; text-align: center; line-height: 28px; cursor: pointer; }
.marker.alarm { background: #d62a2a; }
#log { margin: 10px; font-size: 12px; color: #333; }
</style><div id="map"></div><div id="log"></div>)";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int port = 0;
    QStringList markers;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        bool ok = true;
        if (args[i] == QLatin1String("--port") && i + 1 < args.size()) {
            port = args[++i].toInt(&ok);
            ok = ok && port >= 0 && port <= 65535;
        } else if (args[i] == QLatin1String("--markers") && i + 1 < args.size()) {
            markers = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "usage: mapserver-sim [--port N] [--markers guid1,guid2,...]\n");
            return 2;
        }
    }

    FakeMapServer server;
    if (!server.start(static_cast<quint16>(port))) {
        std::fprintf(stderr, "mapserver-sim: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    const QByteArray page =
        FakeMapServer::pageWithScript(sampleScript(markers), QString::fromLatin1(kBody));
    server.setPage(QStringLiteral("/markerPreview.html"), page);
    server.setPage(QStringLiteral("/markerLocation.html"), page);
    std::printf("%d\n", server.port());
    std::fflush(stdout);

    if (pipe(s_stopPipe) != 0)
        return 1;
    QSocketNotifier stop(s_stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    return app.exec();
}
