// The accounts the game server knows, read from a text file.
//
// One account a line: the account name, blanks, the password, then optionally words that set
// what the account is sent (account_setup.h) and, last, the word "refuse" followed by a text:
// a login to that account is refused with status 11020 (or the status= word's) and that
// text. '#' starts a comment line; blank lines are skipped. Names are compared
// without regard to ASCII case (Big5 characters are compared byte for byte). Account ids
// are given in file order from 1001.
#pragma once

#include "testserver/account_setup.h"

#include <cstdint>
#include <map>
#include <string>

struct Account {
    std::string name; // as written in the file
    std::string password;
    std::uint32_t id = 0;
    std::int64_t points = 0;
    bool refused = false; // "refuse TEXT" or a status= word
    std::string refusalText;
    AccountSetup setup;
};

class AccountBook {
public:
    // Replaces the book's contents with the file's; false with `error` set when the file
    // cannot be read or a line is malformed (the book is then left as it was).
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, std::string& error);

    const Account* Find(const std::string& name) const;
    std::size_t Count() const { return accounts_.size(); }

    // Unless the account's line says otherwise.
    static constexpr std::int64_t kStartingPoints = AccountSetup::kDefaultPoints;

private:
    std::map<std::string, Account> accounts_; // key: the name in ASCII lower case
};
