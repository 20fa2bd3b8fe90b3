// The player's decisions outside the prompts: the replies built when the action bar closes
// (claim options with their choosers, the listen offer), the options dialog's end, the
// table-information box and the player menu on a seat panel.
#include "prompt_fixture.h"

#include "../lobby/friend_services_fake.h"

#include "skin/stock_icons.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <vector>

namespace tabletest {
namespace {

// Goes in at byte 8 of the claim options and is expected back at byte 8 of the reply in
// ClaimReply, which ties an answer to the offer it was made for.
constexpr std::uint16_t kOptionsSerial = 0x0777;

// One claim option entry: the action, the number of ways, the ways' tiles (11 bytes).
std::string Entry(std::uint8_t action, std::uint8_t ways, std::vector<TileCode> tiles) {
    // Zero filled first, so a tile place that is not given reads as 0. Byte 0 is the action, byte
    // 1 the ways and bytes 2 to 10 the tiles.
    std::string entry(11, '\0');
    entry[0] = static_cast<char>(action);
    entry[1] = static_cast<char>(ways);
    // Nine places hold three runs of three tiles; a tenth tile would fall outside the entry and is
    // dropped, so every entry keeps the same length and the next one starts where the reader
    // expects it.
    for (std::size_t i = 0; i < tiles.size() && i < 9; ++i)
        entry[2 + i] = static_cast<char>(tiles[i]);
    return entry;
}

// The claim options as the server sends them; `count` may claim more entries than follow, and
// `cut` bytes are taken off the end.
std::string Options(std::uint8_t count, const std::vector<std::string>& entries,
                    std::size_t cut = 0) {
    // The fixed part is 15 bytes with the entry count in its last one, so entry n starts at 15 +
    // 11 * n.
    Body body(15);
    body.U16(8, kOptionsSerial).U8(12, 9).U8(13, 0x3F).U8(14, count);
    std::string all;
    for (const std::string& e : entries)
        all += e;
    body.Bytes(15, all);
    std::string bytes = body.str();
    // `cut` must not exceed the packet's size, or the unsigned subtraction wraps. In
    // EntriesPastTheEnd two entries make 15 + 22 = 37 bytes; one is cut, so the chow entry, bytes
    // 26 to 36, loses its last byte and must count as not offered.
    bytes.resize(bytes.size() - cut);
    return bytes;
}

// One row of the claim table: the packet the server sent, what the player picked in the bar and in
// the chooser, and what the reply must then carry. A choice that cannot be honoured is expected as
// action 0 with three zero tiles, the same reply as a pass.
struct ClaimCase {
    const char* name;
    std::string options;
    std::uint8_t choice;
    int chooserPicks; // index of the way the chooser answers, -1 Cancel
    std::uint8_t action;
    // Chow carries the three tiles of its run, kong its one tile in the first place, and the other
    // actions nothing. A kong tile of 100 or more is marked concealed and goes out without the
    // mark: 125 is answered as 25, while 100 leaves tile 0 and so becomes a pass.
    std::array<TileCode, 3> tiles;
    // A single way is taken without asking. The ways shown are bounded whatever the packet claims:
    // 7 chow ways are cut to 3, since an entry has room for no more, and 6 kong ways to 4.
    int chooserCount; // ways the chooser was shown; 0 when it did not open
};

// Must stay above kClaimCases: both are initialised at run time in the order they are written, and
// the cases copy these tiles into their packets. Way i starts at index 3 * i, so way 1 is 12, 13,
// 14.
const std::vector<TileCode> kThreeRuns = {11, 12, 13, 12, 13, 14, 13, 14, 15};

// clang-format off
const ClaimCase kClaimCases[] = {
    {"ChowOfThreeRunsByTheChooser", Options(1, {Entry(1, 3, kThreeRuns)}), 1, 1, 1, {12, 13, 14}, 3},
    {"ChowChooserCancelled",        Options(1, {Entry(1, 3, kThreeRuns)}), 1, -1, 0, {0, 0, 0}, 3},
    {"ChowOfOneRun",                Options(2, {Entry(2, 1, {}), Entry(1, 1, {23, 24, 25})}), 1, 0, 1, {23, 24, 25}, 0},
    {"ChowRunsBeyondThree",         Options(1, {Entry(1, 7, kThreeRuns)}), 1, 2, 1, {13, 14, 15}, 3},
    {"ChowWithoutRuns",             Options(1, {Entry(1, 0, kThreeRuns)}), 1, 0, 0, {0, 0, 0}, 0},
    {"ChowNotOffered",              Options(1, {Entry(2, 1, {})}), 1, 0, 0, {0, 0, 0}, 0},
    {"ConcealedKongTile",           Options(1, {Entry(4, 1, {125})}), 4, 0, 4, {25, 0, 0}, 0},
    {"KongOfTwoByTheChooser",       Options(1, {Entry(4, 2, {115, 33})}), 4, 1, 4, {33, 0, 0}, 2},
    {"KongTilesBeyondFour",         Options(1, {Entry(4, 6, {11, 12, 13, 14, 15, 16})}), 4, 3, 4, {14, 0, 0}, 4},
    {"KongOfNoTile",                Options(1, {Entry(4, 1, {100})}), 4, 0, 0, {0, 0, 0}, 0},
    {"PongCarriesNoTiles",          Options(1, {Entry(2, 1, {22, 22, 22})}), 2, 0, 2, {0, 0, 0}, 0},
    {"WinOnDiscard",                Options(2, {Entry(1, 1, {11, 12, 13}), Entry(16, 1, {})}), 16, 0, 16, {0, 0, 0}, 0},
    {"CancelPasses",                Options(1, {Entry(1, 1, {11, 12, 13})}), 0, 0, 0, {0, 0, 0}, 0},
    // The count claims 200 entries; the chow entry lies partly past the packet's end.
    {"EntriesPastTheEnd",           Options(200, {Entry(2, 1, {}), Entry(1, 1, {11, 12, 13})}, 1), 1, 0, 0, {0, 0, 0}, 0},
};
// clang-format on

class ClaimReply : public PromptTable, public ::testing::WithParamInterface<ClaimCase> {};

// Runs one row through OnPopupResult as if the action bar had just closed, then checks the reply
// together with the state the bar leaves behind. Refused and cancelled claims go through the same
// checks, because they too must answer the server and release replay.
TEST_P(ClaimReply, SendsTheChoiceWithItsTiles) {
    const ClaimCase& c = GetParam();
    TableTestAccess::SetClaimOptions(*table, ReceivedPacket(3026, c.options));
    // Replay is held while the bar waits for the player. Starting from 1 lets the check at the end
    // show that the result gave the hold back.
    TableTestAccess::SetHold(*table, 1);
    int shown = 0;
    std::vector<TileCode> offered;
    // Stands in for the chooser dialog: it notes what it was offered, then returns 0 for Cancel or
    // copies the picked way to `chosen` and returns 1. If it is not called, `shown` stays 0, which
    // is what the rows without a chooser expect.
    table->answerChooser = [&](const TileCode* ways, int count, TileCode* chosen) {
        shown = count;
        // The ways lie back to back without separators, so the step depends on the action: three
        // tiles for a chow, one for a kong. Pick 1 of kThreeRuns copies indexes 3 to 5; pick 1 of
        // the two kong tiles copies index 1, which is 33.
        const int size = c.choice == kClaimChow ? 3 : 1;
        offered.assign(ways, ways + count * size);
        if (c.chooserPicks < 0) return 0;
        std::copy(ways + c.chooserPicks * size, ways + (c.chooserPicks + 1) * size, chosen);
        return 1;
    };
    table->barOpen = true;
    table->barChoice = c.choice;
    // The second argument tells which offer the bar was opened for: 3026 leads to the claim reply
    // 3027, as 3018 leads to the listen reply 3019 further down.
    table->OnPopupResult(CQinvar16Wnd::kActionBarTemplate, 3026);

    // The reply is compared as a whole string, so a field at a wrong offset or a wrong length
    // fails as surely as a wrong tile.
    Body reply(20);
    reply.U16(8, kOptionsSerial).U16(10, kOwnUser).U8(14, c.action);
    for (int i = 0; i < 3; ++i)
        reply.U8(15 + static_cast<std::size_t>(i), c.tiles[static_cast<std::size_t>(i)]);
    EXPECT_EQ(OnlySent(), (Sent{3027, reply.str()}));
    EXPECT_EQ(shown, c.chooserCount);
    // Concealed kong tiles reach the chooser without their mark.
    for (TileCode tile : offered)
        EXPECT_LT(tile, kConcealedMark);
    EXPECT_EQ(table->Replay().Hold(), 0);
    // The stored options go with the answer, so a later bar cannot be answered from an old offer.
    EXPECT_FALSE(TableTestAccess::HasClaimOptions(*table));
    EXPECT_FALSE(table->barOpen);
}

// The row's name becomes part of the test's name, so it must be unique and hold letters and digits
// without spaces.
INSTANTIATE_TEST_SUITE_P(Decisions, ClaimReply, ::testing::ValuesIn(kClaimCases),
                         [](const auto& claim) { return std::string(claim.param.name); });

TEST_F(PromptTable, TheListenOfferIsAnsweredWithTheChoice) {
    // Both answers must go out, the pass as well as the acceptance, each with the choice unchanged
    // at byte 12.
    for (const std::uint8_t choice : {std::uint8_t{8}, std::uint8_t{0}}) {
        // Each round needs its own empty list and its own hold, or the first round's packet and
        // release would be mistaken for the second's.
        table->sent.clear();
        TableTestAccess::SetHold(*table, 1);
        table->barChoice = choice;
        table->OnPopupResult(CQinvar16Wnd::kActionBarTemplate, 3018);
        EXPECT_EQ(OnlySent(),
                  (Sent{3019, Body(16).U16(8, kSerial).U16(10, kOwnUser).U8(12, choice).str()}));
        EXPECT_EQ(table->Replay().Hold(), 0);
    }
    // A bar of no known offer answers nothing but still lets replay go on.
    table->sent.clear();
    TableTestAccess::SetHold(*table, 1);
    table->OnPopupResult(CQinvar16Wnd::kActionBarTemplate, 1234);
    EXPECT_TRUE(table->sent.empty());
    EXPECT_EQ(table->Replay().Hold(), 0);
}

TEST_F(PromptTable, TheTableGoingDuringAChooserIsLeftAlone) {
    TableTestAccess::SetClaimOptions(*table,
                                     ReceivedPacket(3026, Options(1, {Entry(1, 3, kThreeRuns)})));
    // The chooser runs inside OnPopupResult, so the table can be let go in the middle of it.
    // Returning 1 makes the caller carry on as after a real choice, with a table that is already
    // closing.
    table->answerChooser = [&](const TileCode*, int, TileCode*) {
        platform::DeleteWindowWhenIdle(table.release()); // as the main dialog lets a screen go
        return 1;
    };
    table->barChoice = kClaimChow;
    // Taken beforehand, because the chooser releases `table` and leaves it null while the object
    // itself is still running.
    TestTable* raw = table.get();
    {
        // Spans the call and the check after it, so the object can still be asked whether it is
        // closing. `raw` is not touched once this scope has ended.
        const platform::HandlerScope running(*raw); // the popup's result, as its message brings it
        raw->OnPopupResult(CQinvar16Wnd::kActionBarTemplate, 3026);
        EXPECT_TRUE(raw->IsClosing());
    }
    EXPECT_EQ(table, nullptr);
}

TEST_F(PromptTable, TheOptionsDialogsOkSortsAHandInPlay) {
    const TileCode unsorted[3] = {35, 11, 22};
    // Sorting changes the hand in place, so each call deals the unsorted tiles again before it
    // gives the answer.
    const auto handAfter = [&](std::intptr_t answer, bool inPlay) {
        SetHand(unsorted, 3);
        TableTestAccess::SetPlayUnderWay(*table, inPlay);
        table->OnPopupResult(CQinvar16Wnd::kOptionTemplate, answer);
        const CQinvarUser& own = g_Users[0];
        // Tiles start at index 1 of m_byHand, so three of them are the range from 1 up to but not
        // including 4.
        return std::vector<TileCode>(own.m_byHand + 1, own.m_byHand + 4);
    };
    // Two conditions must meet, answer 1 and a hand in play: then 35, 11, 22 becomes 11, 22, 35.
    // With either one missing the order stays.
    EXPECT_EQ(handAfter(1, true), (std::vector<TileCode>{11, 22, 35}));
    EXPECT_EQ(handAfter(2, true), (std::vector<TileCode>{35, 11, 22}));
    EXPECT_EQ(handAfter(1, false), (std::vector<TileCode>{35, 11, 22}));
}

// A hand sorted while it is in play is drawn again as in play: upright faces, not the lying
// faces of the hands shown at the end.
TEST_F(PromptTable, AHandSortedInPlayStaysUpright) {
    const auto handPixels = [&] {
        const CRect area = table_layout::kOwnHandArea;
        std::vector<COLORREF> pixels;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                pixels.push_back(TableAt(x, y));
        return pixels;
    };
    // Two ways for the player to sort, each run on a fresh hand and held to the same picture.
    const std::pair<const char*, std::function<void()>> sorts[] = {
        {"options OK", [&] { table->OnPopupResult(CQinvar16Wnd::kOptionTemplate, 1); }},
        {"right double click",
         [&] {
             // The setting is switched on for this click alone and taken back, so it does not
             // carry over to anything after it.
             TableTestAccess::SetArrangeCard(*table, true);
             platform::MouseEvent event;
             event.action = platform::MouseAction::DoubleClick;
             event.button = platform::MouseButton::Right;
             event.point = OnSlot(2);
             table->OnMouse(event);
             TableTestAccess::SetArrangeCard(*table, false);
         }},
    };
    const TileCode unsorted[5] = {35, 11, 22, 17, 13};
    for (const auto& [what, sort] : sorts) {
        SCOPED_TRACE(what);
        SetHand(unsorted, 5);
        table->Painter().Hands().RedrawHand(kOwnUser, true);
        sort();
        // 11 is the lowest tile dealt, so finding it in the first place proves a sort took place;
        // without this the pictures could match because nothing happened.
        EXPECT_EQ(g_Users[0].m_byHand[1], 11);
        const std::vector<COLORREF> shown = handPixels();
        // What the sort drew was saved above. Drawing the sorted hand once more as in play gives
        // the reference, so lying faces would show as differing pixels.
        table->Painter().Hands().RedrawHand(kOwnUser, true);
        EXPECT_TRUE(shown == handPixels());
    }
}

// ---- The table-information box ----

TEST_F(PromptTable, TheRoundIndicatorOpensOneInformationBox) {
    const CRect r = table_layout::kRoundIndicator;
    const CPoint indicator{r.left + r.Width() / 2, r.top + r.Height() / 2};
    g_TableSettings.number = 7;
    g_TableSettings.base = 300;
    g_TableSettings.tai = 50;
    OpenPrompt(kPromptDealerDice, 20);

    Click(indicator); // no indicator shown yet: the click is the prompt's
    EXPECT_EQ(table->Count(3008), 1);
    EXPECT_EQ(TableTestAccess::InfoBox(*table), nullptr);

    table->Painter().Panels().ShowRoundIndicator(21);
    // A prompt is open again so that a click falling through to the table would be noticed as an
    // answer to it.
    OpenPrompt(kPromptDraw, 20);
    Click(indicator);
    // Gives null for a missing box as well as for a window of another type; the assertion below
    // stops the test before the message is read.
    auto* box = dynamic_cast<CMessageBoxDlg*>(TableTestAccess::InfoBox(*table));
    ASSERT_NE(box, nullptr);
    // "第 7 桌\n底: 300  台: 50\n您已進行 0 局"
    EXPECT_EQ(box->m_strMessage, "\xB2\xC4 7 \xAE\xE0\n\xA9\xB3: 300  \xA5\x78: 50\n"
                                 "\xB1\x7A\xA4\x77\xB6\x69\xA6\xE6 0 \xA7\xBD");
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDraw) << "the click opened the box only";

