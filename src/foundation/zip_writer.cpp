/*
 * Builds an archive from front to back: each member is written as a local header, its data and,
 * where the target cannot seek, a data descriptor; the central directory and end record follow
 * last. ZipAdd and ZipGetMemory check the handle through WriterOf and record the outcome as the
 * last result. The engine appends through Write, whose counter written_ supplies the offsets
 * stored in the records, and keeps an Entry per finished member for WriteCentral. Additions must
 * come before End, which Close and ZipGetMemory trigger. A failed addition blocks later ones,
 * unless it failed for bad arguments.
 */
#include "foundation/zip_writer.h"

#include "foundation/zip_format.h"
#include "foundation/zip_time.h"
#include "platform/core/text.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zipformat;

namespace {

constexpr std::uint16_t kVersionMadeBy = 0x0B17;
constexpr std::uint16_t kVersionNeeded = 20;
constexpr int kDeflateLevel = 8;
// Tag and length take 4 bytes, the flag byte 1 and three time stamps 12, together 17. This must
// match what fillLocal writes, since the header buffer is sized with it.
constexpr std::size_t kLocalExtraSize = 17;
// As in the local field, but with a single stamp: 4 + 1 + 4 = 9.
constexpr std::size_t kCentralExtraSize = 9;
// The end record holds the member count in 16 bits.
constexpr std::uint32_t kMaxMembers = 0xFFFF;

constexpr std::uint32_t kDosReadOnly = 0x01;
constexpr std::uint32_t kDosDirectory = 0x10;
// From here on the values are Unix mode bits shifted left by 16, above the DOS bits in the low
// byte. Owner read, for example, is 0x100 in a mode and 0x01000000 here.
constexpr std::uint32_t kAttributeFolder = 0x40000000;
constexpr std::uint32_t kAttributeFile = 0x80000000;
constexpr std::uint32_t kAttributeOwnerRead = 0x01000000;
constexpr std::uint32_t kAttributeOwnerWrite = 0x00800000;
constexpr std::uint32_t kAttributeOwnerExecute = 0x00400000;
// Equals folder, owner read, write and execute plus the DOS directory bit: the same value
// DiskAttributes gives a real directory with owner rights 7.
constexpr std::uint32_t kAttributeBareFolder = 0x41C00010;

// 2037-12-31 23:59:59 UTC, the last moment the time stamps of the "UT" field may carry.
constexpr std::int64_t kLastUnixStamp = 2145916799;

// What WriteCentral needs to know of a member after its data has gone out. localOffset counts from
// the start of the archive, not of the file that holds it.
struct Entry {
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t dosTime = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t modified = 0;
    std::uint32_t localOffset = 0;
    std::string name;
};

// Where the bytes of one member come from.
struct Source {
    // Closes a file that OpenSource opened by name; a descriptor passed in by the caller stays
    // open.
    ~Source() {
        if (ownsFd && fd >= 0) ::close(fd);
    }

    // Fills up to length bytes; -1 on a read failure.
    long Read(unsigned char* out, std::size_t length) {
        // The memory branch below has no end check of its own and relies on this cut, so a memory
        // source must be limited.
        if (limited) length = static_cast<std::size_t>(std::min<std::uint64_t>(length, left));
        std::size_t done = 0;
        if (memory) {
            done = length;
            std::memcpy(out, memory, done);
            memory += done;
        } else {
            // Pipes may deliver less than asked, so reading goes on until the piece is full or the
            // input ends. A result of 0 for a nonzero length therefore means the end.
            while (done < length) {
                ssize_t n = ::read(fd, out + done, length - done);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return -1;
                if (n == 0) break;
                done += static_cast<std::size_t>(n);
            }
        }
        if (limited) left -= done;
        return static_cast<long>(done);
    }

    int fd = -1;
    bool ownsFd = false;
    const unsigned char* memory = nullptr;
    bool limited = false; // stop after `left` bytes
    std::uint64_t left = 0;
    bool folder = false;
    // False for a stream of unknown length; the local header then starts with size 0.
    bool sizeKnown = false;
    std::uint64_t size = 0;
    std::uint32_t attributes = kAttributeFile;
    std::int64_t modified = 0, accessed = 0, created = 0;
};

// Moments before 1970 become 0, so the unsigned 32-bit field never receives a wrapped negative
// value.
std::uint32_t StampOf(std::int64_t unixTime) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(unixTime, 0, kLastUnixStamp));
}

