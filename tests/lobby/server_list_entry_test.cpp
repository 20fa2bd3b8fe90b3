// The server list's text forms: NET_SERVER_LIST bodies as the list server sends them (and as
// a broken or hostile one might), the cache line in the user-data store, the list-box text,
// and the rule for account and password texts.
#include "lobby/login_text.h"
#include "lobby/server_list_entry.h"
#include "server_list_fixtures.h"

#include "net/packet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using lobbytest::WireEntry;

// The pieces go in wire order: name, description, host, extra. The tests below rely on that order
// when they compare the parsed fields.
std::string Text(const std::string& name, const std::string& description, const std::string& host,
                 const std::string& extra) {
    return lobbytest::EntryText(name, description, host, extra);
}

// The count goes in as given and is not derived from the entries, so a row can claim five entries
// over a body that holds two.
std::string WirePacket(unsigned count, const std::string& entries) {
    return lobbytest::ListPacket(count, entries);
}

// The entry followed by filler bytes up to `length`, which its length field already gives.
std::string Padded(const std::string& entry, std::size_t length) {
    // `length` must be at least the entry's size: the subtraction is unsigned and would wrap to a
    // huge count. The filler is nonzero, so a parser that stopped at the text's end would take
    // 0xEEEE for the next length instead of finding the next entry.
    return entry + std::string(length - entry.size(), '\xEE');
}

// Passes the packet with its explicit size, since the bytes hold zeros and cannot be measured as a
// C string.
ServerListReply Parse(const std::string& packet) {
    return ParseServerList(reinterpret_cast<const unsigned char*>(packet.data()), packet.size());
}

// Reduces a reply to its descriptions in list order, so one comparison checks how many entries
// were kept, which ones and in what order.
std::vector<std::string> Descriptions(const ServerListReply& reply) {
    std::vector<std::string> out;
    for (const ServerListEntry& e : reply.entries)
        out.push_back(e.description);
    return out;
}

} // namespace

