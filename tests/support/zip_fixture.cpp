/*
 * Builds archives in memory as one growing string, so that every record's offset is simply the
 * string's length when the record begins. Member data is prepared first, then written behind the
 * local headers, and the central directory and end record follow from the sizes and offsets
 * gathered on the way. The Put and Get helpers patch or read single little-endian fields of the
 * result.
 */
#include "support/zip_fixture.h"

#include <zlib.h>

#include <stdexcept>

namespace testsupport {

namespace {

// Low byte first whatever the host's order: 0x0B17 becomes 17 0B.
void Append16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Append32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

std::string RawDeflate(const std::string& data) {
    z_stream stream{};
    // Negative window bits make zlib leave out its header and trailer.
    if (deflateInit2(&stream, 8, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // deflateBound is large enough for the whole output, so a single Z_FINISH call must reach the
    // stream's end.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    const int z = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Checked only after deflateEnd, so a failure does not leak the stream.
    if (z != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

std::uint32_t Crc32(const std::string& data) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string BuildZipFixture(const std::vector<ZipFixtureMember>& members,
                            const ZipFixtureOptions& options, ZipFixtureLayout* layout) {
    const char* local = options.zipSignatures ? "PK\x03\x04" : "\x61\x5C\x23\x24";
    const char* central = options.zipSignatures ? "PK\x01\x02" : "\x61\x5C\x21\x22";
    const char* end = options.zipSignatures ? "PK\x05\x06" : "\x61\x5C\x25\x26";

    ZipFixtureLayout places;
    std::string out = options.leading;
    std::vector<std::string> stored;
    for (const ZipFixtureMember& m : members) {
        // Given bytes win over the method; without them only method 8 is deflated, and any other
        // method stores the data unchanged. The sizes are needed before the data is written.
        stored.push_back(m.compressed ? *m.compressed
                                      : (m.method == 8 ? RawDeflate(m.data) : m.data));
    }
    std::vector<std::uint32_t> offsets;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const ZipFixtureMember& m = members[i];
        const bool descriptor = (m.flags & 8) != 0;
        const std::uint32_t crc = m.crc ? *m.crc : Crc32(m.data);
        places.local.push_back(out.size());
        // Recorded offsets count from the archive's start, the reported places from the string's
        // start: with 10 leading bytes the first member has offset 0 but place 10.
        offsets.push_back(static_cast<std::uint32_t>(out.size() - options.leading.size()));
        out.append(local, 4);
        Append16(out, 20);
        Append16(out, m.flags);
        Append16(out, m.method);
        Append32(out, m.dosTime);
        Append32(out, descriptor ? 0 : crc);
        Append32(out, descriptor ? 0 : static_cast<std::uint32_t>(stored[i].size()));
        Append32(out, descriptor ? 0 : static_cast<std::uint32_t>(m.data.size()));
        Append16(out, static_cast<std::uint16_t>(m.name.size()));
        Append16(out, static_cast<std::uint16_t>(m.localExtra.size()));
        out += m.name;
        out += m.localExtra;
        // The fixed header takes 30 bytes, so a 5-letter name without extra field puts the data 35
        // bytes after the header's start.
        places.data.push_back(out.size());
        out += stored[i];
    }
    const std::size_t centralStart = out.size();
    for (std::size_t i = 0; i < members.size(); ++i) {
        const ZipFixtureMember& m = members[i];
        places.central.push_back(out.size());
        out.append(central, 4);
        Append16(out, 0x0B17);
        Append16(out, 20);
        Append16(out, m.flags);
        Append16(out, m.method);
        Append32(out, m.dosTime);
        // The central directory carries the CRC and sizes even when bit 3 left them 0 in the local
        // header.
        Append32(out, m.crc ? *m.crc : Crc32(m.data));
        Append32(out, static_cast<std::uint32_t>(stored[i].size()));
        Append32(out, static_cast<std::uint32_t>(m.data.size()));
        Append16(out, static_cast<std::uint16_t>(m.name.size()));
        // No extra field here: localExtra goes into the local header only.
        Append16(out, 0);
        Append16(out, static_cast<std::uint16_t>(m.centralComment.size()));
        Append16(out, 0);
        Append16(out, 0);
        Append32(out, m.externalAttributes);
        Append32(out, offsets[i]);
        out += m.name;
        out += m.centralComment;
    }
    places.end = out.size();
    out.append(end, 4);
    Append16(out, 0);
    Append16(out, 0);
    Append16(out, static_cast<std::uint16_t>(members.size()));
    Append16(out, static_cast<std::uint16_t>(members.size()));
    // Directory size, then its offset without the leading bytes; with no members the size is 0.
    Append32(out, static_cast<std::uint32_t>(places.end - centralStart));
    Append32(out, static_cast<std::uint32_t>(centralStart - options.leading.size()));
    Append16(out, static_cast<std::uint16_t>(options.comment.size()));
    out += options.comment;
    if (layout) *layout = places;
    return out;
}

// Overwrites in place and never grows the string: at() throws for an offset past the end.
void PutLe16(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<char>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<char>(value >> 8);
}

void PutLe32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint16_t GetLe16(const std::string& bytes, std::size_t offset) {
    // Without the unsigned cast a byte such as 0xFF could turn negative and spoil the high bits.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(offset)) |
                                      (static_cast<unsigned char>(bytes.at(offset + 1)) << 8));
}

std::uint32_t GetLe32(const std::string& bytes, std::size_t offset) {
    std::uint32_t v = 0;
    // Starts at the highest byte: 50 4B 03 04 gives 0x04034B50.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes.at(offset + i));
    return v;
}

} // namespace testsupport
