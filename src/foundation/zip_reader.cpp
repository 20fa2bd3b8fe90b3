/*
 * Reads package archives: it finds the end record, walks the central headers and extracts members
 * to memory, a descriptor or a named file. The free functions at the end check the handle and
 * arguments, call the engine and record its answer as the last result. The engine keeps one
 * position in the central directory, which listing, searching and extracting share and which moves
 * forward header by header. Extraction runs OpenMember, then ReadMember until it gives 0 or an
 * error, then EndMember, which judges size and CRC. Negative inner codes travel between these
 * steps and become a ZipResult at the engine's public methods.
 */
#include "foundation/zip_reader.h"

#include "foundation/file_utils.h"
#include "foundation/zip_crc.h"
#include "foundation/zip_format.h"
#include "foundation/zip_source.h"
#include "foundation/zip_time.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zipformat;

namespace {

// One value per thread, shared by all archives that thread uses; OpenZip and Close set it back to
// 0.
thread_local int searchError = 0;

// The engine's inner outcomes; they leave the engine only mapped to a ZipResult.
constexpr int kInnerOk = 0;
constexpr int kInnerBad = -103;    // damaged header or data
constexpr int kInnerRead = -104;   // the source could not be read
constexpr int kInnerMemory = -105; // an allocation failed
constexpr int kInnerCrc = -106;    // all data delivered, CRC-32 differs
constexpr int kInnerShort = -107;  // the data ended before its stated size

// The longest name a search can match: stored names are compared in a 256-byte buffer.
constexpr std::size_t kSearchNameLimit = 256;
// Deflate never expands data by more than this factor, so a larger stated size is a lie.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// The central header's fields in host byte order. Sizes and CRC used for extraction come from
// here, not from the local header, which may leave them to a descriptor after the data.
struct CentralHeader {
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t dosTime = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameLength = 0;
    std::uint16_t extraLength = 0;
    std::uint16_t commentLength = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localOffset = 0;
    std::string name;

    // The distance to the next central header, since records follow each other without gaps: a
    // 9-byte name with no extra field or comment gives 46 + 9 = 55.
    std::uint64_t RecordSize() const {
        return kCentralHeaderSize + nameLength + extraLength + commentLength;
    }
};

// The read state of the member being extracted.
struct MemberRead {
    MemberRead() = default;
    ~MemberRead() {
        // Runs only once inflateInit2 has succeeded, so a stored member or a failed start never
        // reaches inflateEnd.
        if (inflating) inflateEnd(&stream);
    }
    // Copying is barred because input may point into this object's own piece, and zlib's inflate
    // state belongs to this very stream.
    MemberRead(const MemberRead&) = delete;
    MemberRead& operator=(const MemberRead&) = delete;

