// The phrase picker from the default skin, driven by clicks: the categories of canned phrases
// and the own phrases, the player buttons by the players at the table (missing, long and
// hostile names), each way of taking a phrase with what it hands the main dialog, and a
// screenshot checked against the skin's layout.
#include "lobby/select_say_dlg.h"

#include "phrase_dialogs_fixture.h"
#include "skin/screenshot_layout.h"

#include <algorithm>
#include <memory>

namespace {

using namespace phrasetest;
using namespace screenshot;

struct SelectSay : PhraseDialogFixture {
    std::unique_ptr<CSelectSayDlg> dialog;

    void SetUp() override {
        PhraseDialogFixture::SetUp();
        for (int category = 0; category < phrase_store::kCategoryCount; ++category)
            StoreCanned(category, {"cat" + std::to_string(category)});
        StoreCanned(phrase_store::kNormal, {kHelloAll, "%s " + kHello, "", "100%"});
    }
    void TearDown() override {
        dialog.reset();
        PhraseDialogFixture::TearDown();
    }
    void Open(const std::vector<std::string>& players) {
        dialog = std::make_unique<CSelectSayDlg>(&main);
        dialog->SetNotify(main.Handle(), WM_APP_DIALOG_CLOSED);
        ChildDialogStart start;
        start.players = players;
        dialog->SetStart(start);
        ASSERT_TRUE(dialog->Create());
        dialog->Show(true);
        fixtures::Settle();
    }
    void Press(int id) { ClickButton(dialog->GetButton(id)); }
    Phrases List() const { return Items(dialog->GetList()); }
};

TEST_F(SelectSay, EachCategoryButtonFillsTheListAnewStartingWithEverydayPhrases) {
    Open({});
    EXPECT_EQ(List(), (Phrases{kHelloAll, "%s " + kHello, "", "100%"}));
    const struct {
        int button;
        const char* first;
    } buttons[] = {
        {CSelectSayDlg::kInviteId, "cat0"}, {CSelectSayDlg::kAskQuickId, "cat1"},
        {CSelectSayDlg::kProudId, "cat2"},  {CSelectSayDlg::kPraiseId, "cat4"},
        {CSelectSayDlg::kAngryId, "cat5"},  {CSelectSayDlg::kInviteId, "cat0"},
    };
    for (const auto& b : buttons) {
        Press(b.button);
        EXPECT_EQ(List(), (Phrases{b.first})) << b.button;
    }
    Press(CSelectSayDlg::kNormalId);
    EXPECT_EQ(List().size(), 4u);
    EXPECT_EQ(dialog->GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SelectSay, OwnPhrasesAreReadAgainEachTimeThroughThePercentRule) {
    StoreOwnPhrases({"50%%d", "", "mine"});
    Open({});
    Press(CSelectSayDlg::kSelfDefineId);
    EXPECT_EQ(List(), (Phrases{"50d", "mine"}));
    // Saved by the editor meanwhile: the next press shows it.
    StoreOwnPhrases({"newer"});
    Press(CSelectSayDlg::kSelfDefineId);
    EXPECT_EQ(List(), (Phrases{"newer"}));
}

TEST_F(SelectSay, PlayerButtonsShowTheNamesAndOnlyNamedOnesWork) {
    // One other person at the table: Player2 and Player3 are off and blank.
    Open({"abc"});
    EXPECT_EQ(dialog->GetButton(CSelectSayDlg::kPlayer1Id)->GetText(), "abc");
    EXPECT_TRUE(dialog->GetButton(CSelectSayDlg::kPlayer1Id)->IsEnabled());
    for (int id : {CSelectSayDlg::kPlayer2Id, CSelectSayDlg::kPlayer3Id}) {
        EXPECT_EQ(dialog->GetButton(id)->GetText(), "") << id;
        EXPECT_FALSE(dialog->GetButton(id)->IsEnabled()) << id;
    }
    dialog.reset();
    // Hostile names: a line break, a NUL, an overlong name, a fourth player.
    Open({"a\r\nb", std::string("bob\0x", 5), std::string(50, 'n'), "fourth"});
    EXPECT_EQ(dialog->GetButton(CSelectSayDlg::kPlayer1Id)->GetText(), "ab");
    EXPECT_EQ(dialog->GetButton(CSelectSayDlg::kPlayer2Id)->GetText(), "bob");
    EXPECT_EQ(dialog->GetButton(CSelectSayDlg::kPlayer3Id)->GetText(), std::string(32, 'n'));
}

TEST_F(SelectSay, EachWayOfTakingAPhraseHandsItOnAsTheUserMeantIt) {
    struct Case {
        const char* what;
        int item;   // -1: nothing selected
        int action; // a button, or 0 for a double-click
        std::string chosen;
        int send;
        std::intptr_t report; // 0: none yet
    } cases[] = {
        {"Player2", 1, CSelectSayDlg::kPlayer2Id, "abc " + kHello, 1, 1},
        // Nobody to name: a phrase that needs a name only fills the chat input.
        {"double-click, a name needed", 1, 0, " " + kHello, 0, 1},
        {"double-click", 0, 0, kHelloAll, 1, 1},
        {"double-click, a sign at the end", 3, 0, "100%", 1, 1},
        {"OK", 1, platform::IDOK, " " + kHello, 0, 1},
        {"OK, a sign at the end", 3, platform::IDOK, "100%", 0, 1},
        {"OK without a phrase", -1, platform::IDOK, "", 0, 2},
        {"Cancel", 1, platform::IDCANCEL, "", 0, 2},
        {"Player1 without a phrase", -1, CSelectSayDlg::kPlayer1Id, "", 0, 0},
        {"Player3 without a name", 1, CSelectSayDlg::kPlayer3Id, "", 0, 0},
    };
    for (const Case& c : cases) {
        main.seen.clear();
        Open({"xyz", "abc"});
        if (c.item >= 0) ClickItem(dialog->GetList(), c.item);
        if (c.action == CSelectSayDlg::kPlayer3Id) {
            // A disabled button takes no click: the command as if it came anyway.
            platform::SendMessage(dialog->Handle(),
                                  platform::Message{platform::WM_COMMAND,
                                                    platform::MakeWParam(c.action, BN_CLICKED), 0});
        } else if (c.action) {
            Press(c.action);
        } else {
            DoubleClickItem(dialog->GetList(), c.item);
        }
        EXPECT_EQ(dialog->GetResult().phrase, c.chosen) << c.what;
        EXPECT_EQ(dialog->GetSendFlag(), c.send) << c.what;
        EXPECT_EQ(dialog->GetResult().sendAtOnce, c.send == 1) << c.what;
        EXPECT_EQ(AllReports(), c.report ? 1 : 0) << c.what;
        if (c.report) {
            EXPECT_EQ(Reports(CSelectSayDlg::kTemplateId, c.report), 1) << c.what;
        }
        dialog.reset();
    }
}

TEST_F(SelectSay, AfterItsReportTheChoiceNoLongerChanges) {
    Open({"abc"});
    ClickItem(dialog->GetList(), 0);
    Press(platform::IDOK);
    // The owner has not read the choice yet: a quick second choice must not replace it.
    ClickItem(dialog->GetList(), 1);
    Press(CSelectSayDlg::kPlayer1Id);
    EXPECT_EQ(dialog->GetResult().phrase, kHelloAll);
    EXPECT_FALSE(dialog->GetResult().sendAtOnce);
    EXPECT_EQ(AllReports(), 1);
}

TEST_F(SelectSay, WithoutAnOwnerNothingIsReported) {
    dialog = std::make_unique<CSelectSayDlg>(&main);
    ASSERT_TRUE(dialog->Create());
    dialog->Show(true);
    fixtures::Settle();
    ClickItem(dialog->GetList(), 0);
    Press(platform::IDOK);
    EXPECT_EQ(AllReports(), 0);
    EXPECT_TRUE(dialog->IsCreated());
}

TEST_F(SelectSay, ScreenshotShowsEachPartWhereTheSkinPutsIt) {
    Open({"abc", kHello});
    ClickItem(dialog->GetList(), 1);
    const std::unique_ptr<CImage> skin = SkinPicture("SelectSay", "SelectSayBmp");
    Layout layout;
    layout.size = SizeOf(*skin);
    layout.skin = skin.get();
    auto anchored = [](const std::string& key) {
        std::vector<int> v;
        g_SkinIni.GetIntArray("SelectSay", key, v);
        EXPECT_EQ(v.size(), 5u) << key;
        return v.size() == 5 ? CRect(v[1], v[2], v[1] + v[3], v[2] + v[4]) : CRect();
    };
    std::vector<std::unique_ptr<CImage>> strips;
    for (const char* name : {"OK", "Cancel", "Invite", "AskQuick", "Pround", "Normal", "Praise",
                             "Angry", "SelfDefine"}) {
        strips.push_back(SkinPicture("SelectSay", (std::string(name) + "Bmp").c_str()));
        layout.parts.push_back(
            BitmapPart(name, anchored(std::string(name) + "Position"), *strips.back()));
    }
    // The player buttons carry their names; the third, without one, is drawn disabled.
    for (const char* name : {"Player1", "Player2"})
        layout.parts.push_back(DrawnPart(name, anchored(std::string(name) + "Position")));
    const std::unique_ptr<CImage> player = SkinPicture("SelectSay", "Player3Bmp");
    const CRect third = anchored("Player3Position");
    layout.parts.push_back(BitmapPart("Player3", third, *player, CPoint(0, 3 * third.Height())));
    layout.parts.push_back(
        LabelPart("list", anchored("MessageListPosition"), RGB(255, 255, 255), RGB(0, 0, 0)));
    fixtures::MoveMouse(*dialog, CPoint(5, 5));
    dialog->Invalidate();
    dialog->UpdateWindow();
    fixtures::Settle();
    const platform::WindowPicture picture = dialog->Grab();
    ExpectLayout("selectsay", picture, layout);
    // The names are drawn over the buttons' normal frame: their ink is what differs from it.
    // They stand about as tall as the captions of the other buttons ("abc" from the top of its
    // b to the foot of its letters).
    struct Name {
        const char* button;
        int minimumHeight;
    };
    for (const Name& name : {Name{"Player1", 10}, Name{"Player2", 10}}) {
        const CRect r = anchored(std::string(name.button) + "Position");
        int ink = 0, top = r.Height(), bottom = 0;
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x) {
                if (picture.At(r.left + x, r.top + y) == player->GetPixel(x, y) ||
                    player->GetPixel(x, y) == CLR_SKIN_KEY)
                    continue;
                ++ink;
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        EXPECT_GE(ink, 30) << name.button << " shows no name";
        EXPECT_GE(bottom - top, name.minimumHeight) << name.button << ": the name is small";
    }
    Shoot("selectsay", picture, dialog->GetWindowRegion());
}

} // namespace
