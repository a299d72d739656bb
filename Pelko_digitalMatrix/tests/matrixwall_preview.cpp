// Shows the X86 wall page's form with a wall of 3 x 3 monitors, the fifth
// selected and split in four, and saves screenshots:
//   matrixwall_preview <output folder> [zh_cn]
// writes matrixwall.png, matrixwall_split.png (with the split pop-up) and
// matrixwall_turn.png (with the turn-show pop-up), whole screen; run under a
// real or virtual X server. With "zh_cn" the client's Chinese translation from
// <program dir>/languages is used. The decoder is the stand-in's.
#include <Pelko_digitalMatrix/digitalmatrixform.h>
#include <Pelko_digitalMatrix/matrixmanagewidget.h>
#include <Pelko_digitalMatrix/mirrorwidget.h>
#include <Pelko_digitalMatrix/splitewindow.h>
#include <Pelko_digitalMatrix/turncontrolwidget.h>

#include <cfgparser/systemconfig.h>
#include <dialogtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>

using namespace PELKO_DIGITALMATRIX_MODULE;

namespace {

void shoot(const QString &file)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

// Presses and releases the mirror in its middle, as the operator selects it.
void select(MirrorWidget *mirror)
{
    const QPoint local = mirror->rect().center();
    const QPoint global = mirror->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(mirror, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(mirror, &release);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator translator;
    const QString out = dialogtest::startPreview(argc, argv, translator);
    if (!PARSERCFG::SystemConfig::instance()->initStyleSheet())
        std::fprintf(stderr, "the style sheet could not be loaded\n");

    QWidget page;
    Ui::DigitalMatrix ui;
    ui.setupUi(&page);
    page.move(40, 40);
    page.show();

    SpliteWindow split(&page, false);
    TurnControlWidget turn(&page);
    QTimer::singleShot(500, &page, [&] {
        // 3 x 3 full-HD monitors, placed once the page is laid out.
        MatrixManageWidget *wall = ui._virtualServerWdt;
        constexpr int Width = 1920, Height = 1080;
        wall->setWallLayout(RECT{0, 0, 3 * Width, 3 * Height}, 9, 0, 0, 3, 3);
        for (int i = 0; i < 9; ++i) {
            const RECT monitor{(i % 3) * Width, (i / 3) * Height, (i % 3 + 1) * Width,
                               (i / 3 + 1) * Height};
            wall->setMirror(monitor, monitor, i, 1, 1, 0, 0);
        }
        wall->raiseMirrorsByLayer();
        select(wall->mirrors().at(4));
        wall->setMirrorState(4, 0, 4);
    });
    QTimer::singleShot(1500, &page, [&] {
        shoot(out + QStringLiteral("/matrixwall.png"));
        const MirrorWidget *selected = ui._virtualServerWdt->mirrors().at(4);
        split.move(selected->mapToGlobal(QPoint(selected->width() / 2, selected->height() / 2)));
        split.show();
    });
    QTimer::singleShot(2500, &page, [&] {
        shoot(out + QStringLiteral("/matrixwall_split.png"));
        split.hide();
        QPushButton *button = ui._turnShowBtn;
        button->setChecked(true);
        turn.setStartVisible(true);
        turn.move(button->mapToGlobal(QPoint(0, 0)) - QPoint(0, turn.height()));
        turn.show();
    });
    QTimer::singleShot(3500, &page, [&] {
        shoot(out + QStringLiteral("/matrixwall_turn.png"));
        app.quit();
    });
    return app.exec();
}
