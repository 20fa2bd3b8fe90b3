// The table window: what it builds under the default skin, its settings, the Auto and Exit
// buttons, the hover's skip over forbidden tiles, and what its timers do.
#include "table/table_painter.h"
#include "table_fixture.h"

#include "foundation/ini_file.h"
#include "platform/ui/window_messages.h"
#include "skin/skin_button.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

namespace tabletest {
namespace {

constexpr std::uint16_t kComputer = kFirstComputerUserId;

std::uint8_t ByteAt(const Sent& sent, std::size_t offset) {
    return offset >= 8 && offset - 8 < sent.body.size()
               ? static_cast<std::uint8_t>(sent.body[offset - 8])
               : 0xEE;
}

std::uint16_t U16At(const Sent& sent, std::size_t offset) {
    std::uint16_t v = 0xEEEE;
    if (offset >= 8 && offset - 8 + 2 <= sent.body.size())
        std::memcpy(&v, sent.body.data() + offset - 8, 2);
    return v;
}

class TableWnd : public TableWindow {
protected:
    void Click(int id) {
        table->OnMessage(platform::Message{
            platform::WM_COMMAND, platform::MakeWParam(static_cast<unsigned>(id), BN_CLICKED), 0});
    }
    // A place of a child window in the table's client coordinates.
    CRect PlaceOf(const platform::Window& child) const {
        const CRect w = child.GetWindowRect();
        const CPoint origin = table->ClientToScreen(CPoint{0, 0});
        return CRect(w.left - origin.x, w.top - origin.y, w.right - origin.x, w.bottom - origin.y);
    }
    void SeatComputers(int count) {
        for (int seat = 1; seat < 4; ++seat) {
            g_Users[seat].m_wUserID = seat <= count
                                          ? static_cast<std::uint16_t>(kComputer + seat - 1)
                                          : static_cast<std::uint16_t>(200 + seat);
            g_Users[seat].m_dwAccountID = seat <= count ? 0u : 5000u + seat;
        }
    }
};

TEST_F(TableWnd, BuildsItsControlsWhereTheSkinPutsThem) {
    Open();
    EXPECT_EQ(TableTestAccess::FailureMask(*table), 0u);
    EXPECT_TRUE(warnings.empty());
    struct Placed {
        int id;
        const char* key;
    };
    const Placed buttons[] = {{CQinvar16Wnd::kTipsId, "TipsPosition"},
                              {CQinvar16Wnd::kExitId, "ExitPosition"},
                              {CQinvar16Wnd::kAutoId, "AutoPosition"},
                              {CQinvar16Wnd::kOptionId, "OptionPosition"}};
    for (const Placed& b : buttons) {
        SCOPED_TRACE(b.key);
        const CRect skin = g_SkinIni.GetRect("GamesScreen", b.key, CRect());
        ASSERT_FALSE(skin.IsRectEmpty());
        CSkinButton& button = TableTestAccess::Button(*table, b.id);
        EXPECT_EQ(button.ControlId(), b.id);
        EXPECT_TRUE(button.IsVisible());
        EXPECT_EQ(PlaceOf(button).TopLeft(), skin.TopLeft());
    }
    EXPECT_EQ(TableTestAccess::Button(*table, CQinvar16Wnd::kAutoId).GetKind(),
              CSkinButton::kCheckBox);
    EXPECT_EQ(TableTestAccess::Button(*table, CQinvar16Wnd::kExitId).GetKind(), CSkinButton::kPush);
    const CRect chat = g_SkinIni.GetRect("GamesScreen", "ChatAreaPosition", CRect());
    ASSERT_FALSE(chat.IsRectEmpty());
    EXPECT_EQ(PlaceOf(TableTestAccess::Chat(*table)), chat);
    EXPECT_EQ(TableTestAccess::Chat(*table).ControlId(), CQinvar16Wnd::kChatId);
    // Every seat has its animation control over its panel picture.
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_NE(table->SeatAnimation(seat), nullptr) << seat;
    EXPECT_EQ(table->SeatAnimation(4), nullptr);
    EXPECT_EQ(table->SeatAnimation(-1), nullptr);
    // Fresh state.
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    EXPECT_EQ(table->Replay().Hold(), 0);
    EXPECT_EQ(table->Round().m_nLeaveMode, kLeaveNone);
    EXPECT_EQ(TableTestAccess::LiftedSlot(*table), -1);
}

// A button whose picture does not load is left out and named in the one warning.
TEST_F(TableWnd, AControlThatCannotBeBuiltIsReportedOnce) {
    struct Case {
        const char* key;
        std::uint32_t wantMask;
    };
    const Case cases[] = {{"TipsBmp", 0x1}, {"ExitBmp", 0x2}, {"AutoBmp", 0x4}, {"OptionBmp", 0x8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string saved = g_SkinIni.GetString("GamesScreen", c.key, "");
        OverrideSkin("GamesScreen", c.key, "no_such_picture.bmp");
        warnings.clear();
        Open();
        EXPECT_EQ(TableTestAccess::FailureMask(*table), c.wantMask);
        // "警告 : Games Screen 有元件建立錯誤 [n]"
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], "\xC4\xB5\xA7\x69 : Games Screen \xA6\xB3\xA4\xB8\xA5\xF3\xAB\xD8"
                               "\xA5\xDF\xBF\xF9\xBB\x7E [" +
                                   std::to_string(c.wantMask) + "]");
        // The table goes on with what did load.
        EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
        EXPECT_TRUE(table->GetScreenPicture().IsValid());
        table.reset();
        OverrideSkin("GamesScreen", c.key, saved);
    }
}

// The two format keys stay the skin's text and are filled with a number when played; a format
// text is never handed to printf, so a hostile one cannot read beyond the number.
TEST_F(TableWnd, SoundFormatsAreFilledWithTheirNumberOnly) {
    struct Case {
        const char* format;
        int value;
        const char* wantMember; // "" none
    };
    const Case cases[] = {
        {"home%d.wav", 3, "home3.wav"},
        {"round%02d.wav", 7, "round07.wav"},
        {"h%ld.wav", 12, "h12.wav"},
        {"%%%d.wav", 4, "%4.wav"},
        {"%s%s%n%d.wav", 2, "%s%s%n2.wav"},
        {"a%d%d.wav", 1, "a1%d.wav"},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        OverrideSkin("Sound", "HomeFormat", c.format);
        const TableSounds sounds = TableSounds::Load();
        EXPECT_EQ(sounds.homeFormat, c.format);
        const std::string want = *c.wantMember ? g_Pack.GetFile(c.wantMember) : std::string();
        EXPECT_EQ(TableSounds::Formatted("HomeFormat", c.value), want);
    }
    OverrideSkin("Sound", "Dice", "");
    const TableSounds sounds = TableSounds::Load();
    EXPECT_EQ(sounds.dice, "");
    EXPECT_EQ(sounds.putCard, g_Pack.GetFile(g_SkinIni.GetString("Sound", "PutCard", "")));
    EXPECT_FALSE(sounds.putCard.empty());
}

// The table may go while the Exit question is open: nothing of it is touched afterwards.
TEST_F(TableWnd, TheTableGoneWhileTheExitQuestionIsOpen) {
    Open();
    SeatComputers(3);
    TableTestAccess::SetGameRunning(*table, true);
    table->answerBox = [this] {
        platform::DeleteWindowWhenIdle(table.release()); // as the main dialog lets a screen go
        return platform::IDOK;
    };
    TestTable* raw = table.get();
    platform::SendMessage(raw->Handle(),
                          platform::Message{platform::WM_COMMAND,
                                            platform::MakeWParam(CQinvar16Wnd::kExitId, BN_CLICKED),
                                            0});
    EXPECT_EQ(table, nullptr);
    EXPECT_TRUE(host.pending.empty());
}

TEST_F(TableWnd, ReadsItsPaceFromTheStoreWithSaneDefaults) {
    struct Case {
        const char* gameSpeed;
        const char* coreSpeed;
        float wantGame;
        unsigned wantCore;
    };
    const Case cases[] = {
        {"0.5", "20", 0.5f, 20}, {"", "", 1.0f, 400},           {"-2", "-5", 1.0f, 400},
        {"nan", "0", 1.0f, 400}, {"2.25", "1000", 2.25f, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gameSpeed) + " / " + c.coreSpeed);
        g_ConfigStore.WriteString("System", "GameSpeed", c.gameSpeed);
        g_ConfigStore.WriteString("System", "CoreSpeed", c.coreSpeed);
        Open();
        EXPECT_FLOAT_EQ(TableTestAccess::GameSpeed(*table), c.wantGame);
        EXPECT_EQ(TableTestAccess::CoreSpeed(*table), c.wantCore);
        table.reset();
    }
}

