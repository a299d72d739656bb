// Line cutting and the reply handlers, fed through the receive path without a
// socket, so that every split of the bytes can be tried.

#include "bizpelkotesting_p.h"
#include "recorder.h"
#include <BizPelkoLib/BizPelkoLib.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Feeds reply lines as raw bytes into the library's receive path and checks what its callbacks
// delivered. A test passes text to dispatch(), which returns one of the three results below. The
// handlers run inside that call and leave their events in the shared Recorder, where only() or
// events() picks them up. DispatchTest clears that recorder before a test, and the parameterised
// suites build on it. LineReaderTest also switches a global reader mode and has to put it back
// afterwards.
constexpr int kDispatched = 0;
// Expected for text that does not parse, for an empty line and for a reply that lacks a member its
// number requires. A nonzero "ret" is not such a failure: it is passed on to the callback.
constexpr int kProtocolFailure = 1;
// Expected when a line outgrows the receive limit, whatever the line contains.
constexpr int kTooLarge = 2;

// The chunks are the lengths of the successive reads and must add up to bytes.size(). A length of
// zero is allowed: the split test below passes {0, 0, n}.
int dispatch(const std::string &bytes, std::vector<size_t> chunks = {})
{
    // Without chunks the whole text comes as a single read, so a test that does not care about
    // splits gives only the bytes.
    if (chunks.empty())
        chunks.push_back(bytes.size());
    // Both sizes are the library's own constants here. The limit test at the end calls the entry
    // point directly because it needs a smaller limit.
    return BizPelkoDispatchForTests(bytes.data(), chunks.data(), chunks.size(),
                                    BIZPELKO_RECEIVE_BUFFER_SIZE, BIZPELKO_DEFAULT_RECEIVE_LIMIT);
}

// Listens to the reply numbers that these tests send. A test that expects an event under a further
// number must add a listener here, or only() will find nothing.
class DispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerAllModules();
        Recorder &r = Recorder::instance();
        // The recorder is a single shared instance, so events left by an earlier test would upset
        // the exact counts and the emptiness checks.
        r.clear();
        // These replies carry no items. Their result arrives as the record itself and is read from
        // WireEvent::value.
        for (int n : {1001, 1011, 1027})
            r.listen(n);
        // The size must belong to the same type that a test later names in item<T>(), as the item
        // positions depend on it.
        r.listen(1015, sizeof(BizPelkoAccountItem));
        r.listen(1017, sizeof(BizPelkoRoleItem));
        // 1025 echoes one added device and 1031 lists devices; both deliver the same item type.
        r.listen(1025, sizeof(BizPelkoDeviceItem));
        r.listen(1031, sizeof(BizPelkoDeviceItem));
        r.listen(1041, sizeof(BizPelkoRegionChannelItem));
        r.listen(1108, sizeof(BizPelkoServerItem));
        r.listen(1133, sizeof(BizPelkoChannelItem));
    }

    // Takes the one event a test expects and fails if it is missing or if another event came with
    // it.
    static WireEvent only(int number)
    {
        // A sid of -1 matches any sid. The wait is zero because dispatch() has already run the
        // callbacks by the time it returns.
        std::optional<WireEvent> e =
            Recorder::instance().waitFor(number, -1, std::chrono::milliseconds(0));
        EXPECT_TRUE(e.has_value()) << "no reply " << number;
        // This works because waitFor() takes the event it finds out of the recorder; what is left
        // would be an unexpected extra one.
        EXPECT_TRUE(Recorder::instance().events().empty());
        // A missing event yields a default one, so the caller's checks fail in the ordinary way
        // instead of reading an empty optional.
        return e.value_or(WireEvent{});
    }
};

