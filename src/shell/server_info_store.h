// What the server information block leaves in the stores: the marquee lines and the banner
// set in the user-data store (read again at the next start), and the values the server has
// the program keep in its program-data store. Numbered keys count from 1.
#pragma once

#include "foundation/crypt_ini_file.h"
#include "shell/server_info_block.h"

#include <string>
#include <vector>

// [Marquee] Count, Message%d, Url%d, TextColor%d, Type%d. The lines of an earlier, longer
// set are removed.
void StoreMarqueeRecords(CCryptIniFile& userStore, const std::vector<MarqueeRecord>& items);
// The stored lines, 1 to Count, without the empty ones (the default colour is green).
std::vector<MarqueeRecord> ReadStoredMarquee(const CCryptIniFile& userStore);

// [Banner] Version, Count, Link%d, Text%d; the links and texts of an earlier, longer set are
// removed.
void StoreBannerSet(CCryptIniFile& userStore, const BannerSet& set);

// [UpdateValue] Version in the user-data store; each value under its section and key in the
// program-data store, written once at the end. Refused: the name of the package member that
// runs as the updater (a server must not choose what the program executes) and every value
// the program does not read; the others are held within their limits (stored_value_limits.h).
// Returns the number of values written.
int StoreServerValues(CCryptIniFile& userStore, CCryptIniFile& configStore,
                      const StoredValueSet& set);
