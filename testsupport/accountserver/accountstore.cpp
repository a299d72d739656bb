#include "accountstore_p.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <vector>

namespace pelko::testsupport {

namespace {

// Results the fake server gives; only 0 means success on the wire.
constexpr int kOk = 0;
constexpr int kDuplicate = 1;
constexpr int kNotFound = 2;
constexpr int kBadRequest = 3;
constexpr int kLoginRefused = 4;

enum class AddShape { Simple, Echo, Channel };

// Keys starting with '#' hold integers.
using Keys = std::vector<const char *>;

const char *bare(const char *key)
{
    return key[0] == '#' ? key + 1 : key;
}
bool isInt(const char *key)
{
    return key[0] == '#';
}

int wireInt(const cJSON *v)
{
    if (!cJSON_IsNumber(v))
        return 0;
    const double d = v->valuedouble;
    if (d >= INT_MIN && d <= INT_MAX)
        return static_cast<int>(d);
    if (d > INT_MAX && d <= 4294967295.0) // the client sends integers unsigned
        return static_cast<int>(static_cast<unsigned>(d));
    return d < 0 ? INT_MIN : INT_MAX;
}

const char *str(const cJSON *object, const char *key)
{
    const cJSON *v = cJSON_GetObjectItem(object, key);
    return cJSON_IsString(v) ? v->valuestring : nullptr;
}

bool sameText(const cJSON *object, const char *key, const char *text)
{
    const char *s = str(object, key);
    return s && text && std::strcmp(s, text) == 0;
}

void setMember(cJSON *object, const char *key, cJSON *value)
{
    if (cJSON_GetObjectItemCaseSensitive(object, key))
        cJSON_ReplaceItemInObjectCaseSensitive(object, key, value);
    else
        cJSON_AddItemToObject(object, key, value);
}

// Copies a request member into a record, integers as signed 32-bit values.
void copyMember(cJSON *record, const char *recordKey, const cJSON *request, const char *requestKey,
                bool integer)
{
    const cJSON *v = cJSON_GetObjectItem(request, requestKey);
    if (!v)
        return;
    if (integer)
        setMember(record, recordKey, cJSON_CreateNumber(wireInt(v)));
    else if (cJSON_IsString(v))
        setMember(record, recordKey, cJSON_CreateString(v->valuestring));
}

std::string now()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

void appendJsonString(std::string &out, const char *text)
{
    out += '"';
    for (const char *p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c); // UTF-8 passes unchanged
        }
    }
    out += '"';
}

std::string print(cJSON *object)
{
    char *text = cJSON_PrintUnformatted(object);
    std::string line = text ? text : "";
    cJSON_free(text);
    cJSON_Delete(object);
    return line;
}

cJSON *header(int replyNumber, int sid, int ret)
{
    cJSON *o = cJSON_CreateObject();
    cJSON_AddNumberToObject(o, "rid", replyNumber);
    cJSON_AddNumberToObject(o, "sid", sid);
    cJSON_AddNumberToObject(o, "ret", ret);
    return o;
}

struct Kind
{
    const char *table;
    int add, del, edit, get;
    AddShape shape;
    Keys identity; // members naming one record for delete and edit
    bool generatesGuid;
    bool uniqueIdentity;      // an add with an identity already present is refused
    const char *filterKey;    // the get's request key ...
    const char *filterMember; // ... and the member it selects on
    Keys addKeys;             // request keys taken by an add (record member named alike)
    Keys editKeys;            // request keys applied by an edit
    Keys echoKeys;            // members of an add echo
    Keys itemKeys;            // members of a list item
    // A member the account system holds one record to (letter case aside):
    // an add, or an edit that gives a record another's value, is refused.
    const char *heldMember = nullptr;
};

