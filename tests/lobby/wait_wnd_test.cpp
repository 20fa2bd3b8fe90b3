// The waiting room under the default skin: where each player sits (by chair, relative to the
// user), what every server command changes in the seat records and on the canvas, the buttons,
// the settings dialog's requests, the player menu, the options dialog, the idle exit on the
// timer's own messages, kicks and the game's start; and a screenshot of a full table.
#include "wait_wnd_fixture.h"

#include "media/jpeg_codec.h"
#include "program_wallpaper.h"
#include "room/seat_art_fixture.h"
#include "skin/screenshot_layout.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace waitwnd;

// "抱歉", "桌長請您離開此桌", "系統關閉了此牌局", "確認", "確定要離開牌局？"
const std::string kSorry = "\xA9\xEA\xBA\x70";
const std::string kKickedByMaster =
    "\xAE\xE0\xAA\xF8\xBD\xD0\xB1\x7A\xC2\xF7\xB6\x7D\xA6\xB9\xAE\xE0";
const std::string kTableClosed = "\xA8\x74\xB2\xCE\xC3\xF6\xB3\xAC\xA4\x46\xA6\xB9\xB5\x50\xA7\xBD";
const std::string kConfirm = "\xBD\x54\xBB\x7B";
const std::string kExitQuestion =
    "\xBD\x54\xA9\x77\xAD\x6E\xC2\xF7\xB6\x7D\xB5\x50\xA7\xBD\xA1\x48";

// Reads a pixel of the skin's image of parts, with x and y counted from the corner of the piece. A
// missing image gives CLR_NO_COLOR instead of a crash.
COLORREF StuffAt(const CRect& piece, int x, int y) {
    CImage* stuff = theImageReader.GetImage(g_SkinIni.GetString("WaitScreen", "ImageStuff", ""));
    return stuff ? stuff->GetPixel(piece.left + x, piece.top + y) : CLR_NO_COLOR;
}

// A point of the seat frames where the empty and the master's frame differ, both drawn.
CPoint FrameProbe() {
    for (int y = 0; y < 170; ++y)
        for (int x = 0; x < 108; ++x) {
            const COLORREF plain = StuffAt(CWaitWnd::kStuffSeat, x, y);
            const COLORREF master = StuffAt(CWaitWnd::kStuffMasterSeat, x, y);
            // The 100 by 100 picture area starts at (4, 5) in the frame. It is left out because a
            // player's picture covers it, which would hide the frame's own colour.
            const bool inPicture = x >= 4 && x < 104 && y >= 5 && y < 105;
            // Key coloured pixels are not drawn, so a point counts only if both frames paint it;
            // the distance of over 120 keeps the two from being mistaken for each other.
            if (!inPicture && plain != CLR_SKIN_KEY && master != CLR_SKIN_KEY &&
                screenshot::Distance(plain, master) > 120)
                return CPoint(x, y);
        }
    // No such point exists in this skin; a caller can tell by the negative x.
    return CPoint(-1, -1);
}

// Delivers the button's command straight to the room, synchronously. It does not pass through the
// button, so it also arrives when the button is hidden or disabled, and the room's own checks are
// what is tested.
void Click(CWaitWnd& room, int id) {
    room.OnMessage(
        platform::Message{platform::WM_COMMAND, platform::MakeWParam(id, BN_CLICKED), 0});
}

// ---- Creation and drawing ----

TEST_F(WaitRoom, CreationBuildsTheRoomAndSaysItEntered) {
    // Set before the room is made, because the lock has to be there from the first drawing, with
    // no table note command received.
    g_TableSettings.password = "pw";
    Open();
    EXPECT_EQ(room->GetFailureMask(), 0u) << std::hex << room->GetFailureMask();
    EXPECT_TRUE(warnings.empty());
    // Entering sends exactly one request, and it has no body.
    ASSERT_EQ(room->sent.size(), 1u);
    EXPECT_EQ(room->sent[0].command, NET_WAIT_ENTER);
    EXPECT_TRUE(room->sent[0].body.empty());

    EXPECT_TRUE(room->Controls().GetButton(CWaitWnd::kExitId).IsVisible());
    EXPECT_TRUE(room->Controls().GetButton(CWaitWnd::kOptionId).IsVisible());
    // The user's record was reset and is not master, so the two master's buttons exist but stay
    // hidden.
    EXPECT_FALSE(room->Controls().GetButton(CWaitWnd::kStartId).IsVisible());
    EXPECT_FALSE(room->Controls().GetButton(CWaitWnd::kMasterId).IsVisible());
    EXPECT_EQ(room->Controls().GetDiLabel().GetText(), "300");
    EXPECT_EQ(room->Controls().GetTaiLabel().GetText(), "60");
    EXPECT_EQ(room->GetIdleCounter(), CWaitWnd::kIdleStart);

    // Wallpaper colours: a dark and a light one.
    for (COLORREF c : {room->Seats().GetDarkColour()})
        EXPECT_TRUE(GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128);
    for (COLORREF c : {room->Seats().GetLightColour()})
        EXPECT_TRUE(GetRValue(c) >= 128 && GetGValue(c) >= 128 && GetBValue(c) >= 128);

    // The table's cloth colour by mode 1, its grey frame, the white chat band, the lock (a
    // password) and no note.
    EXPECT_EQ(CanvasAt(209, 53), COLORREF(0x118F00));
    // One pixel outside the cloth's first pixel at (209, 53) lies the frame; (433, 302) is on its
    // opposite side.
    EXPECT_EQ(CanvasAt(208, 52), RGB(0xC8, 0xC8, 0xC8));
    EXPECT_EQ(CanvasAt(433, 302), RGB(0xC8, 0xC8, 0xC8));
    EXPECT_EQ(room->Seats().GetBackground()->GetPixel(300, 470), RGB(255, 255, 255));
    // The background carries neither lock nor note, so a pixel that differs from it on the canvas
    // belongs to one of the two signs.
    const CImage& back = *room->Seats().GetBackground();
    int lockPixels = 0, notePixels = 0;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 21; ++x) {
            lockPixels += CanvasAt(214 + x, 54 + y) != back.GetPixel(214 + x, 54 + y);
            notePixels += CanvasAt(406 + x, 54 + y) != back.GetPixel(406 + x, 54 + y);
        }
    // The area compared has 21 * 25 = 525 pixels; more than 50 changed ones mean a sign was drawn,
    // without tying the test to its exact shape.
    EXPECT_GT(lockPixels, 50);
    EXPECT_EQ(notePixels, 0);
    // The title "第 007 桌" in black in its rectangle.
    int ink = 0;
    for (int y = CWaitWnd::kTitleRect.top; y < CWaitWnd::kTitleRect.bottom; ++y)
        for (int x = CWaitWnd::kTitleRect.left; x < CWaitWnd::kTitleRect.right; ++x)
            ink += CanvasAt(x, y) == 0;
    EXPECT_GT(ink, 20);

    // The user's own seat bottom right with his stock icon; the others empty.
    EXPECT_EQ(PictureMiddle(0), StripMiddle(2));
    for (int position = 1; position < 4; ++position)
        EXPECT_EQ(PictureMiddle(position),
                  back.GetPixel(WaitSeats::PictureRect(position).left + 50,
                                WaitSeats::PictureRect(position).top + 50));
}

