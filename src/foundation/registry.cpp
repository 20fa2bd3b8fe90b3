/*
 * Reads and writes registry values through a current key that is no system handle, just a root, a
 * path and an open flag, which are passed to the platform layer on each access. The base class
 * works on that current key and keeps the error, type and size for its getters. The derived class
 * builds a full path for each call, makes it the current key through OpenPath, and then calls the
 * base method, so each of its calls moves the current key. Its writes create a key that cannot be
 * opened, while its reads fall back to the caller's default.
 */
#include "foundation/registry.h"

#include "platform/core/text.h"

using platform::RegistryType;
using platform::RegistryValue;

CRegistryEx g_Registry(HKEY_CURRENT_USER, "Software");

namespace {

constexpr long kInvalidHandle = 6;             // no key is open
constexpr long kMoreData = 234;                // the value is longer than the reader takes
constexpr std::uint32_t kMaxStringBytes = 255; // the zero included

// Stores the number as four bytes, lowest first, whatever the byte order of the machine: 1000
// (0x3E8) becomes E8 03 00 00. ReadInt puts them together again in the same order.
RegistryValue MakeDword(std::uint32_t number) {
    RegistryValue value{RegistryType::Dword, std::string(4, '\0')};
    for (int i = 0; i < 4; ++i)
        value.data[static_cast<std::size_t>(i)] = char(number >> (8 * i));
    return value;
}

std::uint32_t SizeOf(const RegistryValue& value) {
    // A text is stored with its terminating zero.
    std::size_t size = value.data.size() + (value.type == RegistryType::String ? 1 : 0);
    return static_cast<std::uint32_t>(size);
}

} // namespace

CRegistry::CRegistry(HKEY root) : currentRoot_(root) {}

// Records the outcome of an operation that has no value to describe, so type and size are cleared
// and cannot be taken for those of an earlier value.
bool CRegistry::KeyResult(long error) {
    lastError_ = error;
    valueType_ = 0;
    valueSize_ = 0;
    return error == platform::kRegistryOk;
}

// Records type and size even when the error is set, so that after a refused read the caller can
// still see what kind of value is stored and how long it is.
long CRegistry::ValueResult(long error, const RegistryValue& value) {
    lastError_ = error;
    valueType_ = static_cast<std::uint32_t>(value.type);
    valueSize_ = SizeOf(value);
    return error;
}

bool CRegistry::Open(HKEY root, const std::string& subKey) {
    Close();
    long error = platform::RegistryOpenKey(root, subKey);
    if (error != platform::kRegistryOk) return KeyResult(error);
    open_ = true;
    currentRoot_ = root;
    currentPath_ = subKey;
    return true;
}

bool CRegistry::OpenSubKey(const std::string& subKey) {
    if (!open_) return KeyResult(kInvalidHandle);
    // A separator goes in only when both parts have text: "Software" and "Game" give
    // "Software\Game", while an empty current path (the root itself) gives just "Game".
    std::string path = currentPath_.empty() || subKey.empty() ? currentPath_ + subKey
                                                              : currentPath_ + "\\" + subKey;
    if (!KeyResult(platform::RegistryOpenKey(currentRoot_, path))) return false;
    currentPath_ = path;
    return true;
}

bool CRegistry::Create(HKEY root, const std::string& subKey) {
    Close();
    if (!KeyResult(platform::RegistryCreateKey(root, subKey))) return false;
    open_ = true;
    currentRoot_ = root;
    currentPath_ = subKey;
    return true;
}

bool CRegistry::OpenPath(HKEY root, const std::string& subKey) {
    // Set before the attempt, so GetKeyPath names the path asked for even when it could not be
    // opened.
    keyPath_ = subKey;
    return Open(root, subKey);
}

// The root is left as it is; with the flag down, value access fails with kInvalidHandle until a
// key is opened or created again.
void CRegistry::Close() {
    open_ = false;
    currentPath_.clear();
}

bool CRegistry::WriteValue(const std::string& name, const RegistryValue& value) {
    if (!open_) return KeyResult(kInvalidHandle);
    long error = platform::RegistrySetValue(currentRoot_, currentPath_, name, value);
    return ValueResult(error, value) == platform::kRegistryOk;
}

bool CRegistry::WriteInt(const std::string& name, int value) {
    return WriteValue(name, MakeDword(static_cast<std::uint32_t>(value)));
}

bool CRegistry::WriteDWORD(const std::string& name, std::uint32_t value) {
    return WriteValue(name, MakeDword(value));
}

bool CRegistry::WriteString(const std::string& name, const std::string& text) {
    return WriteValue(name, RegistryValue{RegistryType::String, text});
}

bool CRegistry::ReadInt(const std::string& name, int& value) {
    if (!open_) return KeyResult(kInvalidHandle);
    RegistryValue stored;
    long error = platform::RegistryQueryValue(currentRoot_, currentPath_, name, stored);
    if (error != platform::kRegistryOk) return KeyResult(error);
    // Only a number reads as a number: the bytes of a text are no integer.
    if (stored.type != RegistryType::Dword) error = platform::kRegistryInvalidData;
    if (ValueResult(error, stored) != platform::kRegistryOk) return false;
    std::uint32_t number = 0;
    // Goes from the highest byte down, shifting what it has so far: E8 03 00 00 gives 0, 0, 3 and
    // then 0x3E8, which is 1000. The cast below brings a negative number back, as FF FF FF FF
    // becomes -1.
    for (int i = 3; i >= 0; --i) {
        number = (number << 8) | static_cast<unsigned char>(stored.data[std::size_t(i)]);
    }
    value = static_cast<int>(number);
    return true;
}

