// Video and alarm areas granted to a role. Each kind keeps its grants in its own
// table, so a role can hold one area for video and for alarms.

#include "entities_p.h"
#include "localevents_p.h"
#include "network_p.h"
#include "records_p.h"

namespace {

// What tells the two kinds apart: the table and the sink's operations.
struct VideoKind
{
    using Sink = IBizPelkoVideoRegionEvent;
    // CRegionDelEvent in region.cpp spells out this name and the alarm table's in its cascade, so
    // renaming a table here means changing it there too.
    static constexpr const char *table = "tb_pelko_video_region";
    // The pair is the key, so a role holds an area at most once per table.
    static constexpr const char *create =
        "CREATE TABLE tb_pelko_video_region (role_guid varchar(50) NOT NULL,region_guid "
        "varchar(50) NOT NULL,PRIMARY KEY (role_guid,region_guid))";
    // Role first, area second. The remove statement below has the same order, and the events bind
    // their values to match.
    static constexpr const char *insert =
        "INSERT INTO tb_pelko_video_region (role_guid,region_guid) VALUES (?,?)";
    static constexpr const char *remove =
        "DELETE FROM tb_pelko_video_region WHERE role_guid=? AND region_guid=?";
    static constexpr const char *select = "SELECT role_guid,region_guid FROM tb_pelko_video_region";
    // Calls through the pointer without a test; the events check m_sink before they come here.
    static void added(Sink *s, int sid, int r, tabVIDEOREGIONINFO *rec)
    {
        s->OnVideoRegionAdd(sid, r, rec);
    }
    static void deleted(Sink *s, int sid, int r) { s->OnVideoRegionDelete(sid, r); }
    static void got(Sink *s, int sid, int r, tabVIDEOREGIONINFO *recs, int n)
    {
        s->OnVideoRegionGet(sid, r, recs, n);
    }
};

// Offers the same member names as VideoKind, which is all the templates below ask of a kind. Alarm
// grants are reported in the same tabVIDEOREGIONINFO records as video grants.
struct AlarmKind
{
    using Sink = IBizPelkoAlarmRegionEvent;
    static constexpr const char *table = "tb_pelko_alarm_region";
    static constexpr const char *create =
        "CREATE TABLE tb_pelko_alarm_region (role_guid varchar(50) NOT NULL,region_guid "
        "varchar(50) NOT NULL,PRIMARY KEY (role_guid,region_guid))";
    static constexpr const char *insert =
        "INSERT INTO tb_pelko_alarm_region (role_guid,region_guid) VALUES (?,?)";
    static constexpr const char *remove =
        "DELETE FROM tb_pelko_alarm_region WHERE role_guid=? AND region_guid=?";
    static constexpr const char *select = "SELECT role_guid,region_guid FROM tb_pelko_alarm_region";
    static void added(Sink *s, int sid, int r, tabVIDEOREGIONINFO *rec)
    {
        s->OnAlarmRegionAdd(sid, r, rec);
    }
    static void deleted(Sink *s, int sid, int r) { s->OnAlarmRegionDelete(sid, r); }
    static void got(Sink *s, int sid, int r, tabVIDEOREGIONINFO *recs, int n)
    {
        s->OnAlarmRegionGet(sid, r, recs, n);
    }
};

// Writes one grant into the table of its kind. The base class depends on template parameters, so
// its members are reached through this->; a bare m_record would not be looked up there.
template <class Kind, class Record>
class RegionRoleAddEvent : public AddEvent<typename Kind::Sink, Record, tabVIDEOREGIONINFO>
{
public:
    using AddEvent<typename Kind::Sink, Record, tabVIDEOREGIONINFO>::AddEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        if (this->m_record && EnsureTable(Kind::table, Kind::create)) {
            const std::string &role = this->m_record->role.guid;
            const std::string &region = this->m_record->region.guid;
            // Set before the insert, so that an insert that changes no row and throws nothing is
            // reported as a failure.
            this->m_result = kLocalFailed;
            try {
                // There is no lookup beforehand, unlike the channel placements in region.cpp. A
                // repeated grant breaks the table's primary key, which arrives as an exception and
                // gets its result from storeFailure.
                if (storeDb().execDML(Kind::insert, {role, region}) > 0) {
                    this->m_result = kLocalOk;
                    // Copied only after a row was written. The two guids are the whole grant,
                    // since the tables have no guid of their own for a row.
                    copyField(this->m_out.roleguid, role);
                    copyField(this->m_out.regguid, region);
                }
            } catch (const CppSQLite3Exception &error) {
                this->m_result = storeFailure(error);
            }
        }
        return this->m_result != kLocalNotStarted;
    }

    void Report(bool committed) override
    {
        const int result = this->outcome(committed);
        if (this->m_sink)
            Kind::added(this->m_sink, this->sid(), result, this->out(result));
    }
};

template <class Kind> class RegionRoleDelEvent : public KeyEvent<typename Kind::Sink>
{
public:
    using KeyEvent<typename Kind::Sink>::KeyEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // Both guids are needed to find the row: m_key is the role and m_key2 the area. Other
        // grants of the role, and the same area in the other kind's table, stay.
        this->m_result = runChange(Kind::remove, {this->m_key, this->m_key2});
        return true;
    }

    void Report(bool committed) override
    {
        const int result = this->outcome(committed);
        if (this->m_sink)
            Kind::deleted(this->m_sink, this->sid(), result);
    }
};

