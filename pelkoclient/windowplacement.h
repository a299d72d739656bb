#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QVector>

#include <functional>
#include <optional>

class QWindow;

// Keeps the program's idea of where its windows stand in step with the
// display server. Under some window managers (openbox) Qt asks the X server
// where a window is while the manager is still putting it into its frame,
// gets the frame's not yet placed corner, and hears of no later move: the
// window shows in its place, but what opens beside it (field tips,
// drop-downs, message boxes) opens at the screen's top-left corner. When a
// window shows, it asks where the window really is and, when that differs,
// gives the window that place.
class WindowPlacement : public QObject
{
public:
    // Where the window's inside (without a frame) really is on the screen;
    // nothing when the display cannot tell.
    using Locate = std::function<std::optional<QPoint>(QWindow *window)>;

    explicit WindowPlacement(Locate locate, QObject *parent = nullptr);

    // Asks the X server; tells nothing on other platforms (offscreen, ...).
    static Locate x11Locate();

    // A screen as the display server counts it, in device pixels, and the
    // scale the program draws it at.
    struct ScreenPixels
    {
        QRect deviceGeometry;
        qreal ratio = 1;
    };
    // The screens, and the one that holds the window.
    struct Screens
    {
        QVector<ScreenPixels> all;
        ScreenPixels own;
    };
    using ScreenSource = std::function<Screens(QWindow *window)>;
    // Where the display server has the window's inside, in device pixels.
    using DeviceLocate = std::function<std::optional<QPoint>(QWindow *window)>;

    // The program's screens with each one's geometry as the platform reports
    // it, in device pixels (on X11, as the X server gives it). Never rebuilt
    // from Qt's scaled size, which is rounded: at 1.5, 1366 pixels become 911
    // and 911 again 1367, and the next screen's first column would fall in.
    static ScreenSource platformScreens();
    // Where `device` has the window, in the program's coordinates as the
    // screens of `screens` scale them.
    static Locate locateThrough(DeviceLocate device, ScreenSource screens);
    // Where a point that the display server gives in device pixels lies in
    // the program's coordinates. Qt scales each screen from its origin, which
    // it keeps unscaled, so the screens keep their places: the point scales
    // from the origin of the screen that holds it, else of `fallback` (the
    // window's own screen).
    static QPoint fromDevicePixels(const QPoint &point, const QVector<ScreenPixels> &screens,
                                   const ScreenPixels &fallback);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(QWindow *window);

    Locate m_locate;
};
