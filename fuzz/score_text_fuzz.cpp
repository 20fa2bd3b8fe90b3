// The hand notation reader behind `testserver score`.
#include "testserver/rules/hand_notation.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// Hands the input, zero bytes included, to the score reader as a text stream; the answer is
// collected and dropped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    rules::ScoreText(in, out);
    return 0;
}
