#pragma once

#include <Pelko_playback/pelko_playback_global.h>

#include <QDate>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;

namespace PELKO_PLAYBACK_MODULE {

// The month calendar of the search conditions: month and year navigation and
// a 6 x 7 grid of day buttons starting on Sunday. The selected day always
// lies in the month on show.
class PELKO_PLAYBACK_EXPORT PelkoCalendar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DayCount = 42;

    explicit PelkoCalendar(QWidget *parent = nullptr);
    ~PelkoCalendar() override;

    QString getSelectedDate() const;
    QDate selectedDate() const { return m_selectedDate; }
    // The first day the grid shows: the Sunday strictly before the 1st.
    static QDate firstShownDay(const QDate &dayOfMonth);

public Q_SLOTS:
    void addMonth();
    void reduceMonth();
    void addYear();
    void reduceYear();
    void updatedate();
    void updateLabel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void moveMonths(int months);

    QDate m_selectedDate;
    QDate m_showDate;
    std::vector<QPushButton *> m_dayButtons;
    QLabel *m_monthLabel = nullptr;
    QLabel *m_yearLabel = nullptr;
};

// The search conditions: the calendar, the record source and the Search button.
class PELKO_PLAYBACK_EXPORT CalendarWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarWidget(QWidget *parent = nullptr);
    ~CalendarWidget() override;

    QString getSelectedDate() const;
    bool isLocalChecked() const;
    bool isRemoteChecked() const;
    QPushButton *searchButton() const { return m_searchBtn; }

Q_SIGNALS:
    void sigSearchClicked();

public Q_SLOTS:
    void slotSearchBtn();

private:
    PelkoCalendar *m_calendar = nullptr;
    QRadioButton *m_local = nullptr;
    QRadioButton *m_remote = nullptr;
    QRadioButton *m_storage = nullptr;
    QPushButton *m_searchBtn = nullptr;
};

} // namespace PELKO_PLAYBACK_MODULE
