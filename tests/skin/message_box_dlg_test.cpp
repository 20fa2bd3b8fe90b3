// The skinned message box from the default skin: where its skin, buttons, title and body show,
// its text, HTML and web-page bodies, how it ends modally and modeless, its automatic close,
// and what a broken skin leaves of it.
#include "skin/message_box_dlg.h"

#include "default_skin.h"
#include "foundation/app_globals.h"
#include "ink_bounds.h"
#include "skin/skin_failure.h"
#include "window/engine_sanitizer.h"
#include "window/page_server.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace fixtures;

// The tests pick this number themselves and hand it to SetNotify, so a box's result can be counted
// apart from the other messages recorded in main.seen, such as WM_APP_BUTTON_NOTIFY.
constexpr std::uint32_t kNotify = WM_APP + 200;
// "確定要離開嗎?"
constexpr char kQuestion[] = "\xBD\x54\xA9\x77\xAD\x6E\xC2\xF7\xB6\x7D\xB6\xDC?";

// Expected places and colours are read from g_SkinIni rather than written into the tests, so the
// checks follow the skin when its numbers change. Tests that call OverrideSkin do so before making
// the box that should see the change.
struct MessageBox : skintest::DefaultSkin {
    CRect SkinRect(const char* key) { return g_SkinIni.GetRect("MessageBox", key, CRect()); }

    // Every pixel of frame 0 of a button strip where the box shows the button.
    void ExpectButtonAt(const WindowPicture& shown, const char* bitmap, const CRect& place) {
        // Three points are compared: near the top left corner, the centre and near the bottom
        // right corner. For a place 60 wide and 20 high they are (2,2), (30,10) and (57,17). Frame
        // 0 begins at the strip's left edge, so the same offsets serve the strip and, once place's
        // corner is added, the window picture.
        const auto strip = Picture(bitmap);
        for (const CPoint p : {CPoint(2, 2), CPoint(place.Width() / 2, place.Height() / 2),
                               CPoint(place.Width() - 3, place.Height() - 3)})
            EXPECT_EQ(shown.At(place.left + p.x, place.top + p.y), strip->GetPixel(p.x, p.y))
                << bitmap << " at " << p.x << "," << p.y;
    }

    // A modeless box notifying the main dialog, made and shown.
    std::unique_ptr<CMessageBoxDlg> Modeless(unsigned style,
                                             const std::string& message = kQuestion) {
        // Message and notify target are set before Create, so the box has both from its first
        // moment. The caller owns the box, and destroying the pointer ends it.
        auto box = std::make_unique<CMessageBoxDlg>(style, &main);
        box->m_strMessage = message;
        box->SetNotify(main.Handle(), kNotify);
        // A fatal ASSERT needs a function returning void, so a failed Create is only recorded here
        // and the helper goes on.
        EXPECT_TRUE(box->Create());
        box->Show(true);
        Settle();
        return box;
    }
};

