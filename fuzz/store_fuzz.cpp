// Fuzzes the settings store with hostile file contents: the input is a store file as it lies
// on disk. It is loaded with the fixed key, read, written and compacted; the same bytes are
// also parsed directly as a tagged text, so mutations of the element syntax reach the parser.
#include "foundation/crypt_ini_file.h"
#include "platform/core/files.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The file each input is written to, removed when the fuzzer exits.
struct TempFile {
    std::string path =
        platform::GetTempPath() + "store_fuzz_" + std::to_string(::getpid()) + ".sys";
    ~TempFile() { std::remove(path.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TempFile file;
    const std::string& path = file.path;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    CCryptIniFile store;
    if (store.Load("Brambly", path) != 0) {
        store.GetString("Timer", "ConnectServerTimeOut", "");
        store.GetInt("System", "Edition", 0);
        store.GetRect("Control", "Rect", CRect());
        std::vector<int> items;
        store.GetIntArray("EnumCore", "List", items);
        store.GetIndexed("Chat", 0);
    }
    // Auto-save off: the changes stay in memory, since a durable save per input (fsync) would
    // slow the fuzzer down a hundredfold; what a save writes is the text Compact measures.
    store.SetAutoSave(false);
    store.WriteString("Timer", "ConnectServerTimeOut", bytes.substr(0, 64));
    store.AddIndexed("Chat", "line");
    store.Compact();

    std::string text = bytes;
    CCryptIniFile::FindElement(text, "timer:connectservertimeout", true);
    return 0;
}
