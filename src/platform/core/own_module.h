// A module of the program's own: a shared library built beside the executable and loaded when
// first needed, so that what it links (the browser engine, libcurl) is not mapped at start-up.
#pragma once

#include <string>

namespace platform {

// Looks for `fileName` beside the executable, then at `buildPath` (the build's own output,
// which the test programs in build/bin and the program run from a copied folder fall back
// to), loads the first that loads and returns its `symbol`. A loaded module is never unloaded.
// Null when none loads, with every reason in `failure`.
void* LoadOwnModuleSymbol(const std::string& fileName, const std::string& buildPath,
                          const char* symbol, std::string& failure);

} // namespace platform