TEST_F(MessageBox, OneButtonTextBoxShowsEverythingWhereTheSkinPlacesIt) {
    auto box = Modeless(CMessageBoxDlg::kOkOnly);
    EXPECT_EQ(box->GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());
    const auto skin = Picture("msgbox1.bmp");
    // With no default size set, the client area is exactly as large as the background bitmap.
    EXPECT_EQ(box->GetClientRect(), CRect(0, 0, skin->GetWidth(), skin->GetHeight()));
    // Centred on its parent.
    const CRect owner = main.GetWindowRect(), window = box->GetWindowRect();
    // Only the horizontal centring is checked. An owner 800 wide and a box 300 wide give an offset
    // of 250 from the owner's left edge.
    EXPECT_EQ(window.left, owner.left + (owner.Width() - window.Width()) / 2);

    const WindowPicture shown = box->Grab();
    const CRect title = SkinRect("TitlePosition"), body = SkinRect("MessagePosition");
    const CRect right = SkinRect("RightPosition");
    // The skin itself away from the controls, the key colour cut away at the corners.
    EXPECT_EQ(shown.At(title.left - 4, title.bottom + 4),
              skin->GetPixel(title.left - 4, title.bottom + 4));
    EXPECT_FALSE(box->GetWindowRegion().Contains(0, 0));
    EXPECT_TRUE(box->GetWindowRegion().Contains(150, 80));
    // Opaque labels in their skin colours, the OK button's normal frame at "RightPosition".
    EXPECT_EQ(shown.At(title.left + 1, title.top + 1),
              g_SkinIni.GetColor("MessageBox", "TitleBackColor", 0));
    // This spot near the bottom left corner of the body has to be free of message ink, since the
    // plain back colour is expected there.
    EXPECT_EQ(shown.At(body.left + 1, body.bottom - 2),
              g_SkinIni.GetColor("MessageBox", "MessageBackColor", 0));
    ExpectButtonAt(shown, "btn_ok.bmp", right);
    EXPECT_TRUE(box->GetOkButton().IsVisible());
    EXPECT_FALSE(box->GetCancelButton().IsVisible());
    EXPECT_EQ(box->GetTitleLabel().GetText(), "\xB0\x54\xAE\xA7"); // 訊息
    EXPECT_EQ(box->GetTextBody().GetText(), kQuestion);
    // Only the body that the style asks for is created; the other control has no window at all.
    EXPECT_FALSE(box->GetHtmlBody().IsCreated());
    // The message's ink in the body.
    int ink = 0;
    const COLORREF back = g_SkinIni.GetColor("MessageBox", "MessageBackColor", 0);
    // Each pixel that differs from the back colour counts as ink, softened glyph edges included.
    // The threshold of 40 asks for real text rather than a few stray pixels.
    for (int y = body.top; y < body.bottom; ++y) {
        for (int x = body.left; x < body.right; ++x)
            ink += shown.At(x, y) != back;
    }
    EXPECT_GT(ink, 40);
    EXPECT_FALSE(box->GetDoubleClickToggle());
}

