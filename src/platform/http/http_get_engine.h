// What HttpGet hands its transfers to: the engine of the module libqinvar_http, over libcurl,
// loaded with the first HttpGet (http_get_loader.cpp) so that no program maps libcurl and the
// TLS, name and directory libraries it brings before it fetches from the web.
#pragma once

#include "platform/http/http_get.h"

namespace platform {

class HttpGetEngine {
public:
    virtual ~HttpGetEngine() = default;
    // As HttpGet::Run and HttpGet::Cancel.
    virtual HttpGetResult Run(const HttpGetRequest& request,
                              const HttpGet::BlockHandler& onBlock) = 0;
    virtual void Cancel() = 0;
};

// The module's one entry: a new engine, which the caller deletes.
using MakeHttpGetFunction = HttpGetEngine* (*)();
inline constexpr char kMakeHttpGetSymbol[] = "qinvar_make_http_get";

} // namespace platform
