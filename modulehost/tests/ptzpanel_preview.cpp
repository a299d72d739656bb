// Shows the pan-tilt-zoom panel beside a video area with a connected camera of
// the player stand-in, with presets and a patrol loaded, and saves a screenshot:
//   ptzpanel_preview <output folder>
// writes ptzpanel.png and patrol.png (whole screen; run under a real or virtual X server:
// xvfb-run -a build/bin/ptzpanel_preview /tmp/shots).
#include <modulehost/pelkoptzbox.h>
#include <modulehost/playerviewcore.h>

#include <cfgparser/systemconfig.h>
#include <streamview/streamview_sim.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace MODULEHost;

namespace {

// The live view's video area, reduced to what the picture needs: the player
// paints into an image that this widget draws; PTZ data refreshes the panel.
class VideoArea : public QWidget
{
public:
    PelkoptzBox *box = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        PlayerViewCore::instance()->Paint(&m_frame);
        QPainter(this).drawImage(0, 0, m_frame);
    }

    void resizeEvent(QResizeEvent *) override
    {
        PlayerViewCore::instance()->SetDisplayRect(this, rect());
    }

    void customEvent(QEvent *event) override
    {
        if (int(event->type()) == PlayerPtzDataEvent && box)
            box->updatePtzData(true);
    }

private:
    QImage m_frame;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out =
        argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : QDir::currentPath();
    QDir().mkpath(out);
    PARSERCFG::SystemConfig::instance()->initStyleSheet();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Live view"));
    window.setStyleSheet(QStringLiteral("background-color: #0B1622;"));
    auto *row = new QHBoxLayout(&window);
    auto *video = new VideoArea;
    auto *box = new PelkoptzBox;
    video->box = box;
    row->addWidget(video, 1);
    row->addWidget(box);
    window.resize(900, 520);
    window.move(40, 40);

    // The preview's presets stay out of the camera file that the client reads.
    PlayerSim_SetCameraFile(nullptr);
    PlayerViewCore *core = PlayerViewCore::instance();
    core->initilizeStreamView(0, QStringLiteral("en_us"));
    core->setVideoView(video);
    core->spliteWindow(SPLIT_4);
    box->updatePtzData(false);
    AllPlayViewInfo info;
    info.channel.channelName = QStringLiteral("Gate east");
    info.channel.channelNum = 2;
    info.position = 1;
    info.device.devNo = QStringLiteral("VS100001");
    info.device.ip = QStringLiteral("192.168.1.101");
    info.device.port = 8000;
    core->Connect(info);
    window.show();

    // Once the camera answers: presets at three positions and a tour over them.
    QTimer::singleShot(800, &window, [core] {
        core->addOnePreset("Gate");
        core->CameraCtrl(CCK_PAN_TILT, 1, CCC_RIGHT, 0);
    });
    QTimer::singleShot(1300, &window, [core] {
        core->CameraCtrl(CCK_PAN_TILT, 0, CCC_RIGHT, 0);
        core->addOnePreset("Car park");
    });
    // Each answer replaces the core's map: one add at a time.
    QTimer::singleShot(1500, &window, [core] {
        core->addOnePreset(QString::fromUtf8("大门 north").toUtf8());
        core->addOnePatrol(1, 10);
        core->addOnePatrol(2, 20);
        core->addOnePatrol(3, 15);
        core->PtzConfig(0);
    });
    QTimer::singleShot(2000, &window, [box] {
        box->findChild<QTableWidget *>(QStringLiteral("_presetTableWidget"))->selectRow(1);
    });
    QTimer::singleShot(2600, &window, [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/ptzpanel.png"));
        box->findChild<QTabWidget *>(QStringLiteral("_advanceSetting"))->setCurrentIndex(1);
    });
    QTimer::singleShot(3000, &window, [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/patrol.png"));
        window.close();
    });
    const int result = app.exec();
    PlayerViewCore::release();
    return result;
}
