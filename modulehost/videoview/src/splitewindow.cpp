#include <modulehost/playerviewcore.h>
#include <modulehost/splitewindow.h>

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace MODULEHost {

namespace {

struct Choice
{
    const char *button;
    int count;
    void (SpliteWindow::*slot)();
};

// One button a split; two rows of three.
const Choice Choices[] = {
    {"_squareoneBtn", 1, &SpliteWindow::slotDivideOneScreen},
    {"_squaretwoBtn", 4, &SpliteWindow::slotDivideFourScreen},
    {"_squarethreeBtn", 9, &SpliteWindow::slotDivideNineScreen},
    {"_squarefourBtn", 16, &SpliteWindow::slotDivideSixteenScreen},
    {"_squarefiveBtn", 25, &SpliteWindow::slotDivideTwentyfiveScreen},
    {"_squaresixBtn", 36, &SpliteWindow::slotDivideThirtysixScreen},
};

QWidget *buttonRow(QWidget *parent, const char *name, const QMargins &margins, int first)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    auto *grid = new QGridLayout(row);
    grid->setHorizontalSpacing(15);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(margins);
    QFont labelFont = row->font();
    labelFont.setPointSize(10);
    for (int column = 0; column < 3; ++column) {
        const Choice &choice = Choices[first + column];
        auto *button = new QPushButton(row);
        button->setObjectName(QLatin1String(choice.button));
        button->setFixedSize(23, 17);
        button->setFocusPolicy(Qt::NoFocus);
        auto *label = new QLabel(QString::number(choice.count), row);
        label->setFixedWidth(23);
        label->setFont(labelFont);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(button, 0, column);
        grid->addWidget(label, 1, column);
    }
    return row;
}

} // namespace

SpliteWindow::SpliteWindow(QWidget *parent, bool emitOnly) : QWidget(parent), m_emitOnly(emitOnly)
{
    setObjectName(QStringLiteral("MODULEHost__SpliteWindow"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(119, 75);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(buttonRow(this, "widget", QMargins(10, 6, 10, 1), 0), 0, 0);
    grid->addWidget(buttonRow(this, "widget_2", QMargins(10, 1, 10, 3), 3), 1, 0);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    for (const Choice &choice : Choices)
        connect(findChild<QPushButton *>(QLatin1String(choice.button)), &QPushButton::clicked, this,
                choice.slot);
}

SpliteWindow::~SpliteWindow() = default;

void SpliteWindow::choose(int count)
{
    if (m_emitOnly)
        emit sigSpliteButtonClicked(count);
    else
        PlayerViewCore::instance()->spliteWindow(static_cast<SplitNum>(count));
    hide();
}

void SpliteWindow::slotDivideOneScreen()
{
    choose(SPLIT_1);
}

void SpliteWindow::slotDivideFourScreen()
{
    choose(SPLIT_4);
}

void SpliteWindow::slotDivideNineScreen()
{
    choose(SPLIT_9);
}

void SpliteWindow::slotDivideSixteenScreen()
{
    choose(SPLIT_16);
}

void SpliteWindow::slotDivideTwentyfiveScreen()
{
    choose(SPLIT_25);
}

void SpliteWindow::slotDivideThirtysixScreen()
{
    choose(SPLIT_36);
}

void SpliteWindow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Announced here and again by the hide: receivers take -1 as "closed".
    emit sigSpliteButtonClicked(-1);
    hide();
}

void SpliteWindow::paintEvent(QPaintEvent *event)
{
    // Painted by the global style sheet.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void SpliteWindow::hideEvent(QHideEvent *event)
{
    emit sigSpliteButtonClicked(-1);
    QWidget::hideEvent(event);
}

} // namespace MODULEHost