TEST_F(DispatchTest, dispatchesEveryLineWhereverTheReadsSplitTheBytes)
{
    // The three lines take 30, 32 and 30 bytes, 92 in all. The two spaces before the second line
    // must not keep it from being dispatched.
    const std::string bytes = "{\"rid\":1001,\"sid\":1,\"ret\":0}\r\n"
                              "  {\"rid\":1001,\"sid\":2,\"ret\":0}\r\n"
                              "{\"rid\":1001,\"sid\":3,\"ret\":0}\r\n";
    // The first read ends at each position from 0 to 92. At 29 it ends between the CR and the LF
    // of the first line, and at 0 it is empty.
    for (size_t a = 0; a <= bytes.size(); ++a) {
        // Stepping the second cut by 7 limits the number of runs: with a = 0 it falls on 0, 7, 14
        // and so on up to 91. Starting at b = a makes the middle read empty.
        for (size_t b = a; b <= bytes.size(); b += 7) {
            // Each split is counted by itself, so the events of the previous one have to go.
            Recorder::instance().clear();
            ASSERT_EQ(dispatch(bytes, {a, b - a, bytes.size() - b}), kDispatched);
            const auto events = Recorder::instance().events();
            // An assertion, because the loop below indexes three events.
            ASSERT_EQ(events.size(), 3u) << "split at " << a << " and " << b;
            // The sids 1, 2, 3 show that the lines are delivered in the order in which they
            // arrived.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(events[size_t(i)].sid, i + 1);
        }
    }
}

TEST_F(DispatchTest, keepsAnIncompleteLineForTheNextRead)
{
    // A CR alone does not end a line. The bytes just wait for more, which is no failure, so the
    // result is still kDispatched.
    EXPECT_EQ(dispatch("{\"rid\":1001,\"sid\":1,\"ret\":0}\r"), kDispatched);
    EXPECT_TRUE(Recorder::instance().events().empty());
}

TEST_F(DispatchTest, passesTheResultOfASimpleReplyAsTheRecord)
{
    // A result of 5 is the server's refusal, not a protocol failure: the line is dispatched and
    // the 5 reaches the callback unchanged.
    ASSERT_EQ(dispatch("{\"rid\":1027,\"sid\":3,\"ret\":5}\r\n"), kDispatched);
    const WireEvent e = only(1027);
    EXPECT_EQ(e.sid, 3);
    EXPECT_EQ(e.value, 5);
}

TEST_F(DispatchTest, matchesMemberNamesWithoutRegardToCase)
{
    ASSERT_EQ(dispatch("{\"RID\":1015,\"Sid\":4,\"RET\":0,\"Cnt\":0,\"LIST\":[]}\r\n"),
              kDispatched);
    const WireEvent e = only(1015);
    EXPECT_EQ(e.sid, 4);
    // An empty list still comes with a record, whose cnt is 0. A refused add, further down, comes
    // with none.
    EXPECT_TRUE(e.hasRecord);
    EXPECT_EQ(e.cnt, 0);
}

TEST_F(DispatchTest, findsItemKeysInAnyOrderAndCaseTakingTheFirstOfTwins)
{
    // Keys out of the usual order, in other cases, one of them twice (the
    // first one counts), and a member that is no field at all.
    const std::string item = R"({"DEVNUM":"n","channum":3,"ChanName":"first","other":1,)"
                             R"("devguid":"d","channame":"second","CHANGUID":"c"})";
    // The twins are "ChanName" and "channame", which are the same key once case is ignored.
    ASSERT_EQ(dispatch("{\"rid\":1133,\"sid\":1,\"ret\":0,\"cnt\":1,\"list\":[" + item + "]}\r\n"),
              kDispatched);
    const WireEvent e = only(1133);
    ASSERT_EQ(e.cnt, 1);
    const BizPelkoChannelItem &c = e.item<BizPelkoChannelItem>(0);
    EXPECT_STREQ(c.changuid, "c");
    // The earlier twin is kept; the later "second" must not overwrite it.
    EXPECT_STREQ(c.channame, "first");
    EXPECT_STREQ(c.devguid, "d");
    EXPECT_STREQ(c.devnum, "n");
    EXPECT_EQ(c.channum, 3);
}

