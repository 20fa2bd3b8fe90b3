// storetool: command-line access to the enciphered settings stores (Qinvar16.sys, .dat).
//
//   storetool dump FILE KEY                       the deciphered text, one element a line
//   storetool get FILE KEY SECTION NAME           the value
//   storetool set FILE KEY SECTION NAME VALUE     writes the value; creates a missing store
//
// Arguments are taken as Big5 bytes. Exit 0 on success; a failure prints one line on stderr
// and exits 1 (2 for a wrong command line). A store that does not read back with the key
// (wrong key, damage, no access) is never written.
#include "foundation/crypt_ini_file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "storetool: %s\n", message.c_str());
    return 1;
}

int Usage() {
    std::fprintf(stderr, "usage: storetool dump FILE KEY | get FILE KEY SECTION NAME | "
                         "set FILE KEY SECTION NAME VALUE\n");
    return 2;
}

bool Print(const std::string& text) {
    std::string line = text + "\n";
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() &&
           std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    const std::string& command = args[0];
    std::size_t expected = command == "dump" ? 3 : command == "get" ? 5 : command == "set" ? 6 : 0;
    if (expected == 0 || args.size() != expected) return Usage();
    const std::string& file = args[1];
    const std::string& key = args[2];

    std::error_code error;
    bool missing =
        std::filesystem::status(file, error).type() == std::filesystem::file_type::not_found;
    if (missing && command != "set") return Fail(file + ": no such store");

    CCryptIniFile store;
    if (store.Load(key, file) == 0) {
        if (missing) return Fail(file + ": cannot create the store");
        return Fail(file + ": does not read as a store with this key (wrong key, damaged or "
                           "not readable and writable)");
    }

    if (command == "dump") {
        return Print(store.GetText("\n")) ? 0 : Fail("cannot write the output");
    }
    const std::string& section = args[3];
    const std::string& name = args[4];
    if (command == "get") {
        if (!store.KeyExists(section, name)) return Fail(section + "/" + name + ": no such key");
        return Print(store.GetString(section, name, "")) ? 0 : Fail("cannot write the output");
    }
    if (store.WriteString(section, name, args[5]) != 1) {
        return Fail(file + ": cannot save " + section + "/" + name);
    }
    return 0;
}
