// The main dialog against a hostile game server on 127.0.0.1: packets that pile up while a
// handler's modal box is up end the session at the queue's bound, and a flood of server
// message boxes is over in a fraction of a second of processor time.
#include "main_dialog_fixture.h"

#include "foundation/app_globals.h"
#include "net/packet_queue.h"
#include "support/net_frames.h"

#include <algorithm>
#include <ctime>

namespace {

using namespace shelltest;

// "網路中斷，請檢查您的網路狀態，稍後再度嘗試連線"
const std::string kNetworkErrorText =
    "\xBA\xF4\xB8\xF4\xA4\xA4\xC2\x5F\xA1\x41\xBD\xD0\xC0\xCB\xAC\x64\xB1\x7A\xAA\xBA\xBA\xF4"
    "\xB8\xF4\xAA\xAC\xBA\x41\xA1\x41\xB5\x79\xAB\xE1\xA6\x41\xAB\xD7\xB9\xC1\xB8\xD5\xB3\x73"
    "\xBD\x75";

// The address checker makes every step several times dearer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressChecker = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressChecker = true;
#else
constexpr bool kUnderAddressChecker = false;
#endif
#else
constexpr bool kUnderAddressChecker = false;
#endif

constexpr std::uint16_t kLobbyChat = 1770;

// The processor time the calling thread has used, in seconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A 1512's body: no auto-close, no size, the title and text.
std::string MessageBoxBody(const std::string& text) {
    return std::string(6, '\0') + text + '\0';
}

struct FloodingServer : DialogFixture {
    testsupport::GameServerPeer server;

    void SetUp() override {
        DialogFixture::SetUp();
        if (HasFatalFailure()) return;
        dlg->Show(true);
        g_nConnectCancel = 0;
        ASSERT_TRUE(server.ConnectClient());
        ASSERT_TRUE(dlg->Screens().SwitchScreen(kScreenWelcome, 0));
        // The session's login status comes in now, not in the middle of a case.
        testsupport::PumpFor(50);
    }
};

TEST_F(FloodingServer, PacketsPilingUpBehindAModalBoxEndTheSessionAtTheQueuesBound) {
    ASSERT_TRUE(dlg->Screens().SwitchScreen(kScreenLobby, 0));
    // 40 lobby chat packets of 1 MiB each, more than the bound.
    const std::string chat(std::size_t{1} << 20, 'c');
    std::size_t most = 0;
    bool refused = false;
    bool endedInsideTheBox = false;
    log.onPacket = [&](int, Packet& packet) {
        if (packet.command != NET_JOIN_RESULT) return;
        refused = true;
        // The refusal's box runs the loop while the lobby's handler waits for it.
        for (int i = 0; i < 40; ++i)
            server.Send(kLobbyChat, chat);
        endedInsideTheBox = PumpUntil(
            [&] {
                most = std::max(most, dlg->Packets().QueuedPacketBytes());
                return dlg->CurrentScreen() == kScreenWelcome;
            },
            15000);
    };
    server.Send(NET_JOIN_RESULT, std::string(8, '\0'));
    ASSERT_TRUE(PumpUntil([&] { return refused; }));
    EXPECT_TRUE(endedInsideTheBox) << "the session ends while the box is still up";
    Drain();
    EXPECT_LE(most, kMaxQueuedPacketBytes);
    EXPECT_GE(most, kMaxQueuedPacketBytes - (std::size_t{2} << 20)) << "filled up to the bound";
    ASSERT_FALSE(answerer->seen.empty());
    EXPECT_EQ(answerer->seen.back().text, kNetworkErrorText);
    EXPECT_EQ(dlg->CurrentScreen(), kScreenWelcome);
    EXPECT_FALSE(theNetworkClient.IsConnected());
    EXPECT_EQ(dlg->Packets().QueuedPacketBytes(), 0u);
    EXPECT_EQ(g_nConnectCancel & kConnectAttemptEnded, kConnectAttemptEnded);
}

TEST_F(FloodingServer, AFloodOfServerMessageBoxesIsOverInAFractionOfASecond) {
    constexpr int kBoxes = 20000;
    constexpr double kMostSeconds = kUnderAddressChecker ? 2.5 : 0.8;
    for (int i = 0; i < kBoxes; ++i)
        server.Send(NET_MESSAGE_BOX, MessageBoxBody("box " + std::to_string(i) + "\x01text"));
    server.Send(NET_MESSAGE_BOX, MessageBoxBody("last\x01the text"));
    const double start = ThreadSeconds();
    ASSERT_TRUE(PumpUntil(
        [&] {
            const CMessageBoxDlg* box = dlg->Packets().ServerMessageBox();
            return box && box->m_strTitle == "last";
        },
        25000));
    const double used = ThreadSeconds() - start;
    EXPECT_LT(used, kMostSeconds);
    EXPECT_TRUE(dlg->Packets().ServerMessageBox()->IsCreated());
    EXPECT_EQ(dlg->Packets().ServerMessageBox()->m_strMessage, "the text");
    EXPECT_TRUE(theNetworkClient.IsConnected());
}

} // namespace
