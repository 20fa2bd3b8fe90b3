// The default skin as the program gets it, for the tests of windows that show it: the built
// package (bin/../Qinvar16/Qinvar16.pkg) opened into g_Pack, g_SkinIni on its skin
// description, the program's own pictures registered, a main dialog that records what is
// posted to it, and the failure warnings caught instead of shown.
#pragma once

#include "foundation/app_globals.h"
#include "foundation/ini_file.h"
#include "media/dib.h"
#include "media/picture_loader.h"
#include "program_art_table.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace skintest {

inline std::string ProgramFolder() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/../Qinvar16/";
}

// A main dialog that keeps every message that reaches it.
class MainDialog : public platform::Window {
public:
    std::vector<platform::Message> seen;

    std::intptr_t OnMessage(const platform::Message& message) override {
        seen.push_back(message);
        return Window::OnMessage(message);
    }
    int Count(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) const {
        int n = 0;
        for (const platform::Message& m : seen)
            n += m.id == id && m.wParam == wParam && m.lParam == lParam;
        return n;
    }
    int Count(std::uint32_t id) const {
        int n = 0;
        for (const platform::Message& m : seen)
            n += m.id == id;
        return n;
    }
};

// Sets the process up as start-up leaves it; undone at the end of the test.
struct DefaultSkin : ::testing::Test {
    std::vector<std::string> warnings;
    MainDialog main;
    std::string skinPath;

    void SetUp() override {
        g_Pack.Close();
        ASSERT_TRUE(g_Pack.Open(ProgramFolder() + "Qinvar16.pkg", ""))
            << "build the program_folder target first";
        skinPath = g_Pack.GetFile("Qinvar16.ini");
        ASSERT_FALSE(skinPath.empty());
        g_SkinIni.SetFileName(skinPath);
        RegisterProgramArt();
        // The error log goes to the program folder: a private one.
        savedProgramDir_ = g_strProgramDir;
        g_strProgramDir = programDir_.Path();
        g_strEdition = "\xB4\xFA\xB8\xD5\xAA\xA9"; // 測試版
        g_strExeName = "Qinvar16";
        g_nConnectCancel = 0;
        SetPlainMessageBox([this](const std::string& text) { warnings.push_back(text); });
        ASSERT_TRUE(main.CreateTopLevel(CRect(100, 80, 900, 680)));
        main.Show(true);
        g_pMainDlg = &main;
    }

    void TearDown() override {
        g_pMainDlg = nullptr;
        main.Destroy();
        SetPlainMessageBox(nullptr);
        SetProgramResources(nullptr, 0);
        g_SkinIni.SetFileName("");
        g_Pack.Close();
        g_strProgramDir = savedProgramDir_;
    }

    // The error log's text (Big5), empty when nothing was logged.
    std::string ErrorLog() const {
        const std::string path = programDir_.File("Error.log");
        return testsupport::FileExists(path) ? testsupport::ReadFile(path) : std::string();
    }

    // A package picture decoded, rows from the top.
    static std::unique_ptr<CImage> Picture(const std::string& member) {
        auto picture = std::make_unique<CImage>();
        EXPECT_TRUE(LoadPictureFile(g_Pack.GetFile(member), *picture)) << member;
        return picture;
    }

    // The skin description with some values of a section replaced, in effect from now on.
    void OverrideSkin(const std::string& section, const std::string& key,
                      const std::string& value) {
        if (!copy_) {
            copy_ = std::make_unique<testsupport::TempDir>();
            const std::string path = copy_->File("Qinvar16.ini");
            testsupport::WriteFile(path, testsupport::ReadFile(skinPath));
            g_SkinIni.SetFileName(path);
        }
        g_SkinIni.WriteString(section, key, value);
    }

private:
    testsupport::TempDir programDir_;
    std::string savedProgramDir_;
    std::unique_ptr<testsupport::TempDir> copy_;
};

} // namespace skintest
