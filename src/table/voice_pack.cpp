#include "table/voice_pack.h"

#include "foundation/ini_file.h"

namespace {

const char kVoiceIni[] = "Voice.ini";
const char kHeader[] = "Header";
const char kOwner[] = "Holmark";
const char kDefaultName[] = "Computer";

} // namespace

bool CVoicePack::Open(const std::string& path) {
    Close();
    // No fallback folder: a voice pack that is not there leaves the computer players silent.
    if (!m_pack.Open(path, "")) return false;
    // Asked of the package itself: a member that is missing must read as missing, not as a
    // loose file of the same name.
    const std::string ini = m_pack.CPack::GetFile(kVoiceIni);
    if (ini.empty()) {
        Close();
        return false;
    }
    const CIniFile voiceIni(ini);
    if (voiceIni.GetString(kHeader, "Copyright", "") != kOwner) {
        Close();
        return false;
    }
    m_name = voiceIni.GetString(kHeader, "Name", kDefaultName);
    m_open = true;
    return true;
}

void CVoicePack::Close() {
    m_pack.Close();
    m_open = false;
    m_name = kDefaultName;
}

std::string CVoicePack::TileVoice(int tile) {
    if (!m_open || tile == 0) return {};
    return m_pack.CPack::GetFile(m_name + "c" + std::to_string(tile) + ".wav");
}

std::string CVoicePack::ActionVoice(int action) {
    if (!m_open || action == 0) return {};
    return m_pack.CPack::GetFile(m_name + "e" + std::to_string(action) + ".wav");
}
