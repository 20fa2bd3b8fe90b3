// CTableAnimator: the short animations played over the table picture while one table command
// is handled (the dice roll, the round title, the centre picture, a claim's action frame, the
// tip arrow, the prompt mark) and the computer players' voices. Every animation draws into an
// overlay of the window (TableOverlays), never into the table picture, and ends by dissolving
// back to it or by hiding the overlay; afterwards the window shows the table picture exactly.
// Each blocks its caller through the host's pauses, which keep messages flowing; each returns
// false when the table went during a pause, and the caller then stops.
#pragma once

#include "table/tile_code.h"

#include <cstdint>

class CDib;
class CImage;
class CQinvarUser;
class CTableHost;
class CTablePainter;
class CVoicePack;

class CTableAnimator {
public:
    CTableAnimator(CTableHost& host, CTablePainter& painter, CQinvarUser* seats, CVoicePack& voices);
    ~CTableAnimator();

    // A computer player's spoken tile (tile != 0) or action (1-11); silent for people.
    void PlayVoice(std::uint16_t userId, TileCode tile, int action);

    // The dice of the roller's seat: with `animate` they bounce for `durationMs` in 20 ms
    // frames, then show the faces (1-6) and their total. Faces out of range draw nothing.
    bool RollDice(int seat, const int faces[3], std::uint32_t durationMs, bool largeArea,
                  bool animate);
    // The round and hand title: value = round digit (1-4) x 10 + hand digit (1-4).
    bool ShowRoundTitle(int value);
    // 1 the start of play, 0 the drawn game.
    bool ShowCentrePicture(int variant);
    // Kind 0 chow, 1 pong, 2 kong, 3 listen, 4 win on a discard, 5 self-drawn.
    bool PlayActionAnimation(std::uint16_t userId, int kind, TileCode tile);
    // Points at the own tile for up to `ms`, or until StopTipsHint.
    bool ShowTipsHint(TileCode tile, std::uint32_t ms);
    void StopTipsHint() { m_tipShown = false; }
    bool IsTipsHintShown() const { return m_tipShown; }
    void ShowPromptMark(bool shown);
    bool IsPromptMarkShown() const { return m_promptMarkShown; }

    // The dice's last resting places (tests check them against the wind tiles).
    const int* DiceX() const { return m_diceX; }
    const int* DiceY() const { return m_diceY; }

private:
    // Dissolves an overlay back to the table picture in nine steps, then hides it.
    bool DissolveOverlay(int overlayId);

    CTableHost& m_host;
    CTablePainter& m_painter;
    CQinvarUser* m_seats;
    CVoicePack& m_voices;
    bool m_tipShown = false;
    bool m_promptMarkShown = false;
    int m_promptMarkOverlay = 0;
    int m_diceX[3] = {}, m_diceY[3] = {};
};