// Owner read is set whatever the mode says. A writable regular file with mode 0644 gives
// 0x81800000; with mode 0444 it gives 0x81000001, the DOS read-only bit replacing owner write.
std::uint32_t DiskAttributes(const struct stat& st) {
    std::uint32_t attributes = kAttributeOwnerRead;
    attributes |= (st.st_mode & S_IWUSR) ? kAttributeOwnerWrite : kDosReadOnly;
    if (st.st_mode & S_IXUSR) attributes |= kAttributeOwnerExecute;
    if (S_ISDIR(st.st_mode)) return attributes | kAttributeFolder | kDosDirectory;
    return attributes | kAttributeFile;
}

void TakeDiskFacts(Source& source, const struct stat& st) {
    source.attributes = DiskAttributes(st);
    // The modification time stands in for the other two: Linux reports no creation time,
    // and the access time changes by the very reading of the file, so an archive made twice
    // of the same files would differ.
    source.modified = source.accessed = source.created = st.st_mtim.tv_sec;
}

// Members with these suffixes are usually compressed already, so deflating them again would gain
// little. Just the part from the last dot counts, in lower case: "a.tar.GZ" is tested as ".gz".
bool IsStoredSuffix(const std::string& name) {
    static const char* const kSuffixes[] = {".z",   ".zip", ".zoo", ".arc",
                                            ".lzh", ".arj", ".gz",  ".tgz"};
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string suffix = platform::Big5ToLowerAscii(name.substr(dot));
    return std::find(std::begin(kSuffixes), std::end(kSuffixes), suffix) != std::end(kSuffixes);
}

// '\\' becomes '/', except where it is the trail byte of a Big5 character.
std::string MemberName(const std::string& name) {
    std::string out = name;
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t n = platform::Big5CharLength(out, i);
        if (n == 1 && out[i] == '\\') out[i] = '/';
        i += n;
    }
    return out;
}

// One archive being written, to a descriptor or to a memory block. The fields CreateZip fills say
// where the bytes go; the private ones track how far writing has come and whether more may be
// added. Destroying the engine releases its resources without writing a directory, so a complete
// archive needs Close or End.
class ZipWriterEngine final : public ZipArchive {
public:
    ZipWriterEngine() : ZipArchive(kWriter) {}
    ~ZipWriterEngine() override { Release(); }

    ZipResult Add(const std::string& name, const void* source, std::uint32_t length,
                  std::uint32_t sourceKind);
    // Writes the central directory and the end record, once; later calls give the same result.
    ZipResult End();
    ZipResult Close() override;
    void Release();
    std::uint64_t Written() const { return written_; }

    int fd = -1;
    bool seekable = false;
    // File offset at which the archive begins; positioned writes add it, while offsets stored in
    // the archive leave it out.
    std::uint64_t start = 0;
    unsigned char* memory = nullptr;
    std::size_t capacity = 0;
    // Set when CreateZip mapped the block itself, which makes Release responsible for unmapping
    // it.
    bool mapped = false;

private:
    ZipResult Write(const void* bytes, std::size_t length);
    ZipResult Rewrite(std::uint64_t offset, const void* bytes, std::size_t length);
    ZipResult OpenSource(Source& source, const void* from, std::uint32_t length,
                         std::uint32_t sourceKind);
    ZipResult WriteStored(Source& source, Entry& entry);
    ZipResult WriteDeflated(Source& source, Entry& entry);
    ZipResult AddMember(const std::string& name, const void* from, std::uint32_t length,
                        std::uint32_t sourceKind);
    ZipResult WriteCentral();

    // Bytes appended so far, which is also the archive offset of the next append. Rewrite leaves
    // it unchanged.
    std::uint64_t written_ = 0;
    // First failure of an addition that was not a bad argument; once set, it is not cleared.
    ZipResult error_ = kZipOk;
    bool ended_ = false;
    ZipResult endResult_ = kZipOk;
    std::vector<Entry> entries_;
};

