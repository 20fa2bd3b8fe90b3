// What each value of the program-data store (Qinvar16.sys) may hold.
//
// The server information block may have the program keep any value there, and the file
// outlives the session that wrote it: a time-out of 10 ms stored by one server would end every
// later login against any other. So the values the program reads are bounded twice: on the
// way in (a value the program does not read is not stored at all) and once more when the
// store is read at start-up, so a bad file already on disk is harmless too. Time-outs are at
// least a second, intervals and sizes stay within what the program and its screens can live
// with, texts are cut to the fields that show them.
#pragma once

#include "foundation/crypt_ini_file.h"

#include <cstddef>
#include <string>

struct StoredValueLimit {
    enum Kind { kInt, kFloat, kText };
    const char* section;
    const char* key; // null: every key of the section (numbered texts)
    Kind kind;
    double low = 0;           // kInt and kFloat
    double high = 0;          // kInt and kFloat
    std::size_t maxBytes = 0; // kText
};

// The limit of a value the program reads; null for one it never reads. Sections and keys are
// matched without regard to case, as the store matches them.
const StoredValueLimit* FindStoredValueLimit(const std::string& section, const std::string& key);

// Brings the stored value within its limit, in place: a number outside its range is held at
// the nearer end, one that is not a number (a float) is removed so its reader's default
// applies, a text is cut at a character boundary. True when the value changed.
bool BoundStoredValue(CCryptIniFile& store, const StoredValueLimit& limit,
                      const std::string& section, const std::string& key);

// Bounds every named value the program reads, as the store is read at start-up; what changed
// is written back. Returns the number of values changed.
int BoundStoredValues(CCryptIniFile& store);
