/*
 * Serves archive members as files on disk. A request is reduced to its file-name part, which is
 * the cache key; a hit returns the remembered path, and a miss goes through ExtractFile into the
 * temporary folder and is then remembered. Closing, which destruction also does, unlinks the
 * remembered copies, so a returned path is good only while the package stays open.
 */
#include "foundation/pack.h"

#include "foundation/file_utils.h"
#include "platform/core/files.h"
#include "platform/core/text.h"

#include <cstdlib>
#include <unistd.h>

CPack::CPack() : m_tempFolder("Holmark") {}

CPack::~CPack() {
    Close();
}

void CPack::SetTempFolder(const std::string& name) {
    m_tempFolder = name;
}

bool CPack::Open(const std::string& packagePath) {
    return m_zip.OpenFile(packagePath);
}

std::string CPack::GetFile(const std::string& name, bool keepName) {
    const std::string key = GetFileNamePart(name);
    auto cached = m_cache.find(key);
    if (cached != m_cache.end()) {
        // A hit ignores keepName: the path made by the first request is returned whichever kind of
        // name is asked for now.
        if (IsReadable(cached->second)) return cached->second;
        // The copy is ours; one that is still there but unreadable must not outlive the
        // package.
        ::unlink(cached->second.c_str());
        m_cache.erase(cached);
    }
    std::string path = ExtractFile(name, keepName);
    // Failures are not remembered, so the next request for the same name tries the archive again.
    if (!path.empty()) m_cache[key] = path;
    return path;
}

bool CPack::IsReadable(const std::string& path) {
    return ::access(path.c_str(), R_OK) == 0;
}

bool CPack::IsCached(const std::string& key) const {
    return m_cache.count(key) != 0;
}

std::string CPack::ExtractFile(const std::string& name, bool keepName) {
    if (!m_zip.IsOpen()) return {};
    const std::string member = GetFileNamePart(name);
    // The member name becomes a file name in the private folder: it must name no other place.
    if (member.empty() || member == "." || member == "..") return {};
    // The folder name must be a single path component, so that the copies stay directly below the
    // temporary folder.
    if (m_tempFolder.empty() || m_tempFolder.find('/') != std::string::npos ||
        m_tempFolder == "." || m_tempFolder == "..") {
        return {};
    }
    const std::string temp = platform::GetTempPath();
    if (temp.empty()) return {};
    // Joined without a separator: the temporary path has to bring its own trailing '/'.
    const std::string folder = temp + m_tempFolder;
    if (CreateDirectories(folder) == 0) return {};

    std::string target;
    if (keepName) {
        target = folder + "/" + member;
    } else {
        target = folder + "/qxXXXXXX.tmp";
        // The 4 is the length of ".tmp", which mkstemps leaves alone while it replaces the six
        // X's. It also creates the file, which reserves the name until the extraction writes to
        // it.
        const int fd = ::mkstemps(target.data(), 4);
        if (fd < 0) return {};
        ::close(fd);
    }
    if (m_zip.ExtractFile(member, target)) return target;
    // A member that was not found leaves the unique file made for it; it is of no use.
    if (!keepName) ::unlink(target.c_str());
    return {};
}

void CPack::DeleteExtractedFiles() {
    for (const auto& entry : m_cache)
        ::unlink(entry.second.c_str());
    m_cache.clear();
}

void CPack::Close() {
    m_zip.Close();
    DeleteExtractedFiles();
}

bool CPackEx::Open(const std::string& packagePath, const std::string& fallbackFolder) {
    if (CPack::Open(packagePath)) {
        m_fallbackFolder.clear();
        return true;
    }
    m_fallbackFolder = fallbackFolder;
    // The Big5 test looks at whole characters: a folder whose last character merely has 0x5C as
    // its trail byte still gets its '/'.
    if (!m_fallbackFolder.empty() && m_fallbackFolder.back() != '/' &&
        !platform::Big5EndsWith(m_fallbackFolder, '\\')) {
        m_fallbackFolder += '/';
    }
    return !m_fallbackFolder.empty();
}

std::string CPackEx::GetFile(const std::string& name, bool keepName) {
    std::string path = CPack::GetFile(name, keepName);
    if (!path.empty()) return path;
    return m_fallbackFolder + name;
}

void CPackEx::Close() {
    m_fallbackFolder.clear();
    CPack::Close();
}
