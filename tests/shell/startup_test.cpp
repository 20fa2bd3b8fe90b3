// Start-up against fixture program folders: what each step leaves behind (registry values,
// folders, the wallpaper, the font, the stores' values, the account) and how each failure ends
// the start with its text in the error log and on the screen, before the main dialog runs.
#include "program_folder_fixture.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "foundation/registry.h"
#include "platform/ui/display.h"
#include "program_art_table.h"
#include "shell/app_values.h"
#include "shell/qinvar16_app.h"
#include "shell/startup_texts.h"
#include "skin/shell_services.h"
#include "skin/splash_dlg_thread.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sys/stat.h>

using shelltest::ProgramFolderFixture;
using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Each test lays files in folder_, starts the app over it through StartUp or App, then reads the
// outcome from the process-wide globals, the registry, the folder and the calls recorded by the
// two callbacks. The folder and the registry outlast the app object, so several starts in one test
// act as consecutive runs of one installation: what the first leaves behind is what the second
// finds.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed size above the 800 by 600 minimum, so that the result of a start does not depend
        // on the machine's real screen.
        platform::OverrideScreenSize(CSize(1024, 768));
        // These globals keep their values from test to test in one process. With "stale" in them,
        // an expectation such as "Edition X" can hold only if this start wrote the value.
        g_strAccount = g_strPassword = g_strEdition = g_strFontFace = "stale";
        g_fontDefault.reset();
    }
    void TearDown() override {
        // The app goes here and not with the members: shown_ is declared after app_ and would be
        // destroyed before it, while the message callback still refers to it.
        if (app_) app_->ExitInstance();
        app_.reset();
        platform::OverrideScreenSize(CSize(0, 0));
        g_strProgramDir.clear();
    }

    // Replaces the current app with a new, not yet started one over the same folder. The old one
    // is ended first, as a real program would be before its next run. The returned reference is
    // good until the next call, and the callbacks hold this, so the app must not outlive the
    // fixture.
    CQinvar16App& App(bool splash = false) {
        if (app_) app_->ExitInstance();
        CQinvar16App::Options options;
        options.programPath = folder_.ProgramPath();
        options.instanceFolder = folder_.InstanceFolder();
        options.showSplash = splash;
        options.showMessage = [this](const std::string& text) {
            shown_.push_back(text);
            // Sampled at the moment of the message, because after StartUp has returned nothing
            // tells whether the splash went before or after it. Without a splash thread the value
            // is false.
            splashUpWhenShown_ = g_pSplashThread && g_pSplashThread->IsRunning();
        };
        options.runMainDialog = [this] {
            ++mainDialogRuns_;
            return 1;
        };
        app_ = std::make_unique<CQinvar16App>(std::move(options));
        return *app_;
    }
    bool StartUp(const std::vector<std::string>& arguments = {}) {
        return App().StartUp(arguments);
    }

    // The default "<missing>" keeps an absent value apart from one stored as an empty text.
    std::string RegistryText(const std::string& subKey, const std::string& name) {
        CRegistryEx registry(HKEY_CURRENT_USER, CQinvar16App::kRegistryRoot);
        return registry.GetString(subKey, name, "<missing>");
    }
    // The switches read through this hold 0 or 1, so -1 can only mean that the value is absent.
    int RegistryInt(const std::string& subKey, const std::string& name) {
        CRegistryEx registry(HKEY_CURRENT_USER, CQinvar16App::kRegistryRoot);
        return registry.GetInt(subKey, name, -1);
    }

    ProgramFolderFixture folder_;
    std::unique_ptr<CQinvar16App> app_;
    std::vector<std::string> shown_;
    int mainDialogRuns_ = 0;
    bool splashUpWhenShown_ = false;
};

// Builds the expected log text from one of the program's own two-number formats, for instance with
// 799 and 600 for a refused screen. Text beyond 255 characters would be cut by snprintf.
std::string Printf(const char* format, int a, int b) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

