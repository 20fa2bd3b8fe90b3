// The lobby window's own texts (Big5).
#pragma once

namespace lobbytext {

// "確認"
inline constexpr char kConfirmTitle[] = "\xBD\x54\xBB\x7B";
// "確定要離開遊戲？"
inline constexpr char kConfirmExit[] =
    "\xBD\x54\xA9\x77\xAD\x6E\xC2\xF7\xB6\x7D\xB9\x43\xC0\xB8\xA1\x48";
// "訊息"
inline constexpr char kMessageTitle[] = "\xB0\x54\xAE\xA7";
// "對不起，請您在 %d 秒後再加入此桌"
inline constexpr char kRejoinWait[] = "\xB9\xEF\xA4\xA3\xB0\x5F\xA1\x41\xBD\xD0\xB1\x7A\xA6\x62 %d "
                                      "\xAC\xED\xAB\xE1\xA6\x41\xA5\x5B\xA4\x4A\xA6\xB9\xAE\xE0";
// "錯誤"
inline constexpr char kErrorTitle[] = "\xBF\xF9\xBB\x7E";
// "等待資料逾時，請稍後再度連線..."
inline constexpr char kEnumTimeOut[] =
    "\xB5\xA5\xAB\xDD\xB8\xEA\xAE\xC6\xB9\x4F\xAE\xC9\xA1\x41"
    "\xBD\xD0\xB5\x79\xAB\xE1\xA6\x41\xAB\xD7\xB3\x73\xBD\x75...";
// "線上玩家"
inline constexpr char kPlayerMenuTitle[] = "\xBD\x75\xA4\x57\xAA\xB1\xAE\x61";
// "送訊息"
inline constexpr char kMenuSendMessage[] = "\xB0\x65\xB0\x54\xAE\xA7";
// "加入好友"
inline constexpr char kMenuAddFriend[] = "\xA5\x5B\xA4\x4A\xA6\x6E\xA4\xCD";
// "加入黑名單"
inline constexpr char kMenuAddBlackList[] = "\xA5\x5B\xA4\x4A\xB6\xC2\xA6\x57\xB3\xE6";

} // namespace lobbytext
