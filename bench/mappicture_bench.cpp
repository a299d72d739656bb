// The map editor's picture reader against Qt's own readers, on the same
// bytes from the same heap state.
//
// BM_SvgRead/<n>: the reader's whole read of an SVG file (read, checked,
// decoded: what Add and each show run on it) against QImageReader reading
// the same file, on a 35 MB plan of 600,000 rectangles that spells no way
// out, the same plan naming a gradient and a group inside it, the plan with
// a hyperlink, which takes the full pass, and values made of '(' and '@'.
// BM_SvgCheck: the check that vector graphics load nothing from outside them,
// on a 35 MB floor plan of 560,000 rectangles (within the 64 MiB bound),
// against Qt's own read of the same bytes (a QSvgRenderer loading them, as the
// map shows them). BM_Decode/<n>: the reader's whole read of a picture file
// (read, checked, decoded) against QImageReader reading the same file, on a
// table of valid layouts of 4001 x 3000 pixels. BM_DeclaredEntities/<kind>/
// <MiB>: documents whose type declares entities (kind 0: distinct
// declarations, 1: each naming the one before), of 1 to 62 MiB, which the
// checks refuse: the checks alone (<check>=0), and the whole read (1),
// against QImageReader reading the file. Every iteration runs both
// sides back to back, alternating which goes first, each on a trimmed heap;
// the counters give the ratio ours / Qt's min/median/max, each side's peak
// memory growth (ours: the client's, and the reader program's own peak,
// which decodes apart from it) and the load average. The reader program is
// started ahead of each read, as the client has it.
//
//   build/bin/bench_mappicture --benchmark_repetitions=5

#include <mappicture_p.h>
#include <mappicturereader_p.h>
#include <svgchecks_p.h>

#include "benchsupport.h"
#include "svgplans.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QTemporaryDir *folder = nullptr;

QByteArray floorPlanSvg(int rectangles)
{
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"4000\" "
                     "height=\"3000\" viewBox=\"0 0 4000 3000\">\n";
    svg.reserve(rectangles * 64);
    SvgPlans::Scatter scatter;
    const auto next = [&scatter](unsigned range) { return scatter.next(range); };
    char line[128];
    for (int i = 0; i < rectangles; ++i) {
        std::snprintf(line, sizeof line,
                      "<rect x=\"%u\" y=\"%u\" width=\"%u\" height=\"%u\" fill=\"#%06x\"/>\n",
                      next(3990), next(2990), 1 + next(30), 1 + next(30), next(0x1000000));
        svg += line;
    }
    return svg + "</svg>\n";
}

// Each iteration runs `side(0)` (ours) and `side(1)` (Qt's) back to back,
// alternating which goes first, each on a trimmed heap; reports the spread of
// ours / Qt's, each side's largest peak growth and the load. `readerPeakKiB`,
// when given, is the largest peak the reader program told.
void measureAgainstQt(benchmark::State &state, const std::function<void(int side)> &side,
                      const long *readerPeakKiB = nullptr)
{
    std::vector<double> ratios;
    long peaks[2] = {0, 0};
    int round = 0;
    for (auto _ : state) {
        benchsupport::TimedRun runs[2];
        for (int k = 0; k < 2; ++k) {
            const int which = (k + round) % 2;
            runs[which] = benchsupport::timedRun([&] { side(which); });
            peaks[which] = std::max(peaks[which], runs[which].peakKiB);
        }
        ++round;
        // The reader program of the next read starts and gets ready, as the
        // client has it ready long before the operator's next read: within
        // neither side's time.
        QCoreApplication::processEvents();
        QThread::msleep(300);
        state.SetIterationTime(runs[0].seconds);
        ratios.push_back(runs[0].seconds / runs[1].seconds);
        state.counters["qt_ms"] = runs[1].seconds * 1000;
    }
    benchsupport::reportSpread(state, "ratio", ratios);
    state.counters["ours_peak_MiB"] = double(peaks[0]) / 1024.0;
    state.counters["qt_peak_MiB"] = double(peaks[1]) / 1024.0;
    if (readerPeakKiB)
        state.counters["reader_peak_MiB"] = double(*readerPeakKiB) / 1024.0;
    state.counters["load"] = benchsupport::loadAverage();
}

// The reader's whole read of a file (read, checked, decoded) against
// QImageReader reading the same file into a QImage.
void measureReadAgainstQt(benchmark::State &state, const QString &path)
{
    long readerPeakKiB = 0;
    measureAgainstQt(
        state,
        [&path, &readerPeakKiB](int side) {
            MODULEHost::MapPicture picture;
            const bool read = side == 0 ? MODULEHost::readMapPicture(path, picture)
                                        : !QImageReader(path).read().isNull();
            if (!read)
                std::fprintf(stderr, "side %d did not read %s\n", side, qPrintable(path));
            readerPeakKiB = std::max(readerPeakKiB, long(picture.readerPeakKiB));
        },
        &readerPeakKiB);
}

void BM_SvgCheck(benchmark::State &state)
{
    const QByteArray svg = floorPlanSvg(560000);
    state.counters["MB"] = double(svg.size()) / 1e6;
    measureAgainstQt(state, [&svg](int side) {
        const bool done =
            side == 0 ? MODULEHost::svgIsSelfContained(svg) : QSvgRenderer(svg).isValid();
        if (!done)
            std::fprintf(stderr, "side %d refused the plan\n", side);
    });
}

