// The own picture end to end: the program (alice) and bob, a scripted player beside her, at one
// table of the test server in this process. alice uploads a photograph in the lobby before
// she sits down, then picks a stock icon and makes an avatar from her character menu, in the
// waiting room or at the table. Her own seat, in the waiting room and at the table, shows
// each time the picture bob was told of, drawn as the seats draw another player's: the
// photograph's pixels, the stock icon's cell, the avatar, never a placeholder.
//
// The picture choice also belongs to the account logged in with: a first run, which starts
// with no account, stores it under the account and sends it, and the next start sends it
// again.
#include "two_people_e2e_fixture.h"

#include "seat_panel_pixels.h"

#include "foundation/registry.h"
#include "profile/picture_files.h"
#include "profile/profile_e2e_fixture.h"

#include <functional>
#include <string>

namespace {

using namespace tablee2e;
using profilee2e::ProfileEndToEnd;

constexpr std::size_t kJoinIconTypeAt = 32; // in a seat entry
constexpr int kAliceChair = 1;              // bob sits at 0
constexpr int kFourthIcon = 3;

enum class Where { WaitingRoom, Table };

// What bob was told of alice's picture: her seat entry's type, then each change after it.
void TakeJoin(CQinvarUser& view, const LobbyPacket& join) {
    ASSERT_TRUE(join.ok) << "alice's seat entry";
    ASSERT_GT(join.body.size(), kJoinIconTypeAt);
    view.m_byIconType = static_cast<std::uint8_t>(join.body[kJoinIconTypeAt]);
}
void TakeIcon(CQinvarUser& view, const LobbyPacket& icon) {
    ASSERT_TRUE(icon.ok) << "a picture change";
    ASSERT_GE(icon.body.size(), 8u);
    view.m_byIconType = static_cast<std::uint8_t>(icon.body[4]);
    const std::string data = icon.body.substr(8, U16At(icon.body, 6));
    if (view.m_byIconType == kIconTypeAvatar) view.m_strAvatarCode = data.c_str();
    if (view.m_byIconType == kIconTypeJpeg || view.m_byIconType == kIconTypeGif)
        view.SetPicture(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    else
        view.SetPicture(nullptr, 0);
}

struct OwnPictureEndToEnd : profilee2e::ProfileDialogs<TwoPeopleEndToEnd> {
    testsupport::TempDir files;
    CQinvarUser view;                  // alice as bob knows her
    std::string shots = "own_picture"; // the screenshots' names start so

    // The profile dialogs' steps keep the program's own pace.
    OwnPictureEndToEnd() { clockRate = 1; }

    // A fresh process starts with no account; the stored one is read at start-up.
    void ConfigureProgram() override {
        TwoPeopleEndToEnd::ConfigureProgram();
        g_strAccount.clear();
    }

    // A photograph chosen in the picture upload, OK: the program keeps it as a JPEG.
    void UploadPhoto() {
        const std::string photo = files.File("holiday.bmp");
        picturefiles::WriteBmp(photo, 150, 80);
        ASSERT_NO_FATAL_FAILURE(UploadPicture(photo));
        ASSERT_EQ(g_Registry.GetInt("User", "alice_IconType", -1), kIconTypeJpeg);
    }

    // Makes a choice and takes the picture change bob is handed for it, in the waiting room or
    // at the table (where his timer reads it, perhaps while the choice is still being made).
    void ChooseAndTellBob(const std::function<void()>& choose) {
        const std::size_t seen = bob ? bob->pictures.size() : 0;
        ASSERT_NO_FATAL_FAILURE(choose());
        if (waiting) {
            ASSERT_NO_FATAL_FAILURE(TakeIcon(view, waiting->WaitFor(NET_PLAYER_ICON)));
            return;
        }
        ASSERT_TRUE(PumpUntil([&] { return bob->pictures.size() > seen; })) << "bob's 2252";
        ASSERT_NO_FATAL_FAILURE(TakeIcon(view, bob->pictures.back()));
    }

    // alice's own seat on the screen shown shows bob's view of her.
    void OwnSeatShowsBobsView(const std::string& what) {
        SCOPED_TRACE(what);
        const auto expected = ProfileEndToEnd::ExpectedPicture(view);
        int differing = -1;
        if (CWaitWnd* wait = Wait()) {
            const CRect place =
                WaitSeats::PictureRect(WaitSeats::SeatPosition(kAliceChair, kAliceChair));
            EXPECT_TRUE(PumpUntil([&] {
                differing = ProfileEndToEnd::Differences(*wait, place, *expected);
                return differing < 100;
            })) << differing
                << " pixels of the own seat in the waiting room differ";
            Screenshot(shots + "_waiting_room_" + what);
            return;
        }
        ASSERT_NE(Table(), nullptr);
        EXPECT_TRUE(PumpUntil([&] {
            differing = tablepixels::PanelDifferences(Table()->GetScreenPicture(), 0, *expected);
            return differing < 100;
        })) << differing
            << " pixels of the own panel at the table differ";
        EXPECT_FALSE(tablepixels::PanelShowsCell(Table()->GetScreenPicture(), 0,
                                                 g_nIconCount + kPlaceholderOther))
            << "the placeholder";
        if (view.m_byIconType < g_nIconCount) {
            EXPECT_TRUE(
                tablepixels::PanelShowsCell(Table()->GetScreenPicture(), 0, view.m_byIconType));
        }
        Screenshot(shots + "_table_" + what);
    }

    // The stock icon, then the avatar, each picked on the screen shown and checked there.
    void PickStockIconAndAvatar() {
        ASSERT_NO_FATAL_FAILURE(ChooseAndTellBob([&] { PickStockIcon(kFourthIcon); }));
        EXPECT_EQ(view.m_byIconType, kFourthIcon);
        OwnSeatShowsBobsView("stock_icon");
        std::string code;
        ASSERT_NO_FATAL_FAILURE(ChooseAndTellBob([&] { MakeRandomAvatar(code); }));
        EXPECT_EQ(view.m_byIconType, kIconTypeAvatar);
        EXPECT_EQ(view.m_strAvatarCode, code);
        OwnSeatShowsBobsView("avatar");
    }
};

struct OwnPictureChosen : OwnPictureEndToEnd, ::testing::WithParamInterface<Where> {};

TEST_P(OwnPictureChosen, TheOwnSeatShowsThePictureThePlayerBesideIsShown) {
    shots += GetParam() == Where::Table ? "_chosen_at_table" : "_chosen_in_waiting_room";
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    ASSERT_NO_FATAL_FAILURE(UploadPhoto());
    ASSERT_NO_FATAL_FAILURE(SitBesideBob());
    ASSERT_NO_FATAL_FAILURE(TakeJoin(view, waiting->WaitFor(NET_WAIT_PLAYER_JOIN)));
    ASSERT_EQ(view.m_byIconType, kIconTypeJpeg);
    ASSERT_NO_FATAL_FAILURE(TakeIcon(view, waiting->WaitFor(NET_PLAYER_ICON)));
    ASSERT_EQ(view.PictureSize(), testsupport::ReadFile(g_strProgramDir + "alice.img").size());
    OwnSeatShowsBobsView("photo");
    if (GetParam() == Where::WaitingRoom) {
        ASSERT_NO_FATAL_FAILURE(PickStockIconAndAvatar());
    }

    ASSERT_NO_FATAL_FAILURE(BobStarts());
    OwnSeatShowsBobsView(GetParam() == Where::Table ? "photo" : "avatar");
    if (GetParam() == Where::Table) {
        ASSERT_NO_FATAL_FAILURE(PickStockIconAndAvatar());
    }
    EXPECT_EQ(Faults(), "");
}

INSTANTIATE_TEST_SUITE_P(In, OwnPictureChosen, ::testing::Values(Where::WaitingRoom, Where::Table),
                         [](const ::testing::TestParamInfo<Where>& where) {
                             return where.param == Where::Table ? "Table" : "WaitingRoom";
                         });

// A first run has no account until the login: the choice made at start-up is the logged-in
// account's, stored under its name and sent, and the next start sends the same.
TEST_F(OwnPictureEndToEnd, AFirstRunKeepsThePictureChoiceUnderTheAccount) {
    ASSERT_EQ(g_Registry.GetString("User", "Account", ""), "") << "no account stored yet";
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    ASSERT_NO_FATAL_FAILURE(SitBesideBob());
    ASSERT_NO_FATAL_FAILURE(TakeJoin(view, waiting->WaitFor(NET_WAIT_PLAYER_JOIN)));
    const int first = view.m_byIconType;
    EXPECT_EQ(g_Registry.GetInt("User", "alice_IconType", -1), first);
    EXPECT_EQ(g_Registry.GetInt("User", "_IconType", -1), -1) << "a key of no account";

    // The next start, a new process: alice sits beside bob again.
    player.reset();
    EndProgram();
    g_strAccount.clear();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    ClickSeat(kTable, kAliceChair);
    ASSERT_TRUE(PumpUntil([&] { return Wait() != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(TakeJoin(view, waiting->WaitFor(NET_WAIT_PLAYER_JOIN)));
    EXPECT_EQ(view.m_byIconType, first) << "the next start's picture";
    EXPECT_EQ(g_Registry.GetInt("User", "alice_IconType", -1), first);
    EXPECT_EQ(g_Registry.GetInt("User", "_IconType", -1), -1);
}

} // namespace
