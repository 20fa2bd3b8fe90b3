// The player's picture end to end with two programs of ours: alice's main dialog in the test's
// own process, bob's in a child process, both seated at the same table of the test server the
// test runs. bob changes his avatar in the avatar editor and then picks a stock icon, each from
// his character menu; alice's waiting room shows each at bob's seat as the seat drawing draws
// it, and no longer what it showed before.
#include "profile_e2e_fixture.h"

#include "lobby/two_clients_e2e_fixture.h"

#include <string>

namespace {

using namespace profilee2e;

constexpr int kAliceSeat = 0, kBobSeat = 2;

struct ProfileTwoClients : TwoClients<ProfileEndToEnd> {
    // The seat record alice's program keeps for bob.
    const CQinvarUser* Bob() const {
        const int record = RecordOf(bobId);
        return record > 0 ? &g_Users[record] : nullptr;
    }
    // How many pixels of bob's seat picture in alice's waiting room differ from the picture.
    int AtBobsSeat(const CDib& picture) const {
        const CRect place = WaitSeats::PictureRect(WaitSeats::SeatPosition(kBobSeat, kAliceSeat));
        return Differences(*Wait(), place, picture);
    }
    // bob's seat shows his record's picture once it has changed from `before`.
    void ShowsBobsPicture(const CDib& before, const char* what) {
        testsupport::PumpFor(60);
        const auto expected = ExpectedPicture(*Bob());
        int differing = -1;
        EXPECT_TRUE(PumpUntil([&] { return (differing = AtBobsSeat(*expected)) < 100; }, 3000))
            << what << ": " << differing << " pixels differ";
        EXPECT_GT(AtBobsSeat(before), 2000) << what << " replaced what was shown before";
    }
    std::uint32_t bobId = 0;
};

// bob's side: his seat, his avatar from the editor and a stock icon from the picker.
TEST_F(ProfileTwoClients, DISABLED_Bob) {
    ServeParent({
        {"sit",
         [&](const std::string&) {
             // (The server's counters are in the parent: the seat list shows alice instead.)
             ClickSeat(kTable, kBobSeat);
             EXPECT_TRUE(PumpUntil([&] { return Wait() != nullptr; })) << "bob's waiting room";
             EXPECT_TRUE(PumpUntil([&] {
                 return g_Users[1].m_dwAccountID || g_Users[2].m_dwAccountID ||
                        g_Users[3].m_dwAccountID;
             })) << "the seat list";
             return std::to_string(g_Users[0].m_dwAccountID);
         }},
        {"avatar",
         [&](const std::string&) {
             std::string code;
             MakeRandomAvatar(code);
             return code;
         }},
        {"icon",
         [&](const std::string&) {
             PickStockIcon(3); // the fourth thumbnail
             return std::to_string(dlg->LoginPart().OwnPicture().iconType);
         }},
    });
}

TEST_F(ProfileTwoClients, AnotherProgramsAvatarAndStockIconShowAtItsSeat) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    ASSERT_NO_FATAL_FAILURE(SitDown(kAliceSeat));
    ASSERT_NO_FATAL_FAILURE(StartPeer("DISABLED_Bob", "bob"));
    std::string answer;
    ASSERT_TRUE(Ask("sit", &answer));
    bobId = static_cast<std::uint32_t>(std::stoul(answer));
    ASSERT_TRUE(PumpUntil([&] { return Bob() != nullptr; })) << "bob in alice's waiting room";
    testsupport::PumpFor(60);
    const auto atLogin = ExpectedPicture(*Bob());
    EXPECT_LT(AtBobsSeat(*atLogin), 100) << "bob's picture as he came";

    ASSERT_TRUE(Ask("avatar", &answer));
    ASSERT_FALSE(answer.empty()) << "the editor's avatar code";
    ASSERT_TRUE(PumpUntil([&] {
        return Bob() && Bob()->m_byIconType == kIconTypeAvatar && Bob()->m_strAvatarCode == answer;
    })) << "bob's avatar reached alice";
    ShowsBobsPicture(*atLogin, "the avatar");
    const auto avatar = ExpectedPicture(*Bob());

    ASSERT_TRUE(Ask("icon", &answer));
    const int icon = std::atoi(answer.c_str());
    ASSERT_EQ(icon, 3) << "the fourth thumbnail";
    ASSERT_TRUE(PumpUntil([&] { return Bob() && Bob()->m_byIconType == icon; }))
        << "bob's stock icon reached alice";
    ShowsBobsPicture(*avatar, "the stock icon");

    EXPECT_TRUE(peer->Finish());
}

} // namespace
