/*
 * Builds archives through the writer's C functions and the CZip class, then checks them in two
 * independent ways. Records parses the raw bytes at fixed offsets and so sees the exact header
 * fields, while ExtractAll goes through the reader and proves that the data comes back.
 * MemoryArchive supplies most in-memory samples; other tests write to files, pipes or a caller's
 * buffer. The calls follow one order: create, add, then end with ZipGetMemory or CloseZip. The
 * directory is complete only after that end, so no test parses an archive earlier.
 */
#include "foundation/zip.h"
#include "foundation/zip_reader.h"
#include "foundation/zip_writer.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace testsupport;

namespace {

// Repeatable text from a multiplicative generator whose unsigned arithmetic wraps by definition.
// The same size and seed give the same string, so a test may call it again for the expected value.
// Only the letters a to e occur, which makes the text shrink when deflated.
std::string Text(std::size_t size, unsigned seed = 7) {
    std::string out;
    unsigned x = seed;
    while (out.size() < size) {
        x = x * 1103515245 + 12345;
        out += static_cast<char>('a' + (x >> 16) % 5);
    }
    return out;
}

// What the archive's own records say about one member.
struct Record {
    std::string name;
    std::uint16_t versionMadeBy, versionNeeded, flags, method, localFlags;
    std::uint32_t crc, compressedSize, uncompressedSize, external, localOffset;
    std::string centralExtra, localExtra;
    bool descriptorFollows; // a data descriptor with matching values follows the data
};

// Walks the central directory and follows each entry to its local header. It needs an archive that
// starts at byte 0 and has no archive comment, because the end record is taken to be exactly the
// last 22 bytes and offsets are used as they stand.
std::vector<Record> Records(const std::string& a) {
    const std::size_t end = a.size() - 22;
    EXPECT_EQ(a.substr(end, 4), "\x61\x5C\x25\x26");
    const std::uint16_t count = GetLe16(a, end + 10);
    std::size_t p = GetLe32(a, end + 16);
    // A wrong signature is only recorded as a failure and parsing goes on, so later mismatches may
    // just follow from the first one.
    std::vector<Record> records;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(a.substr(p, 4), "\x61\x5C\x21\x22");
        Record r;
        r.versionMadeBy = GetLe16(a, p + 4);
        r.versionNeeded = GetLe16(a, p + 6);
        r.flags = GetLe16(a, p + 8);
        r.method = GetLe16(a, p + 10);
        // CRC and sizes come from the central entry, because the local header holds a zero CRC
        // when the output could not seek. HeaderFields checks the local copies separately.
        r.crc = GetLe32(a, p + 16);
        r.compressedSize = GetLe32(a, p + 20);
        r.uncompressedSize = GetLe32(a, p + 24);
        const std::uint16_t n = GetLe16(a, p + 28), e = GetLe16(a, p + 30), k = GetLe16(a, p + 32);
        r.external = GetLe32(a, p + 38);
        r.localOffset = GetLe32(a, p + 42);
        r.name = a.substr(p + 46, n);
        r.centralExtra = a.substr(p + 46 + n, e);
        // The local header has 30 fixed bytes and its own name and extra lengths. Those must be
        // read here and not reused from the central entry: the local extra field is 17 bytes in
        // HeaderFields, the central one 9.
        const std::size_t l = r.localOffset;
        EXPECT_EQ(a.substr(l, 4), "\x61\x5C\x23\x24");
        r.localFlags = GetLe16(a, l + 6);
        const std::uint16_t ln = GetLe16(a, l + 26), le = GetLe16(a, l + 28);
        r.localExtra = a.substr(l + 30 + ln, le);
        const std::size_t after = l + 30 + ln + le + r.compressedSize;
        // The signature is tested first, so the three values behind it are read only when a
        // descriptor is there. In an archive without one, the next record's signature stands at
        // this place and the result is false.
        r.descriptorFollows = a.compare(after, 4, "\x61\x5C\x27\x28") == 0 &&
                              GetLe32(a, after + 4) == r.crc &&
                              GetLe32(a, after + 8) == r.compressedSize &&
                              GetLe32(a, after + 12) == r.uncompressedSize;
        records.push_back(r);
        // A central entry is 46 fixed bytes plus name, extra field and comment; leaving out any of
        // the three would misplace the next entry.
        p += 46 + n + e + k;
    }
    return records;
}

