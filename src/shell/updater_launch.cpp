/*
 * Copies a package member into the program folder as the updater and runs it, but only for a
 * version above the installed one. StartUpdater tests version, address and member name before it
 * touches the disk, then copies, marks executable and starts; the first step that fails ends it
 * with Failed.
 */
#include "shell/updater_launch.h"

#include "platform/core/files.h"
#include "platform/core/system.h"
#include "skin/web_address.h"

#include <filesystem>
#include <system_error>

std::string UpdaterPath(const std::string& programDir) {
    return programDir + "Updater.exe";
}

std::vector<std::string> UpdaterArguments(const UpdateRecord& update) {
    return {"/url:" + update.url, "/size:" + std::to_string(update.size)};
}

UpdaterStart StartUpdater(const UpdateRecord& update, int installedVersion,
                          const std::string& memberFile, const std::string& programDir,
                          ProcessStarter starter) {
    if (update.version <= installedVersion) return UpdaterStart::NotNewer;
    // The address reaches the updater's command line: only a web address goes there.
    if (!IsWebAddress(update.url) || memberFile.empty()) return UpdaterStart::Failed;
    std::string bytes;
    if (!platform::ReadWholeFile(memberFile, bytes)) return UpdaterStart::Failed;
    const std::string target = UpdaterPath(programDir);
    if (!platform::WriteFileAtomically(target, bytes)) return UpdaterStart::Failed;
    std::error_code error;
    namespace fs = std::filesystem;
    // Adding keeps the permission bits the copy already has; the error_code form reports a refusal
    // instead of throwing.
    fs::permissions(target, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, error);
    if (error) return UpdaterStart::Failed;
    // The program's own path goes first, so "/url:" and "/size:" follow as arguments one and two.
    std::vector<std::string> argv{target};
    for (std::string& argument : UpdaterArguments(update))
        argv.push_back(std::move(argument));
    int pid = starter ? starter(argv) : platform::SpawnProcess(argv);
    return pid > 0 ? UpdaterStart::Started : UpdaterStart::Failed;
}
