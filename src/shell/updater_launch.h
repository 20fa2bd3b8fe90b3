// Starting the updater for a newer program version: the package member that the program-data
// store names is copied into the program folder as an executable "Updater.exe" and started
// with the two arguments "/url:<address>" and "/size:<bytes>" (no shell, so the address is
// one argument whatever it holds). What the updater does is its own business.
#pragma once

#include "shell/server_info_block.h"

#include <string>
#include <vector>

enum class UpdaterStart {
    NotNewer, // the version is not above the installed one: nothing to do
    Started,  // the updater runs; the client ends now
    Failed,   // no member, the copy or the start failed, or the address is no web address
};

// The file the updater is copied to, in the program folder (ending with '/').
std::string UpdaterPath(const std::string& programDir);

// The updater's arguments after its own path.
std::vector<std::string> UpdaterArguments(const UpdateRecord& update);

// Starts a program; the process id, or -1. platform::SpawnProcess unless a test gives its own.
using ProcessStarter = int (*)(const std::vector<std::string>& argv);

// memberFile: a readable copy of the package member ("" when there is none).
UpdaterStart StartUpdater(const UpdateRecord& update, int installedVersion,
                          const std::string& memberFile, const std::string& programDir,
                          ProcessStarter starter = nullptr);