// A message wider than the body wraps onto more lines inside it instead of running past its
// edges; the text is drawn at the skin's message size, above the interface's 12 pixels.
// A box given its own size shows its skin fitted to that size: the key colour still cuts the
// corners, the title, body and buttons follow the nearest edges, and every button is whole,
// drawn and answers a click, also in a box smaller than its skin.
TEST_F(MessageBox, ADefaultSizeFitsTheSkinAndItsButtonsToTheBox) {
    // The sizes lie on both sides of the skin's own. Other tests read skin points at (150,80) and
    // (6,140), so 120x60 is smaller in both directions and 160x120 is lower than the skin, while
    // 600x400 tries the two-button box at a large size.
    const struct {
        unsigned style;
        CSize size;
    } cases[] = {
        {CMessageBoxDlg::kOkOnly, {120, 60}},      {CMessageBoxDlg::kOkOnly, {160, 120}},
        {CMessageBoxDlg::kOkOnly, {520, 330}},     {CMessageBoxDlg::kTwoButtons, {300, 120}},
        {CMessageBoxDlg::kTwoButtons, {600, 400}},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.style) + " at " + std::to_string(c.size.cx) +
                                 "x" + std::to_string(c.size.cy);
        auto box = std::make_unique<CMessageBoxDlg>(c.style, &main);
        box->m_strMessage = kQuestion;
        box->SetNotify(main.Handle(), kNotify);
        // The size has to be known before Create, which makes the window and its region from it.
        box->SetDefaultSize(c.size);
        ASSERT_TRUE(box->Create()) << name;
        box->Show(true);
        Settle();
        EXPECT_EQ(box->GetFailureMask(), 0u) << name;
        const CRect client(0, 0, c.size.cx, c.size.cy);
        EXPECT_EQ(box->GetClientRect(), client) << name;
        EXPECT_FALSE(box->GetWindowRegion().Contains(0, 0)) << name;
        // The far corner shows that the region was fitted to the box: in a box smaller than the
        // skin, a region taken over unfitted could still contain this point.
        EXPECT_FALSE(box->GetWindowRegion().Contains(c.size.cx - 1, c.size.cy - 1)) << name;
        EXPECT_TRUE(box->GetWindowRegion().Contains(c.size.cx / 2, c.size.cy / 2)) << name;
        // The label reports screen coordinates, so its corner is converted before the comparison.
        // The title keeps the skin's left and top distance at every size.
        const CRect title = box->GetTitleLabel().GetWindowRect();
        EXPECT_EQ(box->ScreenToClient(CPoint(title.left, title.top)),
                  CPoint(SkinRect("TitlePosition").left, SkinRect("TitlePosition").top))
            << name;

        // Each click ends a box, so each button is read from the box made for it.
        struct Used {
            const char* bitmap;
            int result;
        };
        // OK comes before Cancel because the overlap check below expects the buttons from left to
        // right.
        std::vector<Used> used = {{"btn_ok.bmp", 1}};
        if (c.style & CMessageBoxDlg::kTwoButtons) used.push_back({"btn_cancel.bmp", 2});
        // It starts empty, which skips the overlap check for the first button. After an OK button
        // whose right edge is 150, Cancel has to start at 150 or beyond; touching is allowed, as a
        // rectangle's right edge lies outside it.
        CRect previous;
        for (const Used& u : used) {
            // The reference points into the current box, which is replaced at the end of each
            // round, so the button has to be fetched anew every time.
            CSkinButton& button = u.result == 1 ? box->GetOkButton() : box->GetCancelButton();
            ASSERT_TRUE(button.IsVisible()) << name;
            const CRect screen = button.GetWindowRect();
            const CPoint topLeft = box->ScreenToClient(CPoint(screen.left, screen.top));
            const CRect place(topLeft.x, topLeft.y, topLeft.x + screen.Width(),
                              topLeft.y + screen.Height());
            // Buttons are moved but not scaled, so their width stays that of the skin's rectangle
            // at every box size.
            EXPECT_EQ(place.Width(), SkinRect("RightPosition").Width()) << name;
            EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.right <= client.right &&
                        place.bottom <= client.bottom)
                << name << ": the button reaches out of the box";
            EXPECT_TRUE(previous.IsRectEmpty() || place.left >= previous.right)
                << name << ": the buttons overlap";
            previous = place;
            ExpectButtonAt(box->Grab(), u.bitmap, place);
            const CPoint centre((place.left + place.right) / 2, (place.top + place.bottom) / 2);
            // A centre outside the region would be cut out of the window, leaving the button
            // neither seen there nor open to a click.
            EXPECT_TRUE(box->GetWindowRegion().Contains(centre.x, centre.y)) << name;
            // Messages from the previous button's round would otherwise satisfy the wait below at
            // once.
            main.seen.clear();
            fixtures::Press(*box, centre);
            fixtures::Release(*box, centre);
            ASSERT_TRUE(PumpUntil([&] { return main.Count(kNotify) > 0; })) << name;
            EXPECT_EQ(main.Count(kNotify, CMessageBoxDlg::kTemplateId, u.result), 1) << name;
            // The clicked box has already given its result, so a new one with the same style and
            // size takes its place for the next button. It carries no message, as only its buttons
            // are examined.
            box = std::make_unique<CMessageBoxDlg>(c.style, &main);
            box->SetNotify(main.Handle(), kNotify);
            box->SetDefaultSize(c.size);
            ASSERT_TRUE(box->Create()) << name;
            box->Show(true);
            Settle();
        }
    }
}

TEST_F(MessageBox, LongMessageWrapsInsideTheBodyAtTheMessageSize) {
    const COLORREF bodyBack = g_SkinIni.GetColor("MessageBox", "MessageBackColor", 0);
    const CRect body = SkinRect("MessagePosition");
    auto one = Modeless(CMessageBoxDlg::kOkOnly);
    // The ink of one short message gives the height of a single line. The picture is of the label
    // itself, so the bounds count from the body's corner and not the window's.
    const CRect line = skintest::InkBounds(one->GetTextBody().Grab(), bodyBack);
    one.reset();
    EXPECT_GE(line.Height(), 13);

    // Four copies of the question in a row are meant to be too wide for one line of the body.
    std::string longer;
    for (int i = 0; i < 4; ++i)
        longer += std::string(kQuestion) + " ";
    auto box = Modeless(CMessageBoxDlg::kOkOnly, longer);
    const CRect ink = skintest::InkBounds(box->GetTextBody().Grab(), bodyBack);
    // Ink strictly inside all four edges means nothing was cut off; a line running past the body
    // would reach its edge.
    EXPECT_GT(ink.left, 0);
    EXPECT_LT(ink.right, body.Width());
    EXPECT_GT(ink.top, 0);
    EXPECT_LT(ink.bottom, body.Height());
    EXPECT_GE(ink.Height(), 2 * line.Height()) << "one line cut at the edges";
}

