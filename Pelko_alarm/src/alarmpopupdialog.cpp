/*
 * Builds a small pop-up for the latest warning, entirely in code, and turns clicks on its buttons
 * into messages for the rest of the program. The constructor stacks a title row, a content grid
 * and a button row, then connects the three buttons to slots of the dialog. The detail and map
 * slots hide the dialog and send through the shared signal hubs, so it needs no knowledge of the
 * pages that react. One file-level pointer tracks the instance: createInstance() fills it,
 * existing() reads it and the destructor clears it.
 */
#include <Pelko_alarm/alarmpopupdialog.h>

#include <Pelko_alarm/alarmconfigsignals.h>

#include <Pelko_contactBridge/contactsignals.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace PELKO_ALARM_MODULE {

namespace {

// Lives until the process ends; set on the GUI thread only.
AlarmPopupDialog *s_popup = nullptr;

// The object name is what findChild() and style sheet selectors go by, so renaming one can break a
// lookup elsewhere. The parent owns the label.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int pointSize)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // font() gives a read-only reference, so a copy is changed and set back; the family stays the
    // inherited one.
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Leaves the size to the caller, as the two buttons made here differ in how they may grow.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setStyleSheet(QStringLiteral("border-image: url(:/images/pop_detail.png);\n"
                                         "color: rgb(255, 255, 255);"));
    return button;
}

} // namespace

AlarmPopupDialog::AlarmPopupDialog(QWidget *parent) : COMMONUSELIB::PopupAnimationDialog(parent)
{
    setObjectName(QStringLiteral("PELKO_ALARM_MODULE__AlarmPopupDialog"));
    setWindowTitle(tr("Form"));
    setFixedSize(296, 165);
    setStyleSheet(QString());

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(1);
    // Of the fixed width of 296 this leaves 296 - 15 - 1 = 280 pixels for the rows.
    verticalLayout->setContentsMargins(15, 1, 1, 1);

    auto *widgetTitle = new QWidget(this);
    widgetTitle->setObjectName(QStringLiteral("widget_title"));
    auto *horizontalLayout = new QHBoxLayout(widgetTitle);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    auto *title = new QLabel(tr("The latest warning"), widgetTitle);
    title->setObjectName(QStringLiteral("title"));
    QFont titleFont(QStringLiteral("微软雅黑"), 12);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    horizontalLayout->addWidget(title);
    // The expanding spacer takes the spare width and so keeps the close button at the right edge.
    horizontalLayout->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *closeBt = new QPushButton(widgetTitle);
    closeBt->setObjectName(QStringLiteral("closeBt"));
    closeBt->setFixedSize(18, 18);
    closeBt->setStyleSheet(QStringLiteral("border-image: url(:/images/pop_close_button.png);"));
    horizontalLayout->addWidget(closeBt);
    verticalLayout->addWidget(widgetTitle);

    auto *widgetContent = new QWidget(this);
    widgetContent->setObjectName(QStringLiteral("widget_content"));
    auto *gridLayout = new QGridLayout(widgetContent);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    auto *iconLabel = new QLabel(widgetContent);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    iconLabel->setFixedSize(59, 59);
    iconLabel->setStyleSheet(
        QStringLiteral("border-image: url(:/images/pop_background_picture.png);"));
    // Spans rows 0 and 1 of the first column, so the two labels stand one above the other beside
    // the icon.
    gridLayout->addWidget(iconLabel, 0, 0, 2, 1);
    gridLayout->addWidget(makeLabel(widgetContent, "deviceName", tr("DeviceName"), 9), 0, 1);
    gridLayout->addWidget(makeLabel(widgetContent, "alarmSubType", tr("AlarmSubType"), 9), 1, 1);
    verticalLayout->addWidget(widgetContent);

    auto *widgetBottom = new QWidget(this);
    widgetBottom->setObjectName(QStringLiteral("widget_bottom"));
    auto *horizontalLayout2 = new QHBoxLayout(widgetBottom);
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // Only the right margin is meant to change, but the call takes all four, so the others are
    // read back from the layout's current values.
    horizontalLayout2->setContentsMargins(horizontalLayout2->contentsMargins().left(),
                                          horizontalLayout2->contentsMargins().top(), 25,
                                          horizontalLayout2->contentsMargins().bottom());
    horizontalLayout2->addItem(
        new QSpacerItem(174, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QPushButton *detailBt = makeButton(widgetBottom, "detailBt", tr("Detail"));
    detailBt->setFixedSize(64, 27);
    horizontalLayout2->addWidget(detailBt);
    QPushButton *mapVideoBt = makeButton(widgetBottom, "pushButton_mapVideo", tr("MapVideo"));
    // The width is fixed but 27 is only the least height, so unlike the detail button this one may
    // grow taller.
    mapVideoBt->setFixedWidth(64);
    mapVideoBt->setMinimumHeight(27);
    horizontalLayout2->addWidget(mapVideoBt);
    verticalLayout->addWidget(widgetBottom);

    // A dynamic property: style sheets can match it and code can read it by name without knowing
    // this class.
    setProperty("pelko_popupDialog", true);
    connect(closeBt, &QPushButton::clicked, this, &AlarmPopupDialog::slotCloseBtClicked);
    connect(detailBt, &QPushButton::clicked, this, &AlarmPopupDialog::slotDetailBtClicked);
    connect(mapVideoBt, &QPushButton::clicked, this, &AlarmPopupDialog::slotMapVideoClicked);
    connect(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalAlarmFromServer, this,
            &AlarmPopupDialog::slotNewAlarmComing);
}

AlarmPopupDialog::~AlarmPopupDialog()
{
    // Only the registered dialog clears the pointer; destroying another one leaves it alone. Once
    // cleared, createInstance() can make a new dialog.
    if (s_popup == this)
        s_popup = nullptr;
}

// Repeated calls keep the first dialog. It gets no parent, so no other widget deletes it.
void AlarmPopupDialog::createInstance()
{
    if (!s_popup)
        s_popup = new AlarmPopupDialog;
}

// Null until createInstance() has run; unlike that method it never makes a dialog.
AlarmPopupDialog *AlarmPopupDialog::existing()
{
    return s_popup;
}

void AlarmPopupDialog::slotCloseBtClicked()
{
    // Hiding keeps the object and its connections, so the same instance can be shown again.
    hide();
}

void AlarmPopupDialog::slotDetailBtClicked()
{
    hide();
    // The page is asked for before the alarm is sent, so with direct connections the page's
    // handler has run by the time the alarm arrives. Keep this order.
    PELKO_CONTACTBRIDGE::ContactSignals::instance()->sendShowLatestAlarmCheckPage();
    AlarmConfigSignals::instance()->sendAlarmDetailCheck(m_alarmHint);
}

void AlarmPopupDialog::slotMapVideoClicked()
{
    hide();
    PELKO_CONTACTBRIDGE::ContactSignals::instance()->sendShowAlarmMapVideoPage(
        m_alarmHint.areaGuid, m_alarmHint.deviceId, true);
}

void AlarmPopupDialog::slotNewAlarmComing(const AlarmHint &alarmHint)
{
    // The pop-up is not shown yet: nothing decides when, or for which alarm.
    Q_UNUSED(alarmHint)
}

} // namespace PELKO_ALARM_MODULE
