#pragma once

#include <Pelko_alarm/alarmhint.h>

#include <Pelko_commonUseLib/serversetuptypes.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QTimer;

namespace PELKO_ALARM_MODULE {

// The pages and totals of the server's alarm lists (the unhandled alarms, and
// the history in a range) for an operator whose role withholds some alarms.
// The alarm library pages and counts every alarm of a list and has no page or
// count of some areas or devices, so:
// - a page is filled here with the operator's alarms, answer after answer,
//   each asked from where the last one ended, until it holds as many as asked
//   or the server has no more. Its first and last rows stay the anchors of
//   the next page;
// - a total, and the trailer page, walk the whole list and count the
//   operator's alarms in it; the trailer holds the rest of that count after
//   full pages, as the server's own trailer does. A total of the unhandled
//   alarms takes in the operator's alarms that arrive or are handled while it
//   walks (noteNewAlarm, noteHandledAlarm), so it is right when it ends,
//   whichever came first, a notice or the answer that holds its alarm;
// - the guids of the operator's unhandled alarms that the last such total
//   found are kept, and the notices keep them up to date, so that the total
//   stays right between walks: a notice that comes after the answer holding
//   its alarm counts it once;
// - nothing of what is withheld is kept: the server keeps it.
// The answers of the library are not tagged with their request: the pager
// asks one thing of a list at a time, so an answer of that list's kind while
// it waits is its own. A wish waits its turn; a newer page wish replaces one
// not yet begun, and a total already wished for is not wished again. A
// request unanswered within the time-out ends its wish unanswered, as the
// pages' own waits end; its answer, should it come within one more time-out,
// is taken and dropped before the next wish is asked.
class AlarmListPager : public QObject
{
    Q_OBJECT

public:
    using List = AlarmList;
    enum class Page { Home, Trailer, Previous, Next };

    // Sends a request of a list: a border page (home: the newest; the
    // history's within begin and end) or a page from an anchor alarm (newer
    // or older than it, the history's within the range last sent); false
    // when nothing could be sent.
    struct Request
    {
        List list = List::Unhandled;
        bool border = true;
        bool newer = true;
        int count = 0;
        QString anchorGuid;
        QDateTime anchorTime;
        QDateTime begin;
        QDateTime end;
    };
    using Sender = std::function<bool(const Request &)>;
    // The request of a page as the server pages every alarm.
    static Request serverRequest(List list, Page page, int count, const QString &anchorGuid,
                                 const QDateTime &anchorTime, const QDateTime &begin,
                                 const QDateTime &end);
    // Whether an alarm is the operator's.
    using Filter = std::function<bool(const AlarmHint &)>;

    // The server is asked this many alarms at a time.
    static constexpr int ChunkSize = 500;
    // As the pages' own waits.
    static constexpr int AnswerTimeoutMs = 15000;

    AlarmListPager(Sender sender, Filter filter, QObject *parent = nullptr);
    ~AlarmListPager() override;

    // A page of `count` of the operator's alarms, newest first: home and
    // trailer from the border of the list (the history's within begin and
    // end), previous and next from the anchor alarm.
    void askPage(List list, Page page, int count, const QString &anchorGuid = QString(),
                 const QDateTime &anchorTime = QDateTime(), const QDateTime &begin = QDateTime(),
                 const QDateTime &end = QDateTime());
    // The number of the operator's alarms in the list (the history's within
    // begin and end).
    void askTotal(List list, const QDateTime &begin = QDateTime(),
                  const QDateTime &end = QDateTime());
    // The pages asked of the list are left: none is made, and the one being
    // made is not given (its answer on the way is still taken).
    void leavePages(List list);
    // The connection that the list's last request went on ended, and every
    // answer it handed over has come: the wish being made fails, and no
    // answer is owed.
    void connectionEnded(List list);

    // An answer of the library, a border page or not, with every alarm it
    // holds; true when it answered what the pager asked (the pager took it).
    bool takeAnswer(List list, bool border, ReturnCode_t rt, const AlarmHintList &alarms);
    // The server's notices of a new alarm and of an alarm handled by any
    // client; they change the total of the unhandled alarms being counted
    // and the kept one.
    void noteNewAlarm(const AlarmHint &alarm);
    void noteHandledAlarm(const AlarmHint &alarm);
    // The operator's unhandled alarms as the last total found them and the
    // notices since changed them; -1 before a total was counted, and after
    // forgetKeptTotal (a new login to the server: the notices missed while
    // logged out would not be in it).
    int keptUnhandledTotal() const { return m_keptKnown ? m_kept.size() : -1; }
    void forgetKeptTotal();

    // Whether a wish of that list waits for its answer.
    bool isWaiting(List list) const;
    // Tests: a shorter wait for an answer.
    void setAnswerTimeoutMs(int milliseconds);

signals:
    // A page is filled (border: a home or trailer page); on a failed answer,
    // the failure and no alarms.
    void pageReady(PELKO_ALARM_MODULE::AlarmList list, bool border, ReturnCode_t rt,
                   const PELKO_ALARM_MODULE::AlarmHintList &alarms);
    // A total is counted; on a failed answer, the failure and 0.
    void totalReady(PELKO_ALARM_MODULE::AlarmList list, ReturnCode_t rt, int total);

private:
    enum class Goal { Page, Total };
    struct Wish
    {
        Goal goal = Goal::Page;
        Page page = Page::Home;
        int count = 0;
        QString anchorGuid;
        QDateTime anchorTime;
        QDateTime begin;
        QDateTime end;
        // What the walk found so far.
        AlarmHintList kept;
        int counted = 0;
        // A total of the unhandled alarms counts guids: those of the
        // operator's alarms found or arrived, less those handled meanwhile.
        QSet<QString> found;
        QSet<QString> handled;
        // A page its asker left: made no further, and never given.
        bool left = false;
    };
    // The unhandled total being counted, or null.
    Wish *unhandledTotal();
    struct Lane
    {
        QList<Wish> queued;
        Wish current;
        bool busy = false;
        bool awaitsBorder = false;
        // The answer of a wish that timed out (of the kind awaitsBorder
        // tells) may still come.
        bool owed = false;
        QTimer *timer = nullptr;
    };

    Lane &lane(List list) { return m_lanes[list == List::History ? 1 : 0]; }
    const Lane &lane(List list) const { return m_lanes[list == List::History ? 1 : 0]; }
    void queue(List list, const Wish &wish);
    void startNext(List list);
    // Asks the first answer of the current wish, or the next after `last`.
    void ask(List list, const AlarmHintList *last);
    void finish(List list, ReturnCode_t rt);
    void timedOut(List list);

    Sender m_sender;
    Filter m_filter;
    Lane m_lanes[2];
    QSet<QString> m_kept;
    bool m_keptKnown = false;
};

} // namespace PELKO_ALARM_MODULE
