// qinvar_speechfit: makes a spoken line small enough to pack: the quiet before and after the
// speech is cut (a few milliseconds kept at each end) and the samples become 8-bit.
//
//   qinvar_speechfit IN.wav OUT.wav
//
// IN is a 16-bit mono PCM wave file (what espeak-ng writes); OUT is 8-bit mono PCM at the same
// rate. Exit 0 on success; otherwise one line on stderr and status 1.
#include "mono_wave.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kQuiet = 300;   // |sample| at or below this is silence
constexpr int kMarginMs = 15; // kept before the first and after the last sound

std::uint32_t Le(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(s[at + i]);
    return value;
}

int Fail(const char* what) {
    std::fprintf(stderr, "qinvar_speechfit: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qinvar_speechfit IN.wav OUT.wav\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string wave((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (wave.size() < 12 || wave.compare(0, 4, "RIFF") != 0 || wave.compare(8, 4, "WAVE") != 0)
        return Fail("not a wave file");

    // Walk the chunks for the format and the samples; every size is checked against the file.
    std::uint32_t rate = 0;
    std::size_t dataAt = 0, dataSize = 0;
    bool format = false;
    for (std::size_t at = 12; at + 8 <= wave.size();) {
        const std::uint32_t size = Le(wave, at + 4, 4);
        if (size > wave.size() - at - 8) return Fail("a chunk runs past the end");
        if (wave.compare(at, 4, "fmt ") == 0 && size >= 16) {
            if (Le(wave, at + 8, 2) != 1 || Le(wave, at + 10, 2) != 1 || Le(wave, at + 22, 2) != 16)
                return Fail("not 16-bit mono PCM");
            rate = Le(wave, at + 12, 4);
            format = true;
        } else if (wave.compare(at, 4, "data") == 0) {
            dataAt = at + 8;
            dataSize = size;
        }
        at += 8 + size + (size & 1);
    }
    if (!format || dataAt == 0 || rate == 0) return Fail("no format or no samples");

    std::vector<int> samples(dataSize / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(Le(wave, dataAt + 2 * i, 2));
    const auto loud = [](int s) { return std::abs(s) > kQuiet; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end()) return Fail("nothing is said");
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    const std::size_t margin = rate * kMarginMs / 1000;
    const std::size_t begin = std::max<std::ptrdiff_t>(0, first - samples.begin() - margin);
    const std::size_t end = std::min(samples.size(), std::size_t(last - samples.begin()) + margin);

    std::string pcm;
    for (std::size_t i = begin; i < end; ++i)
        pcm.push_back(static_cast<char>(std::clamp((samples[i] + 32768 + 128) >> 8, 0, 255)));
    if (pcm.size() & 1) pcm.push_back('\x80'); // chunks are padded to even sizes
    const std::string out = wave::Mono(rate, 8, pcm);
    std::ofstream file(argv[2], std::ios::binary);
    if (!file.write(out.data(), static_cast<std::streamsize>(out.size())))
        return Fail("cannot write the output");
    return 0;
}
