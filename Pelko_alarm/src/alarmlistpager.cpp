#include "alarmlistpager_p.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace PELKO_ALARM_MODULE {

AlarmListPager::AlarmListPager(Sender sender, Filter filter, QObject *parent)
    : QObject(parent), m_sender(std::move(sender)), m_filter(std::move(filter))
{
    for (List list : {List::Unhandled, List::History}) {
        Lane &each = lane(list);
        each.timer = new QTimer(this);
        each.timer->setSingleShot(true);
        each.timer->setInterval(AnswerTimeoutMs);
        connect(each.timer, &QTimer::timeout, this, [this, list] { timedOut(list); });
    }
}

AlarmListPager::~AlarmListPager() = default;

AlarmListPager::Request AlarmListPager::serverRequest(List list, Page page, int count,
                                                      const QString &anchorGuid,
                                                      const QDateTime &anchorTime,
                                                      const QDateTime &begin, const QDateTime &end)
{
    Request request;
    request.list = list;
    request.count = count;
    request.border = page == Page::Home || page == Page::Trailer;
    request.newer = page == Page::Home || page == Page::Previous;
    if (request.border) {
        request.begin = begin;
        request.end = end;
    } else {
        request.anchorGuid = anchorGuid;
        request.anchorTime = anchorTime;
    }
    return request;
}

void AlarmListPager::askPage(List list, Page page, int count, const QString &anchorGuid,
                             const QDateTime &anchorTime, const QDateTime &begin,
                             const QDateTime &end)
{
    Wish wish;
    wish.page = page;
    wish.count = count;
    wish.anchorGuid = anchorGuid;
    wish.anchorTime = anchorTime;
    wish.begin = begin;
    wish.end = end;
    queue(list, wish);
}

void AlarmListPager::askTotal(List list, const QDateTime &begin, const QDateTime &end)
{
    Wish wish;
    wish.goal = Goal::Total;
    wish.begin = begin;
    wish.end = end;
    queue(list, wish);
}

void AlarmListPager::leavePages(List list)
{
    Lane &each = lane(list);
    each.queued.erase(std::remove_if(each.queued.begin(), each.queued.end(),
                                     [](const Wish &wish) { return wish.goal == Goal::Page; }),
                      each.queued.end());
    if (each.busy && each.current.goal == Goal::Page)
        each.current.left = true;
}

void AlarmListPager::connectionEnded(List list)
{
    Lane &each = lane(list);
    each.owed = false;
    if (each.busy)
        finish(list, RET_FAILED);
    else
        startNext(list);
}

void AlarmListPager::queue(List list, const Wish &wish)
{
    Lane &each = lane(list);
    auto &queued = each.queued;
    const auto sameGoal = [&wish](const Wish &other) { return other.goal == wish.goal; };
    if (wish.goal == Goal::Total) {
        // The same total, counted once more, tells nothing new; a history
        // total of another range does.
        const auto same = std::find_if(queued.begin(), queued.end(), [&](const Wish &other) {
            return sameGoal(other) && other.begin == wish.begin && other.end == wish.end;
        });
        if (same == queued.end())
            queued.append(wish);
    } else {
        // A page shows the last one asked for; pages go before totals.
        queued.erase(std::remove_if(queued.begin(), queued.end(), sameGoal), queued.end());
        const auto firstTotal = std::find_if(queued.begin(), queued.end(), [](const Wish &other) {
            return other.goal == Goal::Total;
        });
        queued.insert(firstTotal, wish);
    }
    if (!each.busy)
        startNext(list);
}

void AlarmListPager::startNext(List list)
{
    Lane &each = lane(list);
    // A wish that could not be sent ends unanswered, as a request without a
    // request object does.
    while (!each.busy && !each.owed && !each.queued.isEmpty()) {
        each.current = each.queued.takeFirst();
        each.busy = true;
        ask(list, nullptr);
    }
}

void AlarmListPager::ask(List list, const AlarmHintList *last)
{
    Lane &each = lane(list);
    const Wish &wish = each.current;
    const bool towardsNewer = wish.goal == Goal::Page && wish.page == Page::Previous;
    Request request;
    if (last) {
        // On from the last alarm the server sent, in the wish's direction.
        const AlarmHint &anchor = towardsNewer ? last->first() : last->last();
        request = serverRequest(list, towardsNewer ? Page::Previous : Page::Next, ChunkSize,
                                anchor.alarmGuid, anchor.alarmTime, QDateTime(), QDateTime());
    } else if (wish.goal == Goal::Page &&
               (wish.page == Page::Previous || wish.page == Page::Next)) {
        request = serverRequest(list, wish.page, ChunkSize, wish.anchorGuid, wish.anchorTime,
                                QDateTime(), QDateTime());
    } else {
        // Home, trailer and totals walk the list from its newest alarm.
        request = serverRequest(list, Page::Home, ChunkSize, QString(), QDateTime(), wish.begin,
                                wish.end);
    }
    each.awaitsBorder = request.border;
    if (!m_sender || !m_sender(request)) {
        each.busy = false;
        return;
    }
    each.timer->start();
}

bool AlarmListPager::isWaiting(List list) const
{
    return lane(list).busy;
}

void AlarmListPager::setAnswerTimeoutMs(int milliseconds)
{
    for (Lane &each : m_lanes)
        each.timer->setInterval(milliseconds);
}

