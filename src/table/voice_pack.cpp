#include "table/voice_pack.h"

bool CVoicePack::Open(const std::string&) { return false; }
void CVoicePack::Close() {}
std::string CVoicePack::TileVoice(int) { return {}; }
std::string CVoicePack::ActionVoice(int) { return {}; }
