/*
 * Gives the process-wide values their storage: texts start empty, the kind code and connect word
 * at 0.
 */
#include "foundation/app_globals.h"

std::string g_strProgramDir;
std::string g_strExeName;
std::string g_strEdition;
std::string g_strHtmlFormat;
std::string g_strAccount;
std::string g_strPassword;
std::string g_strProductVersion;
std::string g_strOSVersion;
int g_nOSKind = 0;
std::string g_strFontFace;
std::atomic<std::uint32_t> g_nConnectCancel{0};
