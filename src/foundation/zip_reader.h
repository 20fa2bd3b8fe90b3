// The package archive reader: opens an archive (a file by name, a duplicate of an open
// descriptor, or a block of memory), lists and finds its members, and extracts a member,
// stored or deflated, to a file, a descriptor or memory, checking its CRC-32.
//
// The archive has the ZIP layout (local headers, central directory, end record) with its own
// record signatures 61 5C 23 24 (local header), 61 5C 21 22 (central header), 61 5C 25 26 (end
// record) and 61 5C 27 28 (data descriptor). Every length and offset read from an archive is
// checked against the source, so a damaged or hostile archive gives a result code, never a
// read outside the source.
#pragma once

#include "foundation/zip_handle.h"

#include <cstdint>
#include <string>

// Attribute bits of a ZipEntry.
constexpr std::uint32_t kZipAttributeHidden = 0x02;
constexpr std::uint32_t kZipAttributeSystem = 0x04;
constexpr std::uint32_t kZipAttributeDirectory = 0x10;
constexpr std::uint32_t kZipAttributeArchive = 0x20;
constexpr std::uint32_t kZipAttributeNormal = 0x80;

struct ZipEntry {
    int index = 0;
    char name[260] = {}; // NUL-terminated; a longer stored name is cut
    std::uint32_t attributes = 0;
    // The member's DOS time as Unix times (the DOS time is taken as UTC).
    std::int64_t accessTime = 0;
    std::int64_t creationTime = 0;
    std::int64_t writeTime = 0;
    std::int32_t compressedSize = 0;
    std::int32_t uncompressedSize = 0;
    std::uint32_t crc = 0; // the CRC-32 the central directory gives
};

// Opens an archive. kind kZipHandle: source points to an int descriptor of a regular file,
// which is duplicated (the caller keeps its own) and read from its current position on;
// kZipFileName: source is a path; kZipMemory: source is a block of length bytes that must
// outlive the handle. Null on failure, with the last result kZipNoDuplicate, kZipNoFile,
// kZipSeek (a descriptor of no regular file), kZipCorrupt (no package) or kZipBadArguments.
// Resets the search error.
ZipHandle OpenZip(const void* source, std::uint32_t length, std::uint32_t kind);

// Index -1 gives the member count in entry->index (all else empty). An index equal to the
// last one asked returns that entry again without reading. kZipCorrupt for a damaged header,
// kZipReadError for a failed read, kZipBadArguments for an index out of range.
ZipResult GetZipItem(ZipHandle handle, int index, ZipEntry* entry);

// Finds the first member, in directory order, whose name equals the given one (ignoring case:
// bytes a-z match A-Z, every other byte exactly). Names of 256 bytes or more are never found.
// On success fills *index and, when given, *entry; otherwise *index is -1, the entry is empty
// with index -1 and the result kZipNotFound, and the search error is recorded.
ZipResult FindZipItem(ZipHandle handle, const std::string& name, bool ignoreCase, int* index,
                      ZipEntry* entry);

// Extracts a member. kind kZipFileName: target is a path (relative paths are taken from the
// folder that was current at OpenZip; a relative path without ".." has its missing folders
// created); an existing file there is replaced, never written through a link; a folder entry
// creates the folder. kind kZipHandle: target points to an int descriptor that stays open.
// Both give kZipOk, kZipNoFile when the target cannot be made, kZipCorrupt when the data does
// not match its CRC-32, kZipWriteError for any other failure (unreadable or damaged member,
// failed write); on failure a file target is removed again.
// kind kZipMemory: target is a buffer of length bytes filled piecewise: calls for the same
// index go on where the last stopped; a call that delivered bytes gives kZipMoreData, the call
// that delivers none ends the member and gives kZipOk, kZipFlate when the data could not be
// read or ended early, or kZipCorrupt for a CRC-32 mismatch.
ZipResult UnzipItem(ZipHandle handle, int index, void* target, std::uint32_t length,
                    std::uint32_t kind);

// The system error code (errno) of the last failed read of the archive, as recorded by the
// last search that found nothing; 0 when none.
int GetZipSearchError();

// True for the error codes that mean the archive's file is lost (its descriptor no longer
// valid, its device or network file gone).
bool IsLostHandleError(int error);
