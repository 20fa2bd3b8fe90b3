// A copy of the built client's program folder for benchmarks that run the client itself, with
// private per-user folders (registry, lock), made once per run, and the main() of such programs.
// QINVAR_PROGRAM_FOLDER names the built folder (bench/CMakeLists.txt sets it for such programs).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace benchsupport {

inline std::string& ProgramCopyFolder() {
    static std::string folder;
    return folder;
}

// The copy's folder with a trailing '/', or "" when it could not be made. Points
// XDG_CONFIG_HOME and XDG_RUNTIME_DIR into it.
inline std::string ProgramCopy() {
    std::string& folder = ProgramCopyFolder();
    if (!folder.empty()) return folder;
    char pattern[] = "/tmp/qinvar16-bench.XXXXXX";
    if (!::mkdtemp(pattern)) return {};
    folder = std::string(pattern) + "/";
    for (const char* name :
         {"Qinvar16", "Qinvar16.pkg", "Qinvar16.sys", "Qinvar16.ini", "fonts.conf"}) {
        std::filesystem::copy_file(std::string(QINVAR_PROGRAM_FOLDER) + name, folder + name);
    }
    std::filesystem::create_directories(folder + "config");
    std::filesystem::create_directories(folder + "run");
    setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder + "run").c_str(), 1);
    return folder;
}

inline void RemoveProgramCopy() {
    std::string& folder = ProgramCopyFolder();
    if (!folder.empty()) std::filesystem::remove_all(folder);
    folder.clear();
}

// The main() of a benchmark program that runs the client against a reference program of its
// own: with --bare-window it is that reference (bareWindow); otherwise it runs the benchmarks
// with `self` holding its own path, and removes the program copy at the end.
inline int RunClientBenchmarks(int argc, char** argv, int (*bareWindow)(int, char**),
                               std::string& self) {
    if (argc > 1 && std::string(argv[1]) == "--bare-window") return bareWindow(argc, argv);
    self = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveProgramCopy();
    return 0;
}

} // namespace benchsupport