TEST_F(DispatchTest, skipsListItemsThatLackAKey)
{
    const std::string item1 =
        R"({"guid":"g1","name":"a","usr":"u","pwd":"p1","ip":"i","port":1,"type":2})";
    // One item lacks "pwd" and the next has a number there. A text field of the wrong type counts
    // as missing, so both are dropped.
    const std::string noPwd = R"({"guid":"g2","name":"b","usr":"u","ip":"i","port":1,"type":2})";
    const std::string pwdNotText =
        R"({"guid":"g3","name":"c","usr":"u","pwd":7,"ip":"i","port":1,"type":2})";
    const std::string item4 =
        R"({"guid":"g4","name":"d","usr":"u","pwd":"p4","ip":"i","port":1,"type":2})";
    ASSERT_EQ(dispatch("{\"rid\":1108,\"sid\":5,\"ret\":0,\"cnt\":4,\"list\":[" + item1 + "," +
                       noPwd + "," + pwdNotText + "," + item4 + "]}\r\n"),
              kDispatched);
    const WireEvent e = only(1108);
    // The record's cnt is the number of items kept, not the 4 that the reply announces.
    ASSERT_EQ(e.cnt, 2);
    EXPECT_STREQ(e.item<BizPelkoServerItem>(0).guid, "g1");
    // Kept items close up: g4 was fourth on the wire and is now at index 1, so an index does not
    // point back to a wire position.
    EXPECT_STREQ(e.item<BizPelkoServerItem>(1).guid, "g4");
    EXPECT_STREQ(e.item<BizPelkoServerItem>(1).pwd, "p4");
}

TEST_F(DispatchTest, acceptsAnAccountWithoutPassword)
{
    // The account has no "password" key. Unlike the "pwd" of a server item above, this field is
    // optional: the item is kept and the field is left empty.
    ASSERT_EQ(dispatch(R"({"rid":1015,"sid":1,"ret":0,"cnt":1,"list":[{"usr":"op","mail":"m",)"
                       R"("phone":"p","roleguid":"r","creator":"c","createdate":"d","system":1}]})"
                       "\r\n"),
              kDispatched);
    const WireEvent e = only(1015);
    ASSERT_EQ(e.cnt, 1);
    EXPECT_STREQ(e.item<BizPelkoAccountItem>(0).usr, "op");
    EXPECT_STREQ(e.item<BizPelkoAccountItem>(0).password, "");
    EXPECT_EQ(e.item<BizPelkoAccountItem>(0).system, 1);
}

TEST_F(DispatchTest, readsIntegersSentUnsignedBackAsSigned)
{
    // The device's members stand in the reply itself, without "cnt" or "list", and still come out
    // as a record of one item. 4294967295 is 2^32 - 1, which is -1 when read as a signed 32-bit
    // number.
    ASSERT_EQ(dispatch(R"({"rid":1025,"sid":1,"ret":0,"guid":"g","devnum":"n","name":"x",)"
                       R"("type":4294967295,"ip":"i","port":"not a number","count":16})"
                       "\r\n"),
              kDispatched);
    const WireEvent e = only(1025);
    ASSERT_EQ(e.cnt, 1);
    const auto &d = e.item<BizPelkoDeviceItem>(0);
    EXPECT_EQ(d.type, -1);
    // A number field that holds text becomes 0 and the record is kept, whereas a text field that
    // holds a number makes a list item invalid.
    EXPECT_EQ(d.port, 0);
    EXPECT_EQ(d.count, 16);
    EXPECT_STREQ(d.usr, ""); // not part of the echo
}

TEST_F(DispatchTest, passesNoRecordForARefusedAdd)
{
    // With a nonzero "ret" this add needs no echo. With "ret" 0 the echo is required, as the
    // addEchoWithoutGuid case below shows.
    ASSERT_EQ(dispatch("{\"rid\":1017,\"sid\":6,\"ret\":3}\r\n"), kDispatched);
    const WireEvent e = only(1017);
    EXPECT_FALSE(e.hasRecord);
}

