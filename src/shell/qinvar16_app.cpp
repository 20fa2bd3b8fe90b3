#include "shell/qinvar16_app.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/error_log.h"
#include "foundation/file_utils.h"
#include "foundation/ini_file.h"
#include "foundation/registry.h"
#include "foundation/system_info.h"
#include "platform/core/files.h"
#include "platform/core/single_instance.h"
#include "platform/ui/display.h"
#include "platform/ui/foreground.h"
#include "shell/app_values.h"
#include "shell/command_line.h"
#include "shell/startup_texts.h"
#include "shell/stored_value_limits.h"
#include "skin/shell_services.h"
#include "skin/skin_plain_message_box.h"
#include "skin/splash_dlg_thread.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 600;
// The cipher key of the program-data store.
constexpr char kConfigStoreKey[] = "Brambly";
// What the company line of the skin must say for the skin to be the maker's own.
constexpr char kMaker[] = "Holmark";
// Weight of the default font, as the skins were drawn for.
constexpr int kDefaultFontWeight = 100;

std::string Format(const char* format, const std::string& text) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

CQinvar16App::CQinvar16App(Options options) : m_options(std::move(options)) {}

CQinvar16App::~CQinvar16App() = default;

bool CQinvar16App::InitInstance(const std::vector<std::string>& arguments) {
    if (!StartUp(arguments)) return false;
    if (m_options.runMainDialog) m_options.runMainDialog();
    return false;
}

bool CQinvar16App::StartUp(const std::vector<std::string>& arguments) {
    CommandLineSwitches switches = ParseCommandLine(arguments);
    g_strAccount = switches.account;
    g_strPassword = switches.password;
    // The program folder first: the error log of every step below lives there.
    SetProgramFolder();

    if (!TakeSingleInstance(arguments)) {
        WriteErrorLog(startup_text::kDuplicateRun);
        return false;
    }
    // Sockets and the component services need no start here.
    if (m_options.showSplash) {
        g_pSplashThread = new CSplashDlgThread;
        g_pSplashThread->Start();
        PumpSplash();
    }
    if (!CheckScreenSize()) return false;

    // No title guard: the one-copy lock above already finds a running copy, and a window of
    // another program that happens to carry the same title must not block the start.
    g_strProductVersion = GetFileVersionString(g_strProgramDir + g_strExeName, "ProductVersion");
    g_strOSVersion = GetOSVersionText(g_nOSKind);
    RecordStart();
    std::remove((g_strProgramDir + "Updater.exe").c_str());
    bool wallpaperCreated = MakeFolders();
    PumpSplash();

    if (!OpenPackage()) return Fail(startup_text::kNoPackage);
    g_SkinIni.SetFileName(g_Pack.GetFile("Qinvar16.ini"));
    if (g_SkinIni.GetString("Company", "Copyright", "") != kMaker) {
        return Fail(Format(startup_text::kNoImportantFile, g_strProgramDir));
    }
    if (wallpaperCreated) {
        std::string wallpaper = g_Pack.GetFile("Wallpaper.bmp");
        std::error_code error;
        if (!wallpaper.empty()) {
            std::filesystem::copy_file(wallpaper, g_strProgramDir + "Wallpaper/Wallpaper.bmp",
                                       std::filesystem::copy_options::skip_existing, error);
        }
    }
    PumpSplash();

    MakeDefaultFont();
    g_hHandCursor = platform::Cursor::Hand;
    g_ConfigStore.Load(kConfigStoreKey, g_strProgramDir + "Qinvar16.sys");
    // A value a server stored in an earlier session must not outlive it.
    BoundStoredValues(g_ConfigStore);
    g_strEdition = g_ConfigStore.GetString("System", "Edition", "");
    ReadSavedAccount();
    PumpSplash();
    return true;
}

int CQinvar16App::ExitInstance() {
    // The music the main dialog took out of the package: the Temp folder's own files only.
    if (!g_strProgramDir.empty()) {
        std::vector<std::string> music;
        ListFilesByExtension(music, g_strProgramDir + "Temp/", ".mid", false);
        for (const std::string& file : music)
            std::remove(file.c_str());
    }
    g_SkinIni.SetFileName("");
    g_Pack.Close();
    delete g_pSplashThread;
    g_pSplashThread = nullptr;
    return 0;
}

