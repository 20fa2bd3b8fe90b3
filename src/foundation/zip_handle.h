// The handle every outer operation of the package archive engine takes: an open archive being
// read (OpenZip) or being written (CreateZip), and the kinds of sources and targets.
#pragma once

#include "foundation/zip_result.h"

#include <cstdint>

// What a handle holds; the reader and the writer each derive their engine from it.
struct ZipArchive {
    static constexpr std::uint32_t kReader = 1;
    static constexpr std::uint32_t kWriter = 2;

    explicit ZipArchive(std::uint32_t kind_) : kind(kind_) {}
    virtual ~ZipArchive() = default;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Ends whatever is in progress and releases the source or output.
    virtual ZipResult Close() = 0;

    const std::uint32_t kind;
};

using ZipHandle = ZipArchive*;

// Kinds of sources (OpenZip, ZipAdd) and targets (CreateZip, UnzipItem).
constexpr std::uint32_t kZipHandle = 1;   // an open file descriptor, passed as a pointer to int
constexpr std::uint32_t kZipFileName = 2; // a path, passed as a NUL-terminated byte string
constexpr std::uint32_t kZipMemory = 3;   // a block of memory of the given length
constexpr std::uint32_t kZipFolder = 4;   // ZipAdd only: a folder entry without a source

// Closes a reader or a writer (a writer's archive is finished first) and frees the handle.
// A null handle gives kZipBadArguments.
ZipResult CloseZip(ZipHandle handle);