// Appends at the current end. A memory target takes the whole piece or nothing: with capacity 100
// and 90 bytes written, 9 more fit and 10 are refused. A file target may have taken part of the
// piece when an error is returned, and written_ counts that part.
ZipResult ZipWriterEngine::Write(const void* bytes, std::size_t length) {
    if (memory) {
        // The block's last byte is never used.
        if (written_ + length >= capacity) return kZipMemorySize;
        std::memcpy(memory + written_, bytes, length);
        written_ += length;
        return kZipOk;
    }
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::size_t left = length;
    while (left > 0) {
        // A regular file is written at explicit positions, so an offset shared with the caller's
        // descriptor neither moves nor matters. Pipes and the like have no positions and need
        // plain write.
        ssize_t n = seekable ? ::pwrite(fd, p, left, static_cast<off_t>(start + written_))
                             : ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return kZipWriteError;
        p += n;
        left -= static_cast<std::size_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
    return kZipOk;
}

// Overwrites bytes already appended. It checks no bounds, so the range must lie within what Write
// has accepted, and the target must be seekable.
ZipResult ZipWriterEngine::Rewrite(std::uint64_t offset, const void* bytes, std::size_t length) {
    if (memory) {
        std::memcpy(memory + offset, bytes, length);
        return kZipOk;
    }
    const auto* p = static_cast<const unsigned char*>(bytes);
    while (length > 0) {
        ssize_t n = ::pwrite(fd, p, length, static_cast<off_t>(start + offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return kZipWriteError;
        p += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    return kZipOk;
}

// Sets up where a member's bytes, size, times and attributes come from. A regular file is read
// from its descriptor's current position, so its size is what remains from there.
ZipResult ZipWriterEngine::OpenSource(Source& source, const void* from, std::uint32_t length,
                                      std::uint32_t sourceKind) {
    const std::int64_t now = std::time(nullptr);
    // Stays in force for memory, bare folders and streams; TakeDiskFacts replaces it for files and
    // folders found on disk.
    source.modified = source.accessed = source.created = now;
    if (sourceKind == kZipFolder) {
        source.folder = true;
        source.sizeKnown = true;
        source.attributes = kAttributeBareFolder;
        return kZipOk;
    }
    if (!from) return kZipBadArguments;
    if (sourceKind == kZipMemory) {
        source.memory = static_cast<const unsigned char*>(from);
        source.sizeKnown = source.limited = true;
        source.size = source.left = length;
        return kZipOk;
    }

    struct stat st;
    if (sourceKind == kZipFileName) {
        // O_NONBLOCK keeps the open from waiting when the name is a FIFO without a writer; the
        // check for a regular file then refuses it.
        source.fd = ::open(static_cast<const char*>(from), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (source.fd < 0) return kZipNoFile;
        // Set before the checks that follow, so the Source destructor closes the file on each
        // early return.
        source.ownsFd = true;
        if (::fstat(source.fd, &st) != 0) return kZipNoFile;
        if (S_ISDIR(st.st_mode)) {
            TakeDiskFacts(source, st);
            source.folder = true;
            source.sizeKnown = true;
            return kZipOk;
        }
        if (!S_ISREG(st.st_mode)) return kZipNoFile;
    } else {
        // The descriptor is used directly, not duplicated, so reading a member from it moves the
        // caller's file offset.
        source.fd = *static_cast<const int*>(from);
        if (::fstat(source.fd, &st) != 0) return kZipNoFile;
    }

    if (S_ISREG(st.st_mode)) {
        TakeDiskFacts(source, st);
        off_t position = ::lseek(source.fd, 0, SEEK_CUR);
        if (position < 0) position = 0;
        const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
        source.sizeKnown = true;
        source.size = size > static_cast<std::uint64_t>(position) ? size - position : 0;
        // A file that grows while it is read is cut at the size it had.
        source.limited = true;
        source.left = source.size;
    } else if (length != 0) {
        // For a pipe or similar, a nonzero length is the caller's statement of the size and also
        // the point where reading stops. With length 0 it is read to its end and the size stays
        // unknown.
        source.sizeKnown = source.limited = true;
        source.size = source.left = length;
    }
    return kZipOk;
}

// Copies the data unchanged while counting it and computing the CRC-32. The entry is filled after
// the last piece, so an early return leaves its sizes and CRC at 0.
ZipResult ZipWriterEngine::WriteStored(Source& source, Entry& entry) {
    std::vector<unsigned char> piece(kPieceSize);
    std::uint64_t total = 0;
    std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    for (;;) {
        const long n = source.Read(piece.data(), piece.size());
        if (n < 0) return kZipReadError;
        if (n == 0) break;
        crc = static_cast<std::uint32_t>(crc32(crc, piece.data(), static_cast<uInt>(n)));
        const ZipResult result = Write(piece.data(), static_cast<std::size_t>(n));
        // A full memory block keeps its own code so the caller can tell it from other write
        // failures, which become kZipMisSize.
        if (result == kZipMemorySize) return result;
        if (result != kZipOk) return kZipMisSize;
        total += static_cast<std::uint64_t>(n);
        // The size fields hold 32 bits, so a longer member cannot be described.
        if (total > 0xFFFFFFFFu) return kZipMisSize;
    }
    entry.crc = crc;
    entry.compressedSize = entry.uncompressedSize = static_cast<std::uint32_t>(total);
    return kZipOk;
}

// Deflates the source piece by piece; the CRC-32 and total cover the bytes before compression,
// compressed the bytes written out.
ZipResult ZipWriterEngine::WriteDeflated(Source& source, Entry& entry) {
    z_stream stream{};
    // Negative window bits select a raw deflate stream without zlib header and checksum, as ZIP
    // members use.
    if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return kZipFlate;
    }
    // Frees zlib's state on each way out, the error returns included.
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&stream, deflateEnd);
    std::vector<unsigned char> in(kPieceSize), out(kPieceSize);
    std::uint64_t total = 0, compressed = 0;
    std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    for (bool finished = false; !finished;) {
        const long n = source.Read(in.data(), in.size());
        if (n < 0) return kZipReadError;
        // An empty read marks the end of input and switches to Z_FINISH, so an empty source still
        // yields a valid, finished stream.
        const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        crc = static_cast<std::uint32_t>(crc32(crc, in.data(), static_cast<uInt>(n)));
        total += static_cast<std::uint64_t>(n);
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(n);
        // Repeats while the output buffer comes back full, since zlib may hold more, and when
        // finishing until Z_STREAM_END. Only then is the input consumed and its buffer free for
        // the next read.
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            const int z = deflate(&stream, flush);
            // Z_BUF_ERROR is not treated as a failure: it merely says that no progress was
            // possible, which happens when the previous round exactly filled the output.
            if (z == Z_STREAM_ERROR) return kZipFlate;
            const std::size_t produced = out.size() - stream.avail_out;
            const ZipResult result = Write(out.data(), produced);
            if (result == kZipMemorySize) return result;
            if (result != kZipOk) return kZipFlate;
            compressed += produced;
            if (z == Z_STREAM_END) finished = true;
        } while (!finished && (stream.avail_out == 0 || flush == Z_FINISH));
    }
    if (total > 0xFFFFFFFFu || compressed > 0xFFFFFFFFu) return kZipMisSize;
    entry.crc = crc;
    entry.uncompressedSize = static_cast<std::uint32_t>(total);
    entry.compressedSize = static_cast<std::uint32_t>(compressed);
    return kZipOk;
}

// Writes one complete member. Each refusal with kZipBadArguments happens before the first byte
// goes out, which is why Add may let the archive continue after it.
ZipResult ZipWriterEngine::AddMember(const std::string& givenName, const void* from,
                                     std::uint32_t length, std::uint32_t sourceKind) {
    // The second test guarantees that the member's offset fits the 32-bit localOffset field.
    if (entries_.size() >= kMaxMembers || written_ > 0xFFFFFFFFu) return kZipBadArguments;
    Source source;
    ZipResult result = OpenSource(source, from, length, sourceKind);
    if (result != kZipOk) return result;

    Entry entry;
    entry.name = MemberName(givenName);
    // The trailing slash marks a folder by name. back() needs a non-empty name, which Add has
    // ensured.
    if (source.folder && entry.name.back() != '/') entry.name += '/';
    if (entry.name.size() > 0xFFFF) return kZipBadArguments;
    entry.method = (source.folder || IsStoredSuffix(entry.name)) ? kMethodStored : kMethodDeflated;
    // Assumes at first that CRC and sizes will follow the data; on a seekable target the flag is
    // cleared again below.
    entry.flags = kFlagDescriptor;
    entry.dosTime = UnixToDosTime(source.modified);
    entry.externalAttributes = source.attributes;
    entry.modified = StampOf(source.modified);
    entry.localOffset = static_cast<std::uint32_t>(written_);

    // A provisional size, capped at what the field can hold; the true count is known after the
    // data has been read.
    const std::uint32_t knownSize =
        source.sizeKnown
            ? static_cast<std::uint32_t>(std::min<std::uint64_t>(source.size, 0xFFFFFFFFu))
            : 0;
    // A stored member takes as many bytes as its source, so its compressed size can be given
    // beforehand; a deflated one starts at 0.
    const std::uint32_t localCompressed = entry.method == kMethodStored ? knownSize : 0;
    std::vector<unsigned char> header(kLocalHeaderSize + entry.name.size() + kLocalExtraSize);
    // Fills the same buffer twice on a seekable target: with provisional values before the data,
    // then with the final ones. The buffer's length stays the same, so the second version fits
    // exactly over the first.
    auto fillLocal = [&](std::uint16_t flags, std::uint32_t crc, std::uint32_t compressedSize,
                         std::uint32_t uncompressedSize) {
        unsigned char* h = header.data();
        std::memcpy(h, kLocalSignature, 4);
        Put16(h + 4, kVersionNeeded);
        Put16(h + 6, flags);
        Put16(h + 8, entry.method);
        Put32(h + 10, entry.dosTime);
        Put32(h + 14, crc);
        Put32(h + 18, compressedSize);
        Put32(h + 22, uncompressedSize);
        Put16(h + 26, static_cast<std::uint16_t>(entry.name.size()));
        Put16(h + 28, static_cast<std::uint16_t>(kLocalExtraSize));
        std::memcpy(h + kLocalHeaderSize, entry.name.data(), entry.name.size());
        unsigned char* extra = h + kLocalHeaderSize + entry.name.size();
        extra[0] = 'U';
        extra[1] = 'T';
        // The length leaves out the 4 bytes of tag and length: 1 flag byte + 3 * 4 stamp bytes =
        // 13.
        Put16(extra + 2, 13);
        extra[4] = 7;
        Put32(extra + 5, entry.modified);
        Put32(extra + 9, StampOf(source.accessed));
        Put32(extra + 13, StampOf(source.created));
    };
    fillLocal(entry.flags, 0, localCompressed, knownSize);
    result = Write(header.data(), header.size());
    if (result != kZipOk) return result == kZipMemorySize ? result : kZipWriteError;

    if (!source.folder) {
        result = entry.method == kMethodStored ? WriteStored(source, entry)
                                               : WriteDeflated(source, entry);
        if (result != kZipOk) return result;
    }

    if (seekable) {
        // With the final values in the header itself no descriptor follows, so the flag must go.
        // The entry carries the cleared flag on to the central header.
        entry.flags = 0;
        fillLocal(entry.flags, entry.crc, entry.compressedSize, entry.uncompressedSize);
        // The fixed part is enough, because name and extra field have not changed.
        result = Rewrite(entry.localOffset, header.data(), kLocalHeaderSize);
        if (result != kZipOk) return kZipWriteError;
    } else {
        // The header has already left and cannot be corrected. A stored member announced with 100
        // bytes whose pipe ends after 60 fails here, as does one of unknown size that delivered
        // any data.
        if (entry.method == kMethodStored && entry.compressedSize != localCompressed) {
            return kZipNoChange;
        }
        unsigned char descriptor[kDescriptorSize];
        std::memcpy(descriptor, kDescriptorSignature, 4);
        Put32(descriptor + 4, entry.crc);
        Put32(descriptor + 8, entry.compressedSize);
        Put32(descriptor + 12, entry.uncompressedSize);
        result = Write(descriptor, sizeof descriptor);
        if (result != kZipOk) return result == kZipMemorySize ? result : kZipWriteError;
    }
    // Reached after the member is complete, so a failed one leaves no entry in the directory even
    // if some of its bytes were written.
    entries_.push_back(std::move(entry));
    return kZipOk;
}

// An earlier failure is reported ahead of a finished archive, and either one ahead of bad
// arguments.
ZipResult ZipWriterEngine::Add(const std::string& name, const void* source, std::uint32_t length,
                               std::uint32_t sourceKind) {
    if (error_ != kZipOk) return kZipFailed;
    if (ended_) return kZipEnded;
    if (name.empty() || sourceKind < kZipHandle || sourceKind > kZipFolder) return kZipBadArguments;
    const ZipResult result = AddMember(name, source, length, sourceKind);
    // Other failures may have left a partial member behind, so they bar further additions. A
    // source file that cannot be opened counts among them, although nothing was written.
    if (result != kZipOk && result != kZipBadArguments) error_ = result;
    return result;
}

ZipResult ZipWriterEngine::End() {
    if (!ended_) {
        // Set before writing, so a failed attempt is not repeated; a second one would append
        // another directory behind the remains of the first.
        ended_ = true;
        endResult_ = WriteCentral();
    }
    return endResult_;
}

// Appends a central header per entry in the order of adding, then the end record. Header bytes not
// filled here stay 0 because the buffers start out zeroed.
ZipResult ZipWriterEngine::WriteCentral() {
    const std::uint64_t centralOffset = written_;
    for (const Entry& entry : entries_) {
        std::vector<unsigned char> header(kCentralHeaderSize + entry.name.size() +
                                          kCentralExtraSize);
        unsigned char* h = header.data();
        std::memcpy(h, kCentralSignature, 4);
        Put16(h + 4, kVersionMadeBy);
        Put16(h + 6, kVersionNeeded);
        Put16(h + 8, entry.flags);
        Put16(h + 10, entry.method);
        Put32(h + 12, entry.dosTime);
        Put32(h + 16, entry.crc);
        Put32(h + 20, entry.compressedSize);
        Put32(h + 24, entry.uncompressedSize);
        Put16(h + 28, static_cast<std::uint16_t>(entry.name.size()));
        Put16(h + 30, static_cast<std::uint16_t>(kCentralExtraSize));
        Put32(h + 38, entry.externalAttributes);
        Put32(h + 42, entry.localOffset);
        std::memcpy(h + kCentralHeaderSize, entry.name.data(), entry.name.size());
        unsigned char* extra = h + kCentralHeaderSize + entry.name.size();
        extra[0] = 'U';
        extra[1] = 'T';
        Put16(extra + 2, 5);
        // The same flag byte as in the local field, although just the modification time is stored
        // here.
        extra[4] = 7;
        Put32(extra + 5, entry.modified);
        const ZipResult result = Write(header.data(), header.size());
        if (result != kZipOk) return result == kZipMemorySize ? result : kZipWriteError;
    }
    // Checked after the last header: the directory's offset and its size are both at most
    // written_, so one test covers both 32-bit fields below.
    if (written_ > 0xFFFFFFFFu) return kZipWriteError;
    unsigned char end[kEndRecordSize] = {};
    std::memcpy(end, kEndSignature, 4);
    // The count is stored twice, for this disk and for the whole archive, which are the same here.
    // kMaxMembers keeps it within 16 bits.
    Put16(end + 8, static_cast<std::uint16_t>(entries_.size()));
    Put16(end + 10, static_cast<std::uint16_t>(entries_.size()));
    Put32(end + 12, static_cast<std::uint32_t>(written_ - centralOffset));
    Put32(end + 16, static_cast<std::uint32_t>(centralOffset));
    const ZipResult result = Write(end, sizeof end);
    if (result != kZipOk) return result == kZipMemorySize ? result : kZipWriteError;
    return kZipOk;
}

// Finishes the archive if End has not run yet, then releases everything. An error from close can
// be the first sign of a failed write, so it is reported unless an earlier failure already is.
ZipResult ZipWriterEngine::Close() {
    ZipResult result = End();
    if (fd >= 0 && ::close(fd) != 0 && result == kZipOk) result = kZipWriteError;
    // Keeps Release from closing the same number again, which might by then belong to another
    // file.
    fd = -1;
    Release();
    return result;
}

// Can be called repeatedly, as happens when the destructor runs after Close. A block supplied by
// the caller is just forgotten; one mapped by CreateZip is unmapped, which ends the validity of
// the pointer ZipGetMemory gave out.
void ZipWriterEngine::Release() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (mapped && memory) ::munmap(memory, capacity);
    memory = nullptr;
    mapped = false;
}

// The kind check is what makes the downcast valid. On a null return, refusal holds the code to
// report; otherwise it is left untouched.
ZipWriterEngine* WriterOf(ZipHandle handle, ZipResult& refusal) {
    if (!handle) {
        refusal = kZipBadArguments;
        return nullptr;
    }
    if (handle->kind != ZipArchive::kWriter) {
        refusal = kZipMixedMode;
        return nullptr;
    }
    return static_cast<ZipWriterEngine*>(handle);
}

} // namespace