// Reads one member back from an archive in memory and also checks how the reader reports the end
// of the data. The archive string must outlive the handle, as it does here.
std::string ExtractAll(const std::string& archive, int index) {
    ZipHandle zip = OpenZip(archive.data(), static_cast<std::uint32_t>(archive.size()), kZipMemory);
    EXPECT_NE(zip, nullptr);
    if (!zip) return {};
    ZipEntry entry;
    EXPECT_EQ(GetZipItem(zip, index, &entry), kZipOk);
    // The extra byte keeps the buffer non-empty for an empty member, so taking the address of its
    // first character and passing a length above 0 still works. The resize below drops it again.
    std::string out(static_cast<std::size_t>(entry.uncompressedSize) + 1, '\0');
    ZipResult r =
        UnzipItem(zip, index, &out[0], static_cast<std::uint32_t>(out.size()), kZipMemory);
    // A member with data answers kZipMoreData even though the buffer has room to spare; the end
    // shows only on the next call, which must give kZipOk. An empty member may report the end at
    // once.
    EXPECT_TRUE(r == kZipMoreData || (r == kZipOk && entry.uncompressedSize == 0));
    char spare;
    if (r == kZipMoreData) {
        EXPECT_EQ(UnzipItem(zip, index, &spare, 1, kZipMemory), kZipOk);
    }
    out.resize(static_cast<std::size_t>(entry.uncompressedSize));
    CloseZip(zip);
    return out;
}

// Adds the members in order, so a member's index in the list is also its index for Records and
// ExtractAll. The capacity of 4 MiB must hold the whole archive.
std::string MemoryArchive(const std::vector<std::pair<std::string, std::string>>& members) {
    ZipHandle zip = CreateZip(nullptr, 4 << 20, kZipMemory);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, data] : members) {
        EXPECT_EQ(
            ZipAdd(zip, name, data.data(), static_cast<std::uint32_t>(data.size()), kZipMemory),
            kZipOk)
            << name;
    }
    void* bytes = nullptr;
    std::uint32_t length = 0;
    EXPECT_EQ(ZipGetMemory(zip, &bytes, &length), kZipOk);
    // The bytes are copied before CloseZip, as the pointer refers to memory obtained through the
    // handle.
    std::string archive(static_cast<const char*>(bytes), length);
    CloseZip(zip);
    return archive;
}

TEST(ZipWriterTest, StoredSuffixesAndMethods) {
    const std::string data = Text(4000);
    // Method 0 is stored and 8 is deflated. The cases show that letter case does not matter, that
    // only the last suffix counts (i.gz.txt is deflated), that it must match whole (h.zipx is
    // deflated), and that a suffix in a folder name has no effect (dir.zip/x).
    const std::pair<const char*, std::uint16_t> cases[] = {
        {"photos.ZIP", 0}, {"photo.bmp", 8}, {"a.Z", 0},       {"b.zoo", 0}, {"c.ARC", 0},
        {"d.lzh", 0},      {"e.arj", 0},     {"f.gz", 0},      {"g.TGZ", 0}, {"h.zipx", 8},
        {"i.gz.txt", 8},   {"noext", 8},     {"dir.zip/x", 8},
    };
    std::vector<std::pair<std::string, std::string>> members;
    for (const auto& c : cases)
        members.push_back({c.first, data});
    const std::string archive = MemoryArchive(members);
    const std::vector<Record> records = Records(archive);
    ASSERT_EQ(records.size(), std::size(cases));
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        EXPECT_EQ(records[i].method, cases[i].second);
        EXPECT_EQ(records[i].crc, Crc32(data));
        EXPECT_EQ(records[i].uncompressedSize, data.size());
        if (cases[i].second == 0) {
            EXPECT_EQ(records[i].compressedSize, data.size());
        } else {
            // Strictly less proves that deflating really happened; it relies on the sample text
            // being compressible.
            EXPECT_LT(records[i].compressedSize, data.size());
        }
        EXPECT_EQ(ExtractAll(archive, static_cast<int>(i)), data);
    }
}

