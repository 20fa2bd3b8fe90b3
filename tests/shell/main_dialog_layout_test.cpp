// The main dialog laid out from the default skin: every control where the skin description
// puts it (read by pixels), a control the skin leaves out or cannot dress, the marquee's link
// handed to the browser launcher, and the menus of the command buttons.
#include "foundation/crypt_ini_file.h"
#include "foundation/web_page_thread.h"
#include "lobby/friend_list.h"
#include "shell/forwarding_services.h"
#include "shell/main_dialog.h"
#include "skin/menu_xp_popup.h"
#include "skin/sound_devices.h"

#include "skin/control_edge.h"
#include "skin/default_skin.h"
#include "skin/highlight_colours.h"
#include "skin/screenshot_layout.h"
#include "support/pump.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QPalette>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace platform;
using namespace screenshot;
using testsupport::PumpUntil;

constexpr char kSection[] = "Qinvar16";

// The main dialog with its controls and nothing else of its start-up; the links it opens go to
// a launcher of the test's own.
class LaidOutDialog : public CQinvar16Dlg {
public:
    std::uint32_t mask = 0;
    std::vector<std::string> urls;
    CWebPageThread* launcher = nullptr;
    // Runs once the menu's loop runs (then the menu is left to end as it will).
    std::function<void(CMenuXPPopup&)> onMenu;
    int menuResult = -1;
    // The friend list's start fails as if its window could not be made.
    bool friendListFails = false;

protected:
    bool OnInitDialog() override {
        const bool result = CSkinDialog::OnInitDialog();
        mask = Controls().LoadSkin();
        return result;
    }

private:
    class TestServices : public shelltest::ForwardingServices {
    public:
        explicit TestServices(LaidOutDialog& dialog) : ForwardingServices(dialog), d_(dialog) {}
        void OpenUrl(const std::string& url) override {
            d_.urls.push_back(url);
            if (d_.launcher) d_.launcher->OpenUrl(url, false, 0);
        }
        int TrackMenu(CMenuXP& menu, unsigned flags, CPoint at) override {
            if (d_.onMenu) {
                auto look = d_.onMenu;
                QTimer::singleShot(0, [look] {
                    if (CMenuXPPopup* popup = CMenuXPPopup::Active()) look(*popup);
                });
            }
            d_.menuResult = ForwardingServices::TrackMenu(menu, flags, at);
            return d_.menuResult;
        }
        bool LoadFriendListSettings() override {
            return !d_.friendListFails && ForwardingServices::LoadFriendListSettings();
        }

    private:
        LaidOutDialog& d_;
    };

    TestServices services_{*this};
};

struct MainDialogLayout : skintest::DefaultSkin {
    void SetUp() override {
        skintest::DefaultSkin::SetUp();
        // The program data: where the menus' wait and the route service come from.
        ASSERT_NE(g_ConfigStore.Load("Brambly", store.File("Qinvar16.sys")), 0);
        g_ConfigStore.WriteString("System", "RouteUrl", "http://127.0.0.1:7880/");
        g_strAccount.clear();
    }
    void TearDown() override {
        g_ConfigStore.Load("Brambly", "");
        skintest::DefaultSkin::TearDown();
    }
    std::unique_ptr<LaidOutDialog> Make(bool friendListFails = false) {
        auto dialog = std::make_unique<LaidOutDialog>();
        dialog->friendListFails = friendListFails;
        EXPECT_TRUE(dialog->Create());
        dialog->Show(true);
        return dialog;
    }
    testsupport::TempDir store;
};

