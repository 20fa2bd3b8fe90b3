// The game record file: every record type through the text and back, the exact text of a small
// file, and texts that are short of tags, counts or records.
#include "table/game_record.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr RecordTime kStart = 1700000000; // 2023-11-14 22:13:20 UTC
// Shared by the tests, so SetUp puts it back to kStart; a test moves time by assigning it.
RecordTime g_clock = kStart;
RecordTime TestNow() {
    return g_clock;
}

class GameRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dates in the record text must mean the same moment on every machine: with UTC,
        // 1700000000 is 2023-11-14 22:13:20. tzset makes the C library read the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        g_clock = kStart;
        // g_clock has to be set first, since the file takes its base time from this clock: a later
        // test expects the base kStart although its first record arrives at kStart + 1.
        file.SetClockForTest(TestNow);
        // mkdtemp writes the final name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char folder[] = "/tmp/game_record_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
    }
    void TearDown() override {
        // rmdir removes only an empty folder, so a.rec goes first. For a test that saved nothing,
        // remove fails and its result is ignored.
        std::remove(Path("a.rec").c_str());
        rmdir(dir.c_str());
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Adds the record at the clock's time, then gives it the comment AddRecord cleared.
    template <class Record>
    Record& Add(std::unique_ptr<Record> record, RecordTime at, const std::string& comment = "") {
        // AddRecord stamps the record from the clock, so the clock moves before the call.
        g_clock = at;
        // The reference is taken before the pointer is moved away. The record itself stays where
        // it is and belongs to the file afterwards, so the returned reference is valid as long as
        // the file keeps the record.
        Record& added = *record;
        file.AddRecord(std::move(record), false);
        added.comment = comment;
        return added;
    }

    // One record of every type, every field set, the base time moved by a 106 on the way.
    void AddEveryType() {
        // The round trip test relies on the order below: it reads record 1 as the seats and the
        // last one as the result, with unchecked casts.
        auto header = std::make_unique<HeaderRecord>();
        header->sc = 1, header->wh = 2, header->sn = -3, header->tb = 42, header->di = 100;
        header->ti = 20;
        Add(std::move(header), kStart, "\xB6\x7D\xA7\xBD"); // 開局 (start of the game)
        auto seats = std::make_unique<SeatsRecord>();
        for (int i = 0; i < 4; ++i) {
            RecordPlayer& p = seats->players[static_cast<std::size_t>(i)];
            p.userId = 1000u + static_cast<unsigned>(i);
            p.account = "player" + std::to_string(i);
            // Beyond 32 bits in both directions: players 0 and 2 get 5000000000, players 1 and 3
            // the negative.
            p.points = 5000000000LL * (i % 2 ? -1 : 1);
            p.hm = static_cast<std::uint16_t>(65535 - i);
            p.wd = static_cast<std::uint16_t>(i);
            p.ms = i == 2 ? 1 : 0;
            p.comment = i == 0 ? "" : "c" + std::to_string(i);
        }
        Add(std::move(seats), kStart + 1);
        auto player = std::make_unique<PlayerRecord>();
        player->player = {77, "\xAA\xB1\xAE\x61", -12, 3, 4, 1, ""}; // 玩家 (player)
        Add(std::move(player), kStart + 2);
        auto user = std::make_unique<UserRecord>();
        // The largest unsigned 32-bit value, which a signed parser would bring back as something
        // else.
        user->userId = 4294967295u;
        Add(std::move(user), kStart + 3, "u");
        auto userValue = std::make_unique<UserValueRecord>();
        // The smallest 32-bit int. It is built by subtraction because 2147483648 does not fit an
        // int, so a plain minus sign before it would give a wider type.
        userValue->userId = 5, userValue->au = -2147483647 - 1;
        Add(std::move(userValue), kStart + 4);
        auto wall = std::make_unique<WallOrderRecord>();
        for (std::size_t i = 0; i < wall->tiles.size(); ++i)
            wall->tiles[i] = static_cast<TileCode>(11 + i % 58);
        Add(std::move(wall), kStart + 100); // the base time from here on
        auto dice = std::make_unique<DiceRecord>();
        dice->userId = 6, dice->dice = {1, 6, 3};
        // With the base at kStart + 100 this time is written as -10.
        Add(std::move(dice), kStart + 90); // before the base: a negative offset
        auto winds = std::make_unique<WindsRecord>();
        // The shift binds tighter than the or, so entry 3 has 1003 in the upper 16 bits and 3 in
        // the lower; 255 is the top of its byte.
        for (std::uint32_t i = 0; i < 4; ++i)
            winds->entries.push_back({(1000u + i) << 16 | i, static_cast<std::uint8_t>(i), 255});
        Add(std::move(winds), kStart + 101);
        auto flower = std::make_unique<FlowerRecord>();
        flower->userId = 7, flower->fw = 61, flower->cd = 68;
        Add(std::move(flower), kStart + 102);
        auto action = std::make_unique<ActionRecord>();
        action->userId = 8, action->at = 4, action->cd = 15, action->tiles = {15, 15, 15, 15};
        Add(std::move(action), kStart + 103);
        auto hand = std::make_unique<HandRecord>();
        hand->userId = 9;
        // Codes from 11 upwards without a 0, because a 0 ends the hand's list and the slots after
        // it would come back empty.
        for (std::size_t i = 0; i < hand->tiles.size(); ++i)
            hand->tiles[i] = static_cast<TileCode>(11 + i);
        Add(std::move(hand), kStart + 104);
        auto discards = std::make_unique<DiscardsRecord>();
        for (std::size_t i = 0; i < discards->tiles.size(); ++i)
            discards->tiles[i] = 53;
        Add(std::move(discards), kStart + 105);
        auto over = std::make_unique<GameOverRecord>();
        over->go = 1;
        Add(std::move(over), kStart + 106);
        auto result = std::make_unique<ResultRecord>();
        result->userId = 10, result->tt = 12, result->wc = 3, result->bs = {1, 2, 3, 4, 5};
        result->flowers = {61, 62, 63, 64, 65, 66, 67, 68};
        for (std::size_t i = 0; i < result->tiles.size(); ++i)
            result->tiles[i] = static_cast<TileCode>(21 + i % 9);
        // Twelve items make the item numbers run into two digits, so number 1 has to be told apart
        // from 10, 11 and 12.
        for (int i = 1; i <= 12; ++i)
            result->items.push_back({i, 100 + i, "\xA5\xAD\xB5\x50" + std::to_string(i)}); // 平胡
        Add(std::move(result), kStart + 107, "end");
    }

    CQinvarFile file;
    std::string dir;
};

