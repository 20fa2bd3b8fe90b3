// CTableHost: what the table's drawing and animations ask of the table window. The window
// implements it; tests implement it to count pauses on a virtual clock and record sounds.
#pragma once

#include "platform/core/wintypes.h"
#include "skin/sound_settings.h"

#include <cstdint>
#include <string>

class CGifEx;
class TableOverlays;
struct TableSounds;

class CTableHost {
public:
    virtual ~CTableHost() = default;

    // The window repaints this rectangle of the table picture (and the overlays over it).
    virtual void InvalidateTable(const CRect& rect) = 0;
    // A pause that keeps the program's messages, timers, sockets and painting flowing. False
    // when the table went away during it: the caller then touches nothing of the table.
    virtual bool Pause(std::uint32_t ms) = 0;
    // A pause of `ms` times the program's game speed, rounded toward zero.
    virtual bool PauseScaled(std::uint32_t ms) = 0;

    // Whether the own seat plays automatically.
    virtual bool IsOwnAutoPlay() const = 0;
    // Whether the window is going (nothing is drawn any more).
    virtual bool IsDestroying() const = 0;
    // Whether the result board covers the table: the seat panels wait under it until it goes.
    virtual bool IsResultShowing() const = 0;

    virtual const TableSounds& Sounds() const = 0;
    // Plays a package file once under the switch and at the volume of its kind.
    virtual void PlayTableSound(SoundKind kind, const std::string& path) = 0;
    virtual void StopTableSound(const std::string& path) = 0;

    // The pictures shown over the table picture on the window only (animations, marks).
    virtual TableOverlays& Overlays() = 0;
    // The animation control over a seat's panel picture (animated seat pictures).
    virtual CGifEx* SeatAnimation(int seat) = 0;
};
