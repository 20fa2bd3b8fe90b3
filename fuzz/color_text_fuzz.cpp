// The splitter of server text into a marquee segment and its link tail, followed down the chain
// of tails as the marquee's click does, and the check of the link it may open.
#include "skin/color_text.h"
#include "skin/web_address.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    CColorText segment(source, 0x00FF00, kUseButtonFace);
    // Every step takes at least the separator away, so the chain ends.
    for (int depth = 0; depth < 64; ++depth) {
        if (segment.GetText().size() > kMaxColorText) std::abort();
        if (segment.GetTailText().size() > kMaxColorTail) std::abort();
        if (segment.GetText().empty() && !segment.GetTailText().empty()) std::abort();
        (void)IsWebAddress(segment.GetTailText());
        if (segment.GetTailText().empty()) break;
        segment = segment.GetTail();
    }
    return 0;
}
