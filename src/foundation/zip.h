// CZip: one package archive at a time, read from a file or from memory, or created on a file
// or in memory, over the archive engine (zip_reader.h, zip_writer.h).
//
// The modes exclude each other: while an archive file is open (for reading or being created),
// or a memory archive is open or being created, every operation of another mode is refused.
// The owner closes what it opened; an archive still open when the object ends is closed then.
#pragma once

#include "foundation/zip_handle.h"

#include <cstdint>
#include <string>
#include <vector>

class CZip {
public:
    CZip() = default;
    virtual ~CZip();
    CZip(const CZip&) = delete;
    CZip& operator=(const CZip&) = delete;

    // Opens an archive file for reading. Refused while any mode is active. Enters file mode
    // and keeps the path even when the open fails; true when the archive was opened.
    bool OpenFile(const std::string& path);

    // Extracts the member (found ignoring case) to the target path, replacing a file there.
    // False when no archive is open, the member is missing, or its extraction failed for any
    // reason (damaged data, CRC-32 mismatch, unwritable target); no target is left then. When
    // the search failed because the archive's file was lost, the archive is closed and the
    // result is kZipFileLost.
    bool ExtractFile(const std::string& member, const std::string& target);

    // Ends file mode (reading or creating), closing the archive if one is open.
    void Close();
    // True while an archive is open for reading (from a file or from memory).
    bool IsOpen() const { return IsReading(); }

    // Reading from a block that must stay valid until CloseMemory.
    bool OpenMemory(const void* bytes, std::uint32_t length);
    void CloseMemory();
    // A member's bytes (found ignoring case); false when missing or damaged.
    bool ExtractToMemory(const std::string& member, std::string& data);
    // The member count of the open archive, -1 when none or on failure.
    int GetCount();

    // Creating an archive file; AddFile names the member after the source's file-name part
    // when no member name is given.
    bool CreateArchive(const std::string& path);
    bool AddFile(const std::string& sourcePath, const std::string& member = std::string());
    // Creating an archive in memory of at most capacity - 1 bytes.
    bool CreateMemory(std::uint32_t capacity);
    bool AddMemory(const std::string& member, const void* bytes, std::uint32_t length);
    // Ends the memory archive and hands out a copy of its bytes; empty on failure.
    std::string GetMemory();
    // Creates the archive with every file under its file-name part and closes it; true only
    // when every file was added.
    bool ZipFiles(const std::string& archivePath, const std::vector<std::string>& files);

    // The text of the last result (at most 259 bytes).
    std::string GetResultText() const;
    ZipResult GetResult() const { return m_result; }
    const std::string& GetPath() const { return m_path; }

private:
    bool AnyMode() const { return m_fileMode || m_openMemory || m_createMemory; }
    bool IsReading() const { return m_handle && m_handle->kind == ZipArchive::kReader; }
    bool IsWriting() const { return m_handle && m_handle->kind == ZipArchive::kWriter; }
    void CloseHandle();

    ZipHandle m_handle = nullptr;
    ZipResult m_result = kZipOk;
    bool m_openMemory = false;
    bool m_createMemory = false;
    bool m_fileMode = false;
    std::string m_path;
};
