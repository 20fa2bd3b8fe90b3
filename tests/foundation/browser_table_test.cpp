// Where the browser launcher finds each browser choice's program, against folders of stub
// programs (never a real browser, and never the machine's own search path).
#include "foundation/browser_table.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// A folder holding the named programs (runnable unless marked with a trailing '-').
class ProgramFolder {
public:
    explicit ProgramFolder(const std::vector<std::string>& programs,
                           const std::string& subfolder = "") {
        folder_ = dir_.Path() + subfolder;
        // Without a subfolder the temporary folder is already there, so this call fails and its
        // result is ignored.
        mkdir(folder_.c_str(), 0755);
        for (std::string name : programs) {
            // The mark is read off the name's last character, so a name must not be empty.
            // "firefox-" becomes a file called "firefox" with mode 0644, which has no execute bit
            // for any user.
            const bool runnable = name.back() != '-';
            if (!runnable) name.pop_back();
            WriteFile(folder_ + "/" + name, "#!/bin/sh\n");
            chmod((folder_ + "/" + name).c_str(), runnable ? 0755 : 0644);
        }
    }
    const std::string& Folder() const { return folder_; }
    std::string Program(const std::string& name) const { return folder_ + "/" + name; }

private:
    TempDir dir_;
    std::string folder_;
};

} // namespace

TEST(BrowserTable, EachChoiceTakesItsFirstProgramFoundThenItsInstallFolder) {
    // Choice 1 reads this variable, so a value left by the machine running the test would change
    // its results.
    unsetenv("BROWSER");
    const ProgramFolder empty({});
    const ProgramFolder both({"chromium", "google-chrome"});
    // The order of this list has no effect on the search: "chromium" is expected for choice 2
    // although "chromium-browser" is named first here.
    const ProgramFolder later({"chromium-browser", "chromium", "firefox-esr", "firefox-"});
    // Paths keep their case: folders and names here are case-sensitive.
    const ProgramFolder mixed({"xdg-open", "x-www-browser", "opera", "epiphany", "Firefox"},
                              "Web Tools");
    // Nothing is set up at the install paths, so they are expected as fixed answers when the
    // search finds nothing. Choice 0 has no such path and gives an empty string, as do 6 and 255,
    // which lie past the last choice. With three folders, choice 2 takes "google-chrome" from the
    // third before "chromium" from the second, because the name's rank outweighs the folder's.
    const struct {
        std::uint8_t choice;
        std::string searchPath;
        std::string expected;
    } cases[] = {
        {0, mixed.Folder(), mixed.Program("xdg-open")},
        {0, empty.Folder(), ""},
        {1, mixed.Folder(), mixed.Program("x-www-browser")},
        {1, empty.Folder(), "/etc/alternatives/x-www-browser"},
        {2, both.Folder(), both.Program("google-chrome")},
        {2, later.Folder(), later.Program("chromium")},
        // The names in their order, each looked for in every folder.
        {2, empty.Folder() + ":" + later.Folder() + ":" + both.Folder(),
         both.Program("google-chrome")},
        {2, empty.Folder(), "/opt/google/chrome/google-chrome"},
        // A firefox that may not be run is passed over.
        {3, later.Folder(), later.Program("firefox-esr")},
        {3, mixed.Folder(), "/snap/bin/firefox"},
        {4, mixed.Folder(), mixed.Program("opera")},
        {4, empty.Folder(), "/snap/bin/opera"},
        {5, mixed.Folder(), mixed.Program("epiphany")},
        {5, empty.Folder(), "/var/lib/flatpak/exports/bin/org.gnome.Epiphany"},
        {6, mixed.Folder(), ""},
        {255, mixed.Folder(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindBrowser(c.choice, c.searchPath), c.expected)
            << int(c.choice) << " in " << c.searchPath;
}

TEST(BrowserTable, TheDesktopsBrowserComesFirstFromTheBrowserVariable) {
    // The folder's name holds a space, so the quoted case shows that the quotes keep a path in one
    // piece. A variable that is empty or names a missing program falls back to "x-www-browser" in
    // the search path.
    const ProgramFolder folder({"mybrowser", "x-www-browser"}, "My Web");
    const struct {
        std::string variable;
        std::string expected;
    } cases[] = {
        {"mybrowser", folder.Program("mybrowser")},
        {"mybrowser %s:other", folder.Program("mybrowser")},
        {"\"" + folder.Program("mybrowser") + "\" --new-window %s", folder.Program("mybrowser")},
        {"missing-browser", folder.Program("x-www-browser")},
        {"", folder.Program("x-www-browser")},
    };
    for (const auto& c : cases) {
        setenv("BROWSER", c.variable.c_str(), 1);
        EXPECT_EQ(FindBrowser(1, folder.Folder()), c.expected) << c.variable;
        // Only the desktop's browser reads the variable.
        EXPECT_EQ(FindBrowser(2, folder.Folder()), "/opt/google/chrome/google-chrome");
    }
    // The environment belongs to the whole process, so a value left here would reach later tests.
    unsetenv("BROWSER");
}

TEST(BrowserTable, CommandLinesGiveTheirProgramAndOnlyChromeAndOperaMaximise) {
    // Leading blanks are skipped, and quotes let a program's path hold spaces without staying in
    // the result.
    const struct {
        const char* line;
        const char* program;
    } lines[] = {
        {"firefox %s", "firefox"},
        {"\"/opt/My Web/Web.Browser\" --new-window", "/opt/My Web/Web.Browser"},
        {"  chromium", "chromium"},
        {"", ""},
    };
    for (const auto& l : lines)
        EXPECT_EQ(ProgramOfCommandLine(l.line), l.program) << l.line;
    // The position in this list is the choice number: 2 and 4 have the switch, and the last entry,
    // 6, is past the known choices.
    const char* switches[] = {"", "", "--start-maximized", "", "--start-maximized", "", ""};
    for (std::uint8_t choice = 0; choice < std::size(switches); ++choice)
        EXPECT_EQ(BrowserMaximiseSwitch(choice), switches[choice]) << int(choice);
}
