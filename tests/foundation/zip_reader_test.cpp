/*
 * Checks a reader for packages laid out like ZIP but with their own signatures, feeding it
 * archives that are built whole, damaged or cut short. Most tests have BuildZipFixture make an
 * archive as a string, change chosen bytes at the offsets it reports in a layout, open the result
 * from memory, a path or a descriptor, and compare result codes and extracted bytes. The
 * handle-based calls are tested first, then CZip, the class that opens, finds and extracts by
 * name. A handle keeps state between calls, such as its place in the directory and in a half-read
 * member, so the order of calls inside a test is often the thing under test.
 */
#include "foundation/zip.h"
#include "foundation/zip_reader.h"
#include "foundation/zip_writer.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// The fixtures set no time of their own, so this must agree with the one BuildZipFixture gives its
// members; write, access and creation time are all expected to equal it.
constexpr std::int64_t kFixtureTime = 1736861190; // 2025-01-14 13:26:30 UTC

// Repeatable text from a multiplicative generator: the same size and seed give the same bytes, so
// a test can build the expected content again. With seed 1 the first x is 1103527590; x >> 16 is
// 16838, which leaves 3 modulo 7 and gives 'd', and (x >> 8) % 5 is 4, so no space follows.
// Unsigned arithmetic lets x wrap without harm.
std::string Sample(std::size_t size, unsigned seed = 1) {
    std::string out;
    out.reserve(size);
    unsigned x = seed;
    while (out.size() < size) {
        x = x * 1103515245 + 12345;
        // Words from a small alphabet: compressible, yet not trivially.
        out += static_cast<char>('a' + (x >> 16) % 7);
        if ((x >> 8) % 5 == 0) out += ' ';
    }
    // A round that adds a letter and a space can end one byte past size, so the surplus is cut off
    // here.
    out.resize(size);
    return out;
}

// The length travels separately from the pointer, so zero bytes inside the archive do not end it.
// Callers here pass a named string that outlives the handle.
ZipHandle OpenMemory(const std::string& bytes) {
    return OpenZip(bytes.data(), static_cast<std::uint32_t>(bytes.size()), kZipMemory);
}

// Extracts a member to memory piece by piece; the final result is returned, the bytes in out.
ZipResult ExtractToMemory(ZipHandle zip, int index, std::string& out, std::size_t piece = 4096) {
    out.clear();
    std::string buffer(piece, '\0');
    // The limit on calls turns a reader that keeps reporting more data into a failed test instead
    // of an endless loop.
    for (int calls = 0; calls < 100000; ++calls) {
        ZipResult r =
            UnzipItem(zip, index, &buffer[0], static_cast<std::uint32_t>(piece), kZipMemory);
        // kZipOk arrives on a call of its own after the last bytes were handed over, so nothing is
        // appended for it. On an error, out keeps the pieces gathered so far.
        if (r != kZipMoreData) return r;
        // A call that returns kZipMoreData filled the buffer or ended the data.
        std::size_t filled = piece;
        ZipEntry entry;
        GetZipItem(zip, index, &entry);
        const std::size_t total = static_cast<std::size_t>(entry.uncompressedSize);
        // The result code does not say how much of the buffer was filled, so the last piece is cut
        // by the stated size. For 5000 bytes in pieces of 4096, the second call would reach 8192,
        // so filled becomes 5000 - 4096 = 904.
        if (out.size() + filled > total) filled = total - out.size();
        out.append(buffer, 0, filled);
    }
    return kZipBadArguments;
}

// Lists the process's open descriptors from /proc/self/fd, so that two calls can be compared to
// find one opened in between. Reading the folder takes a descriptor too, which shows up in its own
// listing; it is left out because closedir ends it before the caller sees the set.
std::set<int> OpenDescriptors() {
    std::set<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* e = readdir(dir)) {
        const int fd = atoi(e->d_name);
        if (e->d_name[0] != '.' && fd != dirfd(dir)) fds.insert(fd);
    }
    closedir(dir);
    return fds;
}

class ZipReaderTest : public ::testing::Test {
protected:
    // Returns the full path, so the result can go straight to OpenZip or CZip. Each test has its
    // own TempDir, so names need to be unique only within one test.
    std::string Write(const std::string& name, const std::string& bytes) {
        WriteFile(dir.File(name), bytes);
        return dir.File(name);
    }
    TempDir dir;
};

// --- Opening -------------------------------------------------------------------------------

struct OpenCase {
    const char* what;
    std::string bytes;
    ZipResult expected;
    // Compared only when the archive opens; refused cases carry 0 here.
    int members;
};

