// The resource package: hands out readable files for the bare names the windows ask for
// ("Qinvar16.ini", "1.mid", a button's bitmap), extracting each member of a package archive
// once into a private folder and remembering the copy until the package is closed.
//
// CPackEx adds a loose-file folder that serves every request when the package cannot be
// opened, and the bare name when a member cannot be extracted.
#pragma once

#include "foundation/zip.h"

#include <string>
#include <unordered_map>

class CPack {
public:
    CPack();
    virtual ~CPack();
    CPack(const CPack&) = delete;
    CPack& operator=(const CPack&) = delete;

    // The sub-folder of the user's private temporary folder that receives the copies
    // ("Holmark" unless set). Set it before the first extraction.
    void SetTempFolder(const std::string& name);

    // Opens the package. Refused while a package is open or after a failed open: close first.
    bool Open(const std::string& packagePath);

    // The path of a readable copy of the member named by the file-name part of name, or "".
    // With keepName the copy carries the member's own name, else a unique "qx*.tmp" name.
    std::string GetFile(const std::string& name, bool keepName = false);

    static bool IsReadable(const std::string& path);
    bool IsCached(const std::string& key) const;

    // Extracts the member named by the file-name part of name; "" on failure, leaving no file.
    std::string ExtractFile(const std::string& name, bool keepName);

    // Deletes every copy this object made (ignoring failures) and forgets them.
    void DeleteExtractedFiles();

    // Closes the package and deletes the copies.
    void Close();

protected:
    CZip m_zip;
    std::unordered_map<std::string, std::string> m_cache; // file-name part -> copy
    std::string m_tempFolder;
};

class CPackEx : public CPack {
public:
    // Opens the package; when that fails, serves requests from the fallback folder (given a
    // trailing '/' when it ends in no separator). True when the package opened or a fallback
    // folder was given.
    bool Open(const std::string& packagePath, const std::string& fallbackFolder);

    // CPack::GetFile, or, when that gives "", the fallback folder followed by the name
    // unchanged. The result is not checked for existence in that case.
    std::string GetFile(const std::string& name, bool keepName = false);

    void Close();

    const std::string& GetFallbackFolder() const { return m_fallbackFolder; }

private:
    std::string m_fallbackFolder;
};