// A button's place and the strip frame it shows at rest.
struct ButtonPlace {
    int id;
    const char* name;
    int frame; // 0 at rest (a switch that is on); 4 for a switch that is off
};
const ButtonPlace kButtons[] = {
    {CQinvar16Dlg::IDC_HOMEPAGE, "HomePage", 0},
    {CQinvar16Dlg::IDC_ABOUT, "About", 0},
    {CQinvar16Dlg::IDC_MINIMIZE, "Minimize", 0},
    {CQinvar16Dlg::IDC_EXIT, "Exit", 0},
    {CQinvar16Dlg::IDC_BUYPOINT, "BuyPoint", 0},
    {CQinvar16Dlg::IDC_SYSTEMMENU, "SystemMenu", 0},
    {CQinvar16Dlg::IDC_SELECTROLE, "SelectRole", 0},
    {CQinvar16Dlg::IDC_SELECTSAY, "SelectSay", 0},
    {CQinvar16Dlg::IDC_SENDCHAT, "SendChat", 0},
    {CQinvar16Dlg::IDC_SELECTICON, "SelectIcon", 0},
    {CQinvar16Dlg::IDC_MUSICMUTE, "MusicMute", 0},
    {CQinvar16Dlg::IDC_WAVEMUTE, "WaveMute", 4},
};

std::string Key(const char* name, const char* what) {
    return std::string(name) + what;
}

TEST_F(MainDialogLayout, EveryControlStandsWhereTheSkinPutsIt) {
    // Music on, effects off: the switches show it.
    g_SoundSwitches.midiDevice = g_SoundSwitches.waveDevice = true;
    g_SoundSwitches.midiOn = true;
    g_SoundSwitches.waveOn = false;
    auto dialog = Make();
    g_SoundSwitches = SoundSwitches();
    EXPECT_EQ(dialog->mask, 0u);
    EXPECT_EQ(dialog->GetClientRect(), CRect(0, 0, 800, 600));
    dialog->Controls().ShowClock("12:34:56");
    dialog->Controls().ChatInput().SetText("hello");
    // The marquee's greeting scrolled well into view, then held still.
    dialog->Controls().Marquee().SetSpeed(0);
    for (int i = 0; i < 5000 && dialog->Controls().Marquee().GetPosition() > 40; ++i)
        dialog->Controls().Marquee().Tick();
    Settle();

    std::vector<std::unique_ptr<CImage>> strips;
    Layout layout;
    layout.size = CSize(800, 600);
    std::unique_ptr<CImage> skin = SkinPicture(kSection, "SkinBmp");
    ASSERT_TRUE(skin);
    layout.skin = skin.get();
    for (const ButtonPlace& b : kButtons) {
        strips.push_back(SkinPicture(kSection, Key(b.name, "Bmp").c_str()));
        ASSERT_TRUE(strips.back()) << b.name;
        const CRect place = SkinPlace(kSection, Key(b.name, "Position").c_str());
        EXPECT_TRUE(dialog->Controls().Button(b.id)->IsVisible()) << b.name;
        layout.parts.push_back(
            BitmapPart(b.name, place, *strips.back(), CPoint(0, b.frame * place.Height())));
    }
    layout.parts.push_back(LabelPart("clock", SkinPlace(kSection, "TimePosition"),
                                     g_SkinIni.GetColor(kSection, "TimeBackColor", 0),
                                     g_SkinIni.GetColor(kSection, "TimeTextColor", 0)));
    layout.parts.push_back(LabelPart("chat input", SkinPlace(kSection, "ChatInputPosition"),
                                     g_SkinIni.GetColor(kSection, "ChatInputBackColor", 0),
                                     g_SkinIni.GetColor(kSection, "ChatInputTextColor", 0)));
    layout.parts.push_back(LabelPart("marquee", SkinPlace(kSection, "MarqueePosition"),
                                     g_SkinIni.GetColor(kSection, "MarqueeBackColor", 0),
                                     RGB(0, 255, 0)));
    layout.parts.push_back(DrawnPart("music slider", SkinPlace(kSection, "MusicSliderPosition")));
    layout.parts.push_back(DrawnPart("wave slider", SkinPlace(kSection, "WaveSliderPosition")));
    layout.parts.push_back(DrawnPart("friend tree", SkinPlace(kSection, "FriendListPosition")));
    // The banners and the notice label stay hidden until there is something to show: the
    // skin's panes show there.
    for (int i = 0; i < CQinvar16Dlg::kBannerCount; ++i)
        EXPECT_FALSE(dialog->Controls().Banner(i).IsVisible());
    EXPECT_FALSE(dialog->Controls().NoticeLabel().IsVisible());

    const WindowPicture picture = dialog->Grab();
    ExpectLayout("main dialog", picture, layout);
    Shoot("main_dialog", picture, dialog->GetWindowRegion());
}

