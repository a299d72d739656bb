#pragma once

// Whether a widget's text stands out from its background as the client's
// style paints them: the contrast ratio of the two colours of its palette
// (1 for the same colour, 21 for black on white); 4.5 reads well.

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace readability {

inline double luminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

inline double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the widget's text against its background, both as the
// style sheet leaves them in its palette.
inline double textContrast(QWidget *widget)
{
    widget->ensurePolished();
    const QPalette palette = widget->palette();
    return contrast(palette.color(widget->foregroundRole()),
                    palette.color(widget->backgroundRole()));
}

} // namespace readability
