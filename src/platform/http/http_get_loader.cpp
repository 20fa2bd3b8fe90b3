#include "platform/http/http_get.h"
#include "platform/http/http_get_engine.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace platform {

namespace {

struct Module {
    MakeHttpGetFunction make = nullptr;
    std::string failure;
};

// The folder of the running program, with a trailing '/'.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "./";
    const std::string file(path, static_cast<std::size_t>(length));
    return file.substr(0, file.rfind('/') + 1);
}

// Beside the executable first (the program folder), then the build's own output, which the
// test programs in build/bin and the program run from a copied folder fall back to.
Module Load() {
    Module module;
    for (const std::string& path :
         {ProgramFolder() + QINVAR_HTTP_FILE, std::string(QINVAR_HTTP_PATH)}) {
        if (::access(path.c_str(), R_OK) != 0) {
            module.failure += path + ": no such file; ";
            continue;
        }
        // Never unloaded: libcurl's global state lives for the process.
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            module.failure += std::string(::dlerror()) + "; ";
            continue;
        }
        module.make = reinterpret_cast<MakeHttpGetFunction>(::dlsym(library, kMakeHttpGetSymbol));
        if (module.make) return module;
        module.failure += path + ": no " + kMakeHttpGetSymbol + "; ";
    }
    return module;
}

// The module, loaded by the first caller on any thread.
const Module& LoadedModule() {
    static const Module module = Load();
    return module;
}

} // namespace

HttpGet::HttpGet() {
    if (const MakeHttpGetFunction make = LoadedModule().make) engine_.reset(make());
}

HttpGet::~HttpGet() = default;

void HttpGet::Cancel() {
    cancelled_ = true;
    if (engine_) engine_->Cancel();
}

HttpGetResult HttpGet::Run(const HttpGetRequest& request, const BlockHandler& onBlock) {
    HttpGetResult result;
    if (cancelled_) {
        result.outcome = HttpGetOutcome::kCancelled;
    } else if (!engine_) {
        result.error = "no HTTP module: " + LoadedModule().failure;
    } else {
        result = engine_->Run(request, onBlock);
    }
    return result;
}

} // namespace platform