TEST_F(MainDialogLayout, AControlLeftOutOrUndressedIsNotShown) {
    struct Case {
        const char* name;
        int id;
        const char* key;
        const char* value;
        std::uint32_t bit; // expected in the mask
    } cases[] = {
        {"About", CQinvar16Dlg::IDC_ABOUT, "AboutPosition", "", 0},
        {"About", CQinvar16Dlg::IDC_ABOUT, "AboutBmp", "no_such_picture.bmp", 0x8},
        {"SendChat", CQinvar16Dlg::IDC_SENDCHAT, "SendChatBmp", "", 0x400},
        {"WaveMute", CQinvar16Dlg::IDC_WAVEMUTE, "WaveMuteBmp", "no_such_picture.bmp",
         CQinvar16Dlg::kFailWave},
    };
    const std::unique_ptr<CImage> skin = SkinPicture(kSection, "SkinBmp");
    ASSERT_TRUE(skin);
    for (const Case& c : cases) {
        const std::string original = g_SkinIni.GetString(kSection, c.key, "");
        const CRect place = SkinPlace(kSection, Key(c.name, "Position").c_str());
        OverrideSkin(kSection, c.key, c.value);
        auto dialog = Make();
        EXPECT_EQ(dialog->mask, c.bit) << c.key;
        EXPECT_FALSE(dialog->Controls().Button(c.id)->IsVisible()) << c.key;
        // Where the button would stand, the window shows its own picture.
        const WindowPicture picture = dialog->Grab();
        const CPoint centre((place.left + place.right) / 2, (place.top + place.bottom) / 2);
        EXPECT_EQ(picture.At(centre.x, centre.y), skin->GetPixel(centre.x, centre.y)) << c.key;
        // The others are there all the same.
        EXPECT_TRUE(dialog->Controls().Button(CQinvar16Dlg::IDC_HOMEPAGE)->IsVisible()) << c.key;
        OverrideSkin(kSection, c.key, original);
    }
    // A skin without a picture of its own.
    OverrideSkin(kSection, "SkinBmp", "");
    EXPECT_EQ(Make()->mask, CQinvar16Dlg::kFailSkin);
}

TEST_F(MainDialogLayout, TheFriendListStartsWithTheControlsAndItsFailureIsReported) {
    auto dialog = Make();
    EXPECT_EQ(dialog->mask, 0u);
    EXPECT_TRUE(g_FriendList.IsCreated());
    EXPECT_EQ(g_FriendList.Parent(), dialog.get());
    dialog.reset();
    EXPECT_EQ(Make(true)->mask, CQinvar16Dlg::kFailFriendList);
}

// Installs a recording stand-in for the desktop's opener: each call's arguments go to a file.
class RecordingOpener {
public:
    RecordingOpener() {
        const std::string path = dir_.File("opener.sh");
        testsupport::WriteFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + dir_.File("calls") +
                                         "'\n");
        chmod(path.c_str(), 0755);
        setenv("QINVAR_URL_OPENER", path.c_str(), 1);
    }
    ~RecordingOpener() { unsetenv("QINVAR_URL_OPENER"); }
    std::string Calls() const {
        const std::string path = dir_.File("calls");
        return testsupport::FileExists(path) ? testsupport::ReadFile(path) : std::string();
    }

private:
    testsupport::TempDir dir_;
};

// The marquee holding one item, held still with the item in view; where a click meets the
// item and where it meets nothing.
struct MarqueeSpots {
    int on = -1, off = -1, y = 0;
};
MarqueeSpots ShowOneItem(CBannerStatic& marquee, const std::string& source) {
    marquee.SetSpeed(0);
    marquee.RemoveAllSegments();
    marquee.AddSegment(CColorText(source, 0xFF00, kUseButtonFace));
    for (int i = 0; i < 5000 && marquee.GetPosition() > 10; ++i)
        marquee.Tick();
    MarqueeSpots spots;
    spots.y = marquee.GetClientRect().Height() / 2;
    for (int x = 0; x < marquee.GetClientRect().Width(); ++x) {
        if (spots.on < 0 && marquee.HitTest(x, spots.y) == 0) spots.on = x;
        if (spots.off < 0 && marquee.HitTest(x, spots.y) < 0) spots.off = x;
    }
    return spots;
}

