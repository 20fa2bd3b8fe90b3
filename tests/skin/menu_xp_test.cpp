// The owner-drawn menu: accelerator texts, how entries are appended and measured, the column
// layout of its window, what each entry looks like, and how the tracked menu ends.
#include "skin/menu_xp.h"
#include "skin/menu_xp_popup.h"

#include "window/window_fixtures.h"

#include <QTimer>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace fixtures;

constexpr COLORREF kStart = RGB(0x1E, 0x5A, 0x36);
constexpr COLORREF kEnd = RGB(0x6F, 0xA5, 0x7E);
constexpr COLORREF kBar = RGB(0xF3, 0xDF, 0xA2);

std::shared_ptr<const MenuPicture> Icon(COLORREF colour) {
    auto icon = std::make_shared<MenuPicture>();
    icon->width = icon->height = 16;
    icon->pixels.assign(256, colour);
    for (int i = 0; i < 16; ++i)
        icon->pixels[static_cast<std::size_t>(i)] = CLR_SKIN_KEY; // a transparent top row
    return icon;
}

// A menu as the program's windows build one: a side bar with a title, flat style.
std::unique_ptr<CMenuXP> ProgramMenu(const std::string& title = "Pick") {
    auto menu = std::make_unique<CMenuXP>();
    menu->CreatePopupMenu();
    menu->SetSelectedBarColor(kBar);
    menu->SetMenuStyle(CMenuXP::kStyleFlat);
    menu->SetTextColor(0);
    menu->AppendSideBar(std::make_unique<CMenuXPSideBar>(18, title));
    menu->SetSideBarStartColor(kStart);
    menu->SetSideBarEndColor(kEnd);
    return menu;
}

// The emoticon menu: buttons in columns of six.
std::unique_ptr<CMenuXP> EmoticonMenu(int count) {
    auto menu = ProgramMenu("Emoticons");
    for (int i = 0; i < count; ++i) {
        menu->AppendODMenu(0,
                           std::make_unique<CMenuXPButton>(100 + i, Icon(RGB(0xE0, 0x90, 0x20))));
        if (i % 6 == 5) menu->Break();
    }
    return menu;
}

struct MenuTest : WindowTest {};

TEST(KeyHelper, AcceleratorTexts) {
    struct Case {
        unsigned char flags;
        unsigned short key;
        const char* text;
    } cases[] = {
        {FVIRTKEY | FCONTROL | FSHIFT, 0x74, "Ctrl+Shift+F5"},
        {FVIRTKEY | FALT | FCONTROL, 'S', "Ctrl+Alt+S"},
        {FVIRTKEY, 0x2E, "Delete"},
        {FCONTROL, 'x', "Ctrl+x"},
        {FSHIFT, 27, "Shift+"},
        {0, 27, ""},
    };
    for (const Case& c : cases) {
        ACCEL accel{c.flags, c.key, 1};
        std::string out = "stale";
        CBCGKeyHelper(&accel).Format(out);
        EXPECT_EQ(out, c.text);
    }
    std::string none = "stale";
    CBCGKeyHelper().Format(none);
    EXPECT_EQ(none, "");

    std::string names;
    CBCGKeyHelper::AppendKeyName(names, 0x11, false);
    CBCGKeyHelper::AppendKeyName(names, 0x21, true);
    EXPECT_EQ(names, "Ctrl+Page up");
}

