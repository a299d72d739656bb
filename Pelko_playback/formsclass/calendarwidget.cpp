/*
 * Builds a month calendar and a panel that puts it above a local, remote or storage choice and a
 * search button. The calendar keeps a date whose month is on show and a selected date, and this
 * code keeps both in the same month and year. Arrow clicks and presses on day cells change those
 * dates, then updatedate redraws the 42 cells and the labels from them. A search click leaves the
 * panel as a signal without data, so a receiver asks the panel for the date and source.
 */
#include <Pelko_playback/calendarwidget.h>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStyleOption>
#include <QVBoxLayout>

namespace PELKO_PLAYBACK_MODULE {

namespace {

// Relative path, so the images are found only when the process's working directory contains
// config/qss.
const char ImagePath[] = "./config/qss/style_1/images/";

// Builds the whole style sheet for one day cell. The extra text lands after the semicolon, so it
// must be a complete declaration: the invalid image with a grey colour gives
// border-image:url(./config/qss/style_1/images/calendaritem_invalid.png);color:rgb(150,150,150).
QString cellSheet(const char *image, const char *extra = "")
{
    return QStringLiteral("border-image:url(%1%2);%3")
        .arg(QLatin1String(ImagePath), QLatin1String(image), QLatin1String(extra));
}

QPushButton *arrowButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(7, 12);
    return button;
}

QLabel *centredLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A QWidget subclass does not draw its style sheet background by itself; drawing PE_Widget through
// the style does that. The painter is local, so it has finished with the widget before the caller
// goes on painting.
void paintStyledBackground(QWidget *widget)
{
    QStyleOption option;
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

} // namespace

PelkoCalendar::PelkoCalendar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PELKO_PLAYBACK_MODULE__PelkoCalendar"));
    setWindowTitle(QStringLiteral("Form"));
    resize(200, 231);
    setMinimumSize(200, 225);
    setMaximumSize(200, 266);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("widget"));
    header->setFixedHeight(33);
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *headerLayout = new QGridLayout(header);
    headerLayout->setObjectName(QStringLiteral("gridLayout_2"));
    headerLayout->setSpacing(0);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    auto *reduceMonthBtn = arrowButton(QStringLiteral("_reduceMonth"), header);
    m_monthLabel = centredLabel(QStringLiteral("_monthLable"), QString(), header);
    auto *addMonthBtn = arrowButton(QStringLiteral("_addMonth"), header);
    auto *reduceYearBtn = arrowButton(QStringLiteral("_reduceYear"), header);
    m_yearLabel = centredLabel(QStringLiteral("_yearLabel"), QString(), header);
    auto *addYearBtn = arrowButton(QStringLiteral("_addYear"), header);
    m_monthLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_yearLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    headerLayout->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed), 0, 0);
    headerLayout->addWidget(reduceMonthBtn, 0, 1);
    headerLayout->addWidget(m_monthLabel, 0, 2);
    headerLayout->addWidget(addMonthBtn, 0, 3);
    headerLayout->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed), 0, 4);
    headerLayout->addWidget(reduceYearBtn, 0, 5);
    headerLayout->addWidget(m_yearLabel, 0, 6);
    headerLayout->addWidget(addYearBtn, 0, 7);
    headerLayout->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed), 0, 8);
    grid->addWidget(header, 0, 0);

    auto *weekdays = new QWidget(this);
    weekdays->setObjectName(QStringLiteral("widget_2"));
    weekdays->setFixedHeight(21);
    auto *weekLayout = new QGridLayout(weekdays);
    weekLayout->setObjectName(QStringLiteral("gridLayout_3"));
    weekLayout->setSpacing(0);
    weekLayout->setContentsMargins(0, 0, 0, 0);
    // Sunday comes first because firstShownDay starts the grid on a Sunday; change both together.
    // The macro only marks the strings for extraction, and tr() looks them up below, so each text
    // is also a translation key.
    static const char *const names[] = {
        QT_TRANSLATE_NOOP("PELKO_PLAYBACK_MODULE::PelkoCalendar", "SUN"),
        QT_TRANSLATE_NOOP("PELKO_PLAYBACK_MODULE::PelkoCalendar", "MON"),
        QT_TRANSLATE_NOOP("PELKO_PLAYBACK_MODULE::PelkoCalendar", "TUE"),
        QT_TRANSLATE_NOOP("PELKO_PLAYBACK_MODULE::PelkoCalendar", "WED"),
        QT_TRANSLATE_NOOP("PELKO_PLAYBACK_MODULE::PelkoCalendar", "THR"),
        QT_TRANSLATE_NOOP("PELKO_PLAYBACK_MODULE::PelkoCalendar", "FRI"),
        QT_TRANSLATE_NOOP("PELKO_PLAYBACK_MODULE::PelkoCalendar", "SAT")};
    for (int i = 0; i < 7; ++i) {
        QLabel *label =
            centredLabel(i == 0 ? QStringLiteral("label") : QStringLiteral("label_%1").arg(i + 1),
                         tr(names[i]), weekdays);
        QFont font = label->font();
        font.setPointSize(8);
        label->setFont(font);
        weekLayout->addWidget(label, 0, i);
    }
    grid->addWidget(weekdays, 1, 0);

    auto *days = new QVBoxLayout;
    days->setObjectName(QStringLiteral("verticalLayout"));
    days->setSpacing(0);
    // Seven 28-pixel buttons plus side margins of 1 and 2 take 199 pixels, which fits the
    // 200-pixel width.
    days->setContentsMargins(1, 0, 2, 4);
    for (int row = 0; row < 6; ++row) {
        auto *line = new QHBoxLayout;
        line->setObjectName(row == 0 ? QStringLiteral("horizontalLayout")
                                     : QStringLiteral("horizontalLayout_%1").arg(row + 1));
        line->setSpacing(0);
        for (int column = 0; column < 7; ++column) {
            auto *button = new QPushButton(QStringLiteral("PushButton"), this);
            // Row and column are single digits, so each name is unique; row 2, column 3 gives
            // _date23. The lookup further down rebuilds the same name and uses the result
            // unchecked, so the two patterns must stay identical.
            button->setObjectName(QStringLiteral("_date%1%2").arg(row).arg(column));
            button->setFixedSize(28, 28);
            button->setCheckable(true);
            line->addWidget(button);
        }
        days->addLayout(line);
    }
    grid->addLayout(days, 2, 0);

    // Style sheets can select on dynamic properties like these. Setting them during construction
    // matters, as a later change would not restyle a widget already polished.
    m_monthLabel->setProperty("calendarlabel", true);
    m_yearLabel->setProperty("calendarlabel", true);
    // Slots run in connection order, so the date has moved before updateLabel reads it.
    connect(addMonthBtn, &QPushButton::clicked, this, &PelkoCalendar::addMonth);
    connect(addMonthBtn, &QPushButton::clicked, this, &PelkoCalendar::updateLabel);
    connect(reduceMonthBtn, &QPushButton::clicked, this, &PelkoCalendar::reduceMonth);
    connect(reduceMonthBtn, &QPushButton::clicked, this, &PelkoCalendar::updateLabel);
    connect(addYearBtn, &QPushButton::clicked, this, &PelkoCalendar::addYear);
    connect(addYearBtn, &QPushButton::clicked, this, &PelkoCalendar::updateLabel);
    connect(reduceYearBtn, &QPushButton::clicked, this, &PelkoCalendar::reduceYear);
    connect(reduceYearBtn, &QPushButton::clicked, this, &PelkoCalendar::updateLabel);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            auto *button =
                findChild<QPushButton *>(QStringLiteral("_date%1%2").arg(row).arg(column));
            // Row-by-row order puts a button at index row * 7 + column, so _date23 is entry 17.
            // updatedate relies on this to lay out consecutive days.
            m_dayButtons.push_back(button);
            button->installEventFilter(this);
        }
    }
    // Both dates start on the same day, which sets up the shared month that eventFilter depends
    // on. updatedate can run only now, once the labels and m_dayButtons are filled.
    m_showDate = m_selectedDate = QDate::currentDate();
    updatedate();
    addYearBtn->setProperty("calendarright", true);
    addMonthBtn->setProperty("calendarright", true);
    reduceMonthBtn->setProperty("calendarleft", true);
    reduceYearBtn->setProperty("calendarleft", true);
    updateLabel();
}