TEST_F(StartupTest, AStandardFolderStartsAndFillsTheProcessValues) {
    folder_.WriteStandard();
    folder_.WriteProfile("saved", "savedpw");

    ASSERT_TRUE(StartUp());
    // No message and, at the end, an empty error log are checked besides the result, since a start
    // can succeed and still log a folder it could not make.
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(g_strProgramDir, folder_.Folder());
    EXPECT_EQ(g_strExeName, "Qinvar16");
    EXPECT_EQ(app_->m_szProfilePath, folder_.File("Qinvar16.ini"));
    EXPECT_EQ(g_strEdition, "Edition X");
    EXPECT_EQ(g_strAccount, "saved");
    EXPECT_EQ(g_strPassword, "savedpw");
    EXPECT_FALSE(g_strOSVersion.empty());
    EXPECT_EQ(g_nOSKind, 13);
    EXPECT_EQ(g_hHandCursor, platform::Cursor::Hand);
    // The NT face, since the kind is above 4, at the skin's height and the thin weight.
    EXPECT_EQ(g_strFontFace, "Liberation Sans");
    ASSERT_TRUE(g_fontDefault.has_value());
    EXPECT_EQ(g_fontDefault->Request().face, "Liberation Sans");
    EXPECT_EQ(g_fontDefault->Request().height, -13);
    EXPECT_EQ(g_fontDefault->Request().weight, 100);
    EXPECT_TRUE(folder_.ErrorLog().empty());
}

TEST_F(StartupTest, TimeOutsAServerLeftInTheStoreAreHeldToASecondAtTheNextStart) {
    folder_.WriteStandard();
    {
        // The inner block destroys this store before the start opens the same file, so the two
        // never have it open together.
        CCryptIniFile store;
        store.Load("Brambly", folder_.File("Qinvar16.sys"));
        store.WriteString("Timer", "ConnectServerTimeOut", "10");
        store.WriteString("Timer", "EnumLobbyTimeOut", "-10");
    }
    ASSERT_TRUE(StartUp());
    // The default passed is 0, so 1000 must come from the store itself. Both 10 and -10 lie below
    // a second and are raised to 1000.
    EXPECT_EQ(g_ConfigStore.GetInt("Timer", "ConnectServerTimeOut", 0), 1000);
    EXPECT_EQ(g_ConfigStore.GetInt("Timer", "EnumLobbyTimeOut", 0), 1000);
    EXPECT_EQ(g_strEdition, "Edition X");
}

TEST_F(StartupTest, AFailureEndsTheSplashBeforeItsMessageAndAWholeStartLeavesItUp) {
    // Registered for the two splash starts and taken away again by the last line, as the resources
    // are shared by the whole process.
    RegisterProgramArt();
    folder_.WriteStandard();
    ASSERT_TRUE(App(true).StartUp({}));
    ASSERT_NE(g_pSplashThread, nullptr);
    // The main dialog ends it once it is ready.
    EXPECT_TRUE(g_pSplashThread->IsRunning());
    ASSERT_NE(g_pSplashThread->GetDialog(), nullptr);
    EXPECT_TRUE(g_pSplashThread->GetDialog()->IsVisible());

    // With the package gone and no pack folder the next start must fail. App first ends the
    // running instance, so the splash examined below belongs to the new start.
    std::remove(folder_.File("Qinvar16.pkg").c_str());
    EXPECT_FALSE(App(true).StartUp({}));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_FALSE(splashUpWhenShown_);
    // The thread object is still there after its splash has ended; a null pointer is therefore no
    // sign of the end, and IsRunning has to be asked.
    ASSERT_NE(g_pSplashThread, nullptr);
    EXPECT_FALSE(g_pSplashThread->IsRunning());

    // The screen-size refusal comes before the program folder is read, with the splash up.
    shown_.clear();
    platform::OverrideScreenSize(CSize(640, 480));
    EXPECT_FALSE(App(true).StartUp({}));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_FALSE(splashUpWhenShown_);
    SetProgramResources(nullptr, 0);
}