TEST_F(MenuTest, AppendingSetsTheBreaks) {
    CMenuXP menu;
    EXPECT_FALSE(menu.AppendODMenu(0, std::make_unique<CMenuXPText>(1, "x"))); // not created
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendSideBar(std::make_unique<CMenuXPSideBar>(18, "T"));
    ACCEL accel{FVIRTKEY | FCONTROL | FSHIFT, 0x74, 0};
    menu.AppendODMenu(MF_CHECKED, std::make_unique<CMenuXPText>(1, "Open"), &accel);
    menu.Break();
    menu.AppendODMenu(0, std::make_unique<CMenuXPText>(2, "Next column"));
    menu.Break();
    menu.AppendSeparator(); // clears the pending break
    menu.AppendODMenu(0, std::make_unique<CMenuXPText>(3, "Same column"));
    menu.BreakBar();
    menu.AppendODMenu(0, std::make_unique<CMenuXPText>(4, "Behind a bar"));
    const auto& e = menu.Entries();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].flags, MF_OWNERDRAW | MF_SEPARATOR);
    EXPECT_EQ(e[1].flags, MF_OWNERDRAW | MF_CHECKED | MF_MENUBREAK);
    EXPECT_EQ(e[1].item->text, "Open\tCtrl+Shift+F5");
    EXPECT_EQ(e[2].flags, MF_OWNERDRAW | MF_MENUBREAK);
    EXPECT_EQ(e[3].flags, MF_OWNERDRAW | MF_SEPARATOR);
    EXPECT_EQ(e[4].flags, MF_OWNERDRAW);
    EXPECT_EQ(e[5].flags, MF_OWNERDRAW | MF_MENUBARBREAK);
    EXPECT_EQ(menu.FindMenuOfItem(4), &menu);
    EXPECT_EQ(menu.FindMenuOfItem(9), nullptr);
}

TEST_F(MenuTest, MeasuresAndMnemonics) {
    CMenuXP menu;
    menu.CreatePopupMenu();
    const platform::FontRequest bold{"\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9", -12, platform::FW_BOLD};
    const CSize text = platform::Font(bold).MeasureText("Settings");
    EXPECT_EQ(menu.MeasureItem(CMenuXPSideBar(18, "T")), CSize(18, 0));
    EXPECT_EQ(menu.MeasureItem(CMenuXPSeparator()), CSize(0, 6));
    EXPECT_EQ(menu.MeasureItem(CMenuXPText(1, "Settings")),
              CSize(text.cx + 2 * 16 + 12, std::max(text.cy, 20)));
    EXPECT_EQ(menu.MeasureItem(CMenuXPButton(1, Icon(0))), CSize(20, 20));

    menu.AppendODMenu(0, std::make_unique<CMenuXPText>(1, "&Open"));
    menu.AppendODMenu(0, std::make_unique<CMenuXPText>(2, "&Save"));
    menu.AppendODMenu(0, std::make_unique<CMenuXPText>(3, "Save &as"));
    menu.AppendODMenu(0, std::make_unique<CMenuXPText>(4, "S&&o"));
    menu.AppendODMenu(0, std::make_unique<CMenuXPText>(5, "&Sort"));
    EXPECT_EQ(CMenuXP::HandleMenuChar('o', 0, &menu), (2L << 16) | 0);
    EXPECT_EQ(CMenuXP::HandleMenuChar('s', 0, &menu, -1), (3L << 16) | 1);
    EXPECT_EQ(CMenuXP::HandleMenuChar('s', 0, &menu, 1), (3L << 16) | 4);
    EXPECT_EQ(CMenuXP::HandleMenuChar('S', 0, &menu, 4), (3L << 16) | 1); // wraps to the first
    EXPECT_EQ(CMenuXP::HandleMenuChar('a', 0, &menu), (2L << 16) | 2);
    EXPECT_EQ(CMenuXP::HandleMenuChar('z', 0, &menu), 0);
}

