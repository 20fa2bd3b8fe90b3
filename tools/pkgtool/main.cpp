// pkgtool: command-line access to package archives.
//
//   pkgtool list ARCHIVE                   a line per member: name TAB size TAB CRC-32 (8 hex)
//   pkgtool extract ARCHIVE MEMBER OUTFILE the member (exact name) into OUTFILE
//   pkgtool create ARCHIVE DIR             every file under DIR, named by its path relative
//                                          to DIR with '/' separators, in sorted order
//
// Exit status 0 on success; on failure one line on stderr and status 1 (2 for bad usage).
// A member whose data does not match its CRC-32 is a failure.

#include "foundation/zip_reader.h"
#include "foundation/zip_writer.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& subject, const std::string& reason) {
    std::fprintf(stderr, "pkgtool: %s: %s\n", subject.c_str(), reason.c_str());
    return 1;
}

std::string ResultText(ZipResult code) {
    char text[128];
    FormatZipMessage(code, text, sizeof text);
    return text;
}

int Usage() {
    std::fprintf(stderr, "usage: pkgtool list ARCHIVE | extract ARCHIVE MEMBER OUTFILE | "
                         "create ARCHIVE DIR\n");
    return 2;
}

int List(const std::string& archive) {
    ZipHandle zip = OpenZip(archive.c_str(), 0, kZipFileName);
    if (!zip) return Fail(archive, ResultText(GetZipLastResult()));
    ZipEntry entry;
    ZipResult result = GetZipItem(zip, -1, &entry);
    const int count = entry.index;
    for (int i = 0; result == kZipOk && i < count; ++i) {
        result = GetZipItem(zip, i, &entry);
        if (result != kZipOk) break;
        std::printf("%s\t%" PRIu32 "\t%08" PRIx32 "\n", entry.name,
                    static_cast<std::uint32_t>(entry.uncompressedSize), entry.crc);
    }
    CloseZip(zip);
    if (result != kZipOk) return Fail(archive, ResultText(result));
    return std::fflush(stdout) == 0 ? 0 : Fail("list", "cannot write the listing");
}

int Extract(const std::string& archive, const std::string& member, const std::string& outfile) {
    ZipHandle zip = OpenZip(archive.c_str(), 0, kZipFileName);
    if (!zip) return Fail(archive, ResultText(GetZipLastResult()));
    int index = -1;
    ZipEntry entry;
    ZipResult result = FindZipItem(zip, member, false, &index, &entry);
    if (result != kZipOk) {
        CloseZip(zip);
        return Fail(member, ResultText(result));
    }
    // An absolute path names exactly the file asked for, wherever the relative one points.
    std::string target = outfile;
    if (target.empty() || target[0] != '/') {
        std::error_code error;
        target = fs::current_path(error).string() + "/" + target;
    }
    result = UnzipItem(zip, index, target.data(), 0, kZipFileName);
    CloseZip(zip);
    if (result == kZipCorrupt) return Fail(member, "data does not match its CRC-32");
    if (result != kZipOk) return Fail(member, ResultText(result));
    return 0;
}

int Create(const std::string& archive, const std::string& folder) {
    std::error_code error;
    std::vector<std::pair<std::string, std::string>> files; // member name, path
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file()) continue;
        files.emplace_back(it->path().lexically_relative(folder).generic_string(),
                           it->path().string());
    }
    if (error) return Fail(folder, error.message());
    if (files.empty()) return Fail(folder, "no files to add");
    std::sort(files.begin(), files.end());

    ZipHandle zip = CreateZip(const_cast<char*>(archive.c_str()), 0, kZipFileName);
    if (!zip) return Fail(archive, ResultText(GetZipLastResult()));
    struct stat self;
    const bool known = ::stat(archive.c_str(), &self) == 0;
    for (const auto& [name, path] : files) {
        struct stat st;
        // The archive may be written inside the folder it packs; it never holds itself.
        if (known && ::stat(path.c_str(), &st) == 0 && st.st_dev == self.st_dev &&
            st.st_ino == self.st_ino) {
            continue;
        }
        const ZipResult result = ZipAdd(zip, name, path.c_str(), 0, kZipFileName);
        if (result != kZipOk) {
            CloseZip(zip);
            ::unlink(archive.c_str());
            return Fail(path, ResultText(result));
        }
    }
    const ZipResult result = CloseZip(zip);
    if (result != kZipOk) {
        ::unlink(archive.c_str());
        return Fail(archive, ResultText(result));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "list" && argc == 3) return List(argv[2]);
    if (command == "extract" && argc == 5) return Extract(argv[2], argv[3], argv[4]);
    if (command == "create" && argc == 4) return Create(argv[2], argv[3]);
    return Usage();
}