// Accepted archives with members must hold "alpha" and then "beta", since OpenOutcomes expects
// those contents by index.
std::vector<OpenCase> OpenCases() {
    std::vector<ZipFixtureMember> two = {{"a.txt", "alpha"}, {"b.txt", "beta"}};
    std::vector<OpenCase> cases;
    cases.push_back({"plain", BuildZipFixture(two), kZipOk, 2});
    cases.push_back({"leading bytes",
                     BuildZipFixture(two, ZipFixtureOptions(std::string(1024, 'J'))), kZipOk, 2});
    // The end record takes 22 bytes, so 65513 more behind it put its start 22 + 65513 = 65535
    // bytes before the end of the archive, still within the reader's search. The next case adds
    // one byte and must fail, which pins the exact limit.
    cases.push_back({"end record 65535 bytes from the end",
                     BuildZipFixture(two, ZipFixtureOptions("", std::string(65513, '\0'))), kZipOk,
                     2});
    cases.push_back({"end record 65536 bytes from the end",
                     BuildZipFixture(two, ZipFixtureOptions("", std::string(65514, '\0'))),
                     kZipCorrupt, 0});
    // The members and layout stay the same and only the signatures change, so the refusal can come
    // from nothing else.
    ZipFixtureOptions zip;
    zip.zipSignatures = true;
    cases.push_back({"ordinary ZIP signatures", BuildZipFixture(two, zip), kZipCorrupt, 0});
    // The record here is whole and is refused for standing at offset 0; the next case puts one
    // byte before it and the same empty archive opens.
    cases.push_back({"empty archive: end record at offset 0", BuildZipFixture({}), kZipCorrupt, 0});
    cases.push_back({"empty archive behind a leading byte",
                     BuildZipFixture({}, ZipFixtureOptions("x")), kZipOk, 0});
    cases.push_back({"no bytes", "", kZipCorrupt, 0});
    cases.push_back({"three bytes", "\x61\x5C\x25", kZipCorrupt, 0});
    // The two leading bytes keep the signature away from offset 0, which would be refused on its
    // own account, so this case tests only the missing rest of the record. The explicit length 6
    // covers "xx" and the four signature bytes.
    cases.push_back({"end signature only, record cut short", std::string("xx\x61\x5C\x25\x26", 6),
                     kZipCorrupt, 0});

    // Each build fills layout afresh, and each damaged string is changed with the offsets of its
    // own build. Within the end record, 4 is the disk number, 6 the directory's disk, 8 and 10 the
    // two member counts and 12 the directory size.
    ZipFixtureLayout layout;
    std::string disk = BuildZipFixture(two, ZipFixtureOptions(), &layout);
    PutLe16(disk, layout.end + 4, 1);
    cases.push_back({"disk number not 0", disk, kZipCorrupt, 0});
    std::string directoryDisk = BuildZipFixture(two, ZipFixtureOptions(), &layout);
    PutLe16(directoryDisk, layout.end + 6, 1);
    cases.push_back({"directory disk not 0", directoryDisk, kZipCorrupt, 0});
    std::string counts = BuildZipFixture(two, ZipFixtureOptions(), &layout);
    // Only the second count changes, so the record states 2 members in one field and 3 in the
    // other.
    PutLe16(counts, layout.end + 10, 3);
    cases.push_back({"member counts differ", counts, kZipCorrupt, 0});
    std::string inside = BuildZipFixture(two, ZipFixtureOptions(), &layout);
    // The whole archive is far smaller than 0x10000 = 65536 bytes, so a directory of that size
    // would have to run over the end record that describes it.
    PutLe32(inside, layout.end + 12, 0x10000);
    cases.push_back({"end record inside the directory", inside, kZipCorrupt, 0});
    return cases;
}

TEST_F(ZipReaderTest, OpenOutcomes) {
    for (const OpenCase& c : OpenCases()) {
        SCOPED_TRACE(c.what);
        ZipHandle zip = OpenMemory(c.bytes);
        // Read before any other call on the reader, so that the code still belongs to this open.
        EXPECT_EQ(GetZipLastResult(), c.expected);
        ASSERT_EQ(zip != nullptr, c.expected == kZipOk);
        if (!zip) continue;
        ZipEntry entry;
        // Index -1 asks about the archive instead of a member; the number of members comes back in
        // entry.index.
        ASSERT_EQ(GetZipItem(zip, -1, &entry), kZipOk);
        EXPECT_EQ(entry.index, c.members);
        for (int i = 0; i < c.members; ++i) {
            std::string data;
            EXPECT_EQ(ExtractToMemory(zip, i, data), kZipOk);
            EXPECT_EQ(data, i == 0 ? "alpha" : "beta");
        }
        EXPECT_EQ(CloseZip(zip), kZipOk);
    }
}

// Every refused open returns null and leaves its reason in GetZipLastResult. What the first
// argument points to depends on the third: a path, an int holding a descriptor, or the bytes
// themselves.
TEST_F(ZipReaderTest, OpenRefusals) {
    EXPECT_EQ(OpenZip(dir.File("missing.pkg").c_str(), 0, kZipFileName), nullptr);
    EXPECT_EQ(GetZipLastResult(), kZipNoFile);
    EXPECT_EQ(OpenZip(dir.Path().c_str(), 0, kZipFileName), nullptr); // a folder
    EXPECT_EQ(GetZipLastResult(), kZipNoFile);
    EXPECT_EQ(OpenZip("x", 0, 7), nullptr);
    EXPECT_EQ(GetZipLastResult(), kZipBadArguments);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // A pipe is a valid descriptor but cannot be positioned, and the reader has to jump to the end
    // record and back to the members.
    EXPECT_EQ(OpenZip(&pipeFds[0], 0, kZipHandle), nullptr);
    EXPECT_EQ(GetZipLastResult(), kZipSeek);
    close(pipeFds[0]);
    close(pipeFds[1]);

    int bad = -1;
    EXPECT_EQ(OpenZip(&bad, 0, kZipHandle), nullptr);
    EXPECT_EQ(GetZipLastResult(), kZipNoDuplicate);

    ZipEntry entry;
    EXPECT_EQ(GetZipItem(nullptr, 0, &entry), kZipBadArguments);
    // A handle from CreateZip is of the same type as a reading one, so the compiler cannot tell
    // them apart; reading calls have to notice it at run time and answer kZipMixedMode.
    ZipHandle writer = CreateZip(nullptr, 1000, kZipMemory);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(GetZipItem(writer, 0, &entry), kZipMixedMode);
    EXPECT_EQ(CloseZip(writer), kZipOk);
}

TEST_F(ZipReaderTest, DescriptorSourceStartsAtItsPosition) {
    const std::string archive = BuildZipFixture({{"in.txt", "inside a larger file", 0}});
    const std::string path = Write("big.bin", std::string(777, 'P') + archive + "trailing");
    // Trailing bytes after the end record are just more bytes to search through.
    int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The archive's offsets count from its own first byte, which lies at 777 in this file. The
    // descriptor's position at the time of opening tells the reader where that is.
    ASSERT_EQ(lseek(fd, 777, SEEK_SET), 777);
    ZipHandle zip = OpenZip(&fd, 0, kZipHandle);
    close(fd); // the engine holds its own duplicate
    ASSERT_NE(zip, nullptr);
    std::string data;
    EXPECT_EQ(ExtractToMemory(zip, 0, data), kZipOk);
    EXPECT_EQ(data, "inside a larger file");
    CloseZip(zip);
}

// --- Items ---------------------------------------------------------------------------------

