#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <pelkodatacenter/datarecords.h>

#include <QList>
#include <QPushButton>
#include <QWidget>

namespace PELKO_DIGITALMATRIX_MODULE {

using PUServerInfo = UServerInfo *;

// One entry of the server selector: a button showing a server's name and
// holding a copy of its record.
class PELKO_DIGITALMATRIX_EXPORT ServerButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ServerButton(QWidget *parent);

    void setServerInfo(UServerInfo info);
    UServerInfo *serverInfo();

private:
    UServerInfo m_serverInfo;
};

// The X86 wall page's pop-up list of decoder servers, one 30-pixel entry per
// server with a 1-pixel line between neighbours, shown above the page's select
// button. A click hides it and hands over the entry's record. The record
// pointers it gives out stay valid until the next clearServers; a receiver
// copies the record at once. GUI thread only.
class PELKO_DIGITALMATRIX_EXPORT ServerSelectWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ServerSelectWidget(QWidget *parent = nullptr);
    ~ServerSelectWidget() override;

    void addServer(UServerInfo info);
    void clearServers();
    // A width above 0 becomes the entries' width; the popup then fits them.
    void resetGeometry(int width);
    int serverCount() const;
    // Null when there is no entry.
    UServerInfo *firstServer();
    UServerInfo *lastServer();
    // The first entry with exactly this guid, or null.
    UServerInfo *findServer(QString guid);

signals:
    void sigAddButtonPressed();
    void sigServerSelected(PUServerInfo info);
    void sigServerSelectedFO();

public slots:
    void slotServerSelected();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int buttonWidth = 150;
    QList<ServerButton *> buttons;
    QList<QWidget *> separators;
};

// An empty form nothing shows yet.
class PELKO_DIGITALMATRIX_EXPORT ServerControlWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ServerControlWidget(QWidget *parent = nullptr);
};

} // namespace PELKO_DIGITALMATRIX_MODULE
