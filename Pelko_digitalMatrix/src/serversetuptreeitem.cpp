/*
 * Stores node data in a tree item as plain members, each written by its setter and read back by
 * its getter. The setters leave the column texts alone and, unlike setText, raise no itemChanged
 * signal, so a name that should be visible has to be set as text too. Fields not yet set read as 0
 * or an empty string, so a port of 0 does not tell an unset field from a stored zero.
 */
#include "serversetuptreeitem.h"

namespace PELKO_MODULE_NAMESPACE {

// The view appends the item at top level and owns it from then on.
ServerSetupTreeItem::ServerSetupTreeItem(QTreeWidget *view, const QStringList &strings)
    : QTreeWidgetItem(view, strings, QTreeWidgetItem::Type)
{
}

// Appended as the parent's last child; deleting the parent deletes this item too.
ServerSetupTreeItem::ServerSetupTreeItem(QTreeWidgetItem *parent, const QStringList &strings)
    : QTreeWidgetItem(parent, strings, QTreeWidgetItem::Type)
{
}

void ServerSetupTreeItem::setNodeType(int type)
{
    m_nodeType = type;
}

int ServerSetupTreeItem::nodeType() const
{
    return m_nodeType;
}

void ServerSetupTreeItem::setDeviceName(const QString &name)
{
    m_deviceName = name;
}

QString ServerSetupTreeItem::deviceName() const
{
    return m_deviceName;
}

void ServerSetupTreeItem::setChannelName(const QString &name)
{
    m_channelName = name;
}

QString ServerSetupTreeItem::channelName() const
{
    return m_channelName;
}

void ServerSetupTreeItem::setChannelGuid(const QString &guid)
{
    m_channelGuid = guid;
}

QString ServerSetupTreeItem::channelGuid() const
{
    return m_channelGuid;
}

void ServerSetupTreeItem::setDeviceUser(const QString &user)
{
    m_deviceUser = user;
}

QString ServerSetupTreeItem::deviceUser() const
{
    return m_deviceUser;
}

void ServerSetupTreeItem::setDevicePassword(const QString &password)
{
    m_devicePassword = password;
}

QString ServerSetupTreeItem::devicePassword() const
{
    return m_devicePassword;
}

void ServerSetupTreeItem::setDeviceIp(const QString &ip)
{
    m_deviceIp = ip;
}

QString ServerSetupTreeItem::deviceIp() const
{
    return m_deviceIp;
}

void ServerSetupTreeItem::setDeviceNumber(const QString &number)
{
    m_deviceNumber = number;
}

QString ServerSetupTreeItem::deviceNumber() const
{
    return m_deviceNumber;
}

void ServerSetupTreeItem::setChannelNumber(int number)
{
    m_channelNumber = number;
}

int ServerSetupTreeItem::channelNumber() const
{
    return m_channelNumber;
}

void ServerSetupTreeItem::setDevicePort(int port)
{
    m_devicePort = port;
}

int ServerSetupTreeItem::devicePort() const
{
    return m_devicePort;
}

} // namespace PELKO_MODULE_NAMESPACE
