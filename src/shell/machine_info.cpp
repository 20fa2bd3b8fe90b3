/*
 * Queries the machine once at start-up, copies the answers into the login record and uses the
 * adapter addresses as candidate keys for the user-data store. The facts travel in one
 * MachineFacts: the reader fills it, the login text step copies from it, and its adapter list is
 * what the store functions take. The reader has to run first, as the other functions ask the
 * machine nothing themselves.
 */
#include "shell/machine_info.h"

#include "foundation/crypt_ini_file.h"
#include "foundation/system_info.h"

#include <algorithm>

const char kDefaultUserStoreKey[] = "7E7E7E7E7E7E";
unsigned g_nInputCodePage = 0;

namespace {

const char kNoAdapterAddress[] = "000000000000";

} // namespace

MachineFacts ReadMachineFacts(const std::string& operatingSystem) {
    MachineFacts facts;
    facts.operatingSystem = operatingSystem;
    facts.processor = GetCPUText(facts.processorMhz);
    facts.keyboardLayout = GetKeyboardLayoutText(facts.codePage);
    facts.display = GetDisplayText(facts.colorDepth);
    facts.memory = GetMemoryText();
    GetLocalIPList(facts.localAddresses);
    GetAdapterAddressList(facts.adapterAddresses, kAdapterTypeEthernet);
    return facts;
}

void FillMachineTexts(LoginRecord& record, const MachineFacts& facts) {
    record.operatingSystem = facts.operatingSystem;
    record.processor = facts.processor;
    record.keyboardLayout = facts.keyboardLayout;
    record.display = facts.display;
    record.memory = facts.memory;
    record.localAddresses.clear();
    for (const std::string& address : facts.localAddresses)
        record.localAddresses += address + ",";
    // Built backwards and filtered: adapters listed as A, all zeros, B give "B,A,". Clearing first
    // lets a second fill replace the text instead of adding to it.
    record.adapterAddresses.clear();
    for (auto it = facts.adapterAddresses.rbegin(); it != facts.adapterAddresses.rend(); ++it)
        if (*it != kNoAdapterAddress) record.adapterAddresses += *it + ",";
    record.codePage = facts.codePage;
}

std::string UserStoreKey(const std::vector<std::string>& adapterAddresses) {
    return adapterAddresses.empty() ? kDefaultUserStoreKey : adapterAddresses.front();
}

int LoadUserStore(CCryptIniFile& store, const std::vector<std::string>& adapterAddresses,
                  const std::string& path) {
    const std::string first = UserStoreKey(adapterAddresses);
    const int loaded = store.Load(first, path);
    if (loaded != 0) return loaded;
    std::vector<std::string> others(adapterAddresses.begin(), adapterAddresses.end());
    others.push_back(kDefaultUserStoreKey);
    // The first key counts as tried, so repeats cost no second load: adapters A, B, A load under
    // A, then B, then the default.
    std::vector<std::string> tried{first};
    for (const std::string& key : others) {
        if (std::find(tried.begin(), tried.end(), key) != tried.end()) continue;
        tried.push_back(key);
        // A wrong key writes nothing, so each try leaves the file as it was.
        if (store.Load(key, path) == 1) return 1;
    }
    // After other keys were tried, the store is loaded again so that it ends up under the first
    // key. With no adapters the default was the sole candidate, and the 0 already received stands.
    return tried.size() > 1 ? store.Load(first, path) : 0;
}