void ClickAt(Window& window, int x, int y) {
    SendMessage(window.Handle(), Message{WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y)});
    SendMessage(window.Handle(), Message{WM_LBUTTONUP, 0, MakeLParam(x, y)});
}

TEST_F(MainDialogLayout, AClickOnAMarqueeItemHandsItsLinkToTheBrowser) {
    RecordingOpener opener;
    CWebPageThread launcher;
    ASSERT_TRUE(launcher.Start(Hwnd{}, 0));
    auto dialog = Make();
    dialog->launcher = &launcher;
    const MarqueeSpots spots =
        ShowOneItem(dialog->Controls().Marquee(), "Spring cup\x01\x02http://127.0.0.1:7880/cup");
    ASSERT_GE(spots.on, 0);
    ASSERT_GE(spots.off, 0);

    // Outside every item: nothing is opened.
    ClickAt(dialog->Controls().Marquee(), spots.off, spots.y);
    Settle();
    EXPECT_TRUE(dialog->urls.empty());

    ClickAt(dialog->Controls().Marquee(), spots.on, spots.y);
    EXPECT_EQ(dialog->urls, (std::vector<std::string>{"http://127.0.0.1:7880/cup"}));
    EXPECT_TRUE(PumpUntil([&] { return !opener.Calls().empty(); }));
    EXPECT_EQ(opener.Calls(), "http://127.0.0.1:7880/cup\n");
    launcher.Stop();
}

TEST_F(MainDialogLayout, AMarqueeItemWhoseTailIsNoWebAddressOpensNothing) {
    auto dialog = Make();
    const MarqueeSpots spots = ShowOneItem(dialog->Controls().Marquee(), "Run me\x01\x02"
                                                                         "file:///etc/passwd");
    ASSERT_GE(spots.on, 0);
    ClickAt(dialog->Controls().Marquee(), spots.on, spots.y);
    Settle();
    EXPECT_TRUE(dialog->urls.empty());
}

// Whether an entry's caption is drawn in the ink of enabled entries (dark) or only greyed.
bool HasDarkText(const WindowPicture& picture, const CRect& entry) {
    // The caption starts past the icon column.
    for (int y = entry.top; y < entry.bottom; ++y)
        for (int x = entry.left + 24; x < entry.right; ++x) {
            const COLORREF c = picture.At(x, y);
            if (GetRValue(c) < 0x50 && GetGValue(c) < 0x50 && GetBValue(c) < 0x50) return true;
        }
    return false;
}

// Opens a button's menu and reads, for each entry that has a place, whether its caption is
// drawn in dark ink (offered) or only greyed; the menu then ends without a choice.
// The picture of each menu is written as main_dialog_menu_<name>.
std::vector<bool> OfferedEntries(LaidOutDialog& dialog, int button, const std::string& name) {
    std::vector<bool> dark;
    dialog.onMenu = [&](CMenuXPPopup& popup) {
        const WindowPicture picture = popup.Grab();
        for (const CRect& r : popup.EntryRects())
            if (r.Height() > 10) dark.push_back(HasDarkText(picture, r));
        Shoot("main_dialog_menu_" + name, picture, Region());
        popup.EndPopup(0);
    };
    SendMessage(dialog.Handle(), Message{WM_COMMAND, MakeWParam(button, 0), 0});
    dialog.onMenu = nullptr;
    return dark;
}

TEST_F(MainDialogLayout, TheCharacterMenuWithoutAnAccountGreysAllButTheOwnPhrases) {
    auto dialog = Make();
    // The entries (the side bar has no place of its own): the stock icons, FaceDIY, the
    // upload, then the own phrases.
    EXPECT_EQ(OfferedEntries(*dialog, CQinvar16Dlg::IDC_SELECTROLE, "role"),
              (std::vector<bool>{false, false, false, true}));
    // With an account the FaceDIY and upload entries are offered (no stock icons are loaded).
    g_strAccount = "alice";
    EXPECT_EQ(OfferedEntries(*dialog, CQinvar16Dlg::IDC_SELECTROLE, "role"),
              (std::vector<bool>{false, true, true, true}));
}

