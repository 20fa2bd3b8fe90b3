// The client's entry: the toolkit's application object, the program's own pictures, the
// screens the main dialog can show, then start-up, the main dialog, and the tidy-up.
#include "lobby/lobby_wnd.h"
#include "lobby/phrase_dialog_makers.h"
#include "lobby/wait_wnd.h"
#include "lobby/welcome_wnd.h"
#include "platform/core/files.h"
#include "platform/ui/application.h"
#include "profile/profile_dialog_makers.h"
#include "program_art_table.h"
#include "ready_probe.h"
#include "shell/main_dialog.h"
#include "shell/qinvar16_app.h"
#include "shell/screen_registry.h"
#include "table/qinvar16_wnd.h"

#include <memory>
#include <string>
#include <vector>

namespace {

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

} // namespace

int main(int argc, char** argv) {
    platform::Application application(argc, argv,
                                      FolderOf(platform::GetProgramFilePath()) + "fonts.conf");
    StartReadyProbe(application);
    RegisterProgramArt();
    RegisterScreenMaker(kScreenWelcome, [] { return std::make_unique<CWelcomeWnd>(); });
    RegisterScreenMaker(kScreenLobby, [] { return std::make_unique<CLobbyWnd>(); });
    RegisterScreenMaker(kScreenWait, [] { return std::make_unique<CWaitWnd>(); });
    RegisterScreenMaker(kScreenTable, [] { return std::make_unique<CQinvar16Wnd>(); });
    RegisterProfileDialogMakers();
    RegisterPhraseDialogMakers();

    CQinvar16App* app = nullptr;
    CQinvar16App::Options options;
    options.runMainDialog = [&app] {
        CQinvar16Dlg dialog;
        // A first run on this account starts the music quietly.
        dialog.Sound().SetFirstRun(app && app->m_bFirstRun);
        return dialog.DoModal();
    };
    CQinvar16App theApp(std::move(options));
    app = &theApp;
    theApp.InitInstance(std::vector<std::string>(argv + 1, argv + argc));
    return theApp.ExitInstance();
}
