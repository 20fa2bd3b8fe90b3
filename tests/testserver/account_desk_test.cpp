// What a logged-in client hears about its own account, over real sockets on 127.0.0.1: the
// account facts and the server information block after the login, as each account is set up
// in the accounts file; the notices and their triggers; the answers to the account queries;
// the purchase of play time; and logins answered late, never or refused with each status.
#include "server_fixture.h"

#include "testserver/account_desk.h"
#include "testserver/protocol.h"
#include "testserver/server_info_block.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

using namespace servertest;
using testsupport::BodyU16;
using testsupport::BodyU32;

namespace {

// Drives a test server through real client sockets and checks the packets it sends around a login.
// The fixture writes this account table to a temporary directory and starts the server on it. A
// test then reads the packets in the order they must come: account facts, information block, then
// pushed notices or answers. Because reading goes strictly in turn, a query whose reply must come
// next also shows that nothing but pings was sent before it. Account ids follow the line order
// here, from 1001 for plain to 1016 for wild, so a line inserted in the middle shifts the ids the
// tests expect.
const char kAccounts[] =
    "plain plain\n"
    "full full info=all community=0 flags=0x200 expiry=46022.5 expiry-status=3\n"
    "bare bare info=none\n"
    "old old expired info=none\n"
    "pushy pushy info=none push=marquee,msgbox,notice1,notice4\n"
    "later later info=none push=marquee push-on=lobby\n"
    "noted noted status=11019\n"
    "blank blank status=11020\n"
    "told told status=11018 refuse Get the new version\n"
    "quiet quiet silent\n"
    "slow slow reply-ms=300 info=none\n"
    "odd odd info=none push=reply,offer,stats,malformed\n"
    "again again info=none push=marquee push-every=100\n"
    "flawed flawed info=marq,errors\n"
    "hollow hollow info=bann,empty\n"
    "wild wild info=all,hostile\n";

class AccountDeskTest : public ::testing::Test {
protected:
    AccountDeskTest() : server(Config(dir)) {}
    // Static, so it can run in the initializer list while the fixture is still being built. The
    // accounts file is written before the config that names it is handed to the server.
    static ServerConfig Config(const testsupport::TempDir& dir) {
        testsupport::WriteFile(dir.File("accounts.txt"), kAccounts);
        ServerConfig config = TestConfig();
        config.accountsFile = dir.File("accounts.txt");
        config.pingIntervalMs = 1000;
        return config;
    }

    // A client logged in to `name` (its password is its name), with the account facts read.
    std::unique_ptr<RawClient> LoggedIn(const std::string& name, WirePacket* info = nullptr) {
        // These helpers use EXPECT and not ASSERT, since a fatal assertion can't be used in a
        // function that returns a value. A failed login is therefore reported and the test goes
        // on.
        auto client = std::make_unique<RawClient>(server->GamePort());
        EXPECT_EQ(client->LogIn(name, name), kLoginOk) << name;
        const WirePacket facts = client->ReadPacketSkippingPings();
        EXPECT_EQ(facts.command, NET_ACCOUNT_INFO) << name;
        if (info) *info = facts;
        return client;
    }

    // The block of the NET_SERVER_INFO that must come next.
    static std::string Block(RawClient& client) {
        const WirePacket packet = client.ReadPacketSkippingPings();
        EXPECT_EQ(packet.command, NET_SERVER_INFO);
        EXPECT_FALSE(packet.body.empty());
        EXPECT_EQ(packet.body.back(), '\0') << "the block ends with its zero";
        // Cuts at the first zero, so callers get the text without its terminator.
        return packet.body.substr(0, packet.body.find('\0'));
    }

