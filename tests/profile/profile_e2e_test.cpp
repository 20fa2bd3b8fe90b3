// The player's picture end to end against the test server in this process. The program, seated
// in a waiting room, changes its avatar in the editor, uploads a picture and picks a stock icon,
// each from its character menu, and the player sitting with it is handed each at once. Then
// the program sits with a player who makes the same three changes, and its waiting room and then
// its table show each of them at that player's seat, as its own seat drawing draws them. (The
// lobby draws no player's picture: its seats show the picture its user flags choose.)
//
// Both directions run one main dialog each: the program's session and seat records are the
// process's own, so a second main dialog cannot be logged in beside the first; the other
// player is a scripted client, which in the second test sends the very requests the program
// sent in the first.
#include "profile_e2e_fixture.h"

#include "foundation/registry.h"
#include "media/picture_loader.h"
#include "picture_files.h"
#include "profile/picture_upload.h"
#include "skin/stock_icons.h"
#include "testserver/avatar_set_body.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace profilee2e;
using picturefiles::kBlue;
using picturefiles::kRed;
using picturewire::AvatarBody;

const std::string kCode = "BFFE0B0C07850" + std::string("3TT5TT7TT2TT4TT0TTiTT");

std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    if (bytes.size() >= at + 4) std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

struct PictureEndToEnd : ProfileEndToEnd {
    // The 2252 the scripted player is handed next, checked to be the program's.
    LobbyPacket NextIcon(ScriptedLobbyClient& other, std::uint8_t type) {
        const LobbyPacket icon = other.WaitFor(2252);
        EXPECT_TRUE(icon.ok) << "no picture update for type " << int(type);
        EXPECT_EQ(U32At(icon.body, 0), g_Users[0].m_dwAccountID);
        EXPECT_EQ(icon.body.size() > 4 ? std::uint8_t(icon.body[4]) : 0, type);
        return icon;
    }
};

TEST_F(PictureEndToEnd, TheProgramsThreeChoicesReachThePlayerAtItsTable) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    ASSERT_NO_FATAL_FAILURE(SitDown(0));
    auto bob = Player("bob");
    ASSERT_EQ(bob->Join(kTable, 2), 12000);
    ASSERT_TRUE(bob->EnterWaitingRoom().ok);
    ASSERT_TRUE(PumpUntil([&] { return RecordOf(bob->AccountId()) > 0; }));
    bob->Drain(100);

    // The avatar editor: a random avatar, OK.
    std::string code;
    ASSERT_NO_FATAL_FAILURE(MakeRandomAvatar(code));
    const LobbyPacket avatar = NextIcon(*bob, kIconTypeAvatar);
    EXPECT_EQ(avatar.body.size() > 8 ? std::string(avatar.body.c_str() + 8) : "", code);

    // The picture upload: a wide photograph chosen, OK.
    const std::string photo = files.File("holiday.bmp");
    picturefiles::WriteBmp(photo, 150, 80);
    ASSERT_NO_FATAL_FAILURE(UploadPicture(photo));
    const std::string file = g_strProgramDir + "alice.img";
    const LobbyPacket picture = NextIcon(*bob, kIconTypeJpeg);
    ASSERT_TRUE(testsupport::FileExists(file));
    EXPECT_EQ(picture.body.substr(8), testsupport::ReadFile(file));
    EXPECT_EQ(g_Registry.GetString("User", "alice_Picture", ""), file);
    EXPECT_EQ(g_Registry.GetInt("User", "alice_IconType", -1), kIconTypeJpeg);
    CImage sent;
    ASSERT_TRUE(LoadPictureMemory(reinterpret_cast<const std::uint8_t*>(picture.body.data() + 8),
                                  picture.body.size() - 8, sent));
    EXPECT_EQ(sent.GetWidth(), kProfilePictureSide);

    // The stock icon picker: the fourth thumbnail, OK.
    const int icon = 3;
    ASSERT_NO_FATAL_FAILURE(PickStockIcon(icon));
    const LobbyPacket stock = NextIcon(*bob, static_cast<std::uint8_t>(icon));
    EXPECT_EQ(e2e::U16At(stock.body, 6), 0);
    EXPECT_EQ(Sent(1507), 4u) << "the login's and one a choice";
}

