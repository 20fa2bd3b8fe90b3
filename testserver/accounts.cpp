/*
 * Parses the accounts text into a map and answers lookups by name. Load reads the whole file and
 * hands its text to Parse, which cuts each line into words, passes the setup words to
 * ApplyAccountWord and fills a local map. The book changes only when every line was good. Parse
 * and Find both fold the name with Big5ToLowerAscii, so they agree on the key.
 */
#include "testserver/accounts.h"

#include "net/notify_post.h"
#include "platform/core/text.h"

#include <fstream>
#include <sstream>

namespace {

constexpr std::uint32_t kFirstAccountId = 1001;
// The login text carries at most this much of each.
constexpr std::size_t kMaxName = 32;
constexpr std::size_t kMaxPassword = 16;

// The carriage return counts as blank because Load reads in binary mode and getline removes only
// the line feed; otherwise the last word of a CRLF line would end in '\r'.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The next word of the line from `at`, blanks before it skipped; empty at the end.
std::string Word(const std::string& line, std::size_t& at) {
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    const std::size_t begin = at;
    while (at < line.size() && !IsBlank(line[at]))
        ++at;
    return line.substr(begin, at - begin);
}

} // namespace

bool AccountBook::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the accounts file " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!Parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool AccountBook::Parse(const std::string& text, std::string& error) {
    std::map<std::string, Account> accounts;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::size_t at = 0;
        Account account;
        account.name = Word(line, at);
        if (account.name.empty() || account.name[0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        account.password = Word(line, at);
        if (account.password.empty()) {
            error = where + "the account " + account.name + " has no password";
            return false;
        }
        if (account.name.size() > kMaxName || account.password.size() > kMaxPassword) {
            error = where + "name or password too long (32 and 16 bytes at most)";
            return false;
        }
        for (std::string word = Word(line, at); !word.empty(); word = Word(line, at)) {
            if (word == "refuse") {
                // `at` stands just behind "refuse", so the rest of the line is the text, with its
                // inner blanks kept: "refuse  Closed today \r" gives "Closed today". With nothing
                // but spaces behind the word, the search returns npos and the erase empties the
                // string.
                std::string refusal = line.substr(at);
                refusal.erase(0, refusal.find_first_not_of(" \t"));
                while (!refusal.empty() && IsBlank(refusal.back()))
                    refusal.pop_back();
                account.refused = true;
                account.refusalText = refusal;
                break;
            }
            std::string why;
            if (!ApplyAccountWord(word, account.setup, why)) {
                error = where + why + " (see testserver --help)";
                return false;
            }
        }
        // These two steps tie the flag and the status together: a status set by a setup word marks
        // the account refused, and "refuse" without a status gets the default one.
        if (account.setup.refusalStatus != 0) account.refused = true;
        if (account.refused && account.setup.refusalStatus == 0)
            account.setup.refusalStatus = kLoginRefusedWithText;
        const std::string key = platform::Big5ToLowerAscii(account.name);
        if (accounts.count(key)) {
            error = where + "the account " + account.name + " is listed twice";
            return false;
        }
        // The size before the insertion counts the accounts accepted so far, so the third account
        // gets 1003; comment and blank lines use up no id.
        account.id = kFirstAccountId + static_cast<std::uint32_t>(accounts.size());
        account.points = account.setup.points;
        accounts.emplace(key, std::move(account));
    }
    accounts_ = std::move(accounts);
    return true;
}

// The pointer leads into the map and is good only until a successful Parse replaces the contents.
const Account* AccountBook::Find(const std::string& name) const {
    auto found = accounts_.find(platform::Big5ToLowerAscii(name));
    return found == accounts_.end() ? nullptr : &found->second;
}
