#include "skin/format_big_number.h"
#include "texts/texts.h"

namespace {

struct UnitStep {
    std::uint64_t from;
    std::uint64_t divisor;
    std::uint8_t unit;
};

// Checked from the largest down; the first that the value reaches applies.
constexpr UnitStep kSteps[] = {
    {10000000000000000ull, 1000000000000ull, 4},
    {100000000000ull, 100000000ull, 3},
    {10000000000ull, 10000ull, 2},
    {1000000000ull, 1000ull, 1},
};

// "仟", "萬", "億", "兆" in Big5, by unit.
constexpr const char* kUnitText[] = {"", texts::kUnitThousand, texts::kUnitTenThousand,
                                     texts::kUnitHundredMillion, texts::kUnitTrillion};

std::string WithCommas(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

std::string FormatBigNumber(std::uint64_t value, std::uint8_t& unit) {
    unit = 0;
    for (const UnitStep& step : kSteps) {
        if (value < step.from) continue;
        unit = step.unit;
        value /= step.divisor;
        break;
    }
    return WithCommas(value) + kUnitText[unit];
}

std::string FormatSignedBigNumber(std::int64_t value, std::uint8_t& unit) {
    if (value >= 0) return FormatBigNumber(static_cast<std::uint64_t>(value), unit);
    // The magnitude of the most negative value does not fit in int64: negate in unsigned.
    const std::uint64_t magnitude = 0 - static_cast<std::uint64_t>(value);
    return "-" + FormatBigNumber(magnitude, unit);
}