TEST(ZipWriterTest, HeaderFields) {
    // The first name has backslashes that must become slashes. The second has the same byte 0x5C
    // as the second half of a two-byte character, where replacing it would damage the name.
    const std::string archive = MemoryArchive({{"a\\b\\c.txt", "hello"}, {"\xA5\x5C.bmp", "big5"}});
    const std::vector<Record> records = Records(archive);
    ASSERT_EQ(records.size(), 2u);
    const Record& r = records[0];
    EXPECT_EQ(r.name, "a/b/c.txt");
    EXPECT_EQ(records[1].name, "\xA5\x5C.bmp"); // a Big5 trail byte 0x5C is no separator
    EXPECT_EQ(r.versionMadeBy, 0x0B17);
    EXPECT_EQ(r.versionNeeded, 20);
    EXPECT_EQ(r.flags, 0); // memory can seek: headers were rewritten
    EXPECT_EQ(r.localFlags, 0);
    EXPECT_FALSE(r.descriptorFollows);
    // The upper 16 bits are the Unix mode. For data from memory it is 0x8000, a regular file with
    // no permission bits.
    EXPECT_EQ(r.external, 0x80000000u);
    // Four bytes of tag and length, one flag byte and three 4-byte times: 4 + 1 + 12 = 17. The
    // length field 0x0D counts the 13 after itself.
    ASSERT_EQ(r.localExtra.size(), 17u);
    // The explicit length 5 is needed because the literal contains a zero byte, at which the
    // string would otherwise end.
    EXPECT_EQ(r.localExtra.substr(0, 5), std::string("UT\x0D\x00\x07", 5));
    // The central copy keeps only the modification time, 4 + 1 + 4 = 9 bytes, although its flag
    // byte is still 7 as in the local one.
    ASSERT_EQ(r.centralExtra.size(), 9u);
    EXPECT_EQ(r.centralExtra.substr(0, 5), std::string("UT\x05\x00\x07", 5));
    // The modification time is the same in both extra fields and close to now.
    EXPECT_EQ(r.localExtra.substr(5, 4), r.centralExtra.substr(5, 4));
    // Widened to a signed 64-bit value so that the difference below can be negative when the clock
    // and the stamp differ either way.
    const std::int64_t stamp = GetLe32(r.centralExtra, 5);
    EXPECT_LE(std::llabs(stamp - std::time(nullptr)), 60);
    // The local header holds the real values.
    EXPECT_EQ(GetLe32(archive, r.localOffset + 14), Crc32("hello"));
    EXPECT_EQ(GetLe32(archive, r.localOffset + 22), 5u);
    // The end record: disks 0, the count twice, no comment.
    const std::size_t end = archive.size() - 22;
    EXPECT_EQ(GetLe16(archive, end + 4), 0);
    EXPECT_EQ(GetLe16(archive, end + 6), 0);
    // This is the first of the two counts; Records has already used the second, at offset 10, to
    // find both members.
    EXPECT_EQ(GetLe16(archive, end + 8), 2);
    EXPECT_EQ(GetLe16(archive, end + 20), 0);
}

