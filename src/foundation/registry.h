// Registry access: `CRegistry` holds one open key and reads and writes its values;
// `CRegistryEx` adds a root key and path, and typed reads and writes with defaults on sub-keys
// named relative to that root (what the rest of the program uses, through g_Registry).
//
// Sub-key paths are '\'-separated, as in the program's key texts. Failures come back as false
// (or the caller's default) with the registry's error number in GetLastError().
#pragma once

#include "platform/core/registry.h"

#include <cstdint>
#include <string>

using HKEY = platform::RegistryHive;
constexpr HKEY HKEY_CURRENT_USER = platform::RegistryHive::CurrentUser;
constexpr HKEY HKEY_LOCAL_MACHINE = platform::RegistryHive::LocalMachine;

constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t REG_BINARY = 3;
constexpr std::uint32_t REG_DWORD = 4;

class CRegistry {
public:
    // The current key is the root key itself.
    explicit CRegistry(HKEY root = HKEY_CURRENT_USER);
    virtual ~CRegistry() = default;

    // Each releases the current key first; on failure there is none.
    bool Open(HKEY root, const std::string& subKey);
    bool OpenSubKey(const std::string& subKey); // below the current key
    bool Create(HKEY root, const std::string& subKey);
    bool OpenPath(HKEY root, const std::string& subKey); // Open, remembering the path
    void Close();

    bool WriteInt(const std::string& name, int value);
    bool WriteDWORD(const std::string& name, std::uint32_t value);
    bool WriteString(const std::string& name, const std::string& text);
    // A number stored as a text, or a text as a number, is refused; on failure the caller's
    // variable keeps its value.
    bool ReadInt(const std::string& name, int& value);
    // Texts of 255 bytes and more (with their terminating zero) are refused.
    bool ReadString(const std::string& name, std::string& text);
    bool ValueExists(const std::string& name);
    bool DeleteValue(const std::string& name);
    // Refused while the key has sub-keys.
    bool DeleteKey(HKEY root, const std::string& subKey);

    long GetLastError() const { return lastError_; }
    std::uint32_t GetValueType() const { return valueType_; }
    std::uint32_t GetValueSize() const { return valueSize_; }
    const std::string& GetKeyPath() const { return keyPath_; }

private:
    bool KeyResult(long error);
    long ValueResult(long error, const platform::RegistryValue& value);
    bool WriteValue(const std::string& name, const platform::RegistryValue& value);

    long lastError_ = 0;
    std::uint32_t valueType_ = 0;
    std::uint32_t valueSize_ = 0;
    bool open_ = true;
    HKEY currentRoot_;
    std::string currentPath_; // the current key below its root
    std::string keyPath_;     // as given to OpenPath
};

class CRegistryEx : public CRegistry {
public:
    CRegistryEx(HKEY root, const std::string& rootPath);

    // Makes root\rootPath the root of every relative sub-key and opens it; false when it does
    // not exist yet (writes create it).
    bool SetRootKey(HKEY root, const std::string& rootPath);

    // With `relative` set the sub-key is below the root path; the empty sub-key is the root
    // path's own key. Reads never create a key; writes create it and every key above it.
    std::string GetString(const std::string& subKey, const std::string& name,
                          const std::string& defaultValue, bool relative = true);
    int GetInt(const std::string& subKey, const std::string& name, int defaultValue,
               bool relative = true);
    bool WriteString(const std::string& subKey, const std::string& name, const std::string& text,
                     bool relative = true);
    bool WriteInt(const std::string& subKey, const std::string& name, int value,
                  bool relative = true);
    bool DeleteKey(const std::string& subKey, bool relative = true);
    bool DeleteValue(const std::string& subKey, const std::string& name, bool relative = true);

private:
    std::string MakePath(const std::string& subKey, bool relative) const;
    bool OpenForWrite(const std::string& path);

    HKEY rootKey_;
    std::string rootPath_;
};

// The program's registry object: HKEY_CURRENT_USER\Software until start-up re-roots it at the
// program's own key.
extern CRegistryEx g_Registry;
