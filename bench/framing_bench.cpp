// Framing throughput without a socket: packets go through the send framing (header, body
// cipher) into one byte stream, and the reassembler cuts them out again (deciphering where
// flagged), fed in 16 KB pieces as the receive side reads them. The first reference is memcpy
// of the whole stream at once, so the figures read as "times the cost of copying the stream
// once". Packets are blocks of their own, though, and their bytes are moved a packet at a
// time whatever the framing does: a sender writes each body into its block and the socket
// copies the block out, a receiver copies the read bytes in and each packet out into its
// block. The second references do just those copies with no framing at all (no block of its
// own, no header, no check), and are the floor of the send and receive figures.
// A last benchmark dribbles single packets of growing size in small reads and fits the time
// to the size, to show that cutting stays linear.
#include "foundation/ara_crypt.h"
#include "net/packet.h"
#include "net/packet_reassembler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

constexpr std::size_t kStreamBytes = 4 << 20; // per iteration
constexpr std::size_t kReadSize = 16 * 1024;

struct Workload {
    std::uint32_t length;
    std::size_t count;
    std::vector<unsigned char> bodies; // the plain packets, one after the other
};

Workload MakeWorkload(std::uint32_t length) {
    Workload w{length, kStreamBytes / length, {}};
    w.bodies.resize(w.count * length);
    for (std::size_t i = 0; i < w.bodies.size(); ++i)
        w.bodies[i] = static_cast<unsigned char>(i * 31 + 7);
    return w;
}

void BM_Memcpy(benchmark::State& state) {
    const Workload w = MakeWorkload(static_cast<std::uint32_t>(state.range(0)));
    std::vector<unsigned char> out(w.bodies.size());
    for (auto _ : state) {
        std::memcpy(out.data(), w.bodies.data(), w.bodies.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.bodies.size()));
}