TEST_F(MainDialogLayout, TheInformationMenuGreysWhatNeedsTheConnection) {
    auto dialog = Make();
    // Feedback, buy time; connection time, points, time, serial, statistics; ranking, centre.
    EXPECT_EQ(OfferedEntries(*dialog, CQinvar16Dlg::IDC_SYSTEMMENU, "system"),
              (std::vector<bool>{true, false, false, false, false, false, false, true, true}));
}

TEST_F(MainDialogLayout, AMenuLeftAloneClosesByItsTimerWithoutACommand) {
    g_ConfigStore.WriteInt("Timer", "PopUpMenu", 150);
    auto dialog = Make();
    bool opened = false;
    dialog->onMenu = [&](CMenuXPPopup&) { opened = true; };
    const std::size_t popups = dialog->Children().PopupCount();
    SendMessage(dialog->Handle(),
                Message{WM_COMMAND, MakeWParam(CQinvar16Dlg::IDC_SYSTEMMENU, 0), 0});
    EXPECT_TRUE(opened);
    EXPECT_EQ(dialog->menuResult, 0);
    EXPECT_EQ(CMenuXPPopup::Active(), nullptr);
    // No route page was opened, no request went anywhere.
    EXPECT_EQ(dialog->Children().PopupCount(), popups);
    EXPECT_TRUE(dialog->urls.empty());
}

FriendEntry Entry(std::uint8_t state, const std::string& name, const std::string& server = {}) {
    FriendEntry entry;
    entry.state = state;
    entry.name = name;
    entry.remark = server;
    return entry;
}

TEST_F(MainDialogLayout, TheFriendTreeShowsEachEntryInItsGroup) {
    auto dialog = Make();
    CTreeCtrlEx& tree = dialog->Friends().FriendTree();
    const std::string friends = dialog->Friends().FriendGroupKey(1);
    const std::string blackList = dialog->Friends().FriendGroupKey(2);
    // "好友", "黑名單"
    EXPECT_EQ(friends, "\xA6\x6E\xA4\xCD");
    EXPECT_EQ(blackList, "\xB6\xC2\xA6\x57\xB3\xE6");

    // The own login record names no server, so "other" is another game server.
    FriendEntry here = Entry(kFriendOnline, "amy");
    FriendEntry there = Entry(kFriendOffline, "bob", "other");
    FriendEntry banned = Entry(kFriendBlackList, "cat", "other");
    dialog->Friends().RefreshFriendTree({&here, &there, &banned});
    ASSERT_NE(tree.FindPlayer("amy"), nullptr);
    EXPECT_EQ(tree.FindPlayer("amy")->text, "amy");
    EXPECT_EQ(tree.FindPlayer("bob")->text, "bob [other]");
    EXPECT_EQ(tree.FindPlayer("bob")->groupKey, friends);
    EXPECT_EQ(tree.FindPlayer("cat")->groupKey, blackList);
    EXPECT_EQ(tree.FindGroup(friends)->text, friends + " [2]");
    EXPECT_EQ(tree.FindGroup(blackList)->text, blackList + " [1]");
    EXPECT_EQ(tree.FindPlayer("bob")->image, kFriendOffline);

    // Unread messages show the letter; a move to the black list moves the node.
    there.pending.push_back(FriendMessage{0, "bob", "hi"});
    dialog->Friends().UpdateFriendItem(there);
    EXPECT_EQ(tree.FindPlayer("bob")->image, 4);
    here.state = kFriendBlackList;
    dialog->Friends().UpdateFriendItem(here);
    EXPECT_EQ(tree.FindPlayer("amy")->groupKey, blackList);
    EXPECT_EQ(tree.FindGroup(friends)->text, friends + " [1]");
    EXPECT_EQ(tree.FindGroup(blackList)->text, blackList + " [2]");

    // An unlisted sender joins the friends; a chat-only entry is not shown; a removed one
    // goes with its count.
    FriendEntry stranger = Entry(kFriendUnlisted, "dan");
    dialog->Friends().AddFriendItem(stranger);
    EXPECT_EQ(tree.FindPlayer("dan")->groupKey, friends);
    FriendEntry chatOnly = Entry(kFriendOpenedChat, "eve");
    dialog->Friends().AddFriendItem(chatOnly);
    EXPECT_EQ(tree.FindPlayer("eve"), nullptr);
    dialog->Friends().DeleteFriendItem(banned);
    EXPECT_EQ(tree.FindPlayer("cat"), nullptr);
    EXPECT_EQ(tree.FindGroup(blackList)->text, blackList + " [1]");

    EXPECT_EQ(tree.FindGroup(friends)->text, friends + " [2]");

    // A node the server's edit result moves is counted where it went and no longer where it was.
    stranger.state = kFriendBlackList;
    dialog->Friends().AddFriendItem(stranger);
    EXPECT_EQ(tree.FindPlayer("dan")->groupKey, blackList);
    EXPECT_EQ(tree.FindGroup(friends)->text, friends + " [1]");
    EXPECT_EQ(tree.FindGroup(blackList)->text, blackList + " [2]");

    // The switch to the welcome screen empties the tree and keeps its groups.
    dialog->Friends().ClearFriendTree();
    EXPECT_EQ(tree.FindPlayer("amy"), nullptr);
    EXPECT_EQ(tree.FindGroup(friends)->text, friends + " [0]");
}

