/*
 * Shows servers as a horizontal row of checkable buttons and reports the chosen one. Each button
 * keeps its server's record, sizes itself to the name and paints a bar while checked. The row
 * widget holds the buttons in a list whose order is the order on screen; clicks and the first or
 * last selection end in sigServerSelect, while the lookups by guid and ip only change the check
 * marks. The buttons get their places when the row is painted, not when they are added.
 */
#include <Pelko_storage/storageserverbutton.h>

#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVariant>

namespace PELKO_STORAGE_MODULE {

namespace {

constexpr int ButtonHeight = 30;
// Before a record sizes it, and the least for a short name.
constexpr int InitialButtonWidth = 142;
constexpr int MinButtonWidth = 130;
// The text's width plus this keeps a long name clear of the button's edges.
constexpr int TextMargin = 3;
// The bar that marks the checked server: 3 pixels of blue, 2 above the bottom.
constexpr int BarWidth = 3;
constexpr int BarOffset = 2;
const QColor &barColor()
{
    static const QColor color(21, 143, 218);
    return color;
}

} // namespace

StorageServerButton::StorageServerButton(QWidget *parent) : QPushButton(parent)
{
    setProperty("storageServerButton", true);
    setFixedHeight(ButtonHeight);
    setFixedWidth(InitialButtonWidth);
}

void StorageServerButton::setServerInfo(UServerInfo info)
{
    m_serverInfo = std::move(info);
    setText(m_serverInfo.name);
    // The widest of three values wins: a 100 pixel name at 9 points with 10 characters gives 90
    // and 103, so the minimum of 130 holds, while a 200 pixel name gives 203. A font sized in
    // pixels reports a point size of -1, which leaves the choice to the other two.
    const int byPoints = font().pointSize() * m_serverInfo.name.size();
    const int byText = fontMetrics().horizontalAdvance(m_serverInfo.name) + TextMargin;
    setFixedWidth(qMax(qMax(byPoints, byText), MinButtonWidth));
}

void StorageServerButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    // Over the button's own painting, which would cover it where the style
    // fills the button.
    if (isChecked()) {
        QPainter painter(this);
        painter.setPen(QPen(barColor(), BarWidth, Qt::SolidLine));
        painter.drawLine(0, height() - BarOffset, width(), height() - BarOffset);
    }
}

ButtonScrollWidget::ButtonScrollWidget(QWidget *parent) : QWidget(parent) {}

void ButtonScrollWidget::addServerButton(UServerInfo info)
{
    auto *button = new StorageServerButton(this);
    button->setCheckable(true);
    connect(button, &QPushButton::clicked, this, &ButtonScrollWidget::slotServerButtonSelected);
    button->setServerInfo(std::move(info));
    m_buttons.append(button);
    // A child added to a visible parent stays hidden, so a repaint is requested: paintEvent places
    // and shows it.
    update();
}

void ButtonScrollWidget::clearServerButtons()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
}

// Emits no signal, so the caller has to act on the returned record. Without a match every button
// ends unchecked and the result is null.
PUServerInfo ButtonScrollWidget::selectServerByGuid(const QString &guid)
{
    for (StorageServerButton *button : qAsConst(m_buttons)) {
        if (button->serverInfo()->guid == guid) {
            button->setChecked(true);
            return button->serverInfo();
        }
        button->setChecked(false);
    }
    return nullptr;
}

void ButtonScrollWidget::checkServerByIp(const UServerInfo &info)
{
    for (StorageServerButton *button : qAsConst(m_buttons))
        button->setChecked(button->serverInfo()->ip == info.ip);
}

// A null choice unchecks the whole row.
void ButtonScrollWidget::selectOnly(StorageServerButton *chosen)
{
    for (StorageServerButton *button : qAsConst(m_buttons))
        button->setChecked(button == chosen);
}

void ButtonScrollWidget::selectFirstServer()
{
    if (m_buttons.isEmpty())
        return;
    selectOnly(m_buttons.first());
    emit sigServerSelect(m_buttons.first()->serverInfo());
}

void ButtonScrollWidget::selectLastServer()
{
    if (m_buttons.isEmpty())
        return;
    selectOnly(m_buttons.last());
    emit sigServerSelect(m_buttons.last()->serverInfo());
}

void ButtonScrollWidget::slotServerButtonSelected()
{
    auto *sender = qobject_cast<StorageServerButton *>(this->sender());
    const bool known = m_buttons.contains(sender);
    // The click has already toggled the button, so checking it again keeps a second click on the
    // chosen server from unchecking it. An unknown sender clears the row and reports null.
    selectOnly(known ? sender : nullptr);
    update();
    emit sigServerSelect(known ? sender->serverInfo() : nullptr);
}

void ButtonScrollWidget::paintEvent(QPaintEvent *event)
{
    int x = 0;
    for (StorageServerButton *button : qAsConst(m_buttons)) {
        const QRect place(x, 0, button->width(), ButtonHeight);
        // Geometry is set only when it differs, so painting an unchanged row moves nothing. Widths
        // of 130 and 203 put the buttons at 0 and 130.
        if (button->geometry() != place)
            button->setGeometry(place);
        button->show();
        x += button->width();
    }
    QWidget::paintEvent(event);
}

ServerSelectScrollWdt::ServerSelectScrollWdt(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PELKO_STORAGE_MODULE__ServerSelectScrollWdt"));
    setWindowTitle(QStringLiteral("Form"));
    resize(752, 232);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("_buttonScrollArea"));
    area->setWidgetResizable(true);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    auto *contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 570, 212);
    area->setWidget(contents);
    grid->addWidget(area, 0, 0);
    const char *names[] = {"pushButton", "pushButton_2"};
    for (int column = 1; column <= 2; ++column) {
        auto *button = new QPushButton(QStringLiteral("PushButton"), this);
        button->setObjectName(QLatin1String(names[column - 1]));
        grid->addWidget(button, 0, column);
    }
}

} // namespace PELKO_STORAGE_MODULE