TEST(ZipWriterTest, FolderEntries) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("res").c_str(), 0755), 0);
    ZipHandle zip = CreateZip(nullptr, 1 << 16, kZipMemory);
    ASSERT_NE(zip, nullptr);
    // A folder name gets a closing slash if it has none, and one that already ends in a separator
    // does not get a second.
    EXPECT_EQ(ZipAdd(zip, "skins", nullptr, 0, kZipFolder), kZipOk);
    EXPECT_EQ(ZipAdd(zip, "a\\b\\", nullptr, 0, kZipFolder), kZipOk);
    // A directory given by its path on disk becomes a folder entry too, without the kZipFolder
    // kind.
    EXPECT_EQ(ZipAdd(zip, "res", dir.File("res").c_str(), 0, kZipFileName), kZipOk);
    void* bytes = nullptr;
    std::uint32_t length = 0;
    ASSERT_EQ(ZipGetMemory(zip, &bytes, &length), kZipOk);
    const std::string archive(static_cast<const char*>(bytes), length);
    CloseZip(zip);

    const std::vector<Record> records = Records(archive);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "skins/");
    EXPECT_EQ(records[1].name, "a/b/");
    EXPECT_EQ(records[2].name, "res/");
    for (const Record& r : records) {
        EXPECT_EQ(r.method, 0);
        EXPECT_EQ(r.compressedSize, 0u);
        EXPECT_EQ(r.uncompressedSize, 0u);
    }
    // 0x41C0 is a directory with mode 0700, and the low 0x10 is the DOS directory bit.
    EXPECT_EQ(records[0].external, 0x41C00010u);
    // Only the two directory bits are compared, as the permissions of a real directory depend on
    // the umask in force.
    EXPECT_EQ(records[2].external & 0x40000010u, 0x40000010u);

    ZipHandle reader = OpenZip(archive.data(), length, kZipMemory);
    ASSERT_NE(reader, nullptr);
    ZipEntry entry;
    ASSERT_EQ(GetZipItem(reader, 0, &entry), kZipOk);
    EXPECT_EQ(entry.attributes, 0x90u);
    CloseZip(reader);
}

TEST(ZipWriterTest, DiskFilesRoundTripWithTheirTimes) {
    TempDir dir;
    const std::string text = Text(100000);
    std::string binary;
    // The largest product, 69999 * 7919 = 554322081, fits in an int, so the pattern is well
    // defined. It exercises byte values outside plain text, zeros included.
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>((i * 7919) >> 3);
    WriteFile(dir.File("text.txt"), text);
    WriteFile(dir.File("blob.gz"), binary);
    WriteFile(dir.File("empty"), "");
    // The first time is the access time, the second the modification time. They differ so that the
    // checks can tell which one was written, and the second is odd so that rounding to two seconds
    // is visible.
    const struct timespec times[2] = {{1500000000, 0}, {1600000001, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.File("text.txt").c_str(), times, 0), 0);
    ASSERT_EQ(chmod(dir.File("blob.gz").c_str(), 0500), 0);

    ZipHandle zip = CreateZip(const_cast<char*>(dir.File("out.pkg").c_str()), 0, kZipFileName);
    ASSERT_NE(zip, nullptr);
    for (const char* name : {"text.txt", "blob.gz", "empty"}) {
        EXPECT_EQ(ZipAdd(zip, name, dir.File(name).c_str(), 0, kZipFileName), kZipOk) << name;
    }
    // Closing writes the central directory, so the file may be read only after this.
    EXPECT_EQ(CloseZip(zip), kZipOk);

    const std::string archive = ReadFile(dir.File("out.pkg"));
    const std::vector<Record> records = Records(archive);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].method, 8);
    EXPECT_EQ(records[1].method, 0);
    EXPECT_EQ(records[0].external, 0x81800000u); // file, owner read and write
    EXPECT_EQ(records[1].external, 0x81400001u); // read-only (DOS bit), owner read and execute
    // Offset 5 skips the tag, length and flag byte; the three times follow 4 bytes apart.
    EXPECT_EQ(GetLe32(records[0].localExtra, 5), 1600000001u);  // modified
    EXPECT_EQ(GetLe32(records[0].localExtra, 9), 1600000001u);  // accessed: as modified
    EXPECT_EQ(GetLe32(records[0].localExtra, 13), 1600000001u); // created: as modified

    ZipHandle reader = OpenZip(dir.File("out.pkg").c_str(), 0, kZipFileName);
    ASSERT_NE(reader, nullptr);
    ZipEntry entry;
    ASSERT_EQ(GetZipItem(reader, 0, &entry), kZipOk);
    EXPECT_EQ(entry.writeTime, 1600000000); // DOS time keeps even seconds
    CloseZip(reader);
    EXPECT_EQ(ExtractAll(archive, 0), text);
    EXPECT_EQ(ExtractAll(archive, 1), binary);
    EXPECT_EQ(ExtractAll(archive, 2), "");
}

