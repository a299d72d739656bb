/*
 * Two bars for managing servers. The first shows one server: an icon, two hint texts and buttons
 * to connect, edit and delete, with the check mark of the connect button doubling as the
 * connection state. The second holds a checkable button for each server, listed in m_buttons, and
 * a button to add one. A click or setCurSelServerBt() leads to slotServerSelBtClicked(), which
 * unchecks the former button, announces the change and only then moves m_current. Both bars just
 * signal what was clicked and leave connecting, editing and adding to the receivers.
 */
#include <Pelko_commonUseLib/serveroperwidget.h>

#include "serverselbutton_p.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QVariant>

namespace COMMONUSELIB {

namespace {

QString trOper(const char *text)
{
    return QCoreApplication::translate("COMMONUSELIB::ServerOperWidget", text);
}

QString trSel(const char *text)
{
    return QCoreApplication::translate("COMMONUSELIB::ServerSelWidget", text);
}

// The tooltip arrives as an untranslated literal, marked at the call with QT_TR_NOOP, and is
// translated here in the context of ServerOperWidget.
QPushButton *makeStripButton(QWidget *parent, const char *name, const char *toolTip)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(31, 26);
    button->setIconSize(QSize(31, 26));
    button->setToolTip(trOper(toolTip));
    return button;
}

QLabel *makeHintLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // The font name is not ASCII, so it has to be decoded explicitly as UTF-8.
    QFont font(QString::fromUtf8("微软雅黑"));
    font.setWeight(QFont::Normal);
    label->setFont(font);
    label->setProperty("pelko_whitetextlabel", true);
    return label;
}

// A row layout without margins on the widget.
QHBoxLayout *flatRow(QWidget *widget, const char *name, int spacing)
{
    // Constructing the row on the widget makes it that widget's layout. A widget can have only
    // one, so call this once per widget; the inner rows therefore sit on a child made by
    // barWidget().
    auto *row = new QHBoxLayout(widget);
    row->setObjectName(QLatin1String(name));
    row->setSpacing(spacing);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

// The child that carries a bar's row, fixed at the bar's height.
QWidget *barWidget(QWidget *parent, const char *name, int height)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setFixedHeight(height);
    return bar;
}

