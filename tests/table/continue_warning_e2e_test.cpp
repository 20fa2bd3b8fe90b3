// The continue prompt's warning at the end of a won hand, end to end against the test server
// in this process: the program short of points is warned, and the continue reaches the server
// before the leave requests the warning decides on.
#include "table_e2e_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace tablee2e;

constexpr CPoint kTableClick{CPleaseDiceDlg::kClickX, CPleaseDiceDlg::kClickY};
const std::string kLowPointsTitle = "\xC2\x49\xBC\xC6\xA4\xA3\xA8\xAC"; // 點數不足

// The requests a user sent, in the order the server took them, of the commands named.
std::vector<std::uint16_t> RequestsOf(const ServerStats& stats, std::uint16_t user,
                                      const std::vector<std::uint16_t>& commands) {
    std::vector<std::uint16_t> order;
    for (const auto& [from, command] : stats.RequestLog())
        if (from == user && std::find(commands.begin(), commands.end(), command) != commands.end())
            order.push_back(command);
    return order;
}

struct LowPointsEndToEnd : TableEndToEnd {
    void ConfigureServer(ServerConfig& config) override {
        TableEndToEnd::ConfigureServer(config);
        LongContinue(config);
        config.continuePoints = 2000000000; // more than anyone has: every result warns
    }
};

TEST_F(LowPointsEndToEnd, TheWarningsLeaveRequestsFollowTheContinue) {
    ASSERT_NO_FATAL_FAILURE(StartGame("alice", 5));
    player->holdContinue = true;
    ASSERT_TRUE(PumpUntil([&] { return ContinuePromptOpen(Table()); }, 25000))
        << "a won hand; hands " << Hands() << "; " << Faults();
    player->paused = true;
    // The box stays a while: the table's replay timer ticks inside its loop meanwhile.
    std::string title;
    std::uint32_t seenAt = 0;
    actor->Then([&] {
        CMessageBoxDlg* box = FindShown<CMessageBoxDlg>();
        if (!box) return false;
        if (seenAt == 0) {
            seenAt = platform::GetTickCount();
            title = box->GetTitleLabel().GetText();
        }
        if (platform::GetTickCount() - seenAt < 300) return false;
        ClickMiddle(box->GetOkButton());
        return true;
    });
    const std::uint16_t alice = g_wUserID;
    Click(*Table(), kTableClick);
    EXPECT_EQ(title, kLowPointsTitle);
    ASSERT_TRUE(PumpUntil([&] { return Lobby() && LobbyReady(); }, 10000))
        << "screen " << dlg->CurrentScreen();
    EXPECT_EQ(RequestsOf(Stats(), alice, {1518, 1531, 3038}),
              (std::vector<std::uint16_t>{3038, 1518, 1531}));
}

} // namespace