bool CQinvar16App::Fail(const std::string& logText, const std::string& shownText) {
    WriteErrorLog(logText);
    if (g_pSplashThread) g_pSplashThread->PostQuit();
    const std::string& text = shownText.empty() ? logText : shownText;
    if (m_options.showMessage) {
        m_options.showMessage(text);
    } else {
        ShowPlainMessageBox(text);
    }
    return false;
}

void CQinvar16App::PumpSplash() {
    if (g_pSplashThread) g_pSplashThread->Pump(0);
}

bool CQinvar16App::TakeSingleInstance(const std::vector<std::string>& arguments) {
    m_instance = std::make_unique<platform::SingleInstance>(kInstanceId, m_options.instanceFolder);
    if (!m_instance->Acquire()) {
        // The first copy comes forward; the switches of this start are handed over but, as
        // always, the first copy keeps its own.
        m_instance->NotifyFirst(arguments);
        return false;
    }
    m_instance->SetHandler([](const std::vector<std::string>&) {
        if (g_pMainDlg) platform::BringToForeground(*g_pMainDlg);
    });
    return true;
}

bool CQinvar16App::CheckScreenSize() {
    CSize screen = platform::GetScreenSize();
    if (screen.cx >= kMinimumWidth && screen.cy >= kMinimumHeight) return true;
    char log[256];
    std::snprintf(log, sizeof log, startup_text::kScreenTooSmallLog, screen.cx, screen.cy);
    return Fail(log, startup_text::kScreenTooSmall);
}

void CQinvar16App::SetProgramFolder() {
    std::string path =
        m_options.programPath.empty() ? platform::GetProgramFilePath() : m_options.programPath;
    std::size_t slash = path.rfind('/');
    g_strProgramDir = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    g_strExeName = slash == std::string::npos ? path : path.substr(slash + 1);
    m_szProfilePath = g_strProgramDir + "Qinvar16.ini";
}

void CQinvar16App::RecordStart() {
    const std::string now = LocalTimeText();
    m_bFirstRun = !g_Registry.SetRootKey(HKEY_CURRENT_USER, kRegistryRoot);
    g_Registry.WriteString("", "LastExecute", now);
    g_Registry.WriteString("", "ProgramPath", g_strProgramDir);
    if (!m_bFirstRun) return;
    g_Registry.WriteString("", "FirstExecute", now);
    g_Registry.WriteInt("System", "MidiEnable", 1);
    g_Registry.WriteInt("System", "WaveEnable", 1);
}

bool CQinvar16App::MakeFolders() {
    if (CreateDirectories(g_strProgramDir + "Temp/") == 0) {
        WriteErrorLog(startup_text::kNoFolderTemp);
    }
    if (CreateDirectories(g_strProgramDir + "Voice/") == 0) {
        WriteErrorLog(startup_text::kNoFolderVoice);
    }
    int wallpaper = CreateDirectories(g_strProgramDir + "Wallpaper/");
    if (wallpaper == 0) WriteErrorLog(startup_text::kNoFolderWallpaper);
    return wallpaper == 2;
}

bool CQinvar16App::OpenPackage() {
    g_Pack.SetTempFolder("TAVOTemp");
    if (!g_Pack.Open(g_strProgramDir + "Qinvar16.pkg", g_strProgramDir + "Pack")) return false;
    // Without the package, the loose-file folder must be there to serve the members.
    const std::string& fallback = g_Pack.GetFallbackFolder();
    return fallback.empty() || IsFolder(fallback);
}

void CQinvar16App::MakeDefaultFont() {
    const char* key = g_nOSKind <= 4 ? "DefaultFontName9X" : "DefaultFontNameNT";
    g_strFontFace = g_SkinIni.GetString("System", key, "");
    platform::FontRequest wanted;
    wanted.face = g_strFontFace;
    wanted.height = g_SkinIni.GetInt("System", "DefaultFontSize", 0);
    wanted.weight = kDefaultFontWeight;
    // The character set of the skin has no meaning here: every face draws Big5 text through
    // the display's conversion, so a face is always found (fontconfig falls back).
    g_fontDefault.emplace(wanted);
}

void CQinvar16App::ReadSavedAccount() {
    CIniFile profile(m_szProfilePath);
    if (g_strAccount.empty()) g_strAccount = profile.GetString("User", "Account", "");
    if (g_strPassword.empty()) g_strPassword = profile.GetString("User", "Password", "");
}
