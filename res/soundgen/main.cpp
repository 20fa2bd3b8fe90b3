// qinvar_soundgen: makes every sound a sound list names into an output folder: short wave
// effects synthesised from decaying tones, and MIDI songs for the background music.
//
//   qinvar_soundgen SOUND_LIST OUT_DIR
//
// Exit 0 on success; otherwise one line on stderr per problem and status 1.
#include "mono_wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kDivision = 480; // MIDI ticks a beat
constexpr double kPi = 3.14159265358979323846;

using Params = std::map<std::string, std::string>;

struct Note {
    int pitch; // MIDI number, -1 a rest
    double length;
};

void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutBe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

double Number(const Params& p, const std::string& key, double fallback) {
    const auto it = p.find(key);
    return it == p.end() ? fallback : std::stod(it->second);
}

// "PITCH/LENGTH,..." with "r" for a rest.
std::vector<Note> Notes(const Params& p, const std::string& key) {
    std::vector<Note> notes;
    const auto it = p.find(key);
    if (it == p.end()) return notes;
    std::stringstream list(it->second);
    std::string item;
    while (std::getline(list, item, ',')) {
        const std::size_t slash = item.find('/');
        if (slash == std::string::npos) throw std::runtime_error("note without length: " + item);
        const std::string pitch = item.substr(0, slash);
        notes.push_back({pitch == "r" ? -1 : std::stoi(pitch), std::stod(item.substr(slash + 1))});
    }
    return notes;
}

double Hertz(int pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

// A tone with a soft start and an exponential decay, plus a quieter octave for brightness.
void AddTone(std::vector<double>& out, std::size_t at, double hz, double ms, double level) {
    const std::size_t frames = static_cast<std::size_t>(ms * kRate / 1000);
    if (out.size() < at + frames) out.resize(at + frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, static_cast<double>(i) / (0.002 * kRate));
        const double decay = std::exp(-5.0 * static_cast<double>(i) / static_cast<double>(frames));
        const double wave = std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t);
        out[at + i] += level * attack * decay * wave / 1.3;
    }
}

std::string WaveFile(const std::vector<double>& samples) {
    std::string pcm;
    for (double s : samples) {
        const double clipped = std::max(-1.0, std::min(1.0, s));
        PutLe(pcm, static_cast<std::uint16_t>(static_cast<std::int16_t>(clipped * 32000)), 2);
    }
    return wave::Mono(kRate, 16, pcm);
}

std::string Tick(const Params& p) {
    std::vector<double> samples;
    AddTone(samples, 0, Number(p, "hz", 2000), Number(p, "ms", 30), Number(p, "level", 50) / 100);
    return WaveFile(samples);
}

std::string Chime(const Params& p) {
    std::vector<double> samples;
    std::size_t at = 0;
    const double level = Number(p, "level", 50) / 100;
    for (const Note& n : Notes(p, "notes")) {
        // Each note rings on past the next one's start, as a bell does.
        if (n.pitch >= 0) AddTone(samples, at, Hertz(n.pitch), n.length * 2.5, level);
        at += static_cast<std::size_t>(n.length * kRate / 1000);
    }
    return WaveFile(samples);
}

// A tile or a die striking the table: a burst of noise that dies within a few milliseconds
// over a short knock at hz=. hits= strikes ms= apart (each gap varied a little, as a rolling
// die's are), level= 0-100. The noise comes from a fixed generator, so every build is alike.
std::string Clack(const Params& p) {
    const int hits = static_cast<int>(Number(p, "hits", 1));
    const double spacing = Number(p, "ms", 60), hz = Number(p, "hz", 1000);
    const double level = Number(p, "level", 50) / 100;
    std::uint32_t seed = 12345;
    const auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2 - 1;
    };
    std::vector<double> samples;
    std::size_t at = 0;
    for (int h = 0; h < hits; ++h) {
        const double strength = level * (1.0 - 0.5 * h / std::max(1, hits));
        AddTone(samples, at, hz, 45, strength * 0.6);
        const std::size_t burst = static_cast<std::size_t>(0.012 * kRate);
        if (samples.size() < at + burst) samples.resize(at + burst);
        for (std::size_t i = 0; i < burst; ++i)
            samples[at + i] += strength * noise() *
                               std::exp(-6.0 * static_cast<double>(i) / static_cast<double>(burst));
        at += static_cast<std::size_t>(spacing * (0.7 + 0.6 * (noise() + 1) / 2) * kRate / 1000);
    }
    return WaveFile(samples);
}

