#pragma once

// PNG chunks for tests that damage or extend a picture: a chunk as a file
// holds it, put in after the header or in place of one of its type.

#include <QByteArray>
#include <QtEndian>

namespace PngChunks {

// Length, type, data, and the CRC-32 of type and data as readers check it;
// the checksum spoilt when asked.
inline QByteArray chunk(const char *type, const QByteArray &data, bool spoilt = false)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(quint32(data.size()), bytes.data());
    const QByteArray typed = QByteArray(type, 4) + data;
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : typed) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    QByteArray tail(4, '\0');
    qToBigEndian(crc ^ 0xFFFFFFFFu ^ (spoilt ? 0x5Au : 0u), tail.data());
    return bytes + typed + tail;
}

// The PNG with `chunk` put in after its header: the signature (8 bytes) and
// the header chunk (25) come first.
inline QByteArray inserted(const QByteArray &png, const QByteArray &chunk)
{
    return png.left(33) + chunk + png.mid(33);
}

// The PNG with its first chunk of the type of `chunk` replaced by it, or with
// it put in after the header when there is none.
inline QByteArray replaced(const QByteArray &png, const QByteArray &chunk)
{
    const QByteArray type = chunk.mid(4, 4);
    for (int at = 8; at + 12 <= png.size();) {
        const int size = 12 + int(qFromBigEndian<quint32>(png.constData() + at));
        if (png.mid(at + 4, 4) == type)
            return png.left(at) + chunk + png.mid(at + size);
        at += size;
    }
    return inserted(png, chunk);
}

} // namespace PngChunks
