/*
 * Turns a browser number into a program path through a fixed table built on first use. FindBrowser
 * tries the entry's names in order with platform::FindProgram and falls back to the entry's fixed
 * path; for choice 1 it first takes a program out of $BROWSER with ProgramOfCommandLine. A number
 * past the table gives an empty string from both lookups.
 */
#include "foundation/browser_table.h"

#include "platform/core/system.h"

#include <cstdlib>
#include <vector>

namespace {

struct BrowserEntry {
    std::vector<std::string> programs;
    const char* installedAt; // "" for none
    const char* maximise;    // "" for none
};

// Indexed by the choice.
const std::vector<BrowserEntry>& Entries() {
    // The position in this list is the number callers pass, and FindBrowser tests for 1 by value,
    // so a new entry belongs at the end.
    static const std::vector<BrowserEntry> entries = {
        {{"xdg-open"}, "", ""},
        {{"x-www-browser"}, "/etc/alternatives/x-www-browser", ""},
        {{"google-chrome", "google-chrome-stable", "chromium", "chromium-browser"},
         "/opt/google/chrome/google-chrome",
         "--start-maximized"},
        {{"firefox", "firefox-esr"}, "/snap/bin/firefox", ""},
        {{"opera"}, "/snap/bin/opera", "--start-maximized"},
        {{"epiphany-browser", "epiphany"}, "/var/lib/flatpak/exports/bin/org.gnome.Epiphany", ""},
    };
    return entries;
}

} // namespace

std::string ProgramOfCommandLine(const std::string& commandLine) {
    std::string program;
    bool quoted = false;
    for (const char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t')) {
            // Blanks before the program are skipped; the first one after it ends the scan.
            if (program.empty()) continue;
            break;
        }
        program += c;
    }
    return program;
}

std::string FindBrowser(std::uint8_t choice, const std::string& searchPath) {
    if (choice >= Entries().size()) return {};
    const BrowserEntry& entry = Entries()[choice];
    std::vector<std::string> programs = entry.programs;
    if (choice == 1) {
        // $BROWSER is a ':'-separated list; its first entry comes before the desktop's own.
        const char* variable = std::getenv("BROWSER");
        const std::string list = variable ? variable : "";
        // Without a ':' find gives npos, and substr then takes the whole list.
        const std::string first = ProgramOfCommandLine(list.substr(0, list.find(':')));
        if (!first.empty()) programs.insert(programs.begin(), first);
    }
    // Paths are kept as found: they are case-sensitive here.
    for (const std::string& program : programs) {
        std::string path = platform::FindProgram(program, searchPath);
        if (!path.empty()) return path;
    }
    return entry.installedAt;
}

std::string BrowserMaximiseSwitch(std::uint8_t choice) {
    return choice < Entries().size() ? Entries()[choice].maximise : "";
}