TEST_F(DispatchTest, passesTheEchoOfARefusedChannelAdd)
{
    // Reply 1041 differs from 1017 above: it carries its echo even when refused, so the caller
    // learns which channel the refusal is about.
    ASSERT_EQ(dispatch(R"({"rid":1041,"sid":6,"ret":2,"regguid":"r","changuid":"c","name":"n"})"
                       "\r\n"),
              kDispatched);
    const WireEvent e = only(1041);
    // Checked first, because the item read below needs a record.
    ASSERT_TRUE(e.hasRecord);
    EXPECT_EQ(e.ret, 2);
    EXPECT_STREQ(e.item<BizPelkoRegionChannelItem>(0).changuid, "c");
}

// A channel name of a reply and the bytes of it that the field keeps.
struct NameCut
{
    // Names the case in the test output, where the raw bytes of the name would be unreadable.
    const char *label;
    std::string name;
    // A length in bytes, not characters: "a" and 84 three-byte characters make 1 + 84 * 3 = 253.
    size_t kept;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NameCut. Without it a failing case would print the bytes of the struct.
void PrintTo(const NameCut &cut, std::ostream *out)
{
    *out << cut.label;
}

// The cut of a channel name of the reply, in the field's BIZPELKO_TEXT_LEN - 1 bytes.
class NameCutTest : public DispatchTest, public ::testing::WithParamInterface<NameCut>
{
};

TEST_P(NameCutTest, cutsOverlongTextsAtACharacterBoundary)
{
    const std::string name = GetParam().name;
    // The name goes into the JSON text unescaped, so a case must not use quotes, backslashes or
    // control bytes.
    const std::string item =
        R"({"changuid":"c","channame":")" + name + R"(","devguid":"d","channum":1,"devnum":"n"})";
    ASSERT_EQ(dispatch("{\"rid\":1133,\"sid\":1,\"ret\":0,\"cnt\":1,\"list\":[" + item + "]}\r\n"),
              kDispatched);
    const WireEvent e = only(1133);
    ASSERT_EQ(e.cnt, 1);
    // Comparing strings checks both the length and the bytes: one byte more would leave half a
    // character, and one character less would lose text that fits.
    EXPECT_EQ(std::string(e.item<BizPelkoChannelItem>(0).channame),
              name.substr(0, GetParam().kept));
}

// Returns the prefix followed by the character the given number of times. "a" and 200 three-byte
// characters make 601 bytes, well beyond what the field holds.
std::string Repeated(const std::string &prefix, const std::string &character, int times)
{
    std::string text = prefix;
    for (int i = 0; i < times; ++i)
        text += character;
    return text;
}

// The server's texts are UTF-8 ("\xe4\xb8\xad", three bytes): the field keeps
// "a" and 84 whole characters. GBK text ("\xd6\xd0", two bytes) is cut on its
// own characters.
INSTANTIATE_TEST_SUITE_P(Texts, NameCutTest,
                         ::testing::Values(NameCut{"a and 200 UTF-8 characters",
                                                   Repeated("a", "\xe4\xb8\xad", 200), 1 + 84 * 3},
                                           NameCut{"200 GBK characters",
                                                   Repeated("", "\xd6\xd0", 200),
                                                   BIZPELKO_TEXT_LEN - 2}));

TEST_F(DispatchTest, cutsTextsWithTheCodePagesLeadBytes)
{
    // 0xFF leads no GBK character: a field of them is cut at its last byte.
    const std::string name(300, '\xff');
    const std::string item =
        R"({"changuid":"c","channame":")" + name + R"(","devguid":"d","channum":1,"devnum":"n"})";
    ASSERT_EQ(dispatch("{\"rid\":1133,\"sid\":1,\"ret\":0,\"cnt\":1,\"list\":[" + item + "]}\r\n"),
              kDispatched);
    const WireEvent e = only(1133);
    ASSERT_EQ(e.cnt, 1);
    // The full TEXT_LEN - 1 bytes stay. The two-byte GBK case above keeps one byte less, as its
    // last lead byte would lose its partner.
    EXPECT_EQ(std::string(e.item<BizPelkoChannelItem>(0).channame),
              name.substr(0, BIZPELKO_TEXT_LEN - 1));
}

TEST_F(DispatchTest, keepsAListRecordProportionalToItsValidItems)
{
    // Empty items are skipped; they once cost a whole zeroed item each, so a
    // million of them (3 MB on the wire) took 1.7 GB.
    const std::string device =
        R"({"guid":"g","devnum":"n","name":"d","usr":"u","pwd":"p","ip":"i","port":1,)"
        R"("count":2,"type":3,"creator":"c","createdate":"t"})";
    // The announced 100002 is one device, 100,000 empty objects and a second device. The number
    // alone must not decide how much memory the record takes.
    std::string line = R"({"rid":1031,"sid":1,"ret":0,"cnt":100002,"list":[)" + device;
    for (int i = 0; i < 100000; ++i)
        line += ",{}";
    line += "," + device + "]}\r\n";
    ASSERT_EQ(dispatch(line), kDispatched);
    const WireEvent e = only(1031);
    // The valid items at both ends are kept, so the second device moves from position 100,001 to
    // index 1.
    ASSERT_EQ(e.cnt, 2);
    EXPECT_STREQ(e.item<BizPelkoDeviceItem>(1).guid, "g");
    EXPECT_EQ(e.item<BizPelkoDeviceItem>(1).type, 3);
    // The block may be at most 1 MiB. At the roughly 1.7 kB an item that the figures above imply,
    // 100,002 zeroed items would need about 170 MB.
    EXPECT_LE(BizPelkoRecordBlockSizeForTests(), size_t(1) << 20);
}

// A list or simple reply read straight from the line gives what the parsed
// tree gives, and a line outside the common form still goes the tree's way.
struct SameOnBothWays
{
    // Becomes part of the test's name, so it must be unique in the table and consist of letters,
    // digits or underscores.
    const char *name;
    bool commonForm; // read from the line, or left to the tree
    // Given without its line end, which dispatchWithReader() adds.
    std::string line;
};

class LineReaderTest : public DispatchTest, public ::testing::WithParamInterface<SameOnBothWays>
{
protected:
    // The reader mode outlives the test, and the last run leaves it at 2, where lines outside the
    // common form fail. Later tests need the fallback to the tree back.
    void TearDown() override { BizPelkoSetLineReaderForTests(1); }

