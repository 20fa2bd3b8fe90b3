/*
 * Loads the transfer module once for the process and gives each HttpGet an engine from it; a
 * failed load is kept too, so later objects report the same failure without another try.
 */
#include "platform/http/http_get.h"
#include "platform/http/http_get_engine.h"

#include "platform/core/own_module.h"

#include <string>

namespace platform {

namespace {

struct Module {
    MakeHttpGetFunction make = nullptr;
    std::string failure;
};

Module Load() {
    Module module;
    module.make = reinterpret_cast<MakeHttpGetFunction>(LoadOwnModuleSymbol(
        QINVAR_HTTP_FILE, QINVAR_HTTP_PATH, kMakeHttpGetSymbol, module.failure));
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

// Defaulted here because the header only forward-declares HttpGetEngine, and unique_ptr needs the
// full type to delete it.
HttpGet::~HttpGet() = default;

void HttpGet::Cancel() {
    // Set even without an engine, so a later Run reports cancelled rather than failed.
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
