#include "svgchecks_p.h"

#include "pictureheaders_p.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace MODULEHost {

namespace {

// The stop request of the checks running on this thread, if one is set.
thread_local const std::atomic<bool> *stopRequest = nullptr;

// How much work the checks do between two looks at the stop request: a few
// hundred microseconds of a scan.
constexpr qint64 StopLookInterval = qint64(1) << 16;

// The bytes as a device, which Qt's XML reader reads a part at a time: once
// the checks are asked to stop it reads nothing more, as at their end, and
// so stops within a part, even inside one long construct.
class StoppableBuffer : public QBuffer
{
public:
    explicit StoppableBuffer(const QByteArray &bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        return ChecksStop::requested() ? -1 : QBuffer::readData(data, size);
    }
};

// Vector graphics embedded in vector graphics, and so on: deeper nesting is
// no floor plan.
constexpr int MaxSvgNesting = 4;

// ---- Reading bounds ------------------------------------------------------------
//
// Qt's XML reader, the full pass's and the renderer's alike, spends more than
// linear time on a few constructs: it holds each attribute of a start tag
// against every earlier one of the tag, goes through every attribute
// declaration of the document type at every start tag, gives each start tag
// the defaults declared for it, and expands every reference to an entity,
// parameter entities' in the document type too, up to 4096 characters a
// reference. A document is read only where these stay within bounds that no
// floor plan comes near, so that reading it costs time in proportion to its
// size. The bounds are judged on the characters as Qt's reader decodes them,
// in one scan that looks at each of them a few times at most.

// Attributes written in one start tag: floor plans have a few dozen.
constexpr qint64 MaxSvgAttributes = 256;
// Attribute declarations in the document type, each gone through at every
// start tag.
constexpr qint64 MaxSvgAttributeDeclarations = 8;
// Entity declarations, wherever they stand: drawing programs write a few,
// naming their namespaces. A document type of more is no floor plan's, and
// refused at once it costs nothing to read, however long.
constexpr qint64 MaxSvgEntityDeclarations = 1024;
// What one reference to an entity adds at most: the reader stops past it.
constexpr qint64 MaxEntityExpansion = 4096;
// Entities named in entities followed that deep; deeper ones count as
// adding the most.
constexpr int MaxEntityNesting = 64;
// The first read of Qt's reader, in bytes: a declared encoding decodes again
// what has been read when the declaration ends.
constexpr qint64 FirstReadBytes = 8192;

// Whether Qt's reader reads the byte as part of a name: an ASCII letter or
// digit, '.', '-', '_', ':', or a byte of a character beyond ASCII. Any
// other byte ends the name, or stops the reader on an error before the
// element is read.
bool continuesName(uint c)
{
    static const auto nameBytes = [] {
        std::array<bool, 128> bytes{};
        for (int c = 0; c < 128; ++c) {
            bytes[size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' ||
                               c == ':';
        }
        return bytes;
    }();
    return c >= 128 || nameBytes[c];
}

bool continuesName(char c)
{
    return continuesName(uint(static_cast<unsigned char>(c)));
}

// Characters a scan stops at, by their code below 256.
using Stops = std::array<bool, 256>;

Stops stopsAt(const char *characters)
{
    Stops stops{};
    for (; *characters; ++characters)
        stops[size_t(*characters)] = true;
    return stops;
}

// The characters of a document: its bytes, which UTF-8 writes ASCII as, or
// UTF-16 as decoded. Past the end reads as 0, which is no markup. A name
// found in them is read in place: no name costs an allocation.
template <typename Unit> struct Characters
{
    using Name = std::basic_string_view<Unit>;

    const Unit *data;
    qint64 size;

    uint operator[](qint64 at) const
    {
        return at < size ? uint(std::make_unsigned_t<Unit>(data[at])) : 0u;
    }
    bool spells(qint64 at, const char *word) const
    {
        for (; *word; ++word, ++at) {
            if ((*this)[at] != uint(static_cast<unsigned char>(*word)))
                return false;
        }
        return true;
    }
    qint64 skipSpaces(qint64 at) const
    {
        while (at < size && ((*this)[at] == ' ' || (*this)[at] == '\t' || (*this)[at] == '\r' ||
                             (*this)[at] == '\n'))
            ++at;
        return at;
    }
    qint64 nameEnd(qint64 at) const
    {
        while (at < size && continuesName((*this)[at]))
            ++at;
        return at;
    }
    // The first character from `at` on that is one of `stops`, or the end;
    // the end too once the checks are asked to stop.
    qint64 find(qint64 at, const Stops &stops) const
    {
        while (at < size) {
            for (const qint64 part = qMin(size, at + StopLookInterval); at < part; ++at) {
                const uint c = uint(std::make_unsigned_t<Unit>(data[at]));
                if (c < stops.size() && stops[c])
                    return at;
            }
            if (ChecksStop::requested())
                return size;
        }
        return size;
    }
    Name name(qint64 from, qint64 to) const { return Name(data + from, size_t(to - from)); }
};

// ---- What the renderer keeps ----------------------------------------------------
//
// Qt's renderer keeps a node for every element it reads, and for what it
// draws more: a path keeps its points and, once drawn, a copy of them of
// some KiB made for the paint engine; a text its characters and format. So
// the memory it needs grows with what a document draws: a plan of rooms,
// each a path and a label, needs some 40 bytes for each of its own, one of
// paths alone some 75 to 115. What each element drawn may keep is told from
// its kind and length (up to the next element), with room for a group or
// two around it, and held to 160 bytes for each of its characters: an
// element of little but a name costs Qt no copy of points.

// What an element drawn may keep: a part of its own and a part for each of
// its characters.
struct DrawnCost
{
    qint64 own;
    qint64 perCharacter;
};
constexpr DrawnCost PathCost{6 << 10, 40};
constexpr DrawnCost TextCost{2 << 10, 16};
constexpr DrawnCost ShapeCost{1 << 10, 16};
constexpr DrawnCost NothingDrawn{0, 0};

// What the element of that name keeps, its prefix aside.
template <typename Name> DrawnCost drawnCost(const Name &qualified)
{
    const size_t colon = qualified.rfind(typename Name::value_type(':'));
    const Name name = colon == Name::npos ? qualified : qualified.substr(colon + 1);
    const auto is = [&name](const char *word) {
        size_t at = 0;
        for (; word[at]; ++at) {
            if (at >= name.size() || uint(name[at]) != uint(static_cast<unsigned char>(word[at])))
                return false;
        }
        return at == name.size();
    };
    if (name.size() < 4 || name.size() > 8)
        return NothingDrawn;
    if (is("path"))
        return PathCost;
    if (is("text") || is("tspan") || is("textArea"))
        return TextCost;
    for (const char *shape : {"rect", "circle", "ellipse", "line", "polyline", "polygon"}) {
        if (is(shape))
            return ShapeCost;
    }
    return NothingDrawn;
}

// The element being scanned, from its '<' on.
struct DrawnElement
{
    DrawnCost cost = NothingDrawn;
    qint64 start = 0;

    // What it keeps, its length known: it ends at `end`.
    qint64 keeps(qint64 end) const
    {
        const qint64 length = end - start;
        return qMin(cost.own + cost.perCharacter * length, MostRendererBytesPerByte * length);
    }
};

// An entity's replacement text: its length and the entities it names, each
// of which adds its own.
template <typename Name> struct EntityValue
{
    qint64 length = 0;
    std::vector<Name> names;
};

// What a scan finds of the constructs that cost Qt's reader more than their
// length.
template <typename Name> struct ReadingCosts
{
    template <typename Value> using Names = std::unordered_map<Name, Value>;

    qint64 attributeDeclarations = 0;
    qint64 entityDeclarations = 0;
    // What the renderer keeps for what the document draws.
    qint64 rendererBytes = 0;
    // Per element name, the length of the defaults declared for it and the
    // entities those name.
    Names<EntityValue<Name>> defaults;
    // General entities (0) and parameter entities (1): each declaration of
    // a name, and how often the name is referred to.
    Names<std::vector<EntityValue<Name>>> entities[2];
    Names<qint64> references[2];
    // Start tags of the elements that have defaults.
    Names<qint64> tagsWithDefaults;

    // What a reference to the general entity adds at most.
    qint64 expansion(const Name &name, int depth, Names<qint64> &known) const;
    // What the reader adds to the document's characters: every reference
    // expanded, every start tag given its defaults.
    qint64 added() const;
};

template <typename Name>
qint64 ReadingCosts<Name>::expansion(const Name &name, int depth, Names<qint64> &known) const
{
    const auto found = known.find(name);
    if (found != known.end())
        return found->second;
    const auto declared = entities[0].find(name);
    if (declared == entities[0].end())
        return 0;
    // A name met again while it is expanded is an error to the reader, as
    // is one past the depth it allows: taken as the most either way.
    known[name] = MaxEntityExpansion;
    qint64 most = 0;
    for (const EntityValue<Name> &value : declared->second) {
        qint64 length = value.length;
        for (const Name &inner : value.names) {
            length +=
                depth < MaxEntityNesting ? expansion(inner, depth + 1, known) : MaxEntityExpansion;
            if (length >= MaxEntityExpansion)
                break;
        }
        most = qMax(most, qMin(length, MaxEntityExpansion));
    }
    known[name] = most;
    return most;
}

template <typename Name> qint64 ReadingCosts<Name>::added() const
{
    Names<qint64> known;
    qint64 total = 0;
    for (const auto &reference : references[0])
        total += reference.second * expansion(reference.first, 0, known);
    // A parameter entity's replacement is read as it stands: the entities
    // it names stay references in what it declares.
    for (const auto &reference : references[1]) {
        const auto declared = entities[1].find(reference.first);
        if (declared == entities[1].end())
            continue;
        for (const EntityValue<Name> &value : declared->second)
            total += reference.second * qMin(value.length, MaxEntityExpansion);
    }
    for (const auto &tags : tagsWithDefaults) {
        const EntityValue<Name> &value = defaults.at(tags.first);
        qint64 length = value.length;
        for (const Name &name : value.names)
            length += expansion(name, 0, known);
        total += tags.second * length;
    }
    return total;
}

// The attributes written in the start tag whose name begins at `at`: its
// '=' outside quotes, up to its '>' outside quotes or up to the next '<'
// (which no attribute value holds: the reader stops there on an error). So
// the scans of a run of tags never overlap. Counted only as far as the
// bound.
template <typename Unit> qint64 attributesOfTag(const Characters<Unit> &text, qint64 at)
{
    static const Stops outside = stopsAt("<>='\"");
    static const Stops inSingle = stopsAt("<'");
    static const Stops inDouble = stopsAt("<\"");
    qint64 count = 0;
    while (count <= MaxSvgAttributes) {
        at = text.find(at, outside);
        const uint c = text[at];
        if (c == '=') {
            ++count;
        } else if (c == '\'' || c == '"') {
            at = text.find(at + 1, c == '"' ? inDouble : inSingle);
            if (text[at] != c)
                break;
        } else {
            break;
        }
        ++at;
    }
    return count;
}

// The entities named in the text from `at` to `end` (references "&name;").
template <typename Unit>
std::vector<typename Characters<Unit>::Name> namedEntities(const Characters<Unit> &text, qint64 at,
                                                           qint64 end)
{
    std::vector<typename Characters<Unit>::Name> names;
    for (; at < end; ++at) {
        if (text[at] != '&')
            continue;
        const qint64 nameEnd = text.nameEnd(at + 1);
        if (nameEnd > at + 1 && nameEnd < end && text[nameEnd] == ';')
            names.push_back(text.name(at + 1, nameEnd));
    }
    return names;
}

// The attribute list declared after "<!ATTLIST" at `at`: an element's name,
// then definitions, each with a default that holds '#' (#REQUIRED, #IMPLIED,
// #FIXED) or a quoted value or both. It ends at its '>' outside quotes, or
// at a '<', which no value holds.
template <typename Unit, typename Costs>
void declareAttributes(const Characters<Unit> &text, qint64 at, Costs &costs)
{
    at = text.skipSpaces(at);
    const qint64 nameEnd = text.nameEnd(at);
    auto &defaults = costs.defaults[text.name(at, nameEnd)];
    uint quote = 0;
    qint64 valueStart = 0;
    for (at = nameEnd; at < text.size; ++at) {
        const uint c = text[at];
        if (c == '<')
            break;
        if (quote) {
            if (c == quote) {
                quote = 0;
                defaults.length += at - valueStart;
                const auto named = namedEntities(text, valueStart, at);
                defaults.names.insert(defaults.names.end(), named.begin(), named.end());
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
            valueStart = at + 1;
            ++costs.attributeDeclarations;
        } else if (c == '#') {
            ++costs.attributeDeclarations;
        } else if (c == '>') {
            break;
        }
    }
}

// The entity declared after "<!ENTITY" at `at`: "%" for a parameter entity,
// its name, and a quoted replacement text. One read from elsewhere is not
// read by Qt's reader, and adds nothing.
template <typename Unit, typename Costs>
void declareEntity(const Characters<Unit> &text, qint64 at, Costs &costs)
{
    at = text.skipSpaces(at);
    const bool parameter = text[at] == '%';
    if (parameter)
        at = text.skipSpaces(at + 1);
    const qint64 nameEnd = text.nameEnd(at);
    const qint64 open = text.skipSpaces(nameEnd);
    const uint quote = text[open];
    if (nameEnd == at || (quote != '"' && quote != '\''))
        return;
    static const Stops single = stopsAt("'");
    static const Stops double_ = stopsAt("\"");
    const qint64 close = text.find(open + 1, quote == '"' ? double_ : single);
    EntityValue<typename Characters<Unit>::Name> value;
    value.length = close - open - 1;
    if (!parameter)
        value.names = namedEntities(text, open + 1, close);
    costs.entities[parameter][text.name(at, nameEnd)].push_back(value);
}

// One scan of the characters. It reads every construct wherever it stands,
// inside comments, character data, quotes or entities as well, so that it
// finds at least what the reader finds from wherever the reader starts. A
// value scanned for an entity ends at its closing quote: the values of one
// kind of quote never overlap, so no character is in more than two. A
// reference counts once the entity it names was declared: the reader reads
// a declaration before what refers to it (the names in a replacement text
// or a default are followed once all are declared). False as soon as a
// start tag holds more attributes, or the document declares more entities,
// than the bounds, or the checks are asked to stop.
template <typename Unit, typename Costs>
bool scanReadingCosts(const Characters<Unit> &text, Costs &costs)
{
    static const Stops markup = stopsAt("<&%");
    DrawnElement drawn;
    for (qint64 at = text.find(0, markup); at < text.size; at = text.find(at + 1, markup)) {
        const uint c = text[at];
        if (c == '<') {
            costs.rendererBytes += drawn.keeps(at);
            drawn = DrawnElement();
            if (continuesName(text[at + 1])) {
                if (attributesOfTag(text, at + 1) > MaxSvgAttributes)
                    return false;
                const auto name = text.name(at + 1, text.nameEnd(at + 1));
                drawn = DrawnElement{drawnCost(name), at};
                if (!costs.defaults.empty() && costs.defaults.count(name))
                    ++costs.tagsWithDefaults[name];
            } else if (text.spells(at + 1, "!ATTLIST")) {
                declareAttributes(text, at + 9, costs);
            } else if (text.spells(at + 1, "!ENTITY")) {
                if (++costs.entityDeclarations > MaxSvgEntityDeclarations)
                    return false;
                declareEntity(text, at + 8, costs);
            }
        } else if (c == '&' || c == '%') {
            const bool parameter = c == '%';
            if (costs.entities[parameter].empty())
                continue;
            const qint64 nameEnd = text.nameEnd(at + 1);
            if (nameEnd == at + 1 || text[nameEnd] != ';')
                continue;
            const auto name = text.name(at + 1, nameEnd);
            if (costs.entities[parameter].count(name))
                ++costs.references[parameter][name];
        }
    }
    costs.rendererBytes += drawn.keeps(text.size);
    return !ChecksStop::requested();
}

// Whether the characters are within the reading bounds; `rendererBytes`
// becomes at least what the renderer keeps for what they draw.
template <typename Unit>
bool charactersWithinReadingBounds(const Characters<Unit> &text, qint64 &rendererBytes)
{
    ReadingCosts<typename Characters<Unit>::Name> costs;
    if (!scanReadingCosts(text, costs))
        return false;
    rendererBytes = qMax(rendererBytes, costs.rendererBytes);
    // A parameter entity may declare attributes as often as it is referred
    // to.
    qint64 parameterReferences = 0;
    for (const auto &reference : costs.references[1]) {
        if (costs.entities[1].count(reference.first))
            parameterReferences += reference.second;
    }
    // Entities and defaults may add four characters for each of the
    // document's own, and a MiB besides.
    return costs.attributeDeclarations * (1 + parameterReferences) <= MaxSvgAttributeDeclarations &&
           costs.added() <= 4 * text.size + (qint64(1) << 20);
}

bool decodedWithinReadingBounds(const char *encoding, const QByteArray &bytes,
                                qint64 &rendererBytes)
{
    QTextCodec *codec = QTextCodec::codecForName(encoding);
    if (!codec)
        return true;
    const QString decoded = codec->toUnicode(bytes);
    return charactersWithinReadingBounds(
        Characters<char16_t>{reinterpret_cast<const char16_t *>(decoded.utf16()), decoded.size()},
        rendererBytes);
}

// Whether Qt's reader reads the document in time in proportion to its size.
// Judged on every decoding the reader may read it in: the bytes themselves
// (UTF-8 and every encoding that writes ASCII as itself), UTF-16 and UTF-32
// when the first bytes hold a NUL or a byte order mark (the reader takes
// these from its first four bytes), and the encoding the XML declaration
// names last, in which the reader decodes again, from the start, what it
// has read when the declaration ends.
// `rendererBytes` becomes what the renderer keeps for what the document
// draws, in whichever of these it reads it.
bool svgWithinReadingBounds(const QByteArray &svg, qint64 &rendererBytes)
{
    rendererBytes = 0;
    if (!charactersWithinReadingBounds(Characters<char>{svg.constData(), svg.size()},
                                       rendererBytes))
        return false;
    const QByteArray first = svg.left(4);
    if (first.contains('\0') || first.startsWith("\xff\xfe") || first.startsWith("\xfe\xff")) {
        for (const char *encoding : {"UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"}) {
            if (!decodedWithinReadingBounds(encoding, svg, rendererBytes))
                return false;
        }
    }
    StoppableBuffer device(svg);
    QXmlStreamReader xml(&device);
    if (xml.readNext() != QXmlStreamReader::StartDocument || xml.documentEncoding().isEmpty())
        return true;
    const QByteArray encoding = xml.documentEncoding().toLatin1();
    QTextCodec *codec = QTextCodec::codecForName(encoding);
    if (!codec || codec->mibEnum() == 106)
        return true;
    // Past its first read (or near its end, where the reader may read on
    // before it takes the declaration) the reader decodes again from where a
    // later read begins: no floor plan declares at such length.
    if (4 * xml.characterOffset() > FirstReadBytes / 2)
        return false;
    return decodedWithinReadingBounds(encoding.constData(), svg, rendererBytes);
}

// ---- SVG -------------------------------------------------------------------

// The size as the document's first element tells it, read as the renderer
// reads (prefixes unresolved). Its extent is what it draws when its sides
// and view box are empty: then it is empty if the root holds no element,
// and only the renderer can tell otherwise.
struct RootSize
{
    SvgSize size;
    bool extentDrawn = false;
};
RootSize rootSize(const QXmlStreamReader &xml);

// The size the renderer decodes to, told as a pass reads the document on:
// from its first element, and for a root sized by what it draws, from what
// follows it.
class SizeReading
{
public:
    // The pass has read the token the reader holds.
    void read(const QXmlStreamReader &xml)
    {
        switch (xml.tokenType()) {
        case QXmlStreamReader::StartElement:
            if (!m_rootRead) {
                m_rootRead = true;
                m_root = rootSize(xml);
                m_told = !m_root.extentDrawn;
            } else if (!m_told) {
                // The root holds an element: its extent is the renderer's.
                m_root = RootSize();
                m_told = true;
            }
            break;
        case QXmlStreamReader::EndElement:
            // The root ends holding nothing: it draws nothing.
            m_told = m_rootRead;
            break;
        default:
            break;
        }
    }
    // Whether the size is told, or the pass must read on to tell it.
    bool told() const { return m_told; }
    // The size, once told or once the pass stops (the reader's end or an
    // error: no element read, or a root that holds none).
    SvgSize size() const { return m_rootRead ? m_root.size : SvgSize{true, QSize()}; }

private:
    bool m_rootRead = false;
    bool m_told = false;
    RootSize m_root;
};

// What the pictures a document embeds add up to: the pixels they decode to,
// and what the renderer keeps while it reads those that are vector
// graphics.
struct Embedded
{
    qint64 pixels = 0;
    qint64 rendererBytes = 0;
};

// Whether a reference of the document may stand in the map: data the
// document carries (a "data:" address) or, unless it is a picture's, a name
// inside the document ("#id"). Any other is read from a file, or from
// anywhere else, when the map is shown; the renderer reads a picture's
// reference that is not data as a file name, "#id" too. What the data
// decodes to adds to `embedded`, whose pixels must stay within what one
// picture may decode.
bool carriedByTheDocument(const QStringRef &value, int depth, bool picture, Embedded &embedded)
{
    const QString address = value.trimmed().toString();
    if (!picture && address.startsWith(QLatin1Char('#')))
        return true;
    if (!address.startsWith(QLatin1String("data:")))
        return false;
    // The embedded bytes as the vector graphics reader finds them.
    const int start = address.lastIndexOf(QLatin1String("base64,"));
    if (start < 0)
        return true;
    const EmbeddedPicture inner =
        judgeEmbeddedPicture(QByteArray::fromBase64(address.mid(start + 7).toLatin1()), depth + 1);
    embedded.pixels += inner.pixels;
    embedded.rendererBytes += inner.rendererBytes;
    return inner.fits && embedded.pixels <= MaxDecodedPixels;
}

// Whether a style (a style element's text, an attribute's value) names no
// other file: every url(...) names a part of the document, and it takes in
// no other style sheet.
bool stylesStayInside(const QStringRef &style)
{
    // Most values hold neither a parenthesis nor an at sign: two quick scans
    // tell.
    if (style.indexOf(QLatin1Char('@')) >= 0 &&
        style.contains(QLatin1String("@import"), Qt::CaseInsensitive))
        return false;
    for (int at = style.indexOf(QLatin1Char('(')); at >= 0;
         at = style.indexOf(QLatin1Char('('), at + 1)) {
        // CSS reads "url(" in any case.
        if (at < 3 || (style.at(at - 1).unicode() | 0x20) != 'l' ||
            (style.at(at - 2).unicode() | 0x20) != 'r' ||
            (style.at(at - 3).unicode() | 0x20) != 'u')
            continue;
        // url( ' #name ') with or without quotes and spaces.
        int next = at + 1;
        while (next < style.size() && style.at(next).isSpace())
            ++next;
        if (next < style.size() &&
            (style.at(next) == QLatin1Char('\'') || style.at(next) == QLatin1Char('"')))
            ++next;
        while (next < style.size() && style.at(next).isSpace())
            ++next;
        if (next >= style.size() || style.at(next) != QLatin1Char('#'))
            return false;
    }
    return true;
}

// An attribute named href, with or without a prefix.
bool isReference(const QStringRef &name)
{
    return name == QLatin1String("href") || name.endsWith(QLatin1String(":href"));
}

// A hyperlink: the renderer draws what it holds and follows nothing.
bool isHyperlink(const QStringRef &element)
{
    return element == QLatin1String("a") || element.endsWith(QLatin1String(":a"));
}

// A picture, under any prefix: the renderer opens its reference as a file.
bool isPicture(const QStringRef &element)
{
    return element == QLatin1String("image") || element.endsWith(QLatin1String(":image"));
}

// Whether what the renderer reads of the vector graphics makes it load
// nothing from outside them and every picture they embed is within the
// bounds of a map picture, adding what each decodes to `embedded`; `whole`
// tells whether the document read whole, and `size` (when asked for) the
// size the renderer decodes it to, as svgDecodedSize tells it.
// One pass over the document, read as the vector graphics reader reads it:
// prefixes are not resolved, and the text is decoded in every encoding its
// declaration names, in turn. False too once the checks are asked to stop.
bool svgStaysInside(const QByteArray &svg, int depth, Embedded &embedded, bool *whole,
                    SvgSize *size = nullptr)
{
    *whole = false;
    // From a device, as the renderer reads: the reader then decodes the
    // bytes again in a newly declared encoding only as far as it has read
    // them, not the whole document each time.
    StoppableBuffer device(svg);
    QXmlStreamReader xml(&device);
    xml.setNamespaceProcessing(false);
    SizeReading sizeReading;
    bool inStyle = false;
    // A device that stops reading is taken for one whose data may come
    // later: the reader would wait for it.
    while (!xml.atEnd() && !ChecksStop::requested()) {
        xml.readNext();
        if (size && !sizeReading.told())
            sizeReading.read(xml);
        switch (xml.tokenType()) {
        case QXmlStreamReader::ProcessingInstruction:
            // Names a style sheet file.
            if (xml.processingInstructionTarget() == QLatin1String("xml-stylesheet"))
                return false;
            break;
        case QXmlStreamReader::StartElement: {
            const QStringRef element = xml.qualifiedName();
            inStyle = element == QLatin1String("style");
            const bool hyperlink = isHyperlink(element);
            const bool picture = isPicture(element);
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute &attribute : attributes) {
                const QStringRef value = attribute.value();
                if (isReference(attribute.qualifiedName())) {
                    // A hyperlink's address is no style and is not loaded.
                    if (hyperlink)
                        continue;
                    if (!carriedByTheDocument(value, depth, picture, embedded))
                        return false;
                }
                if (!stylesStayInside(value))
                    return false;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (inStyle && !stylesStayInside(xml.text()))
                return false;
            break;
        case QXmlStreamReader::EndElement:
            inStyle = false;
            break;
        default:
            break;
        }
    }
    *whole = !xml.hasError();
    if (size)
        *size = sizeReading.size();
    return !ChecksStop::requested();
}

// ASCII's lower case of a byte.
char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c;
}

// Whether the bytes at `at` spell `word` (given in lower case) in any case.
bool spells(const char *at, const char *end, const char *word)
{
    for (; *word; ++word, ++at) {
        if (at >= end || lowered(*at) != *word)
            return false;
    }
    return true;
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Steps past spaces; whether there were any.
bool skipSpaces(const char *&at, const char *end)
{
    const char *const from = at;
    while (at < end && isXmlSpace(*at))
        ++at;
    return at > from;
}

// Steps past a pseudo-attribute of the XML declaration: `name` exactly,
// '=' between optional spaces, and a quoted value that is one of `values`
// (exactly, or in ASCII's any case when `anyCase`). False when the bytes at
// `at` hold anything else.
bool skipPseudoAttribute(const char *&at, const char *end, const char *name,
                         std::initializer_list<const char *> values, bool anyCase)
{
    const size_t length = std::strlen(name);
    if (size_t(end - at) < length || std::memcmp(at, name, length) != 0)
        return false;
    const char *next = at + length;
    skipSpaces(next, end);
    if (next >= end || *next++ != '=')
        return false;
    skipSpaces(next, end);
    if (next >= end || (*next != '"' && *next != '\''))
        return false;
    const char quote = *next++;
    const char *const close = std::find(next, end, quote);
    if (close == end)
        return false;
    for (const char *value : values) {
        const size_t size = std::strlen(value);
        if (size_t(close - next) == size &&
            (anyCase ? spells(next, close, value) : std::memcmp(next, value, size) == 0)) {
            at = close + 1;
            return true;
        }
    }
    return false;
}

// Steps past the XML declaration that opens the document, if any. False
// unless it has XML's own form: version 1.0, then at most one encoding,
// naming UTF-8, then at most one standalone, each once and in that order.
// Qt's reader takes a repeated encoding and decodes the rest again in each
// one named, so any other declaration is left to the full pass, which reads
// the document as Qt's reader does.
bool skipUtf8Declaration(const char *&at, const char *end)
{
    if (end - at < 6 || std::memcmp(at, "<?xml", 5) != 0 || !isXmlSpace(at[5]))
        return true;
    const char *next = at + 5;
    skipSpaces(next, end);
    if (!skipPseudoAttribute(next, end, "version", {"1.0"}, false))
        return false;
    bool spaced = skipSpaces(next, end);
    if (spaced && next < end && *next == 'e') {
        if (!skipPseudoAttribute(next, end, "encoding", {"utf-8"}, true))
            return false;
        spaced = skipSpaces(next, end);
    }
    if (spaced && next < end && *next == 's') {
        if (!skipPseudoAttribute(next, end, "standalone", {"yes", "no"}, false))
            return false;
        skipSpaces(next, end);
    }
    if (end - next < 2 || next[0] != '?' || next[1] != '>')
        return false;
    at = next + 2;
    return true;
}

// Whether the start tag whose name begins at `at` is a picture's: its name's
// last part (after any prefix) spells "image", in any case. The name ends
// where Qt's reader ends it, '<' among others, so the scans of a run of
// tags never overlap.
bool startsPicture(const char *at, const char *end)
{
    const char *name = at;
    for (; at < end && continuesName(*at); ++at) {
        if (*at == ':')
            name = at + 1;
    }
    return at - name == 5 && spells(name, at, "image");
}

// Whether the document type at `at` ("<!DOCTYPE") declares nothing of its
// own (no internal subset, which could declare entities or attribute
// defaults). It ends at its first '>' outside quotes; a '<' outside quotes
// before that ends the look at it, so no scan crosses the document types
// that follow.
bool plainDocumentType(const char *at, const char *end)
{
    char quote = 0;
    for (at += 9; at < end; ++at) {
        if (quote) {
            if (*at == quote)
                quote = 0;
        } else if (*at == '"' || *at == '\'') {
            quote = *at;
        } else if (*at == '>') {
            return true;
        } else if (*at == '[' || *at == '<') {
            return false;
        }
    }
    return false;
}

// Whether one of the entities XML itself declares starts at `at`.
bool predefinedEntity(const char *at, const char *end)
{
    for (const char *entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        const size_t length = std::strlen(entity);
        if (size_t(end - at) >= length && std::memcmp(at, entity, length) == 0)
            return true;
    }
    return false;
}

// Whether the bytes at `at` go on, in plain ASCII, to name a part of the
// document: spaces, the sign `sign` (when not 0) and spaces, a quote or
// none, spaces, then '#'.
bool namesPartInside(const char *at, const char *end, char sign)
{
    const auto skipSpaces = [&] {
        while (at < end && isXmlSpace(*at))
            ++at;
    };
    skipSpaces();
    if (sign) {
        if (at >= end || *at++ != sign)
            return false;
        skipSpaces();
    }
    if (at < end && (*at == '"' || *at == '\''))
        ++at;
    skipSpaces();
    return at < end && *at == '#';
}

// The look at the bytes, the reading bounds aside.
bool spellsNothingOutside(const QByteArray &svg)
{
    const char *at = svg.constData();
    const char *const end = at + svg.size();
    // UTF-8's byte order mark, then the document's first markup or space:
    // no other byte order mark, no compressed data.
    if (spells(at, end, "\xef\xbb\xbf"))
        at += 3;
    if (at >= end || !(*at == '<' || isXmlSpace(*at)) || !skipUtf8Declaration(at, end))
        return false;
    // The bytes where a spelling may begin; one look at each.
    static const auto watched = [] {
        std::array<bool, 256> bytes{};
        for (const unsigned char c : {'\0', '&', '\\', '<', '@', 'u', 'U', 'h', 'H'})
            bytes[c] = true;
        return bytes;
    }();
    for (const char *look = at; at < end; ++at) {
        if (at >= look) {
            if (ChecksStop::requested())
                return false;
            look = at + StopLookInterval;
        }
        if (!watched[static_cast<unsigned char>(*at)])
            continue;
        switch (*at) {
        case '<':
            if (at + 1 < end && at[1] == '!') {
                // Comments and character data hold no markup; a document
                // type only when it declares nothing.
                if (!spells(at + 2, end, "--") && !spells(at + 2, end, "[cdata[") &&
                    !(spells(at + 2, end, "doctype") && plainDocumentType(at, end)))
                    return false;
            } else if (at + 1 < end && at[1] == '?') {
                return false;
            } else if (startsPicture(at + 1, end)) {
                // Its reference, "#name" too, names a file.
                return false;
            }
            break;
        case '&':
            // The five entities XML itself declares stand for one of & < > " '
            // each: no letter, '(' or '@', so they cannot finish a spelling.
            if (!predefinedEntity(at, end))
                return false;
            break;
        case '@':
            if (spells(at + 1, end, "import"))
                return false;
            break;
        case 'u':
        case 'U':
            // url(#name), quoted or not, names a part of the document.
            if (spells(at + 1, end, "rl(") && !namesPartInside(at + 4, end, 0))
                return false;
            break;
        case 'h':
        case 'H':
            // href="#name" names a part of the document.
            if (spells(at + 1, end, "ref") && !namesPartInside(at + 4, end, '='))
                return false;
            break;
        default:
            // A NUL (another encoding), a character reference or an escape.
            return false;
        }
    }
    return true;
}

// ---- The size vector graphics decode to -------------------------------------
//
// Qt's renderer takes the size from the first element, which must be the
// root "svg": its width and height in pixels (a percentage of the view
// box's), else the view box's size, else the extent of what the document
// draws. Its numbers are read as its handler reads them: a length's number
// is read from where its text begins on past the text's end, into whatever
// the reader's buffer holds after it, as long as that continues the number.

enum class Unit { Pixels, Percent, Points, Picas, Millimetres, Centimetres, Inches };

bool isDigit(ushort c)
{
    return c >= '0' && c <= '9';
}

// A number as the renderer's handler reads it, from `at` on; `at` ends past
// it.
double svgNumber(const QChar *&at)
{
    constexpr int MaxLength = 255;
    char text[MaxLength + 1];
    int length = 0;
    if (*at == QLatin1Char('-'))
        text[length++] = '-', ++at;
    else if (*at == QLatin1Char('+'))
        ++at;
    const auto digits = [&] {
        while (isDigit(at->unicode()) && length < MaxLength)
            text[length++] = at->toLatin1(), ++at;
    };
    digits();
    if (*at == QLatin1Char('.') && length < MaxLength)
        text[length++] = '.', ++at;
    digits();
    bool exponent = false;
    if ((*at == QLatin1Char('e') || *at == QLatin1Char('E')) && length < MaxLength) {
        exponent = true;
        text[length++] = 'e', ++at;
        if ((*at == QLatin1Char('-') || *at == QLatin1Char('+')) && length < MaxLength)
            text[length++] = at->toLatin1(), ++at;
        digits();
    }
    text[length] = '\0';
    if (!exponent && length < 10) {
        // Nine characters at most: the digits fit an int.
        const char *c = text;
        const bool negative = *c == '-';
        c += negative;
        int whole = 0;
        int divisor = 1;
        for (; *c && *c != '.'; ++c)
            whole = whole * 10 + (*c - '0');
        if (*c == '.') {
            for (++c; *c; ++c) {
                whole = whole * 10 + (*c - '0');
                divisor *= 10;
            }
        }
        const double value = double(whole) / divisor;
        return negative ? -value : value;
    }
    const double value = QByteArray::fromRawData(text, length).toDouble();
    // The handler keeps only what rounds to a normal float: from half the
    // spacing of the smallest floats below the least normal one, to half
    // the spacing of the largest above the greatest, ties to even.
    const double magnitude = std::fabs(value);
    const double least = double(FLT_MIN) - std::ldexp(1.0, -150);
    const double past = double(FLT_MAX) + std::ldexp(1.0, 103);
    return magnitude >= least && magnitude < past ? value : 0.0;
}

// A length as the handler reads it: its number and its unit, pixels when it
// names none.
template <typename Text> double svgLength(const Text &text, Unit &unit)
{
    static const struct
    {
        const char *suffix;
        Unit unit;
    } units[] = {{"%", Unit::Percent}, {"px", Unit::Pixels},      {"pc", Unit::Picas},
                 {"pt", Unit::Points}, {"mm", Unit::Millimetres}, {"cm", Unit::Centimetres},
                 {"in", Unit::Inches}};
    Text number = text.trimmed();
    unit = Unit::Pixels;
    for (const auto &candidate : units) {
        if (number.endsWith(QLatin1String(candidate.suffix))) {
            number.chop(int(std::strlen(candidate.suffix)));
            unit = candidate.unit;
            break;
        }
    }
    const QChar *at = number.constData();
    return svgNumber(at);
}

// In pixels; points are left to the caller, as the handler leaves them.
double inPixels(double length, Unit unit)
{
    switch (unit) {
    case Unit::Points:
        return length * 1.25;
    case Unit::Millimetres:
        return length * 3.543307;
    case Unit::Centimetres:
        return length * 35.43307;
    case Unit::Inches:
        return length * 90;
    default:
        return length;
    }
}

// A conversion to int that holds the value; false past an int.
bool toInt(double value, int &result)
{
    if (!(value > double(std::numeric_limits<int>::min()) - 1.0 &&
          value < double(std::numeric_limits<int>::max()) + 1.0))
        return false;
    result = int(value);
    return true;
}

// Qt's rounding to the nearest int; false past an int.
bool rounded(double value, int &result)
{
    int below = 0;
    if (!toInt(value >= 0.0 ? value + 0.5 : value - 1.0, below))
        return false;
    if (value >= 0.0) {
        result = below;
        return true;
    }
    int fraction = 0;
    if (!toInt(value - double(below) + 0.5, fraction))
        return false;
    result = fraction + below;
    return true;
}

RootSize rootSize(const QXmlStreamReader &xml)
{
    RootSize root;
    SvgSize &result = root.size;
    result.known = true;
    // No element, or a first one that is not the root the renderer wants:
    // it decodes nothing.
    if (xml.tokenType() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("svg"))
        return root;

    const QXmlStreamAttributes attributes = xml.attributes();
    // A side as the handler reads it: its length in pixels (points left as
    // they are), that as an int (unset sides count as empty), and whether it
    // is a percentage. The handler keeps the unit of the last length it read.
    struct Side
    {
        double length = 0;
        int size = -1;
        bool percent = false;
    };
    Unit unit = Unit::Pixels;
    const auto readSide = [&attributes, &unit](const char *name, Side &side) {
        const QStringRef text = attributes.value(QLatin1String(name));
        if (text.isEmpty())
            return true;
        side.length = svgLength(text, unit);
        if (unit != Unit::Points)
            side.length = inPixels(side.length, unit);
        side.percent = unit == Unit::Percent;
        return toInt(side.length, side.size);
    };
    Side width;
    Side height;
    if (!readSide("width", width) || !readSide("height", height))
        return RootSize();

    QString viewBoxText = attributes.value(QLatin1String("viewBox")).toString();
    for (const char separator : {' ', '\r', '\n', '\t'})
        viewBoxText.replace(QLatin1Char(separator), QLatin1Char(','));
    const QStringList values = viewBoxText.split(QLatin1Char(','), Qt::SkipEmptyParts);
    double boxWidth = 0;
    double boxHeight = 0;
    if (values.size() == 4) {
        Unit ignored;
        boxWidth = svgLength(values.at(2).trimmed(), ignored);
        boxHeight = svgLength(values.at(3).trimmed(), ignored);
    } else if (width.length != 0 && height.length != 0) {
        boxWidth = unit == Unit::Points ? inPixels(width.length, unit) : width.length;
        boxHeight = unit == Unit::Points ? inPixels(height.length, unit) : height.length;
    }
    // A view box of no extent is the extent of what the document draws.
    const bool boxDrawn = boxWidth == 0 && boxHeight == 0;
    const QSize sized(width.size, height.size);
    if (boxDrawn && (sized.isEmpty() || width.percent || height.percent)) {
        root.extentDrawn = true;
        result.size = QSize(0, 0);
        return root;
    }
    int w = width.size;
    int h = height.size;
    if (sized.isEmpty()) {
        if (!rounded(boxWidth, w) || !rounded(boxHeight, h))
            return RootSize();
    } else {
        if (width.percent && !rounded(0.01 * width.size * boxWidth, w))
            return RootSize();
        if (height.percent && !rounded(0.01 * height.size * boxHeight, h))
            return RootSize();
    }
    result.size = QSize(w, h);
    return root;
}

} // namespace

SvgSize svgDecodedSize(const QByteArray &svg)
{
    // Read as the renderer reads, from a device, prefixes unresolved.
    StoppableBuffer device(svg);
    QXmlStreamReader xml(&device);
    xml.setNamespaceProcessing(false);
    SizeReading reading;
    while (!reading.told() && !xml.atEnd() && !ChecksStop::requested()) {
        xml.readNext();
        reading.read(xml);
    }
    return reading.size();
}

EmbeddedPicture judgeEmbeddedPicture(const QByteArray &bytes, int depth)
{
    EmbeddedPicture judged;
    if (bytes.size() > MaxPictureBytes)
        return judged;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Known from the first bytes, as the renderer's reader knows it.
    const QByteArray format = QImageReader(&buffer).format();
    if (format.startsWith("svg")) {
        // Read as a map picture's, what they embed counted with them; their
        // size must be told before they are decoded.
        Embedded inner;
        qint64 rendererBytes = 0;
        bool whole = false;
        SvgSize size;
        if (depth > MaxSvgNesting || !svgWithinReadingBounds(bytes, rendererBytes) ||
            !svgStaysInside(bytes, depth, inner, &whole, &size) || !whole || !size.known)
            return judged;
        judged.size = size.size;
        judged.pixels = inner.pixels;
        judged.rendererBytes = rendererBytes + inner.rendererBytes;
    } else {
        if (!rasterFitsItsDecoder(format, bytes, RasterDecoder::Qts))
            return judged;
        judged.size = rasterDecodedSize(format, bytes);
    }
    judged.fits = withinSides(judged.size);
    if (judged.fits)
        judged.pixels += qint64(judged.size.width()) * judged.size.height();
    return judged;
}

SvgJudgement judgeSvg(const QByteArray &svg)
{
    SvgJudgement judged;
    qint64 rendererBytes = 0;
    if (!svgWithinReadingBounds(svg, rendererBytes))
        return judged;
    // A document whose bytes spell none of the ways out needs no pass of its
    // own, and embeds nothing: its size is told from what precedes its root
    // and the root. The full pass tells the size as it reads; the reader
    // refuses a document that does not read whole.
    Embedded embedded;
    if (spellsNothingOutside(svg)) {
        judged.size = svgDecodedSize(svg);
    } else {
        bool whole = false;
        if (!svgStaysInside(svg, 0, embedded, &whole, &judged.size) || !whole)
            return SvgJudgement();
    }
    if (ChecksStop::requested())
        return SvgJudgement();
    judged.embeddedPixels = embedded.pixels;
    judged.rendererBytes = rendererBytes + embedded.rendererBytes;
    judged.taken = !judged.size.known || withinSides(judged.size.size);
    return judged;
}

bool svgIsSelfContained(const QByteArray &svg)
{
    qint64 rendererBytes = 0;
    Embedded embedded;
    bool whole = false;
    return svgWithinReadingBounds(svg, rendererBytes) && svgStaysInside(svg, 0, embedded, &whole) &&
           whole;
}

bool svgReadsNothingOutside(const QByteArray &svg)
{
    qint64 rendererBytes = 0;
    Embedded embedded;
    bool whole = false;
    return svgWithinReadingBounds(svg, rendererBytes) && svgStaysInside(svg, 0, embedded, &whole);
}

bool svgSpellsNothingOutside(const QByteArray &svg)
{
    qint64 rendererBytes = 0;
    return svgWithinReadingBounds(svg, rendererBytes) && spellsNothingOutside(svg);
}

ChecksStop::ChecksStop(const std::atomic<bool> &request) : m_outer(stopRequest)
{
    stopRequest = &request;
}

ChecksStop::~ChecksStop()
{
    stopRequest = m_outer;
}

bool ChecksStop::requested()
{
    return stopRequest && stopRequest->load(std::memory_order_relaxed);
}

} // namespace MODULEHost
