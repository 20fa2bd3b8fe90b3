// Result codes of the package archive engine (reader and writer) and their texts.
//
// Every outer operation of the engine records its result as the engine's last result, which
// FormatZipMessage reports for the code kZipLastResult. The last result is kept per thread so
// that an archive used on one thread never sees another thread's outcome.
#pragma once

#include <cstdint>
#include <string>

using ZipResult = std::uint32_t;

constexpr ZipResult kZipOk = 0;
constexpr ZipResult kZipNoDuplicate = 0x100;    // the caller's handle could not be duplicated
constexpr ZipResult kZipNoFile = 0x200;         // a file could not be created or opened
constexpr ZipResult kZipNoMemory = 0x300;       // an allocation failed
constexpr ZipResult kZipWriteError = 0x400;     // writing an extracted or archive file failed
constexpr ZipResult kZipNotFound = 0x500;       // no member of that name
constexpr ZipResult kZipMoreData = 0x600;       // piecewise extraction to memory goes on
constexpr ZipResult kZipCorrupt = 0x700;        // damaged archive, or no package at all
constexpr ZipResult kZipReadError = 0x800;      // reading the archive failed
constexpr ZipResult kZipBadArguments = 0x10000; // null handle, bad index, unknown kind, ...
constexpr ZipResult kZipNotMemory = 0x20000;    // memory asked of an archive not in memory
constexpr ZipResult kZipMemorySize = 0x30000;   // the memory archive's block is too small
constexpr ZipResult kZipFailed = 0x40000;       // an earlier addition failed
constexpr ZipResult kZipEnded = 0x50000;        // the archive was already finished
constexpr ZipResult kZipMisSize = 0x60000;      // the data written fell short
constexpr ZipResult kZipPartialUnzip = 0x70000; // a member was already partially unzipped
constexpr ZipResult kZipMixedMode = 0x80000;    // a reader handle given to the writer or back
constexpr ZipResult kZipNotInited = 0x1000000;  // internal initialisation incomplete
constexpr ZipResult kZipSeek = 0x2000000;       // the source cannot seek
constexpr ZipResult kZipNoChange = 0x4000000;   // a written header can no longer be changed
constexpr ZipResult kZipFlate = 0x5000000;      // inflating or deflating failed
constexpr ZipResult kZipFileLost = 0x6000000;   // CZip closed the archive after losing its file

// Asks FormatZipMessage for the text of the last result.
constexpr ZipResult kZipLastResult = 1;

// The engine's last result on this thread.
ZipResult GetZipLastResult();
// Records a result as the last one and hands it back, so an operation can end with
// `return SetZipLastResult(code);`.
ZipResult SetZipLastResult(ZipResult code);

// Copies the text of the code (kZipLastResult: of the last result) into the buffer, at most
// size - 1 bytes and a terminating NUL, and returns the text's full length. A null buffer or a
// size of 0 only measures. Codes without a text give "unknown zip result code", among them
// kZipFileLost.
unsigned FormatZipMessage(ZipResult code, char* buffer, unsigned size);

// The writing side's table: the same texts, plus "Error: file lose" for kZipFileLost.
std::string ZipWriterResultText(ZipResult code);