// Binary mode keeps the \r\n pairs and the Big5 bytes as they are on disk. A file that cannot be
// opened gives an empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the text as a seed of the loader's fuzz target when the corpus folder is named.
void WriteSeed(const std::string& name, const std::string& text) {
    const char* folder = std::getenv("GAME_RECORD_CORPUS");
    if (!folder) return;
    std::string file = name;
    // Case names hold spaces: "case_no count" becomes case_no_count. The cast matters because
    // isalnum is undefined for most negative values.
    for (char& c : file)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') c = '_';
    std::ofstream(std::string(folder) + "/" + file, std::ios::binary) << text;
}

std::vector<int> LoadedTypes(const CQinvarFile& file) {
    std::vector<int> types;
    for (const auto& record : file.Records())
        types.push_back(record->type);
    return types;
}

TEST_F(GameRecordTest, EveryTypeComesBackFromItsFile) {
    AddEveryType();
    ASSERT_EQ(file.Save(Path("a.rec")), 1);
    std::string saved = ReadFile(Path("a.rec"));
    EXPECT_EQ(saved, file.ToText());
    WriteSeed("every_type.rec", saved);

    CQinvarFile loaded;
    ASSERT_EQ(loaded.Load(Path("a.rec")), 1);
    ASSERT_EQ(loaded.Records().size(), file.Records().size());
    // The wall order record moved the base from kStart to kStart + 100, and the header carries
    // that base through the file.
    EXPECT_EQ(loaded.BaseTime(), kStart + 100);
    // The same text again means every field, comment and time came back.
    EXPECT_EQ(loaded.ToText(), saved);
    for (std::size_t i = 0; i < file.Records().size(); ++i) {
        const QinvarRecord& before = *file.Records()[i];
        const QinvarRecord& after = *loaded.Records()[i];
        EXPECT_EQ(after.type, before.type) << i;
        EXPECT_EQ(after.comment, before.comment) << i;
        // The header keeps the base time only.
        EXPECT_EQ(after.time, before.type == kRecordHeader ? kStart + 100 : before.time) << i;
    }
    const auto& seats = static_cast<const SeatsRecord&>(*loaded.Records()[1]);
    EXPECT_EQ(seats.players[1].points, -5000000000LL);
    EXPECT_EQ(seats.players[3].comment, "c3");
    EXPECT_EQ(seats.players[2].ms, 1);
    const auto& result = static_cast<const ResultRecord&>(*loaded.Records().back());
    ASSERT_EQ(result.items.size(), 12u);
    // The literal is split because a hex escape takes every hex digit that follows: \x5012 would
    // be read as one escape.
    EXPECT_EQ(result.items[11].name, "\xA5\xAD\xB5\x50"
                                     "12");
    EXPECT_EQ(result.items[9].ti, 110);
}