// The width is fixed, so the gap neither grows nor shrinks. The layout takes ownership once the
// spacer is added.
QSpacerItem *fixedSpacer(int width)
{
    return new QSpacerItem(width, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

} // namespace

struct ServerOperWidget::Form
{
    QWidget *strip = nullptr;
    QLabel *iconLabel = nullptr;
    QLabel *serverConnectInfo = nullptr;
    QLabel *otherInfo = nullptr;
    QPushButton *connectServerBtn = nullptr;
    QPushButton *editServerBtn = nullptr;
    QPushButton *deleteServerBtn = nullptr;

    void setupUi(QWidget *widget)
    {
        widget->setObjectName(QStringLiteral("COMMONUSELIB__ServerOperWidget"));
        widget->resize(946, 39);
        widget->setFixedHeight(39);
        widget->setWindowTitle(
            trOper(QT_TRANSLATE_NOOP("COMMONUSELIB::ServerOperWidget", "ServerOperWidget")));
        auto *outer = flatRow(widget, "horizontalLayout_2", 0);
        strip = barWidget(widget, "widget", 39);
        outer->addWidget(strip);
        auto *row = flatRow(strip, "horizontalLayout", 6);
        row->addItem(fixedSpacer(40));
        iconLabel = new QLabel(strip);
        iconLabel->setObjectName(QStringLiteral("iconLabel"));
        iconLabel->setFixedSize(24, 24);
        iconLabel->setAutoFillBackground(true);
        row->addWidget(iconLabel);
        row->addItem(fixedSpacer(10));
        serverConnectInfo = makeHintLabel(strip, "serverConnectInfo");
        serverConnectInfo->setFixedSize(250, 39);
        row->addWidget(serverConnectInfo);
        row->addItem(fixedSpacer(40));
        otherInfo = makeHintLabel(strip, "otherInfo");
        otherInfo->setFixedHeight(39);
        otherInfo->setMinimumWidth(400);
        otherInfo->setMaximumWidth(10000);
        row->addWidget(otherInfo);
        // Shares the spare width with otherInfo, whose maximum is high, and keeps the three
        // buttons at the right end.
        row->addItem(new QSpacerItem(162, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        connectServerBtn = makeStripButton(strip, "connectServerBtn", QT_TR_NOOP("server switch"));
        // As laid out by the form: the maximum one pixel narrower than the minimum.
        connectServerBtn->setMinimumSize(31, 26);
        connectServerBtn->setMaximumSize(30, 26);
        // The check mark stores the connection state that isServerConnectOK() and
        // getServerStatus() read.
        connectServerBtn->setCheckable(true);
        row->addWidget(connectServerBtn);
        editServerBtn = makeStripButton(strip, "editServerBtn", QT_TR_NOOP("Edit server"));
        row->addWidget(editServerBtn);
        deleteServerBtn = makeStripButton(strip, "deleteServerBtn", QT_TR_NOOP("Delete server"));
        row->addWidget(deleteServerBtn);
        row->addItem(fixedSpacer(15));
    }
};

// The tooltips must be set before init() runs, because its call of setServerConnectOk(false)
// already shows one of them.
ServerOperWidget::ServerOperWidget(QWidget *parent)
    : QWidget(parent), m_form(std::make_unique<Form>()),
      m_connectedToolTip(
          trOper(QT_TRANSLATE_NOOP("COMMONUSELIB::ServerOperWidget", "Disconnect server"))),
      m_notConnectedToolTip(
          trOper(QT_TRANSLATE_NOOP("COMMONUSELIB::ServerOperWidget", "Connect server")))
{
    m_form->setupUi(this);
    init();
}

ServerOperWidget::~ServerOperWidget() = default;

void ServerOperWidget::init()
{
    m_form->strip->setProperty("pelko_blueStrip", true);
    m_form->connectServerBtn->setProperty("pelko_connectServer", true);
    m_form->editServerBtn->setProperty("pelko_editServer", true);
    m_form->deleteServerBtn->setProperty("pelko_deleteServer", true);
    setServerConnectOk(false);
    m_form->serverConnectInfo->setText(
        trOper(QT_TRANSLATE_NOOP("COMMONUSELIB::ServerOperWidget", "Server not connect yet!")));
    // Qt flips the check mark of a checkable button before it emits clicked(). A receiver that
    // asks isServerConnectOK() therefore sees the flipped state, which lasts until
    // setServerConnectOk() sets the actual one.
    connect(m_form->connectServerBtn, &QPushButton::clicked, this,
            &ServerOperWidget::signalConnectServerBtClicked);
    connect(m_form->editServerBtn, &QPushButton::clicked, this,
            &ServerOperWidget::signalEditServerBtClicked);
    connect(m_form->deleteServerBtn, &QPushButton::clicked, this,
            &ServerOperWidget::signalDeleteServerBtClicked);
}

// Keeps the three signs of the state together: icon, tooltip and check mark. Setting the check
// mark from code emits no clicked(), so signalConnectServerBtClicked is not sent and a receiver
// may call this without starting a loop.
void ServerOperWidget::setServerConnectOk(bool ok)
{
    m_form->iconLabel->setStyleSheet(
        ok ? QStringLiteral("image: url(:/serverSetup/serverConnect)")
           : QStringLiteral("image: url(:/serverSetup/serverDisconnect)"));
    m_form->connectServerBtn->setToolTip(ok ? m_connectedToolTip : m_notConnectedToolTip);
    m_form->connectServerBtn->setChecked(ok);
}

bool ServerOperWidget::isServerConnectOK()
{
    return m_form->connectServerBtn->isChecked();
}

void ServerOperWidget::setConnectServerHint(const QString &hint)
{
    m_form->serverConnectInfo->setText(hint);
}

void ServerOperWidget::setOtherHint(const QString &hint)
{
    m_form->otherInfo->setText(hint);
}

// Adds a further dynamic property for style sheets to select on; the one set in init() stays true
// beside it. Qt may not re-apply a style sheet when a property changes, so this is best called
// before the widget is first shown. The same holds for the two setters below.
void ServerOperWidget::setConnectServerBtProperty(const char *name)
{
    m_form->connectServerBtn->setProperty(name, true);
}

void ServerOperWidget::setEditServerBtProperty(const char *name)
{
    m_form->editServerBtn->setProperty(name, true);
}

void ServerOperWidget::setDeleteServerBtProperty(const char *name)
{
    m_form->deleteServerBtn->setProperty(name, true);
}

// Only stores the texts. The tooltip on the button changes with the next setServerConnectOk().
void ServerOperWidget::setConnectServerBtToolTip(const QString &connected,
                                                 const QString &notConnected)
{
    m_connectedToolTip = connected;
    m_notConnectedToolTip = notConnected;
}

// A button that is not checkable cannot hold a check mark. From here on isServerConnectOK()
// returns false and getServerStatus() starts with "0", while the icon and tooltip still follow
// setServerConnectOk().
void ServerOperWidget::setConnectServerBtUncheckable()
{
    m_form->connectServerBtn->setCheckable(false);
}

// Joins the parts with a colon and two spaces: "Gate", "host" and 8000 give "Gate:host  8000".
QString ServerOperWidget::generateServerDescribe(const QString &name, const QString &ip, int port)
{
    return name + QLatin1Char(':') + ip + QStringLiteral("  ") + QString::number(port);
}

// The positions are fixed: first "1" or "0" for the check mark, then the connection hint, then the
// other hint.
QStringList ServerOperWidget::getServerStatus()
{
    return {m_form->connectServerBtn->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
            m_form->serverConnectInfo->text(), m_form->otherInfo->text()};
}

// ---- server selector -------------------------------------------------------

ServerSelButton::ServerSelButton(QWidget *parent) : QPushButton(parent)
{
    setCheckable(true);
    setFixedSize(130, 30);
    setProperty("pelko_serverSelWtSelBt", true);
    connect(this, &QPushButton::clicked, this, &ServerSelButton::slotClicked);
}

// Qt has already toggled the button when this runs, so a click on the checked one would leave it
// unchecked. Unchecking the former button is left to ServerSelWidget, as this button does not know
// the others.
void ServerSelButton::slotClicked(bool)
{
    // A click on the checked server keeps it checked.
    setChecked(true);
    emit signalServerSelBtClicked(this);
}

void ServerSelButton::paintEvent(QPaintEvent *event)
{
    // The block ends the painter before the base class paints, since only one painter may be
    // active on a widget at a time. The base class then draws over the line.
    if (isChecked()) {
        QPainter painter(this);
        painter.setPen(QPen(QColor(21, 143, 218), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // The pen is 3 px wide and centred two rows above the bottom: at the fixed height of 30
        // the line lies around row 28 and just fits.
        painter.drawLine(0, height() - 2, width(), height() - 2);
    }
    QPushButton::paintEvent(event);
}

struct ServerSelWidget::Form
{
    QWidget *bar = nullptr;
    QWidget *serverSelBtsWt = nullptr;
    QHBoxLayout *buttonRow = nullptr;
    QPushButton *addServerBt = nullptr;

    void setupUi(QWidget *widget)
    {
        widget->setObjectName(QStringLiteral("COMMONUSELIB__ServerSelWidget"));
        widget->resize(504, 40);
        widget->setFixedHeight(40);
        widget->setWindowTitle(
            trSel(QT_TRANSLATE_NOOP("COMMONUSELIB::ServerSelWidget", "ServerSelWidget")));
        auto *outer = flatRow(widget, "horizontalLayout", 0);
        bar = barWidget(widget, "widget", 40);
        outer->addWidget(bar);
        auto *row = flatRow(bar, "horizontalLayout_2", 0);
        row->addItem(fixedSpacer(10));
        serverSelBtsWt = barWidget(bar, "serverSelBtsWt", 40);
        row->addWidget(serverSelBtsWt);
        buttonRow = flatRow(serverSelBtsWt, "horizontalLayout_3", 12);
        // Stays the last item of the row. Server buttons are inserted before it, so they gather on
        // the left.
        buttonRow->addItem(new QSpacerItem(311, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        addServerBt = new QPushButton(bar);
        addServerBt->setObjectName(QStringLiteral("addServerBt"));
        addServerBt->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        addServerBt->setFixedSize(130, 30);
        addServerBt->setIconSize(QSize(20, 20));
        row->addWidget(addServerBt);
        row->addItem(fixedSpacer(10));
    }
};

ServerSelWidget::ServerSelWidget(QWidget *parent)
    : QWidget(parent), m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    init();
}

ServerSelWidget::~ServerSelWidget() = default;

void ServerSelWidget::init()
{
    // A style sheet without a selector covers the child widgets as well as the bar itself.
    m_form->bar->setStyleSheet(QStringLiteral("border-bottom: 1px solid rgb(167,167,167);"));
    m_form->addServerBt->setProperty("pelko_serverSelWtAddBt", true);
    m_form->addServerBt->setIcon(QIcon(QStringLiteral(":/serverSetup/addServer")));
    m_form->addServerBt->setText(
        trSel(QT_TRANSLATE_NOOP("COMMONUSELIB::ServerSelWidget", "Add Server")));
    connect(m_form->addServerBt, &QPushButton::clicked, this,
            &ServerSelWidget::signalAddServerBtClicked);
}

void ServerSelWidget::addServer(const QString &guid, const QString &name)
{
    auto *button = new ServerSelButton(m_form->serverSelBtsWt);
    button->setGuid(guid);
    button->setText(name);
    // The count is read before the button is appended. With two servers it is 2, the place of the
    // trailing spacer, so the new button goes between the second one and the spacer. Appending
    // first would put it behind the spacer.
    m_form->buttonRow->insertWidget(m_buttons.size(), button);
    // Neither checks nor selects the button. Equal guids are not refused, but getServerIndex()
    // finds only the first of them.
    m_buttons.append(button);
    connect(button, &ServerSelButton::signalServerSelBtClicked, this,
            &ServerSelWidget::slotServerSelBtClicked);
}

void ServerSelWidget::updateServerName(const QString &guid, const QString &name)
{
    const int index = getServerIndex(guid);
    if (index >= 0)
        m_buttons.at(index)->setText(name);
}

// An unknown guid gives index -1 and nothing happens.
void ServerSelWidget::deleteServer(const QString &guid)
{
    const int index = getServerIndex(guid);
    if (index >= 0)
        deleteServer(index);
}

void ServerSelWidget::deleteServer(int index)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    ServerSelButton *button = m_buttons.takeAt(index);
    // The pointer must not outlive the button. No other server is chosen in its place and no
    // selection signal is sent, so getCurServerGuid() returns an empty string until the next
    // selection.
    if (button == m_current)
        m_current = nullptr;
    // The deletion waits for the event loop, because a receiver may delete a server while that
    // button's own click is still being handled.
    button->deleteLater();
}

int ServerSelWidget::getServerCount()
{
    return m_buttons.size();
}

QString ServerSelWidget::getCurServerGuid()
{
    return m_current ? m_current->guid() : QString();
}

int ServerSelWidget::getServerIndex(const QString &guid)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i)->guid() == guid)
            return i;
    }
    return -1;
}

void ServerSelWidget::setCurSelServerBt(int index)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    // slotServerSelBtClicked() only unchecks the former button; after a real click the new one is
    // already checked, so here it has to be done first.
    m_buttons.at(index)->setChecked(true);
    slotServerSelBtClicked(m_buttons.at(index));
}