TEST_F(ZipReaderTest, TwelveMembersCountAndIndexRange) {
    std::vector<ZipFixtureMember> members;
    for (int i = 0; i < 12; ++i)
        members.push_back({"m" + std::to_string(i) + ".bin", Sample(100, i)});
    const std::string bytes = BuildZipFixture(members);
    ZipHandle zip = OpenMemory(bytes);
    ASSERT_NE(zip, nullptr);
    ZipEntry entry;
    // Filled beforehand so that the check for an empty name proves the count query clears the
    // field and does not merely leave it alone.
    std::strcpy(entry.name, "junk");
    ASSERT_EQ(GetZipItem(zip, -1, &entry), kZipOk);
    EXPECT_EQ(entry.index, 12);
    EXPECT_STREQ(entry.name, "");
    EXPECT_EQ(entry.uncompressedSize, 0);
    // Valid indexes run from 0 to 11, with -1 set aside for the count; the first value beyond each
    // end is refused.
    EXPECT_EQ(GetZipItem(zip, 12, &entry), kZipBadArguments);
    EXPECT_EQ(GetZipItem(zip, -2, &entry), kZipBadArguments);
    // Backwards and forwards through the directory.
    for (int i : {11, 3, 3, 7, 0, 11}) {
        ASSERT_EQ(GetZipItem(zip, i, &entry), kZipOk);
        EXPECT_EQ(entry.index, i);
        EXPECT_EQ(std::string(entry.name), "m" + std::to_string(i) + ".bin");
    }
    CloseZip(zip);
}

TEST_F(ZipReaderTest, EntryFields) {
    // Pairs the external attributes stored in the directory with those GetZipItem reports. Every
    // result here has 0x80 set; 0x02, 0x04, 0x10 and 0x20 carry over from the low byte. 0x40000000
    // is the Unix folder bit in the upper half, and it gives 0x10 as well, so a folder marked in
    // either style comes out as 0x90.
    struct Case {
        std::uint32_t external;
        std::uint32_t attributes;
    } cases[] = {
        {0x80000000, 0x80}, {0x00000010, 0x90}, {0x40000000, 0x90}, {0x00000020, 0xA0},
        {0x00000002, 0x82}, {0x00000004, 0x84}, {0x00000001, 0x80}, // read-only is not carried
        {0x41C00010, 0x90},
    };
    std::vector<ZipFixtureMember> members;
    for (const Case& c : cases) {
        ZipFixtureMember m{"f" + std::to_string(members.size()), "payload", 8};
        m.externalAttributes = c.external;
        members.push_back(m);
    }
    const std::string bytes = BuildZipFixture(members);
    ZipHandle zip = OpenMemory(bytes);
    ASSERT_NE(zip, nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ZipEntry entry;
        ASSERT_EQ(GetZipItem(zip, static_cast<int>(i), &entry), kZipOk);
        EXPECT_EQ(entry.attributes, cases[i].attributes) << i;
        EXPECT_EQ(entry.writeTime, kFixtureTime);
        EXPECT_EQ(entry.accessTime, kFixtureTime);
        EXPECT_EQ(entry.creationTime, kFixtureTime);
        EXPECT_EQ(entry.uncompressedSize, 7);
        // Compared with the size of a fresh RawDeflate because the stored figure is that of the
        // compressed stream, which for so short a text need not be smaller than its 7 bytes.
        EXPECT_EQ(entry.compressedSize, static_cast<std::int32_t>(RawDeflate("payload").size()));
        EXPECT_EQ(entry.crc, Crc32("payload"));
    }
    CloseZip(zip);
}

// Each damage makes one member bad; the members around it stay usable.
struct DamageCase {
    const char* what;
    void (*damage)(std::string& bytes, const ZipFixtureLayout& layout);
    // Expected from GetZipItem for member 1. The codes for extracting it are the same in every
    // case and stand in the test itself.
    ZipResult getResult;
};

// Each function damages member 1 only. Offsets in a local header: 8 method, 14 CRC, 18 compressed
// size, 22 uncompressed size, 26 name length. In a central header: 10 method, 20 and 24 the two
// sizes, 42 the offset of the local header.
const DamageCase kDamageCases[] = {
    {"local signature", [](std::string& b, const ZipFixtureLayout& l) { b[l.local[1]] = 'P'; },
     kZipCorrupt},
    {"local method differs",
     [](std::string& b, const ZipFixtureLayout& l) { PutLe16(b, l.local[1] + 8, 0); }, kZipCorrupt},
    {"central method unknown",
     [](std::string& b, const ZipFixtureLayout& l) {
         // Both headers get the same method, so they still agree and the refusal has to come from
         // the method being unknown, not from the comparison tested above.
         PutLe16(b, l.local[1] + 8, 9);
         PutLe16(b, l.central[1] + 10, 9);
     },
     kZipCorrupt},
    {"local CRC differs",
     [](std::string& b, const ZipFixtureLayout& l) { PutLe32(b, l.local[1] + 14, 1); },
     kZipCorrupt},
    {"local size differs",
     [](std::string& b, const ZipFixtureLayout& l) { PutLe32(b, l.local[1] + 22, 1); },
     kZipCorrupt},
    {"local name length differs",
     [](std::string& b, const ZipFixtureLayout& l) { PutLe16(b, l.local[1] + 26, 1); },
     kZipCorrupt},
    {"local header offset past the end",
     [](std::string& b, const ZipFixtureLayout& l) { PutLe32(b, l.central[1] + 42, 0xFFFFFF00); },
     kZipCorrupt},
    {"compressed size past the end",
     [](std::string& b, const ZipFixtureLayout& l) {
         // Changed in both headers for the same reason: the sizes match, and only the bounds of
         // the archive can show them to be wrong.
         PutLe32(b, l.local[1] + 18, 0x7FFFFFFF);
         PutLe32(b, l.central[1] + 20, 0x7FFFFFFF);
     },
     kZipCorrupt},
    {"uncompressed size no deflate stream could reach",
     [](std::string& b, const ZipFixtureLayout& l) {
         // Deflate expands its input by at most about 1032 to 1. The few thousand compressed bytes
         // of this member could therefore yield some megabytes at most, nowhere near the 4 GB
         // stated.
         PutLe32(b, l.local[1] + 22, 0xFFFFFFFF);
         PutLe32(b, l.central[1] + 24, 0xFFFFFFFF);
     },
     kZipCorrupt},
};

