#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace MODULEHost {

// A map picture as read from its file: the bytes that are copied and the
// picture they decode to, so that what is checked is what is stored.
struct MapPicture
{
    QByteArray bytes;
    QImage image;
};

// Reads the file as a map picture. False, with a log line, for a file larger
// than 64 MiB or a picture that decodes to none or to more than 8192 pixels
// a side (both judged before anything is decoded, by the size the decoder
// will make, and held to again once decoded), for vector graphics that cost
// more than their size to read, and for one that does not decode whole.
bool readMapPicture(const QString &path, MapPicture &picture);

// Whether vector graphics make their renderer load nothing from outside them
// (no picture but one they carry as data, no style sheet file or url() of
// another file; hyperlinks load nothing), every picture they embed is within
// the same bounds, they read whole, and reading them costs time in
// proportion to their size (no start tag of more than 256 attributes, no
// more than 8 attribute declarations, entities and defaults adding at most
// four characters for each of theirs and a MiB besides).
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
// size. True implies svgReadsNothingOutside, and for a document
// that reads whole svgIsSelfContained: such a document needs no pass of its
// own.
bool svgSpellsNothingOutside(const QByteArray &svg);

} // namespace MODULEHost
