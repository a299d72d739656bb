// Reply handlers: simple, list, add and channel-add replies, and the module
// initialisations that register them.

#include "bizpelko_p.h"

#include <codepage/codepage.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace bizpelko {

struct Field
{
    enum Type { Text, OptText, Int };
    const char *key;
    Type type;
    size_t offset;
    size_t width; // text fields
};

struct ItemLayout
{
    size_t size;
    const Field *fields;
    size_t count;
};

namespace {
int intOf(double d)
{
    if (d >= INT_MIN && d <= INT_MAX)
        return static_cast<int>(d);
    // Integers go out as unsigned 32-bit values; read them back the same way.
    if (d > INT_MAX && d <= 4294967295.0)
        return static_cast<int>(static_cast<uint32_t>(d));
    return d < 0 ? INT_MIN : INT_MAX;
}
} // namespace

int jsonInt(const cJSON *item)
{
    return cJSON_IsNumber(item) ? intOf(item->valuedouble) : 0;
}

bool readSidRet(const cJSON *reply, int *sid, int *ret)
{
    const cJSON *s = cJSON_GetObjectItem(reply, "sid");
    const cJSON *r = cJSON_GetObjectItem(reply, "ret");
    if (!s || !r)
        return false;
    *sid = jsonInt(s);
    *ret = jsonInt(r);
    return true;
}