PelkoCalendar::~PelkoCalendar() = default;

// Zero-padded year, month and day without separators: 5 March 2024 becomes 20240305.
QString PelkoCalendar::getSelectedDate() const
{
    return m_selectedDate.toString(QStringLiteral("yyyyMMdd"));
}

// Steps back to the 1st, then by its weekday number, where Qt counts Monday as 1 and Sunday as 7.
// The result is a Sunday before the 1st: 1 May 2024, a Wednesday, gives 28 April. If the 1st is
// itself a Sunday, a full week of the previous month leads the grid, and 7 + 31 days still fit in
// 42 cells.
QDate PelkoCalendar::firstShownDay(const QDate &dayOfMonth)
{
    const QDate first = dayOfMonth.addDays(1 - dayOfMonth.day());
    return first.addDays(-first.dayOfWeek());
}

// Moves both dates by the same amount so they stay in one month. Clamping is not undone on the way
// back: 31 January goes to the end of February, and then to that same day number in January.
void PelkoCalendar::moveMonths(int months)
{
    // QDate::addMonths clamps the day to the end of the target month.
    m_showDate = m_showDate.addMonths(months);
    m_selectedDate = m_selectedDate.addMonths(months);
    updatedate();
}

void PelkoCalendar::addMonth()
{
    moveMonths(1);
}

