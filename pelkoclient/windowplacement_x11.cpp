#include "windowplacement.h"

#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

WindowPlacement::Locate WindowPlacement::x11Locate()
{
    // The server counts device pixels; the window, scaled ones.
    return locateThrough(
        [](QWindow *window) -> std::optional<QPoint> {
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
            return at;
        },
        platformScreens());
}