TEST_F(TableWnd, ScaledPausesAreRoundedTowardZero) {
    g_ConfigStore.WriteString("System", "GameSpeed", "0.7");
    Open();
    for (std::uint32_t ms : {0u, 1u, 3u, 300u, 1500u})
        ASSERT_TRUE(table->PauseScaled(ms));
    EXPECT_EQ(table->pauses, (std::vector<std::uint32_t>{0, 0, 2, 210, 1050}));
}

TEST_F(TableWnd, AutoPressedTwiceWithinItsLockSendsOneRequest) {
    g_ConfigStore.WriteString("Timer", "AutoPlay", "3000");
    Open();
    CSkinButton& autoButton = TableTestAccess::Button(*table, CQinvar16Wnd::kAutoId);
    Click(CQinvar16Wnd::kAutoId);
    Click(CQinvar16Wnd::kAutoId);
    ASSERT_EQ(table->Count(3030), 1);
    const Sent& sent = table->sent[0];
    EXPECT_EQ(sent.body.size(), 8u);
    EXPECT_EQ(U16At(sent, 8), 0);
    EXPECT_EQ(U16At(sent, 10), kOwnUser);
    EXPECT_EQ(ByteAt(sent, 12), 1);
    EXPECT_TRUE(table->IsOwnAutoPlay());
    EXPECT_TRUE(autoButton.GetCheck());
    EXPECT_FALSE(autoButton.IsEnabled());
}

