// The news strip (the marquee and the notice that takes its place), the friend tree and the
// link ticker, drawn with the default skin's font, pictures and colours on a panel of the main
// dialog's wood, and checked for where their parts must be. With QINVAR_SCREENSHOT_DIR set each
// picture is written there as NAME.png.
#include "skin/banner_static.h"
#include "skin/notice_ctrl.h"
#include "skin/scroll_link.h"
#include "skin/tree_ctrl_ex.h"

#include "default_skin.h"
#include "ink_bounds.h"
#include "screenshot_layout.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fixtures::Settle;
using namespace platform;
using namespace screenshot;

// Each test opens a wooden panel, creates one control on it as a child, fills it with fixed texts
// and brings it to a known state. It then grabs the whole panel, hands the picture to Shoot and
// compares it with a list of parts through ExpectLayout. The places of the parts are in panel
// coordinates, the same ones the control is created with. Controls that scroll have their timer
// stopped and are stepped by hand, so the picture does not depend on how fast the test runs.
constexpr COLORREF kPanel = RGB(0x85, 0x4A, 0x22);
constexpr COLORREF kEdge = RGB(0x2E, 0x16, 0x06);
// The ticker's links in the skin's felt, red and wood.
constexpr COLORREF kFelt = RGB(0x1E, 0x5A, 0x36);

// The dialog face the controls sit on: the main dialog's wood with a dark edge.
class Panel : public Window {
protected:
    // The whole client is painted whatever area is asked for. The edge takes the outermost pixel
    // on each side, so the checks for bare wood begin at 1 and stop one pixel short: 1 to 639 in a
    // panel 640 wide.
    void OnPaint(const PixelView& surface, const CRect&) override {
        Rectangle(surface, GetClientRect(), Pen{kEdge, 1}, kPanel);
    }
};

const char* const kCompany = "Holmark \xbd\x75\xa4\x57\xb3\xc2\xb1\x4e"; // Holmark 線上麻將
// The texts are Big5 bytes written as hex escapes. An escape takes in every hex digit that follows
// it, so the digits in the last text are escaped as well: a plain 2 straight after \x20 would be
// read as part of that escape.
const char* const kNews[] = {
    ("\xb6\x50\xa1\x49\xa5\xbb\xb6\x67\xbf\x6e\xa4\xc0\xa4\xfd\x20\xaa\xfc\xa9\xfa\x20\xb3\x73"
     "\xb2\xf8\xa4\x4b\xa6\xb8"), // 賀！本週積分王 阿明 連莊八次
    "\xb7\x73\xac\x4b\xac\xa1\xb0\xca\xa1\x47\xb5\x6e\xa4\x4a\xa7\x59\xb0\x65\xc2\x49\xbc\xc6",
    "\xa8\x74\xb2\xce\xb1\x4e\xa9\xf3\xa4\xb5\xb1\xdf\x20\x32\x3a\x30\x30\x20\xba\xfb\xc5\x40",
};

// The controls are locals of the tests and panel is a member, so a control is destroyed before its
// parent, and panel before the base fixture.
struct NewsScreenshots : skintest::DefaultSkin {
    // Returns nothing because ASSERT_TRUE may only stand in a void function. The size of rect is
    // also the size of the grabbed picture: 100 to 740 by 100 to 140 gives the 640 by 40 that
    // Marquee expects.
    void Open(const CRect& rect) {
        ASSERT_TRUE(panel.CreateTopLevel(rect, &main));
        panel.Show(true);
    }
    Font UiFont() const { return DefaultFont() ? *DefaultFont() : Font(); }
    // The main dialog's marquee colour.
    static COLORREF MarqueeBack() { return g_SkinIni.GetColor("Qinvar16", "MarqueeBackColor", 0); }

    Panel panel;
};

// Each segment as the main dialog builds it: eight spaces, the message, the separator, the
// link address.
std::string MarqueeItem(const std::string& message, const std::string& address) {
    return "        " + message + "\x01\x02" + address;
}