const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> k = {
        {"accounts",
         1008,
         1010,
         1012,
         1014,
         AddShape::Simple,
         {"usr"},
         false,
         true,
         "usr",
         "usr",
         {"usr", "roleguid", "phone", "mail", "password"},
         {"roleguid", "phone", "mail", "pwd"},
         {},
         {"usr", "password", "mail", "phone", "roleguid", "creator", "createdate", "#system"}},
        {"roles",
         1016,
         1018,
         1020,
         1022,
         AddShape::Echo,
         {"guid"},
         true,
         false,
         "guid",
         "guid",
         {"name", "info"},
         {"name", "info"},
         {"guid", "name", "info"},
         {"guid", "name", "creator", "createdate", "info", "#system"}},
        {"devices",
         1024,
         1026,
         1028,
         1030,
         AddShape::Echo,
         {"guid"},
         true,
         false,
         "guid",
         "guid",
         {"devnum", "name", "#type", "ip", "#port", "#count", "usr", "pwd", "#vender"},
         {"name", "ip", "#port", "usr", "pwd", "#status"},
         {"guid", "devnum", "name", "#type", "ip", "#port", "#count"},
         {"guid", "devnum", "name", "usr", "pwd", "ip", "#port", "#count", "#type", "creator",
          "createdate"},
         "devnum"},
        {"channels",
         0,
         0,
         0,
         1132,
         AddShape::Simple,
         {"changuid"},
         true,
         false,
         "guid",
         "devguid",
         {},
         {},
         {},
         {"changuid", "channame", "devguid", "#channum", "devnum"}},
        {"regions",
         1032,
         1034,
         1036,
         1038,
         AddShape::Echo,
         {"guid"},
         true,
         false,
         "guid",
         "guid",
         {"name", "pguid", "#level", "info"},
         {"name", "info"},
         {"guid", "name", "pguid", "#level", "info"},
         {"guid", "name", "pguid", "#level", "creator", "createdate", "info"},
         "name"},
        {"regionchannels",
         1040,
         1042,
         1044,
         1046,
         AddShape::Channel,
         {"regguid", "changuid"},
         false,
         true,
         "regguid",
         "regguid",
         {"regguid", "changuid", "name"},
         {"name"},
         {"regguid", "changuid", "name"},
         {"regguid", "changuid", "name", "devguid", "#channum", "devnum"}},
        {"accountroles",
         1048,
         1050,
         1052,
         1054,
         AddShape::Simple,
         {"guid"},
         true,
         false,
         "usr",
         "usr",
         {"usr", "roleguid"},
         {"usr", "roleguid"},
         {},
         {"guid", "usr", "roleguid"}},
        {"permissions",
         1056,
         1058,
         1060,
         1062,
         AddShape::Echo,
         {"guid"},
         true,
         false,
         "roleguid",
         "roleguid",
         {"roleguid", "type", "value"},
         {"type", "value"},
         {"guid", "roleguid", "type", "value"},
         {"guid", "roleguid", "type", "value"}},
        {"views",
         1064,
         1066,
         1068,
         1070,
         AddShape::Echo,
         {"guid"},
         true,
         false,
         "guid",
         "guid",
         {"name", "#divide"},
         {"name", "#divide"},
         {"guid", "name", "#divide"},
         {"guid", "name", "#divide"}},
        {"viewchannels",
         1072,
         1074,
         1076,
         1078,
         AddShape::Channel,
         {"viewguid", "changuid"},
         false,
         true,
         "viewguid",
         "viewguid",
         {"viewguid", "changuid", "#position"},
         {"#position"},
         {"viewguid", "changuid", "#position"},
         {"viewguid", "#position", "changuid", "devguid", "#channum", "devnum"}},
        {"videoregions",
         1080,
         1082,
         0,
         1086,
         AddShape::Echo,
         {"roleguid", "regguid"},
         false,
         true,
         "roleguid",
         "roleguid",
         {"roleguid", "regguid"},
         {},
         {"roleguid", "regguid"},
         {"roleguid", "regguid"}},
        {"alarmregions",
         1090,
         1092,
         0,
         1096,
         AddShape::Echo,
         {"roleguid", "regguid"},
         false,
         true,
         "roleguid",
         "roleguid",
         {"roleguid", "regguid"},
         {},
         {"roleguid", "regguid"},
         {"roleguid", "regguid"}},
        {"servers",
         1101,
         1103,
         1105,
         1107,
         AddShape::Echo,
         {"guid"},
         true,
         false,
         "guid",
         "guid",
         {"name", "usr", "pwd", "ip", "#port", "#type"},
         {"name", "usr", "pwd", "ip", "#port"},
         {"guid", "name", "usr", "pwd", "ip", "#port", "#type"},
         {"guid", "name", "usr", "pwd", "ip", "#port", "#type"}},
    };
    return k;
}

