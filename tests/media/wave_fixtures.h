// Writers of wave and MIDI files for the sound tests: RIFF chunks put together by hand, so a
// test can make any well-formed or broken file it needs.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wavefixture {

inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline void PutBe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An id, a size and the body, with a pad byte after an odd body.
inline std::string Chunk(const std::string& id, const std::string& body) {
    std::string out = id;
    PutLe(out, static_cast<std::uint32_t>(body.size()), 4);
    out += body;
    if (body.size() & 1) out.push_back('\0');
    return out;
}

inline std::string FmtBody(std::uint16_t tag, int channels, std::uint32_t rate, int bits,
                           int blockAlign = -1) {
    if (blockAlign < 0) blockAlign = channels * bits / 8;
    std::string body;
    PutLe(body, tag, 2);
    PutLe(body, static_cast<std::uint32_t>(channels), 2);
    PutLe(body, rate, 4);
    PutLe(body, rate * static_cast<std::uint32_t>(blockAlign), 4);
    PutLe(body, static_cast<std::uint32_t>(blockAlign), 2);
    PutLe(body, static_cast<std::uint32_t>(bits), 2);
    return body;
}

inline std::string Riff(const std::string& chunks, const std::string& form = "WAVE") {
    std::string out = "RIFF";
    PutLe(out, static_cast<std::uint32_t>(4 + chunks.size()), 4);
    return out + form + chunks;
}

inline std::string Pcm16(const std::vector<std::int16_t>& samples) {
    std::string out;
    for (std::int16_t s : samples)
        PutLe(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

// 8-bit samples (unsigned, silence at 128) of the same 16-bit values, rounded to the nearest.
inline std::string Pcm8(const std::vector<std::int16_t>& samples) {
    std::string out;
    for (std::int16_t s : samples)
        out.push_back(static_cast<char>(std::clamp((s + 32768 + 128) >> 8, 0, 255)));
    return out;
}

// A sine of `frames` frames, the same in every channel, amplitude as a fraction of full scale.
inline std::vector<std::int16_t> Sine(double hertz, double amplitude, int frames, int rate,
                                      int channels = 1) {
    std::vector<std::int16_t> out;
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2 * M_PI * hertz * i / rate);
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<std::int16_t>(std::lround(v)));
    }
    return out;
}

inline std::string PcmWave(int channels, std::uint32_t rate, int bits, const std::string& samples) {
    return Riff(Chunk("fmt ", FmtBody(1, channels, rate, bits)) + Chunk("data", samples));
}

inline std::string ToneWave(double hertz, double amplitude, int frames, int rate = 44100,
                            int channels = 1) {
    return PcmWave(channels, static_cast<std::uint32_t>(rate), 16,
                   Pcm16(Sine(hertz, amplitude, frames, rate, channels)));
}

// G.711 mu-law of a 16-bit sample.
inline std::uint8_t MuLaw(std::int16_t sample) {
    int s = sample;
    const int sign = s < 0 ? 0x80 : 0;
    if (s < 0) s = -s;
    s = std::min(s, 32635) + 0x84;
    int exponent = 7;
    for (int mask = 0x4000; !(s & mask) && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (s >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (exponent << 4) | mantissa));
}

// A mu-law wave (format 7): a format the sound buffers do not take.
inline std::string MuLawWave(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
    std::string fmt = FmtBody(7, 1, rate, 8);
    PutLe(fmt, 0, 2); // no extra bytes
    std::string data;
    for (std::int16_t s : samples)
        data.push_back(static_cast<char>(MuLaw(s)));
    return Riff(Chunk("fmt ", fmt) + Chunk("fact", std::string("\x00\x00\x00\x00", 4)) +
                Chunk("data", data));
}

// A MIDI variable-length quantity.
inline std::string Vlq(std::uint32_t value) {
    std::string out(1, static_cast<char>(value & 0x7F));
    while (value >>= 7)
        out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return out;
}

// A Standard MIDI File of the given tracks (each the raw events of one "MTrk").
inline std::string MidiFile(int format, int division, const std::vector<std::string>& tracks) {
    std::string out = "MThd";
    PutBe(out, 6, 4);
    PutBe(out, static_cast<std::uint32_t>(format), 2);
    PutBe(out, static_cast<std::uint32_t>(tracks.size()), 2);
    PutBe(out, static_cast<std::uint32_t>(division), 2);
    for (const std::string& track : tracks) {
        out += "MTrk";
        PutBe(out, static_cast<std::uint32_t>(track.size()), 4);
        out += track;
    }
    return out;
}

inline std::string TempoEvent(std::uint32_t delta, std::uint32_t microsecondsPerQuarter) {
    std::string out = Vlq(delta) + "\xFF\x51\x03";
    PutBe(out, microsecondsPerQuarter, 3);
    return out;
}

inline std::string EndOfTrack(std::uint32_t delta) {
    return Vlq(delta) + std::string("\xFF\x2F\x00", 3);
}

inline std::string NoteOn(std::uint32_t delta, int key, int velocity, int channel = 0) {
    return Vlq(delta) + std::string{static_cast<char>(0x90 | channel), static_cast<char>(key),
                                    static_cast<char>(velocity)};
}

inline std::string NoteOff(std::uint32_t delta, int key, int channel = 0) {
    return Vlq(delta) +
           std::string{static_cast<char>(0x80 | channel), static_cast<char>(key), '\x40'};
}

} // namespace wavefixture