TEST_F(ZipReaderTest, DamagedLocalHeaders) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.what);
        ZipFixtureLayout layout;
        std::string bytes = BuildZipFixture(
            {{"one.txt", Sample(3000, 1)}, {"two.txt", Sample(3000, 2)}, {"three.txt", "3"}},
            ZipFixtureOptions(), &layout);
        c.damage(bytes, layout);
        ZipHandle zip = OpenMemory(bytes);
        ASSERT_NE(zip, nullptr);
        ZipEntry entry;
        EXPECT_EQ(GetZipItem(zip, 1, &entry), c.getResult);
        // Asks for the member behind the bad one and then the one before it, so the directory must
        // be passable in both directions after a failure.
        EXPECT_EQ(GetZipItem(zip, 2, &entry), kZipOk);
        EXPECT_EQ(GetZipItem(zip, 0, &entry), kZipOk);

        // Extraction of the bad member fails and leaves no file.
        const std::string target = dir.File("two.out");
        // The same failure has two codes: extraction to a file reports kZipWriteError, extraction
        // to memory below reports kZipFlate.
        EXPECT_EQ(UnzipItem(zip, 1, const_cast<char*>(target.c_str()), 0, kZipFileName),
                  kZipWriteError);
        EXPECT_FALSE(FileExists(target));
        std::string data;
        EXPECT_EQ(ExtractToMemory(zip, 1, data), kZipFlate);
        EXPECT_EQ(ExtractToMemory(zip, 2, data), kZipOk);
        EXPECT_EQ(data, "3");
        CloseZip(zip);
    }
}

TEST_F(ZipReaderTest, DescriptorFlagTakesCrcAndSizesFromTheDirectory) {
    ZipFixtureMember m{"late.txt", Sample(5000), 8};
    // Flag bit 3, value 8, means in ZIP that the CRC and sizes follow the data and the local
    // header need not know them. The comparison of local and central values that
    // DamagedLocalHeaders relies on cannot be applied to such a member.
    m.flags = 8;
    const std::string bytes = BuildZipFixture({m});
    ZipHandle zip = OpenMemory(bytes);
    ASSERT_NE(zip, nullptr);
    std::string data;
    EXPECT_EQ(ExtractToMemory(zip, 0, data), kZipOk);
    EXPECT_EQ(data, m.data);
    CloseZip(zip);
}

TEST_F(ZipReaderTest, DamagedCentralHeaderEndsTheWalk) {
    ZipFixtureLayout layout;
    std::string bytes = BuildZipFixture({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}},
                                        ZipFixtureOptions(), &layout);
    // Central headers vary in length, so each is found only by way of the one before it. With the
    // second one broken, the third cannot be reached either, though its own bytes are intact.
    bytes[layout.central[1]] = 'X';
    ZipHandle zip = OpenMemory(bytes);
    ASSERT_NE(zip, nullptr);
    ZipEntry entry;
    EXPECT_EQ(GetZipItem(zip, 0, &entry), kZipOk);
    EXPECT_EQ(GetZipItem(zip, 1, &entry), kZipCorrupt);
    EXPECT_EQ(GetZipItem(zip, 2, &entry), kZipCorrupt);
    // Any value other than -1 serves; it shows that a failed search writes the index.
    int index = 5;
    EXPECT_EQ(FindZipItem(zip, "c.txt", false, &index, &entry), kZipNotFound);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(FindZipItem(zip, "a.txt", false, &index, &entry), kZipOk);
    EXPECT_EQ(index, 0);
    CloseZip(zip);
}

TEST_F(ZipReaderTest, FirstCentralHeaderBadStillOpens) {
    ZipFixtureLayout layout;
    std::string bytes = BuildZipFixture({{"a.txt", "a"}}, ZipFixtureOptions(), &layout);
    // Opening rests on the end record alone, so a broken first header shows up only when a member
    // is asked for.
    bytes[layout.central[0] + 1] = 0;
    ZipHandle zip = OpenMemory(bytes);
    ASSERT_NE(zip, nullptr);
    ZipEntry entry;
    EXPECT_EQ(GetZipItem(zip, 0, &entry), kZipCorrupt);
    EXPECT_EQ(FindZipItem(zip, "a.txt", true, nullptr, &entry), kZipNotFound);
    CloseZip(zip);
}