    // Sends one query of four bytes, the code and three zeros, and returns what follows the
    // eight-byte head of the reply: the code at 0 and the display time at 4. Text answers still
    // carry their zero, which is why callers go through c_str() before comparing.
    static std::string Reply(RawClient& client, std::uint8_t code) {
        client.Send(NET_ACCOUNT_QUERY,
                    std::string(1, static_cast<char>(code)) + std::string(3, '\0'));
        const WirePacket reply = client.ReadPacketSkippingPings();
        EXPECT_EQ(reply.command, NET_ACCOUNT_REPLY);
        EXPECT_GE(reply.body.size(), 8u);
        EXPECT_EQ(static_cast<std::uint8_t>(reply.body[0]), code);
        EXPECT_EQ(BodyU32(reply.body, 4), AccountDesk::kReplyShowMs);
        return reply.body.substr(8);
    }

    // Must stay declared before server: members are built in this order, so the directory exists
    // when Config(dir) writes into it, and they are destroyed in reverse, so the server is gone
    // before the directory.
    testsupport::TempDir dir;
    ServerThread server;
};

// Copies the bytes out, because the offset need not be aligned for a double. A body too short for
// the value gives 0: reading at 16 needs at least 24 bytes.
double F64At(const std::string& body, std::size_t at) {
    double value = 0;
    if (at + sizeof value <= body.size()) std::memcpy(&value, body.data() + at, sizeof value);
    return value;
}

// A short body gives 0 here too, so a caller that expects 0 has to check the body's size first.
std::int64_t S64At(const std::string& body, std::size_t at) {
    std::int64_t value = 0;
    if (at + sizeof value <= body.size()) std::memcpy(&value, body.data() + at, sizeof value);
    return value;
}

// Gives at least one part, an empty one for empty text, and a trailing separator adds an empty
// last part. The separator must not be empty, or start would stop advancing. Splitting by the
// field mark <`> leaves the record mark <``> whole, as the second backquote stands where the field
// mark has its >.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        // When no separator is left, at is npos and substr takes the rest of the text.
        parts.push_back(text.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos) return parts;
        start = at + separator.size();
    }
}

// The value of <name>...</name>, or "-" when the element is missing.
std::string ElementOf(const std::string& block, const std::string& name) {
    // The brackets are part of the search, so looking for notice finds neither personalnotice nor
    // noticeonce.
    const std::size_t open = block.find("<" + name + ">");
    const std::size_t close = block.find("</" + name + ">");
    if (open == std::string::npos || close == std::string::npos || close < open) return "-";
    // The 2 covers the angle brackets: for bann opened at 0 the value starts at 6.
    const std::size_t start = open + name.size() + 2;
    return block.substr(start, close - start);
}

// The letters in the elements strings of the first test are matched to these names by position, so
// the order here and there must change together.
const char* const kElements[] = {"fileupd", "marq",           "bann",       "updval",
                                 "notice",  "personalnotice", "noticeonce", "chatnotice"};

// Days since 30 December 1899, now.
double Today() {
    // 25569 is the number of days from 30 December 1899 to 1 January 1970, where Unix time starts.
    // The fraction is the time of day in UTC: 43200 seconds after the start of 1970 gives 25569.5.
    return 25569.0 + static_cast<double>(std::time(nullptr)) / 86400.0;
}

} // namespace

