// Our MD5 against OpenSSL's, on 64-byte, 4 KB and 1 MB buffers. Both sides produce the
// 32-character lower-case text, as CMD5Checksum::GetMD5 does.
#include "foundation/md5_checksum.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

namespace {

// Repeatable content: 131 is odd, so the bytes run through all 256 values before repeating,
// starting 7, 138, 13.
std::vector<unsigned char> Buffer(std::size_t size) {
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 131 + 7);
    return bytes;
}

// Writes the high half of each byte first, so 0xA5 becomes "a5" and MD5's 16 bytes become 32
// characters.
std::string Hex(const unsigned char* digest, unsigned length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(2 * length, '0');
    for (unsigned i = 0; i < length; ++i) {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 15];
    }
    return text;
}

void Ours(benchmark::State& state) {
    const auto bytes = Buffer(std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CMD5Checksum::GetMD5(bytes.data(), bytes.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OpenSsl(benchmark::State& state) {
    const auto bytes = Buffer(std::size_t(state.range(0)));
    // Fetched once, outside the loop, so the algorithm lookup is not part of the timing.
    EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!md5 || !context) {
        state.SkipWithError("OpenSSL has no MD5");
        return;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    for (auto _ : state) {
        // The context is reused, and each digest needs this call first to reset the state that the
        // previous Final ended.
        EVP_DigestInit_ex(context, md5, nullptr);
        EVP_DigestUpdate(context, bytes.data(), bytes.size());
        EVP_DigestFinal_ex(context, digest, &length);
        // The text conversion stays inside the timed loop because GetMD5 includes it too.
        benchmark::DoNotOptimize(Hex(digest, length));
    }
    EVP_MD_CTX_free(context);
    EVP_MD_free(md5);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

// MD5 padding takes at least 9 bytes, so the 64-byte case hashes two 64-byte blocks; at 1 MB that
// extra block hardly counts.
BENCHMARK(Ours)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(OpenSsl)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK_MAIN();
