// Not a test: lays channel names out in the Linux decoder's sub-windows as
// the client shows them (its style sheet, its sub-window sizes) under the
// system locale it is started with, and prints, per split and name, whether
// the painted text reaches the window's edge (drawn wider than the window)
// and the lines shown:
//   <split> TAB <name> TAB <0 or 1> TAB <line>|<line>...
// Font matching reads the locale once per program, so tst_cellforconfigchannels
// starts one such program per locale.

#include <Pelko_digitalMatrix/cellforconfigchannels.h>

#include <cfgparser/systemconfig.h>

#include <QApplication>
#include <QImage>

#include <cstdio>

using namespace PELKO_DIGITALMATRIX_MODULE;

namespace {

// Room the sub-window leaves between its edge and its text.
constexpr int TextMargin = 3;

// Whether white text lies within the margin of the left or right edge.
bool reachesTheEdge(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (x >= TextMargin && x < image.width() - TextMargin)
                continue;
            if (qGray(image.pixel(x, y)) > 200)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!PARSERCFG::SystemConfig::instance()->initStyleSheet()) {
        std::fprintf(stderr, "the style sheet could not be loaded\n");
        return 2;
    }
    // The sub-windows of a cell of 400 x 300 at each split.
    const QPair<int, QSize> splits[] = {
        {1, QSize(400, 300)}, {4, QSize(199, 149)}, {9, QSize(132, 99)}, {16, QSize(99, 74)}};
    const QString names[] = {QStringLiteral("Loading dock west side"),
                             QStringLiteral("北门停车场入口高清摄像机")};
    for (const auto &split : splits) {
        for (const QString &name : names) {
            QWidget cell;
            auto *window = new ChannelWidget(&cell, 0);
            window->setGeometry(QRect(QPoint(), split.second));
            cell.resize(split.second);
            CellChannelInfo info;
            info.channelGuid = QStringLiteral("c1");
            info.channelName = name;
            window->setChannelInfo(info);
            // Shown, so that the style sheet gives it its font.
            cell.show();
            QImage image(split.second, QImage::Format_RGB32);
            image.fill(Qt::black);
            window->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            const QString line =
                QStringLiteral("%1\t%2\t%3\t%4\n")
                    .arg(split.first)
                    .arg(name)
                    .arg(reachesTheEdge(image) ? 1 : 0)
                    .arg(window->getShowText().replace(QLatin1Char('\n'), QLatin1Char('|')));
            std::fputs(line.toUtf8().constData(), stdout);
        }
    }
    return 0;
}
