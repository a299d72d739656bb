#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QStringList>
#include <QWidget>

#include <memory>

namespace COMMONUSELIB {

// The strip at the top of a module's server page: the connection picture,
// a description of the server, a free hint and the connect, edit and delete
// buttons, which only report clicks. The owner shows the outcome of a
// connect with setServerConnectOk().
class COMMONUSELIB_EXPORT ServerOperWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ServerOperWidget(QWidget *parent = nullptr);
    ~ServerOperWidget() override;

    void setServerConnectOk(bool ok);
    bool isServerConnectOK();
    void setConnectServerHint(const QString &hint);
    void setOtherHint(const QString &hint);
    void setConnectServerBtProperty(const char *name);
    void setEditServerBtProperty(const char *name);
    void setDeleteServerBtProperty(const char *name);
    // The tool tips apply from the next setServerConnectOk().
    void setConnectServerBtToolTip(const QString &connected, const QString &notConnected);
    void setConnectServerBtUncheckable();
    // "name:ip  port".
    QString generateServerDescribe(const QString &name, const QString &ip, int port);
    // "1" or "0" for the connect button, then the two hint texts.
    QStringList getServerStatus();

signals:
    void signalConnectServerBtClicked(bool checked);
    void signalEditServerBtClicked();
    void signalDeleteServerBtClicked();

private:
    struct Form;

    void init();

    std::unique_ptr<Form> m_form;
    QString m_connectedToolTip;
    QString m_notConnectedToolTip;
};

class ServerSelButton;

// A row of checkable server buttons and an add button. A click on another
// server emits signalServerSelChanged(previous, current) before the current
// server changes, so receivers still read the previous one.
class COMMONUSELIB_EXPORT ServerSelWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ServerSelWidget(QWidget *parent = nullptr);
    ~ServerSelWidget() override;

    void addServer(const QString &guid, const QString &name);
    void updateServerName(const QString &guid, const QString &name);
    // The current server is cleared only when it is the one deleted.
    void deleteServer(const QString &guid);
    void deleteServer(int index);
    int getServerCount();
    QString getCurServerGuid();
    int getServerIndex(const QString &guid);
    void setCurSelServerBt(int index);
    void setCurSelServerBtToFirst();
    void setCurSelServerBtToLast();

signals:
    void signalAddServerBtClicked();
    void signalServerSelChanged(QString preServerGuid, QString curServerGuid);

private slots:
    void slotServerSelBtClicked(COMMONUSELIB::ServerSelButton *button);

private:
    struct Form;

    void init();

    std::unique_ptr<Form> m_form;
    QList<ServerSelButton *> m_buttons;
    ServerSelButton *m_current = nullptr;
    // Counts the choices, so that one made while another is heard holds.
    quint64 m_selections = 0;
};

} // namespace COMMONUSELIB