// How many pixels of `on` show a colour that `off` shows nowhere: what marks the one look as
// the other's opposite, rather than the same face moved by a pixel.
int PixelsOfItsOwnColour(const platform::WindowPicture& on, const platform::WindowPicture& off) {
    const std::set<COLORREF> offColours(off.pixels.begin(), off.pixels.end());
    int own = 0;
    for (COLORREF c : on.pixels) {
        int nearest = 3 * 255;
        for (COLORREF o : offColours)
            nearest = std::min(nearest, std::abs(GetRValue(c) - GetRValue(o)) +
                                            std::abs(GetGValue(c) - GetGValue(o)) +
                                            std::abs(GetBValue(c) - GetBValue(o)));
        own += nearest > 90;
    }
    return own;
}

// Automatic play shows on the Auto button in every look it can have meanwhile: at rest, under
// the mouse that just pressed it, and disabled for its lock.
TEST_F(TableWnd, TheAutoButtonLooksOnWhileAutoPlayIsOn) {
    Open();
    CSkinButton& autoButton = TableTestAccess::Button(*table, CQinvar16Wnd::kAutoId);
    const std::function<void()> looks[] = {
        [&] { autoButton.Enable(true); },
        [&] {
            autoButton.Enable(true);
            autoButton.OnMessage(platform::Message{platform::WM_MOUSEMOVE, 0, 0});
        },
        [&] { autoButton.Enable(false); },
    };
    const char* names[] = {"normal", "hover", "disabled"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        looks[i]();
        autoButton.SetCheck(false);
        const platform::WindowPicture off = autoButton.Grab();
        autoButton.SetCheck(true);
        const platform::WindowPicture on = autoButton.Grab();
        EXPECT_GE(PixelsOfItsOwnColour(on, off), 12);
    }
}

TEST_F(TableWnd, AutoTurnsBackOffOnceItsLockEnds) {
    g_ConfigStore.WriteString("Timer", "AutoPlay", "0");
    Open();
    Click(CQinvar16Wnd::kAutoId);
    // A lock of 0 ms ends on the button's own timer; the test ends it as that timer would.
    TableTestAccess::Button(*table, CQinvar16Wnd::kAutoId).Enable(true);
    Click(CQinvar16Wnd::kAutoId);
    ASSERT_EQ(table->Count(3030), 2);
    EXPECT_EQ(ByteAt(table->sent[0], 12), 1);
    EXPECT_EQ(ByteAt(table->sent[1], 12), 0);
    EXPECT_FALSE(table->IsOwnAutoPlay());
    EXPECT_FALSE(TableTestAccess::Button(*table, CQinvar16Wnd::kAutoId).GetCheck());
}