    unsigned char piece[kPieceSize]; // compressed bytes read from a file
    // The next unread compressed byte, either in piece or in the archive's own memory;
    // inputAvailable counts what is left there.
    const unsigned char* input = nullptr;
    std::size_t inputAvailable = 0;
    z_stream stream{};
    bool inflating = false;
    std::uint16_t method = 0;
    std::uint64_t nextCompressed = 0; // archive offset of the next compressed byte
    // Compressed bytes not yet fetched; those already fetched but not yet inflated are counted by
    // inputAvailable instead.
    std::uint32_t compressedLeft = 0;
    std::uint32_t uncompressedLeft = 0;
    std::uint32_t crc = 0;
    std::uint32_t expectedCrc = 0;
};

// Either the directory bit of the low byte or bit 30 makes the entry a folder, so 0x40000000
// counts as one although its low byte is 0. Of the other low bits only archive, hidden and system
// pass through.
std::uint32_t EntryAttributes(std::uint32_t external) {
    const std::uint32_t dos = external & 0xFF;
    std::uint32_t attributes = kZipAttributeNormal;
    if ((dos & kZipAttributeDirectory) || (external & 0x40000000)) {
        attributes |= kZipAttributeDirectory;
    }
    attributes |= dos & (kZipAttributeArchive | kZipAttributeHidden | kZipAttributeSystem);
    return attributes;
}

// Folds ASCII letters only, whatever the locale, so the bytes of multi-byte characters stay as
// they are and must match exactly.
std::string FoldCase(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return folded;
}

// Tests whole steps between slashes, not substrings: "a/../b" is split into "a", ".." and "b" and
// gives true, while "a..b" is one step and gives false. Running while start equals the size lets
// the empty step after a trailing slash pass harmlessly.
bool HasParentStep(const std::string& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// Goes on after partial writes and interrupted calls. A write of 0 bytes counts as failure, since
// retrying it could loop forever.
bool WriteAll(int fd, const unsigned char* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// The position (current_, currentOffset_, currentStatus_, header_) belongs together and must
// change together. An open member has its own copies of offsets and sizes in read_, so Get and
// Find may move the position between two pieces of a memory extraction.
class ZipReaderEngine final : public ZipArchive {
public:
    ZipReaderEngine() : ZipArchive(kReader) {}

    ZipSource source;

    ZipResult Open();
    ZipResult Close() override;
    ZipResult Get(int index, ZipEntry* entry);
    ZipResult Find(const std::string& name, bool ignoreCase, int* index, ZipEntry* entry);
    ZipResult UnzipToMemory(int index, void* buffer, std::uint32_t length);
    ZipResult UnzipToFile(int index, void* target, std::uint32_t targetKind);

private:
    int ReadArchive(std::uint64_t offset, void* buffer, std::size_t length);
    int FetchCompressed(MemberRead& r);
    int ReadCentral(std::uint64_t offset, CentralHeader& header);
    int GoToFirst();
    int GoToNext();
    int GoTo(int index);
    int CheckLocalHeader(std::uint64_t& dataOffset);
    int OpenMember();
    long ReadMember(unsigned char* out, std::size_t length);
    int EndMember();
    ZipResult WriteMember(int fd);
    void FillEntry(int index, ZipEntry& entry) const;
    std::string Resolve(const std::string& target) const;

    std::uint32_t count_ = 0;
    std::uint64_t bytesBefore_ = 0;   // bytes in front of the archive within the source
    std::uint64_t centralOffset_ = 0; // of the first central header, in the archive
    int current_ = 0;
    std::uint64_t currentOffset_ = 0;
    // The outcome of reading header_; unless it is kInnerOk, header_ may be stale or half filled
    // and must not be used.
    int currentStatus_ = kInnerBad;
    CentralHeader header_;
    std::string baseFolder_;
    ZipEntry cachedEntry_;
    // The index whose details cachedEntry_ holds, or -1; only a successful Get sets it.
    int cachedIndex_ = -1;
    // The member UnzipToMemory is part way through, or -1; a call with the same index continues
    // it.
    int memoryIndex_ = -1;
    // Null while no member is open; OpenMember fills it only when everything has succeeded, and
    // callers rely on that.
    std::unique_ptr<MemberRead> read_;
};

// Offsets are relative to the archive's start, so bytesBefore_ is added here. The position is
// tested first, so that the subtraction in the second test cannot wrap. A range outside the source
// gives kInnerBad, a failing read within it kInnerRead.
int ZipReaderEngine::ReadArchive(std::uint64_t offset, void* buffer, std::size_t length) {
    const std::uint64_t position = bytesBefore_ + offset;
    if (position > source.Size() || length > source.Size() - position) return kInnerBad;
    return source.ReadAt(position, buffer, length) ? kInnerOk : kInnerRead;
}

// Makes the member's next compressed bytes available: all the rest in place when the archive is
// in memory (inflate then runs in one piece), else the next piece read from the file.
int ZipReaderEngine::FetchCompressed(MemberRead& r) {
    std::size_t piece = r.compressedLeft;
    r.input = source.View(bytesBefore_ + r.nextCompressed, piece);
    if (!r.input) {
        piece = std::min<std::size_t>(kPieceSize, piece);
        if (ReadArchive(r.nextCompressed, r.piece, piece) != kInnerOk) return kInnerRead;
        r.input = r.piece;
    }
    // Both counters move on at once, before anything is inflated. For an archive in memory
    // compressedLeft drops to 0 here, so one fetch serves the whole member.
    r.nextCompressed += piece;
    r.compressedLeft -= static_cast<std::uint32_t>(piece);
    r.inputAvailable = piece;
    return kInnerOk;
}

// Looks for the end record backwards from the end of the source, because a comment of unknown
// length may follow it. The hit nearest the end wins. A failed read, too short a source or an end
// record at position 0 all give kZipCorrupt.
ZipResult ZipReaderEngine::Open() {
    const std::uint64_t size = source.Size();
    const std::uint64_t limit = std::min<std::uint64_t>(0xFFFF, size);
    constexpr std::size_t kWindow = 1028;
    unsigned char window[kWindow];
    std::uint64_t endPosition = 0;
    bool found = false;
    for (std::uint64_t covered = 4; covered < limit && !found;) {
        covered = std::min<std::uint64_t>(covered + 1024, limit);
        const std::uint64_t start = size - covered;
        // Each window reaches 1024 bytes further back and overlaps the last one by 4, so a
        // signature across the border is still seen: for 5000 bytes the windows start at 3972 and
        // 2948, the second ending at 3976. The length is at least 5 here, as covered has passed 4,
        // so the scan's start below cannot wrap.
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size - start));
        if (!source.ReadAt(start, window, length)) break;
        for (std::size_t i = length - 4 + 1; i-- > 0;) {
            if (HasSignature(window + i, kEndSignature)) {
                endPosition = start + i;
                found = true;
                break;
            }
        }
    }
    if (!found || endPosition == 0) return kZipCorrupt;

    unsigned char end[kEndRecordSize];
    if (!source.ReadAt(endPosition, end, sizeof end)) return kZipCorrupt;
    const std::uint16_t disk = Get16(end + 4);
    const std::uint16_t centralDisk = Get16(end + 6);
    const std::uint16_t countOnDisk = Get16(end + 8);
    const std::uint16_t countTotal = Get16(end + 10);
    const std::uint32_t centralSize = Get32(end + 12);
    const std::uint32_t centralOffset = Get32(end + 16);
    if (disk != 0 || centralDisk != 0 || countOnDisk != countTotal) return kZipCorrupt;
    // Added in 64 bits, as two 32-bit fields could overflow; the directory must end at or before
    // the end record.
    const std::uint64_t centralEnd = static_cast<std::uint64_t>(centralOffset) + centralSize;
    if (endPosition < centralEnd) return kZipCorrupt;

    // The directory is taken to end right where the end record begins, and any surplus is data in
    // front of the archive. With the record at 1500, offset 1000 and size 300, the archive starts
    // at byte 200.
    bytesBefore_ = endPosition - centralEnd;
    count_ = countTotal;
    centralOffset_ = centralOffset;
    // The outcome is not checked: an empty archive, or one whose first header is damaged, still
    // opens, and the error stays in currentStatus_ for later calls.
    GoToFirst();

    char folder[4096];
    // Taken once at opening, so a later change of working directory does not move relative
    // targets. If it fails, baseFolder_ stays empty and relative names go to the system unchanged.
    if (::getcwd(folder, sizeof folder)) {
        baseFolder_ = folder;
        if (baseFolder_.back() != '/') baseFolder_ += '/';
    }
    return kZipOk;
}

ZipResult ZipReaderEngine::Close() {
    // The member's input may point into the source's memory, so it goes before the source is
    // closed.
    read_.reset();
    memoryIndex_ = -1;
    source.Close();
    searchError = 0;
    return kZipOk;
}

// Fills the header field by field, so after a failure it may hold a mixture; the caller must go by
// the returned status.
int ZipReaderEngine::ReadCentral(std::uint64_t offset, CentralHeader& header) {
    unsigned char fixed[kCentralHeaderSize];
    int status = ReadArchive(offset, fixed, sizeof fixed);
    if (status != kInnerOk) return status;
    if (!HasSignature(fixed, kCentralSignature)) return kInnerBad;
    header.flags = Get16(fixed + 8);
    header.method = Get16(fixed + 10);
    header.dosTime = Get32(fixed + 12);
    header.crc = Get32(fixed + 16);
    header.compressedSize = Get32(fixed + 20);
    header.uncompressedSize = Get32(fixed + 24);
    header.nameLength = Get16(fixed + 28);
    header.extraLength = Get16(fixed + 30);
    header.commentLength = Get16(fixed + 32);
    header.externalAttributes = Get32(fixed + 38);
    header.localOffset = Get32(fixed + 42);
    // The whole record, extra field and comment included, must lie within the source.
    const std::uint64_t recordEnd = bytesBefore_ + offset + header.RecordSize();
    if (recordEnd > source.Size()) return kInnerBad;
    header.name.assign(header.nameLength, '\0');
    return ReadArchive(offset + kCentralHeaderSize, header.name.data(), header.nameLength);
}

// With no members there is no header to read, and kInnerBad keeps the position from being used.
int ZipReaderEngine::GoToFirst() {
    current_ = 0;
    currentOffset_ = centralOffset_;
    currentStatus_ = count_ == 0 ? kInnerBad : ReadCentral(currentOffset_, header_);
    return currentStatus_;
}

// Moving past the last member gives kInnerBad but leaves the position and its good status alone. A
// header that fails to read does become the current one, and its status then blocks further steps.
int ZipReaderEngine::GoToNext() {
    if (currentStatus_ != kInnerOk) return currentStatus_;
    if (static_cast<std::uint32_t>(current_) + 1 >= count_) return kInnerBad;
    currentOffset_ += header_.RecordSize();
    ++current_;
    currentStatus_ = ReadCentral(currentOffset_, header_);
    return currentStatus_;
}

// Headers vary in length, so an index is reached only by walking. A lower index restarts at the
// first header; a higher one continues from here, which makes reading in ascending order cheap.
int ZipReaderEngine::GoTo(int index) {
    if (index < current_) GoToFirst();
    while (current_ < index) {
        // A damaged header ends the walk: the members behind it cannot be reached.
        if (GoToNext() != kInnerOk) return currentStatus_ == kInnerOk ? kInnerBad : currentStatus_;
    }
    return currentStatus_;
}

// Compares the local header with the current central one and works out where the data starts.
// header_ must be valid, so call it only after GoTo or GoToFirst has given kInnerOk.
int ZipReaderEngine::CheckLocalHeader(std::uint64_t& dataOffset) {
    unsigned char local[kLocalHeaderSize];
    int status = ReadArchive(header_.localOffset, local, sizeof local);
    if (status != kInnerOk) return status;
    if (!HasSignature(local, kLocalSignature)) return kInnerBad;
    const std::uint16_t flags = Get16(local + 6);
    const std::uint16_t method = Get16(local + 8);
    if (method != header_.method) return kInnerBad;
    if (method != kMethodStored && method != kMethodDeflated) return kInnerBad;
    // With the descriptor flag set, the local CRC and sizes need not be filled in yet, so they are
    // compared only without it.
    if (!(flags & kFlagDescriptor) &&
        (Get32(local + 14) != header_.crc || Get32(local + 18) != header_.compressedSize ||
         Get32(local + 22) != header_.uncompressedSize)) {
        return kInnerBad;
    }
    if (Get16(local + 26) != header_.nameLength) return kInnerBad;
    // Uses the local header's own extra length, which may differ from the central one; taking the
    // central value could start the data at the wrong byte.
    dataOffset = static_cast<std::uint64_t>(header_.localOffset) + kLocalHeaderSize +
                 header_.nameLength + Get16(local + 28);

    // Sizes that the source cannot hold, or that the data could never produce, mark the
    // member as damaged before anything is allocated or written for it.
    const std::uint64_t dataEnd = bytesBefore_ + dataOffset + header_.compressedSize;
    if (dataEnd > source.Size()) return kInnerBad;
    const std::uint64_t compressed = header_.compressedSize;
    const std::uint64_t uncompressed = header_.uncompressedSize;
    if (method == kMethodStored && uncompressed > compressed) return kInnerBad;
    // The bound for 10 compressed bytes is 11 * 1032 = 11352; one more stated byte refuses the
    // member. The arithmetic is 64-bit, so it cannot overflow.
    if (method == kMethodDeflated && uncompressed > (compressed + 1) * kMaxDeflateRatio) {
        return kInnerBad;
    }
    return kInnerOk;
}

void ZipReaderEngine::FillEntry(int index, ZipEntry& entry) const {
    entry = ZipEntry{};
    entry.index = index;
    // Longer names are cut to leave the array's last byte for the terminator. The three times are
    // all the one time the central header stores.
    const std::size_t length = std::min(header_.name.size(), sizeof entry.name - 1);
    std::memcpy(entry.name, header_.name.data(), length);
    entry.attributes = EntryAttributes(header_.externalAttributes);
    const std::int64_t time = DosTimeToUnix(header_.dosTime);
    entry.accessTime = entry.creationTime = entry.writeTime = time;
    entry.compressedSize = static_cast<std::int32_t>(header_.compressedSize);
    entry.uncompressedSize = static_cast<std::int32_t>(header_.uncompressedSize);
    entry.crc = header_.crc;
}

// Index -1 asks for the number of members, returned in entry->index. Any other index is answered
// from the cache if it was the last one fetched, without moving the position; otherwise both
// headers are read and checked, and only a success is cached.
ZipResult ZipReaderEngine::Get(int index, ZipEntry* entry) {
    if (!entry) return kZipBadArguments;
    if (index < -1 || (index >= 0 && static_cast<std::uint32_t>(index) >= count_)) {
        return kZipBadArguments;
    }
    if (index == -1) {
        *entry = ZipEntry{};
        entry->index = static_cast<int>(count_);
        return kZipOk;
    }
    if (index == cachedIndex_) {
        *entry = cachedEntry_;
        return kZipOk;
    }
    int status = GoTo(index);
    std::uint64_t dataOffset = 0;
    if (status == kInnerOk) status = CheckLocalHeader(dataOffset);
    if (status != kInnerOk) return status == kInnerRead ? kZipReadError : kZipCorrupt;
    FillEntry(index, *entry);
    cachedEntry_ = *entry;
    cachedIndex_ = index;
    return kZipOk;
}

// Compares names in directory order, so the first of several equal names wins. The walk stops at
// the first damaged or unreadable header, and whatever lies behind it counts as not found.
ZipResult ZipReaderEngine::Find(const std::string& name, bool ignoreCase, int* index,
                                ZipEntry* entry) {
    auto notFound = [&]() {
        if (index) *index = -1;
        if (entry) {
            *entry = ZipEntry{};
            entry->index = -1;
        }
        return kZipNotFound;
    };
    if (name.size() >= kSearchNameLimit) return notFound();

    // The walk below overwrites the shared position; a miss puts all four parts back, so a failed
    // search costs later calls nothing.
    const int savedCurrent = current_;
    const std::uint64_t savedOffset = currentOffset_;
    const int savedStatus = currentStatus_;
    const CentralHeader savedHeader = header_;

    const std::string wanted = ignoreCase ? FoldCase(name) : name;
    for (int status = GoToFirst(); status == kInnerOk; status = GoToNext()) {
        if (header_.nameLength >= kSearchNameLimit) continue;
        const std::string stored = ignoreCase ? FoldCase(header_.name) : header_.name;
        if (stored != wanted) continue;
        // The position stays on the match, so Get need not walk. The index is already set even if
        // Get then finds the local header damaged.
        if (index) *index = current_;
        return entry ? Get(current_, entry) : kZipOk;
    }

    current_ = savedCurrent;
    currentOffset_ = savedOffset;
    currentStatus_ = savedStatus;
    header_ = savedHeader;
    // Keeps the source's error for GetZipSearchError, so that a caller can tell a name that is
    // absent from a walk cut short by a failing read.
    searchError = source.LastError();
    return notFound();
}

// Opens the current member, dropping one still open. It works on a local object and hands it to
// read_ last, so a failure at any step leaves read_ null.
int ZipReaderEngine::OpenMember() {
    read_.reset();
    std::uint64_t dataOffset = 0;
    int status = CheckLocalHeader(dataOffset);
    if (status != kInnerOk) return status;
    std::unique_ptr<MemberRead> read(new (std::nothrow) MemberRead);
    if (!read) return kInnerMemory;
    if (header_.method == kMethodDeflated) {
        // The negative window size selects raw deflate, as zip data carries no zlib header or
        // checksum.
        if (inflateInit2(&read->stream, -MAX_WBITS) != Z_OK) return kInnerMemory;
        read->inflating = true;
    }
    read->method = header_.method;
    read->nextCompressed = dataOffset;
    read->compressedLeft = header_.compressedSize;
    read->uncompressedLeft = header_.uncompressedSize;
    read->crc = 0;
    read->expectedCrc = header_.crc;
    read_ = std::move(read);
    return kInnerOk;
}

// Returns the bytes produced, 0 at the member's end, or a negative inner code. It never produces
// more than the stated size in total. An error discards the count of bytes already placed in this
// call. read_ must not be null.
long ZipReaderEngine::ReadMember(unsigned char* out, std::size_t length) {
    MemberRead& r = *read_;
    // This limit also bounds avail_out below, so inflate cannot write beyond the buffer or the
    // stated size.
    length = std::min<std::size_t>(length, r.uncompressedLeft);
    std::size_t produced = 0;
    while (produced < length) {
        std::size_t delivered = 0;
        bool streamEnded = false;
        if (r.method == kMethodStored) {
            // Straight from the archive into the caller's buffer.
            if (r.compressedLeft == 0) return kInnerShort;
            delivered = std::min<std::size_t>(length - produced, r.compressedLeft);
            if (ReadArchive(r.nextCompressed, out + produced, delivered) != kInnerOk) {
                return kInnerRead;
            }
            r.nextCompressed += delivered;
            r.compressedLeft -= static_cast<std::uint32_t>(delivered);
        } else {
            if (r.inputAvailable == 0 && r.compressedLeft > 0 && FetchCompressed(r) != kInnerOk) {
                return kInnerRead;
            }
            r.stream.next_in = const_cast<unsigned char*>(r.input);
            r.stream.avail_in = static_cast<uInt>(r.inputAvailable);
            r.stream.next_out = out + produced;
            r.stream.avail_out = static_cast<uInt>(length - produced);
            const int z = inflate(&r.stream, Z_SYNC_FLUSH);
            // inflate may leave input unused when the output is full; the rest is kept in r.input
            // for the next round or the next call.
            const std::size_t consumed = r.inputAvailable - r.stream.avail_in;
            delivered = (length - produced) - r.stream.avail_out;
            r.input += consumed;
            r.inputAvailable -= consumed;
            if (z == Z_STREAM_END) {
                streamEnded = true;
            } else if (z != Z_OK || (consumed == 0 && delivered == 0)) {
                // Truncated or damaged data: no further progress is possible.
                return z == Z_MEM_ERROR ? kInnerMemory : kInnerBad;
            }
        }
        r.crc = ZipCrc32(r.crc, out + produced, delivered);
        r.uncompressedLeft -= static_cast<std::uint32_t>(delivered);
        produced += delivered;
        // A stream that ends early gives a short count. The next call produces 0, and EndMember
        // then sees uncompressedLeft above 0.
        if (streamEnded) break;
    }
    return static_cast<long>(produced);
}

// Missing bytes are reported before the CRC, which could not match a partial member in any
// meaningful way. The member is closed whatever the outcome.
int ZipReaderEngine::EndMember() {
    if (!read_) return kInnerBad;
    int status = kInnerOk;
    if (read_->uncompressedLeft != 0) {
        status = kInnerShort;
    } else if (read_->crc != read_->expectedCrc) {
        status = kInnerCrc;
    }
    read_.reset();
    return status;
}

// Delivers a member in pieces over repeated calls with the same index. Even the last bytes come
// with kZipMoreData, and the end takes one more call: 100 bytes into a 64-byte buffer give 64, 36,
// then nothing and kZipOk. An empty member gives kZipOk at once.
ZipResult ZipReaderEngine::UnzipToMemory(int index, void* buffer, std::uint32_t length) {
    if (length == 0) return kZipBadArguments;
    if (index != memoryIndex_) {
        read_.reset();
        memoryIndex_ = -1;
        if (index < 0 || static_cast<std::uint32_t>(index) >= count_) return kZipBadArguments;
        // The outcome shows only in read_: if the walk or the opening fails it stays null, and the
        // test below answers kZipFlate.
        if (GoTo(index) == kInnerOk) OpenMember();
        memoryIndex_ = index;
    }
    if (!read_) {
        memoryIndex_ = -1;
        return kZipFlate;
    }
    const long n = ReadMember(static_cast<unsigned char*>(buffer), length);
    if (n > 0) return kZipMoreData;
    const int status = EndMember();
    // Forgotten at the end and on errors, so the next call with this index starts again from the
    // first byte.
    memoryIndex_ = -1;
    if (n < 0) return kZipFlate;
    if (status == kInnerCrc) return kZipCorrupt;
    return status == kInnerOk ? kZipOk : kZipFlate;
}

std::string ZipReaderEngine::Resolve(const std::string& target) const {
    if (!target.empty() && target[0] == '/') return target;
    return baseFolder_ + target;
}

// The open member's bytes written to `fd`, and the member ended.
ZipResult ZipReaderEngine::WriteMember(int fd) {
    std::vector<unsigned char> piece(kPieceSize);
    bool failed = false;
    for (;;) {
        const long n = ReadMember(piece.data(), piece.size());
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0) break;
        if (!WriteAll(fd, piece.data(), static_cast<std::size_t>(n))) {
            failed = true;
            break;
        }
    }
    // Called even after a failure, so that no half-read member stays open. A read or write failure
    // takes precedence over its status.
    const int endStatus = EndMember();
    ZipResult result = kZipOk;
    if (failed) {
        result = kZipWriteError;
    } else if (endStatus == kInnerCrc) {
        result = kZipCorrupt;
    } else if (endStatus != kInnerOk) {
        result = kZipWriteError;
    }
    return result;
}