// The expected positions are the chair's distance from the user's, counted round a table of four.
// With own chair 3 and the other's chair 1, 1 - 3 = -2 wraps to position 2; position 0 is the user
// himself.
TEST_F(WaitRoom, PlayersSitWhereTheirChairIsSeenFromTheUser) {
    struct Case {
        std::uint8_t own, other;
        int position;
    };
    const Case cases[] = {
        {0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {1, 3, 2}, {1, 0, 3}, {2, 0, 2},
        {3, 0, 1}, {3, 1, 2}, {3, 2, 3}, {2, 1, 3}, {1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "own " << int(c.own) << " other " << int(c.other));
        EXPECT_EQ(WaitSeats::SeatPosition(c.other, c.own), c.position);
    }
    // Drawn: chair own + 2 at the top left, his icon in the picture there.
    g_Users[0].m_byChair = 1;
    Open();
    // Chair 3 seen from chair 1 is position 2. He is the first to arrive, so his record is 1:
    // record number and position are different things and have to be mapped.
    Seat({MakePlayer(2001, 21, 3, "top-left", 5)});
    EXPECT_EQ(WaitSeats::RecordAtPosition(2), 1);
    EXPECT_EQ(PictureMiddle(2), StripMiddle(5));
    // The icon must not turn up at another seat as well.
    EXPECT_NE(PictureMiddle(1), StripMiddle(5));
    EXPECT_NE(PictureMiddle(3), StripMiddle(5));
}

// A list is merged into the records, not simply appended: players already seated are recognised,
// newcomers take the first free record, and each list is answered with one acknowledgement.
TEST_F(WaitRoom, SeatListFillsTheFreeRecordsOnceAndIsAcknowledged) {
    Open();
    // Drops the enter request, so that only what the seat lists cause is counted.
    room->sent.clear();
    const std::vector<Player> three = {MakePlayer(2001, 21, 2, "amy"),
                                       MakePlayer(2002, 22, 3, "bob"),
                                       MakePlayer(0, 0xFFFC, 0, "cpu", 0)};
    Seat(three);
    EXPECT_EQ(room->Count(NET_WAIT_SEATS_ACK), 1);
    EXPECT_EQ(room->sent.back().command, NET_WAIT_SEATS_ACK);
    // Taking in the list makes exactly this one call to the friend services.
    EXPECT_EQ(friends.calls, std::vector<std::string>{"close seated"});
    EXPECT_EQ(g_Users[1].m_strName, "amy");
    EXPECT_EQ(g_Users[2].m_strName, "bob");
    // The computer player has account 0 and is told apart by his user number, here 0xFFFC.
    EXPECT_EQ(g_Users[3].m_wUserID, 0xFFFC);

    // The same list again, a join for a seated player, a fourth player and the user himself:
    // nobody gets a second record, the full table takes nobody more.
    Seat(three);
    Deliver(NET_WAIT_PLAYER_JOIN,
            serverbodies::PlayerJoin(MakePlayer(2002, 22, 3, "bob", 1, false, 777)));
    Seat({MakePlayer(2009, 29, 1, "late"), MakePlayer(kOwnAccount, kOwnUser, 1, "me", 4)});
    // Three lists were delivered, so three acknowledgements; the join in between sends none.
    EXPECT_EQ(room->Count(NET_WAIT_SEATS_ACK), 3);
    int bobs = 0;
    for (int record = 1; record <= 3; ++record)
        bobs += g_Users[record].m_strName == "bob";
    EXPECT_EQ(bobs, 1);
    // The repeated join made no second record but did bring its data: bob's points are now the 777
    // it carried.
    EXPECT_EQ(g_Users[2].m_llPoints, 777);
    // The list named the user with icon 4; his own record keeps the 2 it had.
    EXPECT_EQ(g_Users[0].m_byIconType, 2);
    for (int record = 1; record <= 3; ++record)
        EXPECT_NE(g_Users[record].m_strName, "late");

    // The leave empties the one record; the seat shows the background again.
    Deliver(NET_WAIT_PLAYER_LEAVE, serverbodies::AccountId(2002));
    // The leave names the account, and record 2 is emptied in place; records 1 and 3 do not move
    // up.
    EXPECT_TRUE(g_Users[2].IsEmpty());
    const CRect seat = WaitSeats::SeatRect(WaitSeats::SeatPosition(3, 1));
    // The point (54, 136) lies below the picture, in the frame's lower part, so this shows that
    // the whole seat was cleared and not just the picture.
    EXPECT_EQ(CanvasAt(seat.left + 54, seat.top + 136),
              room->Seats().GetBackground()->GetPixel(seat.left + 54, seat.top + 136));
    // Now there is room for the late player.
    Seat({MakePlayer(2009, 29, 3, "late")});
    // The newcomer gets the freed record 2, the first empty one, and not a place after the last.
    EXPECT_EQ(g_Users[2].m_strName, "late");
}

// At most one record is master at a time: each change clears the old master and marks the new one,
// and both frames are redrawn. The notice and the buttons depend on whether the new master is the
// user.
TEST_F(WaitRoom, MasterChangesMoveTheFrameTheButtonsAndTheNotice) {
    const CPoint probe = FrameProbe();
    // Without a telling point the frame comparisons below would prove nothing, so the test stops
    // here.
    ASSERT_GE(probe.x, 0);
    auto frameAt = [&](int position) {
        const CRect seat = WaitSeats::SeatRect(position);
        return CanvasAt(seat.left + probe.x, seat.top + probe.y);
    };
    const COLORREF plain = StuffAt(CWaitWnd::kStuffSeat, probe.x, probe.y);
    const COLORREF master = StuffAt(CWaitWnd::kStuffMasterSeat, probe.x, probe.y);

    // An odd value, so that the duration recorded below can only have come from this setting.
    g_ConfigStore.WriteInt("Timer", "ToBeMaster", 1234);
    Open();
    // From the user's chair 1, amy in chair 2 is at position 1 and bob in chair 3 at position 2.
    // The list itself marks amy as master.
    Seat({MakePlayer(2001, 21, 2, "amy", 1, true), MakePlayer(2002, 22, 3, "bob")});
    EXPECT_EQ(frameAt(1), master);
    EXPECT_EQ(frameAt(2), plain);
    EXPECT_EQ(frameAt(0), plain);

    // Bob becomes master: his frame, not Amy's.
    Deliver(NET_WAIT_MASTER_CHANGE, serverbodies::AccountId(2002));
    EXPECT_EQ(g_Users[1].m_byMaster, 0);
    EXPECT_EQ(g_Users[2].m_byMaster, 1);
    EXPECT_EQ(frameAt(1), plain);
    EXPECT_EQ(frameAt(2), master);
    // Another player becoming master is shown by the frame alone.
    EXPECT_TRUE(room->masterNotices.empty());

    // The user becomes master: notice with its duration, Start and Master shown, Start held.
    Deliver(NET_WAIT_MASTER_CHANGE, serverbodies::AccountId(kOwnAccount));
    EXPECT_EQ(g_Users[0].m_byMaster, 1);
    EXPECT_EQ(g_Users[2].m_byMaster, 0);
    EXPECT_EQ(frameAt(0), master);
    EXPECT_EQ(frameAt(2), plain);
    EXPECT_EQ(room->masterNotices, std::vector<std::uint32_t>{1234});
    EXPECT_TRUE(room->Controls().GetButton(CWaitWnd::kStartId).IsVisible());
    EXPECT_TRUE(room->Controls().GetButton(CWaitWnd::kMasterId).IsVisible());
    // Becoming master also holds Start for a while, although it is already visible; the Master
    // button can be used at once.
    EXPECT_FALSE(room->Controls().GetButton(CWaitWnd::kStartId).IsEnabled());
    EXPECT_TRUE(room->Controls().GetButton(CWaitWnd::kMasterId).IsEnabled());

    // Someone else again: the buttons go.
    Deliver(NET_WAIT_MASTER_CHANGE, serverbodies::AccountId(2001));
    EXPECT_EQ(g_Users[0].m_byMaster, 0);
    EXPECT_FALSE(room->Controls().GetButton(CWaitWnd::kStartId).IsVisible());
    EXPECT_FALSE(room->Controls().GetButton(CWaitWnd::kMasterId).IsVisible());
    EXPECT_EQ(frameAt(0), plain);
}

// A join, a leave or a changed stake disables Start for the MasterWait time, so the master cannot
// start on a table that changed a moment ago. A timer enables it again.
TEST_F(WaitRoom, TheMasterHoldsStartAfterEveryChangeAtTheTable) {
    g_Users[0].m_byMaster = 1;
    // A short hold keeps the test quick, while the button is still seen disabled right after each
    // command.
    g_ConfigStore.WriteInt("Timer", "MasterWait", 150);
    Open();
    CSkinButton& start = room->Controls().GetButton(CWaitWnd::kStartId);
    ASSERT_TRUE(start.IsVisible());
    // A room opened by someone who is master already does not begin with the hold.
    ASSERT_TRUE(start.IsEnabled());
    serverbodies::Table table;
    table.base = 10;
    table.tai = 5;
    const std::vector<std::pair<std::uint16_t, std::string>> changes = {
        {NET_WAIT_PLAYER_JOIN, serverbodies::PlayerJoin(MakePlayer(2001, 21, 2, "amy"))},
        {NET_WAIT_PLAYER_LEAVE, serverbodies::AccountId(2001)},
        {NET_WAIT_TABLE_STAKE, serverbodies::WaitTableStake(table)},
    };
    for (const auto& [command, body] : changes) {
        SCOPED_TRACE(command);
        Deliver(command, body);
        // Checked before any pumping: the hold has to be in force when the packet's handling
        // returns, not when some later message arrives.
        EXPECT_FALSE(start.IsEnabled());
        // Waiting for the button each time also ends this hold before the next change, so every
        // command has to disable Start by itself.
        EXPECT_TRUE(testsupport::PumpUntil([&] { return start.IsEnabled(); }, 3000));
    }
    // A seat list holds nothing back.
    Seat({MakePlayer(2002, 22, 3, "bob")});
    EXPECT_TRUE(start.IsEnabled());
}

TEST_F(WaitRoom, NoteStakeChatAndPictureCommands) {
    Open();
    // amy is at position 1 with icon 3, the computer player in chair 0 at position (0 - 1) mod 4 =
    // 3 with icon 9.
    Seat({MakePlayer(2001, 21, 2, "amy", 3), MakePlayer(0, 0xFFFC, 0, "cpu", 9)});
    // The comparisons with this background all come before the stake command below, which changes
    // the cloth.
    const CImage& back = *room->Seats().GetBackground();
    auto changed = [&](const CRect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += CanvasAt(x, y) != back.GetPixel(x, y);
        return n;
    };

    serverbodies::Table table;
    // A note without a password must show the note sign alone.
    table.password = "";
    table.note = "hello";
    Deliver(NET_WAIT_TABLE_NOTE, serverbodies::WaitTableNote(table));
    EXPECT_EQ(g_TableSettings.note, "hello");
    EXPECT_EQ(changed(CWaitWnd::kLockRect), 0);
    EXPECT_GT(changed(CWaitWnd::kNoteRect), 50);
    // A note longer than the table keeps is cut.
    table.password = std::string(40, 'p');
    table.note.clear();
    // The body is written by hand as password, \x01, note and a closing zero, with both texts
    // longer than their limits.
    Deliver(NET_WAIT_TABLE_NOTE, std::string(40, 'p') + "\x01" + std::string(200, 'n') + '\0');
    // Each text is cut to its own limit; the long password must not run over into the note.
    EXPECT_EQ(g_TableSettings.password.size(), TableSettings::kMaxPassword);
    EXPECT_EQ(g_TableSettings.note.size(), TableSettings::kMaxNote);
    EXPECT_GT(changed(CWaitWnd::kLockRect), 50);

    table.base = 1000;
    table.tai = 200;
    table.mode = 3;
    Deliver(NET_WAIT_TABLE_STAKE, serverbodies::WaitTableStake(table));
    EXPECT_EQ(g_TableSettings.base, 1000u);
    EXPECT_EQ(g_TableSettings.tai, 200u);
    EXPECT_EQ(room->Controls().GetDiLabel().GetText(), "1000");
    EXPECT_EQ(room->Controls().GetTaiLabel().GetText(), "200");
    // A COLORREF holds blue, green, red from the high byte down, so mode 3 has a red cloth: red
    // 0xFF, green 0x1E, blue 0.
    EXPECT_EQ(CanvasAt(209, 53), COLORREF(0x001EFF));
    // The other seats are drawn again on the new background, the computer player's too.
    EXPECT_EQ(PictureMiddle(1), StripMiddle(3));
    EXPECT_EQ(PictureMiddle(3), StripMiddle(9));

    // Text in front of the \x01 is shown in brackets after the name, giving "amy [x] : hi";
    // without a \x01 there are no brackets, as in "bob : yo".
    Deliver(NET_CHAT_LINE, serverbodies::Chat(1, "amy", "x\x01hi :)"));
    // An empty name with an empty line must not upset the room or the line that follows.
    Deliver(NET_CHAT_LINE, serverbodies::Chat(3, "", ""));
    Deliver(NET_CHAT_LINE, serverbodies::Chat(4, "bob", "yo"));
    std::string text;
    std::vector<COLORREF> colours;
    for (const platform::RichLog::Item& item : room->Controls().GetChat().Items()) {
        // Pictures in the log carry no text to compare, and line breaks are left out of the
        // colours so that front and back are those of real text.
        if (item.picture) continue;
        text += item.text;
        if (!item.text.empty() && item.text != "\n") colours.push_back(item.format.colour);
    }
    EXPECT_NE(text.find("amy [x] : hi"), std::string::npos) << text;
    EXPECT_NE(text.find("bob : yo"), std::string::npos) << text;
    ASSERT_FALSE(colours.empty());
    // Read as blue, green, red, the first line is red and the last one yellow: the colour follows
    // the number sent with the line.
    EXPECT_EQ(colours.front(), COLORREF(0x0000FF));
    EXPECT_EQ(colours.back(), COLORREF(0x00FFFF));

    // A new picture for Amy; for the user only a redraw.
    Deliver(NET_PLAYER_ICON, serverbodies::PlayerIcon(2001, 6, ""));
    EXPECT_EQ(g_Users[1].m_byIconType, 6);
    EXPECT_EQ(PictureMiddle(1), StripMiddle(6));
    Deliver(NET_PLAYER_ICON, serverbodies::PlayerIcon(kOwnAccount, 252, seattest::kAvatarCode));
    // The user's own record is not overwritten by what the server sends back about his picture:
    // neither the type 252 nor the code is taken over.
    EXPECT_EQ(g_Users[0].m_byIconType, 2);
    EXPECT_TRUE(g_Users[0].m_strAvatarCode.empty());
    EXPECT_EQ(PictureMiddle(0), StripMiddle(2));
    // Unknown accounts and a picture length past the packet change nothing.
    Deliver(NET_PLAYER_ICON, serverbodies::PlayerIcon(9999, 7, ""));
    std::string lying = serverbodies::PlayerIcon(2001, 253, "abc");
    // Byte 6 belongs to the picture length. With 0x10 written there it claims more than the three
    // bytes "abc" that follow.
    lying[6] = '\x10';
    Deliver(NET_PLAYER_ICON, lying);
    // The whole command is dropped, so the type stays 6 and does not become 253 with a missing
    // picture.
    EXPECT_EQ(g_Users[1].m_byIconType, 6);
}

// One seat goes through the icon types in turn. What cannot be shown gets a placeholder cell from
// the end of the strip: n + 1 for an avatar without a code, n + 2 for unusable picture bytes, n +
// 4 for a type outside the known ranges.
TEST_F(WaitRoom, EveryIconTypeOfAnotherPlayerIsDrawnOrStandsInForItsPlaceholder) {
    Open();
    Seat({MakePlayer(2001, 21, 2, "amy")});
    const int n = g_nIconCount;
    const std::string jpeg = seattest::JpegBytes(100, 100, seattest::kJpegColour);
    const std::string gif = seattest::GifBytes(100, 100, seattest::kGifColour);
    // The composed picture belongs to the caller, so its middle is sampled first and then it is
    // deleted.
    CImage* avatar = theFaceDIY.ComposeCode(seattest::kAvatarCode);
    ASSERT_TRUE(avatar);
    const COLORREF avatarMiddle = avatar->GetPixel(50, 50);
    delete avatar;
    // One picture and what it must look like. A cell of 0 or more names a strip cell; with -1 the
    // colour decides, and CLR_NO_COLOR there means that a running animation is expected instead of
    // a still picture.
    struct Case {
        const char* name;
        std::uint8_t type;
        std::string bytes;
        int cell;        // the strip cell shown, -1 for none
        COLORREF middle; // else this colour (or CLR_NO_COLOR: an animation)
    };
    const Case cases[] = {
        {"stock icon", 4, "", 4, 0},
        {"avatar code", 252, seattest::kAvatarCode, -1, avatarMiddle},
        {"avatar without a code", 252, "", n + 1, 0},
        {"JPEG", 253, jpeg, -1, seattest::kJpegColour},
        {"JPEG cut short", 253, jpeg.substr(0, 40), n + 2, 0},
        {"JPEG of 65535 a side", 253, seattest::HugeJpeg(65535), n + 2, 0},
        {"not a picture", 253, "plain text", n + 2, 0},
        {"GIF", 254, gif, -1, CLR_NO_COLOR},
        {"GIF of 65535 a side", 254, seattest::HugeGif(65535), n + 2, 0},
        {"GIF without bytes", 254, "", n + 2, 0},
        {"default animation", 101, "", -1, CLR_NO_COLOR},
        {"past the default animations", 102, "", n + 4, 0},
        {"past the stock icons", static_cast<std::uint8_t>(n), "", n + 4, 0},
    };
    CGifEx& animation = room->Controls().GetAnimation(1);
    // The cases share one room and their order matters: an animation is followed by a still
    // picture, so each step also shows that the animation before it was stopped and hidden.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deliver(NET_PLAYER_ICON, serverbodies::PlayerIcon(2001, c.type, c.bytes));
        // The type is stored as it was sent, even where only a placeholder can be drawn for it.
        EXPECT_EQ(g_Users[1].m_byIconType, c.type);
        const bool animated = c.cell < 0 && c.middle == CLR_NO_COLOR;
        EXPECT_EQ(animation.IsVisible(), animated);
        EXPECT_EQ(animation.IsRunning(), animated);
        if (animated) {
            // Both rectangles are in the same outer coordinates, so taking off the room's corner
            // gives the animation's place inside the room.
            const CRect at = animation.GetWindowRect();
            const CRect roomAt = room->GetWindowRect();
            EXPECT_EQ(at.left - roomAt.left, WaitSeats::PictureRect(1).left);
            EXPECT_EQ(at.top - roomAt.top, WaitSeats::PictureRect(1).top);
            EXPECT_EQ(at.Width(), 100);
        } else if (c.cell >= 0) {
            EXPECT_EQ(PictureMiddle(1), StripMiddle(c.cell));
        } else {
            // JPEG does not keep colours exactly, so the middle may be up to 30 away from the
            // colour that was encoded.
            EXPECT_LE(screenshot::Distance(PictureMiddle(1), c.middle), 30);
        }
    }
    // A computer player has no picture bytes; the leave stops the seat's animation.
    Deliver(NET_PLAYER_ICON, serverbodies::PlayerIcon(2001, 254, gif));
    // The last case left a still placeholder, so the GIF is sent again to have something running
    // for the leave to stop.
    ASSERT_TRUE(animation.IsRunning());
    Deliver(NET_WAIT_PLAYER_LEAVE, serverbodies::AccountId(2001));
    EXPECT_FALSE(animation.IsRunning());
    EXPECT_FALSE(animation.IsVisible());
}

