/*
 * Shows one saved account as a row, a name beside a remove button, and turns clicks into signals
 * that carry the name. A left press arms the row and the following release emits showAccount; the
 * button emits removeAccount instead.
 */
#include <pelkologin/accountitem.h>

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace PELKOLOGIN {

AccountItem::AccountItem(QWidget *parent)
    : QWidget(parent), m_nameLabel(new QLabel(this)), m_removeButton(new QPushButton(this))
{
    m_nameLabel->setObjectName(QStringLiteral("accountNameLabel"));
    // Plain text keeps a name that contains markup from being rendered as rich text.
    m_nameLabel->setTextFormat(Qt::PlainText);
    // The style sheet draws the button's cross; it has no text of its own.
    m_removeButton->setObjectName(QStringLiteral("accountRemoveButton"));
    m_removeButton->setFocusPolicy(Qt::NoFocus);
    m_removeButton->setFixedSize(16, 16);
    m_removeButton->setProperty("closebutton", true);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_nameLabel);
    layout->addStretch();
    layout->addWidget(m_removeButton);
    layout->setContentsMargins(5, 5, 10, 5);
    layout->setSpacing(5);
    setFocusPolicy(Qt::NoFocus);

    // removeAccount is overloaded: the cast picks the slot without arguments, which looks up the
    // name and emits the signal that carries it.
    connect(m_removeButton, &QPushButton::clicked, this,
            static_cast<void (AccountItem::*)()>(&AccountItem::removeAccount));
}

void AccountItem::setUserName(const QString &userName)
{
    m_nameLabel->setText(userName);
}

QString AccountItem::userName() const
{
    return m_nameLabel->text();
}

void AccountItem::removeAccount()
{
    emit removeAccount(userName());
}

void AccountItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        qDebug() << Q_FUNC_INFO << userName();
    }
}

void AccountItem::mouseReleaseEvent(QMouseEvent *)
{
    // Without a left press on this row before it, a release emits nothing.
    if (m_pressed) {
        emit showAccount(userName());
        m_pressed = false;
    }
}

} // namespace PELKOLOGIN
