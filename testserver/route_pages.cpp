#include "testserver/route_pages.h"

#include "testserver/http_routes.h"

#include <cstdlib>
#include <string>

namespace {

struct RouteType {
    const char* type;
    const char* title; // Big5
};

const RouteType kRouteTypes[] = {
    {"1", "\xAD\xBA\xAD\xB6"},                         // 首頁
    {"2", "\xC1\xCA\xB6\x52\xC2\x49\xBC\xC6"},         // 購買點數
    {"3", "\xA7\xDA\xA6\xB3\xB8\xDC\xAD\x6E\xBB\xA1"}, // 我有話要說
    {"4", "\xB1\xC6\xA6\xE6\xBA\x5D"},                 // 排行榜
    {"5", "\xA7\xF3\xB7\x73"},                         // 更新
    {"6", "\xA5\xD3\xBD\xD0\xB1\x62\xB8\xB9"},         // 申請帳號
};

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
        response.body = std::string("<!DOCTYPE html>\n<html><head><meta charset=\"big5\">") +
                        "<title>" + route.title + "</title></head>\n<body><h1>" + route.title +
                        "</h1>\n<p>route type " + route.type + ", game type " +
                        HtmlEscape(QueryValue(request, "gametype")) + ", edition " +
                        HtmlEscape(QueryValue(request, "edition")) + "</p>\n</body></html>\n";
        return response;
    }
    return HttpErrorPage(404, "no route page of type " + HtmlEscape(type));
}