// The title and the text body draw with the default interface font the shell made at start-up.
TEST_F(MessageBox, LabelsTakeTheDefaultInterfaceFont) {
    // The font is a global shared with the other tests, so a copy is kept and put back once the
    // large box has been grabbed.
    const std::optional<platform::Font> before = g_fontDefault;
    const COLORREF titleBack = g_SkinIni.GetColor("MessageBox", "TitleBackColor", 0);
    const COLORREF bodyBack = g_SkinIni.GetColor("MessageBox", "MessageBackColor", 0);
    auto normal = Modeless(CMessageBoxDlg::kOkOnly);
    const CRect normalTitle = skintest::InkBounds(normal->GetTitleLabel().Grab(), titleBack);
    const CRect normalBody = skintest::InkBounds(normal->GetTextBody().Grab(), bodyBack);
    normal.reset();

    // A negative height asks for the character height in pixels, following the Windows font
    // convention, so this is the same face at 22 pixels.
    g_fontDefault.emplace(platform::Font().Request().face, -22);
    auto large = Modeless(CMessageBoxDlg::kOkOnly);
    const CRect largeTitle = skintest::InkBounds(large->GetTitleLabel().Grab(), titleBack);
    const CRect largeBody = skintest::InkBounds(large->GetTextBody().Grab(), bodyBack);
    large.reset();
    g_fontDefault = before;
    // The margins rule out a difference of mere rounding: a title with ink 12 pixels high has to
    // grow to at least 18.
    EXPECT_GE(largeTitle.Height(), normalTitle.Height() + 6);
    EXPECT_GE(largeTitle.Width(), normalTitle.Width() + 12);
    // Only a difference is asked of the body, because larger text can wrap at other places and
    // move its ink bounds in either direction.
    EXPECT_NE(largeBody, normalBody);
}

