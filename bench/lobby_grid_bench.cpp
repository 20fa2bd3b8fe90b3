// The lobby's grid with the default skin: a full repaint (every cell composed from the sprite
// sheet, the whole grid painted) against one table's change (its cell composed and painted
// alone), with a copy of a whole 640x480 canvas as the floor of any repaint.
#include "foundation/ini_file.h"
#include "lobby/lobby_wnd.h"
#include "media/image_cache.h"
#include "net/packet.h"
#include "platform/core/files.h"
#include "skin/shell_services.h"

#include "offscreen_main.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The lobby without boxes: a benchmark answers nothing.
class QuietLobby : public CLobbyWnd {
protected:
    int ShowMessageBox(const std::string&, const std::string&, bool, int) override {
        // Returning at once keeps a modal box from stalling the run; the lobby carries on as if OK
        // had been pressed.
        return platform::IDOK;
    }
};

// Paints nothing of its own, so the parent adds no drawing to the timed repaints.
class Parent : public platform::Window {
protected:
    void OnPaint(const platform::PixelView&, const CRect&) override {}
};

// Appends the raw bytes of a value, so numbers go out in the host's byte order and without padding
// between fields.
void Put(std::string& b, const void* p, std::size_t n) {
    b.append(static_cast<const char*>(p), n);
}

// Forty tables, half of them open with players seated, some with passwords and notes.
Packet* LobbyContents() {
    // The entries start after these 24 bytes; fields that are not set here stay 0. The two counts
    // also drive the loops below, so they cannot disagree with the entries appended.
    std::string body(24, '\0');
    body[0] = 5;
    const std::uint16_t highest = 40, users = 30, tables = 20;
    std::memcpy(&body[2], &highest, 2);
    std::memcpy(&body[12], &users, 2);
    std::memcpy(&body[14], &tables, 2);
    for (std::uint16_t u = 1; u <= users; ++u) {
        std::string e(2, '\0');
        const std::uint32_t account = 1000u + u, flags = u % 4;
        // Seats three users to a table, on odd numbers only: users 1 to 3 get table 1, users 4 to
        // 6 table 3, and users 28 to 30 table 19.
        const std::int16_t table = static_cast<std::int16_t>((u - 1) / 3 * 2 + 1);
        Put(e, &u, 2);
        Put(e, &account, 4);
        Put(e, &flags, 4);
        Put(e, &table, 2);
        e += "player" + std::to_string(u);
        e += '\0';
        // The length can only be filled in once the name and its terminator are appended. It
        // counts the whole entry, itself included ("player1" gives 14 + 7 + 1 = 22), and must fit
        // in one byte.
        e[0] = static_cast<char>(e.size());
        body += e;
    }
    for (std::uint16_t t = 0; t < tables; ++t) {
        std::string e(2, '\0');
        const std::uint16_t number = static_cast<std::uint16_t>(2 * t + 1);
        const std::uint32_t base = 100, tai = 20;
        Put(e, &number, 2);
        Put(e, &base, 4);
        Put(e, &tai, 4);
        e += '\0';
        // Packs three fields into a byte: t % 8 in the low three bits, 3 in the next two, and bits
        // 5 and 6 set on every third table. For t = 3 that is 0x03 | 0x18 | 0x60 = 0x7B.
        e += static_cast<char>((t % 8) | (3 << 3) | (t % 3 == 0 ? 0x60 : 0));
        for (std::uint16_t s = 0; s < 4; ++s) {
            const std::uint16_t id = s < 3 ? static_cast<std::uint16_t>(t * 3 / 2 + s + 1) : 0;
            Put(e, &id, 2);
        }
        // Odd t carry text on both sides of a 0x01 byte; even t have only the terminator, which
        // makes their entry 23 bytes long.
        e += t % 2 ? std::string("pw\x01note") : std::string();
        e += '\0';
        e[0] = static_cast<char>(e.size());
        body += e;
    }
    const auto length = static_cast<std::uint32_t>(kPacketHeadSize + body.size());
    Packet* packet = AllocPacket(length);
    // The header holds the length of the whole packet, head included, not of the body alone.
    packet->header = length;
    packet->command = NET_LOBBY_INFO;
    std::memcpy(packet->Bytes() + kPacketHeadSize, body.data(), body.size());
    return packet;
}

// The windows both repaint benchmarks share. An early return from the constructor leaves ready
// false, which the benchmarks must check before touching the lobby.
struct Hall {
    Parent parent;
    QuietLobby lobby;
    bool ready = false;

    Hall() {
        const std::string exe = platform::GetProgramFilePath();
        // Looks for the package in a folder beside the program's own. Without a slash in the path,
        // rfind gives npos, npos + 1 wraps to 0 and the prefix is empty.
        const std::string folder = exe.substr(0, exe.rfind('/') + 1) + "../Qinvar16/";
        if (!g_Pack.Open(folder + "Qinvar16.pkg", "")) return;
        g_SkinIni.SetFileName(g_Pack.GetFile("Qinvar16.ini"));
        theImageReader.SetFileResolver(
            [](const std::string& name) { return g_Pack.GetFile(name); });
        parent.CreateTopLevel(CRect(0, 0, 660, 500));
        // 640x480, the size of the canvas that BM_CanvasCopy copies.
        lobby.CreateScreen(parent, CRect(10, 10, 650, 490), 1001);
        PacketPtr contents(LobbyContents());
        lobby.OnPacket(contents.get());
        parent.Show(true);
        lobby.Show(true);
        lobby.UpdateWindow();
        // The 20 matches the tables count in LobbyContents; change both together, or the repaint
        // benchmarks are skipped.
        ready = lobby.GetFailureMask() == 0 && lobby.GetState().TableCount() == 20;
    }
};

// Built on the first call, ahead of the timed loop, so loading the package and skin is not
// measured. A failed set-up is kept as well and not tried again.
Hall& TheHall() {
    // Never destroyed: its windows would be torn down after the application at exit.
    static Hall& hall = *new Hall;
    return hall;
}

void BM_GridRepaint(benchmark::State& state) {
    Hall& hall = TheHall();
    if (!hall.ready) {
        state.SkipWithError("the program folder's package is needed (build program_folder)");
        return;
    }
    for (auto _ : state) {
        hall.lobby.Grid().RedrawTableGrid(true);
        // Painting inside the iteration keeps successive redraw requests from merging into one
        // later paint.
        hall.lobby.UpdateWindow();
    }
}
BENCHMARK(BM_GridRepaint)->Unit(benchmark::kMicrosecond);

void BM_OneTableRepaint(benchmark::State& state) {
    Hall& hall = TheHall();
    if (!hall.ready) {
        state.SkipWithError("the program folder's package is needed (build program_folder)");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        // Runs through 1 to 12 and starts over: n = 11 gives 12, n = 12 gives 1.
        hall.lobby.RedrawTable(n % 12 + 1);
        hall.lobby.UpdateWindow();
        ++n;
    }
}
BENCHMARK(BM_OneTableRepaint)->Unit(benchmark::kMicrosecond);

// The floor: one copy of a whole 640x480 24-bit canvas.
void BM_CanvasCopy(benchmark::State& state) {
    std::vector<unsigned char> from(640 * 480 * 3, 0x5A), to(640 * 480 * 3);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        // Together with DoNotOptimize this makes the compiler treat the copied bytes as read, so
        // the memcpy cannot be dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CanvasCopy)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOffscreen(argc, argv);
}
