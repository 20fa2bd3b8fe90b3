// A voice package made in the test: a Voice.ini with the given text and a few voice members.
#pragma once

#include "support/temp_dir.h"
#include "support/zip_fixture.h"

#include <string>
#include <vector>

namespace tabletest {

inline std::string MakeVoicePackage(const testsupport::TempDir& dir, const std::string& voiceIni,
                                    const std::vector<std::string>& voices) {
    std::vector<testsupport::ZipFixtureMember> members;
    if (!voiceIni.empty()) members.emplace_back("Voice.ini", voiceIni);
    for (const std::string& name : voices)
        members.emplace_back(name, "RIFF voice of " + name);
    const std::string path = dir.File("Computer.voc");
    testsupport::WriteFile(path, testsupport::BuildZipFixture(members));
    return path;
}

} // namespace tabletest
