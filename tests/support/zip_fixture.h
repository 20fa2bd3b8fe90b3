// Hand-made package archives, byte for byte, for tests that need what our own writer never
// produces: damaged headers, wrong CRCs, leading bytes, long comments, foreign signatures.
//
// BuildZipFixture lays the members out as local header, name, extra field and data each, then
// the central directory and the end record, and reports where every record went, so a test can
// patch single fields afterwards (PutLe16 / PutLe32).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ZipFixtureMember {
    ZipFixtureMember(std::string name_, std::string data_, std::uint16_t method_ = 8,
                     std::uint32_t externalAttributes_ = 0x80000000)
        : name(std::move(name_)), data(std::move(data_)), method(method_),
          externalAttributes(externalAttributes_) {}

    std::string name;
    std::string data;     // the uncompressed bytes
    std::uint16_t method; // 0 stored, 8 deflated (raw, as the package stores it)
    std::uint32_t externalAttributes;
    std::uint32_t dosTime = 0x5A2E6B4F; // 2025-01-14 13:26:30
    std::uint16_t flags = 0;            // bit 3: the local header's CRC and sizes are left 0
    std::string localExtra;
    std::string centralComment;
    std::optional<std::string> compressed; // the data as stored, instead of it computed
    std::optional<std::uint32_t> crc;      // instead of the CRC-32 of data
};

struct ZipFixtureOptions {
    explicit ZipFixtureOptions(std::string leading_ = {}, std::string comment_ = {})
        : leading(std::move(leading_)), comment(std::move(comment_)) {}

    std::string leading;        // bytes in front of the archive
    std::string comment;        // the end record's comment
    bool zipSignatures = false; // use the ordinary ZIP signatures 50 4B 03 04 / 01 02 / 05 06
};

struct ZipFixtureLayout {
    std::vector<std::size_t> local;   // offset of each local header in the built bytes
    std::vector<std::size_t> data;    // offset of each member's data
    std::vector<std::size_t> central; // offset of each central header
    std::size_t end = 0;              // offset of the end record
};

std::string BuildZipFixture(const std::vector<ZipFixtureMember>& members,
                            const ZipFixtureOptions& options = ZipFixtureOptions(),
                            ZipFixtureLayout* layout = nullptr);

// Raw deflate (no zlib header or trailer) and CRC-32, as the package uses them.
std::string RawDeflate(const std::string& data);
std::uint32_t Crc32(const std::string& data);

void PutLe16(std::string& bytes, std::size_t offset, std::uint16_t value);
void PutLe32(std::string& bytes, std::size_t offset, std::uint32_t value);
std::uint16_t GetLe16(const std::string& bytes, std::size_t offset);
std::uint32_t GetLe32(const std::string& bytes, std::size_t offset);

} // namespace testsupport
