/*
 * Login uses none of its arguments and returns false on each call, changing no state.
 */
#include "shell/main_dialog.h"

bool CQinvar16Dlg::Login(const std::string& account, const std::string& password,
                         const std::string& serverName, const std::string& host,
                         std::uint16_t port) {
    (void)account, (void)password, (void)serverName, (void)host, (void)port;
    return false;
}
