// Bodies of the packets about the account itself: the account facts after the login, the
// answers to the account queries and the play-time offer. Offsets in the comments count from
// the packet start (the body begins at 8).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// NET_ACCOUNT_INFO: 8 u32 account id, 12 u8 community flag, 13-15 zero, 16 u64 flags, 24 f64
// expiry (days since 30 December 1899), 32 s32 expiry status.
std::string AccountInfoBody(std::uint32_t accountId, bool community, std::uint64_t flags,
                            double expiry, std::int32_t expiryStatus);

// NET_ACCOUNT_REPLY: 8 u8 code, 9-11 zero, 12 u32 display time in ms, 16 the payload.
std::string AccountReplyBody(std::uint8_t code, std::uint32_t displayMs, std::string_view payload);
// The payloads by code: 101 and 103 and others a text, 102 an s64, 104 two s32.
std::string AccountReplyText(std::uint8_t code, std::uint32_t displayMs, std::string_view text);
std::string AccountReplyPoints(std::uint32_t displayMs, std::int64_t points);
std::string AccountReplyScore(std::uint32_t displayMs, std::int32_t first, std::int32_t second);

// NET_BUY_TIME_OFFER: 8, 12, 16 u32 prices of the three options, 20 zero, 24 s64 balance,
// 32 u8 leave flag (leave when nothing is bought).
std::string BuyTimeOfferBody(const std::uint32_t (&prices)[3], std::int64_t balance, bool leave);

// "YYYY/MM/DD HH:MM:SS" for a date in days since 30 December 1899 (the server's fixed format
// of expiry dates in account replies).
std::string ExpiryDateText(double days);
