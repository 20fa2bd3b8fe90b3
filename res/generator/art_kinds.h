// The drawing routines the art list can name, one per KIND. Adding a kind: write its routine,
// declare it here and list it in art_kinds.cpp.
#pragma once

#include "art_manifest.h"

#include <QImage>

#include <vector>

struct Artwork {
    std::vector<QImage> frames; // one for still pictures; animation frames in order
    int delayMs = 100;          // per frame, for animations
};

using ArtRoutine = bool (*)(const ArtEntry& entry, Artwork& art, QString& error);

// The routine of a kind, or nullptr.
ArtRoutine FindArtRoutine(const QString& kind);

// dialog: a framed card with its labelled areas (dialog_art.cpp).
bool DrawDialogArt(const ArtEntry& entry, Artwork& art, QString& error);
// button: a strip of frames stacked from the top (button_art.cpp).
bool DrawButtonArt(const ArtEntry& entry, Artwork& art, QString& error);
// framepiece: one of the eight pieces of a resizable frame (frame_piece_art.cpp).
bool DrawFramePieceArt(const ArtEntry& entry, Artwork& art, QString& error);
// iconlist: the 16x16 menu icons and emoticons in one strip (icon_list_art.cpp).
bool DrawIconListArt(const ArtEntry& entry, Artwork& art, QString& error);
// spinner, tilerow: small animations (anim_art.cpp).
bool DrawSpinnerArt(const ArtEntry& entry, Artwork& art, QString& error);
bool DrawTileRowArt(const ArtEntry& entry, Artwork& art, QString& error);
// banner: the test server's animated advertising banners (banner_art.cpp).
bool DrawBannerArt(const ArtEntry& entry, Artwork& art, QString& error);
// picture, logo: still pictures for the About box (picture_art.cpp).
bool DrawPictureArt(const ArtEntry& entry, Artwork& art, QString& error);
bool DrawLogoArt(const ArtEntry& entry, Artwork& art, QString& error);
// slider: a slider's channel or thumb (slider_art.cpp).
bool DrawSliderArt(const ArtEntry& entry, Artwork& art, QString& error);
// servericon: the welcome screen's server state icons (server_icon_art.cpp).
bool DrawServerIconArt(const ArtEntry& entry, Artwork& art, QString& error);
// friendicon: the friend tree's group, notice and player pictures (friend_icon_art.cpp).
bool DrawFriendIconArt(const ArtEntry& entry, Artwork& art, QString& error);
// avatarparts: the avatar composer's part sheet (avatar_parts_art.cpp).
bool DrawAvatarPartsArt(const ArtEntry& entry, Artwork& art, QString& error);
// stockicons: the stock portraits and their placeholders in one row (stock_icon_art.cpp).
bool DrawStockIconArt(const ArtEntry& entry, Artwork& art, QString& error);
// checkbox: a check box strip, the box and its caption (check_box_art.cpp).
bool DrawCheckBoxArt(const ArtEntry& entry, Artwork& art, QString& error);
// lobbystuff: the lobby's sprite sheet of table pictures, seats and marks (lobby_art.cpp).
bool DrawLobbyStuffArt(const ArtEntry& entry, Artwork& art, QString& error);
// waitstuff: the waiting room's sheet of table, seat frames and marks (wait_art.cpp).
bool DrawWaitStuffArt(const ArtEntry& entry, Artwork& art, QString& error);
// tablecards: the table's tile sheets by view= (table_tiles_art.cpp).
bool DrawTableTilesArt(const ArtEntry& entry, Artwork& art, QString& error);
// tablestuff: the table's sprite sheet of marks, panels, digits and dice (table_stuff_art.cpp).
bool DrawTableStuffArt(const ArtEntry& entry, Artwork& art, QString& error);
// tabletext: the table's word sheet of glyphs, titles and the action frame (table_text_art.cpp).
bool DrawTableTextArt(const ArtEntry& entry, Artwork& art, QString& error);
// resultboard: the board a finished hand shows over the table (result_board_art.cpp).
bool DrawResultBoardArt(const ArtEntry& entry, Artwork& art, QString& error);
// uploadpicture: the picture upload dialog with its photo frame (upload_picture_art.cpp).
bool DrawUploadPictureArt(const ArtEntry& entry, Artwork& art, QString& error);
// arrowbutton: a button strip with an arrow for its caption; partswitch: a checkable button
// with a lamp lit while checked (profile_art.cpp).
bool DrawArrowButtonArt(const ArtEntry& entry, Artwork& art, QString& error);
bool DrawPartSwitchArt(const ArtEntry& entry, Artwork& art, QString& error);
