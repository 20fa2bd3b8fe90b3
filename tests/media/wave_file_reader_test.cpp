// The sound engine's wave file reader: which files it takes, and the code for each it refuses.
#include "media/wave_file_reader.h"
#include "support/temp_dir.h"
#include "wave_fixtures.h"

#include <gtest/gtest.h>

using namespace wavefixture;

namespace {

// Gives the 16 common format bytes, then a 2-byte count and the extra bytes themselves. With "ab"
// the body is 16 + 2 + 2 = 20 bytes. The count is always the full size of `extra`, so a caller
// that cuts the result short gets a count larger than what follows it.
std::string NonPcmFormat(std::uint16_t tag, const std::string& extra) {
    std::string body = FmtBody(tag, 1, 8000, 4, 256);
    PutLe(body, static_cast<std::uint32_t>(extra.size()), 2);
    return body + extra;
}

} // namespace

TEST(WaveFileReader, ReadsTheFormatAndSamples) {
    const std::string samples = Pcm16(Sine(1000, 0.5, 64, 22050, 2));
    const std::string file = PcmWave(2, 22050, 16, samples);
    WaveFormatEx format;
    std::vector<std::uint8_t> data;
    ASSERT_EQ(ReadWaveBytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), format,
                            data),
              kWaveOk);
    EXPECT_EQ(format.formatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSec, 22050u);
    // 2 channels of 16 bits make 4 bytes a frame, and 22050 * 4 = 88200.
    EXPECT_EQ(format.avgBytesPerSec, 88200u);
    EXPECT_EQ(format.blockAlign, 4);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_TRUE(format.extra.empty());
    EXPECT_EQ(std::string(data.begin(), data.end()), samples);
}

TEST(WaveFileReader, ResultCodes) {
    const std::string samples = Pcm16(Sine(1000, 0.5, 32, 8000));
    const std::string fmt = Chunk("fmt ", FmtBody(1, 1, 8000, 16));
    const std::string data = Chunk("data", samples);
    // Sizes in the RIFF header count from byte 8, so 30 puts the end at offset 38. The "data"
    // header starts at 12 + 8 + 16 = 36, so only two of its bytes lie within the RIFF chunk,
    // although the file itself holds all of it.
    std::string riffTooSmall = Riff(fmt + data);
    riffTooSmall[4] = 30; // the RIFF chunk ends inside "fmt ", before "data"
    riffTooSmall[5] = riffTooSmall[6] = riffTooSmall[7] = 0;
    std::string huge = Riff(fmt + data);
    // Overwrites the size field just before the samples with 0xFFFFFFF0, stored low byte first.
    // The samples start at offset 44, and 44 + 0xFFFFFFF0 wraps to 28 in 32 bits, so a bounds
    // check that adds in that width would take the chunk for one that fits.
    huge.replace(huge.size() - samples.size() - 4, 4, "\xF0\xFF\xFF\xFF");
    // The 32 samples give 64 data bytes. The cuts follow from the layout: the format body spans
    // bytes 20 to 35, so 30 ends inside it and 36 ends right where the extra count would start.
    // The samples start at 44, so a cut at 60 leaves 16 of the 64.
    const struct {
        const char* name;
        std::string bytes;
        int code;
        std::size_t dataBytes;
        std::size_t extraBytes;
    } cases[] = {
        {"plain PCM", Riff(fmt + data), kWaveOk, 64, 0},
        {"odd chunk before the format, with its pad byte", Riff(Chunk("LIST", "abc") + fmt + data),
         kWaveOk, 64, 0},
        {"data before the format", Riff(data + fmt), kWaveOk, 64, 0},
        {"empty data", Riff(fmt + Chunk("data", "")), kWaveOk, 0, 0},
        {"non-PCM with extra bytes", Riff(Chunk("fmt ", NonPcmFormat(2, "ab")) + data), kWaveOk, 64,
         2},
        {"extensible format",
         Riff(Chunk("fmt ", NonPcmFormat(0xFFFE, std::string(22, 'x'))) + data), kWaveOk, 64, 22},
        {"non-PCM format of 16 bytes has no extra count",
         Riff(Chunk("fmt ", FmtBody(3, 1, 8000, 32)) + data), kWaveOk, 64, 0},
        {"too short to enter", "RIFF", kWaveChunkMissing, 0, 0},
        {"RIFF without its form type", std::string("RIFF\x04\0\0\0WA", 10), kWaveChunkMissing, 0,
         0},
        {"not RIFF", "RIFX" + Riff(fmt + data).substr(4), kWaveNotWave, 0, 0},
        {"not WAVE", Riff(fmt + data, "AVI "), kWaveNotWave, 0, 0},
        {"no format", Riff(data), kWaveChunkMissing, 0, 0},
        {"no data", Riff(fmt), kWaveChunkMissing, 0, 0},
        {"data outside the RIFF chunk", riffTooSmall, kWaveChunkMissing, 0, 0},
        {"format of 14 bytes", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16).substr(0, 14)) + data),
         kWaveNotWave, 0, 0},
        {"extra bytes beyond the format chunk",
         Riff(Chunk("fmt ", NonPcmFormat(2, std::string(40, 'x')).substr(0, 20)) + data),
         kWaveNotWave, 0, 0},
        {"file ends inside the format", Riff(fmt + data).substr(0, 30), kWaveFormatTruncated, 0, 0},
        {"file ends before the extra count",
         Riff(Chunk("fmt ", NonPcmFormat(2, "ab"))).substr(0, 36), kWaveFormatTruncated, 0, 0},
        {"file ends inside the data", Riff(fmt + data).substr(0, 60), kWaveDataTruncated, 0, 0},
        {"data size of almost 4 GB", huge, kWaveDataTruncated, 0, 0},
    };
    for (const auto& c : cases) {
        WaveFormatEx format;
        // Starts with old bytes in the buffer, so a refused file that left them in place would
        // fail the size check below, which expects 0 for each error code.
        std::vector<std::uint8_t> out = {1, 2, 3};
        EXPECT_EQ(ReadWaveBytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                c.bytes.size(), format, out),
                  c.code)
            << c.name;
        EXPECT_EQ(out.size(), c.dataBytes) << c.name;
        EXPECT_EQ(format.extra.size(), c.extraBytes) << c.name;
    }
}

// Ten mono frames of 16 bits give the 20 bytes expected. The lower-case name must fail, which
// needs a file system that tells case apart. The folder is a case of its own because on some
// systems a directory can be opened for reading and fails only later.
TEST(WaveFileReader, ReadsFilesByTheirPath) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("Tone.WAV"), ToneWave(1000, 0.5, 10));
    WaveFormatEx format;
    std::vector<std::uint8_t> data;
    EXPECT_EQ(ReadWaveFile(dir.File("Tone.WAV"), format, data), kWaveOk);
    EXPECT_EQ(data.size(), 20u);
    EXPECT_EQ(ReadWaveFile(dir.File("tone.wav"), format, data), kWaveCannotOpen)
        << "names are not folded";
    EXPECT_EQ(ReadWaveFile(dir.Path(), format, data), kWaveCannotOpen) << "a folder";
}