TEST_F(GameRecordTest, GoldenText) {
    auto header = std::make_unique<HeaderRecord>();
    header->sc = 1, header->tb = 7, header->ti = 5;
    Add(std::move(header), kStart);
    auto hand = std::make_unique<HandRecord>();
    hand->userId = 3;
    for (std::size_t i = 0; i < hand->tiles.size(); ++i)
        hand->tiles[i] = 11;
    // A single digit is written with two, so this becomes 05 in the HC line.
    hand->tiles[1] = 5;
    hand->tiles[9] = 0;                                    // the list ends here: nine elements
    Add(std::move(hand), kStart + 65, "\xA4\xE2\xB5\x50"); // 手牌 (hand)
    auto seats = std::make_unique<SeatsRecord>();
    // Player 1 has an MS line for the value 1 and player 2, with 0, has none, while the empty CM
    // line is written for both.
    seats->players[0] = {12, "ab", 99, 1, 2, 1, ""};
    Add(std::move(seats), kStart - 2);
    const std::string expected = "<CO>3</CO>\r\n"
                                 "<1>\r\n"
                                 "\t<TY>100</TY>\r\n"
                                 "\t<TM>2023-11-14 22:13:20</TM>\r\n"
                                 "\t<SC>1</SC>\r\n"
                                 "\t<WH>0</WH>\r\n"
                                 "\t<SN>0</SN>\r\n"
                                 "\t<TB>7</TB>\r\n"
                                 "\t<DI>0</DI>\r\n"
                                 "\t<TI>5</TI>\r\n"
                                 "</1>\r\n"
                                 "<2>\r\n"
                                 "\t<TY>110</TY>\r\n"
                                 "\t<CM>\xA4\xE2\xB5\x50</CM>\r\n"
                                 "\t<TM>65</TM>\r\n"
                                 "\t<UI>3</UI>\r\n"
                                 "\t<HC>11,05,11,11,11,11,11,11,11,</HC>\r\n"
                                 "</2>\r\n"
                                 "<3>\r\n"
                                 "\t<TY>101</TY>\r\n"
                                 "\t<TM>-2</TM>\r\n"
                                 "\t<PY1>\r\n"
                                 "\t\t<UI>12</UI>\r\n"
                                 "\t\t<AC>ab</AC>\r\n"
                                 "\t\t<PT>99</PT>\r\n"
                                 "\t\t<HM>1</HM>\r\n"
                                 "\t\t<WD>2</WD>\r\n"
                                 "\t\t<MS>1</MS>\r\n"
                                 "\t\t<CM></CM>\r\n"
                                 "\t</PY1>\r\n"
                                 "\t<PY2>\r\n"
                                 "\t\t<UI>0</UI>\r\n"
                                 "\t\t<AC></AC>\r\n"
                                 "\t\t<PT>0</PT>\r\n"
                                 "\t\t<HM>0</HM>\r\n"
                                 "\t\t<WD>0</WD>\r\n"
                                 "\t\t<CM></CM>\r\n"
                                 "\t</PY2>\r\n";
    std::string text = file.ToText();
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // These 15 characters close the fourth player, 9 with the tab and line end, and record 3, the
    // other 6. Player 3 and the body of player 4 are not compared.
    EXPECT_EQ(text.substr(text.size() - 15), "\t</PY4>\r\n</3>\r\n");
    WriteSeed("golden.rec", text);

    CQinvarFile loaded;
    // No test clock is set here: the times come back because the header's date gives the base.
    loaded.LoadText(text);
    ASSERT_EQ(loaded.Records().size(), 3u);
    const auto& loadedHand = static_cast<const HandRecord&>(*loaded.Records()[1]);
    EXPECT_EQ(loadedHand.tiles[8], 11);
    EXPECT_EQ(loadedHand.tiles[9], 0);
    EXPECT_EQ(loadedHand.tiles[10], 0);
    EXPECT_EQ(loaded.Records()[2]->time, kStart - 2);
    // The seats record holds CM elements only inside its players, so a plain search for the first
    // CM would pick up a player's.
    EXPECT_EQ(loaded.Records()[2]->comment, "") << "a player's comment is not the record's";
}