    // With the box open the indicator is part of the table again.
    Click(indicator);
    // The same pointer means no second box was made, and the one 3021 packet shows that this click
    // reached the draw prompt instead.
    EXPECT_EQ(TableTestAccess::InfoBox(*table), box);
    EXPECT_EQ(table->Count(3021), 1);

    table->OnPopupResult(CQinvar16Wnd::kInfoBoxTemplate, 1);
    EXPECT_EQ(TableTestAccess::InfoBox(*table), nullptr);
}

// ---- The player menu ----

class MenuTable : public TestTable {
public:
    std::map<unsigned, unsigned> items; // id -> flags
    int menus = 0;
    unsigned closeMs = 0;

protected:
    // Notes the menu as it was about to be shown, then leaves the choice to TestTable, so watching
    // does not change the outcome.
    int TrackPlayerMenu(CMenuXP& menu, CPoint point, unsigned autoCloseMs) override {
        ++menus;
        closeMs = autoCloseMs;
        // Dropped for each menu, so an item missing from the latest one cannot be found through an
        // earlier one. Entries with id 0 cannot be chosen and are left out.
        items.clear();
        for (const CMenuXP::Entry& entry : menu.Entries())
            if (entry.id != 0) items[entry.id] = entry.flags;
        return TestTable::TrackPlayerMenu(menu, point, autoCloseMs);
    }
};

// Sets up three kinds of seat for the menu: the player's own at 0, another person at 1 and a
// computer player at 2.
class PlayerMenu : public PromptTable {
protected:
    void SetUp() override {
        // PromptTable's own set-up is passed over, because the table made here has to be a
        // MenuTable; Menu() relies on that for its cast.
        TableWindow::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // asked for before its window is used.
        if (HasFatalFailure()) return;
        table = std::make_unique<MenuTable>();
        ASSERT_TRUE(table->CreateScreen(main, CRect(14, 60, 654, 540), 1100));
        SetHand(kOwnHand, 17);
        TableTestAccess::SetPlayUnderWay(*table, true);
        CQinvarUser& other = g_Users[1];
        other.m_wUserID = kOther;
        other.m_dwAccountID = 2000;
        other.m_strName = "bob";
        g_Users[2].m_wUserID = kFirstComputerUserId;
        // These counts are global and OwnPlayerMenu overwrites them; TearDown puts them back for
        // the tests that follow.
        savedIcons_ = g_nIconCount;
        savedAnims_ = g_nDefaultAnimCount;
    }
    void TearDown() override {
        g_nIconCount = savedIcons_;
        g_nDefaultAnimCount = savedAnims_;
        PromptTable::TearDown();
    }
    MenuTable& Menu() { return static_cast<MenuTable&>(*table); }
    CPoint OnPanel(int seat) const {
        const CRect r = table->Painter().Panels().PanelRect(seat);
        return {r.left + r.Width() / 2, r.top + r.Height() / 2};
    }
    // The flags of an item, or -1 when the menu has no such item.
    long Flags(unsigned id) {
        const auto item = Menu().items.find(id);
        // -1 has every bit set, so a check that the grey bit is clear also fails when the item is
        // missing.
        return item == Menu().items.end() ? -1 : static_cast<long>(item->second);
    }

