#pragma once

#include <QByteArray>
#include <QSize>

#include <atomic>

namespace MODULEHost {

// A request that the checks of a picture's bytes stop, for the application
// quits: while one is set on a thread, the checks running there look at it
// after each few hundred KiB of their work and, once it is made, refuse what
// they check. Set for as long as the object lives.
class ChecksStop
{
public:
    explicit ChecksStop(const std::atomic<bool> &request);
    ~ChecksStop();
    ChecksStop(const ChecksStop &) = delete;
    ChecksStop &operator=(const ChecksStop &) = delete;

    // Whether a stop was asked of the checks running on this thread.
    static bool requested();

private:
    const std::atomic<bool> *m_outer;
};

// The size Qt's renderer decodes vector graphics to, from their root
// element's width, height and view box as its reader reads them. Not
// `known` when only the renderer can tell: a size taken from the extent of
// what the document draws, or values past what a size holds. An empty size
// decodes to no pixels.
struct SvgSize
{
    bool known = false;
    QSize size;
};
SvgSize svgDecodedSize(const QByteArray &svg);

// What Qt's reader makes of a picture's bytes (its format known from their
// first bytes), judged before anything is decoded, as the renderer of vector
// graphics that embed it hands it over: whether it may be handed over at
// all (its size known, within the bounds, and vector graphics under the
// checks below), the size it decodes to at most, and the pixels it decodes
// in all, those of what it embeds in turn included. `depth` counts the
// vector graphics around it.
struct EmbeddedPicture
{
    bool fits = false;
    QSize size;
    qint64 pixels = 0;
    // What the renderer keeps while it reads vector graphics (see
    // SvgJudgement).
    qint64 rendererBytes = 0;
};
EmbeddedPicture judgeEmbeddedPicture(const QByteArray &bytes, int depth = 1);

// What Qt's renderer keeps at most for each byte of a document: a path of
// a few points, drawn.
constexpr qint64 MostRendererBytesPerByte = 160;

// The checks of vector graphics as a map picture, before anything is
// decoded: they cost time in proportion to their size to read (no start tag
// of more than 256 attributes, no more than 8 attribute declarations or 1024
// entity declarations, entities and defaults adding at most four characters
// for each of theirs and a MiB besides); they make their renderer load
// nothing from outside them (no picture but one they carry as data, no style
// sheet file or url() of another file; hyperlinks load nothing), which their
// bytes alone may show; they read whole; every picture they embed, at every
// level, fits, and all those pictures decode to at most 8192 x 8192 pixels
// together; their own size, when it can be told before decoding, is within
// the bound.
//
// `rendererBytes` is the memory Qt's renderer keeps for what the document
// draws, beyond what any picture within the bounds needs: its paths, shapes
// and texts, each by its kind and length, at most 160 bytes for each of the
// document's (what Qt keeps for a path of a few points). Groups, uses and
// definitions count only as what they hold, so that a document of little
// but groups gets nothing.
struct SvgJudgement
{
    bool taken = false;
    SvgSize size;
    qint64 embeddedPixels = 0;
    qint64 rendererBytes = 0;
};
SvgJudgement judgeSvg(const QByteArray &svg);

// The full pass alone, after the reading bounds: whether the vector graphics
// load nothing from outside them, every picture they embed fits (together
// too), and they read whole.
bool svgIsSelfContained(const QByteArray &svg);

// Whether what the renderer reads of vector graphics, up to where they stop
// reading as XML if they do, makes it load nothing from outside them, and
// reading them costs time in proportion to their size.
bool svgReadsNothingOutside(const QByteArray &svg);

// Whether the bytes of vector graphics spell none of the ways their renderer
// could take in anything from outside (a picture element, a reference
// attribute or "url(" whose value is not "#name", "@import", a processing
// instruction such as a style sheet's) nor anything that could hide one (a
// character or entity reference other than the five XML declares, an
// escape, a document type declaring entities or attribute defaults, an
// encoding other than UTF-8 or an XML declaration in any but XML's own form,
// compressed data), and that reading them costs time in proportion to their
// size. True implies svgReadsNothingOutside, and for a document that reads
// whole svgIsSelfContained: such a document needs no pass of its own, and
// embeds no picture.
bool svgSpellsNothingOutside(const QByteArray &svg);

} // namespace MODULEHost
