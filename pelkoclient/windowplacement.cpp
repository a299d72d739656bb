#include "windowplacement.h"

#include <QEvent>
#include <QVariant>
#include <QWindow>

namespace {

// Set on a window once it has been placed after its latest show.
const char kPlaced[] = "_pelko_placed";

} // namespace

WindowPlacement::WindowPlacement(Locate locate, QObject *parent)
    : QObject(parent), m_locate(std::move(locate))
{
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Expose || !watched->isWindowType())
        return false;
    auto *window = static_cast<QWindow *>(watched);
    // A hidden or minimized window is placed anew when it shows again: the
    // window manager frames it again then.
    if (!window->isExposed()) {
        window->setProperty(kPlaced, false);
        return false;
    }
    if (!window->property(kPlaced).toBool()) {
        window->setProperty(kPlaced, true);
        place(window);
    }
    return false;
}

QPoint WindowPlacement::fromDevicePixels(const QPoint &point, const QVector<ScreenPixels> &screens,
                                         const ScreenPixels &fallback)
{
    ScreenPixels screen = fallback;
    for (const ScreenPixels &candidate : screens) {
        if (candidate.deviceGeometry.contains(point)) {
            screen = candidate;
            break;
        }
    }
    const QPoint origin = screen.deviceGeometry.topLeft();
    // Rounded as Qt rounds its own mapping.
    return (point - origin) * (1.0 / screen.ratio) + origin;
}

void WindowPlacement::place(QWindow *window)
{
    // Pop-ups and tips are placed by the program itself, past the window
    // manager; only managed top-level windows can be misreported.
    if (window->parent() || window->type() == Qt::Popup || window->type() == Qt::ToolTip ||
        window->flags().testFlag(Qt::X11BypassWindowManagerHint))
        return;
    const std::optional<QPoint> real = m_locate ? m_locate(window) : std::nullopt;
    // Through the window, not its widget: a moved widget would no longer be
    // centred by its dialog when shown again.
    if (real && *real != window->position())
        window->setPosition(*real);
}