    static constexpr std::uint16_t kOther = 88;
    int savedIcons_ = 0, savedAnims_ = 0;
};

TEST_F(PlayerMenu, AnotherPlayersStatisticsAreAskedFor) {
    // The closing time is read from the settings as text and must reach the menu as the number
    // 1234.
    g_ConfigStore.WriteString("Timer", "PopUpMenu", "1234");
    table->answerMenu = [] { return CQinvar16Wnd::kMenuStats; };
    RightClick(OnPanel(1));
    ASSERT_EQ(Menu().menus, 1);
    EXPECT_EQ(Menu().closeMs, 1234u);
    EXPECT_EQ(Flags(CQinvar16Wnd::kMenuStats) & MF_GRAYED, 0);
    EXPECT_NE(Flags(CQinvar16Wnd::kMenuAddFriend), -1);
    EXPECT_NE(Flags(CQinvar16Wnd::kMenuBlackList), -1);
    EXPECT_EQ(Flags(CQinvar16Wnd::kMenuStockIcon), -1) << "picture items are the own seat's";
    EXPECT_EQ(OnlySent(), (Sent{1525, Body(12).U16(8, kOther).str()}));

    // Without the community service the statistics item is still in the menu, but greyed.
    host.community = false;
    RightClick(OnPanel(1));
    EXPECT_NE(Flags(CQinvar16Wnd::kMenuStats) & MF_GRAYED, 0);
}

TEST_F(PlayerMenu, TheFriendItemsAddTheSeatsName) {
    lobbytest::FakeFriends friends;
    CFriendServices* const saved = g_pFriendServices;
    g_pFriendServices = &friends;
    // The 0 is a menu closed without a choice: three menus must give just two calls.
    for (unsigned choice : {CQinvar16Wnd::kMenuAddFriend, CQinvar16Wnd::kMenuBlackList, 0u}) {
        table->answerMenu = [choice] { return choice; };
        RightClick(OnPanel(1));
    }
    // Put back before the checks, since the fake lives on this function's stack and the global
    // pointer must not outlast it.
    g_pFriendServices = saved;
    EXPECT_EQ(friends.calls, (std::vector<std::string>{"friend bob", "black bob"}));
    EXPECT_TRUE(table->sent.empty());
}

TEST_F(PlayerMenu, AComputerSeatHasNoMenuAndTheClickMayPass) {
    OpenPrompt(kPromptDiscard, 20);
    RightClick(OnPanel(2));
    EXPECT_EQ(Menu().menus, 0);
    // With no menu to open, the right click goes on to the open discard prompt and is answered
    // there.
    EXPECT_EQ(OnlySent(), (Sent{3029, Request(0)}));
}

struct OwnMenuCase {
    std::uint8_t iconType;
    int stockIcons;
    unsigned checked; // the picture item checked, 0 none
    bool stockGrey;
};

class OwnPlayerMenu : public PlayerMenu, public ::testing::WithParamInterface<OwnMenuCase> {};

TEST_P(OwnPlayerMenu, ChecksThePictureInUse) {
    const OwnMenuCase c = GetParam();
    // Set before the click, because the items' check marks and greying depend on these counts.
    g_nIconCount = c.stockIcons;
    // With three animations, icon types 101 and 103 still check an item, while 104 lies one past
    // the last and checks none.
    g_nDefaultAnimCount = 3;
    g_Users[0].m_byIconType = c.iconType;
    RightClick(OnPanel(0));
    ASSERT_EQ(Menu().menus, 1);
    EXPECT_NE(Flags(CQinvar16Wnd::kMenuStats) & MF_GRAYED, 0) << "no statistics of oneself";
    for (unsigned id :
         {CQinvar16Wnd::kMenuStockIcon, CQinvar16Wnd::kMenuFaceDIY, CQinvar16Wnd::kMenuUpload}) {
        ASSERT_NE(Flags(id), -1) << id;
        // At most one picture item may be checked; a case with 0 expects all three unchecked.
        EXPECT_EQ((Flags(id) & MF_CHECKED) != 0, id == c.checked) << id;
    }
    EXPECT_EQ((Flags(CQinvar16Wnd::kMenuStockIcon) & MF_GRAYED) != 0, c.stockGrey);
}

INSTANTIATE_TEST_SUITE_P(
    Decisions, OwnPlayerMenu,
    ::testing::Values(OwnMenuCase{4, 5, 20, false}, OwnMenuCase{0, 0, 0, true},
                      OwnMenuCase{252, 5, 21, false}, OwnMenuCase{253, 5, 22, false},
                      OwnMenuCase{254, 5, 22, false}, OwnMenuCase{101, 5, 22, false},
                      OwnMenuCase{103, 5, 22, false}, OwnMenuCase{104, 5, 0, false}));

} // namespace
} // namespace tabletest