std::string Silence(const Params& p) {
    return WaveFile(
        std::vector<double>(static_cast<std::size_t>(Number(p, "ms", 40) * kRate / 1000)));
}

std::string Vlq(std::uint32_t value) {
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while (value >>= 7)
        bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return bytes;
}

struct Event {
    std::uint32_t tick;
    std::string bytes;
};

// The notes of one channel as timed note-on and note-off events.
void AddVoice(std::vector<Event>& events, const std::vector<Note>& notes, int channel,
              int velocity) {
    std::uint32_t tick = 0;
    for (const Note& n : notes) {
        const std::uint32_t length = static_cast<std::uint32_t>(n.length * kDivision);
        if (n.pitch >= 0) {
            events.push_back({tick,
                              {static_cast<char>(0x90 | channel), static_cast<char>(n.pitch),
                               static_cast<char>(velocity)}});
            // Released a little early, so repeated pitches are heard apart.
            events.push_back({tick + length * 9 / 10,
                              {static_cast<char>(0x80 | channel), static_cast<char>(n.pitch), 0}});
        }
        tick += length;
    }
}

std::string Song(const Params& p) {
    std::vector<Event> events;
    const std::uint32_t tempo = static_cast<std::uint32_t>(60000000 / Number(p, "tempo", 90));
    std::string tempoBytes = "\xFF\x51\x03";
    PutBe(tempoBytes, tempo, 3);
    events.push_back({0, tempoBytes});
    events.push_back({0, {'\xC0', static_cast<char>(Number(p, "program", 0))}});
    events.push_back({0, {'\xC1', static_cast<char>(Number(p, "bassprogram", 32))}});
    AddVoice(events, Notes(p, "melody"), 0, 96);
    AddVoice(events, Notes(p, "bass"), 1, 70);
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    std::string track;
    std::uint32_t last = 0;
    for (const Event& e : events) {
        track += Vlq(e.tick - last) + e.bytes;
        last = e.tick;
    }
    track += Vlq(kDivision) + std::string("\xFF\x2F\x00", 3); // a beat of quiet, then the end
    std::string out = "MThd";
    PutBe(out, 6, 4);
    PutBe(out, 0, 2);
    PutBe(out, 1, 2);
    PutBe(out, kDivision, 2);
    out += "MTrk";
    PutBe(out, static_cast<std::uint32_t>(track.size()), 4);
    return out + track;
}

std::string Make(const std::string& kind, const Params& p) {
    if (kind == "tick") return Tick(p);
    if (kind == "chime") return Chime(p);
    if (kind == "silence") return Silence(p);
    if (kind == "clack") return Clack(p);
    if (kind == "song") return Song(p);
    throw std::runtime_error("unknown kind " + kind);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qinvar_soundgen SOUND_LIST OUT_DIR\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "qinvar_soundgen: cannot read %s\n", argv[1]);
        return 1;
    }
    int failures = 0;
    std::string line;
    while (std::getline(list, line)) {
        std::stringstream words(line);
        std::string file, kind, word;
        if (!(words >> file) || file[0] == '#' || !(words >> kind)) continue;
        Params params;
        while (words >> word) {
            const std::size_t eq = word.find('=');
            if (eq != std::string::npos) params[word.substr(0, eq)] = word.substr(eq + 1);
        }
        const std::string path = std::string(argv[2]) + "/" + file;
        try {
            const std::string bytes = Make(kind, params);
            std::ofstream out(path, std::ios::binary);
            if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
                throw std::runtime_error("cannot write");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "qinvar_soundgen: %s: %s\n", file.c_str(), e.what());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