TEST(ZipWriterTest, PipeOutputUsesDataDescriptorsAndStillReadsBack) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    std::string collected;
    // Something must empty the pipe while the archive is written, since a pipe holds a limited
    // amount and a full one blocks the writer. The loop ends when read returns 0, once no write
    // end is open.
    std::thread drain([&] {
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0)
            collected.append(buffer, n);
    });
    const std::string text = Text(50000);
    ZipHandle zip = CreateZip(&out[1], 0, kZipHandle);
    // This end must be closed here, or the drain thread would never see the end of the stream and
    // the join below would hang.
    close(out[1]); // the writer holds a duplicate
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(
        ZipAdd(zip, "text.txt", text.data(), static_cast<std::uint32_t>(text.size()), kZipMemory),
        kZipOk);
    EXPECT_EQ(ZipAdd(zip, "stored.zip", "zzz", 3, kZipMemory), kZipOk);
    EXPECT_EQ(ZipAdd(zip, "skins", nullptr, 0, kZipFolder), kZipOk);

    // A pipe source has no size known in advance; stored, its size cannot be fixed afterwards.
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    // The 11 bytes fit in an empty pipe, so no second thread is needed; closing the write end then
    // marks the end of the input.
    ASSERT_EQ(write(in[1], "from a pipe", 11), 11);
    close(in[1]);
    EXPECT_EQ(ZipAdd(zip, "piped.zip", &in[0], 0, kZipHandle), kZipNoChange);
    close(in[0]);
    // A failed add leaves the writer in a failed state, so even a valid member is refused.
    // CloseZip still succeeds and lists the three members added before.
    EXPECT_EQ(ZipAdd(zip, "later.txt", "x", 1, kZipMemory), kZipFailed);
    EXPECT_EQ(CloseZip(zip), kZipOk);
    // The join comes after CloseZip, which releases the writer's duplicate, and before the
    // collected bytes are read, so the two threads never use the string at once.
    drain.join();
    close(out[0]);

    // The refused member's bytes stay in the stream but the directory does not list it.
    const std::vector<Record> records = Records(collected);
    ASSERT_EQ(records.size(), 3u);
    for (const Record& r : records) {
        SCOPED_TRACE(r.name);
        // Bit 3, value 8, tells a reader that CRC and sizes follow the data. It must be set in
        // both headers, for the folder as well.
        EXPECT_EQ(r.localFlags & 8, 8);
        EXPECT_EQ(r.flags & 8, 8);
        EXPECT_TRUE(r.descriptorFollows);
    }
    EXPECT_EQ(GetLe32(collected, records[0].localOffset + 14), 0u); // CRC left 0 locally
    EXPECT_EQ(ExtractAll(collected, 0), text);
    EXPECT_EQ(ExtractAll(collected, 1), "zzz");
}

TEST(ZipWriterTest, PipeSourceDeflatedOnAFile) {
    TempDir dir;
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(write(in[1], "streamed bytes", 14), 14);
    close(in[1]);
    ZipHandle zip = CreateZip(const_cast<char*>(dir.File("p.pkg").c_str()), 0, kZipFileName);
    ASSERT_NE(zip, nullptr);
    // The size is again unknown in advance, but this name is deflated and the output is a file
    // that can seek, so the member is accepted, unlike piped.zip above.
    EXPECT_EQ(ZipAdd(zip, "piped.txt", &in[0], 0, kZipHandle), kZipOk);
    close(in[0]);
    EXPECT_EQ(CloseZip(zip), kZipOk);
    EXPECT_EQ(ExtractAll(ReadFile(dir.File("p.pkg")), 0), "streamed bytes");
}