TEST_F(MessageBox, FlagsPickTheSkinTheButtonsAndTheBody) {
    // The table shows how the style bits combine. 0x1 gives both buttons on the wider choice of
    // skin "msgbox2.bmp", 0x2 OK alone, and 0x400 the double-click toggle. 0x443 is 0x400 + 0x40 +
    // 0x2 + 0x1, so with both button bits set the pair wins. Style 0 shows no button at all.
    struct Case {
        unsigned style;
        const char* skin;
        bool ok, cancel;
        const char* okAt;
    } cases[] = {
        {0, "msgbox1.bmp", false, false, nullptr},
        {CMessageBoxDlg::kCancelOnly, "msgbox1.bmp", false, true, nullptr},
        {0x41, "msgbox2.bmp", true, true, "LeftPosition"},
        {0x42, "msgbox1.bmp", true, false, "RightPosition"},
        {0x443, "msgbox2.bmp", true, true, "LeftPosition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        auto box = Modeless(c.style);
        EXPECT_EQ(box->GetFailureMask(), 0u);
        EXPECT_EQ(box->GetOkButton().IsVisible(), c.ok);
        EXPECT_EQ(box->GetCancelButton().IsVisible(), c.cancel);
        EXPECT_TRUE(box->GetTextBody().IsVisible()); // 0x40 is the default body
        EXPECT_EQ(box->GetDoubleClickToggle(), (c.style & 0x400) != 0);
        const auto skin = Picture(c.skin);
        const WindowPicture shown = box->Grab();
        // The sampled point has to stay clear of the title, body and buttons in both skins, since
        // it is compared with the bare bitmap.
        EXPECT_EQ(shown.At(6, 140), skin->GetPixel(6, 140));
        // OK alone sits at "RightPosition" and moves to "LeftPosition" when Cancel joins it;
        // Cancel is at "RightPosition" in both arrangements. A null okAt marks the styles without
        // an OK button.
        if (c.okAt) ExpectButtonAt(shown, "btn_ok.bmp", SkinRect(c.okAt));
        if (c.cancel) ExpectButtonAt(shown, "btn_cancel.bmp", SkinRect("RightPosition"));
    }
    // Without "LeftPosition" the pair loses its OK button, which is no failure.
    OverrideSkin("MessageBox", "LeftPosition", "");
    auto box = Modeless(0x41);
    EXPECT_EQ(box->GetFailureMask(), 0u);
    EXPECT_FALSE(box->GetOkButton().IsVisible());
    EXPECT_TRUE(box->GetCancelButton().IsVisible());
}

TEST_F(MessageBox, ModelessButtonsPostTheResultOnceAndNotifyTheMainDialog) {
    // Both rounds use a two-button box, the first pressing OK for result 1 and the second Cancel
    // for result 2, the values of IDOK and IDCANCEL.
    for (const auto& [button, result] : {std::pair{CMessageBoxDlg::kTwoButtons, 1}, {0x1u, 2}}) {
        auto box = Modeless(button);
        // Clearing after the box is shown leaves only what the click causes, so the exact counts
        // below hold.
        main.seen.clear();
        CSkinButton& pressed = result == 1 ? box->GetOkButton() : box->GetCancelButton();
        const CRect r = pressed.GetWindowRect();
        const CPoint at =
            box->ScreenToClient(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        fixtures::Press(*box, at);
        fixtures::Release(*box, at);
        ASSERT_TRUE(PumpUntil([&] { return main.Count(kNotify) > 0; }));
        // Enter and Escape after it post nothing more: the owner destroys the box on the first.
        QTest::keyClick(WidgetOf(*box), Qt::Key_Return);
        QTest::keyClick(WidgetOf(*box), Qt::Key_Escape);
        Settle();
        EXPECT_EQ(main.Count(kNotify), 1);
        EXPECT_EQ(main.Count(kNotify, CMessageBoxDlg::kTemplateId, result), 1);
        // The press also reaches the main dialog as an ordinary button notification carrying the
        // same result number, besides the message chosen through SetNotify.
        EXPECT_EQ(main.Count(WM_APP_BUTTON_NOTIFY, static_cast<std::uintptr_t>(result),
                             kButtonNotifyPressed),
                  1);
        EXPECT_TRUE(box->IsVisible()); // until its owner destroys it
    }
    // Without a notify target a modeless box ignores OK and Cancel.
    auto box = std::make_unique<CMessageBoxDlg>(0x41, &main);
    ASSERT_TRUE(box->Create());
    box->Show(true);
    main.seen.clear();
    // The handlers are called directly, without a click, so the test covers their own check for a
    // notify target.
    box->OnOK();
    box->OnCancel();
    Settle();
    EXPECT_TRUE(main.seen.empty());
    EXPECT_TRUE(box->IsVisible());
}

TEST_F(MessageBox, ModalBoxesEndWithEnterEscapeOrTheirTimer) {
    // Qt::Key_unknown stands for pressing nothing, which leaves the box to its automatic close.
    // That time is given in seconds and ends the box with IDCANCEL, just as Escape does.
    struct Case {
        Qt::Key key;
        int autoClose;
        int result;
    } cases[] = {
        {Qt::Key_Return, 0, IDOK}, {Qt::Key_Escape, 0, IDCANCEL}, {Qt::Key_unknown, 1, IDCANCEL}};
    for (const Case& c : cases) {
        CMessageBoxDlg box(0x41, &main);
        box.m_nAutoClose = c.autoClose;
        // DoModal does not return until the box ends, so the key has to come from inside its loop.
        // A second small window with a timer sends it.
        Recorder driver;
        ASSERT_TRUE(driver.CreateTopLevel(CRect(0, 0, 10, 10)));
        if (c.key != Qt::Key_unknown) {
            driver.onTimer = [&](std::uint32_t id) {
                // The timer repeats until it is killed, and a second tick would send the key once
                // more.
                driver.KillTimer(id);
                QTest::keyClick(WidgetOf(box), c.key);
            };
            driver.SetTimer(1, 50);
        }
        const std::uint32_t start = GetTickCount();
        EXPECT_EQ(box.DoModal(), c.result);
        if (c.autoClose) {
            // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
            // it gives 0x20. The limit lies under the full 1000 ms to allow for coarse timers.
            EXPECT_GE(GetTickCount() - start, 900u);
        }
        // The window is gone by the time DoModal returns, before the box object itself leaves
        // scope.
        EXPECT_FALSE(box.IsCreated());
    }
}

TEST_F(MessageBox, AutoCloseOfAModelessBoxPostsCancelOnce) {
    auto box = Modeless(0x2);
    box.reset();
    // The box is built by hand because the closing time has to be set before Create, and Modeless
    // creates the box before returning it.
    auto timed = std::make_unique<CMessageBoxDlg>(0x2, &main);
    timed->m_nAutoClose = 1;
    timed->SetNotify(main.Handle(), kNotify);
    main.seen.clear();
    // The clock starts before Create, so the measured time includes the whole countdown wherever
    // in creation it begins.
    const std::uint32_t start = GetTickCount();
    ASSERT_TRUE(timed->Create());
    timed->Show(true);
    ASSERT_TRUE(PumpUntil([&] { return main.Count(kNotify) > 0; }));
    EXPECT_GE(GetTickCount() - start, 950u);
    // The condition is never true, so this pumps messages for the full 300 ms and gives a second
    // notification the chance to arrive before the count.
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(main.Count(kNotify), 1);
    EXPECT_EQ(main.Count(kNotify, CMessageBoxDlg::kTemplateId, 2), 1);
}

TEST_F(MessageBox, ClosedByItsOwnTimerWhileANestedLoopRuns) {
    // The outer box closes itself after one second, while an inner modal box runs a loop of its
    // own; the outer loop ends once the inner one is done, with nothing freed under either.
    CMessageBoxDlg outer(0x41, &main);
    outer.m_nAutoClose = 1;
    CMessageBoxDlg inner(0x2, &main);
    int innerResult = 0;
    Recorder driver;
    ASSERT_TRUE(driver.CreateTopLevel(CRect(0, 0, 10, 10)));
    // The first tick, at about 50 ms, opens the inner box from within the outer one's loop. The
    // outer box times out at about 1000 ms, and the second timer presses Enter in the inner box at
    // about 1550 ms. Only then can the inner DoModal return, and the outer one after it.
    driver.onTimer = [&](std::uint32_t id) {
        driver.KillTimer(id);
        if (id == 1) {
            // This timer has to be set before the inner DoModal, which blocks here; its tick is
            // delivered by the inner loop.
            driver.SetTimer(2, 1500);
            innerResult = inner.DoModal();
            return;
        }
        QTest::keyClick(WidgetOf(inner), Qt::Key_Return);
    };
    driver.SetTimer(1, 50);
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(innerResult, IDOK);
    EXPECT_FALSE(outer.IsCreated());
    EXPECT_FALSE(inner.IsCreated());
}

TEST_F(MessageBox, HtmlBodyIsTheMessageInItsFormat) {
    // The format works like printf: %s takes the message and 100%% becomes 100%. The element
    // fmt_msgbox encloses the part that is used for the box.
    g_strHtmlFormat = "<fmt_msgbox><html><body><p>[%s] 100%%</p></body></html></fmt_msgbox>";
    {
        auto box = Modeless(0x82, "<b>\xA4\xA4</b> %d %s");
        EXPECT_EQ(box->GetFailureMask(), 0u);
        EXPECT_FALSE(box->GetTextBody().IsCreated());
        CHtmlCtrl& html = box->GetHtmlBody();
        ASSERT_TRUE(html.IsVisible());
        EXPECT_EQ(html.GetWindowRect().TopLeft(),
                  box->ClientToScreen(SkinRect("MessagePosition").TopLeft()));
        // The message is not formatted a second time: its own "%d %s" stay.
        EXPECT_EQ(html.DocumentText(), "[\xA4\xA4 %d %s] 100%");
    }
    // A format naming an element the document lacks shows the message as it is.
    OverrideSkin("Message", "MessageFormat", "#fmt_none");
    auto box = Modeless(0x82, "<i>plain</i>");
    EXPECT_EQ(box->GetHtmlBody().DocumentText(), "plain");
    // The format is a global, emptied so that later tests do not inherit it.
    g_strHtmlFormat.clear();
}

TEST_F(MessageBox, WebPageBodyGetsItsSchemeAndEmptyIsBlank) {
    {
        auto box = Modeless(CMessageBoxDlg::kWebBody | CMessageBoxDlg::kOkOnly, "");
        EXPECT_EQ(box->GetHtmlBody().Location(), "about:blank");
        EXPECT_FALSE(box->GetHtmlBody().ShowsWebPage());
    }
    // The server is declared before the box and so destroyed after it, which keeps the page
    // available as long as the box shows it.
    PageServer server(std::map<std::string, std::string>{
        {"/notice.html", "<html><head><title>Notice</title></head>"
                         "<body style='background:#208040'>notice</body></html>"}});
    // The prefix is seven characters long. The box receives the address without it, and the
    // Location check below shows that it was added again.
    const std::string address = server.Url("/notice.html").substr(7); // without "http://"
    auto box = Modeless(CMessageBoxDlg::kWebBody | CMessageBoxDlg::kOkOnly, address);
    // Loading runs in the background, so the title serves as the sign that the page has arrived,
    // with up to 15 seconds allowed.
    ASSERT_TRUE(PumpUntil([&] { return box->GetHtmlBody().PageTitle() == "Notice"; }, 15000));
    EXPECT_EQ(box->GetHtmlBody().Location(), server.Url("/notice.html"));
    const CRect body = SkinRect("MessagePosition");
    // The title can be known before the page is painted, so the colour is polled as well. The
    // page's #208040 is RGB(0x20, 0x80, 0x40).
    ASSERT_TRUE(PumpUntil([&] {
        return box->Grab().At(body.left + body.Width() / 2, body.top + body.Height() / 2) ==
               RGB(0x20, 0x80, 0x40);
    }));
}

TEST_F(MessageBox, ABrokenSkinGivesTheMaskTheWarningAndAWorkingBox) {
    // The bit depends on the style as well as the bitmap: a missing OK bitmap gives 0x4 in a
    // two-button box but 0x10 when OK stands alone, and Cancel gives 0x8 or 0x20 in the same way.
    // A missing background gives 0x1.
    struct Case {
        const char* key;
        unsigned style;
        std::uint32_t mask;
    } cases[] = {
        {"MessageBox2", 0x41, 0x1}, {"OKBmp", 0x41, 0x4},     {"CancelBmp", 0x41, 0x8},
        {"OKBmp", 0x2, 0x10},       {"CancelBmp", 0x4, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The real value is kept and written back at the end of the round, so each case breaks one
        // bitmap only.
        const std::string before = g_SkinIni.GetString("MessageBox", c.key, "");
        OverrideSkin("MessageBox", c.key, "absent.bmp");
        // Warnings pile up over the rounds, and exactly one is expected from each.
        warnings.clear();
        CMessageBoxDlg box(c.style, &main);
        Recorder driver;
        ASSERT_TRUE(driver.CreateTopLevel(CRect(0, 0, 10, 10)));
        driver.onTimer = [&](std::uint32_t id) {
            driver.KillTimer(id);
            // Escape has to end the box whichever bitmap is missing, and also in style 0x2, which
            // has no Cancel button.
            QTest::keyClick(WidgetOf(box), Qt::Key_Escape);
        };
        driver.SetTimer(1, 50);
        EXPECT_EQ(box.DoModal(), IDCANCEL);
        // The mask can still be read after the modal run, when the window no longer exists.
        EXPECT_EQ(box.GetFailureMask(), c.mask);
        // This one is fatal because the next line reads the first element, which an empty list
        // does not have.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], FormatCreateFailure("MessageBox", c.mask));
        OverrideSkin("MessageBox", c.key, before);
    }
}

} // namespace
