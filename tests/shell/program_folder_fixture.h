// A program folder for start-up tests, in a private temporary folder: the resource package made
// by our own archive writer, the skin description inside it, the program-data store, the
// profile, and a private registry file. Everything is optional, so each test leaves out or
// changes the part it is about.
#pragma once

#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "foundation/zip_handle.h"
#include "foundation/zip_writer.h"
#include "platform/core/registry.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace shelltest {

using Members = std::vector<std::pair<std::string, std::string>>;

// The wallpaper member's bytes in WriteStandard.
constexpr char kWallpaperBytes[] = "BM wallpaper of the package";

class ProgramFolderFixture {
public:
    // Points the registry at a file inside the folder and forgets what was read before.
    ProgramFolderFixture() {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old) oldConfigHome_ = old;
        hadConfigHome_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", (dir_.Path() + "config").c_str(), 1);
        platform::RegistryReload();
        ::mkdir(InstanceFolder().c_str(), 0700);
    }
    ~ProgramFolderFixture() {
        if (hadConfigHome_) {
            setenv("XDG_CONFIG_HOME", oldConfigHome_.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        platform::RegistryReload();
    }
    ProgramFolderFixture(const ProgramFolderFixture&) = delete;
    ProgramFolderFixture& operator=(const ProgramFolderFixture&) = delete;

    // The folder, with a trailing '/', and the path of the program's file inside it.
    const std::string& Folder() const { return dir_.Path(); }
    std::string ProgramPath() const { return dir_.Path() + "Qinvar16"; }
    // A folder of its own for the one-copy lock.
    std::string InstanceFolder() const { return dir_.Path() + "run/"; }
    std::string File(const std::string& name) const { return dir_.File(name); }

    // The skin description: a [Company] Copyright line, the [System] font, and any more lines.
    static std::string SkinIni(const std::string& copyright, const std::string& more = {}) {
        return "[Company]\r\nCopyright=" + copyright +
               "\r\n[System]\r\nDefaultFontName9X=Old Face\r\nDefaultFontNameNT=Liberation "
               "Sans\r\nDefaultFontSize=-13\r\nDefaultCharSet=136\r\n" +
               more;
    }

    void WritePackage(const Members& members) {
        const std::string path = File("Qinvar16.pkg");
        ZipHandle zip = CreateZip(const_cast<char*>(path.c_str()), 0, kZipFileName);
        ASSERT_NE(zip, nullptr);
        for (const auto& [name, bytes] : members) {
            EXPECT_EQ(ZipAdd(zip, name, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                             kZipMemory),
                      kZipOk);
        }
        EXPECT_EQ(CloseZip(zip), kZipOk);
    }

    void WritePackFolder(const Members& members) {
        ::mkdir(File("Pack").c_str(), 0755);
        for (const auto& [name, bytes] : members)
            testsupport::WriteFile(File("Pack/" + name), bytes);
    }

    void WriteConfigStore(const std::string& edition) {
        CCryptIniFile store;
        store.Load("Brambly", File("Qinvar16.sys"));
        store.WriteString("System", "Edition", edition);
    }

    void WriteProfile(const std::string& account, const std::string& password) {
        CIniFile profile(File("Qinvar16.ini"));
        profile.WriteString("User", "Account", account);
        profile.WriteString("User", "Password", password);
    }

    // The usual folder: a package with the maker's skin and a wallpaper, and the store.
    void WriteStandard() {
        WritePackage({{"Qinvar16.ini", SkinIni("Holmark")}, {"Wallpaper.bmp", kWallpaperBytes}});
        WriteConfigStore("Edition X");
    }

    // The error log's entries (key, value) in file order.
    std::vector<std::pair<std::string, std::string>> ErrorLog() const {
        std::vector<std::pair<std::string, std::string>> entries;
        if (!testsupport::FileExists(File("Error.log"))) return entries;
        std::string text = testsupport::ReadFile(File("Error.log"));
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::size_t equals = line.find('=');
            if (!line.empty() && line[0] != '[' && equals != std::string::npos) {
                entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
            }
            start = end + 1;
        }
        return entries;
    }
    std::vector<std::string> ErrorLogTexts() const {
        std::vector<std::string> texts;
        for (const auto& entry : ErrorLog())
            texts.push_back(entry.second);
        return texts;
    }

private:
    testsupport::TempDir dir_;
    std::string oldConfigHome_;
    bool hadConfigHome_ = false;
};

} // namespace shelltest
