// The lobby from the default skin with tables in every state (open, with a password, with a
// note, in play, one to four players, nobody there), the chat, the labels and the stake of the
// table under the mouse: where each part must be, and the picture for review
// ($QINVAR_SCREENSHOT_DIR/lobby.png).
#include "lobby_wnd_fixture.h"

#include "media/image_cache.h"
#include "skin/screenshot_layout.h"

namespace {

using namespace lobbywnd;

// The skin section from which the screen's bitmaps and most of the expected positions are read, so
// those expectations move with the skin.
constexpr char kSection[] = "LobbyScreen";
// "大家好", "晚安"
const std::string kHello = "\xA4\x6A\xAE\x61\xA6\x6E";
const std::string kNight = "\xB1\xDF\xA6\x77";

// The fourth field of each user must agree with the seats below: ann has table 2's neighbour 1 and
// sits at t1.seats[0]; -1 is a player at no table. Table 4 is left out on purpose of the list, so
// its cell must look like one nobody opened. Highest 60 makes 15 rows with three visible, which
// leaves the scroll bar a range of 12.
LobbyInfo Hall() {
    LobbyInfo info;
    info.highest = 60;
    info.points = 5000000000LL;
    info.users = {{11, 1011, 1, 1, "ann"},  {12, 1012, 2, 2, "ben"}, {13, 1013, 3, 2, "cai"},
                  {14, 1014, 1, 3, "dan"},  {15, 1015, 2, 3, "eve"}, {16, 1016, 3, 3, "fay"},
                  {17, 1017, 1, 3, "gus"},  {18, 1018, 2, 5, "hal"}, {19, 1019, 3, 5, "ivy"},
                  {20, 1020, 1, 5, "jon"},  {21, 1021, 2, 7, "kim"}, {22, 1022, 3, 8, "lee"},
                  {23, 1023, 1, -1, "max"}, {24, 1024, 2, -1, "ned"}};
    TableEntry t1(1);
    t1.players = 1;
    t1.seats[0] = 11;
    t1.text = std::string("\x01") + "welcome";
    TableEntry t2(2);
    t2.mode = 1;
    t2.players = 2;
    // The only table given a stake, which is why the mouse is later put over this one.
    t2.base = 500;
    t2.tai = 100;
    t2.seats[1] = 12;
    t2.seats[3] = 13;
    // Text without \x01 is a password alone; text that begins with \x01 is a note alone.
    t2.text = "secret";
    TableEntry t3(3);
    t3.mode = 2;
    // The count sets the expected shade: 3 gives 0x999999 here with four seats filled, as for
    // table 5 with three.
    t3.players = 3;
    t3.started = t3.inPlay = true;
    t3.seats[0] = 14;
    t3.seats[1] = 15;
    t3.seats[2] = 16;
    t3.seats[3] = 17;
    t3.text = std::string("\x01") + "fast game";
    TableEntry t5(5);
    t5.mode = 3;
    t5.players = 3;
    t5.seats[0] = 18;
    t5.seats[1] = 19;
    t5.seats[2] = 20;
    TableEntry t6(6);
    t6.mode = 5;
    TableEntry t7(7);
    t7.mode = 4;
    t7.players = 1;
    t7.started = t7.inPlay = true;
    t7.seats[2] = 21;
    TableEntry t8(8);
    t8.mode = 6;
    t8.players = 1;
    t8.seats[3] = 22;
    // The literal is split because a hex escape takes every hex digit after it: "\x01experts"
    // would read the e as part of the escape.
    t8.text = std::string("pw\x01") + "experts";
    info.tables = {t1, t2, t3, t5, t6, t7, t8};
    return info;
}

struct Screenshot : LobbyFixture {
    void SetUp() override {
        LobbyFixture::SetUp();
        theImageReader.SetFileResolver(
            [](const std::string& name) { return g_Pack.GetFile(name); });
        // Keeps row 0 on top, so that cell n shows table n + 1 as the checks assume.
        g_ConfigStore.WriteInt("Lobby", "AutoScroll", 0);
        Make();
        fixtures::Settle();
    }
    void TearDown() override {
        LobbyFixture::TearDown();
        // The image reader is global, so the resolver would otherwise stay set for later tests.
        theImageReader.SetFileResolver(nullptr);
    }
};

TEST_F(Screenshot, LobbyWithTablesInEveryState) {
    DeliverInfo(Hall());
    Deliver(1760, Body()
                      .U8(0)
                      .U8(1)
                      .Text("ben\x01"
                            "VIP\x01" +
                            kHello)
                      .Bytes());
    // Adds a second chat line directly, beside the one that came as a packet.
    lobby->AppendText("alice : " + kNight);
    // The mouse over table 2: its frame and its stake.
    fixtures::MoveMouse(*lobby, CellPoint(1, 0, CPoint(55, 100)));
    fixtures::Settle();
    // Cells count from 0, so 1 is table 2. Without the hover there is no stake to check.
    ASSERT_EQ(lobby->Grid().GetHoverCell(), 1);
    lobby->UpdateWindow();
    fixtures::Settle();
    const WindowPicture picture = lobby->Grab();
    // Taken before the layout checks, so a failing layout still leaves a picture to look at.
    screenshot::Shoot("lobby", picture, Region());

    const std::unique_ptr<CImage> skin = screenshot::SkinPicture(kSection, "LobbyBmp");
    const std::unique_ptr<CImage> exit = screenshot::SkinPicture(kSection, "ExitBmp");
    const COLORREF cream = RGB(0xFB, 0xF3, 0xDF);
    const COLORREF ink = RGB(0x3A, 0x24, 0x10);
    screenshot::Layout layout;
    layout.size = CSize(CLobbyWnd::kWidth, CLobbyWnd::kHeight);
    // A borrowed pointer: skin must outlive the layout and the gap probes below.
    layout.skin = skin.get();
    const CRect exitPlace = screenshot::SkinPlace(kSection, "ExitPosition");
    layout.parts = {
        screenshot::BitmapPart("exit", exitPlace, *exit),
        screenshot::LabelPart("server", screenshot::SkinPlace(kSection, "ServerNamePosition"),
                              cream, ink),
        screenshot::LabelPart("players", screenshot::SkinPlace(kSection, "UserCountPosition"),
                              cream, ink),
        screenshot::LabelPart("points", screenshot::SkinPlace(kSection, "PointPosition"), cream,
                              RGB(0xA0, 0x18, 0x18)),
        screenshot::LabelPart("stake", LobbyTableGrid::kStakePanel, cream, ink),
        screenshot::DrawnPart("chat", screenshot::SkinPlace(kSection, "ChatAreaPosition")),
        screenshot::DrawnPart("scroll bar", screenshot::SkinPlace(kSection, "ScrollbarPosition")),
        screenshot::DrawnPart("grid", CRect(148, 5, 610, 351)),
    };
    screenshot::ExpectLayout("lobby", picture, layout);

    // Every cell sits on its 116-pixel pitch: its shade inside, the felt in the gaps.
    const COLORREF shades[12] = {0xDDDDDD, 0xBBBBBB, 0x999999, 0xFFFFFF, 0x999999, 0xFFFFFF,
                                 0xDDDDDD, 0xDDDDDD, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    // Cell 6 (table 7) is column 2, row 1, so its corner is (381, 122). Both shade probes avoid
    // the seats and the hover frame. The gap probe at x + 113 lies past the 110-pixel cell and its
    // frame but before the next cell at x + 116; the last column has no such gap.
    for (int n = 0; n < 12; ++n) {
        const int x = 149 + 116 * (n % 4), y = 6 + 116 * (n / 4);
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(picture.At(x + 4, y + 4), shades[n]);
        EXPECT_EQ(picture.At(x + 106, y + 30), shades[n]);
        if (n % 4 != 3) {
            EXPECT_EQ(picture.At(x + 113, y + 50), skin->GetPixel(x + 113, y + 50));
        }
    }
    // The 5000000000 points delivered with the contents appear shortened to millions.
    EXPECT_EQ(lobby->Controls().GetPointsLabel().GetText(), "5000 M");
    EXPECT_EQ(lobby->Controls().GetUserCountLabel().GetText(), "14");
}

} // namespace
