/*
 * Matches the request's type parameter against a fixed table and builds a small HTML page from the
 * row found, or a 404 page when no row fits.
 */
#include "testserver/route_pages.h"

#include "testserver/http_routes.h"
#include "testserver/server_texts.h"

#include <cstdlib>
#include <string>

namespace {

struct RouteType {
    const char* type;
    const char* title; // Big5
};

const RouteType kRouteTypes[] = {
    {"1", server_texts::kRouteTitleHome},     {"2", server_texts::kRouteTitleBuyPoints},
    {"3", server_texts::kRouteTitleFeedback}, {"4", server_texts::kRouteTitleRanking},
    {"5", server_texts::kRouteTitleUpdate},   {"6", server_texts::kRouteTitleRegister},
};

// A missing parameter reads as an empty string, so an absent type matches no row and ends in the
// 404, while an absent gametype or edition leaves a gap in the page.
std::string QueryValue(const HttpRequest& request, const char* name) {
    auto found = request.query.find(name);
    return found == request.query.end() ? std::string() : found->second;
}

} // namespace

HttpResponse RoutePage(const HttpRequest& request) {
    const std::string type = QueryValue(request, "type");
    for (const RouteType& route : kRouteTypes) {
        if (type != route.type) continue;
        HttpResponse response;
        // The query values come from the client and are escaped; the title and type come from the
        // table and go in as they are.
        response.body = std::string("<!DOCTYPE html>\n<html><head><meta charset=\"big5\">") +
                        "<title>" + route.title + "</title></head>\n<body><h1>" + route.title +
                        "</h1>\n<p>route type " + route.type + ", game type " +
                        HtmlEscape(QueryValue(request, "gametype")) + ", edition " +
                        HtmlEscape(QueryValue(request, "edition")) + "</p>\n</body></html>\n";
        return response;
    }
    return HttpErrorPage(404, "no route page of type " + HtmlEscape(type));
}
