// The Big5 texts the server fills its notices, information block and web pages with.
#pragma once

namespace sample {

inline constexpr char kWelcome[] = "\xC5\x77\xAA\xEF\xA5\xFA\xC1\x7B\xA5\xBB\xBE\xF7\xB4\xFA"
                                   "\xB8\xD5\xC0\x5D"; // 歡迎光臨本機測試館
inline constexpr char kMarquee[] = "\xB4\xFA\xB8\xD5\xB6\x5D\xB0\xA8\xBF\x4F"; // 測試跑馬燈
inline constexpr char kBanner[] = "\xBE\xEE\xB4\x54";                          // 橫幅
inline constexpr char kNoticeTitle[] =
    "\xA5\xBB\xBE\xF7\xB4\xFA\xB8\xD5\xA4\xBD\xA7\x69"; // 本機測試公告
inline constexpr char kNoticeText[] = "\xB3\x6F\xAC\x4F\xA4\x40\xAB\x68\xB4\xFA\xB8\xD5\xA4\xBD"
                                      "\xA7\x69"; // 這是一則測試公告
inline constexpr char kPersonalTitle[] = "\xAD\xD3\xA4\x48\xA4\xBD\xA7\x69";   // 個人公告
inline constexpr char kChatTip[] = "\xB2\xE1\xA4\xD1\xAB\xC7\xB4\xA3\xA5\xDC"; // 聊天室提示
inline constexpr char kSystemMessage[] = "\xA8\x74\xB2\xCE\xB0\x54\xAE\xA7";   // 系統訊息
inline constexpr char kNotEnoughPoints[] = "\xC2\x49\xBC\xC6\xA4\xA3\xA8\xAC"; // 點數不足
inline constexpr char kNoSuchQuery[] = "\xB5\x4C\xA6\xB9\xAC\x64\xB8\xDF";     // 無此查詢

} // namespace sample
