#include <modulehost/panelbutton.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace MODULEHost {

namespace {
// The hovered title sits above the description, which starts this far below
// the title's top and uses nearly the tile's width, so that the longest
// description needs no more than three lines.
constexpr int kHoverTitleY = 25;
constexpr int kTitleToDescription = 31;
constexpr int kDescriptionX = 12;
constexpr int kDescriptionWidth = 206;
// A pressed tile sinks by this much.
constexpr int kPressShift = 2;
} // namespace

PanelButton::PanelButton(QWidget *parent) : QWidget(parent), m_flag(TABFLAG(0))
{
    setObjectName(QStringLiteral("MODULEHost__PanelButton"));
    setWindowTitle(QStringLiteral("Form"));
    resize(230, 135);

    m_btnTitleLabel = new QLabel(this);
    m_btnTitleLabel->setObjectName(QStringLiteral("_btnTitleLabel"));
    m_btnTitleLabel->setGeometry(35, 80, 170, 40);
    m_btnTitleLabel->setFixedSize(170, 40);
    m_btnTitleLabel->setAlignment(Qt::AlignCenter);
    m_btnTitleLabel->setFrameShape(QFrame::NoFrame);
    m_btnTitleLabel->setWordWrap(true); // long titles take two lines

    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("_iconLabel"));
    m_iconLabel->setGeometry(30, 0, 170, 125);
    m_iconLabel->setFixedSize(170, 125);
    m_iconLabel->setFrameShape(QFrame::NoFrame);

    m_desLabel = new QLabel(this);
    m_desLabel->setObjectName(QStringLiteral("_desLabel"));
    m_desLabel->setGeometry(kDescriptionX, kHoverTitleY + kTitleToDescription, kDescriptionWidth,
                            51);
    m_desLabel->setAlignment(Qt::AlignCenter);
    m_desLabel->setWordWrap(true);
    m_desLabel->setScaledContents(true);

    // The title stays above the picture.
    m_iconLabel->lower();
    setMouseTracking(true);
    m_desLabel->hide();
}

PanelButton::~PanelButton() = default;

void PanelButton::setTitle(const QString &title)
{
    m_btnTitleLabel->setText(title);
}

void PanelButton::setDescription(const QString &description)
{
    m_desLabel->setText(description);
}

void PanelButton::setTabFlag(TABFLAG flag)
{
    m_flag = flag;
}

void PanelButton::enterEvent(QEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    m_iconLabel->hide();
    // The whole description shows: a long one lifts the title.
    const int textHeight = m_desLabel->heightForWidth(kDescriptionWidth);
    const int titleY = qMax(0, qMin(kHoverTitleY, height() - kTitleToDescription - textHeight));
    m_btnTitleLabel->move(m_btnTitleLabel->x(), titleY);
    m_desLabel->setGeometry(kDescriptionX, titleY + kTitleToDescription, kDescriptionWidth,
                            textHeight);
    m_desLabel->show();
    QWidget::enterEvent(event);
}

void PanelButton::leaveEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    m_iconLabel->show();
    m_desLabel->hide();
    m_btnTitleLabel->move(m_btnTitleLabel->x(), height() - m_btnTitleLabel->height());
    QWidget::leaveEvent(event);
}

void PanelButton::mousePressEvent(QMouseEvent *event)
{
    const QRect g = geometry();
    setGeometry(g.x() + kPressShift, g.y() + kPressShift, g.width() - 2 * kPressShift,
                g.height() - 2 * kPressShift);
    event->accept();
}

void PanelButton::mouseReleaseEvent(QMouseEvent *event)
{
    setCursor(Qt::ArrowCursor);
    const QRect g = geometry();
    setGeometry(g.x() - kPressShift, g.y() - kPressShift, g.width() + 2 * kPressShift,
                g.height() + 2 * kPressShift);
    emit sigShowOneTab(m_flag);
    event->accept();
}

void PanelButton::paintEvent(QPaintEvent *)
{
    // Lets the global style sheet paint the tile's background.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

} // namespace MODULEHost