// What Add and each show run on an SVG file (read, checked, decoded) against
// QImageReader reading the same file into a QImage: the 35 MB floor plan of
// 600,000 rectangles, whose bytes spell no way out; the same plan with a
// gradient and a group named inside (url(#g), href="#s"), which its bytes
// show to stay inside; the plan with a hyperlink, which takes the full pass
// over its XML; and a document whose attribute values are made of '(' and
// '@'.
void BM_SvgRead(benchmark::State &state)
{
    static const char *const labels[] = {"plan: bytes alone", "plan naming parts: bytes alone",
                                         "plan with a hyperlink: full pass",
                                         "values of ( and @: bytes alone"};
    static const char *const extras[] = {
        "",
        "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#fff\"/>"
        "</linearGradient><g id=\"s\"><rect width=\"4\" height=\"4\"/></g></defs>"
        "<rect width=\"9\" height=\"9\" fill=\"url(#g)\"/><use xlink:href=\"#s\"/>\n",
        "<a xlink:href=\"floor2.svg\"><rect width=\"9\" height=\"9\"/></a>\n"};
    const int kind = int(state.range(0));
    state.SetLabel(labels[kind]);
    QByteArray svg;
    if (kind < 3) {
        svg = floorPlanSvg(600000);
        svg.insert(svg.indexOf("<rect"), extras[kind]);
    } else {
        svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">\n";
        for (int i = 0; i < 20000; ++i)
            svg += "<desc title=\"" + QByteArray(400, i % 2 ? '(' : '@') + "\">x</desc>\n";
        svg += "</svg>\n";
    }
    state.counters["MB"] = double(svg.size()) / 1e6;
    const QString path = folder->filePath(QStringLiteral("plan%1.svg").arg(kind));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size()) {
        state.SkipWithError("the plan was not written");
        return;
    }
    file.close();
    measureReadAgainstQt(state, path);
}

void BM_DeclaredEntities(benchmark::State &state)
{
    const bool chain = state.range(0) == 1;
    const bool whole = state.range(2) == 1;
    state.SetLabel(std::string(chain ? "chain" : "distinct declarations") +
                   (whole ? ", whole read" : ", checks alone"));
    const qint64 size = state.range(1) << 20;
    const QByteArray svg = chain ? SvgPlans::entityChain(size) : SvgPlans::entityDeclarations(size);
    state.counters["MB"] = double(svg.size()) / 1e6;
    const QString path = folder->filePath(QStringLiteral("declared.svg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(svg) != svg.size()) {
        state.SkipWithError("the document was not written");
        return;
    }
    file.close();
    measureAgainstQt(state, [&](int side) {
        if (side == 1) {
            if (QImageReader(path).read().isNull())
                std::fprintf(stderr, "Qt did not read %s\n", qPrintable(path));
            return;
        }
        // The checks read the file as the client's do, as Qt's side reads it.
        MODULEHost::MapPicture picture;
        QFile read(path);
        if (whole ? MODULEHost::readMapPicture(path, picture)
                  : !read.open(QIODevice::ReadOnly) || MODULEHost::judgeSvg(read.readAll()).taken)
            std::fprintf(stderr, "the checks took %s\n", qPrintable(path));
    });
}

struct Layout
{
    const char *name;
    QImage::Format format;
    const char *writer;
    bool progressive;
};

const Layout layouts[] = {
    {"png grey 8", QImage::Format_Grayscale8, "png", false},
    {"png grey 16", QImage::Format_Grayscale16, "png", false},
    {"png palette 8", QImage::Format_Indexed8, "png", false},
    {"png rgb 8", QImage::Format_RGB32, "png", false},
    {"png rgba 8", QImage::Format_ARGB32, "png", false},
    {"png rgba 16", QImage::Format_RGBA64, "png", false},
    {"jpeg colour", QImage::Format_RGB32, "jpeg", false},
    {"jpeg grey", QImage::Format_Grayscale8, "jpeg", false},
    {"jpeg progressive", QImage::Format_RGB32, "jpeg", true},
};

// A picture with detail in every pixel, written as the layout says; its path.
QString writePicture(const Layout &layout)
{
    QImage image(4001, 3000, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgba((x * 7) ^ y, y * 3, x + y, 128 + ((x ^ y) & 127));
    }
    if (layout.format == QImage::Format_Indexed8)
        image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    else
        image = image.convertToFormat(layout.format);
    const QString path = folder->filePath(QStringLiteral("%1.%2").arg(
        QString::fromLatin1(layout.name).replace(QLatin1Char(' '), QLatin1Char('-')),
        QLatin1String(layout.writer == QByteArray("png") ? "png" : "jpg")));
    QImageWriter writer(path, layout.writer);
    writer.setProgressiveScanWrite(layout.progressive);
    return writer.write(image) ? path : QString();
}

void BM_Decode(benchmark::State &state)
{
    const Layout &layout = layouts[state.range(0)];
    state.SetLabel(layout.name);
    const QString path = writePicture(layout);
    if (path.isEmpty()) {
        state.SkipWithError("the picture was not written");
        return;
    }
    measureReadAgainstQt(state, path);
}

} // namespace

BENCHMARK(BM_SvgCheck)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SvgRead)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_DeclaredEntities)
    ->ArgsProduct({{0, 1}, {1, 8, 32, 62}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_Decode)
    ->DenseRange(0, int(sizeof layouts / sizeof layouts[0]) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir pictures;
    folder = &pictures;
    // The first read's reader program ready too, as the map editor has it.
    MODULEHost::prepareMapPictureReader();
    QCoreApplication::processEvents();
    QThread::msleep(300);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