    struct Outcome
    {
        int result;
        std::vector<WireEvent> events;
    };
    // Mode 0 uses the tree alone, mode 1 reads from the line and falls back to the tree, and mode
    // 2 reads from the line without that fallback.
    Outcome dispatchWithReader(int mode)
    {
        BizPelkoSetLineReaderForTests(mode);
        // Removes the events of the previous mode, which would otherwise be counted again in this
        // one.
        Recorder::instance().clear();
        const int result = dispatch(GetParam().line + "\r\n");
        return {result, Recorder::instance().events()};
    }
};

TEST_P(LineReaderTest, givesWhatTheTreeGives)
{
    // The tree's outcome is the reference for the other two runs.
    const Outcome tree = dispatchWithReader(0);
    const Outcome line = dispatchWithReader(1);
    // Mode 1 alone cannot tell whether the line reader did the work or quietly fell back. Without
    // the fallback, a line it cannot read shows up as a failure.
    const Outcome lineOnly = dispatchWithReader(2);
    if (GetParam().commonForm)
        EXPECT_EQ(lineOnly.result, tree.result);
    else
        EXPECT_EQ(lineOnly.result, kProtocolFailure);
    EXPECT_EQ(line.result, tree.result);
    ASSERT_EQ(line.events.size(), tree.events.size());
    for (size_t i = 0; i < tree.events.size(); ++i) {
        EXPECT_EQ(line.events[i].number, tree.events[i].number);
        EXPECT_EQ(line.events[i].sid, tree.events[i].sid);
        EXPECT_EQ(line.events[i].value, tree.events[i].value);
        EXPECT_EQ(line.events[i].hasRecord, tree.events[i].hasRecord);
        EXPECT_EQ(line.events[i].ret, tree.events[i].ret);
        EXPECT_EQ(line.events[i].cnt, tree.events[i].cnt);
        // Compares the stored items as a whole, so a difference in any field counts, and a failure
        // prints only a short text.
        EXPECT_TRUE(line.events[i].items == tree.events[i].items) << "items differ";
    }
}

const std::string kChannel =
    R"({"changuid":"c1","channame":"Cam \u4e2d","devguid":"d1","channum":2,"devnum":"n"})";

// Puts a list around the items; no items gives "list":[]. The head is the text between the opening
// brace and the list, without a comma at its end, and a case replaces it to vary those members.
std::string channels(const std::string &items,
                     const std::string &head = R"("rid":1133,"sid":9,"ret":0,"cnt":1)")
{
    return "{" + head + ",\"list\":[" + items + "]}";
}

// The flag says whether the line reader must manage alone. Several cases come in pairs around a
// border: whole numbers of 15 digits are read from the line, while one of 19 digits, a fraction or
// an exponent goes to the tree. High bytes are common form, control bytes and escapes are not. A
// simple reply may have more members or text after its object, but the short form under a list
// number such as 1133 is left to the tree. A change to what the reader accepts means changing
// flags here.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineReaderTest,
    ::testing::Values(
        SameOnBothWays{
            "Plain", true,
            channels(R"({"changuid":"c","channame":"n","devguid":"d","channum":7,"devnum":"x"})")},
        SameOnBothWays{
            "KeysInAnyOrderCaseAndTwice", true,
            channels(
                R"({"DEVNUM":"n","channum":3,"ChanName":"a","devguid":"d","channame":"b","CHANGUID":"c"})")},
        SameOnBothWays{
            "HeadKeysTwiceAndInOtherCase", true,
            channels(
                R"({"changuid":"c","channame":"n","devguid":"d","channum":1,"devnum":"x"})",
                R"("RID":1133,"rid":1031,"Sid":4,"sid":5,"ret":3,"cnt":"x","List":[],"other":{"a":[1,{"b":null}]})")},
        SameOnBothWays{
            "ItemsThatAreNoObjects", true,
            channels(
                R"(1,"s",null,true,[1,2],{},{"changuid":"c","channame":"n","devguid":"d","channum":1,"devnum":"x"})")},
        SameOnBothWays{"EmptyList", true, channels("")},
        SameOnBothWays{
            "FieldsOfOtherTypes", true,
            channels(
                R"({"changuid":5,"channame":"n","devguid":"d","channum":"7","devnum":"x"},)"
                R"({"changuid":"c","channame":null,"devguid":"d","channum":null,"devnum":"x"},)"
                R"({"changuid":"c","channame":"n","devguid":"d","channum":[1],"devnum":{"a":1}})")},
        SameOnBothWays{
            "NumbersAtTheEdges", true,
            channels(
                R"({"changuid":"c","channame":"n","devguid":"d","channum":4294967295,"devnum":"x"},)"
                R"({"changuid":"c","channame":"n","devguid":"d","channum":-2147483649,"devnum":"x"},)"
                R"({"changuid":"c","channame":"n","devguid":"d","channum":999999999999999,"devnum":"x"},)"
                R"({"changuid":"c","channame":"n","devguid":"d","channum":-0,"devnum":"x"},)"
                R"({"changuid":"c","channame":"n","devguid":"d","channum":0012,"devnum":"x"})")},
        SameOnBothWays{
            "NumbersLeftToTheTree", false,
            channels(
                R"({"changuid":"c","channame":"n","devguid":"d","channum":1.75,"devnum":"x"},)"
                R"({"changuid":"c","channame":"n","devguid":"d","channum":2e3,"devnum":"x"},)"
                R"({"changuid":"c","channame":"n","devguid":"d","channum":1234567890123456789,"devnum":"x"})")},
        SameOnBothWays{"EscapesLeftToTheTree", false, channels(kChannel)},
        SameOnBothWays{"ControlBytesLeftToTheTree", false,
                       channels("{\"changuid\":\"c\",\"channame\":\"a\tb\",\"devguid\":\"d\","
                                "\"channum\":1,\"devnum\":\"x\"}")},
        SameOnBothWays{"LongAndHighByteTexts", true,
                       channels("{\"changuid\":\"c\",\"channame\":\"" + std::string(300, '\xd6') +
                                "\",\"devguid\":\"" + std::string(70, 'g') +
                                "\",\"channum\":1,\"devnum\":\"" + std::string(255, '\xff') +
                                "\"}")},
        SameOnBothWays{
            "SpaceAndTextAfterTheObject", true,
            " \t" +
                channels(
                    R"( { "changuid" : "c" , "channame":"n","devguid":"d","channum": 1 ,"devnum":"x" } )") +
                " trailing"},
        SameOnBothWays{
            "DeepNesting", false,
            channels(
                R"({"changuid":"c","channame":"n","devguid":"d","channum":1,"devnum":"x","z":)" +
                std::string(20, '[') + std::string(20, ']') + "}")},
        SameOnBothWays{
            "DeviceList", true,
            R"({"rid":1031,"sid":2,"ret":0,"cnt":1,"list":[{"guid":"g","devnum":"n","name":"d","usr":"u","pwd":"p","ip":"i","port":1,"count":2,"type":3,"creator":"c","createdate":"t"}]})"},
        SameOnBothWays{
            "AccountWithoutPassword", true,
            R"({"rid":1015,"sid":2,"ret":0,"cnt":1,"list":[{"usr":"u","mail":"m","phone":"p","roleguid":"r","creator":"c","createdate":"t","system":1}]})"},
        SameOnBothWays{
            "ListThatIsNoArray", false,
            channels("",
                     R"("rid":1133,"sid":9,"ret":0,"cnt":1,"list":{"a":{"changuid":"c"}},"x":1)")},
        SameOnBothWays{"RidAsText", false, R"({"rid":"1133","sid":1,"ret":0,"cnt":0,"list":[]})"},
        SameOnBothWays{"MissingSid", false, R"({"rid":1133,"ret":0,"cnt":0,"list":[]})"},
        SameOnBothWays{"MissingCnt", false, R"({"rid":1133,"sid":1,"ret":0,"list":[]})"},
        SameOnBothWays{"MissingList", false, R"({"rid":1133,"sid":1,"ret":0,"cnt":0})"},
        SameOnBothWays{"Refused", true, R"({"rid":1133,"sid":1,"ret":5,"cnt":0,"list":[]})"},
        SameOnBothWays{"Broken", false,
                       R"({"rid":1133,"sid":1,"ret":0,"cnt":0,"list":[{"changuid":"c"})"},
        SameOnBothWays{"BrokenLiteral", false,
                       R"({"rid":1133,"sid":1,"ret":0,"cnt":0,"list":[nul]})"},
        SameOnBothWays{"NoObject", false, R"([{"rid":1133}])"},
        SameOnBothWays{"SimpleReplyWithAList", true,
                       R"({"rid":1001,"sid":1,"ret":0,"cnt":0,"list":[]})"},
        SameOnBothWays{"Simple", true, R"({"rid":1001,"sid":7,"ret":0})"},
        SameOnBothWays{"SimpleRefused", true, R"({"rid":1001,"sid":7,"ret":-3})"},
        SameOnBothWays{"SimpleTextResult", true, R"({"rid":1001,"sid":7,"ret":"x"})"},
        SameOnBothWays{"SimpleKeysInOtherCaseAndTwice", true,
                       R"({"RID":1001,"Sid":7,"sid":8,"ret":2,"RET":4})"},
        SameOnBothWays{"SimpleNineDigitsAndSigns", true,
                       R"({"rid":1001,"sid":123456789,"ret":-987654321})"},
        SameOnBothWays{"SimpleTenDigits", true, R"({"rid":1001,"sid":1234567890,"ret":0})"},
        SameOnBothWays{"SimpleZerosInFront", true, R"({"rid":01001,"sid":-0,"ret":007})"},
        SameOnBothWays{"SimpleMoreMembers", true, R"({"rid":1001,"sid":7,"ret":0,"x":[1]})"},
        SameOnBothWays{"SimpleTextAfterTheObject", true, R"({"rid":1001,"sid":7,"ret":0}}x)"},
        SameOnBothWays{"SimpleFormOfAListReply", false, R"({"rid":1133,"sid":7,"ret":0})"},
        SameOnBothWays{"SimpleSignWithoutDigits", false, R"({"rid":1001,"sid":-,"ret":0})"},
        SameOnBothWays{"SimpleCutShort", false, R"({"rid":1001,"sid":7,"ret":0)"},
        SameOnBothWays{"SimpleFraction", false, R"({"rid":1001,"sid":7,"ret":1.5})"},
        SameOnBothWays{"SimpleMissingResult", false, R"({"rid":1001,"sid":7})"},
        SameOnBothWays{"SimpleUnknownNumber", false, R"({"rid":1999,"sid":7,"ret":0})"}),
    [](const ::testing::TestParamInfo<SameOnBothWays> &info) { return info.param.name; });

