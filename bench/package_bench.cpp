// Extraction of a ~1 MB member through the package reader into memory, against the plain
// loops of zlib (inflate over the same raw deflate bytes) and of memcpy + crc32 for a stored
// member. The reader checks members with its own CRC loop, which folds with carry-less
// multiplication where the processor has it: memcpy + that loop is the stored member's floor.
#include "foundation/zip_crc.h"
#include "foundation/zip_reader.h"
#include "foundation/zip_writer.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMemberSize = 1 << 20;

// Text-like data that deflates to about a third, as skin files and bitmaps with flat areas do.
std::string Content() {
    std::string out;
    unsigned x = 12345;
    while (out.size() < kMemberSize) {
        x = x * 1103515245 + 12345;
        const unsigned word = (x >> 16) % 97;
        out += "tile" + std::to_string(word) + (word % 3 ? " " : "\r\n");
        if (word % 11 == 0) out += static_cast<char>(x >> 8);
    }
    out.resize(kMemberSize);
    return out;
}

struct Fixture {
    Fixture() : content(Content()) {
        ZipHandle zip = CreateZip(nullptr, 4 << 20, kZipMemory);
        ZipAdd(zip, "member.bin", content.data(), kMemberSize, kZipMemory);
        ZipAdd(zip, "member.zip", content.data(), kMemberSize, kZipMemory); // stored
        void* bytes = nullptr;
        std::uint32_t length = 0;
        ZipGetMemory(zip, &bytes, &length);
        archive.assign(static_cast<const char*>(bytes), length);
        CloseZip(zip);
        // The raw deflate stream of the first member: after its 30-byte header, name and
        // 17-byte extra field.
        const std::size_t compressed = GetLe32(archive, 18);
        raw = archive.substr(30 + std::strlen("member.bin") + 17, compressed);
        // The second member's bytes where they lie in the archive, after the first member and
        // its own 30-byte header, name and extra field.
        storedAt =
            30 + std::strlen("member.bin") + 17 + compressed + 30 + std::strlen("member.zip") + 17;
    }
    static std::uint32_t GetLe32(const std::string& s, std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(s[at + i]);
        return v;
    }
    std::string content;
    std::string archive;
    std::string raw;
    std::size_t storedAt = 0;
};

const Fixture& Data() {
    static const Fixture fixture;
    return fixture;
}

void ReaderExtract(benchmark::State& state, int index) {
    const Fixture& f = Data();
    std::vector<unsigned char> out(kMemberSize);
    for (auto _ : state) {
        ZipHandle zip =
            OpenZip(f.archive.data(), static_cast<std::uint32_t>(f.archive.size()), kZipMemory);
        ZipResult r = UnzipItem(zip, index, out.data(), kMemberSize, kZipMemory);
        unsigned char spare;
        if (r == kZipMoreData) r = UnzipItem(zip, index, &spare, 1, kZipMemory);
        if (r != kZipOk) state.SkipWithError("extraction failed");
        CloseZip(zip);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMemberSize);
}

void BM_ReaderDeflated(benchmark::State& state) {
    ReaderExtract(state, 0);
}
void BM_ReaderStored(benchmark::State& state) {
    ReaderExtract(state, 1);
}

void BM_ZlibInflate(benchmark::State& state) {
    const Fixture& f = Data();
    std::vector<unsigned char> out(kMemberSize);
    for (auto _ : state) {
        z_stream stream{};
        inflateInit2(&stream, -MAX_WBITS);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(f.raw.data()));
        stream.avail_in = static_cast<uInt>(f.raw.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
        inflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMemberSize);
}

void BM_ZlibInflateWithCrc(benchmark::State& state) {
    const Fixture& f = Data();
    std::vector<unsigned char> out(kMemberSize);
    for (auto _ : state) {
        z_stream stream{};
        inflateInit2(&stream, -MAX_WBITS);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(f.raw.data()));
        stream.avail_in = static_cast<uInt>(f.raw.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
        inflateEnd(&stream);
        benchmark::DoNotOptimize(crc32(0, out.data(), static_cast<uInt>(out.size())));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMemberSize);
}

// The stored member's bytes copied from where they lie in the archive, as the reader must.
void BM_CopyWithCrc(benchmark::State& state) {
    const Fixture& f = Data();
    if (f.archive.compare(f.storedAt, kMemberSize, f.content) != 0) {
        state.SkipWithError("stored member not found");
        return;
    }
    std::vector<unsigned char> out(kMemberSize);
    for (auto _ : state) {
        std::memcpy(out.data(), f.archive.data() + f.storedAt, kMemberSize);
        benchmark::DoNotOptimize(crc32(0, out.data(), static_cast<uInt>(out.size())));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMemberSize);
}

void BM_CopyWithZipCrc(benchmark::State& state) {
    const Fixture& f = Data();
    std::vector<unsigned char> out(kMemberSize);
    for (auto _ : state) {
        std::memcpy(out.data(), f.archive.data() + f.storedAt, kMemberSize);
        benchmark::DoNotOptimize(ZipCrc32(0, out.data(), out.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMemberSize);
}

BENCHMARK(BM_ReaderDeflated);
BENCHMARK(BM_ZlibInflate);
BENCHMARK(BM_ZlibInflateWithCrc);
BENCHMARK(BM_ReaderStored);
BENCHMARK(BM_CopyWithCrc);
BENCHMARK(BM_CopyWithZipCrc);

} // namespace

BENCHMARK_MAIN();
