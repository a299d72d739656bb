/*
 * Shows servers as a popup column of buttons, each holding its own copy of a server record.
 * addServer appends a button and a separator to two parallel lists, and resetGeometry lays both
 * out again after each change. A click hides the popup and then sends out a pointer to the clicked
 * button's record; loss of focus is signalled separately. The pointers handed out point into the
 * buttons, so clearServers ends their validity.
 */
#include <Pelko_digitalMatrix/serverselectwidget.h>

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QStyleOption>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

constexpr int EntryHeight = 30;
// An entry and the line under it.
constexpr int EntryPitch = EntryHeight + 1;
constexpr int TopMargin = 3;

} // namespace

ServerButton::ServerButton(QWidget *parent) : QPushButton(parent) {}

void ServerButton::setServerInfo(UServerInfo info)
{
    m_serverInfo = std::move(info);
    setText(m_serverInfo.name);
}

UServerInfo *ServerButton::serverInfo()
{
    return &m_serverInfo;
}

ServerSelectWidget::ServerSelectWidget(QWidget *parent) : QWidget(parent)
{
    setProperty("serverselectwidget", true);
    setWindowFlags(Qt::Popup);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(100.0);
    shadow->setXOffset(100.0);
    setGraphicsEffect(shadow);
    // Sized for no entry from the start, as after clearServers.
    resetGeometry(-1);
}

ServerSelectWidget::~ServerSelectWidget() = default;

void ServerSelectWidget::addServer(UServerInfo info)
{
    auto *button = new ServerButton(this);
    button->setServerInfo(std::move(info));
    // An entry that took the focus on a click would take it from the popup, and focusOutEvent
    // would signal that.
    button->setFocusPolicy(Qt::NoFocus);
    buttons.append(button);
    auto *separator = new QWidget(this);
    separator->setProperty("smallsplite", true);
    separators.append(separator);
    connect(button, &QPushButton::clicked, this, &ServerSelectWidget::slotServerSelected);
    resetGeometry(-1);
}

void ServerSelectWidget::clearServers()
{
    qDeleteAll(buttons);
    qDeleteAll(separators);
    buttons.clear();
    separators.clear();
    resetGeometry(-1);
}

// A width of -1 keeps the last button width. Three entries give a height of 31 * 3 + 3 = 96, with
// buttons at y 3, 34 and 65 and lines at 33 and 64. setGeometry also moves the popup to 0,0, so it
// has to be positioned after the last change.
void ServerSelectWidget::resetGeometry(int width)
{
    if (width > 0)
        buttonWidth = width;
    const int count = buttons.size();
    setGeometry(0, 0, buttonWidth + 2, EntryPitch * count + TopMargin);
    for (int i = 0; i < count; ++i) {
        buttons.at(i)->setGeometry(0, TopMargin + EntryPitch * i, buttonWidth, EntryHeight);
        // A line between two neighbours, none under the last.
        QWidget *separator = separators.at(i);
        if (i < separators.size() - 1) {
            separator->setGeometry(1, TopMargin + EntryHeight + EntryPitch * i, buttonWidth - 2, 1);
            separator->show();
        } else {
            separator->hide();
        }
    }
}

int ServerSelectWidget::serverCount() const
{
    return buttons.size();
}

UServerInfo *ServerSelectWidget::firstServer()
{
    return buttons.isEmpty() ? nullptr : buttons.first()->serverInfo();
}

UServerInfo *ServerSelectWidget::lastServer()
{
    return buttons.isEmpty() ? nullptr : buttons.last()->serverInfo();
}

UServerInfo *ServerSelectWidget::findServer(QString guid)
{
    for (ServerButton *button : qAsConst(buttons)) {
        if (button->serverInfo()->guid == guid)
            return button->serverInfo();
    }
    return nullptr;
}

void ServerSelectWidget::slotServerSelected()
{
    // Without a ServerButton as sender, the cast gives null and nothing is emitted.
    auto *button = qobject_cast<ServerButton *>(sender());
    if (!button)
        return;
    hide();
    emit sigServerSelected(button->serverInfo());
}

void ServerSelectWidget::focusOutEvent(QFocusEvent *)
{
    emit sigServerSelectedFO();
}

void ServerSelectWidget::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass gets its style-sheet background only when it draws PE_Widget
    // itself.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

ServerControlWidget::ServerControlWidget(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__ServerControlWidget"));
    resize(400, 300);
    setWindowTitle(tr("Form"));
}

} // namespace PELKO_DIGITALMATRIX_MODULE