// A desktop theme whose selected text is light grey on blue, for as long as it lives.
class GreyOnBlueTheme {
public:
    static constexpr COLORREF kGrey = RGB(0xC0, 0xC0, 0xC0);
    GreyOnBlueTheme() : saved_(QApplication::palette()) {
        QPalette theme = saved_;
        theme.setColor(QPalette::HighlightedText, QColor(0xC0, 0xC0, 0xC0));
        theme.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
        QApplication::setPalette(theme);
    }
    ~GreyOnBlueTheme() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

TEST_F(MainDialogLayout, TheFriendTreeShowsItsSelectionInTheSkinsColoursWhateverTheTheme) {
    const GreyOnBlueTheme theme;
    auto dialog = Make();
    CTreeCtrlEx& tree = dialog->Friends().FriendTree();
    FriendEntry online = Entry(kFriendOnline, "amy");
    FriendEntry offline = Entry(kFriendOffline, "bob");
    dialog->Friends().RefreshFriendTree({&online, &offline});
    tree.ExpandGroup(dialog->Friends().FriendGroupKey(1));
    const TreeNode amy = tree.FindPlayer("amy")->node;
    tree.Select(amy);
    Settle();

    // The selected row: the skin's highlight behind text in its highlight ink, no theme grey.
    const WindowPicture picture = tree.Grab();
    const CRect row = tree.NodeRect(amy);
    ASSERT_FALSE(row.IsRectEmpty());
    int fill = 0, ink = 0, grey = 0;
    for (int y = row.top; y < row.bottom && y < picture.height; ++y) {
        for (int x = row.left; x < row.right && x < picture.width; ++x) {
            const COLORREF c = picture.At(x, y);
            fill += c == syscolors::kHighlight;
            ink += c == syscolors::kHighlightText;
            grey += c == GreyOnBlueTheme::kGrey;
        }
    }
    EXPECT_EQ(grey, 0) << "the theme's selected text";
    EXPECT_GT(fill, row.Width() * row.Height() / 3) << "the skin's highlight";
    EXPECT_GT(ink, 0) << "the name in the skin's highlight ink";
    // A row not selected stands on the list's own field, not the theme's.
    const CRect plain = tree.NodeRect(tree.FindPlayer("bob")->node);
    EXPECT_EQ(picture.At(plain.right - 2, (plain.top + plain.bottom) / 2), syscolors::kWindow);
    Shoot("main_dialog_friend_selected", dialog->Grab(), dialog->GetWindowRegion());
}

} // namespace
