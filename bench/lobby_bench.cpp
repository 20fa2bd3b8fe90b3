// Reading the lobby contents (NET_LOBBY_INFO) of a busy server: 500 users and 200 open tables,
// about 20 KB. The references are copying the same bytes once (memcpy) and walking the entries
// with every bound check and field read but storing nothing, so the figures read as "times
// the cost of touching the bytes" and "times the cost of finding the fields".
#include "net/packet.h"
#include "room/lobby_state.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kUsers = 500;
constexpr int kTables = 200;
constexpr std::uint16_t kHighest = 400;

class Writer {
public:
    void U8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v & 0xFF));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v & 0xFFFF));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void Text(const std::string& text) {
        bytes_ += text;
        U8(0);
    }
    std::size_t Size() const { return bytes_.size(); }
    void Put(std::size_t at, std::uint8_t v) { bytes_[at] = static_cast<char>(v); }
    std::string& Bytes() { return bytes_; }

private:
    std::string bytes_;
};

// The whole packet, header holding the length as a received one does.
std::vector<unsigned char> LobbyInfoPacket() {
    Writer w;
    w.U32(0);
    w.U16(NET_LOBBY_INFO);
    w.U16(0);
    w.U8(30);
    w.U8(0);
    w.U16(kHighest);
    w.U32(50);
    w.U32(100);
    w.U16(kUsers);
    w.U16(kTables);
    w.U32(123456);
    w.U32(0);
    for (int i = 0; i < kUsers; ++i) {
        const std::size_t start = w.Size();
        w.U8(0);
        w.U8(0);
        w.U16(static_cast<std::uint16_t>(i + 1));
        w.U32(100000u + i);
        w.U32(i % 4);
        w.U16(i < 4 * kTables ? static_cast<std::uint16_t>(i / 4 + 1) : 0xFFFF);
        // Names of 5 to 16 bytes, some of them Big5.
        std::string name =
            i % 3 ? "player" + std::to_string(i) : "\xAA\xB1\xAE\x61" + std::to_string(i);
        name.resize(5 + i % 12, 'x');
        w.Text(name);
        w.Put(start, static_cast<std::uint8_t>(w.Size() - start));
    }
    for (int t = 0; t < kTables; ++t) {
        const std::size_t start = w.Size();
        w.U8(0);
        w.U8(0);
        w.U16(static_cast<std::uint16_t>(2 * t + 1));
        w.U32(50u * (t % 5 + 1));
        w.U32(100u);
        w.U8(0);
        w.U8(static_cast<std::uint8_t>((t % 8) | (3 << 3) | (t % 3 == 0 ? 0x60 : 0)));
        for (int seat = 0; seat < 4; ++seat)
            w.U16(static_cast<std::uint16_t>(4 * t + seat + 1));
        w.Text(t % 5 < 3 ? std::string()
                         : "pass" + std::to_string(t) +
                               "\x01"
                               "a friendly game, "
                               "come and sit down");
        w.Put(start, static_cast<std::uint8_t>(w.Size() - start));
    }
    std::string& bytes = w.Bytes();
    const auto length = static_cast<std::uint32_t>(bytes.size());
    std::memcpy(&bytes[0], &length, 4);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

void BM_Memcpy(benchmark::State& state) {
    const std::vector<unsigned char> packet = LobbyInfoPacket();
    std::vector<unsigned char> out(packet.size());
    for (auto _ : state) {
        std::memcpy(out.data(), packet.data(), packet.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}

// Every entry found by its length with the reader's checks, its numbers read and its text's
// end found, nothing kept.
void BM_WalkEntries(benchmark::State& state) {
    const std::vector<unsigned char> packet = LobbyInfoPacket();
    const unsigned char* bytes = packet.data();
    const std::size_t size = packet.size();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        std::uint16_t users, tables;
        std::memcpy(&users, bytes + 20, 2);
        std::memcpy(&tables, bytes + 22, 2);
        std::size_t at = 32;
        for (int i = 0; i < users + tables; ++i) {
            if (at >= size) break;
            const std::size_t length = bytes[at];
            const std::size_t least = i < users ? 15 : 23;
            if (length < least || length > size - at) break;
            std::uint32_t a, b;
            std::memcpy(&a, bytes + at + 4, 4);
            std::memcpy(&b, bytes + at + 8, 4);
            const std::size_t textAt = i < users ? 14 : 22;
            const void* end = std::memchr(bytes + at + textAt, 0, length - textAt);
            sum += a + b + (end ? static_cast<const unsigned char*>(end) - bytes : 0);
            at += length;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_ReadLobbyInfo(benchmark::State& state) {
    const std::vector<unsigned char> bytes = LobbyInfoPacket();
    PacketPtr packet(CopyPacket(bytes.data(), bytes.size()));
    LobbyState lobby;
    for (auto _ : state) {
        const bool read = lobby.ReadLobbyInfo(*packet);
        benchmark::DoNotOptimize(read);
    }
    if (lobby.UserCount() != kUsers || lobby.TableCount() != kTables)
        state.SkipWithError("the lobby was not read whole");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_WalkEntries);
BENCHMARK(BM_ReadLobbyInfo);

} // namespace

BENCHMARK_MAIN();
