/*
 * Turns the bytes of a Standard MIDI File into one list of channel events stamped in milliseconds.
 * Parse checks the header, and ReadTrack appends each track's events with absolute ticks to a
 * common list. That list is sorted by tick before TempoMap is built from it, since the map needs
 * its tempo changes in order. The map then converts the ticks of the events and of the latest
 * track end.
 */
#include "platform/audio/midi_song.h"

#include "platform/core/files.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kDefaultTempo = 500000; // microseconds per quarter note: 120 beats a minute

struct TimedEvent {
    // Counted from the start of the track, not from the previous event.
    std::uint64_t tick;
    // Tempo changes travel in the same list so that one sort orders them too; they are left out of
    // the final events.
    bool isTempo;
    std::uint32_t tempo;
    MidiEvent event;
};

std::uint32_t ReadBe(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// A variable-length quantity of at most four bytes.
bool ReadVlq(const std::uint8_t* p, std::size_t size, std::size_t& at, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= size) return false;
        const std::uint8_t b = p[at++];
        // Seven bits a byte, highest first, with the top bit meaning that more follow: 0x81 0x48
        // gives 1 * 128 + 72 = 200.
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    // A fourth byte that still announces another is an error, and the caller ends the track there.
    return false;
}

// Reads one track's events, each with its absolute tick; returns the track's end tick.
std::uint64_t ReadTrack(const std::uint8_t* p, std::size_t size, std::vector<TimedEvent>& out) {
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    std::size_t at = 0;
    while (at < size) {
        std::uint32_t delta = 0;
        if (!ReadVlq(p, size, at, delta) || at >= size) break;
        // Kept apart from tick until the event proves complete, so a truncated event does not
        // lengthen the track.
        const std::uint64_t when = tick + delta;
        const std::uint8_t first = p[at];
        if (first == 0xFF || first == 0xF0 || first == 0xF7) {
            ++at;
            std::uint8_t type = 0;
            if (first == 0xFF) {
                if (at >= size) break;
                type = p[at++];
            }
            std::uint32_t length = 0;
            // Compared with the bytes left rather than added to at, so a huge length cannot
            // overflow.
            if (!ReadVlq(p, size, at, length) || length > size - at) break;
            tick = when;
            // A tempo is three bytes of microseconds per quarter note: 07 A1 20 is 500000.
            if (first == 0xFF && type == 0x51 && length >= 3)
                out.push_back({tick, true, ReadBe(p + at, 3), {}});
            at += length;
            if (first != 0xFF) running = 0; // system-exclusive cancels running status
            if (first == 0xFF && type == 0x2F) break;
            continue;
        }
        // A first byte below 0x80 is already data: the previous status applies and at stays on
        // that byte.
        std::uint8_t status = running;
        if (first & 0x80) {
            if (first >= 0xF0) break; // no other system message belongs in a file
            status = first;
            ++at;
        }
        // Data with no status to apply to: the track ends here.
        if (status == 0) break;
        const std::uint8_t kind = status & 0xF0;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        const std::size_t need = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (size - at < need) break;
        MidiEvent e;
        e.status = status;
        e.data1 = p[at] & 0x7F;
        e.data2 = need == 2 ? (p[at + 1] & 0x7F) : 0;
        at += need;
        running = status;
        tick = when;
        out.push_back({tick, false, 0, e});
    }
    return tick;
}

// Milliseconds at any tick, from the tempo changes in tick order.
class TempoMap {
public:
    TempoMap(std::uint16_t division, const std::vector<TimedEvent>& sorted) {
        if (division & 0x8000) {
            // The high byte is the negated frame rate and the low byte the ticks per frame: 0xE728
            // means 25 frames of 40 ticks, so 1 ms a tick. Such files ignore tempo changes, and
            // segments_ stays empty to mark them.
            const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
            smpteMsPerTick_ = 1000.0 / (framesPerSecond * (division & 0xFF));
            return;
        }
        ticksPerQuarter_ = division;
        // A segment at tick 0 means MsAt finds one at or before whatever tick it is given.
        segments_.push_back({0, 0.0, kDefaultTempo});
        for (const TimedEvent& e : sorted)
            if (e.isTempo && e.tempo > 0)
                segments_.push_back({e.tick, MsAt(e.tick), double(e.tempo)});
    }

    double MsAt(std::uint64_t tick) const {
        if (segments_.empty()) return static_cast<double>(tick) * smpteMsPerTick_;
        auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                   [](std::uint64_t t, const Segment& s) { return t < s.tick; });
        // The last segment starting at or before the tick; of several tempos on one tick, the last
        // applies.
        const Segment& s = *(it - 1);
        // At 480 ticks a quarter and the default tempo, tick 960 is 960 * 500000 / 480 / 1000 =
        // 1000 ms.
        return s.ms + static_cast<double>(tick - s.tick) * s.tempo / ticksPerQuarter_ / 1000.0;
    }

private:
    struct Segment {
        std::uint64_t tick;
        double ms;
        double tempo;
    };
    std::vector<Segment> segments_;
    double ticksPerQuarter_ = 1;
    double smpteMsPerTick_ = 0;
};

bool ValidDivision(std::uint16_t division) {
    if (!(division & 0x8000)) return division != 0;
    const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
    // Either part being zero would make TempoMap divide by zero.
    return framesPerSecond > 0 && (division & 0xFF) != 0;
}

} // namespace

bool MidiSong::Parse(const std::uint8_t* data, std::size_t size) {
    // Cleared first, so bytes that are rejected leave an empty song.
    events_.clear();
    lengthMs_ = 0;
    if (size < 14 || std::string(reinterpret_cast<const char*>(data), 4) != "MThd") return false;
    const std::uint32_t headerLength = ReadBe(data + 4, 4);
    if (headerLength < 6 || headerLength > size - 8) return false;
    const std::uint32_t format = ReadBe(data + 8, 2);
    const auto division = static_cast<std::uint16_t>(ReadBe(data + 12, 2));
    if (format > 2 || !ValidDivision(division)) return false;

    std::vector<TimedEvent> all;
    std::uint64_t endTick = 0;
    int tracks = 0;
    // The header may be longer than the 6 bytes read here, so its stated length locates the first
    // chunk.
    std::size_t at = 8 + headerLength;
    // at never passes size, as available is capped below, so the subtraction cannot wrap.
    while (size - at >= 8) {
        const std::uint32_t length = ReadBe(data + at + 4, 4);
        const std::size_t body = at + 8;
        const std::size_t available = std::min<std::size_t>(length, size - body);
        if (std::string(reinterpret_cast<const char*>(data + at), 4) == "MTrk") {
            endTick = std::max(endTick, ReadTrack(data + body, available, all));
            ++tracks;
        }
        // Chunks of other types are stepped over by their length.
        at = body + available;
    }
    if (tracks == 0) return false;

    // Within a tick, events keep their track order, and the tracks come in file order.
    std::stable_sort(all.begin(), all.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
    const TempoMap tempo(division, all);
    events_.reserve(all.size());
    for (const TimedEvent& e : all) {
        if (e.isTempo) continue;
        events_.push_back(e.event);
        events_.back().ms = tempo.MsAt(e.tick);
    }
    lengthMs_ = tempo.MsAt(endTick);
    return true;
}

bool MidiSong::Load(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    return Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace platform
