/*
 * Lets the user enter an IPv4 address in four boxes with dots between them, and compares such
 * addresses. init chains the boxes as neighbours, so that they can pass the focus on, and connects
 * their text signals to two slots that send out the joined text. A change of a box sends
 * signalTextchanged and signalIpChanged, while signalTextEdit follows typing only. The joined text
 * is raw and may have empty parts; getIp gives a finished address or nothing.
 */
#include <Pelko_commonUseLib/ipaddressframe.h>
#include <Pelko_commonUseLib/moveabledialog.h>

#include "iplineedit_p.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegExp>
#include <QRegExpValidator>

namespace COMMONUSELIB {

namespace {

QLabel *makeDot(QWidget *parent, int x)
{
    auto *dot = new QLabel(parent);
    dot->setFixedSize(5, 26);
    dot->setAttribute(Qt::WA_TranslucentBackground);
    dot->setText(QStringLiteral("."));
    dot->setAlignment(Qt::AlignCenter);
    dot->move(x, 0);
    return dot;
}

} // namespace

IpAddressFrame::IpAddressFrame(QWidget *parent)
    : QFrame(parent), m_box1(new IpLineEdit(this)), m_box2(new IpLineEdit(this)),
      m_box3(new IpLineEdit(this)), m_box4(new IpLineEdit(this))
{
    m_dot1 = makeDot(this, 56);
    m_dot2 = makeDot(this, 112);
    m_dot3 = makeDot(this, 168);
    init();
}

IpAddressFrame::~IpAddressFrame() = default;

void IpAddressFrame::init()
{
    const QList<IpLineEdit *> boxes = {m_box1, m_box2, m_box3, m_box4};
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < boxes.size(); ++i) {
        boxes[i]->setObjectName(QStringLiteral("_ipBox%1").arg(i + 1));
        row->addWidget(boxes[i]);
        if (i > 0) {
            setTabOrder(boxes[i - 1], boxes[i]);
            boxes[i - 1]->setNextEdit(boxes[i]);
            boxes[i]->setPreviousEdit(boxes[i - 1]);
        }
        connect(boxes[i], &QLineEdit::textChanged, this, &IpAddressFrame::slotTextChanged);
        connect(boxes[i], &QLineEdit::textEdited, this, &IpAddressFrame::slotTextEdit);
    }
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addLayout(row, 1, 1, Qt::AlignCenter);
    // The dots float over the boxes.
    m_dot1->raise();
    m_dot2->raise();
    m_dot3->raise();
}

QString IpAddressFrame::joinedText() const
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(m_box1->text(), m_box2->text(), m_box3->text(), m_box4->text());
}

// Returns an empty text while any box is empty. Going through toInt drops leading zeros, so 010
// becomes 10.
QString IpAddressFrame::getIp()
{
    const QList<IpLineEdit *> boxes = {m_box1, m_box2, m_box3, m_box4};
    QStringList parts;
    for (IpLineEdit *box : boxes) {
        if (box->text().isEmpty())
            return QString();
        parts << QString::number(box->text().toInt());
    }
    return parts.join(QLatin1Char('.'));
}

void IpAddressFrame::setIp(const QString &ip)
{
    static const QRegExp address(
        QStringLiteral("((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)"));
    QRegExpValidator validator(address);
    QString text = ip;
    int pos = 0;
    QStringList parts;
    if (validator.validate(text, pos) == QValidator::Acceptable)
        parts = ip.split(QLatin1Char('.'));
    else
        parts = QStringList{QString(), QString(), QString(), QString()};
    // Each setText that changes a box sends the change signals, so listeners may see a mix of old
    // and new parts before the last.
    m_box1->setText(parts.value(0));
    m_box2->setText(parts.value(1));
    m_box3->setText(parts.value(2));
    m_box4->setText(parts.value(3));
}

// Runs at each paint, so the dots follow the width: 224 gives 56, 112 and 168.
void IpAddressFrame::resetPointPos()
{
    const int w = width();
    m_dot1->move(w / 4, 0);
    m_dot2->move(w / 2, 0);
    m_dot3->move(3 * w / 4, 0);
}

void IpAddressFrame::setStyleSheet(const QString &) {}

void IpAddressFrame::paintEvent(QPaintEvent *event)
{
    resetPointPos();
    paintStyleSheetBackground(this);
    QWidget::paintEvent(event);
}

void IpAddressFrame::slotTextChanged(QString text)
{
    if (!text.isEmpty() && (text.endsWith(QLatin1Char(',')) || text.endsWith(QLatin1Char('+')))) {
        // setText calls this slot again for the shortened text, so the signals go out twice, both
        // times with the cleaned text.
        if (auto *box = qobject_cast<QLineEdit *>(sender()))
            box->setText(text.left(text.size() - 1));
    }
    emit signalTextchanged(joinedText());
    emit signalIpChanged();
}

void IpAddressFrame::slotTextEdit(QString)
{
    emit signalTextEdit(joinedText());
}

int compareIPv4(const QString &first, const QString &second)
{
    const QStringList left = first.split(QLatin1Char('.'));
    const QStringList right = second.split(QLatin1Char('.'));
    if (left.size() != 4 || right.size() != 4)
        return 1;
    for (int i = 0; i < 4; ++i) {
        const int a = left[i].toInt();
        const int b = right[i].toInt();
        if (a != b)
            return a > b ? 1 : -1;
    }
    return -1;
}

} // namespace COMMONUSELIB