TEST_F(GameRecordTest, CommentLineOnlyWhenNotEmptyAndAddingClearsIt) {
    auto user = std::make_unique<UserRecord>();
    user->comment = "set before adding";
    QinvarRecord& added = Add(std::move(user), kStart + 5);
    EXPECT_EQ(added.comment, "");
    EXPECT_EQ(file.ToText().find("<CM>"), std::string::npos);
    // Set through the reference after adding; the line then stands between TY and TM. The offset 5
    // counts from kStart, the base of a file with no header or wall order.
    added.comment = "x";
    EXPECT_NE(file.ToText().find("\t<TY>103</TY>\r\n\t<CM>x</CM>\r\n\t<TM>5</TM>\r\n"),
              std::string::npos);
}

TEST_F(GameRecordTest, AtHeadAndTheWallOrderMovesTheBase) {
    Add(std::make_unique<UserRecord>(), kStart + 1);
    g_clock = kStart + 50;
    // Goes to the front although its time is later than the user record's. It leaves the base
    // alone, while the wall order below sets the base to its own time.
    file.AddRecord(std::make_unique<HeaderRecord>(), true);
    EXPECT_EQ(file.BaseTime(), kStart);
    Add(std::make_unique<WallOrderRecord>(), kStart + 40);
    EXPECT_EQ(file.BaseTime(), kStart + 40);
    EXPECT_EQ(LoadedTypes(file), (std::vector<int>{100, 103, 106}));
    // A null record is dropped, so the list stays at three.
    file.AddRecord(nullptr, false);
    EXPECT_EQ(file.Records().size(), 3u);
    file.Clear();
    EXPECT_TRUE(file.Records().empty());
}

