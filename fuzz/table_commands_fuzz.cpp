// The game table fed with hostile streams of table commands: the input is a series of records
// (1 byte: which command, 2 bytes: the body's length, then the body; the record is cut where
// the input ends). Each packet goes to a table window made without a display, through its
// packet entry as the main dialog hands it; every prompt the table opens is run out as its
// countdown would be, and the queue is replayed to its end. The table's pauses take no time.
// A record of kind 0 makes the table go during its next pause, as a lost connection does.
// Whatever comes, the table must not crash nor read or write outside a buffer.
#include "foundation/app_globals.h"
#include "foundation/pack.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "platform/core/loop.h"
#include "platform/ui/application.h"
#include "platform/ui/display.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "table/qinvar16_wnd.h"

#include "answering_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr std::uint16_t kOwnUser = 1;
constexpr std::uint32_t kOwnAccount = 10;
// Bodies beyond this only repeat what a shorter one does, more slowly.
constexpr std::size_t kLargestBody = 70000;
constexpr int kMaxSteps = 400;

// The commands the table takes; index 0 is the "table goes" record.
constexpr std::uint16_t kCommands[] = {
    0,    2251, 2252, 2253, 3001, 3004, 3006, 3007, 3009, 3011, 3012, 3013, 3014, 3016,
    3017, 3018, 3020, 3022, 3023, 3024, 3025, 3026, 3028, 3031, 3033, 3035, 3036, 3037,
    3039, 3040, 3041, 3042, 3043, 3044, 3046, 3047, 3050, 3051, 3052, 3002, 3045, 3099,
};
constexpr std::size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

// The table with its dialogs answered at once and pauses that take no time.
class QuickTable : public AnsweringTable {
public:
    std::unique_ptr<QuickTable>* owner = nullptr;
    bool goAtNextPause = false;

    bool Pause(std::uint32_t) override {
        if (!goAtNextPause) return true;
        // The table goes now, as it would under a pause that lets a lost connection through.
        platform::DeleteWindowWhenIdle(owner->release()); // as the main dialog lets it go
        return false;
    }
};

} // namespace

// The font library keeps its caches for the life of the process and frees them only when asked
// at exit, which the toolkit never does: not a leak of ours, and the leak check at the end of
// the run must not stop on it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

struct Environment {
    int argc = 1;
    char name[16] = "table_fuzz";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<platform::Application> app;
    platform::Window parent;

    Environment() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<platform::Application>(argc, argv, std::string());
        // The skin's pictures when a program folder is named; the table also runs without.
        if (const char* folder = std::getenv("QINVAR_PROGRAM_DIR"))
            g_Pack.Open(std::string(folder) + "/Qinvar16.pkg", "");
        SetPlainMessageBox([](const std::string&) {});
        parent.CreateTopLevel(CRect(0, 0, 640, 480));
    }
};

void SeatPlayers() {
    for (CQinvarUser& user : g_Users) {
        user.Reset(true);
        user.ResetTiles();
    }
    g_wUserID = kOwnUser;
    g_Users[0].m_wUserID = kOwnUser;
    g_Users[0].m_dwAccountID = kOwnAccount;
    g_Users[1].m_wUserID = 2;
    g_Users[1].m_dwAccountID = 20;
    g_Users[2].m_wUserID = 0xFFFE;
    g_Users[3].m_wUserID = 0xFFFF;
    g_TableSettings.SetDefaults();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once and never destroyed: at exit the toolkit's own statics go first, and a window
    // torn down after them would reach into what is gone.
    static Environment& environment = *new Environment;
    SeatPlayers();
    auto table = std::make_unique<QuickTable>();
    table->owner = &table;
    if (!table->CreateScreen(environment.parent, CRect(0, 0, 640, 480), 1100)) std::abort();

    std::size_t at = 0;
    while (at + 3 <= size && table) {
        const std::uint16_t command = kCommands[data[at] % kCommandCount];
        std::size_t length = static_cast<std::size_t>(data[at + 1]) | data[at + 2] << 8;
        // A length byte of 0xFF.. asks for a long body of repeated input.
        const bool stretched = length >= 0xFF00;
        at += 3;
        const std::size_t available = size - at;
        if (command == 0) {
            table->goAtNextPause = true;
            continue;
        }
        const std::size_t bodySize =
            stretched ? kLargestBody : (length < available ? length : available);
        Packet* packet = AllocPacket(kPacketHeadSize + bodySize);
        if (!packet) std::abort();
        packet->header = static_cast<PacketHeader>(kPacketHeadSize + bodySize);
        packet->command = command;
        for (std::size_t i = 0; i < bodySize && available > 0; ++i)
            packet->Bytes()[kPacketHeadSize + i] = data[at + i % available];
        at += stretched ? 0 : bodySize;
        {
            const platform::HandlerScope running(*table); // as the packet's message brings it
            if (table->OnPacket(packet) != 0) FreePacket(packet);
        }
        SettleTable([&table] { return table.get(); }, kMaxSteps);
    }
    table.reset();
    for (int i = 0; i < 4; ++i)
        platform::PumpOne(0);
    return 0;
}
