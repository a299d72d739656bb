#pragma once

// The channel cells' tests: the module's port connected to a simulated Linux
// decoder, the data center on a local store holding one device "W100" with 16
// channels, and message boxes answered by a responder.

#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>

#include "matrixchannels.h"
#include "pointconfigstore.h"

#include <cfgparser/systemconfig.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

namespace PELKO_DIGITALMATRIX_MODULE {

class ChannelCellsFixture
{
public:
    static constexpr const char *DecoderIp = "10.0.0.30";

    // Once per program.
    bool open()
    {
        if (!m_configFolder.isValid())
            return false;
        PARSERCFG::SystemConfig::instance()->setConfigFile(
            m_configFolder.filePath(QStringLiteral("sysConfig.ini")));
        return m_store.open();
    }
    void close() { m_store.close(); }

    // Per case: an empty store with the device, a new decoder (a 2 x 2 wall
    // of one-window cells), no calls recorded, a fresh responder.
    bool start()
    {
        ServerSetupSim::reset();
        if (!m_store.wipe())
            return false;
        MatrixDevice device;
        device.devNo = QStringLiteral("W100");
        device.channels = 16;
        m_deviceGuid = addMatrixDevice(device);
        DigitalMatrixServerInfo decoder;
        decoder.ip = QLatin1String(DecoderIp);
        decoder.port = 6000;
        decoder.kind = 2;
        decoder.user = QStringLiteral("admin");
        decoder.password = QStringLiteral("wallpw");
        if (m_deviceGuid.isEmpty() || port()->connectBaseServer(decoder)() != 0)
            return false;
        ServerSetupSim::clearCalls();
        responder.reset(new UI_PARTS::ModalResponder);
        return true;
    }
    void finish()
    {
        responder.reset();
        ServerSetupSim::reset();
    }

    static DigitalMatrixInteractionPort *port() { return DigitalMatrixInteractionPort::instance(); }
    PointConfigStore &store() { return m_store; }

    // Channel number (1 to 16) of the device at a position, named as given
    // (by default "ch<number>").
    CellChannelInfo channel(int number, int position, const QString &name = QString()) const
    {
        CellChannelInfo info;
        info.channelGuid = matrixChannelGuid(m_deviceGuid, number);
        info.channelName = name.isEmpty() ? QStringLiteral("ch%1").arg(number) : name;
        info.position = position;
        return info;
    }
    // Channels 1 to count at positions 0 to count - 1.
    QList<CellChannelInfo> channels(int count) const
    {
        QList<CellChannelInfo> list;
        for (int i = 0; i < count; ++i)
            list.append(channel(i + 1, i));
        return list;
    }

    // The calls sent to the decoder with this name ("setCell"), as the call
    // log writes them ("base matrix setCell 2").
    static QStringList sent(const std::string &name)
    {
        QStringList found;
        for (const std::string &line : ServerSetupSim::callLog()) {
            if (line.rfind("base matrix " + name + ' ', 0) == 0 || line == "base matrix " + name)
                found.append(QString::fromStdString(line));
        }
        return found;
    }
    // Whether the calls posted on the decoder's line so far have run, within
    // the usual wait of a test (those nobody waits for: a window's zoom,
    // configuration mode off).
    static bool settle()
    {
        return QTest::qWaitFor([] { return !port()->baseLine().isBusy(); });
    }
    static ServerSetupSim::BaseMatrixWall wall()
    {
        return ServerSetupSim::baseMatrixWall(DecoderIp);
    }
    // Every call with this name fails from now on.
    static void refuse(const std::string &name)
    {
        ServerSetupSim::setCallRule([name](const std::string &, const std::string &call) {
            return call == "base matrix " + name ? ServerSetupSim::Answer::fails(-1)
                                                 : ServerSetupSim::Answer();
        });
    }
    // The prompts shown so far, by text.
    QStringList prompts() const
    {
        QStringList texts;
        for (const UI_PARTS::ModalRequest &request :
             responder->requests(UI_PARTS::ModalRequest::MessageBox))
            texts.append(request.text);
        return texts;
    }

    std::unique_ptr<UI_PARTS::ModalResponder> responder;

private:
    QTemporaryDir m_configFolder;
    PointConfigStore m_store;
    QString m_deviceGuid;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