// A null target is accepted for a memory archive alone and asks for a block of size bytes owned by
// the engine.
ZipHandle CreateZip(void* target, std::uint32_t size, std::uint32_t kind) {
    if (kind < kZipHandle || kind > kZipMemory || (kind != kZipMemory && !target)) {
        SetZipLastResult(kZipBadArguments);
        return nullptr;
    }
    // Until release() at the end the pointer owns the engine, so each failure return destroys it
    // along with what it has taken over.
    std::unique_ptr<ZipWriterEngine> engine(new (std::nothrow) ZipWriterEngine);
    if (!engine) {
        SetZipLastResult(kZipNoMemory);
        return nullptr;
    }
    if (kind == kZipMemory) {
        if (size == 0) {
            SetZipLastResult(kZipMemorySize);
            return nullptr;
        }
        if (target) {
            engine->memory = static_cast<unsigned char*>(target);
        } else {
            void* block =
                ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block == MAP_FAILED) {
                SetZipLastResult(kZipNoMemory);
                return nullptr;
            }
            engine->memory = static_cast<unsigned char*>(block);
            engine->mapped = true;
        }
        engine->capacity = size;
        // Memory can be rewritten at will, so its members get final local headers and no data
        // descriptors.
        engine->seekable = true;
    } else {
        int fd = -1;
        if (kind == kZipHandle) {
            // The engine writes to and closes its own duplicate; the caller's descriptor stays
            // open.
            fd = ::fcntl(*static_cast<const int*>(target), F_DUPFD_CLOEXEC, 0);
            if (fd < 0) {
                SetZipLastResult(kZipNoDuplicate);
                return nullptr;
            }
        } else {
            fd = ::open(static_cast<const char*>(target), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                        0666);
            if (fd < 0) {
                SetZipLastResult(kZipNoFile);
                return nullptr;
            }
        }
        engine->fd = fd;
        struct stat st;
        // When fstat fails, the target is treated as a stream, the mode that needs no positions.
        engine->seekable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (engine->seekable) {
            const off_t position = ::lseek(fd, 0, SEEK_CUR);
            // An archive may begin behind data already in the file, for example at offset 512; the
            // offsets inside it still count from 0.
            engine->start = position > 0 ? static_cast<std::uint64_t>(position) : 0;
        }
    }
    SetZipLastResult(kZipOk);
    return engine.release();
}

