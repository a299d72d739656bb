/*
 * Draws the plan in memory with fixed pixel coordinates, walls first and room names over them.
 * Drawing text needs a QGuiApplication to exist before the call.
 */
#pragma once

// A floor plan for the map editor's preview programs: outer walls, rooms and a
// corridor, with room names; 900 x 600.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

inline QImage floorPlan()
{
    // A QImage made from a size starts with undefined pixels, so the fill has to come before any
    // drawing.
    QImage plan(900, 600, QImage::Format_RGB32);
    plan.fill(QColor(0xF4, 0xF1, 0xEA));
    QPainter p(&plan);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x44, 0x4B, 0x55), 6));
    p.drawRect(20, 20, 860, 560);
    p.setPen(QPen(QColor(0x44, 0x4B, 0x55), 3));
    for (int x : {240, 460, 680})
        p.drawLine(x, 20, x, 250);
    p.drawLine(20, 250, 880, 250);
    p.drawLine(20, 350, 880, 350);
    for (int x : {330, 600})
        p.drawLine(x, 350, x, 580);
    p.setPen(QColor(0x6B, 0x72, 0x7C));
    p.setFont(QFont(QStringLiteral("Sans"), 14));
    // These rectangles repeat the wall coordinates above and only centre the names, so move both
    // together. Office starts at x 240 and is 220 wide, ending at the wall at 460.
    const struct
    {
        QRect rect;
        const char *name;
    } rooms[] = {{{20, 20, 220, 230}, "Lobby"},     {{240, 20, 220, 230}, "Office"},
                 {{460, 20, 220, 230}, "Archive"},  {{680, 20, 200, 230}, "Server room"},
                 {{20, 250, 860, 100}, "Corridor"}, {{20, 350, 310, 230}, "Loading bay"},
                 {{330, 350, 270, 230}, "Store"},   {{600, 350, 280, 230}, "Workshop"}};
    for (const auto &room : rooms)
        p.drawText(room.rect, Qt::AlignCenter, QLatin1String(room.name));
    return plan;
}
