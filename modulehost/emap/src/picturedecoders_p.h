#pragma once

#include <QByteArray>
#include <QImage>

namespace MODULEHost {

// The reader program's own decoders of JPEG and PNG. Qt's readers take a
// picture whose data is cut short or damaged as read, showing what they
// could not read grey or empty: these refuse it, at the first warning of
// damage, and otherwise give the very pixels (and format) that Qt's readers
// give. Each is false, and the image null, for a picture that does not
// decode whole or is larger than the bound.
bool decodeJpeg(const QByteArray &bytes, QImage &image);
bool decodePng(const QByteArray &bytes, QImage &image);

} // namespace MODULEHost
