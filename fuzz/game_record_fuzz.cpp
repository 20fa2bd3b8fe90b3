// A game record file's text as the loader reads it, and what it loaded written back out and read
// again: the second reading must give the same text.
#include "table/game_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
// One fixed clock, so that times far out of range saturate alike in both readings.
RecordTime FixedNow() {
    return 1700000000;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CQinvarFile file;
    file.SetClockForTest(FixedNow);
    file.LoadText(std::string(reinterpret_cast<const char*>(data), size));
    std::string written = file.ToText();
    CQinvarFile again;
    again.SetClockForTest(FixedNow);
    again.LoadText(written);
    if (again.ToText() != written) std::abort();
    return 0;
}
