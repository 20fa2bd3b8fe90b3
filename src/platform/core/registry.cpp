/*
 * Keeps a tree of keys and values in memory and writes the whole tree to a text file after each
 * successful change. The public functions first split the path into names, so a malformed path
 * fails without taking a lock, then pass a lambda to WithHive. That locks the hive, loads the file
 * if needed, runs the lambda on the root and saves after a write. Pointers into the tree hold only
 * inside such a lambda, because a reload or another thread's delete frees the nodes. ParseFile and
 * AppendKey are the two directions of the file format and must change together.
 */
#include "platform/core/registry.h"

#include "platform/core/files.h"
#include "platform/core/text.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

// The file, one key per section, values below it:
//
//   [Software\Holmark\TAVO2\System]
//   "LastExecute"=sz:"2024-05-01 09:30:00"
//   "MidiEnable"=dword:00000001
//   "Shape"=hex:0a00ff
//
// Inside names and texts every byte outside printable ASCII, and '%', '"' and '\', is written
// as %XX, so the file is plain ASCII and a '\' in a section line always separates two names.
// Keys without values are written only when they have no sub-keys (sub-keys imply them).

namespace platform {

namespace {

// SplitPath and ParseKeyLine both enforce the key limits, so neither a caller nor a file can
// exceed them. The depth limit also bounds the recursion in AppendKey and in the destruction of
// nested nodes.
constexpr std::size_t kMaxKeyNameBytes = 255;
constexpr std::size_t kMaxValueNameBytes = 16383;
constexpr std::size_t kMaxDepth = 512;

struct StoredValue {
    std::string name; // as first written
    RegistryValue value;
};

// A tree, so memory and time stay in proportion to the file however deep its paths are.
struct Node {
    std::string name;                                      // as first written
    std::map<std::string, std::unique_ptr<Node>> children; // by folded name
    std::map<std::string, StoredValue> values;             // by folded name
};

// Each lookup and insertion in the two maps must go through this, or the same name in another case
// would become a second entry.
std::string Fold(std::string_view name) {
    return Big5ToLowerAscii(name);
}

// Accepts an empty name: a value may have one, while the callers that split key paths refuse it
// themselves.
long CheckName(std::string_view name, std::size_t maxBytes) {
    if (name.size() > maxBytes || name.find('\0') != name.npos) return kRegistryInvalidName;
    return kRegistryOk;
}

// The names are views into `path`, so they last only as long as the caller's text. "A\B\" gives A
// and B, and a lone "\" gives no names, which means the root. Only one trailing separator is
// dropped: "A\\" still ends in an empty name and is a bad path.
long SplitPath(std::string_view path, std::vector<std::string_view>& names) {
    names.clear();
    if (Big5EndsWith(path, '\\')) path.remove_suffix(1);
    if (path.empty()) return kRegistryOk;
    std::size_t begin = 0;
    for (std::size_t i = 0;;) {
        if (i < path.size() && path[i] != '\\') {
            // Steps over whole characters, so a trail byte equal to '\' is never tested as a
            // separator.
            i += Big5CharLength(path, i);
            continue;
        }
        std::string_view name = path.substr(begin, i - begin);
        if (name.empty() || names.size() == kMaxDepth) return kRegistryBadPath;
        if (long error = CheckName(name, kMaxKeyNameBytes)) return error;
        names.push_back(name);
        if (i == path.size()) return kRegistryOk;
        // When a separator ends the text, the next turn finds an empty name there and refuses the
        // path.
        begin = ++i;
    }
}

// An empty list gives the root. The tree keeps ownership of the returned node.
Node* FindKey(Node& root, const std::vector<std::string_view>& names) {
    Node* node = &root;
    for (std::string_view name : names) {
        auto it = node->children.find(Fold(name));
        if (it == node->children.end()) return nullptr;
        node = it->second.get();
    }
    return node;
}

Node& CreateKey(Node& root, const std::vector<std::string>& names) {
    Node* node = &root;
    for (const std::string& name : names) {
        // The lookup inserts a null pointer for a new name and the reference lets it be filled at
        // once, so no null child stays in the map. An existing child keeps its first spelling.
        std::unique_ptr<Node>& child = node->children[Fold(name)];
        if (!child) {
            child = std::make_unique<Node>();
            child->name = name;
        }
        node = child.get();
    }
    return *node;
}

// --- the file's text ---

const char kHexDigits[] = "0123456789abcdef";

void AppendEscaped(std::string& out, std::string_view text) {
    for (char ch : text) {
        // Plain char may be signed; without the cast a byte such as 0xA4 would be negative and
        // index outside the digit table. As unsigned it becomes %a4.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F || c == '%' || c == '"' || c == '\\') {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        } else {
            out += ch;
        }
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// On failure `out` holds the part decoded so far, so callers must drop it. "a%41" gives "aA",
// since 4 * 16 + 1 is 65; a '%' with fewer than two characters after it is refused.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Empty text succeeds with no bytes, which is how an empty binary value is read back from "hex:".
bool ParseHex(std::string_view text, std::string& out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = HexValue(text[i]), low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
    }
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

void AppendValue(std::string& out, const StoredValue& stored) {
    out += '"';
    AppendEscaped(out, stored.name);
    out += "\"=";
    const std::string& data = stored.value.data;
    switch (stored.value.type) {
    case RegistryType::String:
        out += "sz:\"";
        AppendEscaped(out, data);
        out += '"';
        break;
    case RegistryType::Dword:
        out += "dword:";
        // The data is stored low byte first and written high byte first: 01 00 00 00 becomes
        // 00000001. The loop needs exactly four bytes, which RegistrySetValue and ParseValueLine
        // both ensure.
        for (int i = 3; i >= 0; --i) {
            unsigned char c = static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        }
        break;
    default:
        out += "hex:";
        for (char ch : data) {
            unsigned char c = static_cast<unsigned char>(ch);
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        }
        break;
    }
    out += '\n';
}

// Walks the tree depth first with one shared `path` buffer, already escaped, which is cut back to
// `mark` after each child. Root values go under "[]", which ParseKeyLine reads as the root again.
// A key that loses its last sub-key and has no values gets a section of its own here, so it
// survives the next load.
void AppendKey(std::string& out, const Node& node, std::string& path, bool isRoot) {
    if (!node.values.empty() || (node.children.empty() && !isRoot)) {
        out += "[" + path + "]\n";
        for (const auto& entry : node.values)
            AppendValue(out, entry.second);
    }
    for (const auto& entry : node.children) {
        std::size_t mark = path.size();
        if (!isRoot) path += '\\';
        AppendEscaped(path, entry.second->name);
        AppendKey(out, *entry.second, path, false);
        path.resize(mark);
    }
}

// A value line: "name"=sz:"text", "name"=dword:8 hex digits, or "name"=hex:pairs.
bool ParseValueLine(std::string_view line, StoredValue& stored) {
    // The caller has checked that the line starts with a quote. A quote inside the name is written
    // as %22, so the next one found closes it.
    std::size_t close = line.find('"', 1);
    if (close == line.npos || !Unescape(line.substr(1, close - 1), stored.name)) return false;
    if (CheckName(stored.name, kMaxValueNameBytes) != kRegistryOk) return false;
    std::string_view rest = line.substr(close + 1);
    if (!StartsWith(rest, "=")) return false;
    rest.remove_prefix(1);
    RegistryValue& value = stored.value;
    // The size test keeps the single quote of `sz:"` from counting as both the opening and the
    // closing one. For `sz:"ab"`, 7 bytes long, the text is the 2 bytes from offset 4.
    if (StartsWith(rest, "sz:\"") && rest.size() >= 5 && rest.back() == '"') {
        value.type = RegistryType::String;
        return Unescape(rest.substr(4, rest.size() - 5), value.data);
    }
    // 14 is the 6 bytes of the prefix plus 8 digits. The decoded bytes are reversed into the
    // low-byte-first order of RegistryValue.
    if (StartsWith(rest, "dword:") && rest.size() == 14) {
        std::string bigEndian;
        if (!ParseHex(rest.substr(6), bigEndian)) return false;
        value.type = RegistryType::Dword;
        value.data.assign(bigEndian.rbegin(), bigEndian.rend());
        return true;
    }
    if (StartsWith(rest, "hex:")) {
        value.type = RegistryType::Binary;
        return ParseHex(rest.substr(4), value.data);
    }
    return false;
}

// A key line's names: '\' separates them (a name's own 0x5C bytes are escaped).
bool ParseKeyLine(std::string_view inner, std::vector<std::string>& names) {
    names.clear();
    if (inner.empty()) return true; // the root key
    // The bound includes the end of the text so that a trailing '\' yields one more, empty name
    // and the line is refused. After a proper last name, `begin` is one past the end and the loop
    // stops.
    for (std::size_t begin = 0; begin <= inner.size();) {
        std::size_t end = std::min(inner.find('\\', begin), inner.size());
        std::string name;
        // The checks run on the decoded name, so an escaped zero byte, %00, is refused as well.
        if (!Unescape(inner.substr(begin, end - begin), name) || name.empty() ||
            CheckName(name, kMaxKeyNameBytes) != kRegistryOk || names.size() == kMaxDepth) {
            return false;
        }
        names.push_back(std::move(name));
        begin = end + 1;
    }
    return true;
}

// Takes every line that makes sense; anything else is skipped.
void ParseFile(std::string_view text, Node& root) {
    Node* key = nullptr; // values before the first good key line have no key to go to
    std::vector<std::string> names;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t brk = std::min(text.find_first_of("\r\n", pos), text.size());
        std::string_view line = text.substr(pos, brk - pos);
        // CR LF is seen as two breaks with an empty line between them, which is skipped below.
        pos = brk + 1;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            bool ok = ParseKeyLine(line.substr(1, line.size() - 2), names);
            // A bad key line clears the target, so the values below it are dropped instead of
            // landing in the key before it.
            key = ok ? &CreateKey(root, names) : nullptr;
            continue;
        }
        StoredValue stored;
        if (!key || line.empty() || line.front() != '"' || !ParseValueLine(line, stored)) {
            continue;
        }
        std::string folded = Fold(stored.name);
        key->values.emplace(std::move(folded), std::move(stored)); // the first one stays
    }
}

// Makes the folder and any missing folder above it, private to the user.
bool MakeFolders(const std::string& folder) {
    // Makes a folder at each slash after the first character: "/a/b/" makes "/a" and then "/a/b".
    // The last part is made only when `folder` ends in a slash, as the one from Save does.
    for (std::size_t slash = folder.find('/', 1); slash != folder.npos;
         slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// One registry tree with its file state. `lock` must be held for all use of the other members,
// EnsureLoaded and Save included.
struct Hive {
    Hive() = default;
    // An empty hive that is never read from a file and cannot be written.
    explicit Hive(bool fixedEmpty) : loaded(fixedEmpty), readOnly(fixedEmpty) {}

    std::mutex lock;
    bool loaded = false;
    bool readOnly = false;
    std::string file;
    Node root;

    void EnsureLoaded() {
        if (loaded) return;
        // Set before reading, so a failed read is not repeated on each call; RegistryReload or a
        // failed save clears it again.
        loaded = true;
        readOnly = false;
        root.children.clear();
        root.values.clear();
        file = RegistryFilePath();
        std::string text;
        // The test of errno below relies on the value this read leaves, so no other call may come
        // between them. A missing file is a normal start: an empty registry that can be written.
        if (ReadWholeFile(file, text)) {
            ParseFile(text, root);
        } else if (errno != ENOENT) {
            // Whatever the file holds must not be replaced by an empty registry.
            readOnly = true;
        }
    }

    long Save() {
        // The leading ';' makes ParseFile skip this line.
        std::string text = "; Per-user registry of Qinvar16. In names and texts, bytes outside "
                           "printable ASCII and % \" \\ are written %XX.\n";
        std::string path;
        AppendKey(text, root, path, true);
        std::string folder = file.substr(0, file.rfind('/') + 1);
        if (MakeFolders(folder) && WriteFileAtomically(file, text)) return kRegistryOk;
        // The file still holds the state before this change: take it again from there.
        loaded = false;
        return kRegistryCannotWrite;
    }
};

// The local machine's hive starts as loaded, so EnsureLoaded returns at once and never clears its
// read-only mark.
Hive& HiveOf(RegistryHive which) {
    static Hive currentUser;
    static Hive localMachine(true);
    return which == RegistryHive::CurrentUser ? currentUser : localMachine;
}

// Runs `op` on the hive's root under its lock; a write is refused on a read-only hive and
// saved when `op` succeeds.
template <typename Op>
long WithHive(RegistryHive which, bool writes, Op op) {
    Hive& hive = HiveOf(which);
    std::lock_guard<std::mutex> guard(hive.lock);
    // Loading comes before the read-only test because it is what sets that mark.
    hive.EnsureLoaded();
    if (writes && hive.readOnly) return kRegistryAccessDenied;
    // `op` must do its checks before it changes anything: a change followed by an error would stay
    // in memory unsaved. It must not call the public functions for the same hive either, since the
    // mutex is not recursive.
    long result = op(hive.root);
    if (writes && result == kRegistryOk) result = hive.Save();
    return result;
}

} // namespace

std::string RegistryFilePath() {
    return GetConfigHome() + "qinvar16/registry.txt";
}

// Only marks the tree as stale; the next call clears and refills it. No successful change is lost,
// as each was saved before its call returned.
void RegistryReload() {
    Hive& hive = HiveOf(RegistryHive::CurrentUser);
    std::lock_guard<std::mutex> guard(hive.lock);
    hive.loaded = false;
}

// Gives no handle, only whether the key exists at this moment; later calls name the path again.
long RegistryOpenKey(RegistryHive hive, std::string_view path) {
    std::vector<std::string_view> names;
    if (long error = SplitPath(path, names)) return error;
    return WithHive(hive, false, [&](Node& root) {
        return FindKey(root, names) ? kRegistryOk : kRegistryNotFound;
    });
}

long RegistryCreateKey(RegistryHive hive, std::string_view path) {
    std::vector<std::string_view> names;
    if (long error = SplitPath(path, names)) return error;
    return WithHive(hive, true, [&](Node& root) {
        CreateKey(root, std::vector<std::string>(names.begin(), names.end()));
        return kRegistryOk;
    });
}

long RegistryDeleteKey(RegistryHive hive, std::string_view path) {
    std::vector<std::string_view> names;
    if (long error = SplitPath(path, names)) return error;
    // Must come before names.back(), which needs at least one name.
    if (names.empty()) return kRegistryAccessDenied;
    return WithHive(hive, true, [&](Node& root) {
        std::string_view last = names.back();
        // What remains is the parent's path: for "A\B" it is A, and for a top-level key it is
        // empty, so FindKey gives the root.
        names.pop_back();
        Node* parent = FindKey(root, names);
        if (!parent) return kRegistryNotFound;
        auto it = parent->children.find(Fold(last));
        if (it == parent->children.end()) return kRegistryNotFound;
        if (!it->second->children.empty()) return kRegistryAccessDenied;
        parent->children.erase(it);
        return kRegistryOk;
    });
}

// A missing key and a missing value give different errors, and `value` is changed only on success.
long RegistryQueryValue(RegistryHive hive, std::string_view path, std::string_view name,
                        RegistryValue& value) {
    std::vector<std::string_view> names;
    if (long error = SplitPath(path, names)) return error;
    return WithHive(hive, false, [&](Node& root) {
        Node* key = FindKey(root, names);
        if (!key) return kRegistryKeyDeleted;
        auto it = key->values.find(Fold(name));
        if (it == key->values.end()) return kRegistryNotFound;
        value = it->second.value;
        return kRegistryOk;
    });
}

long RegistrySetValue(RegistryHive hive, std::string_view path, std::string_view name,
                      const RegistryValue& value) {
    std::vector<std::string_view> names;
    if (long error = SplitPath(path, names)) return error;
    if (long error = CheckName(name, kMaxValueNameBytes)) return error;
    // AppendValue reads four bytes of a number and writes any type it does not know as bytes, so
    // wrong sizes and other types are stopped here.
    bool known = value.type == RegistryType::String || value.type == RegistryType::Binary ||
                 (value.type == RegistryType::Dword && value.data.size() == 4);
    if (!known) return kRegistryInvalidData;
    return WithHive(hive, true, [&](Node& root) {
        Node* key = FindKey(root, names);
        if (!key) return kRegistryKeyDeleted;
        StoredValue& stored = key->values[Fold(name)];
        // An empty name marks a slot just inserted; an existing value keeps its first spelling
        // while its type and data are replaced.
        if (stored.name.empty()) stored.name = std::string(name);
        stored.value = value;
        return kRegistryOk;
    });
}

long RegistryDeleteValue(RegistryHive hive, std::string_view path, std::string_view name) {
    std::vector<std::string_view> names;
    if (long error = SplitPath(path, names)) return error;
    return WithHive(hive, true, [&](Node& root) {
        Node* key = FindKey(root, names);
        if (!key) return kRegistryKeyDeleted;
        // Erasing by key returns 0 or 1. When nothing was there the result is an error, so the
        // file is not rewritten.
        return key->values.erase(Fold(name)) ? kRegistryOk : kRegistryNotFound;
    });
}

} // namespace platform
