// The machine description the login record carries, and the key of the user-data store, both
// from what the machine reports at start-up.
#pragma once

#include "net/login_request.h"

class CCryptIniFile;

#include <string>
#include <vector>

struct MachineFacts {
    std::string operatingSystem;
    std::string processor;
    std::string keyboardLayout;
    std::string display;
    std::string memory;
    std::vector<std::string> localAddresses;   // dotted IPv4 texts
    std::vector<std::string> adapterAddresses; // 12 upper-case hex digits each, as listed
    unsigned codePage = 0;                     // of the keyboard layout's locale
    int colorDepth = 0;                        // bits per pixel of the display; 0 unknown
    int processorMhz = 0;
};

// The OEM code page of the keyboard layout's locale, from start-up on (the chat send's
// code-page byte).
extern unsigned g_nInputCodePage;

// What this machine reports.
MachineFacts ReadMachineFacts(const std::string& operatingSystem);

// Fills the machine texts and the code page of the record: the addresses each followed by
// ",", the adapters from the last listed to the first, all-zero addresses left out.
void FillMachineTexts(LoginRecord& record, const MachineFacts& facts);

// The key of the user-data store: the first adapter's address as listed (also when it is all
// zeros), else the fixed default.
std::string UserStoreKey(const std::vector<std::string>& adapterAddresses);
extern const char kDefaultUserStoreKey[];

// Opens the user-data store at `path`. The adapters' order can change between runs (an adapter
// added or gone), and with it the first address: the store is tried under the first key, then
// under each other adapter's address and the fixed default, so that it is never started again
// while a key that opens it is at hand. When none opens it, it is opened once more under the
// first key, which it is then saved under. Returns what CCryptIniFile::Load returned last.
int LoadUserStore(CCryptIniFile& store, const std::vector<std::string>& adapterAddresses,
                  const std::string& path);