TEST_F(NewsScreenshots, Marquee) {
    Open(CRect(100, 100, 740, 140));
    CBannerStatic marquee;
    const CRect place(6, 6, 634, 34);
    ASSERT_TRUE(marquee.Create(panel, place, 1107));
    marquee.SetFont(UiFont());
    marquee.SetBackColor(MarqueeBack());
    marquee.SetFontScale(0.8f);
    marquee.SetFontName("\xbc\xd0\xb7\xa2\xc5\xe9"); // 標楷體
    // 0x00FF00 reads as green with red or blue in the low byte, so it matches the RGB(0x00, 0xFF,
    // 0x00) expected below.
    marquee.AddSegment(
        CColorText(MarqueeItem(kCompany, "http://www.holmark.example/"), 0x00FF00, kUseButtonFace));
    // The style flag travels in the same 32-bit word as the colour, of which RGB fills the low 24
    // bits.
    const std::uint32_t colours[] = {RGB(0xFF, 0xD8, 0x4A) | kColorTextBold,
                                     RGB(0xFF, 0xFF, 0xFF) | kColorTextUnderline,
                                     RGB(0xFF, 0x9C, 0x9C) | kColorTextItalic};
    for (int i = 0; i < 3; ++i)
        marquee.AddSegment(CColorText(MarqueeItem(kNews[i], "http://www.holmark.example/news"),
                                      colours[i], kUseButtonFace));
    marquee.SetSpeed(700);
    // With the timer running, Settle could let further steps through and the text would stand
    // somewhere else on each run. From here only the loop below moves it.
    marquee.KillTimer(CBannerStatic::kTimerMarquee);
    for (int i = 0; i < 40; ++i)
        marquee.Tick(); // the leading spaces of the first segment have gone by
    marquee.Show(true);
    Settle();
    const WindowPicture picture = panel.Grab();
    Shoot("marquee", picture, Region());
    // The control covers rows 6 to 34, and the two wood strips cover rows 1 to 6 and 34 to 39.
    // Anything the marquee paints above or below its place shows up there.
    ExpectLayout("marquee", picture,
                 {CSize(640, 40),
                  nullptr,
                  {LabelPart("marquee", place, MarqueeBack(), RGB(0x00, 0xFF, 0x00)),
                   ColourPart("panel top", CRect(1, 1, 639, 6), kPanel),
                   ColourPart("panel bottom", CRect(1, 34, 639, 39), kPanel)}});
}

TEST_F(NewsScreenshots, Notice) {
    Open(CRect(100, 100, 740, 140));
    CNoticeCtrl notice;
    const CRect place(6, 6, 634, 34);
    ASSERT_TRUE(notice.Create(panel, place, 1108));
    notice.SetFont(UiFont());
    const COLORREF back = RGB(0x9E, 0x1B, 0x1B);
    // 伺服器公告：十分鐘後重新開機
    notice.SetNotice("\xa6\xf8\xaa\x41\xbe\xb9\xa4\xbd\xa7\x69\xa1\x47\xa4\x51\xa4\xc0\xc4\xc1"
                     "\xab\xe1\xad\xab\xb7\x73\xb6\x7d\xbe\xf7",
                     RGB(0xFF, 0xF4, 0xC8), back, false, false, false);
    notice.Show(true);
    Settle();
    const WindowPicture picture = panel.Grab();
    Shoot("notice", picture, Region());
    // The expected colours are the ones handed to SetNotice, not values read from the skin.
    ExpectLayout("notice", picture,
                 {CSize(640, 40),
                  nullptr,
                  {LabelPart("notice", place, back, RGB(0xFF, 0xF4, 0xC8)),
                   ColourPart("panel", CRect(1, 1, 639, 6), kPanel)}});
}