TEST_F(TableWnd, TipsAskOnlyDuringTheDiscardPrompt) {
    Open();
    Click(CQinvar16Wnd::kTipsId);
    EXPECT_EQ(table->Count(3032), 0);
    TableTestAccess::SetPrompt(*table, kPromptDiscard);
    Click(CQinvar16Wnd::kTipsId);
    ASSERT_EQ(table->Count(3032), 1);
    EXPECT_EQ(table->sent[0].body.size(), 4u);
    EXPECT_EQ(U16At(table->sent[0], 10), kOwnUser);
}

// The Exit button in each situation: what it asks, the leave mode it leaves, and what the next
// replay step then sends and where it sends the main dialog.
TEST_F(TableWnd, ExitMatrix) {
    // "確定要離開牌局？", "是否要取消牌局結束後回到大廳？"
    const std::string leaveQuestion =
        "\xBD\x54\xA9\x77\xAD\x6E\xC2\xF7\xB6\x7D\xB5\x50\xA7\xBD\xA1\x48";
    const std::string cancelQuestion = "\xAC\x4F\xA7\x5F\xAD\x6E\xA8\xFA\xAE\xF8\xB5\x50\xA7\xBD"
                                       "\xB5\xB2\xA7\xF4\xAB\xE1\xA6\x5E\xA8\xEC\xA4\x6A\xC6\x55"
                                       "\xA1\x48";
    struct Case {
        const char* name;
        int leaveMode;
        bool gameRunning;
        int computers;
        int boxAnswer;
        int escapeAnswer;
        std::string wantBox; // "" none
        int wantMode;
        bool wantLeft; // 1518(0) + 1531(2) + the lobby after the next step
    };
    const Case cases[] = {
        {"after-game leave cancelled", kLeaveAfterGame, true, 1, platform::IDOK, 0, cancelQuestion,
         kLeaveNone, false},
        {"after-game leave kept", kLeaveAfterGame, true, 1, platform::IDCANCEL, 0, cancelQuestion,
         kLeaveAfterGame, false},
        {"escape dialog yes", kLeaveNone, true, 2, platform::IDOK, 1, "", kLeaveAfterGame, false},
        {"escape dialog no", kLeaveNone, true, 0, platform::IDOK, 0, "", kLeaveNone, false},
        {"three computers, OK", kLeaveNone, true, 3, platform::IDOK, 0, leaveQuestion, kLeaveNow,
         true},
        {"three computers, Cancel", kLeaveNone, true, 3, platform::IDCANCEL, 0, leaveQuestion,
         kLeaveNone, false},
        {"three computers drop an after-game leave", kLeaveAfterGame, true, 3, platform::IDOK, 0,
         leaveQuestion, kLeaveNow, true},
        {"no game", kLeaveNone, false, 1, platform::IDCANCEL, 0, "", kLeaveNow, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        host.pending.clear();
        main.seen.clear();
        SeatComputers(c.computers);
        TableTestAccess::SetLeaveMode(*table, c.leaveMode);
        TableTestAccess::SetGameRunning(*table, c.gameRunning);
        table->answerBox = [&] { return c.boxAnswer; };
        table->escapeAnswer = c.escapeAnswer;

        Click(CQinvar16Wnd::kExitId);
        if (c.wantBox.empty()) {
            EXPECT_TRUE(table->boxes.empty());
        } else {
            ASSERT_EQ(table->boxes.size(), 1u);
            EXPECT_EQ(table->boxes[0].first, "\xBD\x54\xBB\x7B"); // 確認
            EXPECT_EQ(table->boxes[0].second, c.wantBox);
        }
        EXPECT_EQ(table->Round().m_nLeaveMode, c.wantMode);
        EXPECT_TRUE(table->sent.empty()); // nothing goes before the replay step

        // The game goes on (a leave after the game waits for its end).
        table->ProcessQueue();
        for (int i = 0; i < 8; ++i)
            platform::PumpOne(0);
        if (c.wantLeft) {
            ASSERT_EQ(table->sent.size(), 2u);
            EXPECT_EQ(table->sent[0].command, 1518);
            EXPECT_EQ(table->sent[0].body.size(), 4u);
            EXPECT_EQ(ByteAt(table->sent[0], 8), 0);
            EXPECT_EQ(table->sent[1].command, 1531);
            EXPECT_EQ(ByteAt(table->sent[1], 8), 2);
            EXPECT_EQ(host.pending, std::vector<int>{kScreenLobby});
            EXPECT_EQ(main.Count(WM_APP_SCREEN_REQUEST, kScreenLobby, 0), 1);
            EXPECT_FALSE(TableTestAccess::Button(*table, CQinvar16Wnd::kExitId).IsEnabled());
            EXPECT_GE(table->Replay().Hold(), CQinvar16Wnd::kLeaveHold);
        } else {
            EXPECT_TRUE(table->sent.empty());
            EXPECT_TRUE(host.pending.empty());
        }
        table.reset();
        for (CQinvarUser& user : g_Users)
            if (&user != &g_Users[0]) user.Reset(true);
    }
}

TEST_F(TableWnd, AnImmediateLeaveShowsTheWaitBoxAndAnExpiredAccountFlashes) {
    Open();
    EXPECT_FALSE(Deliver(3052, "")); // the account flags, taken at once
    table->LeaveTable(kLeaveNow);
    EXPECT_TRUE(TableTestAccess::WaitBoxOpen(*table));
    table->ProcessQueue();
    EXPECT_FALSE(TableTestAccess::WaitBoxOpen(*table));
    EXPECT_EQ(host.accountFlashes, 1);
    EXPECT_EQ(table->Count(1518), 1);
    // The leave is done once: further steps and releases send nothing more.
    TableTestAccess::LowerHold(*table);
    table->ProcessQueue();
    EXPECT_EQ(table->Count(1518), 1);
    EXPECT_EQ(table->Count(1531), 1);
}

// Hovering over a tile the user may not discard moves the pointer to the nearest allowed one,
// in the direction of the half pointed at, turning round at the end of the hand.
TEST_F(TableWnd, HoverSkipsForbiddenTiles) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> hand; // slots 1..n
        int slot;
        bool rightHalf;
        int wantMoveSlots; // 0: no move
    };
    const Case cases[] = {
        {"right half goes left", {11, 12, 12, 13}, 3, true, -2},
        {"left half goes right", {11, 12, 12, 13}, 2, false, +2},
        {"right half turns at the first slot", {12, 12, 13, 14}, 2, true, +1},
        {"left half turns at the newest slot", {11, 13, 12, 12}, 3, false, -1},
        {"nothing allowed: no move", {12, 12, 12}, 2, true, 0},
        {"two equal tiles left: the rule is waived", {12, 12}, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        CQinvarUser& own = g_Users[0];
        own.ResetTiles();
        own.m_byFirstConcealed = 1;
        own.m_byLastConcealed = static_cast<std::uint8_t>(c.hand.size());
        for (std::size_t i = 0; i < c.hand.size(); ++i)
            own.m_byHand[i + 1] = c.hand[i];
        table->Painter().Forbidden() = ChowForbidden{12, kNoTile};
        table->Painter().Hands().LayoutHand(0, true);
        TableTestAccess::SetMayDiscard(*table, true);
        table->pointerMoves.clear();

        const CRect r = table->Painter().Hands().SlotRect(0, c.slot);
        ASSERT_FALSE(r.IsRectEmpty());
        const CPoint at{c.rightHalf ? r.right - 3 : r.left + 3, r.top + 20};
        table->OnMouse(platform::MouseEvent{platform::MouseAction::Move,
                                            platform::MouseButton::None, at, 0, 0});
        if (c.wantMoveSlots == 0) {
            EXPECT_TRUE(table->pointerMoves.empty());
        } else {
            ASSERT_EQ(table->pointerMoves.size(), 1u);
            EXPECT_EQ(table->pointerMoves[0], CPoint(at.x + 30 * c.wantMoveSlots, at.y));
            EXPECT_EQ(TableTestAccess::LiftedSlot(*table), -1);
        }
        // Where the pointer went the tile lifts.
        if (!table->pointerMoves.empty()) {
            table->OnMouse(platform::MouseEvent{platform::MouseAction::Move,
                                                platform::MouseButton::None, table->pointerMoves[0],
                                                0, 0});
            EXPECT_EQ(TableTestAccess::LiftedSlot(*table), c.slot + c.wantMoveSlots);
        }
        table.reset();
    }
}

