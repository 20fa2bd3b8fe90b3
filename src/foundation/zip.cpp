/*
 * Wraps a single archive handle in a small state machine: three flags say which mode was entered,
 * while the handle's kind says whether members can be read or added. An open or create call is
 * refused while a flag is set, and the matching close call, or GetMemory for an archive built in
 * memory, clears it. The engine's outcomes are kept in m_result, which a later step overwrites,
 * closing included, so the order of calls decides what GetResult reports.
 */
#include "foundation/zip.h"

#include "foundation/file_utils.h"
#include "foundation/zip_reader.h"
#include "foundation/zip_writer.h"

#include <new>
#include <unistd.h>

namespace {

constexpr std::size_t kResultTextLimit = 259;

} // namespace

CZip::~CZip() {
    CloseHandle();
}

// Leaves the mode flags alone, so callers clear their own. Without a handle the last result stays;
// otherwise the result of closing replaces it.
void CZip::CloseHandle() {
    if (!m_handle) return;
    m_result = CloseZip(m_handle);
    m_handle = nullptr;
}

bool CZip::OpenFile(const std::string& path) {
    if (AnyMode()) return false;
    CloseHandle();
    m_handle = OpenZip(path.c_str(), 0, kZipFileName);
    m_result = GetZipLastResult();
    // Set even when the handle is null, so after a failed open Close must run before another open
    // or create is accepted.
    m_fileMode = true;
    m_path = path;
    return m_handle != nullptr;
}

bool CZip::ExtractFile(const std::string& member, const std::string& target) {
    if (!m_fileMode || !IsReading()) return false;
    int index = -1;
    ZipEntry entry;
    m_result = FindZipItem(m_handle, member, true, &index, &entry);
    if (m_result != kZipOk) {
        if (m_result == kZipNotFound && IsLostHandleError(GetZipSearchError())) {
            Close();
            // Set after Close, which would otherwise overwrite it with the result of closing the
            // handle.
            m_result = kZipFileLost;
        }
        return false;
    }
    ::unlink(target.c_str());
    m_result = UnzipItem(m_handle, index, const_cast<char*>(target.c_str()), 0, kZipFileName);
    return m_result == kZipOk;
}

void CZip::Close() {
    if (!m_fileMode || m_openMemory || m_createMemory) return;
    CloseHandle();
    m_fileMode = false;
}

bool CZip::OpenMemory(const void* bytes, std::uint32_t length) {
    if (AnyMode()) return false;
    CloseHandle();
    m_handle = OpenZip(bytes, length, kZipMemory);
    m_result = GetZipLastResult();
    // Unlike file mode, a failed open sets no flag, so another open can follow without
    // CloseMemory.
    if (!m_handle) return false;
    m_openMemory = true;
    return true;
}

void CZip::CloseMemory() {
    if (!m_openMemory) return;
    CloseHandle();
    m_openMemory = false;
}

bool CZip::ExtractToMemory(const std::string& member, std::string& data) {
    data.clear();
    if (!IsReading()) return false;
    int index = -1;
    ZipEntry entry;
    m_result = FindZipItem(m_handle, member, true, &index, &entry);
    if (m_result != kZipOk) return false;
    // The size comes from the central directory, which the reader has checked against the
    // data it describes, so it cannot ask for an unbounded block. One call fills the block;
    // the next delivers nothing and ends the member, checking its CRC-32.
    try {
        data.resize(static_cast<std::uint32_t>(entry.uncompressedSize));
    } catch (const std::bad_alloc&) {
        m_result = kZipNoMemory;
        return false;
    }
    char spare = 0;
    ZipResult result = kZipMoreData;
    for (bool first = true; result == kZipMoreData; first = false) {
        // For a 5-byte member the first call offers all 5 bytes and the second offers the one-byte
        // spare to finish. An empty member has no block to fill, so its first call already uses
        // the spare.
        const bool fill = first && !data.empty();
        result = UnzipItem(m_handle, index, fill ? &data[0] : &spare,
                           fill ? static_cast<std::uint32_t>(data.size()) : 1, kZipMemory);
    }
    m_result = result;
    // Bytes already delivered are dropped when a later step fails, so the caller never gets
    // partial content.
    if (result != kZipOk) data.clear();
    return result == kZipOk;
}

int CZip::GetCount() {
    if (!IsReading()) return -1;
    ZipEntry entry;
    // Index -1 asks for the archive as a whole, and the member count comes back in the entry's
    // index field.
    m_result = GetZipItem(m_handle, -1, &entry);
    return m_result == kZipOk ? entry.index : -1;
}

bool CZip::CreateArchive(const std::string& path) {
    if (AnyMode()) return false;
    CloseHandle();
    m_handle = CreateZip(const_cast<char*>(path.c_str()), 0, kZipFileName);
    m_result = GetZipLastResult();
    m_fileMode = true;
    m_path = path;
    return m_handle != nullptr;
}

bool CZip::AddFile(const std::string& sourcePath, const std::string& member) {
    // Tests the handle's kind and not the mode, so files from disk can also go into an archive
    // being built in memory.
    if (!IsWriting()) return false;
    const std::string name = member.empty() ? GetFileNamePart(sourcePath) : member;
    m_result = ZipAdd(m_handle, name, sourcePath.c_str(), 0, kZipFileName);
    return m_result == kZipOk;
}

bool CZip::CreateMemory(std::uint32_t capacity) {
    if (AnyMode()) return false;
    CloseHandle();
    m_handle = CreateZip(nullptr, capacity, kZipMemory);
    m_result = GetZipLastResult();
    if (!m_handle) return false;
    m_createMemory = true;
    return true;
}

bool CZip::AddMemory(const std::string& member, const void* bytes, std::uint32_t length) {
    if (!IsWriting()) return false;
    m_result = ZipAdd(m_handle, member, bytes, length, kZipMemory);
    return m_result == kZipOk;
}

std::string CZip::GetMemory() {
    if (!m_createMemory || !m_handle) return {};
    void* bytes = nullptr;
    std::uint32_t length = 0;
    m_result = ZipGetMemory(m_handle, &bytes, &length);
    std::string copy;
    // Copied before CloseHandle, which ends the archive the pointer came from. Closing then
    // replaces m_result, and the mode ends even when no bytes could be had.
    if (m_result == kZipOk) copy.assign(static_cast<const char*>(bytes), length);
    CloseHandle();
    m_createMemory = false;
    return copy;
}

bool CZip::ZipFiles(const std::string& archivePath, const std::vector<std::string>& files) {
    if (AnyMode()) return false;
    if (!CreateArchive(archivePath)) {
        Close();
        return false;
    }
    // Failures are gathered here because m_result keeps only the latest outcome. With files a, b
    // and c where b is unreadable, a and c are still added and the call returns false.
    bool all = true;
    for (const std::string& file : files) {
        if (::access(file.c_str(), R_OK) != 0) {
            all = false;
            continue;
        }
        if (!AddFile(file)) all = false;
    }
    Close();
    // After Close, m_result holds the outcome of closing the archive, so a failure there also
    // gives false. An empty file list succeeds if creating and closing do.
    return all && m_result == kZipOk;
}

std::string CZip::GetResultText() const {
    std::string text = ZipWriterResultText(m_result);
    if (text.size() > kResultTextLimit) text.resize(kResultTextLimit);
    return text;
}
