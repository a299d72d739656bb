#include "windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWindow>

#include <qpa/qplatformscreen.h>

namespace {

// Set on a window once it has been placed after its latest show.
const char kPlaced[] = "_pelko_placed";

WindowPlacement::ScreenPixels screenPixels(const QScreen *screen)
{
    if (!screen)
        return {};
    // The platform's own geometry: device pixels, the origin the one Qt keeps.
    return {screen->handle()->geometry(), screen->devicePixelRatio()};
}

} // namespace

WindowPlacement::ScreenSource WindowPlacement::platformScreens()
{
    return [](QWindow *window) {
        Screens screens;
        for (const QScreen *screen : QGuiApplication::screens())
            screens.all << screenPixels(screen);
        const QScreen *own =
            window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        screens.own = screenPixels(own);
        return screens;
    };
}

WindowPlacement::Locate WindowPlacement::locateThrough(DeviceLocate device, ScreenSource screens)
{
    return [device = std::move(device),
            screens = std::move(screens)](QWindow *window) -> std::optional<QPoint> {
        const std::optional<QPoint> at = device(window);
        if (!at)
            return std::nullopt;
        const Screens known = screens(window);
        return fromDevicePixels(*at, known.all, known.own);
    };
}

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