TEST_F(TableWnd, HoverLiftsNothingWithoutTheDiscardPromptOrInAutoPlay) {
    Open();
    CQinvarUser& own = g_Users[0];
    own.m_byFirstConcealed = 1;
    own.m_byLastConcealed = 3;
    own.m_byHand[1] = 11;
    own.m_byHand[2] = 15;
    own.m_byHand[3] = 19;
    table->Painter().Hands().LayoutHand(0, true);
    const CRect r = table->Painter().Hands().SlotRect(0, 2);
    const platform::MouseEvent move{platform::MouseAction::Move, platform::MouseButton::None,
                                    CPoint(r.left + 5, r.top + 20), 0, 0};
    table->OnMouse(move);
    EXPECT_EQ(TableTestAccess::LiftedSlot(*table), -1);
    TableTestAccess::SetMayDiscard(*table, true);
    TableTestAccess::SetAutoPlayFlag(*table, true);
    table->OnMouse(move);
    EXPECT_EQ(TableTestAccess::LiftedSlot(*table), -1);
    TableTestAccess::SetAutoPlayFlag(*table, false);
    table->OnMouse(move);
    EXPECT_EQ(TableTestAccess::LiftedSlot(*table), 2);
}

// SendPacket writes the length into the header, but never one beyond the block it was given.
TEST_F(TableWnd, SendPacketNeverClaimsMoreThanTheBlockHolds) {
    Open();
    struct Case {
        std::uint32_t length;
        std::size_t wantBody;
    };
    const Case cases[] = {{12, 4}, {10, 2}, {8, 0}, {13, 4}, {0x00FFFFFF, 4}, {0, 4}, {7, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        table->sent.clear();
        Packet* packet = AllocPacket(12);
        ASSERT_NE(packet, nullptr);
        packet->header = 12;
        packet->command = 3029;
        TableTestAccess::SendPacket(*table, packet, c.length);
        ASSERT_EQ(table->sent.size(), 1u);
        EXPECT_EQ(table->sent[0].body.size(), c.wantBody);
    }
}

// The replay timer runs from creation at the store's CoreSpeed (10 ms here): a packet left in
// the queue replays without any further arrival.
TEST_F(TableWnd, TheReplayTimerRunsFromCreation) {
    Open();
    TableTestAccess::SetPrompt(*table, kPromptMasterStart); // the arrival's own step waits
    PacketPtr packet = ReceivedPacket(3099, "");
    ASSERT_EQ(table->OnPacket(packet.get()), 0);
    packet.release();
    ASSERT_EQ(table->Replay().QueueLength(), 1u);
    TableTestAccess::SetPrompt(*table, kPromptIdle);
    for (int i = 0; i < 200 && table->Replay().QueueLength() > 0; ++i)
        platform::PumpOne(20);
    EXPECT_EQ(table->Replay().QueueLength(), 0u);
}

// The player menu's timer only ends itself: no made-up click reaches an open prompt.
TEST_F(TableWnd, ThePopupMenuTimerClicksNothing) {
    Open();
    for (std::uint16_t prompt : {kPromptDraw, kPromptMasterDice, kPromptContinue}) {
        TableTestAccess::SetPrompt(*table, prompt);
        table->OnTimer(CQinvar16Wnd::kTimerPopupMenu);
        for (int i = 0; i < 8; ++i)
            platform::PumpOne(0);
        EXPECT_EQ(table->Prompts().Prompt(), prompt);
        EXPECT_TRUE(table->sent.empty());
    }
}

// The screen shows the table picture, and an overlay over it only where it lies.
TEST_F(TableWnd, TheScreenIsTheTablePictureWithItsOverlays) {
    Open();
    const CDrawImage& before = table->GetScreenPicture();
    for (CPoint p : {CPoint{5, 5}, CPoint{320, 200}, CPoint{639, 479}})
        EXPECT_EQ(before.GetPixel(p.x, p.y), TableAt(p.x, p.y));
    auto picture = std::make_unique<CImage>();
    picture->Create(10, 10);
    picture->Fill(RGB(1, 2, 3));
    const TableOverlays::Id id = table->Overlays().Show(std::move(picture), CPoint{100, 100});
    const CDrawImage& shown = table->GetScreenPicture();
    EXPECT_EQ(shown.GetPixel(105, 105), RGB(1, 2, 3));
    EXPECT_EQ(shown.GetPixel(99, 105), TableAt(99, 105));
    EXPECT_EQ(shown.GetPixel(110, 105), TableAt(110, 105));
    table->Overlays().Hide(id);
    EXPECT_EQ(table->GetScreenPicture().GetPixel(105, 105), TableAt(105, 105));
}

} // namespace
} // namespace tabletest
