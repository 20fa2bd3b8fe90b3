// The addresses of the operator's route service: one page per type (1 home page, 2 buying
// points, 3 feedback, 4 ranking, 5 update page, 6 registration), all on one service whose base
// address is configuration (program data System/RouteUrl).
#pragma once

#include <string>

enum RouteType : int {
    kRouteHomePage = 1,
    kRouteBuyPoints = 2,
    kRouteFeedback = 3,
    kRouteRanking = 4,
    kRouteUpdate = 5,
    kRouteRegister = 6,
};

// base + "route.php?type=%d&gametype=0&edition=%s". A base without a trailing '/' gets one.
// The edition is Big5 text: its bytes are percent-encoded, so blanks, '&' and double-byte
// characters cannot break the address (the service decodes them to the same bytes).
std::string MakeRouteUrl(const std::string& base, int type, const std::string& edition);

// The address of a route page from the configured base and the program's edition.
std::string RouteUrl(int type);
