#pragma once

#include <Pelko_storage/pelko_storage_global.h>

#include <pelkodatacenter/datarecords.h>

#include <QList>
#include <QPushButton>
#include <QWidget>

namespace PELKO_STORAGE_MODULE {

// A server record held by a button of the strip; valid until the button is
// deleted. Whoever receives one copies the record at once.
using PUServerInfo = UServerInfo *;

// One Windows storage server in the page's strip: shows the server's name,
// is at least 130 pixels wide (wider for a long name) and 30 high, and marks
// itself checked with a blue bar along its bottom edge.
class PELKO_STORAGE_EXPORT StorageServerButton : public QPushButton
{
    Q_OBJECT

public:
    explicit StorageServerButton(QWidget *parent = nullptr);

    void setServerInfo(UServerInfo info);
    PUServerInfo serverInfo() { return &m_serverInfo; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    UServerInfo m_serverInfo;
};

// The row of server buttons at the top of the Windows storage page, side by
// side from the left, each as wide as it sizes itself; those beyond the
// row's width are clipped. One button is normally checked: the server the page
// works on.
class PELKO_STORAGE_EXPORT ButtonScrollWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ButtonScrollWidget(QWidget *parent = nullptr);

    void addServerButton(UServerInfo info);
    // Every PUServerInfo handed out before is invalid afterwards.
    void clearServerButtons();
    // Checks the button of the guid and returns its record; the buttons
    // before it end unchecked, those after it keep their state. Null, and
    // every button unchecked, when no button holds the guid. Emits nothing.
    PUServerInfo selectServerByGuid(const QString &guid);
    // Checks every button whose server has the record's IP address text, and
    // only those. Emits nothing.
    void checkServerByIp(const UServerInfo &info);
    // Check the first (last) button alone and emit sigServerSelect with its
    // record; nothing without buttons.
    void selectFirstServer();
    void selectLastServer();

    const QList<StorageServerButton *> &buttons() const { return m_buttons; }

signals:
    void sigServerSelect(PUServerInfo info);

public slots:
    void slotServerButtonSelected();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void selectOnly(StorageServerButton *button);

    QList<StorageServerButton *> m_buttons;
};

// A small form the module carries: a scroll area and two buttons. No page
// creates it.
class PELKO_STORAGE_EXPORT ServerSelectScrollWdt : public QWidget
{
    Q_OBJECT

public:
    explicit ServerSelectScrollWdt(QWidget *parent = nullptr);
};

} // namespace PELKO_STORAGE_MODULE