TEST_F(StartupTest, TheSwitchesWinOverTheSavedAccount) {
    folder_.WriteStandard();
    folder_.WriteProfile("saved", "savedpw");
    // Each switch replaces just its own value: the account comes from the command line while the
    // password still comes from the profile, so the two can have different sources.
    ASSERT_TRUE(StartUp({"/AC:alice", "/pw:x"}));
    // "/pw:x" has five characters in all: ignored, so the saved password stays.
    EXPECT_EQ(g_strAccount, "alice");
    EXPECT_EQ(g_strPassword, "savedpw");
}

TEST_F(StartupTest, InitInstanceRunsTheMainDialogOnlyAfterAWholeStartAndAnswersFalse) {
    folder_.WriteStandard();
    // InitInstance answers false after a whole start as well as after a failed one, so the result
    // cannot tell them apart. The count of main dialog runs does.
    EXPECT_FALSE(App().InitInstance({}));
    EXPECT_EQ(mainDialogRuns_, 1);

    // App always uses folder_, so the options for this second folder are put together by hand, and
    // the first app is ended by hand before it is replaced.
    ProgramFolderFixture broken; // no package at all
    CQinvar16App::Options options;
    options.programPath = broken.ProgramPath();
    options.instanceFolder = broken.InstanceFolder();
    options.showSplash = false;
    options.showMessage = [](const std::string&) {};
    // The count is raised before it is returned, so a dialog run after the failed start would turn
    // the expected 1 into 2.
    options.runMainDialog = [this] { return ++mainDialogRuns_; };
    app_->ExitInstance();
    app_ = std::make_unique<CQinvar16App>(std::move(options));
    EXPECT_FALSE(app_->InitInstance({}));
    EXPECT_EQ(mainDialogRuns_, 1);
}

TEST_F(StartupTest, NoPackageAndNoPackFolderEndsTheStart) {
    // The settings store alone is present, which lets the start get as far as looking for the
    // package.
    folder_.WriteConfigStore("E");
    EXPECT_FALSE(StartUp());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], startup_text::kNoPackage);
    // The log must hold exactly this one entry, with the same text as on the screen.
    EXPECT_EQ(folder_.ErrorLogTexts(), std::vector<std::string>{startup_text::kNoPackage});
    // Every step before the package has run: the folders are there.
    EXPECT_TRUE(FileExists(folder_.File("Temp")));
}

TEST_F(StartupTest, ThePackFolderServesWhenThereIsNoPackage) {
    folder_.WritePackFolder({{"Qinvar16.ini", ProgramFolderFixture::SkinIni("Holmark")},
                             {"Wallpaper.bmp", shelltest::kWallpaperBytes}});
    EXPECT_TRUE(StartUp());
    EXPECT_TRUE(shown_.empty());
    // The picture reaches the Wallpaper folder from the pack folder just as it does from a
    // package.
    EXPECT_EQ(ReadFile(folder_.File("Wallpaper/Wallpaper.bmp")), shelltest::kWallpaperBytes);
}

TEST_F(StartupTest, AnEmptyPackFolderHasNoSkinToCheck) {
    // The folder exists, so this is not the missing-package failure. The start gets one step
    // further, finds no skin settings to check, and ends with the text that carries the program
    // folder's path.
    folder_.WritePackFolder({});
    EXPECT_FALSE(StartUp());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0],
              "Qinvar16 \xB5L\xAAk\xB6}\xB1\xD2\xAD\xAB\xADn\xC0\xC9\xAE\xD7: " + folder_.Folder());
}

