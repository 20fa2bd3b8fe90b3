// CQinvar16App: the program's start-up and end. InitInstance runs the start-up steps in order
// (command line, one copy per user, splash, screen size, program folder, version, operating
// system, the registry's record of the start, leftovers and folders, the resource package and
// its skin, the default font, the program-data store, the saved account), then the main
// dialog, and answers false so that the program ends when the main dialog does. ExitInstance
// tidies up after every InitInstance, failed ones included.
//
// The steps up to the main dialog are callable alone (StartUp), and what touches the outside
// (the program's own path, the lock folder, the splash, message boxes, the main dialog) is
// given through Options, so start-up can be checked against a fixture program folder.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class SingleInstance;
}

class CQinvar16App {
public:
    // Names the lock and the socket of the one-copy rule.
    static constexpr char kInstanceId[] = "{A39B99C3-B076-4648-84DE-A2A34667DB1C}";
    // The program's key under the current user's registry.
    static constexpr char kRegistryRoot[] = "Software\\Holmark\\TAVO2";

    struct Options {
        // The full path of the program's own file; empty: the running program's.
        std::string programPath;
        // The folder of the one-copy lock; empty: the user's private temporary folder.
        std::string instanceFolder;
        bool showSplash = true;
        // Shows a start-up failure and waits until it is closed; null: the plain message box.
        std::function<void(const std::string& text)> showMessage;
        // Runs the main dialog modally (the last step); null: none.
        std::function<int()> runMainDialog;
    };

    explicit CQinvar16App(Options options);
    ~CQinvar16App();
    CQinvar16App(const CQinvar16App&) = delete;
    CQinvar16App& operator=(const CQinvar16App&) = delete;

    // The arguments are those after the program's name. Always false.
    bool InitInstance(const std::vector<std::string>& arguments);
    // Every step before the main dialog; true when the main dialog may run.
    bool StartUp(const std::vector<std::string>& arguments);
    int ExitInstance();

    // Set when this start created the program's registry key: the first run on this account.
    bool m_bFirstRun = false;
    // The profile file, Qinvar16.ini in the program folder.
    std::string m_szProfilePath;

private:
    // Writes the text to the error log, ends the splash and shows the text (or `shownText`
    // when one is given); false.
    bool Fail(const std::string& logText, const std::string& shownText = {});
    void PumpSplash();
    bool TakeSingleInstance(const std::vector<std::string>& arguments);
    bool CheckScreenSize();
    void SetProgramFolder();
    void RecordStart();
    bool MakeFolders();
    bool OpenPackage();
    void MakeDefaultFont();
    void ReadSavedAccount();

    Options m_options;
    std::unique_ptr<platform::SingleInstance> m_instance;
};