// Points are redrawn on their own, without the rest of the seat, and the two ways of adding a
// local chat line differ only in their format.
TEST_F(WaitRoom, OwnPointsAndLocalLines) {
    Open();
    const CRect points = WaitSeats::PointsRect(0);
    const CRect name = WaitSeats::NameRect(0);
    auto snapshot = [&](const CRect& r) {
        std::vector<COLORREF> pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels.push_back(CanvasAt(x, y));
        return pixels;
    };
    const std::vector<COLORREF> namesBefore = snapshot(name);
    const std::vector<COLORREF> pointsBefore = snapshot(points);
    // A negative amount is longer than the first one and drawn in red, which makes both the change
    // and any leftovers visible.
    g_Users[0].m_llPoints = -98765432;
    room->UpdatePoints();
    EXPECT_NE(snapshot(points), pointsBefore);
    // Only the points rectangle may be touched; the name beside it has to come out pixel for pixel
    // the same.
    EXPECT_EQ(snapshot(name), namesBefore);
    int red = 0;
    for (COLORREF c : snapshot(points))
        red += c == RGB(255, 0, 0);
    EXPECT_GT(red, 10);
    // Back to the first amount: the same pixels, nothing of the longer number left over.
    g_Users[0].m_llPoints = 123456;
    room->UpdatePoints();
    // Works only if the old amount is wiped back to the background before the new one is drawn,
    // because text drawn over text would leave red pixels behind.
    EXPECT_EQ(snapshot(points), pointsBefore);

    room->AppendChatLine("notice", RGB(0, 0, 200));
    room->AppendText("me : local");
    std::vector<platform::RichLog::Item> runs;
    for (const platform::RichLog::Item& item : room->Controls().GetChat().Items())
        if (!item.picture && !item.text.empty() && item.text != "\n") runs.push_back(item);
    // Each call must give a single run of text, besides the line breaks filtered out above.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "notice");
    EXPECT_EQ(runs[0].format.colour, RGB(0, 0, 200));
    EXPECT_TRUE(runs[0].format.italic && runs[0].format.underline && !runs[0].format.bold);
    EXPECT_EQ(runs[1].text, "me : local");
    // Text without a given colour is plain black, while a notice has its own colour with italics
    // and underline.
    EXPECT_EQ(runs[1].format.colour, 0u);
    EXPECT_FALSE(runs[1].format.italic || runs[1].format.underline || runs[1].format.bold);
}