namespace {

// Length of the longest prefix of text that fits width - 1 bytes without
// cutting a character.
size_t fittingLength(const char *text, size_t available, size_t width)
{
    // Only the bytes up to the field's end matter to the cut.
    const size_t length = strnlen(text, std::min(available, width));
    return static_cast<size_t>(
        textCutLength(text, static_cast<int>(length), static_cast<int>(width - 1)));
}

bool keyWanted(const char *key, const char *const *only)
{
    if (!only)
        return true;
    for (; *only; ++only)
        if (std::strcmp(*only, key) == 0)
            return true;
    return false;
}

// The most fields of any item layout (checked where the layouts are made).
constexpr size_t kMaxFields = 16;

// A member's value as an item field sees it.
struct FieldValue
{
    enum Kind { Absent, String, Number, Other };
    Kind kind = Absent;
    const char *text = nullptr; // String: its bytes, up to a NUL or `length`
    size_t length = 0;
    double number = 0; // Number
};

// Finds the field of a member's key: the next field after the last one found
// is tried first, since servers send the keys in the layout's order. Only
// the first member of a field counts, as cJSON_GetObjectItem finds it.
class FieldFinder
{
public:
    explicit FieldFinder(const ItemLayout &layout) : m_layout(layout) {}
    template <class Matches> FieldValue *find(FieldValue *values, Matches matches)
    {
        size_t i = m_next;
        for (size_t tried = 0; tried < m_layout.count; ++tried) {
            if (matches(m_layout.fields[i].key)) {
                m_next = i + 1 == m_layout.count ? 0 : i + 1;
                return values[i].kind == FieldValue::Absent ? &values[i] : nullptr;
            }
            i = i + 1 == m_layout.count ? 0 : i + 1;
        }
        return nullptr;
    }

private:
    const ItemLayout &m_layout;
    size_t m_next = 0;
};

FieldValue valueOf(const cJSON *member)
{
    FieldValue v;
    if (cJSON_IsString(member) && member->valuestring) {
        v.kind = FieldValue::String;
        v.text = member->valuestring;
        v.length = SIZE_MAX;
    } else if (cJSON_IsNumber(member)) {
        v.kind = FieldValue::Number;
        v.number = member->valuedouble;
    } else {
        v.kind = FieldValue::Other;
    }
    return v;
}

// Fills one zeroed item; false when a required key is missing (a text key
// holding something other than a string counts as missing).
bool fillValues(const ItemLayout &layout, const FieldValue *values, char *item,
                const char *const *only)
{
    for (size_t i = 0; i < layout.count; ++i) {
        const Field &f = layout.fields[i];
        if (!keyWanted(f.key, only))
            continue;
        const FieldValue &value = values[i];
        if (f.type == Field::Int) {
            if (value.kind == FieldValue::Absent)
                return false;
            const int n = value.kind == FieldValue::Number ? intOf(value.number) : 0;
            std::memcpy(item + f.offset, &n, sizeof n);
            continue;
        }
        if (value.kind != FieldValue::String) {
            if (f.type == Field::OptText)
                continue;
            return false;
        }
        const size_t n = fittingLength(value.text, value.length, f.width);
        std::memcpy(item + f.offset, value.text, n);
        item[f.offset + n] = '\0';
    }
    return true;
}

bool fillItem(const ItemLayout &layout, const cJSON *from, char *item, const char *const *only)
{
    FieldValue values[kMaxFields];
    FieldFinder finder(layout);
    for (const cJSON *member = from->child; member; member = member->next) {
        if (!member->string)
            continue;
        const char *key = member->string;
        if (FieldValue *v = finder.find(
                values, [key](const char *field) { return strcasecmp(key, field) == 0; }))
            *v = valueOf(member);
    }
    return fillValues(layout, values, item, only);
}

// A reply record lives only while its callback runs, so each thread that
// dispatches replies keeps one block for them: a fetch of every channel of a
// large installation would otherwise fault in a hundred megabytes of fresh
// pages each time. A block far larger than the current need is given back.
struct RecordBlock
{
    char *data = nullptr;
    size_t size = 0;
    ~RecordBlock() { std::free(data); }
};
thread_local RecordBlock t_block;

constexpr size_t kKeptBlock = 1u << 20; // always worth keeping

// A list reply's first room, in items, when the block cannot hold the whole
// list: the room grows with the items that turn out valid.
constexpr size_t kFirstItems = 64;

size_t replyBytes(size_t items, size_t itemSize)
{
    return sizeof(BizPelkoReply) + items * itemSize;
}

// The thread's block with at least need bytes, or null. A block far larger
// than a new reply's need is given back first; a growing reply keeps its
// first `kept` bytes.
BizPelkoReply *reserveBlock(size_t need, size_t kept)
{
    if (kept == 0 && t_block.size > kKeptBlock && t_block.size / 4 > need) {
        std::free(t_block.data);
        t_block.data = nullptr;
        t_block.size = 0;
    }
    if (need > t_block.size) {
        // Doubling keeps the copies of a growing reply linear in its size.
        const size_t size = std::max(
            {need, std::min<size_t>(kKeptBlock, 4 * need), kept > 0 ? 2 * t_block.size : 0});
        char *grown = static_cast<char *>(kept > 0 ? std::realloc(t_block.data, size)
                                                   : (std::free(t_block.data), std::malloc(size)));
        if (!grown) {
            if (kept == 0) {
                t_block.data = nullptr;
                t_block.size = 0;
            }
            return nullptr;
        }
        t_block.data = grown;
        t_block.size = size;
    }
    return reinterpret_cast<BizPelkoReply *>(t_block.data);
}

BizPelkoReply *allocReply(size_t items, size_t itemSize)
{
    const size_t need = replyBytes(items, itemSize);
    BizPelkoReply *reply = reserveBlock(need, 0);
    if (reply)
        std::memset(reply, 0, need);
    return reply;
}

// The block stays with the thread for the next reply.
void releaseReply(BizPelkoReply *) {}

char *itemAt(BizPelkoReply *reply, size_t index, size_t itemSize)
{
    return reinterpret_cast<char *>(reply) + sizeof(BizPelkoReply) + index * itemSize;
}

void dropPending(int sid)
{
    pendingRemove(sid);
}

// A simple reply's result goes to its callback as the record pointer.
void deliverSimple(const HandlerEntry &entry, int sid, int ret)
{
    dropPending(sid);
    callEventCallback(sid, entry.number, reinterpret_cast<void *>(intptr_t(ret)));
}

int simpleReply(const HandlerEntry &entry, cJSON *&reply)
{
    int sid, ret;
    if (!readSidRet(reply, &sid, &ret))
        return -1;
    deliverSimple(entry, sid, ret);
    return 0;
}

int listReply(const HandlerEntry &entry, cJSON *&reply)
{
    int sid, ret;
    if (!readSidRet(reply, &sid, &ret) || !cJSON_GetObjectItem(reply, "cnt"))
        return -1;
    const cJSON *list = cJSON_GetObjectItem(reply, "list");
    if (!list)
        return -1;
    size_t n = 0;
    for (const cJSON *e = list->child; e; e = e->next)
        ++n;
    // The record grows with the valid items, not with the length of the list:
    // a list of a million empty items must cost no more than an empty list.
    // A block that holds the whole list already is used as it is.
    const ItemLayout &layout = *entry.layout;
    const size_t whole = replyBytes(n + 1, layout.size);
    BizPelkoReply *record = reserveBlock(
        whole <= t_block.size ? whole : replyBytes(std::min(n + 1, kFirstItems), layout.size), 0);
    size_t valid = 0;
    for (const cJSON *e = list->child; record && e; e = e->next) {
        // Room for this item and the zeroed one that always follows the last.
        record = reserveBlock(replyBytes(valid + 2, layout.size), replyBytes(valid, layout.size));
        if (!record)
            break;
        char *item = itemAt(record, valid, layout.size);
        std::memset(item, 0, layout.size);
        if (fillItem(layout, e, item, nullptr))
            ++valid;
    }
    if (!record)
        return -1;
    std::memset(itemAt(record, valid, layout.size), 0, layout.size);
    record->ret = ret;
    record->cnt = static_cast<int>(valid);
    // The record holds all that is needed: the tree's memory is free again
    // for whatever the callback builds from the record.
    cJSON_Delete(reply);
    reply = nullptr;
    dropPending(sid);
    callEventCallback(sid, entry.number, record);
    releaseReply(record);
    return 0;
}

// ---- List replies read without a tree ----------------------------------------

// Reads the JSON of a reply line in place. It knows only the common form of a
// list reply: strings without escapes or control bytes, integers of up to 15
// digits, literals, nesting a few levels deep. Anything else fails the read,
// and the line goes the tree's way, which reads every form.
class LineReader
{
public:
    LineReader(const char *at, const char *end) : m_at(at), m_end(end) {}

