#pragma once

// Vector graphics of a chosen size for the map picture reader's benchmarks
// and tests: floor plans as drawing programs write them (rooms, each a
// path and a label, paths alone, or rectangles), and documents whose type
// declares many entities, as distinct declarations or as a chain.

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>

namespace SvgPlans {

// Numbers scattered the same way each time.
class Scatter
{
public:
    // One of 0 to range - 1.
    unsigned next(unsigned range)
    {
        m_seed = m_seed * 1103515245u + 12345u;
        return (m_seed >> 8) % range;
    }

private:
    unsigned m_seed = 1;
};

enum class Rooms {
    // A filled and outlined path and a text label each: 156 bytes a room.
    PathsAndLabels,
    // A bare path each: about 32 bytes a room.
    PathsAlone,
    // A filled rectangle each: about 55 bytes a room.
    Rectangles,
};

// A plan of 4000 x 3000 holding `rooms` rooms of the kind, scattered over
// it the same way each time.
inline QByteArray plan(Rooms kind, int rooms)
{
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"3000\" "
                     "viewBox=\"0 0 4000 3000\">\n";
    svg.reserve(svg.size() + qint64(rooms) * 160 + 16);
    Scatter scatter;
    const auto next = [&scatter](unsigned range) { return scatter.next(range); };
    char line[256];
    for (int room = 0; room < rooms; ++room) {
        // Four digits and a tenth to each corner, two digits to each side.
        const unsigned x = 1000 + next(2900);
        const unsigned y = 1000 + next(1900);
        const unsigned tenths = next(100);
        const unsigned width = 10 + next(90);
        const unsigned height = 10 + next(90);
        const unsigned fill = next(0x1000000);
        switch (kind) {
        case Rooms::PathsAndLabels:
            std::snprintf(line, sizeof line,
                          "<path d=\"M%u.%u %u.%uh%u.0v%u.0h-%u.0z\" fill=\"#%06x\" "
                          "stroke=\"#445566\" stroke-width=\"0.5\"/>\n"
                          "<text x=\"%u.%u\" y=\"%u.%u\" font-size=\"6\">Room %06d</text>\n",
                          x, tenths / 10, y, tenths % 10, width, height, width, fill, x + 2,
                          tenths / 10, y + 12, tenths % 10, room % 1000000);
            break;
        case Rooms::PathsAlone:
            std::snprintf(line, sizeof line, "<path d=\"M%u %uh%uv%uh-%uz\"/>\n", x, y, width,
                          height, width);
            break;
        case Rooms::Rectangles:
            std::snprintf(line, sizeof line,
                          "<rect x=\"%u\" y=\"%u\" width=\"%u\" height=\"%u\" fill=\"#%06x\"/>\n",
                          x, y, width, height, fill);
            break;
        }
        svg += line;
    }
    return svg + "</svg>\n";
}

// A plan of the kind of about `bytes`.
inline QByteArray planOfSize(Rooms kind, qint64 bytes)
{
    const QByteArray one = plan(kind, 1000);
    return plan(kind, int(bytes * 1000 / one.size()));
}

// The root that follows a document type: nothing drawn.
inline QByteArray plainRoot()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\"></svg>\n";
}

// A document type of distinct entity declarations ("<!ENTITY n0 'x'>", n1,
// ...) of about `bytes` in all, then a plain root.
inline QByteArray entityDeclarations(qint64 bytes)
{
    QByteArray svg = "<!DOCTYPE svg [";
    svg.reserve(int(bytes) + 128);
    char declaration[64];
    for (int entity = 0; svg.size() < bytes - 100; ++entity) {
        std::snprintf(declaration, sizeof declaration, "<!ENTITY n%d 'x'>", entity);
        svg += declaration;
    }
    return svg + "]>" + plainRoot();
}

// A document type of about `bytes` in which each entity names the one
// before ("<!ENTITY e1 '&e0;'>"), the root's description the last.
inline QByteArray entityChain(qint64 bytes)
{
    QByteArray svg = "<!DOCTYPE svg [<!ENTITY e0 'x'>";
    svg.reserve(int(bytes) + 256);
    char declaration[64];
    int entity = 1;
    for (; svg.size() < bytes - 200; ++entity) {
        std::snprintf(declaration, sizeof declaration, "<!ENTITY e%d '&e%d;'>", entity, entity - 1);
        svg += declaration;
    }
    return svg +
           "]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\"><desc>&e" +
           QByteArray::number(entity - 1) + ";</desc></svg>\n";
}

} // namespace SvgPlans
