// The operator's route service, route.php?type=T&gametype=G&edition=E: one page per type
// (1 home page, 2 buying points, 3 feedback, 4 ranking, 5 update, 6 registration). A missing
// or unknown type is answered 404.
#pragma once

#include "testserver/http_request.h"

HttpResponse RoutePage(const HttpRequest& request);