TEST_F(PictureEndToEnd, AnotherPlayersThreeChoicesShowAtItsSeatInTheWaitingRoomAndAtTheTable) {
    auto alice = Player("alice");
    alice->Send(1507, AvatarBody(kIconTypeAvatar, static_cast<std::uint16_t>(kCode.size()), kCode));
    ASSERT_EQ(alice->Join(kTable, 0), 12000);
    ASSERT_TRUE(alice->EnterWaitingRoom().ok);
    ASSERT_NO_FATAL_FAILURE(LogIn("bob"));
    ASSERT_NO_FATAL_FAILURE(SitDown(2));
    ASSERT_TRUE(PumpUntil([&] { return RecordOf(alice->AccountId()) > 0; }));
    const CQinvarUser& seat = g_Users[RecordOf(alice->AccountId())];
    const CRect place = WaitSeats::PictureRect(WaitSeats::SeatPosition(0, 2));

    // Each picture as the seat drawing makes it, and never what another choice would show.
    CQinvarUser stockRecord;
    stockRecord.m_byIconType = 2;
    const auto stockPicture = ExpectedPicture(stockRecord);
    auto shows = [&](const char* what) {
        testsupport::PumpFor(60);
        const auto expected = ExpectedPicture(seat);
        EXPECT_LT(Differences(*Wait(), place, *expected), 100) << what;
        return Differences(*Wait(), place, *stockPicture);
    };

    // The avatar code from the seat list.
    EXPECT_EQ(seat.m_byIconType, kIconTypeAvatar);
    EXPECT_EQ(seat.m_strAvatarCode, kCode);
    EXPECT_GT(shows("the avatar"), 2000);

    // A picture uploaded while seated: a still JPEG, red on the left and blue on the right.
    CImage halves(kProfilePictureSide, kProfilePictureSide);
    picturefiles::FillHalves(halves, kRed, kBlue);
    const std::vector<std::uint8_t> jpeg = EncodeProfilePicture(halves, 0, 10240);
    ASSERT_FALSE(jpeg.empty());
    alice->Send(1507, AvatarBody(kIconTypeJpeg, static_cast<std::uint16_t>(jpeg.size()),
                                 std::string(jpeg.begin(), jpeg.end())));
    ASSERT_TRUE(PumpUntil([&] { return seat.m_byIconType == kIconTypeJpeg; }));
    EXPECT_GT(shows("the picture"), 2000);
    const QImage screen = fixtures::ScreenImage(*Wait());
    const QPoint left = fixtures::InTopLevel(*Wait(), CPoint(place.left + 10, place.top + 50));
    const QPoint right = fixtures::InTopLevel(*Wait(), CPoint(place.right - 10, place.top + 50));
    EXPECT_GT(GetRValue(fixtures::PixelAt(screen, left.x(), left.y())), 180);
    EXPECT_GT(GetBValue(fixtures::PixelAt(screen, right.x(), right.y())), 180);

    // A stock icon picked while seated.
    alice->Send(1507, AvatarBody(2, 2, ""));
    ASSERT_TRUE(PumpUntil([&] { return seat.m_byIconType == 2; }));
    EXPECT_LT(shows("the stock icon"), 100);

    // The game begins with the avatar again; at the table the picture and the stock icon follow.
    alice->Send(1507, AvatarBody(kIconTypeAvatar, static_cast<std::uint16_t>(kCode.size()), kCode));
    ASSERT_TRUE(PumpUntil([&] { return seat.m_byIconType == kIconTypeAvatar; }));
    ASSERT_TRUE(alice->Start().ok);
    ASSERT_TRUE(PumpUntil([&] { return Table() != nullptr; }));
    CQinvarUser avatarRecord;
    avatarRecord.m_byIconType = kIconTypeAvatar;
    avatarRecord.m_strAvatarCode = kCode;
    CQinvarUser pictureRecord;
    pictureRecord.m_byIconType = kIconTypeJpeg;
    pictureRecord.SetPicture(jpeg.data(), jpeg.size());
    auto tableShows = [&](const CQinvarUser& want, const char* what) {
        const auto expected = ExpectedPicture(want);
        int differing = -1;
        const bool shown = PumpUntil(
            [&] {
                const int at = Table() ? Table()->Painter().SeatOfUser(alice->UserId()) : -1;
                differing = at > 0 ? TableDifferences(at, *expected) : -1;
                return differing >= 0 && differing < 100;
            },
            4000);
        EXPECT_TRUE(shown) << what << ": " << differing << " pixels differ";
    };
    tableShows(avatarRecord, "the avatar at the table");
    alice->Send(1507, AvatarBody(kIconTypeJpeg, static_cast<std::uint16_t>(jpeg.size()),
                                 std::string(jpeg.begin(), jpeg.end())));
    tableShows(pictureRecord, "the picture at the table");
    alice->Send(1507, AvatarBody(2, 2, ""));
    tableShows(stockRecord, "the stock icon at the table");
}

} // namespace