TEST_F(GameRecordTest, TextsCannotOpenOrCloseElements) {
    // Angle brackets are turned into square ones on the way out and stay so after loading. A Big5
    // trail byte starts at 0x40, above < at 0x3C and > at 0x3E, so the replacement cannot split a
    // character.
    Add(std::make_unique<UserRecord>(), kStart, "</1><2>\xA4\x40"); // 一 (one)
    auto player = std::make_unique<PlayerRecord>();
    player->player.account = "<UI>9</UI>";
    player->player.userId = 4;
    Add(std::move(player), kStart + 1, "</CM>");
    Add(std::make_unique<GameOverRecord>(), kStart + 2);
    CQinvarFile loaded;
    loaded.LoadText(file.ToText());
    ASSERT_EQ(LoadedTypes(loaded), (std::vector<int>{103, 102, 112}));
    EXPECT_EQ(loaded.Records()[0]->comment, "[/1][2]\xA4\x40");
    EXPECT_EQ(loaded.Records()[1]->comment, "[/CM]");
    const auto& read = static_cast<const PlayerRecord&>(*loaded.Records()[1]);
    EXPECT_EQ(read.player.userId, 4u);
    EXPECT_EQ(read.player.account, "[UI]9[/UI]");
}

struct LoadCase {
    const char* name;
    std::string text;
    std::vector<int> types;
};

const char kUser[] = "\t<TY>103</TY>\r\n\t<UI>1</UI>\r\n";

TEST_F(GameRecordTest, LoadTakesOnlyTheRecordsTheTextHolds) {
    const std::string user = kUser;
    // The CO outside the records limits the record numbers taken, and without a positive one
    // nothing loads. Within the limit the order follows the number, not the place in the text; a
    // gap is passed over and the first of two equal numbers wins. An element that is not closed
    // gives no record. Type 356 is 256 + 100, so a type cut to one byte would pass for a header.
    // The length 14 is ten characters of count, the NUL and three of the tag; without it the
    // string would end at the NUL.
    const std::vector<LoadCase> cases = {
        {"no count", "<1>" + user + "</1>", {}},
        {"a zero count", "<CO>0</CO><1>" + user + "</1>", {}},
        {"a negative count", "<CO>-5</CO><1>" + user + "</1>", {}},
        {"only a record's own count", "<1><TY>107</TY><CO>2</CO></1><2>" + user + "</2>", {}},
        {"a number missing",
         "<CO>3</CO>\r\n<1>" + user + "</1>\r\n<3>\t<TY>112</TY><GO>1</GO></3>\r\n",
         {103, 112}},
        {"a count beyond the records", "<CO>999999999999999</CO><1>" + user + "</1>", {103}},
        {"a count below them", "<CO>1</CO><1>" + user + "</1><2>" + user + "</2>", {103}},
        {"numbers out of order", "<CO>2</CO><2><TY>112</TY></2><1>" + user + "</1>", {103, 112}},
        {"an unknown type", "<CO>2</CO><1><TY>99</TY></1><2><TY>356</TY></2>", {}},
        {"an empty element", "<CO>2</CO><1></1><2>" + user + "</2>", {103}},
        {"an element never closed", "<CO>2</CO><1>" + user + "<2><TY>112</TY></2>", {112}},
        {"a record inside another", "<CO>2</CO><1>" + user + "<2><TY>112</TY></2></1>", {103}},
        {"a repeated number", "<CO>1</CO><1><TY>112</TY></1><1>" + user + "</1>", {112}},
        {"a text cut after a NUL", std::string("<CO>1</CO>\0<1>", 14) + user + "</1>", {}},
        {"a number too long", "<CO>1</CO><0000000000000000000001>" + user + "</1>", {}},
    };
    for (const LoadCase& c : cases) {
        CQinvarFile loaded;
        loaded.LoadText(c.text);
        EXPECT_EQ(LoadedTypes(loaded), c.types) << c.name;
        WriteSeed(std::string("case_") + c.name, c.text);
    }
}