    const char *at() const { return m_at; }
    void skipSpace()
    {
        // Bytes 1 to 32 are white space, as the tree parser takes them.
        while (m_at < m_end && static_cast<unsigned char>(*m_at) - 1u < 32u)
            ++m_at;
    }
    bool take(char c)
    {
        if (m_at < m_end && *m_at == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool peek(char c) const { return m_at < m_end && *m_at == c; }

    bool readString(const char **text, size_t *length)
    {
        if (!take('"'))
            return false;
        const char *start = m_at;
        for (; m_at < m_end; ++m_at) {
            const unsigned char c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                *text = start;
                *length = static_cast<size_t>(m_at - start);
                ++m_at;
                return true;
            }
            if (c == '\\' || c < 0x20)
                return false;
        }
        return false;
    }

    bool readValue(FieldValue *value, int depth)
    {
        if (peek('"')) {
            value->kind = FieldValue::String;
            return readString(&value->text, &value->length);
        }
        if (peek('-') || (m_at < m_end && *m_at >= '0' && *m_at <= '9')) {
            value->kind = FieldValue::Number;
            return readInteger(&value->number);
        }
        value->kind = FieldValue::Other;
        return skipValue(depth, nullptr);
    }

    // Checks and passes over one value; counts the elements of an array.
    bool skipValue(int depth, size_t *elements)
    {
        if (peek('"')) {
            const char *text;
            size_t length;
            return readString(&text, &length);
        }
        if (peek('{') || peek('[')) {
            if (depth >= kMaxDepth)
                return false;
            const bool object = *m_at == '{';
            const char close = object ? '}' : ']';
            ++m_at;
            skipSpace();
            if (take(close))
                return true;
            for (;;) {
                if (object) {
                    const char *key = "";
                    size_t length;
                    if (!readString(&key, &length))
                        return false;
                    skipSpace();
                    if (!take(':'))
                        return false;
                    skipSpace();
                }
                if (!skipValue(depth + 1, nullptr))
                    return false;
                if (elements)
                    ++*elements;
                skipSpace();
                if (take(close))
                    return true;
                if (!take(','))
                    return false;
                skipSpace();
            }
        }
        if (peek('-') || (m_at < m_end && *m_at >= '0' && *m_at <= '9')) {
            double number;
            return readInteger(&number);
        }
        for (const char *literal : {"true", "false", "null"}) {
            const size_t length = std::strlen(literal);
            if (static_cast<size_t>(m_end - m_at) >= length &&
                std::memcmp(m_at, literal, length) == 0) {
                m_at += length;
                return true;
            }
        }
        return false;
    }

private:
    static constexpr int kMaxDepth = 16;

    bool readInteger(double *number)
    {
        const char *start = m_at;
        const bool negative = take('-');
        const char *digitsStart = m_at;
        unsigned long long n = 0; // wraps harmlessly past 15 digits, which fail
        while (m_at < m_end && static_cast<unsigned char>(*m_at - '0') < 10u)
            n = n * 10 + static_cast<unsigned>(*m_at++ - '0');
        const ptrdiff_t digits = m_at - digitsStart;
        // Fractions, exponents and long numbers are the tree's.
        if (digits == 0 || digits > 15 ||
            (m_at < m_end && (*m_at == '.' || *m_at == 'e' || *m_at == 'E' || *m_at == '+' ||
                              *m_at == '-' || (*m_at >= '0' && *m_at <= '9')))) {
            m_at = start;
            return false;
        }
        const long long value = static_cast<long long>(n);
        *number = static_cast<double>(negative ? -value : value);
        return true;
    }

    const char *m_at;
    const char *m_end;
};

// Names match without regard to case, as cJSON_GetObjectItem finds them;
// the keys looked for are lower-case ASCII letters.
bool keyIs(const char *text, size_t length, const char *key)
{
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        if (c != key[i] || key[i] == '\0')
            return false;
    }
    return key[length] == '\0';
}

// A name of three bytes in lower case, packed for one comparison against
// the names a reply's head is read from.
constexpr uint32_t packName(const char *name)
{
    uint32_t packed = 0;
    for (int i = 0; i < 3; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        packed = packed << 8 | (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return packed;
}

// Reads `member` (a `"name":` literal) and an integer of at most nine digits
// (with an optional sign) ended by `stop`: the position after it, or null.
// The position is a local copy: a pointer read back after every byte loaded
// would cost more than the reading.
template <size_t N>
const char *readFixedMember(const char *at, const char *end, const char (&member)[N], char stop,
                            int *value)
{
    constexpr size_t kLength = N - 1;
    if (static_cast<size_t>(end - at) < kLength || std::memcmp(at, member, kLength) != 0)
        return nullptr;
    at += kLength;
    const bool negative = at < end && *at == '-';
    at += negative;
    const char *digits = at;
    const char *last = std::min(end, digits + 9);
    int n = 0;
    while (at < last && static_cast<unsigned char>(*at - '0') < 10u)
        n = n * 10 + (*at++ - '0');
    if (at == digits || at == end || *at != stop)
        return nullptr;
    *value = negative ? -n : n;
    return at + 1;
}

// The head of a simple reply exactly as servers print it,
// {"rid":N,"sid":N,"ret":N}, read without the general reader; false for any
// other form, which the general reader then takes.
bool readSimpleLine(const char *line, size_t length, int *rid, int *sid, int *ret)
{
    const char *end = line + length;
    const char *at = readFixedMember(line, end, "{\"rid\":", ',', rid);
    at = at ? readFixedMember(at, end, "\"sid\":", ',', sid) : nullptr;
    return at && readFixedMember(at, end, "\"ret\":", '}', ret);
}

} // namespace

bool replyFromLine(const char *line, size_t length)
{
    int simpleRid, simpleSid, simpleRet;
    if (readSimpleLine(line, length, &simpleRid, &simpleSid, &simpleRet)) {
        const HandlerEntry *entry = findHandler(simpleRid);
        if (entry && entry->handler == simpleReply) {
            deliverSimple(*entry, simpleSid, simpleRet);
            return true;
        }
    }

    LineReader reader(line, line + length);
    if (!reader.take('{'))
        return false;
    // The first of each member that matters, as cJSON_GetObjectItem finds it.
    FieldValue rid, sid, ret, cnt;
    const char *list = nullptr, *listEnd = nullptr;
    size_t elements = 0;
    reader.skipSpace();
    if (reader.take('}'))
        return false;
    for (;;) {
        const char *key = "";
        size_t keyLength = 0;
        if (!reader.readString(&key, &keyLength))
            return false;
        reader.skipSpace();
        if (!reader.take(':'))
            return false;
        reader.skipSpace();
        if (!list && keyLength == 4 && keyIs(key, keyLength, "list")) {
            if (!reader.peek('['))
                return false;
            list = reader.at();
            if (!reader.skipValue(0, &elements))
                return false;
            listEnd = reader.at();
        } else {
            FieldValue value;
            if (!reader.readValue(&value, 0))
                return false;
            FieldValue *slot = nullptr;
            if (keyLength == 3) {
                switch (packName(key)) {
                case packName("rid"):
                    slot = &rid;
                    break;
                case packName("sid"):
                    slot = &sid;
                    break;
                case packName("ret"):
                    slot = &ret;
                    break;
                case packName("cnt"):
                    slot = &cnt;
                    break;
                }
            }
            if (slot && slot->kind == FieldValue::Absent)
                *slot = value;
        }
        reader.skipSpace();
        if (reader.take('}'))
            break;
        if (!reader.take(','))
            return false;
        reader.skipSpace();
    }
    // Text after the object is ignored, as on the tree's way.
    if (rid.kind != FieldValue::Number || sid.kind == FieldValue::Absent ||
        ret.kind == FieldValue::Absent)
        return false;
    const HandlerEntry *entry = findHandler(intOf(rid.number));
    const auto intValue = [](const FieldValue &v) {
        return v.kind == FieldValue::Number ? intOf(v.number) : 0;
    };
    if (entry && entry->handler == simpleReply) {
        deliverSimple(*entry, intValue(sid), intValue(ret));
        return true;
    }
    if (!list || cnt.kind == FieldValue::Absent || !entry || entry->handler != listReply)
        return false;

    // As listReply does, from the checked bytes.
    const ItemLayout &layout = *entry->layout;
    const size_t whole = replyBytes(elements + 1, layout.size);
    BizPelkoReply *record = reserveBlock(
        whole <= t_block.size ? whole
                              : replyBytes(std::min(elements + 1, kFirstItems), layout.size),
        0);
    size_t valid = 0;
    LineReader items(list + 1, listEnd - 1);
    items.skipSpace();
    for (size_t e = 0; record && e < elements; ++e) {
        record = reserveBlock(replyBytes(valid + 2, layout.size), replyBytes(valid, layout.size));
        if (!record)
            break;
        char *item = itemAt(record, valid, layout.size);
        std::memset(item, 0, layout.size);
        FieldValue values[kMaxFields];
        if (items.take('{')) {
            FieldFinder finder(layout);
            items.skipSpace();
            if (!items.take('}')) {
                for (;;) {
                    const char *key = "";
                    size_t keyLength = 0;
                    items.readString(&key, &keyLength);
                    items.skipSpace();
                    items.take(':');
                    items.skipSpace();
                    FieldValue value;
                    items.readValue(&value, 1);
                    if (FieldValue *v = finder.find(values, [&](const char *field) {
                            return keyIs(key, keyLength, field);
                        }))
                        *v = value;
                    items.skipSpace();
                    if (!items.take(','))
                        break;
                    items.skipSpace();
                }
                items.take('}');
            }
        } else {
            items.skipValue(1, nullptr); // no members: every field is missing
        }
        if (fillValues(layout, values, item, nullptr))
            ++valid;
        items.skipSpace();
        items.take(',');
        items.skipSpace();
    }
    if (!record)
        return false;
    std::memset(itemAt(record, valid, layout.size), 0, layout.size);
    record->ret = intValue(ret);
    record->cnt = static_cast<int>(valid);
    const int replySid = intValue(sid);
    dropPending(replySid);
    callEventCallback(replySid, entry->number, record);
    releaseReply(record);
    return true;
}

namespace {

int addReply(const HandlerEntry &entry, cJSON *&reply)
{
    int sid, ret;
    if (!readSidRet(reply, &sid, &ret))
        return -1;
    BizPelkoReply *record = nullptr;
    if (ret == 0) {
        for (const char *const *k = entry.echoKeys; *k; ++k)
            if (!cJSON_GetObjectItem(reply, *k))
                return -1;
        record = allocReply(2, entry.layout->size);
        if (!record)
            return -1;
        record->ret = 0;
        record->cnt = 1;
        if (!fillItem(*entry.layout, reply, itemAt(record, 0, entry.layout->size),
                      entry.echoKeys)) {
            releaseReply(record);
            return -1;
        }
    }
    dropPending(sid);
    callEventCallback(sid, entry.number, record);
    releaseReply(record);
    return 0;
}

int channelAddReply(const HandlerEntry &entry, cJSON *&reply)
{
    int sid, ret;
    if (!readSidRet(reply, &sid, &ret))
        return -1;
    dropPending(sid);
    BizPelkoReply *record = allocReply(2, entry.layout->size);
    if (!record)
        return -1;
    record->ret = ret;
    record->cnt = 1;
    if (!fillItem(*entry.layout, reply, itemAt(record, 0, entry.layout->size), entry.echoKeys)) {
        releaseReply(record);
        return -1;
    }
    callEventCallback(sid, entry.number, record);
    releaseReply(record);
    return 0;
}

#define TEXT(T, f)                                                                                 \
    {                                                                                              \
#f, Field::Text, offsetof(T, f), sizeof(T::f)                                              \
    }
#define OPTTEXT(T, f)                                                                              \
    {                                                                                              \
#f, Field::OptText, offsetof(T, f), sizeof(T::f)                                           \
    }
#define INT(T, f)                                                                                  \
    {                                                                                              \
#f, Field::Int, offsetof(T, f), 0                                                          \
    }
template <size_t N> constexpr ItemLayout layoutOf(size_t size, const Field (&fields)[N])
{
    static_assert(N <= kMaxFields, "findFields holds kMaxFields values");
    return {size, fields, N};
}
#define LAYOUT(T, fields) layoutOf(sizeof(T), fields)

const Field kAccountFields[] = {
    TEXT(BizPelkoAccountItem, usr),        OPTTEXT(BizPelkoAccountItem, password),
    TEXT(BizPelkoAccountItem, mail),       TEXT(BizPelkoAccountItem, phone),
    TEXT(BizPelkoAccountItem, roleguid),   TEXT(BizPelkoAccountItem, creator),
    TEXT(BizPelkoAccountItem, createdate), INT(BizPelkoAccountItem, system),
};
const Field kAccountRoleFields[] = {
    TEXT(BizPelkoAccountRoleItem, guid),
    TEXT(BizPelkoAccountRoleItem, usr),
    TEXT(BizPelkoAccountRoleItem, roleguid),
};
const Field kRoleFields[] = {
    TEXT(BizPelkoRoleItem, guid),    TEXT(BizPelkoRoleItem, name),
    TEXT(BizPelkoRoleItem, creator), TEXT(BizPelkoRoleItem, createdate),
    TEXT(BizPelkoRoleItem, info),    INT(BizPelkoRoleItem, system),
};
const Field kDeviceFields[] = {
    TEXT(BizPelkoDeviceItem, guid),       TEXT(BizPelkoDeviceItem, devnum),
    TEXT(BizPelkoDeviceItem, name),       TEXT(BizPelkoDeviceItem, usr),
    TEXT(BizPelkoDeviceItem, pwd),        TEXT(BizPelkoDeviceItem, ip),
    INT(BizPelkoDeviceItem, port),        INT(BizPelkoDeviceItem, count),
    INT(BizPelkoDeviceItem, type),        TEXT(BizPelkoDeviceItem, creator),
    TEXT(BizPelkoDeviceItem, createdate),
};
const Field kChannelFields[] = {
    TEXT(BizPelkoChannelItem, changuid), TEXT(BizPelkoChannelItem, channame),
    TEXT(BizPelkoChannelItem, devguid),  INT(BizPelkoChannelItem, channum),
    TEXT(BizPelkoChannelItem, devnum),
};
const Field kRegionFields[] = {
    TEXT(BizPelkoRegionItem, guid),    TEXT(BizPelkoRegionItem, name),
    TEXT(BizPelkoRegionItem, pguid),   INT(BizPelkoRegionItem, level),
    TEXT(BizPelkoRegionItem, creator), TEXT(BizPelkoRegionItem, createdate),
    TEXT(BizPelkoRegionItem, info),
};
const Field kRegionChannelFields[] = {
    TEXT(BizPelkoRegionChannelItem, regguid), TEXT(BizPelkoRegionChannelItem, changuid),
    TEXT(BizPelkoRegionChannelItem, name),    TEXT(BizPelkoRegionChannelItem, devguid),
    INT(BizPelkoRegionChannelItem, channum),  TEXT(BizPelkoRegionChannelItem, devnum),
};
const Field kRolePermissionFields[] = {
    TEXT(BizPelkoRolePermissionItem, guid),
    TEXT(BizPelkoRolePermissionItem, roleguid),
    TEXT(BizPelkoRolePermissionItem, type),
    TEXT(BizPelkoRolePermissionItem, value),
};
const Field kViewFields[] = {
    TEXT(BizPelkoViewItem, guid),
    TEXT(BizPelkoViewItem, name),
    INT(BizPelkoViewItem, divide),
};
const Field kViewChannelFields[] = {
    TEXT(BizPelkoViewChannelItem, viewguid), INT(BizPelkoViewChannelItem, position),
    TEXT(BizPelkoViewChannelItem, changuid), TEXT(BizPelkoViewChannelItem, devguid),
    INT(BizPelkoViewChannelItem, channum),   TEXT(BizPelkoViewChannelItem, devnum),
};
const Field kServerFields[] = {
    TEXT(BizPelkoServerItem, guid), TEXT(BizPelkoServerItem, name), TEXT(BizPelkoServerItem, usr),
    TEXT(BizPelkoServerItem, pwd),  TEXT(BizPelkoServerItem, ip),   INT(BizPelkoServerItem, port),
    INT(BizPelkoServerItem, type),
};
const Field kRegionRoleFields[] = {
    TEXT(BizPelkoRegionRoleItem, roleguid),
    TEXT(BizPelkoRegionRoleItem, regguid),
};

const ItemLayout kAccount = LAYOUT(BizPelkoAccountItem, kAccountFields);
const ItemLayout kAccountRole = LAYOUT(BizPelkoAccountRoleItem, kAccountRoleFields);
const ItemLayout kRole = LAYOUT(BizPelkoRoleItem, kRoleFields);
const ItemLayout kDevice = LAYOUT(BizPelkoDeviceItem, kDeviceFields);
const ItemLayout kChannel = LAYOUT(BizPelkoChannelItem, kChannelFields);
const ItemLayout kRegion = LAYOUT(BizPelkoRegionItem, kRegionFields);
const ItemLayout kRegionChannel = LAYOUT(BizPelkoRegionChannelItem, kRegionChannelFields);
const ItemLayout kRolePermission = LAYOUT(BizPelkoRolePermissionItem, kRolePermissionFields);
const ItemLayout kView = LAYOUT(BizPelkoViewItem, kViewFields);
const ItemLayout kViewChannel = LAYOUT(BizPelkoViewChannelItem, kViewChannelFields);
const ItemLayout kServer = LAYOUT(BizPelkoServerItem, kServerFields);
const ItemLayout kRegionRole = LAYOUT(BizPelkoRegionRoleItem, kRegionRoleFields);

// The keys of each add echo.
const char *const kRoleEcho[] = {"guid", "name", "info", nullptr};
const char *const kDeviceEcho[] = {"guid", "devnum", "name",  "type",
                                   "ip",   "port",   "count", nullptr};
const char *const kRegionEcho[] = {"guid", "name", "pguid", "level", "info", nullptr};
const char *const kRolePermissionEcho[] = {"guid", "roleguid", "type", "value", nullptr};
const char *const kViewEcho[] = {"guid", "name", "divide", nullptr};
const char *const kRegionRoleEcho[] = {"roleguid", "regguid", nullptr};
const char *const kServerEcho[] = {"guid", "name", "usr", "pwd", "ip", "port", "type", nullptr};
const char *const kRegionChannelEcho[] = {"regguid", "changuid", "name", nullptr};
const char *const kViewChannelEcho[] = {"viewguid", "changuid", "position", nullptr};

constexpr HandlerEntry simple(uint16_t n)
{
    return {n, simpleReply, nullptr, nullptr};
}
constexpr HandlerEntry list(uint16_t n, const ItemLayout &l)
{
    return {n, listReply, &l, nullptr};
}
constexpr HandlerEntry added(uint16_t n, const ItemLayout &l, const char *const *echo)
{
    return {n, addReply, &l, echo};
}
constexpr HandlerEntry channelAdded(uint16_t n, const ItemLayout &l, const char *const *echo)
{
    return {n, channelAddReply, &l, echo};
}

const HandlerEntry kLoginHandlers[] = {simple(BIZPELKO_REPLY_LOGIN), simple(BIZPELKO_REPLY_LOGOUT)};
const HandlerEntry kAccountHandlers[] = {
    simple(BIZPELKO_REPLY_ACCOUNT_ADD), simple(BIZPELKO_REPLY_ACCOUNT_DEL),
    simple(BIZPELKO_REPLY_ACCOUNT_EDIT), list(BIZPELKO_REPLY_ACCOUNT_GET, kAccount)};
const HandlerEntry kRoleHandlers[] = {
    added(BIZPELKO_REPLY_ROLE_ADD, kRole, kRoleEcho), simple(BIZPELKO_REPLY_ROLE_DEL),
    simple(BIZPELKO_REPLY_ROLE_EDIT), list(BIZPELKO_REPLY_ROLE_GET, kRole)};
const HandlerEntry kDeviceHandlers[] = {
    added(BIZPELKO_REPLY_DEVICE_ADD, kDevice, kDeviceEcho), simple(BIZPELKO_REPLY_DEVICE_DEL),
    simple(BIZPELKO_REPLY_DEVICE_EDIT), list(BIZPELKO_REPLY_DEVICE_GET, kDevice),
    list(BIZPELKO_REPLY_DEVICE_CHANNEL_GET, kChannel)};
const HandlerEntry kRegionHandlers[] = {
    added(BIZPELKO_REPLY_REGION_ADD, kRegion, kRegionEcho), simple(BIZPELKO_REPLY_REGION_DEL),
    simple(BIZPELKO_REPLY_REGION_EDIT), list(BIZPELKO_REPLY_REGION_GET, kRegion)};
const HandlerEntry kRegionChannelHandlers[] = {
    channelAdded(BIZPELKO_REPLY_REGION_CHANNEL_ADD, kRegionChannel, kRegionChannelEcho),
    simple(BIZPELKO_REPLY_REGION_CHANNEL_DEL), simple(BIZPELKO_REPLY_REGION_CHANNEL_EDIT),
    list(BIZPELKO_REPLY_REGION_CHANNEL_GET, kRegionChannel)};
const HandlerEntry kAccountRoleHandlers[] = {
    simple(BIZPELKO_REPLY_ACCOUNT_ROLE_ADD), simple(BIZPELKO_REPLY_ACCOUNT_ROLE_DEL),
    simple(BIZPELKO_REPLY_ACCOUNT_ROLE_EDIT), list(BIZPELKO_REPLY_ACCOUNT_ROLE_GET, kAccountRole)};
const HandlerEntry kRolePermissionHandlers[] = {
    added(BIZPELKO_REPLY_ROLE_PERMISSION_ADD, kRolePermission, kRolePermissionEcho),
    simple(BIZPELKO_REPLY_ROLE_PERMISSION_DEL), simple(BIZPELKO_REPLY_ROLE_PERMISSION_EDIT),
    list(BIZPELKO_REPLY_ROLE_PERMISSION_GET, kRolePermission)};
const HandlerEntry kViewHandlers[] = {
    added(BIZPELKO_REPLY_VIEW_ADD, kView, kViewEcho), simple(BIZPELKO_REPLY_VIEW_DEL),
    simple(BIZPELKO_REPLY_VIEW_EDIT), list(BIZPELKO_REPLY_VIEW_GET, kView)};
const HandlerEntry kViewChannelHandlers[] = {
    channelAdded(BIZPELKO_REPLY_VIEW_CHANNEL_ADD, kViewChannel, kViewChannelEcho),
    simple(BIZPELKO_REPLY_VIEW_CHANNEL_DEL), simple(BIZPELKO_REPLY_VIEW_CHANNEL_EDIT),
    list(BIZPELKO_REPLY_VIEW_CHANNEL_GET, kViewChannel)};
const HandlerEntry kVideoRegionHandlers[] = {
    added(BIZPELKO_REPLY_VIDEO_REGION_ADD, kRegionRole, kRegionRoleEcho),
    simple(BIZPELKO_REPLY_VIDEO_REGION_DEL), list(BIZPELKO_REPLY_VIDEO_REGION_GET, kRegionRole)};
const HandlerEntry kAlarmRegionHandlers[] = {
    added(BIZPELKO_REPLY_ALARM_REGION_ADD, kRegionRole, kRegionRoleEcho),
    simple(BIZPELKO_REPLY_ALARM_REGION_DEL), list(BIZPELKO_REPLY_ALARM_REGION_GET, kRegionRole)};
const HandlerEntry kServerHandlers[] = {
    added(BIZPELKO_REPLY_SERVER_ADD, kServer, kServerEcho), simple(BIZPELKO_REPLY_SERVER_DEL),
    simple(BIZPELKO_REPLY_SERVER_EDIT), list(BIZPELKO_REPLY_SERVER_GET, kServer)};

template <size_t N> int registerAll(const HandlerEntry (&entries)[N])
{
    for (const HandlerEntry &e : entries)
        if (registerHandler(&e) != 0)
            return -1;
    return 0;
}

} // namespace
} // namespace bizpelko

using namespace bizpelko;

extern "C" {

size_t BizPelkoRecordBlockSizeForTests(void)
{
    return t_block.size;
}

int BizPelkoLoginModuleInit(void)
{
    return registerAll(kLoginHandlers);
}
int BizPelkoAccountModuleInit(void)
{
    return registerAll(kAccountHandlers);
}
int BizPelkoRoleModuleInit(void)
{
    return registerAll(kRoleHandlers);
}
int BizPelkoDeviceModuleInit(void)
{
    return registerAll(kDeviceHandlers);
}
int BizPelkoRegionModuleInit(void)
{
    return registerAll(kRegionHandlers);
}
int BizPelkoRegionChannelModuleInit(void)
{
    return registerAll(kRegionChannelHandlers);
}
int BizPelkoAccountRoleModuleInit(void)
{
    return registerAll(kAccountRoleHandlers);
}
int BizPelkoRolePermissionModuleInit(void)
{
    return registerAll(kRolePermissionHandlers);
}
int BizPelkoViewModuleInit(void)
{
    return registerAll(kViewHandlers);
}
int BizPelkoViewChannelModuleInit(void)
{
    return registerAll(kViewChannelHandlers);
}
int BizPelkoVideoRegionModuleInit(void)
{
    return registerAll(kVideoRegionHandlers);
}
int BizPelkoAlarmRegionModuleInit(void)
{
    return registerAll(kAlarmRegionHandlers);
}
int BizPelkoServerModuleInit(void)
{
    return registerAll(kServerHandlers);
}

} // extern "C"
