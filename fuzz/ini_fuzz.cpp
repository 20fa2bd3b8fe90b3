// Reads an arbitrary file as an ini file through CIniFile, writes one key into it and checks
// that the key reads back.
#include "foundation/ini_file.h"
#include "platform/core/files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The first section name and the first key name the input holds, so reads hit real entries.
void FirstNames(const std::string& text, std::string& section, std::string& key) {
    std::size_t open = text.find('[');
    std::size_t close = text.find(']', open);
    if (open != std::string::npos && close != std::string::npos) {
        section = text.substr(open + 1, close - open - 1);
        std::size_t lineStart = text.find('\n', close);
        std::size_t equals = text.find('=', lineStart);
        if (lineStart != std::string::npos && equals != std::string::npos) {
            key = text.substr(lineStart + 1, equals - lineStart - 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path =
        platform::GetTempPath() + "ini_fuzz_" + std::to_string(getpid()) + ".ini";
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);

    std::string section = "Skin", key = "Rect";
    FirstNames(text, section, key);
    CIniFile ini(path);
    for (const std::string& s : {section, std::string("Control"), std::string("Error")}) {
        for (const std::string& k : {key, std::string("Rect"), std::string("Color")}) {
            std::string value = ini.GetString(s, k, "dflt");
            if (value.size() > 511) std::abort();
            ini.GetRect(s, k, CRect(1, 2, 3, 4));
            ini.GetColor(s, k, 0x123456);
            std::vector<int> numbers;
            ini.GetIntArray(s, k, numbers);
            ini.GetInt(s, k, 5);
        }
    }
    if (ini.WriteString(section, key, "written") && ini.GetString(section, key, "") != "written") {
        std::abort(); // what was written must read back
    }
    ini.WriteString("Fuzz", "K", "v");
    if (ini.GetString("Fuzz", "K", "") != "v") std::abort();
    std::remove(path.c_str());
    return 0;
}