// ---- Leaving ----

TEST_F(WaitRoom, GameBeginAndKicksSwitchScreens) {
    // Both ways out follow the same two steps: the host is told of the pending screen at once, and
    // the request to switch is posted to the main dialog, so it arrives only when messages are
    // pumped.
    Open();
    room->sent.clear();
    Deliver(NET_GAME_BEGIN, "");
    EXPECT_EQ(host.pending, std::vector<int>{kScreenTable});
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] { return main.Count(WM_APP_SCREEN_REQUEST, kScreenTable, 0) == 1; }));

    struct Case {
        std::uint8_t reason;
        // A reference to one of the constants at the top, which outlive the loop.
        const std::string& text;
    };
    // Reason 0 is the master's kick. 1 and 7 share the other text, so a number that has no text of
    // its own also gives the player a notice.
    for (const Case& c : {Case{0, kKickedByMaster}, Case{1, kTableClosed}, Case{7, kTableClosed}}) {
        SCOPED_TRACE(int(c.reason));
        host.pending.clear();
        room->boxes.clear();
        Deliver(NET_KICKED, serverbodies::Kicked(c.reason));
        ASSERT_EQ(room->boxes.size(), 1u);
        EXPECT_EQ(room->boxes[0].first, kSorry);
        EXPECT_EQ(room->boxes[0].second, c.text);
        // boxAutoClose is not cleared between the cases, so the latest entry is the one that
        // belongs to this kick.
        EXPECT_EQ(room->boxAutoClose.back(), 5);
        EXPECT_EQ(host.pending, std::vector<int>{kScreenLobby});
    }
    // The count runs over the whole test: three kicks, three requests for the lobby.
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] { return main.Count(WM_APP_SCREEN_REQUEST, kScreenLobby, 0) == 3; }));
    // No leave request: the server has taken the user off the table already.
    EXPECT_EQ(room->Count(NET_TABLE_LEAVE), 0);
}