TEST_F(ZipReaderTest, HostileDirectoryValuesEndCleanly) {
    // A huge member count over one real header, names and comments that run past the end,
    // a directory offset far away: each gives a result, never a hang or a stray read.
    ZipFixtureLayout layout;
    const std::string base = BuildZipFixture({{"only.txt", "x"}}, ZipFixtureOptions(), &layout);
    struct Case {
        const char* what;
        std::size_t offset;
        int width;
        std::uint32_t value;
    } cases[] = {
        {"count 65535", layout.end + 8, -1, 0xFFFF},
        {"name length past the end", layout.central[0] + 28, 2, 0xFFFF},
        {"comment length past the end", layout.central[0] + 32, 2, 0xFFFF},
        {"extra length past the end", layout.central[0] + 30, 2, 0x8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = base;
        // Width -1 marks the count case, which needs the value in both count fields: if they
        // differed, the open itself would fail, as in OpenCases, and the walk would never be
        // tried.
        if (c.width == -1) {
            PutLe16(bytes, c.offset, static_cast<std::uint16_t>(c.value));
            PutLe16(bytes, c.offset + 2, static_cast<std::uint16_t>(c.value));
        } else {
            PutLe16(bytes, c.offset, static_cast<std::uint16_t>(c.value));
        }
        ZipHandle zip = OpenMemory(bytes);
        ASSERT_NE(zip, nullptr);
        ZipEntry entry;
        // 60000 lies below the stated count of 65535, so it passes the range check and the walk
        // has to stop by itself after the single real header. That is why kZipCorrupt is expected
        // here and not kZipBadArguments.
        const ZipResult last = GetZipItem(zip, c.width == -1 ? 60000 : 0, &entry);
        EXPECT_EQ(last, kZipCorrupt);
        EXPECT_EQ(FindZipItem(zip, "nothing", true, nullptr, &entry), kZipNotFound);
        CloseZip(zip);
    }
}

// A package cut short at any byte, or with any one byte damaged, gives a result for every
// call: a member either extracts to exactly its own bytes or fails, never to other bytes.
TEST_F(ZipReaderTest, EveryTruncationAndEveryDamagedByteGivesAResult) {
    const std::vector<ZipFixtureMember> members = {
        {"stored.txt", Sample(120, 3), 0}, {"deflated.txt", Sample(400, 4), 8}, {"empty", "", 0}};
    const std::string whole = BuildZipFixture(members, ZipFixtureOptions("", "comment"));
    std::vector<std::string> variants;
    for (std::size_t size = 0; size < whole.size(); ++size)
        variants.push_back(whole.substr(0, size));
    for (std::size_t at = 0; at < whole.size(); ++at) {
        for (char damage : {'\x00', '\xFF'}) {
            std::string bytes = whole;
            // Writing the value a byte already has would give the undamaged archive, which proves
            // nothing about damage.
            if (bytes[at] == damage) continue;
            bytes[at] = damage;
            variants.push_back(bytes);
        }
    }
    // Counted so that the test cannot pass merely because every variant was refused.
    int opened = 0, extracted = 0;
    for (const std::string& bytes : variants) {
        ZipHandle zip = OpenMemory(bytes);
        if (!zip) continue;
        ++opened;
        ZipEntry entry;
        int count = 0;
        if (GetZipItem(zip, -1, &entry) == kZipOk) count = entry.index;
        // The count comes from a possibly damaged archive and may be far too high, while members
        // has only three entries to compare with.
        for (int i = 0; i < count && i < static_cast<int>(members.size()); ++i) {
            std::string data;
            if (ExtractToMemory(zip, i, data) != kZipOk) continue;
            ++extracted;
            // A kZipOk with other bytes is the one outcome that is forbidden. For the stored
            // member the CRC-32 settles it, since a change within a single byte always changes the
            // CRC.
            EXPECT_EQ(data, members[i].data)
                << "member " << i << " of a variant of " << bytes.size() << " bytes";
        }
        EXPECT_EQ(FindZipItem(zip, "none", true, nullptr, &entry), kZipNotFound);
        CloseZip(zip);
    }
    // Damage in names, times, comments and the like leaves the data readable.
    EXPECT_GT(opened, 0);
    EXPECT_GT(extracted, 0);
}

// --- Finding -------------------------------------------------------------------------------

TEST_F(ZipReaderTest, FindByName) {
    // These lengths test where name matching ends. The 255-byte name must be found; the 257-byte
    // one is in the archive, yet neither it nor its first 256 bytes may match, so a long name is
    // never found under a shortened form.
    const std::string name255(255, 'n');
    const std::string name256(256, 'n');
    const std::string bytes = BuildZipFixture({
        {"skin.bmp", "lower"},
        {"SKIN.BMP", "upper"},
        {"Other.BMP", "other"},
        {"\xA4\x41\xA6\x72.bmp", "big5 first"},  // Big5 name whose trail byte is 'A'
        {"\xA4\x61\xA6\x72.bmp", "big5 second"}, // ... and one whose trail byte is 'a'
        {"\xA5\x5C.bmp", "trail 5C"},            // 功.bmp
        {name255, "255"},
        {name256 + "x", "257"},
        {"\xB3\x5C\xA5\x69.ini", "big5 exact"},
    });
    ZipHandle zip = OpenMemory(bytes);
    ASSERT_NE(zip, nullptr);
    struct Case {
        std::string name;
        bool ignoreCase;
        // The position expected in directory order, or -1 when the search must fail.
        int index;
    } cases[] = {
        {"skin.bmp", true, 0},
        {"SKIN.BMP", true, 0}, // names differing only in case: the first in directory order
        {"SKIN.BMP", false, 1},
        {"Skin.Bmp", false, -1},
        {"other.bmp", true, 2},
        {"other.bmp", false, -1},
        // Case folding applies to every byte, Big5 trail bytes included.
        {"\xA4\x61\xA6\x72.bmp", true, 3},
        {"\xA4\x61\xA6\x72.bmp", false, 4},
        {"\xA5\x5C.BMP", true, 5},
        {name255, true, 6},
        {name256, true, -1},
        {name256 + "x", true, -1},
        {"\xB3\x5C\xA5\x69.ini", false, 8},
        {"missing.bmp", true, -1},
        {"", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int index = 99;
        ZipEntry entry;
        const ZipResult r = FindZipItem(zip, c.name, c.ignoreCase, &index, &entry);
        EXPECT_EQ(r, c.index >= 0 ? kZipOk : kZipNotFound);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(entry.index, c.index);
        if (c.index < 0) {
            EXPECT_STREQ(entry.name, "");
        }
    }
    // Names that were not found do not count as search errors, even right after a miss.
    EXPECT_EQ(GetZipSearchError(), 0);
    CloseZip(zip);
}

TEST_F(ZipReaderTest, FailedSearchKeepsThePlaceInTheDirectory) {
    std::vector<ZipFixtureMember> members;
    for (int i = 0; i < 6; ++i)
        members.push_back({"m" + std::to_string(i), std::to_string(i)});
    const std::string bytes = BuildZipFixture(members);
    ZipHandle zip = OpenMemory(bytes);
    ASSERT_NE(zip, nullptr);
    ZipEntry entry;
    ASSERT_EQ(GetZipItem(zip, 4, &entry), kZipOk);
    // The search runs through the whole directory before it fails. If it left the reader's place
    // at the end, the step from member 4 to member 5 below would read the wrong header.
    EXPECT_EQ(FindZipItem(zip, "none", true, nullptr, &entry), kZipNotFound);
    ASSERT_EQ(GetZipItem(zip, 5, &entry), kZipOk);
    EXPECT_STREQ(entry.name, "m5");
    CloseZip(zip);
}

// --- Extracting ----------------------------------------------------------------------------

TEST_F(ZipReaderTest, StoredAndDeflatedExtractAlikeWithTheirTimes) {
    const std::string content = Sample(70000);
    const std::string path = Write(
        "two.pkg", BuildZipFixture({{"stored.bin", content, 0}, {"deflated.bin", content, 8}}));
    ZipHandle zip = OpenZip(path.c_str(), 0, kZipFileName);
    ASSERT_NE(zip, nullptr);
    for (int i = 0; i < 2; ++i) {
        const std::string target = dir.File("out" + std::to_string(i));
        ASSERT_EQ(UnzipItem(zip, i, const_cast<char*>(target.c_str()), 0, kZipFileName), kZipOk);
        struct stat st; // before reading, which moves the access time
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, kFixtureTime);
        EXPECT_EQ(st.st_atime, kFixtureTime);
        EXPECT_EQ(ReadFile(target), content);
        std::string data;
        EXPECT_EQ(ExtractToMemory(zip, i, data, 1000), kZipOk);
        EXPECT_EQ(data, content);
    }
    CloseZip(zip);
}

// Members of many sizes, stored and deflated, from memory (the archive at an odd address) and
// from a file, taken in pieces of many sizes: every byte comes out as it went in.
TEST_F(ZipReaderTest, MembersOfManySizesExtractWholeInAnyPieces) {
    // Sizes sit just below, at and just above 16 and 16384, with two that exceed 65536, so members
    // end on, before and after such boundaries.
    const std::size_t sizes[] = {1, 2, 15, 16, 17, 1000, 16383, 16384, 16385, 70001, 300000};
    const std::size_t pieces[] = {1, 7, 4096, 16384, 65536, 1 << 20};
    std::vector<ZipFixtureMember> members;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        std::string content = Sample(sizes[i], static_cast<unsigned>(i + 3));
        for (std::size_t at = 0; at < content.size(); at += 97)
            content[at] = static_cast<char>(at * 31); // bytes of every value
        members.push_back({"s" + std::to_string(i), content, 0});
        members.push_back({"d" + std::to_string(i), content, 8});
    }
    const std::string bytes = BuildZipFixture(members);
    const std::string unaligned = "x" + bytes;
    ZipHandle fromMemory =
        OpenZip(unaligned.data() + 1, static_cast<std::uint32_t>(bytes.size()), kZipMemory);
    const std::string path = Write("sizes.pkg", bytes);
    ZipHandle fromFile = OpenZip(path.c_str(), 0, kZipFileName);
    ASSERT_NE(fromMemory, nullptr);
    ASSERT_NE(fromFile, nullptr);
    for (ZipHandle zip : {fromMemory, fromFile}) {
        for (std::size_t m = 0; m < members.size(); ++m) {
            // Stored members have even positions and there are six pieces, so stored data is
            // always taken in 1, 4096 or 65536 bytes and deflated data in 7, 16384 or 1048576.
            const std::size_t piece = pieces[m % std::size(pieces)];
            // Leaves out pairs that would need too many calls. Only the stored member of 70001
            // bytes, whose turn falls on pieces of 1, is skipped; 16383 bytes in pieces of 1 still
            // run.
            if (members[m].data.size() / piece > 20000) continue;
            std::string data;
            EXPECT_EQ(ExtractToMemory(zip, static_cast<int>(m), data, piece), kZipOk)
                << members[m].name << " in pieces of " << piece;
            // A plain comparison keeps a failure message to the name and piece size instead of
            // printing up to 300000 bytes.
            EXPECT_TRUE(data == members[m].data) << members[m].name << " " << piece;
        }
    }
    CloseZip(fromMemory);
    CloseZip(fromFile);
}