struct Refused
{
    const char *name;
    // Without the line end, which the test adds; the emptyLine case is therefore sent as a bare CR
    // LF.
    const char *line;
};

class RefusedReplyTest : public DispatchTest, public ::testing::WithParamInterface<Refused>
{
};

TEST_P(RefusedReplyTest, isAProtocolFailure)
{
    EXPECT_EQ(dispatch(std::string(GetParam().line) + "\r\n"), kProtocolFailure);
}

// The cases take away one required member at a time. A list needs sid, ret, cnt and list; a simple
// reply needs its sid; a successful 1017 needs its echo with text fields. 1041 needs the echo even
// with "ret" 2, where 1017 could do without.
INSTANTIATE_TEST_SUITE_P(
    Replies, RefusedReplyTest,
    ::testing::Values(Refused{"listWithoutSid", R"({"rid":1015,"ret":0,"cnt":0,"list":[]})"},
                      Refused{"listWithoutRet", R"({"rid":1015,"sid":1,"cnt":0,"list":[]})"},
                      Refused{"listWithoutCnt", R"({"rid":1015,"sid":1,"ret":0,"list":[]})"},
                      Refused{"listWithoutList", R"({"rid":1015,"sid":1,"ret":0,"cnt":0})"},
                      Refused{"simpleWithoutSid", R"({"rid":1011,"ret":0})"},
                      Refused{"addEchoWithoutGuid",
                              R"({"rid":1017,"sid":1,"ret":0,"name":"n","info":"i"})"},
                      Refused{"addEchoWithNonTextName",
                              R"({"rid":1017,"sid":1,"ret":0,"guid":"g","name":5,"info":"i"})"},
                      Refused{"channelAddWithoutEcho", R"({"rid":1041,"sid":1,"ret":2})"},
                      Refused{"notJson", "{\"rid\":1011,"}, Refused{"emptyLine", ""},
                      Refused{"ridAsText", R"({"rid":"1011","sid":1,"ret":0})"}),
    [](const auto &info) { return std::string(info.param.name); });

// Stands outside the fixture because it looks only at the result, not at recorded events.
TEST(DispatchLimit, refusesALineBeyondTheLimitButTakesOneJustBelow)
{
    registerAllModules();
    // Twice the buffer size makes the line outgrow one buffer before it meets the limit.
    const size_t limit = 2 * BIZPELKO_RECEIVE_BUFFER_SIZE;
    std::string line = "{\"rid\":1011,\"sid\":1,\"ret\":0,\"pad\":\"";
    // The 4 stands for the closing quote, the brace, CR and LF, so the line's length comes to
    // exactly the limit.
    line += std::string(limit - line.size() - 4, 'x') + "\"}\r\n"; // exactly fills the buffer
    size_t one = line.size();
    EXPECT_EQ(BizPelkoDispatchForTests(line.data(), &one, 1, BIZPELKO_RECEIVE_BUFFER_SIZE, limit),
              kDispatched);
    // One byte more than the limit. The size has to be taken again afterwards, or the last byte
    // would not be passed on.
    line.insert(10, " ");
    one = line.size();
    EXPECT_EQ(BizPelkoDispatchForTests(line.data(), &one, 1, BIZPELKO_RECEIVE_BUFFER_SIZE, limit),
              kTooLarge);
}

} // namespace