void PelkoCalendar::reduceMonth()
{
    moveMonths(-1);
}

void PelkoCalendar::addYear()
{
    moveMonths(12);
}

void PelkoCalendar::reduceYear()
{
    moveMonths(-12);
}

// Needs m_dayButtons to hold at least DayCount entries. For May 2024 cells 0 to 2 show 28 to 30
// April, cell 3 is 1 May, cell 33 is 31 May and the rest run to 8 June.
void PelkoCalendar::updatedate()
{
    const QDate start = firstShownDay(m_showDate);
    const QString valid = cellSheet("calendaritem_valid.png");
    const QString invalid = cellSheet("calendaritem_invalid.png", "color:rgb(150,150,150)");
    const QString checked = cellSheet("calendaritem_checked.png");
    for (int i = 0; i < DayCount; ++i) {
        const QDate day = start.addDays(i);
        QPushButton *button = m_dayButtons[size_t(i)];
        // eventFilter acts only on objects carrying this flag, and reads the date property set
        // below to learn which day was pressed.
        button->setProperty("isCalendarButton", true);
        // Comparing month numbers is enough, since 42 days cannot reach the same month of another
        // year.
        QString sheet = day.month() != m_showDate.month() ? invalid : valid;
        button->setText(QString::number(day.day()));
        button->setProperty("date", day);
        const bool selected = day == m_selectedDate;
        // Set on every cell, not just the selected one, so that the previous selection is cleared.
        button->setChecked(selected);
        if (selected)
            sheet = checked;
        button->setStyleSheet(sheet);
    }
    updateLabel();
}

void PelkoCalendar::updateLabel()
{
    m_yearLabel->setText(QString::number(m_showDate.year()));
    m_monthLabel->setText(QString::number(m_showDate.month()));
}

