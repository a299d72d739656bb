#pragma once

// A pan-tilt-zoom camera of the player stand-in, connected in the selected
// window of the player core, and a stand-in for the live view that refreshes
// the panel when the core reports fresh PTZ data, as the live view does.

#include <modulehost/pelkoptzbox.h>
#include <modulehost/playerviewcore.h>

#include <streamview/streamview_sim.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

namespace ptztest {

constexpr char Device[] = "KX5001";
constexpr int Channel = 2;

class LiveViewStub : public QWidget
{
public:
    MODULEHost::PelkoptzBox *box = nullptr;
    int ptzEvents = 0;

    // Waits for the answer to `count` more configuration requests.
    bool waitForPtzData(int before, int count = 1)
    {
        return QTest::qWaitFor([&] { return ptzEvents >= before + count; });
    }

protected:
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) != MODULEHost::PlayerPtzDataEvent)
            return;
        ++ptzEvents;
        if (box)
            box->updatePtzData(true);
    }
};

// Starts the player core on the stand-in and connects the test camera in
// window 1, the selected one; false when it does not come up.
inline bool connectTestChannel(LiveViewStub *view)
{
    PlayerSim_Reset();
    PlayerSim_SetTickInterval(5);
    MODULEHost::PlayerViewCore *core = MODULEHost::PlayerViewCore::instance();
    core->initilizeStreamView(0, QStringLiteral("en_us"));
    core->setVideoView(view);
    core->spliteWindow(SPLIT_4);
    AllPlayViewInfo info;
    info.channel.channelName = QStringLiteral("Gate east");
    info.channel.channelNum = Channel;
    info.position = 1;
    info.device.devNo = QString::fromLatin1(Device);
    info.device.ip = QStringLiteral("192.168.1.101");
    info.device.port = 8000;
    info.device.user = QStringLiteral("admin");
    return core->Connect(info) && QTest::qWaitFor([core] {
               return (core->GetChannelState(nullptr, 1) & ChannelStateVideo) != 0;
           });
}

inline void selectRows(QTableWidget *table, const QList<int> &rows)
{
    table->clearSelection();
    for (int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

inline void releasePlayer(QWidget *view)
{
    MODULEHost::PlayerViewCore::release();
    QCoreApplication::removePostedEvents(view);
}

// The panel in the live-view stand-in over a connected test camera, as a base
// of the panel tests: setUpPanel() in init(), tearDownPanel() in cleanup().
class PanelFixture
{
protected:
    bool setUpPanel()
    {
        box = new MODULEHost::PelkoptzBox(&view);
        view.box = box;
        view.ptzEvents = 0;
        if (!connectTestChannel(&view))
            return false;
        box->updatePtzData(false); // as the live view does once its form is built
        return true;
    }

    // The camera's pan in degrees (0 when it was never used).
    static double cameraPan()
    {
        double pan = 0;
        PlayerSim_GetCameraPosition(Device, Channel, &pan, nullptr, nullptr);
        return pan;
    }

    // Holds the panel's right button until the camera has turned a little.
    bool turnCameraRight()
    {
        auto *right = box->findChild<QPushButton *>(QStringLiteral("_cloudrightBtn"));
        QTest::mousePress(right, Qt::LeftButton);
        const bool turned = QTest::qWaitFor([] { return cameraPan() > 1; });
        QTest::mouseRelease(right, Qt::LeftButton);
        return turned;
    }

    void tearDownPanel()
    {
        releasePlayer(&view);
        delete box;
        box = nullptr;
        view.box = nullptr;
    }

    LiveViewStub view;
    MODULEHost::PelkoptzBox *box = nullptr;
};

} // namespace ptztest