// Extracts a whole member in one call and abandons any memory extraction in progress. Folder
// entries create a directory for a named target and write nothing for a descriptor.
ZipResult ZipReaderEngine::UnzipToFile(int index, void* target, std::uint32_t targetKind) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= count_) return kZipBadArguments;
    read_.reset();
    memoryIndex_ = -1;
    int status = GoTo(index);
    if (status != kInnerOk) return status == kInnerRead ? kZipReadError : kZipCorrupt;
    ZipEntry entry;
    FillEntry(index, entry);

    std::string path;
    if (targetKind == kZipFileName) {
        // An absolute target is the caller's own choice; a relative one must stay within the
        // base folder.
        const std::string name = static_cast<const char*>(target);
        const bool relative = name.empty() || name[0] != '/';
        if (name.empty() || (relative && HasParentStep(name))) return kZipNoFile;
        path = Resolve(name);
        if (entry.attributes & kZipAttributeDirectory) {
            return CreateDirectories(path) == 0 ? kZipNoFile : kZipOk;
        }
        const std::size_t slash = name.rfind('/');
        // Only relative targets get their missing parent folders: "a/b/c.txt" creates a/b under
        // the base folder. For an absolute target the folder must already exist.
        if (relative && slash != std::string::npos &&
            CreateDirectories(Resolve(name.substr(0, slash))) == 0) {
            return kZipNoFile;
        }
    } else if (entry.attributes & kZipAttributeDirectory) {
        return kZipOk;
    }

    // Open the member first, so a member that cannot be read leaves no empty target behind.
    if (OpenMember() != kInnerOk) return kZipWriteError;

    int fd = -1;
    if (targetKind == kZipFileName) {
        // The old file is removed and a new one made; an existing name (a planted link among
        // them) makes the open fail rather than be written through.
        ::unlink(path.c_str());
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            read_.reset();
            return kZipNoFile;
        }
    } else {
        // This descriptor stays the caller's: it is written to but never closed here.
        fd = *static_cast<const int*>(target);
    }

    ZipResult result = WriteMember(fd);

    struct stat st;
    // Times are set after the last write, which would change them again, and only on regular
    // files, since a caller's descriptor may be a pipe. A failure to set them does not fail the
    // extraction.
    if (result == kZipOk && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const struct timespec times[2] = {{static_cast<time_t>(entry.accessTime), 0},
                                          {static_cast<time_t>(entry.writeTime), 0}};
        ::futimens(fd, times);
    }
    if (targetKind == kZipFileName) {
        // Closing can report a delayed write error, which counts as failure unless an earlier one
        // is already known. A named file that did not come out whole is removed; data sent to a
        // caller's descriptor stays.
        if (::close(fd) != 0 && result == kZipOk) result = kZipWriteError;
        if (result != kZipOk) ::unlink(path.c_str());
    }
    return result;
}

