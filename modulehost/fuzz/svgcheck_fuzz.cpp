// The map picture reader takes vector graphics whose bytes spell no way out
// without the full pass over their XML, and lets the renderer start on them.
// Whatever of them the renderer reads, up to where they stop reading as XML
// if they do (read as it reads them, prefixes unresolved, decoded in every
// encoding the declaration names), must then load nothing from outside:
// the full pass, run over the same part, finds nothing.

#include <svgchecks_p.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray svg = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    if (MODULEHost::svgSpellsNothingOutside(svg) && !MODULEHost::svgReadsNothingOutside(svg)) {
        std::fprintf(stderr, "taken by the look at its bytes, refused by the full pass\n");
        std::abort();
    }
    return 0;
}