// The notice runs a modal loop in which the room can be destroyed. The room has to notice this
// when the box returns and do nothing more, even though the box was answered with OK.
TEST_F(WaitRoom, KickNoticeThatOutlivesTheRoomSwitchesNothing) {
    Open();
    room->answerBox = [this] {
        // Ends the window only; the room object stays, so the test can still look at it
        // afterwards.
        room->Destroy();
        return platform::IDOK;
    };
    Deliver(NET_KICKED, serverbodies::Kicked(0));
    EXPECT_TRUE(host.pending.empty());
    // Gives a wrongly posted request time to arrive, since a check without pumping would miss it.
    testsupport::PumpFor(50);
    EXPECT_EQ(main.Count(WM_APP_SCREEN_REQUEST), 0);
}

// Cancel must leave no trace at all. OK sends the leave request, names the lobby as the pending
// screen and posts the switch.
TEST_F(WaitRoom, ExitAsksFirstAndLeavesOnlyOnOk) {
    Open();
    room->sent.clear();
    room->answerBox = [] { return platform::IDCANCEL; };
    Click(*room, CWaitWnd::kExitId);
    ASSERT_EQ(room->boxes.size(), 1u);
    EXPECT_EQ(room->boxes[0].first, kConfirm);
    EXPECT_EQ(room->boxes[0].second, kExitQuestion);
    EXPECT_TRUE(room->sent.empty());
    EXPECT_TRUE(host.pending.empty());

    room->answerBox = [] { return platform::IDOK; };
    Click(*room, CWaitWnd::kExitId);
    ASSERT_EQ(room->sent.size(), 1u);
    // Here the user goes of his own accord, so the server has to be told, unlike after a kick.
    EXPECT_EQ(room->sent[0].command, NET_TABLE_LEAVE);
    EXPECT_TRUE(room->sent[0].body.empty());
    EXPECT_EQ(host.pending, std::vector<int>{kScreenLobby});
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] { return main.Count(WM_APP_SCREEN_REQUEST, kScreenLobby, 0) == 1; }));

    // The room going while the question is open ends the question and nothing follows.
    Open();
    // OK is answered, but for a room that is gone by then; without a check after the box a leave
    // request would still go out.
    room->answerBox = [this] {
        room->Destroy();
        return platform::IDOK;
    };
    Click(*room, CWaitWnd::kExitId);
    EXPECT_EQ(room->Count(NET_TABLE_LEAVE), 0);
}

// The same as the end of the test above, but with the box's real loop: destroying the room has to
// cancel the box, or the click would hang in that loop.
TEST_F(WaitRoom, RoomGoingWhileTheExitQuestionRunsEndsTheQuestion) {
    Open();
    room->sent.clear();
    room->realBoxes = true;
    bool destroyed = false;
    // Fires inside the question's loop, which is the only thing pumping messages then. The click
    // below returns after it, so the captured locals are still alive.
    QTimer::singleShot(100, [&] {
        room->Destroy();
        destroyed = true;
    });
    // The question's own loop runs until the room's going cancels it.
    Click(*room, CWaitWnd::kExitId);
    // Shows that the question really waited: had it returned at once, the timer would not have
    // fired yet.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(room->Count(NET_TABLE_LEAVE), 0);
    EXPECT_TRUE(host.pending.empty());
}