// Accounts are created with "password" but edited with "pwd".
const char *memberForEditKey(const Kind &kind, const char *key)
{
    if (std::strcmp(kind.table, "accounts") == 0 && std::strcmp(key, "pwd") == 0)
        return "password";
    return key;
}

bool matches(const Kind &kind, const cJSON *record, const cJSON *request)
{
    for (const char *key : kind.identity) {
        const char *wanted = str(request, key);
        if (!wanted || !sameText(record, key, wanted))
            return false;
    }
    return true;
}

cJSON *findRecord(cJSON *table, const Kind &kind, const cJSON *request)
{
    for (cJSON *r = table->child; r; r = r->next)
        if (matches(kind, r, request))
            return r;
    return nullptr;
}

cJSON *findByText(cJSON *table, const char *key, const char *value)
{
    for (cJSON *r = table->child; r; r = r->next)
        if (sameText(r, key, value))
            return r;
    return nullptr;
}

// Whether a record other than `except` has `text` as its `member`, ASCII
// letters in one case, as the local store compares device numbers and group
// names.
bool textHeld(const cJSON *records, const char *member, const char *text,
              const cJSON *except = nullptr)
{
    for (const cJSON *r = records->child; r && text; r = r->next) {
        const char *held = str(r, member);
        if (r != except && held && strcasecmp(held, text) == 0)
            return true;
    }
    return false;
}

// Fills the members an item lists but the record lacks, so that every fetch
// answers complete items.
void completeRecord(cJSON *record, const Kind &kind)
{
    for (const char *key : kind.itemKeys) {
        if (cJSON_GetObjectItemCaseSensitive(record, bare(key)))
            continue;
        if (isInt(key))
            cJSON_AddNumberToObject(record, bare(key), 0);
        else
            cJSON_AddStringToObject(record, bare(key), "");
    }
}

void addEcho(cJSON *reply, const cJSON *from, const Keys &keys)
{
    for (const char *key : keys) {
        const cJSON *v = cJSON_GetObjectItem(from, bare(key));
        if (v)
            cJSON_AddItemToObject(reply, bare(key), cJSON_Duplicate(v, true));
    }
}

} // namespace

AccountStore::AccountStore() : m_tables(cJSON_CreateObject())
{
    for (const Kind &kind : kinds())
        cJSON_AddItemToObject(m_tables, kind.table, cJSON_CreateArray());
}

AccountStore::~AccountStore()
{
    cJSON_Delete(m_tables);
}

cJSON *AccountStore::table(const char *name) const
{
    return cJSON_GetObjectItemCaseSensitive(m_tables, name);
}

std::string AccountStore::newGuid()
{
    char text[40];
    std::snprintf(text, sizeof text, "%08lx-0000-4000-8000-%012lx", m_nextGuid, m_nextGuid);
    ++m_nextGuid;
    return text;
}

cJSON *AccountStore::addDevice(cJSON *device, bool makeChannels)
{
    if (!str(device, "guid"))
        setMember(device, "guid", cJSON_CreateString(newGuid().c_str()));
    const Kind &deviceKind = kinds()[2];
    completeRecord(device, deviceKind);
    cJSON_AddItemToArray(table("devices"), device);
    if (!makeChannels)
        return device;
    const int count = wireInt(cJSON_GetObjectItem(device, "count"));
    cJSON *channels = table("channels");
    for (int i = 0; i < count; ++i) {
        cJSON *c = cJSON_CreateObject();
        cJSON_AddStringToObject(c, "changuid", newGuid().c_str());
        const std::string name = std::string(str(device, "name")) + "-" + std::to_string(i + 1);
        cJSON_AddStringToObject(c, "channame", name.c_str());
        cJSON_AddStringToObject(c, "devguid", str(device, "guid"));
        cJSON_AddNumberToObject(c, "channum", i + 1);
        cJSON_AddStringToObject(c, "devnum", str(device, "devnum"));
        cJSON_AddItemToArray(channels, c);
    }
    return device;
}

void AccountStore::addAccount(const std::string &usr, const std::string &password,
                              const std::string &roleguid)
{
    cJSON *a = cJSON_CreateObject();
    cJSON_AddStringToObject(a, "usr", usr.c_str());
    cJSON_AddStringToObject(a, "password", password.c_str());
    cJSON_AddStringToObject(a, "roleguid", roleguid.c_str());
    completeRecord(a, kinds()[0]);
    cJSON_AddItemToArray(table("accounts"), a);
}

