// Feeds arbitrary bytes to the package reader as a memory archive: opens it, walks and looks
// up every member, and extracts each one to memory, a bounded amount per member.
#include "foundation/zip.h"
#include "foundation/zip_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::size_t kMaxBytesPerMember = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    ZipHandle zip = OpenZip(data, static_cast<std::uint32_t>(size), kZipMemory);
    if (!zip) return 0;
    ZipEntry entry;
    GetZipItem(zip, -1, &entry);
    const int count = entry.index;
    static unsigned char buffer[16384];
    for (int i = 0; i < count; ++i) {
        if (GetZipItem(zip, i, &entry) == kZipOk) {
            int index = -1;
            FindZipItem(zip, entry.name, true, &index, &entry);
        }
        std::size_t total = 0;
        while (UnzipItem(zip, i, buffer, sizeof buffer, kZipMemory) == kZipMoreData) {
            total += sizeof buffer;
            if (total > kMaxBytesPerMember) break;
        }
    }
    CloseZip(zip);

    // The same bytes through CZip, whose extraction allocates what the directory states.
    CZip czip;
    if (czip.OpenMemory(data, static_cast<std::uint32_t>(size))) {
        ZipHandle names = OpenZip(data, static_cast<std::uint32_t>(size), kZipMemory);
        for (int i = 0; names && i < count && i < 8; ++i) {
            if (GetZipItem(names, i, &entry) != kZipOk) continue;
            std::string bytes;
            czip.ExtractToMemory(entry.name, bytes);
        }
        if (names) CloseZip(names);
        czip.CloseMemory();
    }
    return 0;
}
