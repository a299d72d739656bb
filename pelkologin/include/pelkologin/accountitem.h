#pragma once

#include <pelkologin/pelkologin_global.h>

#include <QWidget>

class QLabel;
class QPushButton;

namespace PELKOLOGIN {

// One row of the login dialog's user drop-down: the user name and a button
// that forgets the user.
class PELKOLOGIN_EXPORT AccountItem : public QWidget
{
    Q_OBJECT
public:
    explicit AccountItem(QWidget *parent = nullptr);

    void setUserName(const QString &userName);
    QString userName() const;

signals:
    void showAccount(const QString &userName);
    void removeAccount(const QString &userName);

public slots:
    void removeAccount();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
    QLabel *m_nameLabel = nullptr;
    QPushButton *m_removeButton = nullptr;
};

} // namespace PELKOLOGIN
