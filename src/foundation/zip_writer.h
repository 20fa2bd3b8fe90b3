// The package archive writer: creates an archive in the package format (see zip_reader.h) on a
// file, a descriptor or in memory, and adds members, deflated or stored, and folder entries.
//
// Members are deflated (level 8) unless their name ends in a suffix of already compressed data
// (".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz", any case) or they are folders,
// which are stored. On an output that can seek, each local header is rewritten with the real
// CRC-32 and sizes once the data is written; on one that cannot (a pipe) the header keeps flag
// bit 3 and a data descriptor follows the data.
#pragma once

#include "foundation/zip_handle.h"

#include <cstdint>
#include <string>

// kind kZipHandle: target points to an int descriptor, which is duplicated; kZipFileName:
// target is a path, created or replaced; kZipMemory: target is a block of size bytes, or null
// for a private block of that size. Null on failure, with the last result kZipNoDuplicate,
// kZipNoFile, kZipNoMemory, kZipMemorySize (a memory archive of size 0) or kZipBadArguments.
ZipHandle CreateZip(void* target, std::uint32_t size, std::uint32_t kind);

// Adds a member named name ('\\' separators become '/'; a folder entry gets a trailing '/').
// kind kZipHandle: source points to an int descriptor read from its position to its end (or
// length bytes when length is not 0 and the descriptor is no regular file); kZipFileName:
// source is a path (a folder gives a folder entry); kZipMemory: source is a block of length
// bytes; kZipFolder: a folder entry, source unused. After a failed addition every later one is
// refused with kZipFailed; after the archive was ended, with kZipEnded.
ZipResult ZipAdd(ZipHandle handle, const std::string& name, const void* source,
                 std::uint32_t length, std::uint32_t kind);

// Ends a memory archive (writes its central directory) and gives its block and the bytes
// written; the block stays valid until CloseZip. kZipNotMemory for other outputs.
ZipResult ZipGetMemory(ZipHandle handle, void** bytes, std::uint32_t* length);
