// The web service's routes: a handler per path. GET and HEAD are served; any other method is
// answered 405, a path without a route 404.
#pragma once

#include "testserver/http_request.h"

#include <functional>
#include <map>
#include <string>

class HttpRoutes {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    void Add(const std::string& path, Handler handler);
    HttpResponse Handle(const HttpRequest& request) const;

    // The routes the test server serves: "/" (an index), "/route.php" and the files of
    // web_files.h.
    static HttpRoutes Defaults();

private:
    std::map<std::string, Handler> routes_;
};

// A small HTML page for a status without content of its own (404 and the like).
HttpResponse HttpErrorPage(int status, const std::string& what);
