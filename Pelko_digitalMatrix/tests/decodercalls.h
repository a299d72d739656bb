#pragma once

// What the port sent to the server configuration stand-in's decoders, as its
// call log writes it ("matrix SetVideoRes 1 3").

#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <serversetup/serversetup_sim.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTest>

#include <string>
#include <vector>

namespace decodercalls {

// The X86 decoder's calls run off the GUI thread, one after the other, on
// the port's line: waits until those given so far have ended (false when
// they did not within 15 s). Nothing to wait for without a port.
inline bool x86CallsEnded()
{
    using Port = PELKO_DIGITALMATRIX_MODULE::DigitalMatrixInteractionPort;
    auto *port =
        QCoreApplication::instance()->findChild<Port *>(QString(), Qt::FindDirectChildrenOnly);
    if (!port)
        return true;
    bool ended = false;
    QObject receiver;
    const auto mark =
        port->sendToMatrix({QStringLiteral("mark"), [] { return 0; }}, &receiver,
                           [&ended](COMMONUSELIB::PeerCall::End, int) { ended = true; });
    return mark && QTest::qWaitFor([&ended] { return ended; }, 15000);
}

// Every call sent so far, once the X86 decoder's have ended.
inline QStringList sentCalls()
{
    x86CallsEnded();
    QStringList lines;
    for (const std::string &line : ServerSetupSim::callLog())
        lines << QString::fromStdString(line);
    return lines;
}

// The X86 decoder's calls of one kind, as "<name> <arguments>" without
// "matrix ", once those given so far have ended.
inline QStringList sent(const char *name)
{
    x86CallsEnded();
    QStringList out;
    const QString prefix = QStringLiteral("matrix %1").arg(QLatin1String(name));
    for (const std::string &line : ServerSetupSim::callLog()) {
        const QString call = QString::fromStdString(line);
        if (call == prefix || call.startsWith(prefix + QLatin1Char(' ')))
            out << call.mid(7);
    }
    return out;
}

// The records of the first call of that name ("matrix SetVideoRes").
template <typename Record> std::vector<Record> sentRecords(const std::string &call)
{
    for (const ServerSetupSim::Call &sent : ServerSetupSim::calls()) {
        if (sent.name == call)
            return sent.recordsAs<Record>();
    }
    return {};
}

} // namespace decodercalls
