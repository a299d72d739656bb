#pragma once

// The field rules both modules' server dialogs share beyond the common ones
// (<Pelko_commonUseLib/fieldinput.h>): the port check, the list of
// configured servers a new name or address must not repeat, and the Save
// checks of a server's name, address and port.

#include <Pelko_commonUseLib/fieldinput.h>
#include <Pelko_commonUseLib/ipaddressframe.h>
#include <pelkodatacenter/datarecords.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QLineEdit>
#include <QList>
#include <QString>
#include <QValidator>

#include <functional>

namespace ServerDialogFields {

// The port validator lets a number of the top's length pass while it is
// typed (70000 for 65535): only a port in range may be saved.
inline bool holdsAcceptablePort(const QLineEdit *port)
{
    QString text = port->text();
    int cursor = 0;
    return !text.isEmpty() && port->validator() &&
           port->validator()->validate(text, cursor) == QValidator::Acceptable;
}

// The configured servers of one account-system type, in the data center's
// order, without the one being edited (an empty guid when adding), which may
// keep its own name and address.
inline QList<UServerInfo> serversToAvoid(int type, const QString &editedGuid = QString())
{
    QList<UServerInfo> servers;
    bool editedSkipped = editedGuid.isEmpty();
    for (const UServerInfo &server : DATACore::UserManagerCore::instance()->GetServers(QString())) {
        if (server.type != type)
            continue;
        if (!editedSkipped && server.guid == editedGuid)
            editedSkipped = true;
        else
            servers.append(server);
    }
    return servers;
}

enum class Repeat { None, Name, Ip };

// What the first server that repeats the name or the address repeats; each
// server's name is tested before its address.
inline Repeat firstRepeat(const QList<UServerInfo> &servers, const QString &name, const QString &ip)
{
    for (const UServerInfo &server : servers) {
        if (server.name == name)
            return Repeat::Name;
        if (server.ip == ip)
            return Repeat::Ip;
    }
    return Repeat::None;
}

// The fields every server dialog has, and its refusals of them (each in the
// dialog's own translation context).
struct ServerFields
{
    QLineEdit *name = nullptr;
    COMMONUSELIB::IpAddressFrame *ip = nullptr;
    QLineEdit *port = nullptr;
};

struct ServerFieldTips
{
    QString noName;
    QString noIp;
    QString noPort;
    QString sameName;
    QString sameIp;
};

// The Save checks in order: a name (not only blanks), an address other than
// 0.0.0.0, a port in range, the dialog's own check (`more`, which shows its
// own tip), then no repeat of a name or address of `servers`. A refusal shows
// its tip at the field and gives false.
inline bool acceptsServerFields(const ServerFields &fields, const ServerFieldTips &tips,
                                const QList<UServerInfo> &servers,
                                const std::function<bool()> &more = {})
{
    const QString name = fields.name->text();
    const QString ip = fields.ip->getIp();
    // A name of blanks names nothing: its button would show no label.
    if (name.trimmed().isEmpty()) {
        COMMONUSELIB::showFieldTip(fields.name, tips.noName);
        return false;
    }
    if (ip.isEmpty() || ip == QLatin1String("0.0.0.0")) {
        COMMONUSELIB::showFieldTip(fields.ip, tips.noIp);
        return false;
    }
    if (!holdsAcceptablePort(fields.port)) {
        COMMONUSELIB::showFieldTip(fields.port, tips.noPort);
        return false;
    }
    if (more && !more())
        return false;
    switch (firstRepeat(servers, name, ip)) {
    case Repeat::Name:
        COMMONUSELIB::showFieldTip(fields.name, tips.sameName);
        return false;
    case Repeat::Ip:
        COMMONUSELIB::showFieldTip(fields.ip, tips.sameIp);
        return false;
    case Repeat::None:
        break;
    }
    return true;
}

} // namespace ServerDialogFields