// Each entry begins with a two-byte length, and that length alone says where the next one starts.
// After a bad length there is no way to find the following entry, so parsing stops there, even if
// a good entry comes later, as in the row with length 22.
TEST(ServerListReplyParse, EntriesAreReadByTheirLengthsAndBadOnesEndTheList) {
    const std::string a = WireEntry(Text("n1", "A", "127.0.0.1", "x"));
    const std::string b = WireEntry(Text("n2", "B", "10.0.0.2", ""));
    struct Row {
        const char* name;
        std::string packet;
        std::vector<std::string> descriptions;
        bool complete;
    };
    // The zero-length row overwrites the first two bytes of `a`; a parser that simply advanced by
    // the length would never move on. Literals with embedded zeros carry an explicit size, or they
    // would end at the first zero.
    const Row rows[] = {
        {"two entries filling the body", WirePacket(2, a + b), {"A", "B"}, true},
        {"an entry longer than its text: the next starts where its length says",
         WirePacket(2, Padded(WireEntry(Text("n1", "A", "h", ""), 60), 60) + b),
         {"A", "B"},
         true},
        {"no entries", WirePacket(0, ""), {}, true},
        {"a length running past the body",
         WirePacket(2, a + WireEntry("n<`>B<`>h<`>", 200)),
         {"A"},
         false},
        {"a length shorter than the fixed part",
         WirePacket(3, a + WireEntry("n<`>B", 22) + b),
         {"A"},
         false},
        {"a length of zero", WirePacket(2, std::string("\0\0", 2) + a.substr(2) + b), {}, false},
        {"more entries counted than the body holds", WirePacket(5, a + b), {"A", "B"}, false},
        {"a body cut inside an entry's fixed part",
         WirePacket(2, a + b.substr(0, 10)),
         {"A"},
         false},
        {"a packet too short for the count", std::string("\x0A\0\0\0\xAA\0\0\0\x01", 9), {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ServerListReply reply = Parse(row.packet);
        EXPECT_EQ(Descriptions(reply), row.descriptions);
        // `complete` is separate from the entries: a damaged list still delivers what was read
        // before the damage. With five counted and two present, both are kept and the flag is
        // false.
        EXPECT_EQ(reply.complete, row.complete);
    }
}

TEST(ServerListReplyParse, FieldsAndTextPiecesOfAnEntry) {
    // "伺服器"-like Big5 with a 0x5C trail byte in the description: "許功"
    const std::string big5 = "\xB3\x5C\xA5\x5C";
    // The 0 leaves the length field to the helper, which fills in the real length; 1881 and 42 are
    // the port and the icon checked below.
    const ServerListReply reply = Parse(
        WirePacket(1, WireEntry(Text("name", big5, "192.168.1.20", "line<`>two"), 0, 1881, 42)));
    ASSERT_EQ(reply.entries.size(), 1u);
    const ServerListEntry& e = reply.entries[0];
    EXPECT_EQ(e.name, "name");
    // The trail byte 0x5C is also the ASCII backslash, so the text must come through byte for
    // byte, without escape handling.
    EXPECT_EQ(e.description, big5);
    EXPECT_EQ(e.host, "192.168.1.20");
    EXPECT_EQ(e.extra, "line<`>two"); // whatever follows the third separator
    EXPECT_EQ(e.port, 1881);
    // The counts and flags from here on are the helper's own fixed values. All differ, so two
    // swapped fields would show up.
    EXPECT_EQ(e.users, 12u);
    EXPECT_EQ(e.maxUsers, 500u);
    EXPECT_EQ(e.tables, 3u);
    EXPECT_EQ(e.maxTables, 100u);
    EXPECT_EQ(e.flag1, 1);
    EXPECT_EQ(e.flag2, 2);
    EXPECT_EQ(e.icon, 42);
}

TEST(ServerListReplyParse, MissingSeparatorsAndOverlongPiecesGiveClearFields) {
    const std::string lead = "\xA4\xA4"; // a double-byte character
    struct Row {
        const char* name;
        std::string text;
        bool terminate;
        std::string nameField, description, host, extra;
    };
    const Row rows[] = {
        {"no separator: the name alone", "only", true, "only", "", "", ""},
        {"one separator", "n<`>d", true, "n", "d", "", ""},
        {"two separators", "n<`>d<`>h", true, "n", "d", "h", ""},
        {"no terminating zero: the text ends with its entry", "n<`>d<`>h<`>x", false, "n", "d", "h",
         "x"},
        {"a name of 32 bytes is held to 31", std::string(32, 'a') + "<`>d<`>h", true,
         std::string(31, 'a'), "d", "h", ""},
        {"a description cut at a character boundary", "n<`>" + std::string(62, 'b') + lead + "<`>h",
         true, "n", std::string(62, 'b'), "h", ""},
        {"an extra of 300 bytes is held to 255", "n<`>d<`>h<`>" + std::string(300, 'e'), true, "n",
         "d", "h", std::string(255, 'e')},
        {"a host of 19 bytes fits", "n<`>d<`>" + std::string(19, 'h'), true, "n", "d",
         std::string(19, 'h'), ""},
        {"a host that does not fit is dropped, never cut", "n<`>d<`>" + std::string(20, 'h'), true,
         "n", "d", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // With `terminate` false no zero follows the text, and only the entry's length keeps the
        // parser from reading on.
        const ServerListReply reply =
            Parse(WirePacket(1, WireEntry(row.text, 0, 1, 0, row.terminate)));
        ASSERT_EQ(reply.entries.size(), 1u);
        const ServerListEntry& e = reply.entries[0];
        EXPECT_EQ(e.name, row.nameField);
        EXPECT_EQ(e.description, row.description);
        EXPECT_EQ(e.host, row.host);
        EXPECT_EQ(e.extra, row.extra);
    }
}

TEST(ServerCacheLine, KeepsTheStoredFormatAndComesBackWhole) {
    ServerListEntry e;
    // The extra contains the separator itself. It can do so because it is the last field of the
    // line, and everything after the eleventh separator belongs to it.
    e.SetTexts("n", "\xB3\xC2\xB1\x4E", "10.1.2.3", "a<`>b");
    e.port = 1881;
    e.users = 1;
    e.maxUsers = 2;
    e.tables = 3;
    e.maxTables = 4;
    // 255 must be written as an unsigned number, not as -1 or as a raw character.
    e.flag1 = 255;
    e.flag2 = 0;
    e.icon = 42;
    const std::string line = FormatServerCacheLine(e);
    EXPECT_EQ(line,
              "n<`>\xB3\xC2\xB1\x4E<`>10.1.2.3<`>1881<`>1<`>2<`>3<`>4<`>255<`>0<`>42<`>a<`>b");
    const ServerListEntry back = ParseServerCacheLine(line);
    // Comparing the formatted lines covers all twelve fields at once.
    EXPECT_EQ(FormatServerCacheLine(back), line);
    EXPECT_EQ(back.extra, "a<`>b");

    // A line of an older, shorter form: the missing fields are empty or 0.
    const ServerListEntry partial = ParseServerCacheLine("n<`>d<`>h<`>1880");
    EXPECT_EQ(partial.host, "h");
    EXPECT_EQ(partial.port, 1880);
    EXPECT_EQ(partial.users, 0u);
    EXPECT_EQ(partial.icon, 0);
    EXPECT_EQ(partial.extra, "");
    // Counts above 2^31 went into the store as negative numbers and come back as they were.
    ServerListEntry big;
    big.users = 0xFFFFFFFFu;
    // Only the round trip is checked: a reader that clamped negative numbers to 0 would lose this
    // count.
    EXPECT_EQ(ParseServerCacheLine(FormatServerCacheLine(big)).users, 0xFFFFFFFFu);
}

TEST(ServerListLine, DescriptionCountsAndTheSecondLine) {
    ServerListEntry e;
    // The name and host are set but must not appear in the line; only the description, the counts
    // and the extra do.
    e.SetTexts("n", "\xB3\xC2\xB1\x4E\xC0\x5D", "h", "");
    // "麻將館 [人數:0/0 牌局: 0/0]"
    EXPECT_EQ(FormatServerListLine(e),
              "\xB3\xC2\xB1\x4E\xC0\x5D [\xA4\x48\xBC\xC6:0/0 \xB5\x50\xA7\xBD: 0/0]");
    e.users = 7;
    e.maxUsers = 300;
    e.tables = 2;
    e.maxTables = 75;
    // A nonempty extra adds a line break and a second line; the empty one above adds neither.
    e.extra = "x";
    EXPECT_EQ(FormatServerListLine(e),
              "\xB3\xC2\xB1\x4E\xC0\x5D [\xA4\x48\xBC\xC6:7/300 \xB5\x50\xA7\xBD: 2/75]\nx");
}

TEST(LoginText, TheFormsRuleForAccountsAndPasswords) {
    struct Row {
        std::string text;
        bool accepted;
    };
    // The text has to be judged character by character from the left. In B3 5C the second byte
    // belongs to a Big5 character and passes, while the same 5C after "ab" is a backslash and is
    // refused. Length is counted in bytes, so eight double-byte characters already fill the 16
    // allowed.
    const Row rows[] = {
        {"", false},
        {"alice", true},
        {std::string(16, 'a'), true},
        {std::string(17, 'a'), false},
        {"a b", false},
        {"ab\\", false}, // a single-byte backslash as the last byte
        {"\\ab", false},
        {"\xB3\x5C"
         "ab",
         true},              // a Big5 character whose trail byte is 0x5C
        {"a\xB3\x5C", true}, // ... also at the end
        {"a\xA1\x40"
         "b",
         false}, // the full-width blank
        {"&", false},
        {"%", false},
        {"(", false},
        {")", false},
        {"<", false},
        {">", false},
        {"/", false},
        {"'", false},
        {"\"", false},
        {"a\xB3", true},     // a lone lead byte at the end is an ordinary byte
        {"\xA4\x28", false}, // not a trail byte: the '(' counts on its own
        {std::string(8, '\xA4') + std::string(8, '\xA4'), true}, // 16 bytes of double-byte text
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(IsAcceptedLoginText(row.text), row.accepted);
    }
    // Ties the two constants together: changing one without the other fails here.
    EXPECT_EQ(kLoginEditLimit, kMaxLoginTextBytes + 1);
}