// What a sender must do without any framing: each packet's body copied into one block that is
// used again and again, and the block copied into the stream. The floor of BM_Send.
void BM_CopyPackets(benchmark::State& state) {
    const Workload w = MakeWorkload(static_cast<std::uint32_t>(state.range(0)));
    std::vector<unsigned char> block(w.length);
    std::vector<unsigned char> stream(w.bodies.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < w.count; ++i) {
            std::memcpy(block.data() + kPacketHeadSize, &w.bodies[i * w.length + kPacketHeadSize],
                        w.length - kPacketHeadSize);
            benchmark::DoNotOptimize(block.data());
            std::memcpy(&stream[i * w.length], block.data(), w.length);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// Each packet is copied into its own block (as a sender builds it) and framed into the stream.
void BM_Send(benchmark::State& state) {
    const Workload w = MakeWorkload(static_cast<std::uint32_t>(state.range(0)));
    const bool encipher = state.range(1) != 0;
    CARACrypt cipher;
    std::vector<unsigned char> stream(w.bodies.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < w.count; ++i) {
            PacketPtr p(AllocPacket(w.length));
            std::memcpy(p->Bytes() + kPacketHeadSize, &w.bodies[i * w.length + kPacketHeadSize],
                        w.length - kPacketHeadSize);
            p->command = 2001;
            FramePacket(p.get(), w.length, encipher, cipher);
            std::memcpy(&stream[i * w.length], p->Bytes(), w.length);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// What a receiver must do without any framing: the stream copied in as it is read, in 16 KB
// pieces, and each packet's bytes copied out of them into one block used again and again (a
// packet longer than a piece is put together from several). The floor of BM_Receive.
void BM_CopyPacketsOut(benchmark::State& state) {
    const Workload w = MakeWorkload(static_cast<std::uint32_t>(state.range(0)));
    std::vector<unsigned char> buffer(kReadSize);
    std::vector<unsigned char> block(w.length);
    std::size_t packets = 0;
    for (auto _ : state) {
        std::size_t filled = 0; // of the packet being put together
        for (std::size_t at = 0; at < w.bodies.size(); at += kReadSize) {
            const std::size_t n = std::min(kReadSize, w.bodies.size() - at);
            std::memcpy(buffer.data(), &w.bodies[at], n);
            for (std::size_t used = 0; used < n;) {
                const std::size_t take = std::min(n - used, w.length - filled);
                std::memcpy(block.data() + filled, &buffer[used], take);
                used += take;
                filled += take;
                if (filled < w.length) continue;
                benchmark::DoNotOptimize(block.data());
                filled = 0;
                ++packets;
            }
        }
    }
    if (packets == 0) state.SkipWithError("no packets");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.bodies.size()));
}

void BM_Receive(benchmark::State& state) {
    const Workload w = MakeWorkload(static_cast<std::uint32_t>(state.range(0)));
    const bool encipher = state.range(1) != 0;
    CARACrypt cipher;
    std::vector<unsigned char> stream(w.bodies.size());
    for (std::size_t i = 0; i < w.count; ++i) {
        PacketPtr p(AllocPacket(w.length));
        std::memcpy(p->Bytes() + kPacketHeadSize, &w.bodies[i * w.length + kPacketHeadSize],
                    w.length - kPacketHeadSize);
        FramePacket(p.get(), w.length, encipher, cipher);
        std::memcpy(&stream[i * w.length], p->Bytes(), w.length);
    }
    for (auto _ : state) {
        PacketReassembler reassembler;
        std::size_t cut = 0;
        for (std::size_t at = 0; at < stream.size(); at += kReadSize) {
            const std::size_t n = std::min(kReadSize, stream.size() - at);
            std::memcpy(reassembler.Reserve(n), &stream[at], n);
            reassembler.Commit(n);
            PacketPtr p;
            while (reassembler.Next(cipher, p) == PacketReassembler::Result::kPacket) {
                benchmark::DoNotOptimize(p->Bytes());
                ++cut;
            }
        }
        if (cut != w.count) state.SkipWithError("packets lost");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// One packet of the given size cut from reads of 128 bytes (a dribbling peer): the time per
// packet should grow in proportion to its size, not with its square.
// The heap is told to keep what is freed, as it does on its own in a long-running program
// once large blocks have come and gone; otherwise every iteration hands the packet's pages
// back to the kernel and faults them in again, and that (slow in a virtual machine) hides
// the cutting. Registered last, so the other benchmarks run with the usual settings.
void BM_ReceiveOnePacketInSmallReads(benchmark::State& state) {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const auto length = static_cast<std::uint32_t>(state.range(0));
    CARACrypt cipher;
    PacketPtr framed(AllocPacket(length));
    framed->command = 3001;
    FramePacket(framed.get(), length, false, cipher);
    const unsigned char* stream = framed->Bytes();
    constexpr std::size_t kSmallRead = 128;
    for (auto _ : state) {
        PacketReassembler reassembler;
        std::size_t cut = 0;
        for (std::size_t at = 0; at < length; at += kSmallRead) {
            reassembler.Append(stream + at, std::min<std::size_t>(kSmallRead, length - at));
            PacketPtr p;
            while (reassembler.Next(cipher, p) == PacketReassembler::Result::kPacket)
                ++cut;
        }
        if (cut != 1) state.SkipWithError("packet lost");
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
}

} // namespace

BENCHMARK(BM_Memcpy)->Arg(64)->Arg(64 * 1024);
BENCHMARK(BM_CopyPackets)->Arg(64)->Arg(64 * 1024);
BENCHMARK(BM_CopyPacketsOut)->Arg(64)->Arg(64 * 1024);
BENCHMARK(BM_Send)->Args({64, 0})->Args({64, 1})->Args({64 * 1024, 0})->Args({64 * 1024, 1});
BENCHMARK(BM_Receive)->Args({64, 0})->Args({64, 1})->Args({64 * 1024, 0})->Args({64 * 1024, 1});
BENCHMARK(BM_ReceiveOnePacketInSmallReads)
    ->RangeMultiplier(4)
    ->Range(64 * 1024, 16 * 1024 * 1024 - 1)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
