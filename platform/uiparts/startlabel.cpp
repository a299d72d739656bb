#include <uiparts/startlabel.h>

#include <QPainter>

namespace UI_PARTS {

namespace {

const QColor kStarColor(0xE5, 0x48, 0x48);

} // namespace

StartLabel::StartLabel(QWidget *parent, Qt::WindowFlags flags) : QLabel(parent, flags) {}

StartLabel::StartLabel(const QString &text, QWidget *parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
{
}

StartLabel::~StartLabel() = default;

int StartLabel::starWidth() const
{
    return fontMetrics().horizontalAdvance(QLatin1Char('*')) + 3;
}

QSize StartLabel::sizeHint() const
{
    return QLabel::sizeHint() + QSize(starWidth(), 0);
}

QSize StartLabel::minimumSizeHint() const
{
    return QLabel::minimumSizeHint() + QSize(starWidth(), 0);
}

void StartLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // The star sits just before the text, wherever the alignment puts it.
    const QRect area = contentsRect();
    const int textWidth = fontMetrics().horizontalAdvance(text());
    int textLeft = area.left() + starWidth();
    if (alignment() & Qt::AlignRight)
        textLeft = area.right() - textWidth;
    else if (alignment() & Qt::AlignHCenter)
        textLeft = area.center().x() - textWidth / 2;
    QPainter painter(this);
    painter.setPen(kStarColor);
    const QRect starRect(qMax(area.left(), textLeft - starWidth()), area.top(), starWidth(),
                         area.height());
    painter.drawText(starRect, int(Qt::AlignVCenter | Qt::AlignLeft), QStringLiteral("*"));
}

} // namespace UI_PARTS
