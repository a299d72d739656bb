/*
 * Push button that carries the guid of the server it stands for; its click signal hands over a
 * button pointer, so a receiver can read guid() without a lookup.
 */
#pragma once

#include <QPushButton>

namespace COMMONUSELIB {

// One server of ServerSelWidget: checkable, underlined while checked.
class ServerSelButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ServerSelButton(QWidget *parent = nullptr);

    QString guid() const { return m_guid; }
    void setGuid(const QString &guid) { m_guid = guid; }

signals:
    void signalServerSelBtClicked(COMMONUSELIB::ServerSelButton *serverSelBt);

public slots:
    void slotClicked(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_guid;
};

} // namespace COMMONUSELIB