// After the picture the room would go on to its buttons and the Start hold. When it was destroyed
// meanwhile, that part must be skipped.
TEST_F(WaitRoom, RoomGoingDuringTheNewMasterNoticeTouchesNothingAfter) {
    Open();
    room->duringMasterNotice = [this] { room->Destroy(); };
    Deliver(NET_WAIT_MASTER_CHANGE, serverbodies::AccountId(kOwnAccount));
    EXPECT_EQ(room->masterNotices.size(), 1u);
    EXPECT_FALSE(room->IsCreated());
}

// The counter runs down by ticks, and the exit comes two ticks after the number it started from:
// 99 gives tick 101 and 5 gives tick 7. A limit of 0 switches the exit off however far the counter
// has run.
TEST_F(WaitRoom, IdleExitComesOnlyWithALimitAndOnTheTickAfterZero) {
    struct Case {
        const char* name;
        std::int32_t limit;
        bool moveFirst;
        int ticks;  // ticks given
        int exitOn; // the tick that exits, 0 never
    };
    const Case cases[] = {
        {"no limit never exits", 0, false, 300, 0},
        {"no limit after a move", 0, true, 300, 0},
        {"untouched: 101 ticks from 99", 600, false, 150, 101},
        {"a move sets the table's limit", 5, true, 50, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the room opens. The limit of 600 plays no part in the untouched case, since
        // the counter starts at its own 99 and takes over the limit only when the mouse moves.
        g_TableSettings.idleLimit = c.limit;
        Open();
        room->sent.clear();
        if (c.moveFirst) {
            platform::MouseEvent move;
            move.action = platform::MouseAction::Move;
            move.point = CPoint(300, 380);
            room->OnMouse(move);
            // A move sets the counter back to the full limit, which is how activity puts off the
            // exit.
            EXPECT_EQ(room->GetIdleCounter(), c.limit);
        }
        int exitedOn = 0;
        for (int tick = 1; tick <= c.ticks && exitedOn == 0; ++tick) {
            // The tick is called directly, so 300 ticks take no real time, and no timer message
            // mixes in because nothing pumps here.
            room->OnTimer(CWaitWnd::kTimerIdle);
            if (room->IsForcedExit()) exitedOn = tick;
        }
        // 0 means that all the given ticks passed without an exit.
        EXPECT_EQ(exitedOn, c.exitOn);
        if (c.exitOn == 0) continue;
        // The posted Exit leaves without asking.
        EXPECT_TRUE(testsupport::PumpUntil([&] { return room->Count(NET_TABLE_LEAVE) == 1; }));
        EXPECT_TRUE(room->boxes.empty());
        // The flag that skips the question is used up by this one exit.
        EXPECT_FALSE(room->IsForcedExit());
        EXPECT_EQ(host.pending.back(), kScreenLobby);
    }
}

// ---- The master's buttons and the settings dialog ----

TEST_F(WaitRoom, StartIsTheMastersAndHoldsBothButtons) {
    // The room checks for itself whether the user is master. The click arrives here although Start
    // is hidden, and it must send nothing.
    Open();
    room->sent.clear();
    Click(*room, CWaitWnd::kStartId);
    EXPECT_TRUE(room->sent.empty());
    Deliver(NET_WAIT_MASTER_CHANGE, serverbodies::AccountId(kOwnAccount));
    // Start is held right after the master change, but this click goes past the button, so the
    // request is still sent.
    Click(*room, CWaitWnd::kStartId);
    ASSERT_EQ(room->Count(NET_GAME_START_REQ), 1);
    // After the request both buttons are disabled, which keeps the master from starting twice or
    // changing settings while the server begins the game.
    EXPECT_FALSE(room->Controls().GetButton(CWaitWnd::kStartId).IsEnabled());
    EXPECT_FALSE(room->Controls().GetButton(CWaitWnd::kMasterId).IsEnabled());
}

// Note and password travel together in one request, base and Tai in another; each goes out only if
// one of its two values differs from the table's. A cancelled dialog or a lost mastership sends
// neither.
TEST_F(WaitRoom, SettingsSendOnlyWhatChanged) {
    struct Case {
        const char* name;
        int answer;
        std::string note, password;
        std::int32_t base, tai;
        // Takes the master's role away while the dialog is open, as a server command can do.
        bool loseMasterMeanwhile;
        std::vector<Sent> expected;
    };
    // Bodies are given with their length because they contain zeros. "pw", \x01 and "new note" are
    // 11 bytes, with four zeros 15. A stake is base and Tai as four bytes each, low byte first,
    // then four zeros: 300 is 0x12C, so 2C 01 00 00, and -5 is FB FF FF FF.
    const std::vector<Case> cases = {
        {"nothing changed", platform::IDOK, "note", "pw", 300, 60, false, {}},
        {"only the note",
         platform::IDOK,
         "new note",
         "pw",
         300,
         60,
         false,
         {{NET_TABLE_NOTE_SET, std::string("pw\x01new note\0\0\0\0", 15)}}},
        {"only the password",
         platform::IDOK,
         "note",
         "",
         300,
         60,
         false,
         {{NET_TABLE_NOTE_SET, std::string("\x01note\0\0\0\0", 9)}}},
        {"only the Tai",
         platform::IDOK,
         "note",
         "pw",
         300,
         70,
         false,
         {{NET_TABLE_STAKE_SET, std::string("\x2C\x01\0\0\x46\0\0\0\0\0\0\0", 12)}}},
        {"both",
         platform::IDOK,
         "n2",
         "pw",
         500,
         60,
         false,
         {{NET_TABLE_NOTE_SET, std::string("pw\x01n2\0\0\0\0", 9)},
          {NET_TABLE_STAKE_SET, std::string("\xF4\x01\0\0\x3C\0\0\0\0\0\0\0", 12)}}},
        // The server judges a stake the master typed: none is held back.
        {"a base of 0",
         platform::IDOK,
         "note",
         "pw",
         0,
         60,
         false,
         {{NET_TABLE_STAKE_SET, std::string("\0\0\0\0\x3C\0\0\0\0\0\0\0", 12)}}},
        {"a negative Tai",
         platform::IDOK,
         "note",
         "pw",
         300,
         -5,
         false,
         {{NET_TABLE_STAKE_SET, std::string("\x2C\x01\0\0\xFB\xFF\xFF\xFF\0\0\0\0", 12)}}},
        {"cancelled", platform::IDCANCEL, "x", "y", 1, 2, false, {}},
        {"no longer master", platform::IDOK, "x", "y", 1, 2, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for every case, because a dialog ended with OK leaves its values in the table
        // settings and the next comparison would start from those.
        g_TableSettings.note = "note";
        g_TableSettings.password = "pw";
        g_TableSettings.base = 300;
        g_TableSettings.tai = 60;
        g_Users[0].m_byMaster = 1;
        Open();
        room->sent.clear();
        bool filled = false;
        // Plays the user in the dialog: first it checks that the room filled in the current
        // values, then it types the new ones.
        room->answerSettings = [&](CSessionSettingDlg& dialog) {
            filled = dialog.m_strNote == "note" && dialog.m_strPassword == "pw" &&
                     dialog.m_nBase == 300 && dialog.m_nTai == 60;
            dialog.m_strNote = c.note;
            dialog.m_strPassword = c.password;
            dialog.m_nBase = c.base;
            dialog.m_nTai = c.tai;
            // Account 5 is nobody at this table, which is enough: the user is no longer master
            // when the dialog returns.
            if (c.loseMasterMeanwhile) Deliver(NET_WAIT_MASTER_CHANGE, serverbodies::AccountId(5));
            return c.answer;
        };
        Click(*room, CWaitWnd::kMasterId);
        // False also if the dialog was never run, so the cases that expect no request cannot pass
        // just because nothing happened.
        EXPECT_TRUE(filled);
        // The number is checked first, as the loop below indexes both lists.
        ASSERT_EQ(room->sent.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(room->sent[i].command, c.expected[i].command);
            EXPECT_EQ(room->sent[i].body, c.expected[i].body);
        }
        // Nothing is drawn before the server answers; the table keeps what was sent.
        if (c.expected.empty() && !c.loseMasterMeanwhile) {
            EXPECT_EQ(g_TableSettings.base, 300u);
            EXPECT_EQ(g_TableSettings.note, "note");
        }
        // Ends the room before the next round, since its settings answer refers to locals of this
        // one.
        room.reset();
    }
}

// ---- Options dialog ----

TEST_F(WaitRoom, OneOptionsDialogAtATimeClosedByItsReport) {
    // The dialog is modeless and held by the room: a second click while it exists opens nothing,
    // and only its own end report lets go of it.
    Open();
    Click(*room, CWaitWnd::kOptionId);
    Click(*room, CWaitWnd::kOptionId);
    EXPECT_EQ(room->optionOpens, 1);
    ASSERT_NE(CWaitWnd::GetOptionDlg(), nullptr);
    // A report under another id than the options dialog's must leave it open.
    room->OnMessage(platform::Message{WM_APP_WAIT_POPUP_DONE, 142, 1});
    EXPECT_NE(CWaitWnd::GetOptionDlg(), nullptr);
    room->OnMessage(platform::Message{WM_APP_WAIT_POPUP_DONE, COptionDlg::kTemplateId, 2});
    EXPECT_EQ(CWaitWnd::GetOptionDlg(), nullptr);
    Click(*room, CWaitWnd::kOptionId);
    // Once the dialog is gone the button works again, so the room did not keep a stale pointer.
    EXPECT_EQ(room->optionOpens, 2);
    // The room going takes the dialog with it.
    room.reset();
    EXPECT_EQ(CWaitWnd::GetOptionDlg(), nullptr);
}

// Here the real dialog is used, to show that its report and the room's handling fit together.
TEST_F(WaitRoom, TheOptionsDialogReportsItsEndAndGoes) {
    Open();
    room->realOptionDialog = true;
    Click(*room, CWaitWnd::kOptionId);
    COptionDlg* dialog = CWaitWnd::GetOptionDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsVisible());
    // Cancel reports to the room, which destroys it once the report arrives.
    dialog->OnCancel();
    // The report comes as a message, so the dialog is destroyed during the pump and not inside
    // OnCancel. The local pointer must not be used after this.
    EXPECT_TRUE(testsupport::PumpUntil([] { return CWaitWnd::GetOptionDlg() == nullptr; }, 3000));
    Click(*room, CWaitWnd::kOptionId);
    EXPECT_NE(CWaitWnd::GetOptionDlg(), nullptr);
    // This time the dialog is still open when the room goes, and it has to be destroyed along with
    // it.
    room.reset();
    EXPECT_EQ(CWaitWnd::GetOptionDlg(), nullptr);
}

// ---- The player menu ----

TEST_F(WaitRoom, PlayerMenuByTheSeatClicked) {
    Open();
    // amy in chair 2 is at position 1, the computer player in chair 3 at position 2, and position
    // 3 stays empty.
    Seat({MakePlayer(2001, 21, 2, "amy"), MakePlayer(0, 0xFFFD, 3, "cpu", 0)});
    // Presses the right button ten pixels inside the picture at a position; the room has to find
    // the seat from the point.
    auto rightClick = [&](int position) {
        platform::MouseEvent press;
        press.action = platform::MouseAction::Down;
        press.button = platform::MouseButton::Right;
        const CRect r = WaitSeats::PictureRect(position);
        press.point = CPoint(r.left + 10, r.top + 10);
        room->OnMouse(press);
    };
    // A computer's seat, an empty seat and a point off every seat open nothing.
    rightClick(WaitSeats::SeatPosition(3, 1));
    rightClick(WaitSeats::SeatPosition(0, 1));
    platform::MouseEvent off;
    off.action = platform::MouseAction::Down;
    off.button = platform::MouseButton::Right;
    off.point = CPoint(320, 200);
    room->OnMouse(off);
    EXPECT_TRUE(room->menus.empty());

    // Another player: three items, greyed without the community right.
    room->sent.clear();
    room->answerMenu = [] { return CWaitWnd::kMenuStats; };
    rightClick(1);
    ASSERT_EQ(room->menus.size(), 1u);
    const MenuSeen& other = room->menus[0];
    ASSERT_EQ(other.items.size(), 3u);
    EXPECT_EQ(other.autoCloseMs, 5000u);
    for (const MenuSeen::Item& item : other.items)
        EXPECT_EQ(item.flags & MF_GRAYED, 0u);
    ASSERT_EQ(room->sent.size(), 1u);
    EXPECT_EQ(room->sent[0].command, 1525);
    // The request carries amy's user number 21, 0x15, as four bytes with the low one first, and
    // not her account 2001.
    EXPECT_EQ(room->sent[0].body, std::string("\x15\0\0\0", 4));
    room->answerMenu = [] { return CWaitWnd::kMenuAddFriend; };
    rightClick(1);
    room->answerMenu = [] { return CWaitWnd::kMenuBlackList; };
    rightClick(1);
    EXPECT_EQ(friends.calls.back(), "black amy");
    // The friend choice came before the black list choice, so it is the last call but one; both
    // pass her name on.
    EXPECT_EQ(friends.calls[friends.calls.size() - 2], "friend amy");
    // Without the right, the items are still listed but greyed, so the menu keeps its shape.
    host.community = false;
    room->answerMenu = [] { return 0u; };
    rightClick(1);
    for (const MenuSeen::Item& item : room->menus.back().items)
        EXPECT_NE(item.flags & MF_GRAYED, 0u);

    // The user's own seat: the three greyed, then his picture choices with their checks. Of
    // three default animations (types 101 to 103) the upload item is checked for the first
    // two only.
    struct Own {
        std::uint8_t type;
        unsigned checked; // the picture item with the check mark, 0 for none
    };
    g_nDefaultAnimCount = 3;
    for (const Own& own : {Own{3, CWaitWnd::kMenuStockIcon}, Own{252, CWaitWnd::kMenuFaceDIY},
                           Own{253, CWaitWnd::kMenuUpload}, Own{254, CWaitWnd::kMenuUpload},
                           Own{101, CWaitWnd::kMenuUpload}, Own{102, CWaitWnd::kMenuUpload},
                           Own{103, 0}, Own{100, 0}}) {
        SCOPED_TRACE(int(own.type));
        // Written straight into the record: the room works out the check mark each time the menu
        // opens.
        g_Users[0].m_byIconType = own.type;
        room->answerMenu = [] { return CWaitWnd::kMenuFaceDIY; };
        rightClick(0);
        const MenuSeen& menu = room->menus.back();
        // Three greyed player items, the separator and three picture items make seven.
        ASSERT_EQ(menu.items.size(), 7u);
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(menu.items[i].flags & MF_GRAYED, 0u);
        EXPECT_EQ(menu.items[3].id, 0u); // the separator
        // Compares every picture item, so a second check mark would fail as well. With checked 0
        // no item matches and none may be marked, as for type 103, the third animation.
        for (int i = 4; i < 7; ++i)
            EXPECT_EQ((menu.items[i].flags & MF_CHECKED) != 0, menu.items[i].id == own.checked);
    }
    // The menu was answered with the avatar item, which the room passes to the host as the avatar
    // editor.
    EXPECT_EQ(host.pictureDialogs.back(), CScreenHost::kAvatarEditor);
}

// ---- A full table on screen ----

TEST_F(WaitRoom, ScreenshotOfAFullTable) {
    // Everything the room draws at once: lock and note, four seats with an avatar, a photograph
    // and stock icons, and points that are negative or beyond 32 bits.
    g_TableSettings.password = "pw";
    g_TableSettings.note = "note";
    g_TableSettings.mode = 0;
    g_Users[0].m_strName = "\xA7\xDA\xAA\xBA\xA6\x57\xA6\x72"; // 我的名字
    g_Users[0].m_llPoints = 1234567;
    // Done before the room opens, because its background is made at creation.
    fixtures::ListProgramWallpaper();
    Open();
    // A face of every part's first style on a warm gradient.
    const std::string face = "B9AD8F0E8C8A0" + std::string("2UU2UU2UU2UU2UU2UU2UU");
    // From chair 1 the players in chairs 2, 3 and 0 are at positions 1, 2 and 3. The second has
    // type 253 but no bytes yet; his picture follows below.
    Seat({MakePlayer(2001, 21, 2, "Amy", 252, true, 98765, face),
          MakePlayer(2002, 22, 3, "\xAA\xFC\xA9\xFA", 253, false, -4200),
          MakePlayer(2003, 23, 0, "Bob", 11, false, 5000000000LL)});
    // A photograph: a stock portrait sent as JPEG bytes.
    CImage* portrait = StockIconStrip()->Crop(700, 0, 100, 100);
    ASSERT_TRUE(portrait);
    int length = 0;
    float ratio = 0;
    const std::vector<std::uint8_t> jpeg =
        CJpeg().Encode(portrait->GetBits(), 8192, 100, 100, 90, &length, &ratio);
    // The crop is this test's own to delete, so its bits are encoded and its middle colour kept
    // before that.
    const COLORREF portraitMiddle = portrait->GetPixel(50, 50);
    delete portrait;
    Deliver(NET_PLAYER_ICON,
            serverbodies::PlayerIcon(2002, 253, std::string(jpeg.begin(), jpeg.end())));
    Deliver(NET_CHAT_LINE, serverbodies::Chat(2, "Amy", "hello :)"));
    room->AppendText("me : hi all");
    fixtures::Settle();
    const platform::WindowPicture picture = room->Grab();
    // The room was opened from (14, 60) to (654, 540), which is 640 by 480.
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);

    // Where the parts are: the four seats' pictures, the master frame at Amy's seat, the
    // lock and the note, Exit and Option bottom right.
    const CPoint probe = FrameProbe();
    const CRect amy = WaitSeats::SeatRect(1);
    EXPECT_EQ(picture.At(amy.left + probe.x, amy.top + probe.y),
              StuffAt(CWaitWnd::kStuffMasterSeat, probe.x, probe.y));
    // Bob sits in chair 0, at position 3, and is not the master, so the plain frame is expected.
    const CRect bob = WaitSeats::SeatRect(3);
    EXPECT_EQ(picture.At(bob.left + probe.x, bob.top + probe.y),
              StuffAt(CWaitWnd::kStuffSeat, probe.x, probe.y));
    EXPECT_EQ(picture.At(WaitSeats::PictureRect(0).left + 50, WaitSeats::PictureRect(0).top + 50),
              StripMiddle(2));
    // Cell 11 is Bob's stock icon; the user's at position 0 is cell 2.
    EXPECT_EQ(picture.At(WaitSeats::PictureRect(3).left + 50, WaitSeats::PictureRect(3).top + 50),
              StripMiddle(11));
    // The photograph has been through JPEG, so a distance of up to 40 is allowed instead of an
    // exact match.
    EXPECT_LE(screenshot::Distance(picture.At(WaitSeats::PictureRect(2).left + 50,
                                              WaitSeats::PictureRect(2).top + 50),
                                   portraitMiddle),
              40);
    const CRect exit = g_SkinIni.GetRect("WaitScreen", "ExitPosition", CRect());
    // The button's place comes from the skin's settings and is relative to the room, so the room's
    // own left edge is taken off.
    EXPECT_EQ(room->Controls().GetButton(CWaitWnd::kExitId).GetWindowRect().left -
                  room->GetWindowRect().left,
              exit.left);
    screenshot::Shoot("waiting_room", picture, platform::Region());
}

