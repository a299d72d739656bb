// The map picture checks judge what a picture decodes to before anything is
// decoded, from a model of each decoder. Qt's own reader is the oracle: any
// picture they judge to decode within the bound must decode, with Qt's
// reader, to no larger a picture than judged; alone, and inside vector
// graphics that embed it (whose renderer hands it to Qt's reader), where
// no single allocation may outgrow what the judged pixels and the document
// itself need.

#include <pictureheaders_p.h>
#include <svgchecks_p.h>

#include <QGuiApplication>
#include <QImage>

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace MODULEHost;

namespace {

// The largest allocation while the renderer reads, any thread's.
std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};

void heardMalloc(const volatile void *, size_t size)
{
    if (!watching.load(std::memory_order_relaxed))
        return;
    size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
}

void heardFree(const volatile void *) {}

[[noreturn]] void fail(const char *what, long long judged, long long decoded)
{
    std::fprintf(stderr, "%s: judged %lld, decoded %lld\n", what, judged, decoded);
    std::abort();
}

} // namespace

// Qt's platform and readers keep what they make on first use (screens,
// colour names, fonts) where the leak check cannot see it: leaks are not
// what this target looks for.
extern "C" int __lsan_is_turned_off()
{
    return 1;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Fonts and painting for the renderer, on no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    __sanitizer_install_malloc_and_free_hooks(heardMalloc, heardFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    // Alone: the size judged against the picture Qt's reader makes.
    const EmbeddedPicture alone = judgeEmbeddedPicture(bytes);
    if (alone.fits) {
        const QImage decoded = QImage::fromData(bytes);
        if (decoded.width() > alone.size.width())
            fail("width", alone.size.width(), decoded.width());
        if (decoded.height() > alone.size.height())
            fail("height", alone.size.height(), decoded.height());
    }

    // Embedded: the pixels judged against the renderer's allocations, at
    // most 8 bytes a judged pixel, and what the text of the document takes.
    const QByteArray svg =
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
        "width='1' height='1'><image width='1' height='1' xlink:href='data:;base64," +
        bytes.toBase64() + "'/></svg>";
    const SvgJudgement judged = judgeSvg(svg);
    if (judged.taken) {
        largest = 0;
        watching = true;
        const QImage drawn = QImage::fromData(svg);
        watching = false;
        const long long allowed = judged.embeddedPixels * 8 + 16LL * svg.size() + (1LL << 20);
        if (static_cast<long long>(largest.load()) > allowed)
            fail("embedded, the largest allocation against the pixels' bytes", allowed,
                 static_cast<long long>(largest.load()));
    }
    return 0;
}
