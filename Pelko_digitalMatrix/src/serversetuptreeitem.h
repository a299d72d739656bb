#pragma once

#include "moduleshared_p.h"

#include <QStringList>
#include <QTreeWidgetItem>

namespace PELKO_MODULE_NAMESPACE {

// A node of the modules' channel trees: an area (node type 0) or a channel
// (1), which also carries the channel's identity and its device's connection
// data, copied from the data center's records, so that a checked channel's
// record needs no further lookup. The column texts and the check state are
// the tree's, through QTreeWidgetItem. The item type stays
// QTreeWidgetItem::Type.
class PELKO_MODULE_SHARED_EXPORT ServerSetupTreeItem : public QTreeWidgetItem
{
public:
    // A top-level node.
    ServerSetupTreeItem(QTreeWidget *view, const QStringList &strings);
    // A child node.
    ServerSetupTreeItem(QTreeWidgetItem *parent, const QStringList &strings);

    void setNodeType(int type);
    int nodeType() const;
    void setDeviceName(const QString &name);
    QString deviceName() const;
    void setChannelName(const QString &name);
    QString channelName() const;
    void setChannelGuid(const QString &guid);
    QString channelGuid() const;
    void setDeviceUser(const QString &user);
    QString deviceUser() const;
    void setDevicePassword(const QString &password);
    QString devicePassword() const;
    void setDeviceIp(const QString &ip);
    QString deviceIp() const;
    void setDeviceNumber(const QString &number);
    QString deviceNumber() const;
    void setChannelNumber(int number);
    int channelNumber() const;
    void setDevicePort(int port);
    int devicePort() const;

private:
    int m_nodeType = 0;
    QString m_deviceName;
    QString m_channelName;
    QString m_channelGuid;
    QString m_deviceUser;
    QString m_devicePassword;
    QString m_deviceIp;
    QString m_deviceNumber;
    int m_channelNumber = 0;
    int m_devicePort = 0;
};

} // namespace PELKO_MODULE_NAMESPACE