// The other end of the range: one computer player and two free seats, with the user as master so
// that his buttons are in the picture.
TEST_F(WaitRoom, ScreenshotOfATableWaitingForPlayers) {
    g_Users[0].m_byMaster = 1;
    g_TableSettings.mode = 1;
    fixtures::ListProgramWallpaper();
    Open();
    // Chair 2 is position 1 from the user's chair 1, which leaves positions 2 and 3 free for the
    // checks below.
    Seat({MakePlayer(0, 0xFFFC, 2, "\xB9\x71\xB8\xA3", 20)}); // 電腦
    fixtures::Settle();
    const platform::WindowPicture picture = room->Grab();
    // The free seats show the empty frame from the background, the master's buttons show.
    const CPoint probe = FrameProbe();
    for (int position : {2, 3}) {
        const CRect seat = WaitSeats::SeatRect(position);
        EXPECT_EQ(picture.At(seat.left + probe.x, seat.top + probe.y),
                  StuffAt(CWaitWnd::kStuffSeat, probe.x, probe.y));
        // A point inside the picture area: on a free seat the background has to show through
        // there, with no icon or placeholder on it.
        EXPECT_EQ(picture.At(seat.left + 50, seat.top + 50),
                  room->Seats().GetBackground()->GetPixel(seat.left + 50, seat.top + 50));
    }
    EXPECT_TRUE(room->Controls().GetButton(CWaitWnd::kStartId).IsVisible());
    EXPECT_TRUE(room->Controls().GetButton(CWaitWnd::kMasterId).IsVisible());
    screenshot::Shoot("waiting_room_open_seats", picture, platform::Region());
}

} // namespace