TEST_F(GameRecordTest, AHugeCountWithManyTagsEndsQuickly) {
    std::string text = "<CO>9223372036854775807</CO>";
    // The index is 64 bits wide because 19999 * 1000003 is far beyond a 32-bit int. None of these
    // elements is closed, so searching the rest of the text for each closing tag would be slow
    // too.
    for (std::int64_t i = 0; i < 20000; ++i)
        text += "<" + std::to_string(i * 1000003) + ">";
    text += "<5>" + std::string(kUser) + "</5>";
    // A load that walked the count would not end within the test's time limit.
    CQinvarFile loaded;
    loaded.LoadText(text);
    EXPECT_EQ(LoadedTypes(loaded), std::vector<int>{103});
}

TEST_F(GameRecordTest, ValuesBeyondTheirFieldsAreBounded) {
    std::string hc;
    for (int i = 0; i < 40; ++i)
        hc += "12,";
    const std::string text = "<CO>4</CO>"
                             "<1><TY>110</TY><UI>-1</UI><HC>" +
                             hc +
                             "</HC></1>"
                             "<2><TY>109</TY><SY>11,300,12,</SY><AT>99999999999</AT></2>"
                             "<3><TY>107</TY><CO>1000000000</CO><FW1>1,2,3</FW1><FW2>4</FW2>"
                             "<FW3>5,6,7</FW3><FW4>8,9,10</FW4><FW5>11,12,13</FW5></3>"
                             "<4><TY>113</TY><SY1>1</SY1><SY2>2</SY2><SY4>4</SY4></4>";
    CQinvarFile loaded;
    loaded.LoadText(text);
    ASSERT_EQ(LoadedTypes(loaded), (std::vector<int>{110, 109, 107, 113}));
    const auto& hand = static_cast<const HandRecord&>(*loaded.Records()[0]);
    // -1 gives 0 instead of wrapping to 4294967295.
    EXPECT_EQ(hand.userId, 0u);
    EXPECT_EQ(hand.tiles[23], 12);
    const auto& action = static_cast<const ActionRecord&>(*loaded.Records()[1]);
    EXPECT_EQ(action.tiles[0], 11);
    // Cut to a byte, 300 would have become tile 44.
    EXPECT_EQ(action.tiles[1], 0) << "a value beyond a tile code ends the list";
    EXPECT_EQ(action.tiles[2], 0);
    // 99999999999 does not fit 32 bits and is read as 0, not as its low bits.
    EXPECT_EQ(action.at, 0);
    const auto& winds = static_cast<const WindsRecord&>(*loaded.Records()[2]);
    // The count of a billion is held to four entries, so FW5 adds none.
    ASSERT_EQ(winds.entries.size(), 4u);
    // FW2 holds a single number, which goes to value and leaves first at 0.
    EXPECT_EQ(winds.entries[1].value, 4u);
    EXPECT_EQ(winds.entries[1].first, 0);
    EXPECT_EQ(winds.entries[3].second, 10);
    const auto& result = static_cast<const ResultRecord&>(*loaded.Records()[3]);
    EXPECT_EQ(result.items.size(), 2u) << "the items end at the first number missing";
    WriteSeed("bounded.rec", text);
}

TEST_F(GameRecordTest, SaveReplacesAndFailuresSayZero) {
    Add(std::make_unique<GameOverRecord>(), kStart);
    {
        // The old content is longer than the new text, so a Save that did not truncate would leave
        // x characters at the end. The block closes the stream before Save runs.
        std::ofstream old(Path("a.rec"), std::ios::binary);
        old << std::string(5000, 'x');
    }
    ASSERT_EQ(file.Save(Path("a.rec")), 1);
    EXPECT_EQ(ReadFile(Path("a.rec")), file.ToText());

    EXPECT_EQ(file.Save(Path("missing/a.rec")), 0);
    EXPECT_EQ(file.Save(dir), 0) << "a folder is not replaced";
    EXPECT_EQ(ReadFile(Path("a.rec")), file.ToText());

    CQinvarFile loaded;
    ASSERT_EQ(loaded.Load(Path("a.rec")), 1);
    EXPECT_EQ(loaded.Records().size(), 1u);
    EXPECT_EQ(loaded.Load(Path("none.rec")), 0);
    EXPECT_TRUE(loaded.Records().empty()) << "a failed load still clears the list";
}

