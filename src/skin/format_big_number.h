// FormatBigNumber: an amount of points as the windows show it, with thousands commas and,
// for large amounts, a Chinese unit (仟, 萬, 億, 兆) that stands for the digits cut off.
// The waiting room, the table panels and the result dialog show points with it.
#pragma once

#include <cstdint>
#include <string>

// Units written into `unit`: 0 none, 1 thousand, 2 ten thousand, 3 hundred million, 4 trillion.
// 10^9 and more is shown in thousands, 10^10 in ten-thousands, 10^11 in hundred-millions and
// 10^16 in trillions (the divisions truncate); the unit's Big5 character follows the digits.
std::string FormatBigNumber(std::uint64_t value, std::uint8_t& unit);

// Points are signed: a negative amount keeps its sign in front of the formatted magnitude
// instead of showing as a huge unsigned number.
std::string FormatSignedBigNumber(std::int64_t value, std::uint8_t& unit);
