// Process-wide values the application shell sets at start-up and every subsystem reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The program folder, with a trailing '/', set once at start-up.
extern std::string g_strProgramDir;
// The program's own file name without its folder.
extern std::string g_strExeName;
// The edition text, from the program-data store.
extern std::string g_strEdition;
// The HTML format document of the skin: one template with one "%s" per element.
extern std::string g_strHtmlFormat;
// The account and password to log in with: the "/ac:" and "/pw:" switches of the command line,
// else the profile's [User] Account and Password (Big5).
extern std::string g_strAccount;
extern std::string g_strPassword;
// The product version of the program's own version block ("1.0.0").
extern std::string g_strProductVersion;
// The operating-system description and its kind code (13: newer than any the program knew).
extern std::string g_strOSVersion;
extern int g_nOSKind;
// The face name of the default interface font, from the skin.
extern std::string g_strFontFace;

// The connect-progress word: the caller clears it before an attempt and ORs
// kConnectAttemptEnded in when the attempt ends; the wait box ORs kConnectCancelled in when
// the user cancels; the session's waits read the low half.
extern std::atomic<std::uint32_t> g_nConnectCancel;
constexpr std::uint32_t kConnectCancelled = 0x0000FFFF;
constexpr std::uint32_t kConnectAttemptEnded = 0xFFFF0000;