// The kind must be tested before the cast, as a writer's handle points to another type. refusal is
// written only when null is returned.
ZipReaderEngine* ReaderOf(ZipHandle handle, ZipResult& refusal) {
    if (!handle) {
        refusal = kZipBadArguments;
        return nullptr;
    }
    if (handle->kind != ZipArchive::kReader) {
        refusal = kZipMixedMode;
        return nullptr;
    }
    return static_cast<ZipReaderEngine*>(handle);
}

} // namespace

// Returns a handle that CloseZip must free, or null with the reason in the last result. Until
// release() the unique_ptr owns the engine, so every early return destroys it. length matters only
// for a memory source.
ZipHandle OpenZip(const void* source, std::uint32_t length, std::uint32_t kind) {
    searchError = 0;
    if (!source || kind < kZipHandle || kind > kZipMemory) {
        SetZipLastResult(kZipBadArguments);
        return nullptr;
    }
    std::unique_ptr<ZipReaderEngine> engine(new (std::nothrow) ZipReaderEngine);
    if (!engine) {
        SetZipLastResult(kZipNoMemory);
        return nullptr;
    }
    if (kind == kZipHandle) {
        // The engine reads through its own duplicate, so the caller may close the descriptor
        // passed in while the archive is open.
        const int fd = ::fcntl(*static_cast<const int*>(source), F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            SetZipLastResult(kZipNoDuplicate);
            return nullptr;
        }
        if (!engine->source.OpenDescriptor(fd)) {
            SetZipLastResult(kZipSeek);
            return nullptr;
        }
    } else if (kind == kZipFileName) {
        // Non-blocking, so that a name that turns out to be a pipe cannot hang the open.
        const int fd = ::open(static_cast<const char*>(source), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0 || !engine->source.OpenDescriptor(fd)) {
            SetZipLastResult(kZipNoFile);
            return nullptr;
        }
    } else {
        engine->source.OpenMemory(source, length);
    }
    const ZipResult result = engine->Open();
    SetZipLastResult(result);
    if (result != kZipOk) return nullptr;
    return engine.release();
}