bool CRegistry::ReadString(const std::string& name, std::string& text) {
    if (!open_) return KeyResult(kInvalidHandle);
    RegistryValue stored;
    long error = platform::RegistryQueryValue(currentRoot_, currentPath_, name, stored);
    if (error != platform::kRegistryOk) return KeyResult(error);
    if (stored.type != RegistryType::String) {
        error = platform::kRegistryInvalidData;
    } else if (SizeOf(stored) > kMaxStringBytes) {
        error = kMoreData;
    }
    if (ValueResult(error, stored) != platform::kRegistryOk) return false;
    // A text ends at its first zero byte, as the program's texts do.
    text = stored.data.substr(0, stored.data.find('\0'));
    return true;
}

// A value of whatever type counts as existing. After success GetValueType and GetValueSize
// describe it, and neither the type check nor the length limit of the readers applies.
bool CRegistry::ValueExists(const std::string& name) {
    if (!open_) return KeyResult(kInvalidHandle);
    RegistryValue stored;
    long error = platform::RegistryQueryValue(currentRoot_, currentPath_, name, stored);
    return ValueResult(error, stored) == platform::kRegistryOk;
}

bool CRegistry::DeleteValue(const std::string& name) {
    if (!open_) return KeyResult(kInvalidHandle);
    return KeyResult(platform::RegistryDeleteValue(currentRoot_, currentPath_, name));
}

// Takes a root and a full path and does not look at the current key, so it also works when no key
// is open.
bool CRegistry::DeleteKey(HKEY root, const std::string& subKey) {
    return KeyResult(platform::RegistryDeleteKey(root, subKey));
}

// Only remembers the root; no registry access happens here, which lets the global object be
// constructed before start-up code runs.
CRegistryEx::CRegistryEx(HKEY root, const std::string& rootPath)
    : CRegistry(HKEY_CURRENT_USER), rootKey_(root), rootPath_(rootPath) {}

// The new root is kept even when opening it fails, so that a later write can create it.
bool CRegistryEx::SetRootKey(HKEY root, const std::string& rootPath) {
    rootKey_ = root;
    rootPath_ = rootPath;
    return Open(root, rootPath);
}

std::string CRegistryEx::MakePath(const std::string& subKey, bool relative) const {
    // An empty sub-key leaves a separator at the end, which the next step removes: "Software" and
    // "" give "Software\" and then "Software", the root path's own key.
    std::string path = relative ? rootPath_ + "\\" + subKey : subKey;
    // Only a separator is dropped: a Big5 character whose trail byte is 0x5C stays whole.
    if (path.size() > 2 && platform::Big5EndsWith(path, '\\')) path.pop_back();
    return path;
}

// Creates the key only when opening fails. OpenPath has by then stored the path, so GetKeyPath is
// right in both cases.
bool CRegistryEx::OpenForWrite(const std::string& path) {
    return OpenPath(rootKey_, path) || Create(rootKey_, path);
}

std::string CRegistryEx::GetString(const std::string& subKey, const std::string& name,
                                   const std::string& defaultValue, bool relative) {
    std::string text;
    // A missing key, a missing value, a value of another type and a text that is too long all give
    // the default. A stored empty text is a successful read and comes back empty.
    if (!OpenPath(rootKey_, MakePath(subKey, relative)) || !ReadString(name, text)) {
        return defaultValue;
    }
    return text;
}

int CRegistryEx::GetInt(const std::string& subKey, const std::string& name, int defaultValue,
                        bool relative) {
    int value = 0;
    if (!OpenPath(rootKey_, MakePath(subKey, relative)) || !ReadInt(name, value)) {
        return defaultValue;
    }
    return value;
}

bool CRegistryEx::WriteString(const std::string& subKey, const std::string& name,
                              const std::string& text, bool relative) {
    // The qualifier is needed: the overload of this class hides the base method of the same name.
    return OpenForWrite(MakePath(subKey, relative)) && CRegistry::WriteString(name, text);
}

bool CRegistryEx::WriteInt(const std::string& subKey, const std::string& name, int value,
                           bool relative) {
    return OpenForWrite(MakePath(subKey, relative)) && CRegistry::WriteInt(name, value);
}

bool CRegistryEx::DeleteKey(const std::string& subKey, bool relative) {
    std::string path = MakePath(subKey, relative);
    // Opening first makes a missing key fail here; the deletion itself goes by root and full path.
    return OpenPath(rootKey_, path) && CRegistry::DeleteKey(rootKey_, path);
}

bool CRegistryEx::DeleteValue(const std::string& subKey, const std::string& name, bool relative) {
    return OpenPath(rootKey_, MakePath(subKey, relative)) && CRegistry::DeleteValue(name);
}
