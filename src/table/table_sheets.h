// The pictures the table draws from, as the skin names them: the stuff sheet and the word sheet
// of [GamesScreen], the icon strip of [System], and the six tile sheets of [Image]. The
// picture cache owns them; a missing one is null and what it would draw is left out.
#pragma once

class CImage;

struct TableSheets {
    CImage* stuff = nullptr;       // [GamesScreen] ImageStuff
    CImage* text = nullptr;        // [GamesScreen] ImageText
    CImage* iconList = nullptr;    // [System] IconListBmp
    CImage* cardUp = nullptr;      // [Image] CardUp: 30x44 upright faces
    CImage* cardDown = nullptr;    // [Image] CardDown: 30x44 lying faces, the back at (180,176)
    CImage* smallUp = nullptr;     // [Image] SmallCardUp: seat 2
    CImage* smallBottom = nullptr; // [Image] SmallCardBottom: pool and horizontal wall sides
    CImage* smallLeft = nullptr;   // [Image] SmallCardLeft: seat 3
    CImage* smallRight = nullptr;  // [Image] SmallCardRight: seat 1 and vertical wall sides

    // Reads every sheet the skin names through the picture cache.
    static TableSheets Load();
};
