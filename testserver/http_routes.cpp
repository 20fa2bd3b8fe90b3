/*
 * Maps a decoded request path to the handler that builds its response. Handle checks the method
 * first and then looks for an exact match of the path; there are no prefixes or patterns. Handlers
 * see HEAD and GET alike, and leaving out the body is up to whoever formats the response.
 */
#include "testserver/http_routes.h"

#include "testserver/route_pages.h"
#include "testserver/web_files.h"

// Adding a path a second time replaces its handler.
void HttpRoutes::Add(const std::string& path, Handler handler) {
    routes_[path] = std::move(handler);
}

HttpResponse HttpRoutes::Handle(const HttpRequest& request) const {
    if (request.method != "GET" && request.method != "HEAD")
        return HttpErrorPage(405, "only GET and HEAD are served");
    auto found = routes_.find(request.path);
    // The path comes from the client and HttpErrorPage inserts its text as it is, so it has to be
    // escaped here.
    if (found == routes_.end()) return HttpErrorPage(404, "nothing at " + HtmlEscape(request.path));
    return found->second(request);
}

HttpRoutes HttpRoutes::Defaults() {
    HttpRoutes routes;
    routes.Add("/", [](const HttpRequest&) {
        HttpResponse response;
        response.body = "<!DOCTYPE html>\n<html><head><title>testserver</title></head>\n"
                        "<body><h1>testserver</h1>\n<p><a href=\"/route.php?type=1\">"
                        "route.php</a></p>\n<p><a href=\"/banner/1.gif\">banner</a></p>\n"
                        "</body></html>\n";
        return response;
    });
    routes.Add("/route.php", RoutePage);
    AddWebFiles(routes);
    return routes;
}

HttpResponse HttpErrorPage(int status, const std::string& what) {
    HttpResponse response;
    response.status = status;
    response.body = "<!DOCTYPE html>\n<html><head><title>" + std::to_string(status) +
                    "</title></head>\n<body><h1>" + std::to_string(status) + "</h1>\n<p>" + what +
                    "</p>\n</body></html>\n";
    return response;
}