TEST(MenuGradient, StartAtTheBottomEndAtTheTop) {
    const MenuPicture g =
        CMenuXP::CreateGradientBitmap(RGB(0, 0, 0), RGB(255, 100, 10), 3, 512, 0, 256);
    EXPECT_EQ(g.At(0, 511), RGB(0, 0, 0));
    EXPECT_EQ(g.At(2, 0), RGB(255, 100, 10));
    EXPECT_EQ(g.At(1, 255), RGB(128, 50, 5)); // entry 128 of 256, rounded
    const MenuPicture across =
        CMenuXP::CreateGradientBitmap(RGB(0, 0, 0), RGB(0, 0, 255), 256, 1, 2, 9999);
    EXPECT_EQ(across.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(across.At(255, 0), RGB(0, 0, 255));
    EXPECT_TRUE(CMenuXP::CreateGradientBitmap(0, 0, 0, 5, 0, 256).IsEmpty());
    EXPECT_TRUE(CMenuXP::CreateGradientBitmap(0, 0, 5, 5, 4, 256).IsEmpty());

    // Diagonal ramps of 256 steps on 128 x 128: the bottom row walks entries 0 to 127, the top
    // row 127 to 254; type 3 walks each row the other way.
    const COLORREF black = RGB(0, 0, 0), blue = RGB(0, 0, 255);
    const MenuPicture d1 = CMenuXP::CreateGradientBitmap(black, blue, 128, 128, 1, 256);
    const MenuPicture d3 = CMenuXP::CreateGradientBitmap(black, blue, 128, 128, 3, 256);
    struct Case {
        const MenuPicture& picture;
        int x, y, entry;
    } cases[] = {
        {d1, 0, 127, 0},   {d1, 127, 127, 127}, {d1, 0, 0, 127},   {d1, 127, 0, 254},
        {d3, 127, 127, 0}, {d3, 0, 127, 127},   {d3, 127, 0, 127}, {d3, 0, 0, 254},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBValue(c.picture.At(c.x, c.y)), c.entry) << c.x << "," << c.y;
}

TEST_F(MenuTest, EmoticonsStandInColumnsOfSixBesideTheSideBar) {
    auto menu = EmoticonMenu(60);
    CMenuXPPopup popup(*menu);
    ASSERT_TRUE(popup.Open(TPM_BOTTOMALIGN, CPoint(300, 700), nullptr));
    const auto& r = popup.EntryRects();
    EXPECT_EQ(r[0].left, CMenuXPPopup::kFrame);
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        const CRect b = r[static_cast<std::size_t>(i + 1)];
        EXPECT_EQ(b.top, CMenuXPPopup::kFrame + (i % 6) * 20);
        EXPECT_EQ(b.Width(), 20);
        // Each column begins after the previous one and the gap; the first after the side bar.
        const int column = i / 6;
        EXPECT_EQ(b.left, CMenuXPPopup::kFrame + 18 + CMenuXPPopup::kColumnGap +
                              column * (20 + CMenuXPPopup::kColumnGap));
    }
    EXPECT_EQ(popup.Content().Height(), 120);
    // Bottom-aligned at the point.
    EXPECT_EQ(popup.GetWindowRect().bottom, 700);
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The popup made and painted, without tracking it.
WindowPicture Picture(CMenuXPPopup& popup) {
    popup.Show(true);
    popup.UpdateWindow();
    WindowPicture picture = popup.Grab();
    popup.Show(false);
    return picture;
}

TEST_F(MenuTest, SideBarGradientAndTitle) {
    auto menu = ProgramMenu("Ab");
    for (int i = 0; i < 8; ++i)
        menu->AppendODMenu(0, std::make_unique<CMenuXPText>(i + 1, "Entry " + std::to_string(i)));
    CMenuXPPopup popup(*menu);
    ASSERT_TRUE(popup.Open(0, CPoint(100, 100), nullptr));
    const WindowPicture p = Picture(popup);
    const CRect c = popup.Content();
    const int x = c.left + 19; // right of the title's ink
    EXPECT_EQ(p.At(x, c.bottom - 1), kStart);
    // The ramp has 256 steps and the bar is shorter: its top row is one step short of the end.
    EXPECT_TRUE(Near(p.At(x, c.top), kEnd, 1));
    EXPECT_FALSE(Near(p.At(x, c.top + c.Height() / 2), kEnd, 20));
    // The side bar reaches over the column gap, so the entries touch it.
    EXPECT_TRUE(Near(p.At(c.left + 18 + 2, c.top), kEnd, 1));
    // The title's dark ink stands at the bottom, in the bar's left part, and reads upwards:
    // none of it in the upper half.
    int inkBottom = 0, inkTop = 0;
    for (int y = c.top; y < c.bottom; ++y) {
        for (int xx = c.left; xx < c.left + 21; ++xx) {
            const COLORREF px = p.At(xx, y);
            const bool dark = GetRValue(px) < 0x10 && GetGValue(px) < 0x30 && GetBValue(px) < 0x20;
            if (!dark) continue;
            (y > (c.top + c.bottom) / 2 ? inkBottom : inkTop)++;
            EXPECT_GE(xx, c.left + 2);
            EXPECT_LT(y, c.bottom - 4);
        }
    }
    EXPECT_GT(inkBottom, 10);
    EXPECT_EQ(inkTop, 0);
}

TEST_F(MenuTest, ChecksIconsAndDisabledEntries) {
    auto menu = ProgramMenu();
    menu->AppendODMenu(MF_CHECKED, std::make_unique<CMenuXPText>(1, "Checked"));
    menu->AppendODMenu(MF_CHECKED,
                       std::make_unique<CMenuXPText>(2, "Checked icon", Icon(RGB(0, 0x80, 0))));
    menu->AppendODMenu(MF_GRAYED, std::make_unique<CMenuXPText>(3, "Disabled"));
    menu->AppendODMenu(0, std::make_unique<CMenuXPText>(4, "Plain"));
    CMenuXPPopup popup(*menu);
    ASSERT_TRUE(popup.Open(0, CPoint(100, 100), nullptr));
    // The disabled entry under the mouse: selected, yet it keeps the background.
    SendMessage(popup.Handle(), Message{WM_MOUSEMOVE, 0,
                                        MakeLParam(popup.EntryRects()[3].left + 40,
                                                   popup.EntryRects()[3].top + 5)});
    ASSERT_EQ(popup.Selected(), 3);
    const WindowPicture p = Picture(popup);

    // The check mark: black strokes inside the 8 x 8 box centred in the icon cell, none
    // outside it.
    const CRect checked = popup.EntryRects()[1];
    const CRect cell(checked.left + 2, checked.top + 2, checked.left + checked.Height() - 2,
                     checked.bottom - 2);
    const int bx = cell.left + (cell.Width() - 8) / 2;
    const int by = cell.top + (cell.Height() - 8) / 2;
    int inside = 0, outside = 0;
    for (int y = checked.top + 1; y < checked.bottom - 1; ++y) {
        for (int x = checked.left + 1; x < checked.left + checked.Height() - 1; ++x) {
            if (p.At(x, y) != RGB(0, 0, 0)) continue;
            (x >= bx && x < bx + 8 && y >= by && y < by + 8 ? inside : outside)++;
        }
    }
    EXPECT_GE(inside, 15);
    EXPECT_EQ(outside, 0);
    // Three strokes, each one pixel lower: the mark's lowest point is two rows below a
    // single stroke's.
    EXPECT_EQ(p.At(bx + 2, by + 5), RGB(0, 0, 0));
    EXPECT_EQ(p.At(bx + 2, by + 7), RGB(0, 0, 0));

    // A checked entry with an icon: the cell drawn as a selection bar in the flat look, and
    // the icon in it.
    const CRect withIcon = popup.EntryRects()[2];
    EXPECT_EQ(p.At(withIcon.left, withIcon.top + 5), RGB(0, 0, 0)); // the bar's frame
    EXPECT_EQ(p.At(withIcon.left + 1, withIcon.top + 1), kBar);
    EXPECT_EQ(p.At(withIcon.left + 10, withIcon.top + 10), RGB(0, 0x80, 0));

    const CRect disabled = popup.EntryRects()[3];
    EXPECT_EQ(p.At(disabled.right - 2, disabled.top + 2), menucolors::kMenu);
    // Grey text (its smoothed edges lighter still, nothing as dark as enabled text) over a
    // white copy one pixel lower right.
    bool grey = false, black = false, embossed = false;
    for (int y = disabled.top; y < disabled.bottom; ++y) {
        for (int x = disabled.left; x < disabled.right; ++x) {
            const int r = GetRValue(p.At(x, y));
            grey |= r < 0xC0 && r >= GetRValue(menucolors::kGrayText);
            black |= r < GetRValue(menucolors::kGrayText);
            embossed |= r > 0xF8; // lighter than the background
        }
    }
    EXPECT_TRUE(grey);
    EXPECT_FALSE(black);
    EXPECT_TRUE(embossed);
}

TEST_F(MenuTest, TabSplitsTheCaption) {
    // Ink of the text colour in the left and the right half of each entry's text area.
    struct Case {
        const char* text;
        bool left, right;
    } cases[] = {
        {"Left\tRight", true, true},
        {"Left\t", true, false},
        {"\tRight", false, false},
        {"Left", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto menu = ProgramMenu();
        menu->AppendODMenu(0, std::make_unique<CMenuXPText>(1, "A long caption to make room"));
        menu->AppendODMenu(0, std::make_unique<CMenuXPText>(2, c.text));
        CMenuXPPopup popup(*menu);
        ASSERT_TRUE(popup.Open(0, CPoint(100, 100), nullptr));
        const WindowPicture p = Picture(popup);
        const CRect r = popup.EntryRects()[2];
        const int textLeft = r.left + r.Height() + 2;
        const int middle = (textLeft + r.right - 16) / 2;
        bool left = false, right = false;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = textLeft; x < r.right - 16; ++x) {
                if (GetRValue(p.At(x, y)) > 0x80) continue;
                (x < middle ? left : right) = true;
            }
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

// Runs `input` once the menu's loop runs, and tracks the menu.
int TrackWith(CMenuXP& menu, std::function<void(CMenuXPPopup&)> input, unsigned autoCloseMs = 0) {
    QTimer::singleShot(0, [input] {
        if (CMenuXPPopup* popup = CMenuXPPopup::Active()) input(*popup);
    });
    return menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 200, 200, nullptr, autoCloseMs);
}

void Key(CMenuXPPopup& popup, unsigned vk) {
    SendMessage(popup.Handle(), Message{WM_KEYDOWN, vk, 1});
}

// Five entries in two columns: a mnemonic, a disabled entry and a separator in the first.
std::unique_ptr<CMenuXP> TwoColumnMenu() {
    auto menu = ProgramMenu();
    menu->AppendODMenu(0, std::make_unique<CMenuXPText>(11, "&First"));
    menu->AppendODMenu(MF_GRAYED, std::make_unique<CMenuXPText>(12, "Disabled"));
    menu->AppendSeparator();
    menu->AppendODMenu(0, std::make_unique<CMenuXPText>(13, "Third"));
    menu->Break();
    menu->AppendODMenu(0, std::make_unique<CMenuXPText>(14, "Beside"));
    menu->AppendODMenu(0, std::make_unique<CMenuXPText>(15, "Below it"));
    return menu;
}

// An input to a tracked menu and the command it ends with (0: none).
struct TrackCase {
    const char* name;
    std::function<void(CMenuXPPopup&)> input;
    int result;
};

std::vector<TrackCase> TrackCases() {
    return {
        {"Down, Enter",
         [](CMenuXPPopup& p) {
             Key(p, VK_DOWN);
             Key(p, VK_RETURN);
         },
         11},
        {"Down over the disabled entry and the separator",
         [](CMenuXPPopup& p) {
             for (unsigned vk : {VK_DOWN, VK_DOWN, VK_DOWN})
                 Key(p, vk);
             Key(p, VK_RETURN);
         },
         13},
        {"Enter on a disabled entry does nothing",
         [](CMenuXPPopup& p) {
             Key(p, VK_DOWN);
             Key(p, VK_DOWN);
             Key(p, VK_RETURN);
             Key(p, VK_DOWN);
             Key(p, VK_RETURN);
         },
         13},
        {"Up wraps to the last",
         [](CMenuXPPopup& p) {
             Key(p, VK_UP);
             Key(p, VK_RETURN);
         },
         15},
        {"Right goes to the nearest entry of the next column",
         [](CMenuXPPopup& p) {
             Key(p, VK_DOWN);
             Key(p, VK_DOWN);
             Key(p, VK_RIGHT);
             Key(p, VK_RETURN);
         },
         15},
        {"Left from the first column stays",
         [](CMenuXPPopup& p) {
             Key(p, VK_HOME);
             Key(p, VK_LEFT);
             Key(p, VK_RETURN);
         },
         11},
        {"mnemonic",
         [](CMenuXPPopup& p) {
             SendMessage(p.Handle(), Message{WM_CHAR, 'f', 1});
         },
         11},
        {"click on an entry",
         [](CMenuXPPopup& p) {
             const CRect r = p.EntryRects()[4];
             Release(p, CPoint(r.left + 5, r.top + 5));
         },
         13},
        {"click on the disabled entry, then Escape",
         [](CMenuXPPopup& p) {
             const CRect r = p.EntryRects()[2];
             Release(p, CPoint(r.left + 5, r.top + 5));
             QTimer::singleShot(0, [&p] { QTest::keyClick(NativeOf(p), Qt::Key_Escape); });
         },
         0},
        {"press outside", [](CMenuXPPopup& p) { Press(p, CPoint(-30, -30)); }, 0},
        {"Escape", [](CMenuXPPopup& p) { QTest::keyClick(NativeOf(p), Qt::Key_Escape); }, 0},
        {"the auto-close timer's message",
         [](CMenuXPPopup& p) {
             Key(p, VK_DOWN);
             PostMessage(p.Handle(), Message{WM_TIMER, CMenuXP::kAutoCloseTimer, 0});
         },
         0},
    };
}

TEST_F(MenuTest, HowATrackedMenuEnds) {
    for (const TrackCase& c : TrackCases()) {
        SCOPED_TRACE(c.name);
        auto menu = TwoColumnMenu();
        EXPECT_EQ(TrackWith(*menu, c.input), c.result);
        EXPECT_EQ(CMenuXPPopup::Active(), nullptr);
        Settle();
    }
}

TEST_F(MenuTest, AutoCloseEndsWithoutAChoice) {
    auto menu = EmoticonMenu(12);
    bool selected = false;
    // A selection alone does not keep the menu open.
    EXPECT_EQ(TrackWith(
                  *menu,
                  [&](CMenuXPPopup& p) {
                      Key(p, VK_DOWN);
                      selected = p.Selected() == 1;
                  },
                  30),
              0);
    EXPECT_TRUE(selected);
    EXPECT_EQ(CMenuXP::kDefaultAutoCloseMs, 5000u);
}

TEST_F(MenuTest, OwnerGoneWhileTheMenuIsOpen) {
    auto owner = std::make_unique<Recorder>();
    ASSERT_TRUE(owner->CreateTopLevel(CRect(0, 0, 50, 50)));
    owner->Show(true);
    owner->onMessage = [&](const Message& m, bool& taken) -> std::intptr_t {
        if (m.id != WM_APP) return 0;
        taken = true;
        owner->Destroy(); // as a packet that closes the window would
        return 0;
    };
    PostMessage(owner->Handle(), Message{WM_APP, 0, 0});
    auto menu = EmoticonMenu(6);
    EXPECT_EQ(menu->TrackPopupMenu(TPM_RETURNCMD, 20, 20, owner.get()), 0);
    EXPECT_EQ(CMenuXPPopup::Active(), nullptr);
    Settle();
}

TEST_F(MenuTest, WithoutReturnCmdTheOwnerGetsTheCommand) {
    Recorder owner;
    ASSERT_TRUE(owner.CreateTopLevel(CRect(0, 0, 50, 50)));
    auto menu = EmoticonMenu(6);
    std::uintptr_t command = 0;
    owner.onMessage = [&](const Message& m, bool&) -> std::intptr_t {
        if (m.id == WM_COMMAND) command = m.wParam;
        return 0;
    };
    QTimer::singleShot(0, [] {
        if (CMenuXPPopup* p = CMenuXPPopup::Active()) {
            Key(*p, VK_DOWN);
            Key(*p, VK_DOWN);
            Key(*p, VK_RETURN);
        }
    });
    EXPECT_EQ(menu->TrackPopupMenu(0, 20, 20, &owner), 1);
    Settle();
    EXPECT_EQ(command, 101u);
    owner.Destroy();
}

// One step of a script played against a tracked menu: it acts once `ready` holds.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

// Plays the steps from the loop, each once its condition holds. The next step is armed before
// a step acts, since the act may open a sub-menu and so run a nested loop until it ends.
// `played` counts the steps that acted; it is cleared to -1 to stop the rest.
void PlaySteps(std::shared_ptr<std::vector<Step>> steps, std::shared_ptr<int> played,
               std::size_t next = 0) {
    if (next >= steps->size()) return;
    QTimer::singleShot(5, [steps, played, next] {
        if (*played < 0) return;
        const Step& step = (*steps)[next];
        if (step.ready && !step.ready()) {
            PlaySteps(steps, played, next);
            return;
        }
        PlaySteps(steps, played, next + 1);
        ++*played;
        step.act();
    });
}

// How many menus are open: the tracked one and the sub-menus above it.
int Depth() {
    int depth = 0;
    for (CMenuXPPopup* p = CMenuXPPopup::Active(); p; p = p->Parent())
        ++depth;
    return depth;
}

CMenuXPPopup& Top() {
    return *CMenuXPPopup::Active();
}

CPoint Middle(const CRect& r) {
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Entries: 0 side bar, 1 "First" (11), 2 "More" with a sub-menu of "Inner one" (21) and
// "Inner two" (22), 3 "Last" (13).
std::unique_ptr<CMenuXP> MenuWithSubMenu() {
    auto menu = ProgramMenu();
    menu->AppendODMenu(0, std::make_unique<CMenuXPText>(11, "First"));
    auto sub = std::make_unique<CMenuXP>();
    sub->CreatePopupMenu();
    sub->AppendODMenu(0, std::make_unique<CMenuXPText>(21, "Inner one"));
    sub->AppendODMenu(0, std::make_unique<CMenuXPText>(22, "Inner two"));
    menu->AppendODPopup(0, std::move(sub), std::make_unique<CMenuXPText>(12, "More"));
    menu->AppendODMenu(0, std::make_unique<CMenuXPText>(13, "Last"));
    return menu;
}

TEST_F(MenuTest, SubMenusOpenAndEndTheMenu) {
    const auto open = [] { return Depth() == 2; };
    const auto root = [] { return Depth() == 1; };
    const auto entry = [](int index) { return Middle(Top().EntryRects()[index]); };
    const auto keys = [](std::vector<unsigned> vks) {
        return [vks] {
            for (unsigned vk : vks)
                Key(Top(), vk);
        };
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int result;
    } cases[] = {
        {"resting on the entry opens it, a click in it chooses",
         {{root, [&] { MoveMouse(Top(), entry(2)); }}, {open, [&] { Release(Top(), entry(1)); }}},
         22},
        {"a click on the entry opens it, keys choose",
         {{root, [&] { Release(Top(), entry(2)); }}, {open, keys({VK_DOWN, VK_RETURN})}},
         21},
        {"Right opens it",
         {{root, keys({VK_DOWN, VK_DOWN, VK_RIGHT})}, {open, keys({VK_UP, VK_RETURN})}},
         22},
        {"Escape in the sub-menu closes both",
         {{root, [&] { Release(Top(), entry(2)); }},
          {open, [] { QTest::keyClick(NativeOf(Top()), Qt::Key_Escape); }}},
         0},
        {"a press outside closes both",
         {{root, [&] { Release(Top(), entry(2)); }},
          {open, [] { Press(Top(), CPoint(-300, -300)); }}},
         0},
        {"the auto-close timer closes both",
         {{root, [&] { Release(Top(), entry(2)); }},
          {open,
           [] {
               PostMessage(Top().Parent()->Handle(),
                           Message{WM_TIMER, CMenuXP::kAutoCloseTimer, 0});
           }}},
         0},
        {"Left goes back to the parent",
         {{root, [&] { Release(Top(), entry(2)); }},
          {open, keys({VK_LEFT})},
          {root, keys({VK_DOWN, VK_RETURN})}},
         13},
        {"the mouse onto another entry of the parent closes the sub-menu",
         {{root, [&] { Release(Top(), entry(2)); }},
          {open,
           [] {
               CMenuXPPopup& parent = *Top().Parent();
               MoveMouse(parent, Middle(parent.EntryRects()[3]));
           }},
          {root, [&] { Release(Top(), entry(3)); }}},
         13},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto menu = MenuWithSubMenu();
        auto played = std::make_shared<int>(0);
        PlaySteps(std::make_shared<std::vector<Step>>(c.steps), played);
        // The auto-close delay ends a script that stalls, but the menu must end well before.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(menu->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 200, 200, nullptr, 4000),
                  c.result);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
        EXPECT_EQ(*played, static_cast<int>(c.steps.size()));
        *played = -1;
        EXPECT_EQ(CMenuXPPopup::Active(), nullptr);
        Settle();
    }
}

TEST_F(MenuTest, SubMenuOpensBesideItsEntry) {
    auto menu = MenuWithSubMenu();
    CRect parentRect, childRect;
    CPoint entryTop;
    QTimer::singleShot(0, [&] {
        Key(Top(), VK_DOWN);
        Key(Top(), VK_DOWN);
        QTimer::singleShot(0, [&] {
            CMenuXPPopup& child = Top();
            if (!child.Parent()) return;
            childRect = child.GetWindowRect();
            parentRect = child.Parent()->GetWindowRect();
            entryTop = child.Parent()->ClientToScreen(child.Parent()->EntryRects()[2].TopLeft());
            Key(child, VK_DOWN);
            Key(child, VK_RETURN);
        });
        Key(Top(), VK_RETURN);
    });
    EXPECT_EQ(menu->TrackPopupMenu(TPM_RETURNCMD, 100, 100, nullptr, 4000), 21);
    EXPECT_EQ(childRect.left, parentRect.right);
    EXPECT_EQ(childRect.top + CMenuXPPopup::kFrame, entryTop.y);
}

TEST_F(MenuTest, AnEntryWithASubMenuShowsTheArrow) {
    auto menu = MenuWithSubMenu();
    CMenuXPPopup popup(*menu);
    ASSERT_TRUE(popup.Open(0, CPoint(100, 100), nullptr));
    const WindowPicture picture = Picture(popup);
    // The arrow's point column: dark in the entry with a sub-menu only.
    const auto arrowShown = [&](int index) {
        const CRect r = popup.EntryRects()[static_cast<std::size_t>(index)];
        const int middle = (r.top + r.bottom) / 2;
        return picture.At(r.right - 10, middle) == menucolors::kMenuText &&
               picture.At(r.right - 10, middle - 3) == menucolors::kMenuText &&
               picture.At(r.right - 7, middle) == menucolors::kMenuText;
    };
    EXPECT_FALSE(arrowShown(1));
    EXPECT_TRUE(arrowShown(2));
}

} // namespace