TEST_F(ZipReaderTest, ExtractionReplacesTheTargetAndNeverFollowsALink) {
    const std::string path = Write("a.pkg", BuildZipFixture({{"a.txt", "new content"}}));
    ZipHandle zip = OpenZip(path.c_str(), 0, kZipFileName);
    ASSERT_NE(zip, nullptr);
    const std::string target = dir.File("a.txt");
    // Longer than the new content, so a target that was overwritten in place without being cut
    // would keep a visible tail.
    WriteFile(target, "an older and longer content");
    ASSERT_EQ(UnzipItem(zip, 0, const_cast<char*>(target.c_str()), 0, kZipFileName), kZipOk);
    EXPECT_EQ(ReadFile(target), "new content");

    const std::string victim = dir.File("victim");
    WriteFile(victim, "keep me");
    const std::string link = dir.File("link.txt");
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    ASSERT_EQ(UnzipItem(zip, 0, const_cast<char*>(link.c_str()), 0, kZipFileName), kZipOk);
    EXPECT_EQ(ReadFile(victim), "keep me");
    struct stat st;
    // lstat looks at the link itself where stat would follow it; the path must now be a regular
    // file, with the link replaced and the file it pointed to untouched.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadFile(link), "new content");
    CloseZip(zip);
}

TEST_F(ZipReaderTest, BadDataFailsAndLeavesNoFile) {
    const std::string content = Sample(40000);
    const std::string deflated = RawDeflate(content);
    struct Case {
        const char* what;
        ZipFixtureMember member;
        ZipResult toFile;
        ZipResult toMemory;
    };
    ZipFixtureMember badCrc{"crc.bin", content, 8};
    badCrc.crc = Crc32(content) ^ 1;
    ZipFixtureMember badStoredCrc{"crc.dat", content, 0};
    badStoredCrc.crc = Crc32(content) ^ 0x80000000;
    ZipFixtureMember truncated{"cut.bin", content, 8};
    truncated.compressed = deflated.substr(0, deflated.size() / 2);
    ZipFixtureMember garbage{"junk.bin", content, 8};
    garbage.compressed = std::string(deflated.size(), '\xFF');
    // A stream that ends before the size the directory states.
    ZipFixtureMember shortStream{"short.bin", content, 8};
    // A complete and valid stream, but for 1000 bytes only, while the member states 40000.
    shortStream.compressed = RawDeflate(content.substr(0, 1000));
    // A wrong CRC gives kZipCorrupt whether the target is a file or memory, since it is known only
    // once all the data has been unpacked. Broken or short data gives kZipWriteError for a file
    // and kZipFlate for memory.
    const Case cases[] = {
        {"CRC-32 mismatch, deflated", badCrc, kZipCorrupt, kZipCorrupt},
        {"CRC-32 mismatch, stored", badStoredCrc, kZipCorrupt, kZipCorrupt},
        {"truncated deflate data", truncated, kZipWriteError, kZipFlate},
        {"not deflate data", garbage, kZipWriteError, kZipFlate},
        {"stream shorter than stated", shortStream, kZipWriteError, kZipFlate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second member is good and is read after each failure, to show that one bad member
        // does not spoil the handle or the CZip.
        const std::string path = Write("bad.pkg", BuildZipFixture({c.member, {"ok.txt", "fine"}}));
        ZipHandle zip = OpenZip(path.c_str(), 0, kZipFileName);
        ASSERT_NE(zip, nullptr);
        const std::string target = dir.File("bad.out");
        EXPECT_EQ(UnzipItem(zip, 0, const_cast<char*>(target.c_str()), 0, kZipFileName), c.toFile);
        EXPECT_FALSE(FileExists(target));
        std::string data;
        EXPECT_EQ(ExtractToMemory(zip, 0, data), c.toMemory);
        EXPECT_EQ(ExtractToMemory(zip, 1, data), kZipOk);
        EXPECT_EQ(data, "fine");

        CZip czip;
        ASSERT_TRUE(czip.OpenFile(path));
        EXPECT_FALSE(czip.ExtractFile(c.member.name, target));
        // CZip must report the same code as UnzipItem does for a file target.
        EXPECT_EQ(czip.GetResult(), c.toFile);
        EXPECT_FALSE(FileExists(target));
        EXPECT_TRUE(czip.ExtractFile("OK.TXT", target));
        EXPECT_EQ(ReadFile(target), "fine");
        czip.Close();
        CloseZip(zip);
    }
}

TEST_F(ZipReaderTest, RelativeTargetsStayUnderTheBaseFolder) {
    const std::string path =
        Write("t.pkg", BuildZipFixture({{"a.txt", "A"}, {"skins/", "", 0, 0x10}}));
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    TempDir work;
    // The archive is opened from work and the current folder then changes to dir. Files turning up
    // in work therefore prove that the base was fixed at opening and not looked up at extraction.
    ASSERT_EQ(chdir(work.Path().c_str()), 0);
    ZipHandle zip = OpenZip(path.c_str(), 0, kZipFileName);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0); // the base folder is the one current at opening
    ASSERT_NE(zip, nullptr);

    // Neither x nor x/y exists yet, so extraction has to create the folders on the way.
    char nested[] = "x/y/z.txt";
    EXPECT_EQ(UnzipItem(zip, 0, nested, 0, kZipFileName), kZipOk);
    EXPECT_EQ(ReadFile(work.File("x/y/z.txt")), "A");
    char folder[] = "made/here";
    EXPECT_EQ(UnzipItem(zip, 1, folder, 0, kZipFileName), kZipOk);
    struct stat st;
    EXPECT_EQ(stat(work.File("made/here").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    for (const char* escape : {"../escaped.txt", "x/../../escaped.txt", ".."}) {
        SCOPED_TRACE(escape);
        // What counts is where the path ends up, not how it begins: x/../../escaped.txt goes one
        // folder down and two up, which is one above the base.
        EXPECT_EQ(UnzipItem(zip, 0, const_cast<char*>(escape), 0, kZipFileName), kZipNoFile);
    }
    EXPECT_FALSE(FileExists(dir.File("escaped.txt")));
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    ASSERT_EQ(chdir(previous), 0);
    CloseZip(zip);
}

TEST_F(ZipReaderTest, ExtractToDescriptorAndPieces) {
    const std::string content = Sample(5000);
    const std::string bytes = BuildZipFixture({{"p.bin", content}});
    ZipHandle zip = OpenMemory(bytes);
    ASSERT_NE(zip, nullptr);
    const std::string target = dir.File("fd.out");
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(UnzipItem(zip, 0, &fd, 0, kZipHandle), kZipOk);
    EXPECT_EQ(write(fd, "!", 1), 1); // the caller's descriptor stays open
    close(fd);
    EXPECT_EQ(ReadFile(target), content + "!");

    char buffer[1000];
    std::string collected;
    for (int call = 0; call < 5; ++call) {
        // Five calls of 1000 bytes deliver all 5000, and even the fifth still answers
        // kZipMoreData. The sixth brings no new bytes and answers kZipOk, which is the order
        // ExtractToMemory depends on.
        ASSERT_EQ(UnzipItem(zip, 0, buffer, sizeof buffer, kZipMemory), kZipMoreData);
        collected.append(buffer, sizeof buffer);
    }
    EXPECT_EQ(UnzipItem(zip, 0, buffer, sizeof buffer, kZipMemory), kZipOk);
    EXPECT_EQ(collected, content);
    EXPECT_EQ(UnzipItem(zip, 1, buffer, sizeof buffer, kZipMemory), kZipBadArguments);
    EXPECT_EQ(UnzipItem(zip, 0, buffer, 0, kZipMemory), kZipBadArguments);
    CloseZip(zip);
}

TEST_F(ZipReaderTest, ReadsArchivesOfOurWriter) {
    ZipHandle writer = CreateZip(nullptr, 1 << 20, kZipMemory);
    ASSERT_NE(writer, nullptr);
    const std::string big = Sample(200000);
    ASSERT_EQ(
        ZipAdd(writer, "big.txt", big.data(), static_cast<std::uint32_t>(big.size()), kZipMemory),
        kZipOk);
    ASSERT_EQ(ZipAdd(writer, "packed.zip", "zz", 2, kZipMemory), kZipOk);
    ASSERT_EQ(ZipAdd(writer, "skins", nullptr, 0, kZipFolder), kZipOk);
    void* bytes = nullptr;
    std::uint32_t length = 0;
    ASSERT_EQ(ZipGetMemory(writer, &bytes, &length), kZipOk);
    // Copied before the writer is closed, so the archive read below does not depend on how long
    // the writer's memory lasts.
    const std::string archive(static_cast<const char*>(bytes), length);
    CloseZip(writer);

    ZipHandle zip = OpenMemory(archive);
    ASSERT_NE(zip, nullptr);
    ZipEntry entry;
    ASSERT_EQ(GetZipItem(zip, -1, &entry), kZipOk);
    EXPECT_EQ(entry.index, 3);
    std::string data;
    EXPECT_EQ(ExtractToMemory(zip, 0, data), kZipOk);
    EXPECT_EQ(data, big);
    EXPECT_EQ(ExtractToMemory(zip, 1, data), kZipOk);
    EXPECT_EQ(data, "zz");
    ASSERT_EQ(GetZipItem(zip, 2, &entry), kZipOk);
    // The folder was added as "skins"; the closing slash and the attributes 0x90 are what marks it
    // as a folder when read back.
    EXPECT_STREQ(entry.name, "skins/");
    EXPECT_EQ(entry.attributes, 0x90u);
    CloseZip(zip);
}

// --- CZip and messages ---------------------------------------------------------------------

TEST_F(ZipReaderTest, CZipOnAMissingFile) {
    CZip zip;
    EXPECT_FALSE(zip.OpenFile(dir.File("missing.pkg")));
    EXPECT_EQ(zip.GetResult(), kZipNoFile);
    EXPECT_FALSE(zip.ExtractFile("a.txt", dir.File("a.txt")));
    const std::string path = Write("a.pkg", BuildZipFixture({{"a.txt", "A"}}));
    // A failed open still leaves the object in use: Close has to come before the next attempt,
    // even though no archive was opened.
    EXPECT_FALSE(zip.OpenFile(path)); // refused until closed
    zip.Close();
    EXPECT_TRUE(zip.OpenFile(path));
    EXPECT_EQ(zip.GetCount(), 1);
    EXPECT_FALSE(zip.OpenMemory("x", 1)); // another mode
    zip.Close();
}

TEST_F(ZipReaderTest, CZipClosesTheArchiveWhenItsFileIsLost) {
    const std::string path = Write("a.pkg", BuildZipFixture({{"a.txt", "A"}}));
    CZip zip;
    // Taken before the open, so the one descriptor that appears afterwards must be the reader's
    // own.
    const std::set<int> before = OpenDescriptors();
    ASSERT_TRUE(zip.OpenFile(path));
    std::set<int> added;
    for (int fd : OpenDescriptors()) {
        if (!before.count(fd)) added.insert(fd);
    }
    ASSERT_EQ(added.size(), 1u);
    close(*added.begin()); // the archive's file is gone behind the reader's back

    EXPECT_FALSE(zip.ExtractFile("a.txt", dir.File("a.txt")));
    EXPECT_EQ(zip.GetResult(), kZipFileLost);
    EXPECT_EQ(zip.GetResultText(), "Error: file lose");
    EXPECT_FALSE(zip.ExtractFile("a.txt", dir.File("a.txt"))); // closed now
    // Works without a call to Close, unlike after the failed open in CZipOnAMissingFile, because
    // losing the file made CZip close the archive itself.
    EXPECT_TRUE(zip.OpenFile(path));
    EXPECT_TRUE(zip.ExtractFile("A.TXT", dir.File("a.txt")));
    zip.Close();
}

TEST_F(ZipReaderTest, CZipExtractToMemory) {
    const std::string content = Sample(30000);
    const std::string bytes = BuildZipFixture({{"a.bin", content}, {"empty", "", 0}});
    CZip zip;
    ASSERT_TRUE(zip.OpenMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    std::string data;
    EXPECT_TRUE(zip.ExtractToMemory("A.BIN", data));
    EXPECT_EQ(data, content);
    EXPECT_TRUE(zip.ExtractToMemory("empty", data));
    EXPECT_EQ(data, "");
    EXPECT_FALSE(zip.ExtractToMemory("none", data));
    EXPECT_EQ(zip.GetResult(), kZipNotFound);
    // The failed search left the archive open, so the count is still there; after CloseMemory it
    // becomes -1.
    EXPECT_EQ(zip.GetCount(), 2);
    zip.CloseMemory();
    EXPECT_EQ(zip.GetCount(), -1);
}

TEST(ZipResultTest, MessagesVerbatim) {
    // The texts are compared byte for byte, unusual spellings included, so correcting one here
    // breaks the match.
    const std::pair<ZipResult, const char*> texts[] = {
        {0, "Success"},
        {0x100, "Culdn't duplicate handle"},
        {0x200, "Couldn't create/open file"},
        {0x300, "Failed to allocate memory"},
        {0x400, "Error writing to file"},
        {0x500, "File not found in the zipfile"},
        {0x600, "Still more data to unzip"},
        {0x700, "Zipfile is corrupt or not a zipfile"},
        {0x800, "Error reading file"},
        {0x10000, "Caller: faulty arguments"},
        {0x20000, "Caller: can only get memory of a memory zipfile"},
        {0x30000, "Caller: not enough space allocated for memory zipfile"},
        {0x40000, "Caller: there was a previous error"},
        {0x50000, "Caller: additions to the zip have already been ended"},
        {0x60000, "Zip-bug: the anticipated size turned out wrong"},
        {0x70000, "Caller: the file had already been partially unzipped"},
        {0x80000, "Caller: mixing creation and opening of zip"},
        {0x1000000, "Zip-bug: internal initialisation not completed"},
        {0x2000000, "Zip-bug: trying to seek the unseekable"},
        {0x4000000, "Zip-bug: tried to change mind, but not allowed"},
        {0x5000000, "Zip-bug: an internal error during flation"},
        {0x6000000, "unknown zip result code"},
        {0x12345, "unknown zip result code"},
    };
    for (const auto& [code, text] : texts) {
        char buffer[128];
        EXPECT_EQ(FormatZipMessage(code, buffer, sizeof buffer), std::strlen(text));
        EXPECT_STREQ(buffer, text);
        // This code is the one on which the two functions differ: FormatZipMessage treats it as
        // unknown, while ZipWriterResultText has a text for it, checked after the loop.
        if (code != 0x6000000) {
            EXPECT_EQ(ZipWriterResultText(code), text);
        }
    }
    EXPECT_EQ(ZipWriterResultText(0x6000000), "Error: file lose");

    char small[5];
    // The return value is the length of the full text, 29 characters, however little fits. A
    // buffer of 5 takes four characters and the terminator, and a null buffer of size 0 can be
    // used to ask for the length.
    EXPECT_EQ(FormatZipMessage(0x500, small, sizeof small), 29u);
    EXPECT_STREQ(small, "File");
    EXPECT_EQ(FormatZipMessage(0x500, nullptr, 0), 29u);

    OpenZip("", 0, kZipFileName);
    char last[64];
    // kZipLastResult stands for whatever code the last call left, here the failed open above, and
    // not for a text of its own.
    FormatZipMessage(kZipLastResult, last, sizeof last);
    EXPECT_STREQ(last, "Couldn't create/open file");
}

} // namespace