TEST_F(AccountDeskTest, AccountFactsThenTheInformationBlockOfEachAccount) {
    struct Row {
        const char* account;
        std::uint32_t id;
        std::uint8_t community;
        std::uint64_t flags;
        double expiry;
        std::uint32_t status;
        // One letter per element of kElements: x with records, E with the value ERROR, 0
        // empty, . missing.
        const char* elements;
    };
    // The letters follow from the info= setting. plain has none and gets marq and bann; flawed
    // asks for marq,errors, so marq has records and the other seven say ERROR; hollow asks for
    // bann,empty, so the others are present but empty.
    const Row rows[] = {
        {"plain", 1001, 1, 0, AccountSetup::kDefaultExpiry, 0, ".xx....."},
        {"full", 1002, 0, 0x200, 46022.5, 3, "xxxxxxxx"},
        {"bare", 1003, 1, 0, AccountSetup::kDefaultExpiry, 0, "........"},
        {"flawed", 1014, 1, 0, AccountSetup::kDefaultExpiry, 0, "ExEEEEEE"},
        {"hollow", 1015, 1, 0, AccountSetup::kDefaultExpiry, 0, "00x00000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.account);
        WirePacket info;
        auto client = LoggedIn(row.account, &info);
        // The layout read below: id at 0, community at 4, three zero bytes that bring the flags to
        // 8, expiry at 16 and status at 24, which ends at 28. The size is checked first because
        // the reads after it depend on it.
        ASSERT_EQ(info.body.size(), 28u);
        EXPECT_EQ(BodyU32(info.body, 0), row.id);
        EXPECT_EQ(static_cast<std::uint8_t>(info.body[4]), row.community);
        EXPECT_EQ(info.body.substr(5, 3), std::string(3, '\0'));
        EXPECT_EQ(static_cast<std::uint64_t>(S64At(info.body, 8)), row.flags);
        // Compared exactly, without a tolerance: the set value 46022.5 has an exact binary form,
        // and the other rows use the server's own constant.
        EXPECT_EQ(F64At(info.body, 16), row.expiry);
        EXPECT_EQ(BodyU32(info.body, 24), row.status);

        const std::string block = Block(*client);
        for (std::size_t i = 0; i < 8; ++i) {
            const std::string value = ElementOf(block, kElements[i]);
            switch (row.elements[i]) {
            case 'x':
                EXPECT_NE(value, "-") << kElements[i];
                // A value with records must hold a field mark, so one lone field would not pass as
                // x.
                EXPECT_NE(value.find("<`>"), std::string::npos) << kElements[i];
                break;
            case 'E':
                EXPECT_EQ(value, "ERROR") << kElements[i];
                break;
            case '0':
                EXPECT_EQ(value, "") << kElements[i];
                break;
            default:
                EXPECT_EQ(value, "-") << kElements[i];
            }
        }
    }
}

TEST_F(AccountDeskTest, TheBlocksRecordsHaveTheirFieldsAndPointAtTheWebService) {
    auto client = LoggedIn("full");
    const std::string block = Block(*client);
    const std::string web = "http://127.0.0.1:" + std::to_string(server->HttpPort()) + "/";
    struct Row {
        const char* element;
        // Kept apart because bann and updval open with a record of a single field, while their
        // further records have three.
        std::size_t firstFields; // the fields of the first record
        std::size_t fields;      // of every further record
    };
    const Row rows[] = {
        {"fileupd", 3, 3}, {"marq", 4, 4},           {"bann", 1, 3},       {"updval", 1, 3},
        {"notice", 5, 5},  {"personalnotice", 5, 5}, {"noticeonce", 5, 5}, {"chatnotice", 4, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        const std::vector<std::string> records = Split(ElementOf(block, row.element), "<``>");
        ASSERT_FALSE(records.empty());
        for (std::size_t r = 0; r < records.size(); ++r) {
            const std::vector<std::string> fields = Split(records[r], "<`>");
            // A record with one field mark too many or too few shows up as a wrong count: three
            // fields mean exactly two marks.
            EXPECT_EQ(fields.size(), r == 0 ? row.firstFields : row.fields) << records[r];
        }
    }
    // Three banners, each a picture on this server's web service.
    const std::vector<std::string> banners = Split(ElementOf(block, "bann"), "<``>");
    // One leading record and three banners make four, so the loop starts at 1 and n is also the
    // number in the picture's name.
    ASSERT_EQ(banners.size(), 4u);
    for (std::size_t n = 1; n < banners.size(); ++n)
        EXPECT_EQ(Split(banners[n], "<`>")[0], web + "banner/" + std::to_string(n) + ".gif");
    // Splitting by fields without splitting by records first works because one record is expected;
    // a second one would stay glued to the third field and fail the comparison of the address.
    const std::vector<std::string> update = Split(ElementOf(block, "fileupd"), "<`>");
    EXPECT_EQ(update[1], "4096");
    EXPECT_EQ(update[2], web + "update/package.bin");
    EXPECT_EQ(Split(ElementOf(block, "noticeonce"), "<`>")[2], web + "notice/1.html");
}

TEST_F(AccountDeskTest, NoticesComeOnTheirTrigger) {
    const std::string web = "http://127.0.0.1:" + std::to_string(server->HttpPort()) + "/";
    auto pushy = LoggedIn("pushy");
    Block(*pushy);
    // push-on=login: right after the block, in a fixed order.
    const WirePacket marquee = pushy->ReadPacketSkippingPings();
    ASSERT_EQ(marquee.command, NET_MARQUEE_NOTICE);
    // Seventeen bytes come before the text, so 18 leaves room for at least its closing zero.
    ASSERT_GE(marquee.body.size(), 18u);
    // Red is the lowest byte of a colour and green the next, so 0x0000FF00 is green and 0x000000FF
    // is red.
    EXPECT_EQ(BodyU32(marquee.body, 0), 0x0000FF00u);  // green text
    EXPECT_EQ(BodyU32(marquee.body, 12), 0x000000FFu); // blinking red
    EXPECT_EQ(marquee.body[16], 10);                   // seconds shown
    EXPECT_EQ(marquee.body.back(), '\0');
    EXPECT_GT(std::strlen(marquee.body.c_str() + 17), 0u);

    const WirePacket box = pushy->ReadPacketSkippingPings();
    ASSERT_EQ(box.command, NET_MESSAGE_BOX);
    ASSERT_GE(box.body.size(), 8u);
    EXPECT_EQ(BodyU16(box.body, 2), 360);
    EXPECT_EQ(BodyU16(box.body, 4), 240);
    const std::string boxText(box.body.c_str() + 6);
    EXPECT_NE(boxText.find('\x01'), std::string::npos) << "title, 0x01, then the message";

    struct Expected {
        std::uint8_t kind;
        std::string bodyStart;
    };
    // An empty bodyStart accepts a body of whatever text, as for kind 1; kind 4 must begin with an
    // address on this server's web service.
    const Expected notices[] = {{1, ""}, {4, web + "notice/2.html"}};
    for (const Expected& expected : notices) {
        const WirePacket notice = pushy->ReadPacketSkippingPings();
        ASSERT_EQ(notice.command, NET_NOTICE);
        EXPECT_EQ(static_cast<std::uint8_t>(notice.body[0]), expected.kind);
        EXPECT_EQ(notice.body[1], '\0');
        const std::string text(notice.body.c_str() + 6);
        const std::size_t split = text.find('\x01');
        // Has to stop the test on failure: with npos, split + 1 would wrap round to 0 and the
        // checks below would look at the title.
        ASSERT_NE(split, std::string::npos);
        EXPECT_GT(split, 0u) << "a title";
        // Compares only as many characters as bodyStart has, so it is a prefix check; the next
        // line rules out an empty body.
        EXPECT_EQ(text.compare(split + 1, expected.bodyStart.size(), expected.bodyStart), 0);
        EXPECT_GT(text.size(), split + 1) << "a body";
    }

    // push-on=lobby: nothing at the login, the notice after the first lobby contents only.
    auto later = LoggedIn("later");
    Block(*later);
    // A notice sent at the login would be read in place of the lobby contents in the first round
    // and fail there.
    for (int round = 0; round < 2; ++round) {
        later->Send(NET_LOBBY_ENUM_REQ, {});
        EXPECT_EQ(later->ReadPacketSkippingPings().command, NET_LOBBY_INFO);
        if (round == 0) {
            EXPECT_EQ(later->ReadPacketSkippingPings().command, NET_MARQUEE_NOTICE);
        }
    }
    // 0x65 is query 101. The length 4 is given because the literal holds zeros, at which a plain
    // conversion would stop. The reply serves as a fence: a second notice would have to be read
    // before it.
    later->Send(NET_ACCOUNT_QUERY, std::string("\x65\0\0\0", 4));
    EXPECT_EQ(later->ReadPacketSkippingPings().command, NET_ACCOUNT_REPLY)
        << "the second lobby request brought no second notice";
}

TEST_F(AccountDeskTest, EveryAccountQueryIsAnswered) {
    auto client = LoggedIn("plain");
    Block(*client);
    // The digits at the end are the account id, so old gets 1004 and odd 1012 from the same query.
    EXPECT_EQ(std::string(Reply(*client, 101).c_str()), "QV16-1001");
    EXPECT_EQ(S64At(Reply(*client, 102), 0), AccountBook::kStartingPoints);
    EXPECT_EQ(std::string(Reply(*client, 103).c_str()), "2099/12/31 00:00:00");
    const std::string score = Reply(*client, 104);
    ASSERT_EQ(score.size(), 8u);
    EXPECT_EQ(BodyU32(score, 0), 0u);
    EXPECT_EQ(BodyU32(score, 4), 0u);
    // A code the server does not know still gets a text, so nobody waits for ever.
    const std::string unknown = Reply(*client, 7);
    EXPECT_GT(std::strlen(unknown.c_str()), 0u);
    EXPECT_EQ(unknown.back(), '\0');

    // A query without its code is dropped and the session goes on.
    client->Send(NET_ACCOUNT_QUERY, {});
    EXPECT_EQ(std::string(Reply(*client, 101).c_str()), "QV16-1001");
}

TEST_F(AccountDeskTest, AnExpiredAccountIsOfferedTimeAndBuysIt) {
    WirePacket info;
    // LoggedIn expects kLoginOk, so an expired account is still let in; the offer comes after the
    // login and not in place of it.
    auto client = LoggedIn("old", &info);
    EXPECT_EQ(F64At(info.body, 16), AccountSetup::kPastExpiry);
    Block(*client);
    const WirePacket offer = client->ReadPacketSkippingPings();
    ASSERT_EQ(offer.command, NET_BUY_TIME_OFFER);
    // Three prices at 0, 4 and 8, a zero at 12, the points as 64 bits at 16 and the leave mark at
    // 24 make 25 bytes.
    ASSERT_EQ(offer.body.size(), 25u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(BodyU32(offer.body, 4 * i), AccountDesk::kPrices[i]);
    EXPECT_EQ(BodyU32(offer.body, 12), 0u);
    EXPECT_EQ(S64At(offer.body, 16), AccountBook::kStartingPoints);
    EXPECT_EQ(offer.body[24], 1) << "leave when nothing is bought";

    // Seven days, from today since the account has run out.
    client->Send(NET_BUY_TIME_REQ, std::string("\x02\0\0\0", 4));
    const WirePacket renewed = client->ReadPacketSkippingPings();
    ASSERT_EQ(renewed.command, NET_ACCOUNT_INFO);
    // The server and the test read the clock at different moments; 0.01 of a day allows about 14
    // minutes between them.
    EXPECT_NEAR(F64At(renewed.body, 16), Today() + 7.0, 0.01);
    // A purchase brings two packets, the new account facts and then the expiry date as an unasked
    // reply with code 103. Both must be read to stay in step.
    const WirePacket date = client->ReadPacketSkippingPings();
    ASSERT_EQ(date.command, NET_ACCOUNT_REPLY);
    EXPECT_EQ(date.body[0], 103);

    client->Send(NET_BUY_TIME_REQ, std::string("\x64\0\0\0", 4)); // 100: the offer again
    const WirePacket again = client->ReadPacketSkippingPings();
    ASSERT_EQ(again.command, NET_BUY_TIME_OFFER);
    EXPECT_EQ(S64At(again.body, 16), AccountBook::kStartingPoints - AccountDesk::kPrices[1]);
    EXPECT_EQ(again.body[24], 0) << "bought: no need to leave";

    // Options that do not exist are dropped; buying goes on until the points run out.
    client->Send(NET_BUY_TIME_REQ, std::string("\x04\0\0\0", 4));
    client->Send(NET_BUY_TIME_REQ, {});
    // The test keeps its own balance, so the loop ends at the first one below the price of option
    // 1. The purchase after it must then be refused, whatever the starting points and prices are,
    // as long as that price is above zero.
    std::int64_t points = AccountBook::kStartingPoints - AccountDesk::kPrices[1];
    while (points >= AccountDesk::kPrices[0]) {
        client->Send(NET_BUY_TIME_REQ, std::string("\x01\0\0\0", 4));
        ASSERT_EQ(client->ReadPacketSkippingPings().command, NET_ACCOUNT_INFO);
        ASSERT_EQ(client->ReadPacketSkippingPings().command, NET_ACCOUNT_REPLY);
        points -= AccountDesk::kPrices[0];
    }
    client->Send(NET_BUY_TIME_REQ, std::string("\x01\0\0\0", 4));
    const WirePacket refused = client->ReadPacketSkippingPings();
    ASSERT_EQ(refused.command, NET_ACCOUNT_REPLY);
    EXPECT_EQ(refused.body[0], 0) << "a text of its own, not a date";
    // The refused purchase must have cost nothing: the balance is still the one reached in the
    // loop.
    EXPECT_EQ(S64At(Reply(*client, 102), 0), points);

    // The term outlasts the connection: the next login shows the time bought and brings no
    // offer.
    client.reset();
    std::unique_ptr<RawClient> back;
    // The server may not have noticed the closed connection yet and still hold the account as
    // logged in, so the login is tried again on a new connection until it is accepted.
    ASSERT_TRUE(WaitUntil([&] {
        back = std::make_unique<RawClient>(server->GamePort());
        return back->LogIn("old", "old") == kLoginOk;
    }));
    const WirePacket facts = back->ReadPacketSkippingPings();
    ASSERT_EQ(facts.command, NET_ACCOUNT_INFO);
    // The seven days alone would give no more than Today() + 7.0, so passing 7.5 shows that the
    // later purchases were added to the term and not counted from today again.
    EXPECT_GT(F64At(facts.body, 16), Today() + 7.5);
    Block(*back);
    EXPECT_EQ(std::string(Reply(*back, 101).c_str()), "QV16-1004") << "no offer came first";
}

TEST_F(AccountDeskTest, RefusalsCarryTheirStatusAndTextAsSetUp) {
    struct Row {
        const char* account;
        std::string body; // of the NET_LOGIN_RESULT
    };
    // The status comes first, low byte first: 11019 is 0x2B0B and is sent as 0B 2B. A zero byte
    // follows, then the text with its own zero if there is one. So noted has three bytes, and
    // blank has a fourth that is just the end of an empty text.
    const Row rows[] = {
        {"noted", std::string("\x0B\x2B\x00", 3)},     // 11019
        {"blank", std::string("\x0C\x2B\x00\x00", 4)}, // 11020, empty text
        {"told", std::string("\x0A\x2B\x00", 3) + "Get the new version" + '\0'}, // 11018
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.account);
        RawClient client(server->GamePort());
        // The login is done by hand here, because LogIn hands back a status and this test compares
        // the whole body. The record has to be built with the key that Hello returned on this same
        // connection.
        const std::string key = client.Hello();
        ASSERT_TRUE(
            client.Write(RawClient::LoginBytes(RawClient::Record(row.account, row.account), key)));
        const WirePacket reply = client.ReadPacket();
        ASSERT_EQ(reply.command, NET_LOGIN_RESULT);
        EXPECT_EQ(reply.body, row.body);
        EXPECT_TRUE(client.WaitForClose(3000));
    }
}

TEST_F(AccountDeskTest, ALoginAnsweredLateOrNever) {
    // Never: the connection stays open and silent.
    RawClient quiet(server->GamePort());
    ASSERT_TRUE(
        quiet.Write(RawClient::LoginBytes(RawClient::Record("quiet", "quiet"), quiet.Hello())));
    // The wait stays under the ping interval of 1000 ms, as this call, unlike the others, does not
    // skip pings.
    EXPECT_FALSE(quiet.ReadPacket(400).ok);
    // Tells a silent server from one that hung up, since both leave ReadPacket without a packet.
    EXPECT_FALSE(quiet.Ended());

    {
        // Late: what the client sends meanwhile is dropped, then the answer comes in full.
        RawClient slow(server->GamePort());
        const std::string key = slow.Hello();
        // Taken before the login is written, so the time measured covers the whole delay. The
        // account is set to 300 ms and 250 are asked for, which leaves 50 ms for timers that are
        // not exact.
        const auto start = Clock::now();
        ASSERT_TRUE(slow.Write(RawClient::LoginBytes(RawClient::Record("slow", "slow"), key)));
        slow.Send(NET_LOBBY_ENUM_REQ, {});
        const WirePacket reply = slow.ReadPacket(3000);
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
        ASSERT_EQ(reply.command, NET_LOGIN_RESULT);
        EXPECT_EQ(BodyU16(reply.body, 0), kLoginOk);
        EXPECT_EQ(slow.ReadPacket().command, NET_ACCOUNT_INFO);
        EXPECT_EQ(slow.ReadPacket().command, NET_SERVER_INFO);
        // If the early lobby request had been kept, its lobby contents would arrive before this
        // reply.
        slow.Send(NET_ACCOUNT_QUERY, std::string("\x65\0\0\0", 4));
        EXPECT_EQ(slow.ReadPacketSkippingPings().command, NET_ACCOUNT_REPLY)
            << "the lobby request sent before the answer was not kept";
    }
    // Counts slow alone: quiet was never answered and is not an accepted login. Starting from
    // exactly 1 makes the final count meaningful.
    ASSERT_TRUE(WaitUntil([&] { return server->Stats().loginsAccepted == 1; }));

    // A client gone before its late answer must not leave the account logged in: the next
    // login, answered after the gone one's would have been, is accepted.
    {
        // The block ends right after the login is written, which closes the connection well within
        // the 300 ms before the answer.
        RawClient gone(server->GamePort());
        ASSERT_TRUE(
            gone.Write(RawClient::LoginBytes(RawClient::Record("slow", "slow"), gone.Hello())));
    }
    RawClient next(server->GamePort());
    EXPECT_EQ(next.LogIn("slow", "slow"), kLoginOk);
    // The first slow client and this one make two; the client that left before its answer must not
    // be counted.
    EXPECT_EQ(server->Stats().loginsAccepted, 2u);
}

TEST_F(AccountDeskTest, UnaskedRepliesAndMalformedPacketsOnRequest) {
    auto client = LoggedIn("odd");
    Block(*client);
    // The four kinds of push= arrive in the order they are listed for odd: reply, offer, stats,
    // malformed.
    const WirePacket points = client->ReadPacketSkippingPings();
    ASSERT_EQ(points.command, NET_ACCOUNT_REPLY);
    EXPECT_EQ(points.body[0], 102);
    // Read at 8 because this is the raw body; Reply would have cut the eight-byte head off
    // already.
    EXPECT_EQ(S64At(points.body, 8), AccountBook::kStartingPoints);
    const WirePacket offer = client->ReadPacketSkippingPings();
    ASSERT_EQ(offer.command, NET_BUY_TIME_OFFER);
    // The account has not run out, so the offer does not ask the client to leave, unlike the one
    // sent to old.
    EXPECT_EQ(offer.body[24], 0);
    const WirePacket stats = client->ReadPacketSkippingPings();
    ASSERT_EQ(stats.command, 1526);
    EXPECT_EQ(stats.body.size(), 76u);
    EXPECT_EQ(std::string(stats.body.c_str()), "odd");

    // Each shorter than its fields, the texts without their zero.
    struct Malformed {
        std::uint16_t command;
        std::size_t size;
        bool text; // ends in a text that has no zero
    };
    // The rows stand in the order the server sends them, and one packet is read for each, so a
    // missing or extra packet shifts the rest of the table.
    const Malformed malformed[] = {
        {10, 0, false},   {11, 0, false},    {12, 0, false},   {1506, 4, false},
        {1510, 1, false}, {1512, 12, true},  {1526, 24, true}, {1527, 8, false},
        {1529, 12, true}, {2501, 10, false}, {2502, 18, true},
    };
    for (const Malformed& expected : malformed) {
        SCOPED_TRACE(expected.command);
        const WirePacket packet = client->ReadPacketSkippingPings();
        ASSERT_TRUE(packet.ok);
        EXPECT_EQ(packet.command, expected.command);
        EXPECT_EQ(packet.body.size(), expected.size);
        if (expected.text) {
            // Looks at the last six bytes: with size 24 the search starts at 18. A row marked as
            // text therefore needs a size of at least 6, or the subtraction would wrap.
            EXPECT_EQ(packet.body.find('\0', expected.size - 6), std::string::npos);
        }
    }
    EXPECT_EQ(std::string(Reply(*client, 101).c_str()), "QV16-1012") << "the session goes on";
}

TEST_F(AccountDeskTest, NoticesRepeatOnTheirTimerUntilTheSessionEnds) {
    for (int login = 0; login < 2; ++login) {
        SCOPED_TRACE(login);
        auto client = LoggedIn("again");
        Block(*client);
        Clock::time_point last{};
        // Three notices give two gaps to measure; the first has no predecessor, so its time is
        // just noted.
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(client->ReadPacketSkippingPings(true, 2000).command, NET_MARQUEE_NOTICE);
            const auto now = Clock::now();
            if (i > 0) {
                // The timer is set to 100 ms. A notice that arrives late shortens the gap to the
                // next one, so 80 is accepted.
                EXPECT_GE(now - last, std::chrono::milliseconds(80));
            }
            last = now;
        }
        // The connection ends with a repeat due: the next login starts afresh.
    }
}

TEST_F(AccountDeskTest, AHostileBlockOnRequest) {
    auto client = LoggedIn("wild");
    const std::string block = Block(*client);
    EXPECT_LT(block.size(), 64u * 1024) << "bounded all the same";
    struct Row {
        const char* element;
        std::size_t records;
        std::string has;
    };
    // The record counts are exact, while has needs to occur just once somewhere in the element.
    // The two long texts must come through as 5000 unbroken characters, and the whole block, with
    // its 200 marq records, still has to stay below 65536 bytes.
    const Row rows[] = {
        {"fileupd", 1, "99<`>-1<`>"},
        {"marq", 200, "file:///etc/passwd"},
        {"bann", 4, "javascript:"},
        {"updval", 5, "Timer<`>ProcessNetwork<`>0"},
        {"notice", 21, "<`>65535<`>65535"},
        {"personalnotice", 2, "-oProxyCommand=evil"},
        {"noticeonce", 1, std::string(5000, 'x')},
        {"chatnotice", 2, std::string(5000, 'x')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        const std::string value = ElementOf(block, row.element);
        EXPECT_EQ(Split(value, "<``>").size(), row.records);
        EXPECT_NE(value.find(row.has), std::string::npos);
    }
    // Sending such a block must not disturb the session on the server's side: the next query is
    // answered as usual.
    EXPECT_EQ(std::string(Reply(*client, 101).c_str()), "QV16-1016");
}
