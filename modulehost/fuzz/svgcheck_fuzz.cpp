// The map picture reader takes vector graphics whose bytes spell no way out
// without the full pass over their XML; the reader behind it refuses one that
// does not read whole. Neither may take what the full pass refuses: for
// every input that the look at the bytes takes and that reads whole as XML
// (as the renderer reads it, prefixes unresolved), the full pass takes it too.

#include <mappicture_p.h>

#include <QXmlStreamReader>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool readsWhole(const QByteArray &svg)
{
    QXmlStreamReader xml(svg);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray svg = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    if (!MODULEHost::svgSpellsNothingOutside(svg) || !readsWhole(svg))
        return 0;
    if (!MODULEHost::svgIsSelfContained(svg)) {
        std::fprintf(stderr, "taken by the look at its bytes, refused by the full pass\n");
        std::abort();
    }
    return 0;
}