void ServerSelWidget::setCurSelServerBtToFirst()
{
    setCurSelServerBt(0);
}

// With no servers the index is -1, which setCurSelServerBt() ignores, just as it ignores index 0
// in an empty list.
void ServerSelWidget::setCurSelServerBtToLast()
{
    setCurSelServerBt(m_buttons.size() - 1);
}

void ServerSelWidget::slotServerSelBtClicked(ServerSelButton *button)
{
    // Choosing the current server again sends no signal.
    if (!button || button == m_current)
        return;
    QString previous;
    if (m_current) {
        previous = m_current->guid();
        m_current->setChecked(false);
    }
    // A receiver may wait for the server meanwhile: the server may be
    // deleted, or another one chosen, during that wait.
    const quint64 selection = ++m_selections;
    emit signalServerSelChanged(previous, button->guid());
    // If the counter was 4, this call takes 5. A selection made by a receiver takes 6 and sets
    // m_current itself, so this call sees 5 against 6 and leaves that choice alone. If the numbers
    // agree but the button was deleted meanwhile, it is no longer in m_buttons and nothing is
    // current. The pointer is only compared here, not followed.
    if (selection == m_selections)
        m_current = m_buttons.contains(button) ? button : nullptr;
}

} // namespace COMMONUSELIB