TEST(ZipWriterTest, DescriptorOutputStartsAtItsPosition) {
    TempDir dir;
    const std::string path = dir.File("joined.bin");
    WriteFile(path, std::string(100, 'L'));
    // Opened without truncation, so the 100 leading bytes survive and the writer starts where the
    // lseek leaves the descriptor.
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(lseek(fd, 100, SEEK_SET), 100);
    ZipHandle zip = CreateZip(&fd, 0, kZipHandle);
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ZipAdd(zip, "a.txt", "appended", 8, kZipMemory), kZipOk);
    EXPECT_EQ(CloseZip(zip), kZipOk);
    // CloseZip does not take over the caller's descriptor, which is closed here.
    close(fd);
    const std::string whole = ReadFile(path);
    EXPECT_EQ(whole.substr(0, 100), std::string(100, 'L'));
    EXPECT_EQ(ExtractAll(whole, 0), "appended"); // leading bytes are skipped
}

TEST(ZipWriterTest, MemoryCapacityLeavesTheLastByteUnused) {
    // The first archive only serves to measure the size; the same name and data give the same
    // length again, as the time fields have a fixed width.
    const std::string exact = MemoryArchive({{"a.txt", "abc"}});
    for (std::size_t capacity : {exact.size(), exact.size() + 1}) {
        std::string block(capacity, '\0');
        ZipHandle zip = CreateZip(&block[0], static_cast<std::uint32_t>(capacity), kZipMemory);
        ASSERT_NE(zip, nullptr);
        const ZipResult added = ZipAdd(zip, "a.txt", "abc", 3, kZipMemory);
        void* bytes = nullptr;
        std::uint32_t length = 0;
        const ZipResult ended = ZipGetMemory(zip, &bytes, &length);
        if (capacity == exact.size()) {
            // Space may run out during the add or only when the directory is written, so the first
            // result that is not kZipOk is the one compared.
            EXPECT_EQ(added == kZipOk ? ended : added, kZipMemorySize);
        } else {
            EXPECT_EQ(added, kZipOk);
            EXPECT_EQ(ended, kZipOk);
            EXPECT_EQ(length, exact.size());
            // A caller's block is used in place, with no copy made.
            EXPECT_EQ(bytes, block.data());
        }
        CloseZip(zip);
    }
}