void AccountStore::addDevices(int devices, int channelsEach)
{
    for (int i = 0; i < devices; ++i) {
        cJSON *d = cJSON_CreateObject();
        const std::string n = std::to_string(i + 1);
        cJSON_AddStringToObject(d, "devnum", ("DEV" + n).c_str());
        cJSON_AddStringToObject(d, "name", ("Device " + n).c_str());
        cJSON_AddStringToObject(d, "ip", "192.0.2.1");
        cJSON_AddNumberToObject(d, "port", 8000);
        cJSON_AddNumberToObject(d, "count", channelsEach);
        cJSON_AddStringToObject(d, "usr", "operator");
        cJSON_AddStringToObject(d, "pwd", "");
        addDevice(d, true);
    }
}

bool AccountStore::loadSeed(const std::string &json, std::string *error)
{
    cJSON *seed = cJSON_ParseWithLength(json.data(), json.size());
    if (!cJSON_IsObject(seed)) {
        if (error)
            *error = "the seed is not a JSON object";
        cJSON_Delete(seed);
        return false;
    }
    for (const Kind &kind : kinds()) {
        const cJSON *list = cJSON_GetObjectItemCaseSensitive(seed, kind.table);
        if (!list)
            continue;
        if (!cJSON_IsArray(list)) {
            if (error)
                *error = std::string("\"") + kind.table + "\" is not an array";
            cJSON_Delete(seed);
            return false;
        }
        for (const cJSON *e = list->child; e; e = e->next) {
            cJSON *record = cJSON_Duplicate(e, true);
            if (std::strcmp(kind.table, "devices") == 0) {
                bool hasChannels = false;
                if (const cJSON *channels = cJSON_GetObjectItemCaseSensitive(seed, "channels"))
                    for (const cJSON *c = channels->child; c && !hasChannels; c = c->next)
                        hasChannels = sameText(c, "devguid", str(e, "guid"));
                addDevice(record, !hasChannels);
                continue;
            }
            if (kind.generatesGuid && !str(record, kind.identity[0]))
                setMember(record, kind.identity[0], cJSON_CreateString(newGuid().c_str()));
            completeRecord(record, kind);
            cJSON_AddItemToArray(table(kind.table), record);
        }
    }
    cJSON_Delete(seed);
    return true;
}

std::string AccountStore::dump() const
{
    char *text = cJSON_Print(m_tables);
    std::string s = text ? text : "{}";
    cJSON_free(text);
    return s;
}

std::string AccountStore::refusal(const cJSON *request, int ret) const
{
    const int rid = wireInt(cJSON_GetObjectItem(request, "rid"));
    const int sid = wireInt(cJSON_GetObjectItem(request, "sid"));
    cJSON *reply = header(replyNumberOf(rid), sid, ret);
    for (const Kind &kind : kinds()) {
        if (rid == kind.get) {
            cJSON_AddNumberToObject(reply, "cnt", 0);
            cJSON_AddItemToObject(reply, "list", cJSON_CreateArray());
        } else if (rid == kind.add && kind.shape == AddShape::Channel) {
            addEcho(reply, request, kind.echoKeys);
        }
    }
    return print(reply);
}