TEST_F(GameRecordTest, GetTagTakesTheFirstElementAndCanCutIt) {
    struct Case {
        const char* text;
        const char* tag;
        bool remove;
        const char* value;
        const char* left;
    } cases[] = {
        {"a<UI>1</UI>b<UI>2</UI>", "UI", true, "1", "ab<UI>2</UI>"},
        {"a<UI>1</UI>b<UI>2</UI>", "UI", false, "1", "a<UI>1</UI>b<UI>2</UI>"},
        {"</UI>x<UI>3</UI>", "UI", true, "3", "</UI>x"},
        {"<UI>4", "UI", true, "", "<UI>4"},
        {"4</UI>", "UI", true, "", "4</UI>"},
        {"<UI></UI>", "UI", true, "", ""},
        {"<1>a</1><10>b</10>", "10", true, "b", "<1>a</1>"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // A missing element and an empty one both give an empty value; with remove set, the text
        // tells them apart, as <UI></UI> is cut and <UI>4 stays. A closing tag before the opening
        // one is passed over, and the brackets belong to the match, so <1> does not answer for 10.
        EXPECT_EQ(CQinvarFile::GetTag(text, c.tag, c.remove), c.value) << c.text;
        EXPECT_EQ(text, c.left) << c.text;
    }
}

TEST_F(GameRecordTest, ParseTimeReadsADateOrSecondsAfterTheBase) {
    struct Case {
        std::string text;
        RecordTime time;
    } cases[] = {
        {"2023-11-14 22:13:20", kStart},
        {"2000-01-01 00:00:00", 946684800},
        {"30", kStart + 30},
        {"-30", kStart - 30},
        {"", kStart},
        {"garbage", kStart},
        {"9223372036854775807", std::numeric_limits<RecordTime>::max()},
        {"1000000000000000000", kStart + 1000000000000000000},
        {"0223-01-01 00:00:00", -55130025600},
        {"9999-12-31 23:59:59", 253402300799},
        {"9999-12-31 23:59:60", kStart}, // the next year has five digits
        {"-001-01-01 00:00:00", kStart},
        {"-9223372036854775808", kStart - std::numeric_limits<RecordTime>::max() - 1},
    };
    // A text that is neither a date nor a number gives the base itself, kStart here. A number is
    // added to the base: 1000000000000000000 still fits, while the largest 64-bit value would
    // overflow and stops at the maximum. The smallest one fits, as a positive base is added to it.
    // 23:59:60 on the last day of 9999 rolls over into the year 10000 and is refused.
    for (const Case& c : cases)
        EXPECT_EQ(file.ParseTime(c.text), c.time) << c.text;
}

TEST_F(GameRecordTest, AnEarlyYearKeepsItsFourDigits) {
    Add(std::make_unique<HeaderRecord>(), kStart);
    CQinvarFile loaded;
    loaded.SetClockForTest(TestNow);
    // The header's date becomes the base, negative here because it lies before 1970, and is
    // written out again as the header's time. The leading 0 of the year has to survive that.
    loaded.LoadText("<CO>1</CO><1><TY>100</TY><TM>0223-01-01 00:00:00</TM></1>");
    EXPECT_EQ(loaded.BaseTime(), -55130025600);
    EXPECT_NE(loaded.ToText().find("<TM>0223-01-01 00:00:00</TM>"), std::string::npos);
    // A header whose time is no date leaves the base as it was.
    CQinvarFile relative;
    relative.SetClockForTest(TestNow);
    relative.LoadText("<CO>1</CO><1><TY>100</TY><TM>-5</TM></1>");
    EXPECT_EQ(relative.BaseTime(), kStart);
}

} // namespace
