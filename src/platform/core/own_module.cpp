#include "platform/core/own_module.h"

#include "platform/core/files.h"

#include <dlfcn.h>
#include <unistd.h>

namespace platform {

void* LoadOwnModuleSymbol(const std::string& fileName, const std::string& buildPath,
                          const char* symbol, std::string& failure) {
    const std::string program = GetProgramFilePath();
    const std::string beside = program.substr(0, program.rfind('/') + 1) + fileName;
    for (const std::string& path : {beside, buildPath}) {
        // The loader's own message for a missing file names paths it made up.
        if (::access(path.c_str(), R_OK) != 0) {
            failure += path + ": no such file; ";
            continue;
        }
        // Never closed: the module's libraries keep global state for the whole process.
        void* library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!library) {
            failure += std::string(::dlerror()) + "; ";
            continue;
        }
        if (void* found = ::dlsym(library, symbol)) return found;
        failure += path + ": no " + symbol + "; ";
    }
    return nullptr;
}

} // namespace platform
