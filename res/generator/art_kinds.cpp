/*
 * Turns the KIND word of an art list entry into the function that draws it, through one fixed
 * lookup table.
 */
#include "art_kinds.h"

#include <map>

ArtRoutine FindArtRoutine(const QString& kind) {
    // Built on the first call and shared by later ones. Declaring a routine in the header is not
    // enough: without a row here its kind stays unknown.
    static const std::map<QString, ArtRoutine> routines = {
        {QStringLiteral("dialog"), DrawDialogArt},
        {QStringLiteral("button"), DrawButtonArt},
        {QStringLiteral("framepiece"), DrawFramePieceArt},
        {QStringLiteral("iconlist"), DrawIconListArt},
        {QStringLiteral("spinner"), DrawSpinnerArt},
        {QStringLiteral("tilerow"), DrawTileRowArt},
        {QStringLiteral("picture"), DrawPictureArt},
        {QStringLiteral("banner"), DrawBannerArt},
        {QStringLiteral("logo"), DrawLogoArt},
        {QStringLiteral("slider"), DrawSliderArt},
        {QStringLiteral("servericon"), DrawServerIconArt},
        {QStringLiteral("friendicon"), DrawFriendIconArt},
        {QStringLiteral("avatarparts"), DrawAvatarPartsArt},
        {QStringLiteral("stockicons"), DrawStockIconArt},
        {QStringLiteral("lobbystuff"), DrawLobbyStuffArt},
        {QStringLiteral("checkbox"), DrawCheckBoxArt},
        {QStringLiteral("waitstuff"), DrawWaitStuffArt},
        {QStringLiteral("tablecards"), DrawTableTilesArt},
        {QStringLiteral("tablestuff"), DrawTableStuffArt},
        {QStringLiteral("tabletext"), DrawTableTextArt},
        {QStringLiteral("resultboard"), DrawResultBoardArt},
        {QStringLiteral("uploadpicture"), DrawUploadPictureArt},
        {QStringLiteral("arrowbutton"), DrawArrowButtonArt},
        {QStringLiteral("partswitch"), DrawPartSwitchArt},
    };
    // The match is exact and case matters: "spinner" finds DrawSpinnerArt, while "Spinner" gives
    // nullptr, so test the result before calling through it.
    const auto found = routines.find(kind);
    return found == routines.end() ? nullptr : found->second;
}