ZipResult ZipAdd(ZipHandle handle, const std::string& name, const void* source,
                 std::uint32_t length, std::uint32_t kind) {
    ZipResult refusal = kZipOk;
    ZipWriterEngine* engine = WriterOf(handle, refusal);
    if (!engine) return SetZipLastResult(refusal);
    return SetZipLastResult(engine->Add(name, source, length, kind));
}

// Finishes the archive and hands out its block and the number of bytes used. The block is not
// copied and still belongs to the engine or to whoever supplied it; later additions give
// kZipEnded.
ZipResult ZipGetMemory(ZipHandle handle, void** bytes, std::uint32_t* length) {
    ZipResult refusal = kZipOk;
    ZipWriterEngine* engine = WriterOf(handle, refusal);
    if (!engine) return SetZipLastResult(refusal);
    if (!bytes || !length) return SetZipLastResult(kZipBadArguments);
    // Tested before End, so asking a file archive for its memory does not finish it by accident.
    if (!engine->memory) return SetZipLastResult(kZipNotMemory);
    // Repeated calls are harmless, since End writes once and afterwards returns its stored result.
    const ZipResult result = engine->End();
    if (result != kZipOk) return SetZipLastResult(result);
    *bytes = engine->memory;
    *length = static_cast<std::uint32_t>(engine->Written());
    return SetZipLastResult(kZipOk);
}