TEST_F(NewsScreenshots, FriendTree) {
    Open(CRect(100, 100, 300, 400));
    CTreeCtrlEx tree;
    const CRect place(6, 6, 194, 294);
    ASSERT_TRUE(tree.Create(panel, place, 1111));
    // The tree is given a view of this picture, so icons is kept until the test ends, after the
    // last painting.
    const auto icons = SkinPicture("System", "IconListBmp");
    tree.SetImageList(icons->View(), CLR_SKIN_KEY);
    tree.SetFont(UiFont());
    // The first argument is the key by which AddPlayer, ExpandGroup and GetGroupCount find the
    // group. The number in the caption is plain text written by the test.
    ASSERT_TRUE(tree.AddGroup("friend", "\xa6\x6e\xa4\xcd (3)", 0, 1, 1));        // 好友
    ASSERT_TRUE(tree.AddGroup("black", "\xb6\xc2\xa6\x57\xb3\xe6 (1)", 1, 2, 2)); // 黑名單
    tree.AddPlayer("friend", "amin", "\xaa\xfc\xa9\xfa", 0, nullptr, 5, 5);       // 阿明
    tree.AddPlayer("friend", "mei", "\xb5\x50\xa4\xcd\xa4\x70\xac\xfc", 0, nullptr, 4, 4);
    tree.AddPlayer("friend", "zhang", "\xa6\xd1\xb1\x69\xa1\x5d\xc2\xf7\xb6\x7d\xa1\x5e", 0,
                   nullptr, 6, 6);                                         // 老張（離開）
    tree.AddPlayer("black", "wang", "\xa4\x70\xa4\xfd", 0, nullptr, 7, 7); // 小王
    // Both groups are opened so that the players' rows are on view too; the check below wants
    // something drawn in each row.
    tree.ExpandGroup("friend");
    tree.ExpandGroup("black");
    tree.Show(true);
    Settle();
    const WindowPicture picture = panel.Grab();
    Shoot("tree_groups", picture, Region());
    // Six rows, each with its picture and its caption.
    std::vector<TreeNode> rows;
    // Children(0) gives the top-level nodes, the groups. Taking each group before its players
    // gives the order on screen: friend and its three, then black and its one.
    for (TreeNode group : tree.Children(0)) {
        rows.push_back(group);
        for (TreeNode player : tree.Children(group))
            rows.push_back(player);
    }
    // The loop below checks just the rows it was given, so a lost row would go unnoticed without
    // this count: two groups and four players.
    ASSERT_EQ(rows.size(), 6u);
    std::vector<Part> parts;
    for (TreeNode node : rows) {
        const CRect row = tree.NodeRect(node);
        // NodeRect is relative to the tree and the picture to the panel, so the tree's own corner
        // is added: a row with top 0 lies at 6 in the picture. White is the ground the drawing
        // must stand out from.
        parts.push_back(DrawnPart("row",
                                  CRect(place.left + row.left, place.top + row.top,
                                        place.left + row.right, place.top + row.bottom),
                                  RGB(0xFF, 0xFF, 0xFF)));
    }
    parts.push_back(ColourPart("panel", CRect(1, 1, 199, 6), kPanel));
    ExpectLayout("tree_groups", picture, {CSize(200, 300), nullptr, parts});
    EXPECT_EQ(tree.GetGroupCount("friend"), 3);
}

TEST_F(NewsScreenshots, LinkTicker) {
    Open(CRect(100, 100, 540, 136));
    CScrollLink ticker;
    const CRect place(6, 6, 434, 30);
    ASSERT_TRUE(ticker.Create(panel, place, 1300));
    const Font font = UiFont();
    // CreateFonts takes a pointer, so the font needs a named local; the address of the temporary
    // UiFont returns could not be taken.
    ticker.CreateFonts(&font);
    ticker.AddItem("\xb3\xcc\xb7\x73\xae\xf8\xae\xa7", "http://www.holmark.example/news", kFelt,
                   RGB(0xFF, 0xFF, 0xFF)); // 最新消息
    ticker.AddItem("\xac\xa1\xb0\xca\xbb\xa1\xa9\xfa", "http://www.holmark.example/event",
                   RGB(0xC0, 0x1E, 0x1E), RGB(0xFF, 0xFF, 0xFF)); // 活動說明
    ticker.AddItem("\xa4\x55\xb8\xfc\xb1\x4d\xb0\xcf", "", RGB(0x85, 0x4A, 0x22),
                   RGB(0xFF, 0xFF, 0xFF)); // 下載專區
    ASSERT_TRUE(ticker.Start(true));
    // Stopped after Start, so that the 330 steps below are the only movement before the picture is
    // taken.
    ticker.KillTimer(CScrollLink::TIMER_SCROLL_LINK);
    ticker.Show(true);
    for (int i = 0; i < 330; ++i)
        ticker.Tick();
    Settle();
    const WindowPicture picture = panel.Grab();
    Shoot("link_ticker", picture, Region());
    // Felt is the colour of the first item alone, the others being red and wood. The number of
    // steps must therefore leave that item in view, or the text colour is not found.
    ExpectLayout("link_ticker", picture,
                 {CSize(440, 36),
                  nullptr,
                  {LabelPart("ticker", place, RGB(0xFF, 0xFF, 0xFF), kFelt),
                   ColourPart("panel", CRect(1, 1, 439, 6), kPanel)}});
}

} // namespace