// Handles presses on day cells itself and consumes press and release, so the button's own click
// toggling does not compete with the checked state set by updatedate. Other events go to the base
// class.
bool PelkoCalendar::eventFilter(QObject *watched, QEvent *event)
{
    const bool dayButton = watched->property("isCalendarButton").toBool();
    if (dayButton && event->type() == QEvent::MouseButtonPress) {
        // Copied before any month change, because addMonth and reduceMonth rewrite the date
        // property of this very button.
        const QDate day = watched->property("date").toDate();
        // A cell outside the shown month belongs to a neighbouring one, so a single step is
        // enough. Direction comes from the full dates, not month numbers: 31 December pressed in a
        // January grid is earlier and steps back.
        if (day.month() != m_selectedDate.month()) {
            if (day > m_selectedDate)
                addMonth();
            else
                reduceMonth();
        }
        // Replaces the day that moveMonths carried over. With 15 May selected, pressing 1 June
        // first moves the selection to 15 June, then sets it to 1 June, and the second redraw
        // shows that.
        m_selectedDate = day;
        updatedate();
        event->accept();
        return true;
    }
    if (dayButton && event->type() == QEvent::MouseButtonRelease) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PelkoCalendar::paintEvent(QPaintEvent *event)
{
    paintStyledBackground(this);
    QWidget::paintEvent(event);
}

CalendarWidget::CalendarWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PELKO_PLAYBACK_MODULE__CalendarWidget"));
    setWindowTitle(QStringLiteral("Form"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(212, 320);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 15, 0, 15);

    auto *calendarRow = new QHBoxLayout;
    calendarRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    calendarRow->setSpacing(0);
    calendarRow->addItem(new QSpacerItem(4, 20, QSizePolicy::Fixed));
    m_calendar = new PelkoCalendar(this);
    // Overrides the object name given in the calendar's own constructor, so style rules or lookups
    // by name must use this one.
    m_calendar->setObjectName(QStringLiteral("_calendar"));
    m_calendar->setFixedSize(200, 225);
    calendarRow->addWidget(m_calendar);
    grid->addLayout(calendarRow, 0, 0);
    grid->addItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);

    auto *sources = new QHBoxLayout;
    sources->setObjectName(QStringLiteral("horizontalLayout"));
    sources->addItem(new QSpacerItem(2, 20, QSizePolicy::Fixed));
    // Adds buttons left to right in call order. They share this widget as parent, which makes
    // radio buttons mutually exclusive without a button group.
    auto radio = [this, sources](const QString &name, const QString &text) {
        auto *button = new QRadioButton(text, this);
        button->setObjectName(name);
        button->setMinimumSize(0, 25);
        button->setMaximumHeight(25);
        button->setProperty("videoPlayBackRadio", true);
        sources->addWidget(button);
        return button;
    };
    m_local = radio(QStringLiteral("_localRadioBt"), tr("Local"));
    m_remote = radio(QStringLiteral("_remoteRadioBt"), tr("Remote"));
    m_storage = radio(QStringLiteral("_storageRadioBt"), tr("Storage"));
    sources->addItem(new QSpacerItem(2, 20, QSizePolicy::Fixed));
    grid->addLayout(sources, 2, 0);
    grid->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 0);

    auto *searchRow = new QHBoxLayout;
    searchRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    searchRow->addItem(new QSpacerItem(2, 20, QSizePolicy::Fixed));
    m_searchBtn = new QPushButton(tr("Search"), this);
    m_searchBtn->setObjectName(QStringLiteral("_searchBtn"));
    m_searchBtn->setFixedHeight(25);
    searchRow->addWidget(m_searchBtn);
    searchRow->addItem(new QSpacerItem(2, 20, QSizePolicy::Fixed));
    grid->addLayout(searchRow, 4, 0);

    m_searchBtn->setProperty("blueButton", true);
    // Gives the exclusive set a starting choice, so one source is selected before the user touches
    // it.
    m_local->setChecked(true);
    m_searchBtn->setIcon(
        QIcon(QLatin1String(ImagePath) + QStringLiteral("videoplayback_searchicon.png")));
    m_calendar->setProperty("calendar", true);
    connect(m_searchBtn, &QPushButton::clicked, this, &CalendarWidget::slotSearchBtn);
}

CalendarWidget::~CalendarWidget() = default;

// Passes the click on without data; the date and source are read through the getters when a
// receiver wants them.
void CalendarWidget::slotSearchBtn()
{
    emit sigSearchClicked();
}

QString CalendarWidget::getSelectedDate() const
{
    return m_calendar->getSelectedDate();
}

bool CalendarWidget::isLocalChecked() const
{
    return m_local->isChecked();
}

// Storage has no getter here: with one source checked at a time, it is the choice when this and
// isLocalChecked are both false.
bool CalendarWidget::isRemoteChecked() const
{
    return m_remote->isChecked();
}

} // namespace PELKO_PLAYBACK_MODULE