ZipResult GetZipItem(ZipHandle handle, int index, ZipEntry* entry) {
    ZipResult refusal = kZipOk;
    ZipReaderEngine* engine = ReaderOf(handle, refusal);
    if (!engine) return SetZipLastResult(refusal);
    return SetZipLastResult(engine->Get(index, entry));
}

ZipResult FindZipItem(ZipHandle handle, const std::string& name, bool ignoreCase, int* index,
                      ZipEntry* entry) {
    ZipResult refusal = kZipOk;
    ZipReaderEngine* engine = ReaderOf(handle, refusal);
    if (!engine) return SetZipLastResult(refusal);
    return SetZipLastResult(engine->Find(name, ignoreCase, index, entry));
}

// length applies only to a memory target, where it is the room for one piece. For kZipHandle the
// target points to an int holding the descriptor, for kZipFileName to the path.
ZipResult UnzipItem(ZipHandle handle, int index, void* target, std::uint32_t length,
                    std::uint32_t kind) {
    ZipResult refusal = kZipOk;
    ZipReaderEngine* engine = ReaderOf(handle, refusal);
    if (!engine) return SetZipLastResult(refusal);
    if (!target || kind < kZipHandle || kind > kZipMemory) {
        return SetZipLastResult(kZipBadArguments);
    }
    if (kind == kZipMemory) return SetZipLastResult(engine->UnzipToMemory(index, target, length));
    return SetZipLastResult(engine->UnzipToFile(index, target, kind));
}

// Set by a search that walked the directory without a match; a later successful search leaves it
// as it is. Ask on the same thread, right after the miss.
int GetZipSearchError() {
    return searchError;
}

// True for errno values that mean the descriptor or the device behind it no longer works; others,
// 0 among them, give false.
bool IsLostHandleError(int error) {
    return error == EBADF || error == EIO || error == ESTALE || error == ENODEV || error == ENXIO;
}
