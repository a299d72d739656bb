#include <uiparts/startlabel.h>

#include <QEvent>
#include <QPainter>

namespace UI_PARTS {

namespace {

const QColor kStarColor(0xE5, 0x48, 0x48);

} // namespace

StartLabel::StartLabel(QWidget *parent, Qt::WindowFlags flags) : QLabel(parent, flags)
{
    keepRoomForStar();
}

StartLabel::StartLabel(const QString &text, QWidget *parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
{
    keepRoomForStar();
}

StartLabel::~StartLabel() = default;

int StartLabel::starWidth() const
{
    return fontMetrics().horizontalAdvance(QLatin1Char('*')) + 3;
}

void StartLabel::keepRoomForStar()
{
    // A left margin as wide as the star: the text never starts under it, and
    // the size hints count it.
    if (contentsMargins().left() != starWidth())
        setContentsMargins(starWidth(), 0, 0, 0);
}

void StartLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        keepRoomForStar();
}

void StartLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // The star sits just before the text, wherever the alignment puts it.
    const QRect area = contentsRect();
    const int textWidth = fontMetrics().horizontalAdvance(text());
    int textLeft = area.left();
    if (alignment() & Qt::AlignRight)
        textLeft = area.right() - textWidth;
    else if (alignment() & Qt::AlignHCenter)
        textLeft = area.center().x() - textWidth / 2;
    QPainter painter(this);
    painter.setPen(kStarColor);
    const QRect starRect(qMax(0, textLeft - starWidth()), area.top(), starWidth(), area.height());
    painter.drawText(starRect, int(Qt::AlignVCenter | Qt::AlignLeft), QStringLiteral("*"));
}

} // namespace UI_PARTS