std::string AccountStore::answer(const cJSON *request)
{
    const int rid = wireInt(cJSON_GetObjectItem(request, "rid"));
    const int sid = wireInt(cJSON_GetObjectItem(request, "sid"));
    const int reply = replyNumberOf(rid);

    if (rid == 1000) {
        cJSON *account = findByText(table("accounts"), "usr", str(request, "usr"));
        const bool ok = account && sameText(account, "password", str(request, "pwd"));
        return print(header(reply, sid, ok ? kOk : kLoginRefused));
    }
    if (rid == 1002)
        return print(header(reply, sid, kOk));

    for (const Kind &kind : kinds()) {
        cJSON *records = table(kind.table);
        if (rid == kind.get) {
            // Written directly rather than through a copied tree: a fetch of
            // every channel of a large installation is tens of megabytes.
            const char *filter = str(request, kind.filterKey);
            std::string items;
            int count = 0;
            for (const cJSON *r = records->child; r; r = r->next) {
                if (filter && *filter && !sameText(r, kind.filterMember, filter))
                    continue;
                items += count ? ",{" : "{";
                bool first = true;
                for (const char *key : kind.itemKeys) {
                    const cJSON *v = cJSON_GetObjectItemCaseSensitive(r, bare(key));
                    if (!v)
                        continue;
                    if (!first)
                        items += ',';
                    first = false;
                    appendJsonString(items, bare(key));
                    items += ':';
                    if (cJSON_IsString(v))
                        appendJsonString(items, v->valuestring);
                    else
                        items += std::to_string(wireInt(v));
                }
                items += '}';
                ++count;
            }
            return "{\"rid\":" + std::to_string(reply) + ",\"sid\":" + std::to_string(sid) +
                   ",\"ret\":0,\"cnt\":" + std::to_string(count) + ",\"list\":[" + items + "]}";
        }
        if (rid == kind.add) {
            cJSON *record = cJSON_CreateObject();
            for (const char *key : kind.addKeys)
                copyMember(record, bare(key), request, bare(key), isInt(key));
            int ret = kOk;
            for (const char *key : kind.identity)
                if (!kind.generatesGuid && !str(record, key))
                    ret = kBadRequest;
            if (ret == kOk && kind.uniqueIdentity && findRecord(records, kind, record))
                ret = kDuplicate;
            if (ret == kOk && kind.heldMember &&
                textHeld(records, kind.heldMember, str(record, kind.heldMember)))
                ret = kDuplicate;
            if (kind.shape == AddShape::Channel) {
                cJSON *channel =
                    findByText(table("channels"), "changuid", str(request, "changuid"));
                if (ret == kOk && !channel)
                    ret = kNotFound;
                if (channel) {
                    setMember(record, "devguid", cJSON_CreateString(str(channel, "devguid")));
                    setMember(record, "channum",
                              cJSON_CreateNumber(wireInt(cJSON_GetObjectItem(channel, "channum"))));
                    setMember(record, "devnum", cJSON_CreateString(str(channel, "devnum")));
                }
            }
            if (ret != kOk) {
                cJSON *o = header(reply, sid, ret);
                if (kind.shape == AddShape::Channel)
                    addEcho(o, request, kind.echoKeys);
                cJSON_Delete(record);
                return print(o);
            }
            if (kind.generatesGuid)
                setMember(record, "guid", cJSON_CreateString(newGuid().c_str()));
            if (cJSON_GetObjectItemCaseSensitive(record, "creator") == nullptr)
                cJSON_AddStringToObject(record, "creator", "admin");
            cJSON_AddStringToObject(record, "createdate", now().c_str());
            if (std::strcmp(kind.table, "devices") == 0)
                addDevice(record, true);
            else {
                completeRecord(record, kind);
                cJSON_AddItemToArray(records, record);
            }
            cJSON *o = header(reply, sid, kOk);
            addEcho(o, record, kind.echoKeys);
            return print(o);
        }
        if (rid == kind.del) {
            cJSON *record = findRecord(records, kind, request);
            if (!record)
                return print(header(reply, sid, kNotFound));
            if (std::strcmp(kind.table, "devices") == 0) {
                cJSON *channels = table("channels");
                for (cJSON *c = channels->child; c;) {
                    cJSON *next = c->next;
                    if (sameText(c, "devguid", str(record, "guid")))
                        cJSON_Delete(cJSON_DetachItemViaPointer(channels, c));
                    c = next;
                }
            }
            cJSON_Delete(cJSON_DetachItemViaPointer(records, record));
            return print(header(reply, sid, kOk));
        }
        if (rid == kind.edit) {
            cJSON *record = findRecord(records, kind, request);
            if (!record)
                return print(header(reply, sid, kNotFound));
            // A record keeps the value it has, in any letters.
            const char *held = kind.heldMember ? str(request, kind.heldMember) : nullptr;
            const char *own = held ? str(record, kind.heldMember) : nullptr;
            if (held && !(own && strcasecmp(own, held) == 0) &&
                textHeld(records, kind.heldMember, held, record))
                return print(header(reply, sid, kDuplicate));
            for (const char *key : kind.editKeys)
                copyMember(record, memberForEditKey(kind, bare(key)), request, bare(key),
                           isInt(key));
            return print(header(reply, sid, kOk));
        }
    }
    return std::string();
}

} // namespace pelko::testsupport
