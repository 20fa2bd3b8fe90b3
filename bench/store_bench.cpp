// Speed of the settings store: the cipher over whole buffers, and a store of 10,000 keys
// loaded, read and rewritten (every auto-saved write enciphers and replaces the whole file).
#include "foundation/ara_crypt.h"
#include "foundation/crypt_ini_file.h"
#include "platform/core/files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// Text-like bytes without zeros, as the stores hold.
std::string TextBuffer(std::size_t size) {
    std::mt19937 random(7);
    std::string buffer(size, ' ');
    for (char& c : buffer)
        c = static_cast<char>(0x20 + random() % 0x5F);
    return buffer;
}

void BM_CipherTransform(benchmark::State& state) {
    std::string buffer = TextBuffer(static_cast<std::size_t>(state.range(0)));
    CARACrypt cipher;
    for (auto _ : state) {
        cipher.Transform("Brambly", buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CipherTransform)->Arg(64 << 10)->Arg(1 << 20);

// Reference: copying the same buffer.
void BM_Memcpy(benchmark::State& state) {
    std::string source = TextBuffer(static_cast<std::size_t>(state.range(0)));
    std::string target(source.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Memcpy)->Arg(64 << 10)->Arg(1 << 20);

constexpr int kKeys = 10000;

// A store file of 10,000 keys, made once and removed at exit.
const std::string& BigStore() {
    struct File {
        std::string path =
            platform::GetTempPath() + "store_bench_" + std::to_string(::getpid()) + ".dat";
        File() {
            CCryptIniFile store;
            store.Load("7E7E7E7E7E7E", path);
            store.SetAutoSave(false);
            for (int i = 0; i < kKeys; ++i) {
                store.WriteString("Section" + std::to_string(i % 50), "Key" + std::to_string(i),
                                  "value number " + std::to_string(i) + " of the store");
            }
            store.SetAutoSave(true);
        }
        ~File() { std::remove(path.c_str()); }
    };
    static const File file;
    return file.path;
}

void BM_StoreLoad10k(benchmark::State& state) {
    const std::string& path = BigStore();
    for (auto _ : state) {
        CCryptIniFile store;
        benchmark::DoNotOptimize(store.Load("7E7E7E7E7E7E", path));
    }
}
BENCHMARK(BM_StoreLoad10k)->Unit(benchmark::kMillisecond);

void BM_StoreGetLastKey10k(benchmark::State& state) {
    CCryptIniFile store;
    store.Load("7E7E7E7E7E7E", BigStore());
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetString("Section49", "Key9999", ""));
    }
}
BENCHMARK(BM_StoreGetLastKey10k)->Unit(benchmark::kMicrosecond);

// One write with auto-save on: cut, append, encipher and atomically replace the whole file.
void BM_StoreWriteAutoSave10k(benchmark::State& state) {
    CCryptIniFile store;
    store.Load("7E7E7E7E7E7E", BigStore());
    int i = 0;
    for (auto _ : state)
        store.WriteInt("Timer", "Counter", ++i);
}
BENCHMARK(BM_StoreWriteAutoSave10k)->Unit(benchmark::kMillisecond);

// The same write inside a batch (auto-save off): memory only.
void BM_StoreWriteBatched10k(benchmark::State& state) {
    CCryptIniFile store;
    store.Load("7E7E7E7E7E7E", BigStore());
    store.SetAutoSave(false);
    int i = 0;
    for (auto _ : state)
        store.WriteInt("Timer", "Counter", ++i);
}
BENCHMARK(BM_StoreWriteBatched10k)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
