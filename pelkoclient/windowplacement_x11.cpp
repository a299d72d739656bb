#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

WindowPlacement::ScreenPixels screenPixels(const QScreen *screen)
{
    if (!screen)
        return {};
    // Qt keeps a screen's origin unscaled and scales its size.
    const QRect scaled = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    return {QRect(scaled.topLeft(), scaled.size() * ratio), ratio};
}

} // namespace

WindowPlacement::Locate WindowPlacement::x11Locate()
{
    return [](QWindow *window) -> std::optional<QPoint> {
        if (!QX11Info::isPlatformX11())
            return std::nullopt;
        xcb_connection_t *connection = QX11Info::connection();
        const xcb_translate_coordinates_cookie_t cookie =
            xcb_translate_coordinates(connection, xcb_window_t(window->winId()),
                                      xcb_window_t(QX11Info::appRootWindow()), 0, 0);
        // A window already gone answers with an error, handed back here
        // rather than logged.
        xcb_generic_error_t *error = nullptr;
        xcb_translate_coordinates_reply_t *reply =
            xcb_translate_coordinates_reply(connection, cookie, &error);
        std::free(error);
        if (!reply)
            return std::nullopt;
        const QPoint at(reply->dst_x, reply->dst_y);
        std::free(reply);
        // The server counts device pixels; the window, scaled ones.
        QVector<ScreenPixels> screens;
        for (const QScreen *screen : QGuiApplication::screens())
            screens << screenPixels(screen);
        const QScreen *own = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        return fromDevicePixels(at, screens, screenPixels(own));
    };
}
