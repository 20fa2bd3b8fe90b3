// CTableAnimator: the short animations played over the table picture while one table command
// is handled (the dice roll, the round title, the centre picture, a claim's action frame, the
// tip arrow, the prompt mark) and the computer players' voices. Every animation draws into an
// overlay of the window (TableOverlays), never into the table picture, and ends by dissolving
// back to it or by hiding the overlay; afterwards the window shows the table picture exactly.
// The dice and the prompt mark stay: the dice until the table repaints their place, the mark
// until it is hidden.
// Each blocks its caller through the host's pauses, which keep messages flowing; each returns
// false when the table went during a pause, and the caller then stops.
#pragma once

#include "platform/core/wintypes.h"
#include "table/table_sheets.h"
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
    // Draws from the skin's sheets (TableSheets::Load).
    CTableAnimator(CTableHost& host, CTablePainter& painter, CQinvarUser* seats,
                   CVoicePack& voices);
    // Draws from the given sheets (those the painter draws from).
    CTableAnimator(CTableHost& host, CTablePainter& painter, CQinvarUser* seats, CVoicePack& voices,
                   const TableSheets& sheets);
    ~CTableAnimator();

    // A computer player's spoken tile (tile != 0) or action (1-11); silent for people.
    void PlayVoice(std::uint16_t userId, TileCode tile, int action);

    // The dice of the roller's seat: with `animate` they bounce for `durationMs` in 20 ms
    // frames, then show the faces (1-6) and their total. A die whose face is out of range is
    // not shown at the end, nor is the total then. The dice and the total stay on the window
    // until the table picture repaints their areas (TableOverlays::Repainted).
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
    // The drawn game's words of reason 1-5 over the table for 1500 ms, then dissolved, with
    // its sound; any other reason shows nothing and still waits.
    bool ShowAbortiveDraw(int reason);
    bool IsPromptMarkShown() const { return m_promptMarkShown; }

    // The dice's last resting places (tests check them against the wind tiles).
    const int* DiceX() const { return m_diceX; }
    const int* DiceY() const { return m_diceY; }

private:
    struct DiceRoll;

    // Dissolves an overlay back to the table picture in nine steps, then hides it.
    bool DissolveOverlay(int overlayId);
    // Shows the part `r` of the table picture as an overlay, to draw into; its id.
    int ShowTableCrop(const CRect& r);
    // Shows an overlay of the size of `r` that is all key colour: what is drawn into it shows.
    int ShowKeyedCanvas(const CRect& r);
    // Hides an overlay and has the window repaint what it covered.
    void HideOverlay(int overlayId);
    // Copies a block of a sheet into a picture, leaving out the key colour.
    static void Blit(CImage* target, const CImage* sheet, int dx, int dy, int sx, int sy, int cx,
                     int cy);
    // A number from 0 to n - 1 from the painter's random numbers.
    int RandomBelow(int n);

    // The dice roll's steps (table_dice.cpp).
    void PlaceDice(DiceRoll& roll, int seat);
    void StepDice(DiceRoll& roll);
    void MoveDiceOffWindTiles(DiceRoll& roll);
    void DrawDie(DiceRoll& roll, int die, int face, int row);
    void ShowDiceTotal(int total);

    CTableHost& m_host;
    CTablePainter& m_painter;
    CQinvarUser* m_seats;
    CVoicePack& m_voices;
    TableSheets m_sheets;
    bool m_tipShown = false;
    bool m_tipRunning = false;
    bool m_promptMarkShown = false;
    int m_promptMarkOverlay = 0;
    int m_diceOverlay = 0;
    int m_diceTotalOverlay = 0;
    int m_diceX[3] = {}, m_diceY[3] = {};
};
