// The main dialog's drain of 1,000 received packets queued while a modal box was open: the box
// closes and the dispatcher takes them one by one (as its network timer does, one a tick) into
// a screen that counts them; the queue is filled untimed, and the dispatcher's calls are direct.
// The like-for-like reference: 1,000 messages sent (a direct call each) to a bare platform
// window that only counts them. A second reference: 1,000 posts delivered through the loop.
// The wall-clock drain after a box is bounded by the network timer (one packet a tick); this
// measures what each dispatch costs.
#include "net/network_client.h"
#include "net/notify_post.h"
#include "platform/core/loop.h"
#include "platform/ui/window.h"
#include "shell/main_dialog.h"
#include "shell/screen_registry.h"
#include "skin/shell_services.h"

#include "../tests/shell/forwarding_services.h"
#include "offscreen_main.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPackets = 1000;
constexpr std::uint32_t kCountMessage = platform::WM_APP + 300;

class CountingLobby : public CScreenWnd {
public:
    int received = 0;
    bool CreateScreen(platform::Window& parent, const CRect& rect, int controlId) override {
        return CreateChild(parent, rect, controlId);
    }
    int OnPacket(Packet*) override {
        ++received;
        return 1;
    }
};

// The main dialog with its window and nothing else of start-up. The bench makes the screen
// switch itself once the packets are queued: the switch a request posts is dropped.
class Dialog : public CQinvar16Dlg {
protected:
    bool OnInitDialog() override { return CSkinDialog::OnInitDialog(); }
    std::intptr_t OnMessage(const platform::Message& message) override {
        if (message.id == WM_APP_SCREEN_REQUEST) return 0;
        return CQinvar16Dlg::OnMessage(message);
    }

private:
    // No system message shows.
    class TestServices : public shelltest::ForwardingServices {
    public:
        using ForwardingServices::ForwardingServices;
        void ShowSystemMessage(const std::string&) override {}
    };

    TestServices services_{*this};
};

class CountingWindow : public platform::Window {
public:
    int received = 0;
    std::intptr_t OnMessage(const platform::Message& message) override {
        if (message.id != kCountMessage) return Window::OnMessage(message);
        ++received;
        return 0;
    }
};

Packet* LobbyPacket() {
    Packet* packet = AllocPacket(16);
    packet->header = 16;
    packet->command = 1760;
    return packet;
}

void BM_DrainAfterModalBox(benchmark::State& state) {
    CountingLobby* lobby = nullptr;
    RegisterScreenMaker(kScreenLobby, [&lobby] {
        auto screen = std::make_unique<CountingLobby>();
        lobby = screen.get();
        return screen;
    });
    RegisterScreenMaker(kScreenWelcome, [] { return std::make_unique<CountingLobby>(); });
    Dialog dialog;
    dialog.Create();
    dialog.Screens().SwitchScreen(kScreenWelcome, 0);
    dialog.Screens().SwitchScreen(kScreenLobby, 0);
    const NotifyTarget target{dialog.Handle(), WM_APP_NETWORK};
    for (auto _ : state) {
        state.PauseTiming();
        lobby->received = 0;
        // A box was open: the packets arrived and queued behind the handler that opened it.
        dialog.RequestScreen(kScreenLobby, 0);
        for (int i = 0; i < kPackets; ++i)
            PostPacket(target, 1760, LobbyPacket());
        while (dialog.Packets().QueuedPacketCount() < static_cast<std::size_t>(kPackets))
            platform::PumpOne(1);
        dialog.Screens().SwitchScreen(kScreenLobby, 0); // the box closed: the held lobby packets go
        state.ResumeTiming();
        while (dialog.Packets().QueuedPacketCount() > 0)
            dialog.Packets().ProcessNetwork();
        benchmark::DoNotOptimize(lobby->received);
    }
    if (lobby->received != kPackets) state.SkipWithError("not every packet reached the lobby");
    state.SetItemsProcessed(state.iterations() * kPackets);
    ClearScreenMakers();
}
// Each iteration first queues 1,000 packets through the loop (untimed): a fixed count keeps the
// run short.
BENCHMARK(BM_DrainAfterModalBox)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_SendsToBareWindow(benchmark::State& state) {
    CountingWindow window;
    window.CreateTopLevel(CRect(0, 0, 10, 10));
    platform::Message message;
    message.id = kCountMessage;
    for (auto _ : state) {
        window.received = 0;
        for (int i = 0; i < kPackets; ++i)
            platform::SendMessage(window.Handle(), message);
        benchmark::DoNotOptimize(window.received);
    }
    if (window.received != kPackets) state.SkipWithError("not every message arrived");
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_SendsToBareWindow)->Unit(benchmark::kMicrosecond);

void BM_PostsToBareWindow(benchmark::State& state) {
    CountingWindow window;
    window.CreateTopLevel(CRect(0, 0, 10, 10));
    platform::Message message;
    message.id = kCountMessage;
    for (auto _ : state) {
        window.received = 0;
        for (int i = 0; i < kPackets; ++i)
            platform::PostMessage(window.Handle(), message);
        while (window.received < kPackets)
            platform::PumpOne(1);
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_PostsToBareWindow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOffscreen(argc, argv);
}
