#include "foundation/app_globals.h"

std::string g_strProgramDir;
std::string g_strExeName;
std::string g_strEdition;
std::string g_strHtmlFormat;
std::atomic<std::uint32_t> g_nConnectCancel{0};