// Reads the grants of one kind. The lambda takes the role from column 0 and the area from column
// 1, the order in which both select texts name them.
template <class Kind>
class RegionRoleGetEvent : public GetEvent<typename Kind::Sink, tabVIDEOREGIONINFO>
{
public:
    using GetEvent<typename Kind::Sink, tabVIDEOREGIONINFO>::GetEvent;
    bool Run() override
    {
        StoreGuard guard(storeLock());
        // The filter column is role_guid, so grants are looked up by role and not by area.
        this->load(Kind::table, Kind::select, "role_guid", nullptr,
                   [](tabVIDEOREGIONINFO &r, const CppSQLite3Row &t) {
                       copyField(r.roleguid, t.getStringField(0));
                       copyField(r.regguid, t.getStringField(1));
                   });
        return true;
    }

    void deliver(int result, tabVIDEOREGIONINFO *records, int count) override
    {
        if (this->m_sink)
            Kind::got(this->m_sink, this->sid(), result, records, count);
    }
};

// The concrete classes only fix the kind and the record type. Inherited constructors keep the
// access they have in the base, so it does not matter that the using line stands in a private
// section.
class CVideoRegionAddEvent final : public RegionRoleAddEvent<VideoKind, CBizPelkoVideoRegion>
{
    using RegionRoleAddEvent::RegionRoleAddEvent;
};
class CVideoRegionDelEvent final : public RegionRoleDelEvent<VideoKind>
{
    using RegionRoleDelEvent::RegionRoleDelEvent;
};
class CVideoRegionGetEvent final : public RegionRoleGetEvent<VideoKind>
{
    using RegionRoleGetEvent::RegionRoleGetEvent;
};
// CBizPelkoAlarmRegion inherits the role and region parts from the video record, so the shared Run
// works on it unchanged.
class CAlarmRegionAddEvent final : public RegionRoleAddEvent<AlarmKind, CBizPelkoAlarmRegion>
{
    using RegionRoleAddEvent::RegionRoleAddEvent;
};
class CAlarmRegionDelEvent final : public RegionRoleDelEvent<AlarmKind>
{
    using RegionRoleDelEvent::RegionRoleDelEvent;
};
class CAlarmRegionGetEvent final : public RegionRoleGetEvent<AlarmKind>
{
    using RegionRoleGetEvent::RegionRoleGetEvent;
};

// Fills only the guid in each of the two parts, as the insert uses nothing else. The record type
// is a parameter because the video and alarm events each take their own. May return null, which
// the event's Run checks for.
template <class Record>
std::unique_ptr<Record> grantRecord(const char *roleguid, const char *regguid)
{
    auto record = newRecord<Record>();
    if (record) {
        record->role.guid = textArg(roleguid);
        record->region.guid = textArg(regguid);
    }
    return record;
}

} // namespace

int CBizPelkoVideoRegionImpl::Add(const char *roleguid, const char *regguid)
{
    // In network mode the call ends here with the wire function's value, and no local event is
    // queued.
    if (networkMode())
        return wire::videoRegionAdd(roleguid, regguid);
    return queueNew<CVideoRegionAddEvent>(sink(),
                                          grantRecord<CBizPelkoVideoRegion>(roleguid, regguid));
}

int CBizPelkoVideoRegionImpl::Delete(const char *roleguid, const char *regguid)
{
    if (networkMode())
        return wire::videoRegionDelete(roleguid, regguid);
    // No record is needed, as the two guids go to the event as its keys, role first. A swap would
    // still compile but match the wrong columns.
    return queueNew<CVideoRegionDelEvent>(sink(), roleguid, regguid);
}

int CBizPelkoVideoRegionImpl::Get(const char *roleguid)
{
    if (networkMode())
        return wire::videoRegionGet(roleguid);
    return queueNew<CVideoRegionGetEvent>(sink(), roleguid);
}

// Differs from the video version only in the event, the record type and the wire function, so a
// change to one usually belongs in the other.
int CBizPelkoAlarmRegionImpl::Add(const char *roleguid, const char *regguid)
{
    if (networkMode())
        return wire::alarmRegionAdd(roleguid, regguid);
    return queueNew<CAlarmRegionAddEvent>(sink(),
                                          grantRecord<CBizPelkoAlarmRegion>(roleguid, regguid));
}

int CBizPelkoAlarmRegionImpl::Delete(const char *roleguid, const char *regguid)
{
    if (networkMode())
        return wire::alarmRegionDelete(roleguid, regguid);
    return queueNew<CAlarmRegionDelEvent>(sink(), roleguid, regguid);
}

int CBizPelkoAlarmRegionImpl::Get(const char *roleguid)
{
    if (networkMode())
        return wire::alarmRegionGet(roleguid);
    // The grants arrive later through OnAlarmRegionGet.
    return queueNew<CAlarmRegionGetEvent>(sink(), roleguid);
}
