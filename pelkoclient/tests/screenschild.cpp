// Not a test: prints each screen as WindowPlacement::platformScreens() reads
// it, beside Qt's own geometry of that screen, one line each:
// "device <w>x<h> at <x>,<y> ratio <r> qt <w>x<h>". The scale factor and the
// platform must be set before the application exists, so tst_windowplacement
// chooses them through this program's environment.

#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const WindowPlacement::Screens screens = WindowPlacement::platformScreens()(nullptr);
    const QList<QScreen *> qtScreens = QGuiApplication::screens();
    for (int i = 0; i < screens.all.size() && i < qtScreens.size(); ++i) {
        const QRect device = screens.all.at(i).deviceGeometry;
        const QRect qt = qtScreens.at(i)->geometry();
        std::printf("device %dx%d at %d,%d ratio %g qt %dx%d\n", device.width(), device.height(),
                    device.x(), device.y(), screens.all.at(i).ratio, qt.width(), qt.height());
    }
    return 0;
}
