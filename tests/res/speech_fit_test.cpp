// qinvar_speechfit, which fits each spoken line for the package: the quiet ends go, the
// samples become 8-bit, and a file whose chunks lie about their sizes, or that is not 16-bit
// mono, or says nothing, is refused without output.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Used for the inputs and for the expected output alike, so the tool has to keep the sample rate.
constexpr std::uint32_t kRate = 22050;

std::string Program() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/qinvar_speechfit";
}

// Writes the low byte first, as RIFF files need: 22050 is 0x5622 and becomes 22 56 00 00 in four
// bytes. Get is the inverse.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

std::uint32_t Get(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | std::uint8_t(s[at + i]);
    return v;
}

// The claimed size is written as given, whatever the body holds, so a case can lie about it. An
// odd body gets a pad byte that the size leaves out: "abc" with a claim of 3 takes 12 bytes in
// all.
std::string Chunk(const std::string& id, const std::string& body, std::uint32_t claimed) {
    std::string out = id;
    Put(out, claimed, 4);
    out += body;
    if (body.size() & 1) out.push_back('\0');
    return out;
}

// The 16-byte body of a PCM format chunk. One channel of 16 bits gives 44100 bytes a second and 2
// bytes a frame.
std::string Format(int channels, int bits) {
    std::string f;
    Put(f, 1, 2);
    Put(f, std::uint32_t(channels), 2);
    Put(f, kRate, 4);
    Put(f, kRate * std::uint32_t(channels * bits / 8), 4);
    Put(f, std::uint32_t(channels * bits / 8), 2);
    Put(f, std::uint32_t(bits), 2);
    return f;
}

// Quiet, then a tone of `loud` samples, then quiet, as 16-bit samples.
std::string Samples(std::size_t before, std::size_t loud, std::size_t after) {
    std::string pcm;
    for (std::size_t i = 0; i < before + loud + after; ++i) {
        // The quiet parts still swing by up to 40, so the tool has to judge by level; looking for
        // zero samples would not find the ends.
        const bool sounding = i >= before && i < before + loud;
        const double value = sounding ? 12000 * std::sin(static_cast<double>(i) * 0.3)
                                      : 40 * std::sin(static_cast<double>(i) * 0.7);
        Put(pcm, std::uint16_t(std::int16_t(std::lround(value))), 2);
    }
    return pcm;
}

std::string Wave(const std::string& chunks) {
    std::string out = "RIFF";
    // The size counts "WAVE" and the chunks, but not the eight bytes of "RIFF" and the size
    // itself.
    Put(out, std::uint32_t(4 + chunks.size()), 4);
    return out + "WAVE" + chunks;
}

struct Fitted {
    int status = -1;
    std::string output; // empty when no file was written
};

// Needs a new directory for each call, because an out.wav left by an earlier run would be taken
// for this run's output.
Fitted Fit(const testsupport::TempDir& dir, const std::string& input) {
    testsupport::WriteFile(dir.File("in.wav"), input);
    Fitted fitted;
    const std::string command =
        Program() + " " + dir.File("in.wav") + " " + dir.File("out.wav") + " 2>/dev/null";
    // std::system returns a wait status, from which the macro takes the program's exit code.
    fitted.status = WEXITSTATUS(std::system(command.c_str()));
    if (testsupport::FileExists(dir.File("out.wav")))
        fitted.output = testsupport::ReadFile(dir.File("out.wav"));
    return fitted;
}

TEST(SpeechFit, CutsTheQuietEndsAndWrites8BitMono) {
    // Odd and even spans, and a list chunk of odd size before the samples.
    struct Case {
        std::size_t before, loud, after;
        bool listFirst;
    };
    // The first has more quiet than the margin at both ends, the second has none, and the third
    // has a tail of 17 samples, shorter than the margin.
    const Case cases[] = {{2205, 4410, 6615, false}, {0, 1001, 0, true}, {5000, 333, 17, true}};
    // 15 milliseconds, which integer division makes 330 samples.
    const std::size_t margin = kRate * 15 / 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.loud << " " << c.after);
        testsupport::TempDir dir;
        const std::string chunks = (c.listFirst ? Chunk("LIST", "abc", 3) : std::string()) +
                                   Chunk("fmt ", Format(1, 16), 16) +
                                   Chunk("data", Samples(c.before, c.loud, c.after),
                                         std::uint32_t(2 * (c.before + c.loud + c.after)));
        const Fitted fitted = Fit(dir, Wave(chunks));
        ASSERT_EQ(fitted.status, 0);
        const std::string& out = fitted.output;
        // 44 bytes are the RIFF header (12), the format chunk (24) and the data header (8). The
        // fixed offsets below hold only if the list chunk is not copied to the output.
        ASSERT_GE(out.size(), 44u);
        EXPECT_EQ(out.compare(0, 4, "RIFF"), 0);
        EXPECT_EQ(Get(out, 4, 4), out.size() - 8);
        EXPECT_EQ(Get(out, 22, 2), 1u); // mono
        EXPECT_EQ(Get(out, 24, 4), kRate);
        EXPECT_EQ(Get(out, 34, 2), 8u); // bits
        const std::uint32_t size = Get(out, 40, 4);
        EXPECT_EQ(size % 2, 0u);
        EXPECT_EQ(44 + size, out.size());
        // The tone and at most a margin of quiet on each side are kept.
        const std::size_t kept = std::min(c.before, margin) + c.loud + std::min(c.after, margin);
        EXPECT_GE(size, kept - 2);
        EXPECT_LE(size, kept + 2);
        int peak = 0;
        for (std::size_t i = 44; i < out.size(); ++i)
            peak = std::max(peak, std::abs(int(std::uint8_t(out[i])) - 128));
        EXPECT_GE(peak, 40); // 12000 of 32768 is about 47 of 128
        EXPECT_LE(peak, 48);
    }
}

TEST(SpeechFit, RefusesWhatItCannotFit) {
    // 400 samples are 800 bytes, so the cases that claim 800 are truthful about their size and
    // must be refused for their format.
    const std::string samples = Samples(100, 200, 100);
    struct Case {
        const char* what;
        std::string input;
    };
    const Case cases[] = {
        {"not a wave", "RIFX....WAVE"},
        {"too short", "RIFF"},
        {"data longer than the file",
         Wave(Chunk("fmt ", Format(1, 16), 16) + Chunk("data", samples, 0x7FFFFFF0u))},
        {"format longer than the file", Wave(Chunk("fmt ", Format(1, 16), 0xFFFFFFFFu))},
        {"8-bit", Wave(Chunk("fmt ", Format(1, 8), 16) + Chunk("data", samples, 800))},
        {"stereo", Wave(Chunk("fmt ", Format(2, 16), 16) + Chunk("data", samples, 800))},
        {"no format", Wave(Chunk("data", samples, 800))},
        {"no samples", Wave(Chunk("fmt ", Format(1, 16), 16))},
        {"nothing said",
         Wave(Chunk("fmt ", Format(1, 16), 16) + Chunk("data", Samples(500, 0, 500), 2000))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const Fitted fitted = Fit(dir, c.input);
        // Exactly 1 is expected, so neither a success nor another exit code passes as a refusal.
        EXPECT_EQ(fitted.status, 1);
        EXPECT_TRUE(fitted.output.empty());
    }
}

} // namespace
