// What the main dialog shows for the end of a login attempt: the box text of each status
// code (LoginStatus, net/notify_post.h), the link that may follow it after the byte 0x01, and
// the route page a refusal leads to when the server gave no link.
#pragma once

#include "texts/texts.h"

#include <string>

// The text for a failed login status; 11020 is the server's own text. Every code the table
// does not know (a socket error during the login wait) shows the text of 11001.
std::string LoginStatusText(int status, const std::string& serverText);

struct LoginStatusBox {
    std::string message;
    std::string link;  // empty: none
    int routeType = 0; // a route page to open after the box when there is no link; 0: none
};

// The message and the link of a failed status: the text is cut at its first 0x01 (the
// server's own text of 11020 is shown whole, up to its first kilobyte, and has no link);
// without a link, 11018 leads to the update page and 11019 to the page for buying points.
LoginStatusBox MakeLoginStatusBox(int status, const std::string& serverText);

// The title of the status, server-close and network-error boxes.
using texts::kErrorTitle;