TEST_F(StartupTest, OnlyTheMakersOwnSkinIsAccepted) {
    const struct {
        const char* copyright;
        bool accepted;
    } cases[] = {
        {"Holmark", true},
        {"holmark", false},
        {"HOLMARK", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copyright);
        // The fixture lives through all the cases, so the messages of the case before must go, or
        // the size check below would count them too.
        shown_.clear();
        folder_.WritePackage({{"Qinvar16.ini", ProgramFolderFixture::SkinIni(c.copyright)}});
        EXPECT_EQ(StartUp(), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(shown_.empty());
            continue;
        }
        const std::string text =
            "Qinvar16 \xB5L\xAAk\xB6}\xB1\xD2\xAD\xAB\xADn\xC0\xC9\xAE\xD7: " + folder_.Folder();
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0], text);
        // The log file is kept from case to case and gathers the refusals, hence the look at the
        // last entry and not at the whole list.
        EXPECT_EQ(folder_.ErrorLogTexts().back(), text);
    }
}

TEST_F(StartupTest, TheScreenMustBeAtLeast800By600) {
    folder_.WriteStandard();
    // 799 by 600 fails by its width alone and 800 by 599 by its height alone, so each side is
    // checked by itself; 800 by 600 is the smallest size accepted. The refused sizes must stay
    // first: an accepted start makes the Temp folder, whose absence the refused cases check.
    const struct {
        int width, height;
        bool accepted;
    } cases[] = {
        {799, 600, false}, {800, 599, false},  {640, 480, false},
        {800, 600, true},  {1920, 1080, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        shown_.clear();
        platform::OverrideScreenSize(CSize(c.width, c.height));
        // Earlier refusals have left entries, so an accepted start is held to adding none, not to
        // an empty log.
        std::size_t logged = folder_.ErrorLog().size();
        EXPECT_EQ(StartUp(), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(shown_.empty());
            EXPECT_EQ(folder_.ErrorLog().size(), logged);
            continue;
        }
        // Screen and log get different texts here: a fixed one for the user, and one with the
        // measured width and height for the log.
        EXPECT_EQ(shown_, std::vector<std::string>{startup_text::kScreenTooSmall});
        EXPECT_EQ(folder_.ErrorLogTexts().back(),
                  Printf(startup_text::kScreenTooSmallLog, c.width, c.height));
        // The start ended before the program folder was touched (refusals come first).
        EXPECT_FALSE(FileExists(folder_.File("Temp")));
    }
}

TEST_F(StartupTest, TheRegistryTellsAFirstRunFromALaterOne) {
    folder_.WriteStandard();
    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(app_->m_bFirstRun);
    const std::string first = RegistryText("", "FirstExecute");
    EXPECT_TRUE(std::regex_match(first, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << first;
    // On a first run both values hold the same time text.
    EXPECT_EQ(RegistryText("", "LastExecute"), first);
    EXPECT_EQ(RegistryText("", "ProgramPath"), folder_.Folder());
    EXPECT_EQ(RegistryInt("System", "MidiEnable"), 1);
    EXPECT_EQ(RegistryInt("System", "WaveEnable"), 1);

    // The user turns the music off and the first-run time is marked; a later start leaves both.
    CRegistryEx registry(HKEY_CURRENT_USER, CQinvar16App::kRegistryRoot);
    // The three values are changed to ones a start would not write itself. "marked" and "old" are
    // no times, so a rewrite shows even when both starts fall within the same second.
    registry.WriteInt("System", "MidiEnable", 0);
    registry.WriteString("", "FirstExecute", "marked");
    registry.WriteString("", "LastExecute", "old");
    ASSERT_TRUE(StartUp());
    EXPECT_FALSE(app_->m_bFirstRun);
    EXPECT_EQ(RegistryText("", "FirstExecute"), "marked");
    EXPECT_NE(RegistryText("", "LastExecute"), "old");
    EXPECT_EQ(RegistryInt("System", "MidiEnable"), 0);

    // Without the program's key the next start is a first run again: sound back on.
    ASSERT_TRUE(registry.DeleteKey("System"));
    ASSERT_TRUE(registry.DeleteKey(""));
    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(app_->m_bFirstRun);
    EXPECT_NE(RegistryText("", "FirstExecute"), "marked");
    EXPECT_EQ(RegistryInt("System", "MidiEnable"), 1);
    EXPECT_EQ(RegistryInt("System", "WaveEnable"), 1);
}

TEST_F(StartupTest, TheWallpaperIsCopiedOnlyIntoAFolderMadeByThisStart) {
    folder_.WriteStandard();
    ASSERT_TRUE(StartUp());
    for (const char* name : {"Temp", "Voice", "Wallpaper"}) {
        // The type is asked of stat because FileExists also answers true for a folder, and so
        // could not tell a folder from a file of the same name.
        struct stat info;
        ASSERT_EQ(::stat(folder_.File(name).c_str(), &info), 0) << name;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << name;
    }
    EXPECT_EQ(ReadFile(folder_.File("Wallpaper/Wallpaper.bmp")), shelltest::kWallpaperBytes);

    // The user replaced it, then removed it: neither is undone while the folder stays.
    WriteFile(folder_.File("Wallpaper/Wallpaper.bmp"), "mine");
    // The Wallpaper folder is there from the first start, so this one copies nothing and the
    // user's file keeps its content.
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(ReadFile(folder_.File("Wallpaper/Wallpaper.bmp")), "mine");
    std::remove(folder_.File("Wallpaper/Wallpaper.bmp").c_str());
    ASSERT_TRUE(StartUp());
    EXPECT_FALSE(FileExists(folder_.File("Wallpaper/Wallpaper.bmp")));
}

TEST_F(StartupTest, AFolderThatCannotBeMadeIsLoggedAndTheStartGoesOn) {
    folder_.WriteStandard();
    // A plain file of that name makes it impossible to create the folder. The start logs that and
    // goes on, as the wallpaper checked below shows.
    WriteFile(folder_.File("Voice"), "a file where the folder belongs");
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(folder_.ErrorLogTexts(), std::vector<std::string>{startup_text::kNoFolderVoice});
    EXPECT_TRUE(FileExists(folder_.File("Wallpaper/Wallpaper.bmp")));
}

TEST_F(StartupTest, LeftoversOfAnUpdateAndOfTheMusicAreRemoved) {
    folder_.WriteStandard();
    WriteFile(folder_.File("Updater.exe"), "old updater");
    // The old updater goes during the start, while the music files below go when the program ends.
    ASSERT_TRUE(StartUp());
    EXPECT_FALSE(FileExists(folder_.File("Updater.exe")));

    ::mkdir(folder_.File("Temp/sub").c_str(), 0755);
    // The names mark the limits of the clean-up: the extension counts in either case, a subfolder
    // is not entered, other types stay, and "mid" without a dot is a name and not an extension.
    for (const char* name :
         {"Temp/1.mid", "Temp/2.MID", "Temp/sub/3.mid", "Temp/Banner1.gif", "Temp/mid"}) {
        WriteFile(folder_.File(name), "x");
    }
    // TearDown calls ExitInstance on this same app again, so it has to bear a second call.
    app_->ExitInstance();
    EXPECT_FALSE(FileExists(folder_.File("Temp/1.mid")));
    EXPECT_FALSE(FileExists(folder_.File("Temp/2.MID")));
    EXPECT_TRUE(FileExists(folder_.File("Temp/sub/3.mid")));
    EXPECT_TRUE(FileExists(folder_.File("Temp/Banner1.gif")));
    EXPECT_TRUE(FileExists(folder_.File("Temp/mid")));
}

TEST_F(StartupTest, AFailureKeysItsLogEntryByTheLocalTime) {
    // Nothing was written into the folder, so the start fails for want of a package and leaves one
    // entry.
    EXPECT_FALSE(StartUp());
    auto log = folder_.ErrorLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(std::regex_match(log[0].first, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << log[0].first;
    // The file is also read as raw text, so the section's name is checked without the help of the
    // fixture's own log reader.
    EXPECT_NE(ReadFile(folder_.File("Error.log")).find("[Error]"), std::string::npos);
}

} // namespace