bool AlarmListPager::takeAnswer(List list, bool border, ReturnCode_t rt,
                                const AlarmHintList &alarms)
{
    Lane &each = lane(list);
    if (each.owed && each.awaitsBorder == border) {
        // The late answer of a wish that timed out: it answers nothing asked now.
        each.owed = false;
        each.timer->stop();
        startNext(list);
        return true;
    }
    if (!each.busy || each.awaitsBorder != border)
        return false;
    each.timer->stop();
    if (rt != RET_OK || each.current.left) {
        finish(list, rt);
        return true;
    }
    Wish &wish = each.current;
    AlarmHintList mine;
    for (const AlarmHint &alarm : alarms) {
        if (m_filter(alarm))
            mine.append(alarm);
    }
    // The server has no more after an answer shorter than asked.
    const bool ended = alarms.size() < ChunkSize;
    if (wish.goal == Goal::Total && list == List::Unhandled) {
        for (const AlarmHint &alarm : qAsConst(mine)) {
            if (!wish.handled.contains(alarm.alarmGuid))
                wish.found.insert(alarm.alarmGuid);
        }
    } else if (wish.goal == Goal::Total) {
        wish.counted += mine.size();
    } else if (wish.page == Page::Trailer) {
        // The newest page's worth of the alarms seen so far, and their count.
        wish.counted += mine.size();
        wish.kept.append(mine);
        if (wish.kept.size() > wish.count)
            wish.kept.erase(wish.kept.begin(), wish.kept.end() - wish.count);
    } else if (wish.page == Page::Previous) {
        // Newer alarms come first in an answer: they go before those found.
        mine.append(wish.kept);
        wish.kept = std::move(mine);
        if (wish.kept.size() >= wish.count) {
            // The page just newer than the anchor: the oldest of them.
            wish.kept.erase(wish.kept.begin(), wish.kept.end() - wish.count);
            finish(list, RET_OK);
            return true;
        }
    } else {
        wish.kept.append(mine);
        if (wish.kept.size() >= wish.count) {
            wish.kept.erase(wish.kept.begin() + wish.count, wish.kept.end());
            finish(list, RET_OK);
            return true;
        }
    }
    if (ended)
        finish(list, RET_OK);
    else
        ask(list, &alarms);
    if (!each.busy)
        startNext(list);
    return true;
}

AlarmListPager::Wish *AlarmListPager::unhandledTotal()
{
    Lane &each = lane(List::Unhandled);
    return each.busy && each.current.goal == Goal::Total ? &each.current : nullptr;
}

void AlarmListPager::noteNewAlarm(const AlarmHint &alarm)
{
    Wish *total = unhandledTotal();
    if ((!total && !m_keptKnown) || !m_filter(alarm))
        return;
    // Newer than the walk's first answer, it is in none of its answers; an
    // earlier one may be, and is counted once.
    if (total && !total->handled.contains(alarm.alarmGuid))
        total->found.insert(alarm.alarmGuid);
    if (m_keptKnown)
        m_kept.insert(alarm.alarmGuid);
}

void AlarmListPager::noteHandledAlarm(const AlarmHint &alarm)
{
    // Found already, it leaves the count; not yet, no later answer holds it.
    if (Wish *total = unhandledTotal()) {
        total->found.remove(alarm.alarmGuid);
        total->handled.insert(alarm.alarmGuid);
    }
    m_kept.remove(alarm.alarmGuid);
}

void AlarmListPager::forgetKeptTotal()
{
    m_kept.clear();
    m_keptKnown = false;
}

void AlarmListPager::finish(List list, ReturnCode_t rt)
{
    Lane &each = lane(list);
    Wish wish = std::move(each.current);
    each.current = Wish();
    each.busy = false;
    each.timer->stop();
    const bool ok = rt == RET_OK;
    if (wish.goal == Goal::Total) {
        const bool unhandled = list == List::Unhandled;
        if (ok && unhandled) {
            m_kept = std::move(wish.found);
            m_keptKnown = true;
        }
        emit totalReady(list, rt, ok ? (unhandled ? m_kept.size() : wish.counted) : 0);
    } else {
        if (ok && wish.page == Page::Trailer) {
            // The rest after full pages, or a full page.
            const int rest = wish.count > 0 ? wish.counted % wish.count : 0;
            if (rest > 0)
                wish.kept.erase(wish.kept.begin(), wish.kept.end() - rest);
            else if (wish.counted == 0)
                wish.kept.clear();
        }
        const bool border = wish.page == Page::Home || wish.page == Page::Trailer;
        if (!wish.left)
            emit pageReady(list, border, rt, ok ? wish.kept : AlarmHintList());
    }
    startNext(list);
}

void AlarmListPager::timedOut(List list)
{
    Lane &each = lane(list);
    if (each.owed) {
        // No late answer came either: it is taken as lost.
        each.owed = false;
        startNext(list);
        return;
    }
    // The wish ends unanswered; the page's own wait has ended by now. Its
    // answer may still come, untagged, and would be taken for the next
    // request of its kind: nothing more is asked until it came or one more
    // time-out passed.
    each.current = Wish();
    each.busy = false;
    each.owed = true;
    each.timer->start();
}

} // namespace PELKO_ALARM_MODULE