TEST(ZipWriterTest, Refusals) {
    TempDir dir;
    EXPECT_EQ(CreateZip(nullptr, 0, kZipMemory), nullptr);
    // The last result is read straight after each refused create, before another call can replace
    // it.
    EXPECT_EQ(GetZipLastResult(), kZipMemorySize);
    EXPECT_EQ(CreateZip(nullptr, 10, 9), nullptr);
    EXPECT_EQ(GetZipLastResult(), kZipBadArguments);
    EXPECT_EQ(CreateZip(const_cast<char*>(dir.File("no/such/dir.pkg").c_str()), 0, kZipFileName),
              nullptr);
    EXPECT_EQ(GetZipLastResult(), kZipNoFile);
    int bad = -1;
    EXPECT_EQ(CreateZip(&bad, 0, kZipHandle), nullptr);
    EXPECT_EQ(GetZipLastResult(), kZipNoDuplicate);
    EXPECT_EQ(ZipAdd(nullptr, "a", "a", 1, kZipMemory), kZipBadArguments);

    ZipHandle file = CreateZip(const_cast<char*>(dir.File("a.pkg").c_str()), 0, kZipFileName);
    ASSERT_NE(file, nullptr);
    void* bytes = nullptr;
    std::uint32_t length = 0;
    EXPECT_EQ(ZipGetMemory(file, &bytes, &length), kZipNotMemory);
    EXPECT_EQ(ZipAdd(file, "", "a", 1, kZipMemory), kZipBadArguments);
    EXPECT_EQ(ZipAdd(file, "ok", "a", 1, kZipMemory), kZipOk); // an empty name does not block
    // A missing source file, unlike the empty name before it, makes the next add fail as well.
    EXPECT_EQ(ZipAdd(file, "gone", dir.File("missing").c_str(), 0, kZipFileName), kZipNoFile);
    EXPECT_EQ(ZipAdd(file, "next", "a", 1, kZipMemory), kZipFailed);
    CloseZip(file);

    ZipHandle memory = CreateZip(nullptr, 1000, kZipMemory);
    // Asking for the memory ends the archive even with no members, so the add that follows gets
    // kZipEnded.
    ASSERT_EQ(ZipGetMemory(memory, &bytes, &length), kZipOk);
    EXPECT_EQ(ZipAdd(memory, "late", "a", 1, kZipMemory), kZipEnded);
    CloseZip(memory);

    const std::string archive = MemoryArchive({{"a", "a"}});
    ZipHandle reader =
        OpenZip(archive.data(), static_cast<std::uint32_t>(archive.size()), kZipMemory);
    ASSERT_NE(reader, nullptr);
    // Readers and writers share one handle type, so the mode is checked at run time.
    EXPECT_EQ(ZipAdd(reader, "b", "b", 1, kZipMemory), kZipMixedMode);
    CloseZip(reader);
}

TEST(ZipWriterTest, CZipCreatingOperations) {
    TempDir dir;
    WriteFile(dir.File("one.txt"), "first file");
    WriteFile(dir.File("two.bin"), Text(20000));

    CZip zip;
    ASSERT_TRUE(zip.CreateArchive(dir.File("c.pkg")));
    EXPECT_FALSE(zip.CreateMemory(100)); // another mode is active
    // With no name given, the member is called by the file name without its folders, as the
    // extraction below shows.
    EXPECT_TRUE(zip.AddFile(dir.File("one.txt")));
    EXPECT_TRUE(zip.AddFile(dir.File("two.bin"), "skins\\two.bin"));
    zip.Close();
    ASSERT_TRUE(zip.OpenFile(dir.File("c.pkg")));
    EXPECT_EQ(zip.GetCount(), 2);
    // The lookup ignores letter case, and the backslash given to AddFile above is found as a slash
    // below.
    EXPECT_TRUE(zip.ExtractFile("ONE.TXT", dir.File("one.out")));
    EXPECT_EQ(ReadFile(dir.File("one.out")), "first file");
    EXPECT_TRUE(zip.ExtractFile("skins/two.bin", dir.File("two.out")));
    EXPECT_EQ(ReadFile(dir.File("two.out")), Text(20000));
    zip.Close();

    ASSERT_TRUE(zip.CreateMemory(1 << 16));
    EXPECT_TRUE(zip.AddMemory("m.txt", "in memory", 9));
    const std::string archive = zip.GetMemory();
    ASSERT_FALSE(archive.empty());
    EXPECT_EQ(ExtractAll(archive, 0), "in memory");
    EXPECT_TRUE(zip.GetMemory().empty()); // ended and closed

    // Every readable file is added; one that cannot be read makes the whole call fail.
    EXPECT_TRUE(zip.ZipFiles(dir.File("all.pkg"), {dir.File("one.txt"), dir.File("two.bin")}));
    // The call returns false but still leaves a valid archive with the one file it could read.
    EXPECT_FALSE(zip.ZipFiles(dir.File("some.pkg"), {dir.File("one.txt"), dir.File("nope")}));
    ASSERT_TRUE(zip.OpenFile(dir.File("some.pkg")));
    EXPECT_EQ(zip.GetCount(), 1);
    zip.Close();
}

} // namespace
