// CImageReader: the process-wide cache of pictures taken from the resource package by name,
// and the builder of the waiting room's and the game table's backgrounds from the user's
// wallpapers (the Wallpaper folder beside the program) or, without one, from a random
// two-colour gradient. Main thread only.
//
// The cache asks a file resolver for a readable path of each name: the application sets it
// to the resource package's lookup (extracted copy or loose-file fallback); without one the
// name is taken as the path. A picture is read once per run; a name that fails to load is
// tried again at the next request.
#pragma once

#include "media/dib.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The style argument of MakeWallpaper.
enum WallpaperStyle {
    WALLPAPER_AUTO = 0, // and any value below: placed by the picture's size
    WALLPAPER_TILE = 1,
    WALLPAPER_RESIZE = 2, // resampled to the target size
    WALLPAPER_CENTRE = 3,
    WALLPAPER_SOLID = 4,   // colour 1
    WALLPAPER_GRADIENT = 5 // 5..8: gradient types 0..3 from colour 1 to colour 2
};

class CImageReader {
public:
    using FileResolver = std::function<std::string(const std::string& name)>;

    CImageReader();
    virtual ~CImageReader();
    CImageReader(const CImageReader&) = delete;
    CImageReader& operator=(const CImageReader&) = delete;

    void SetFileResolver(FileResolver resolver) { resolver_ = std::move(resolver); }

    // The cached picture for the name (ASCII letters compared without case), loading the .bmp
    // on first use; null when it cannot be loaded. The cache keeps ownership: the image stays
    // valid until the reader ends.
    CImage* GetImage(const std::string& name);

    // Appends every .jpg, .gif and .bmp file below the folder, sub-folders included; returns
    // how many were added.
    int ListWallpapers(const std::string& folder);
    const std::vector<std::string>& GetWallpapers() const { return wallpapers_; }

    // A new cx by cy background (the caller deletes it); null only when no image of that size
    // can be made. With keepLast, the wallpaper used last time is used again.
    CImage* MakeWallpaper(int cx, int cy, int style, COLORREF colour1, COLORREF colour2,
                          bool keepLast);

private:
    // The picture of one wallpaper file (BMP, JPEG, GIF or PNG), or null when it cannot be
    // decoded.
    std::unique_ptr<CImage> LoadWallpaper(int index) const;

    std::map<std::string, std::unique_ptr<CImage>> images_;
    std::vector<std::string> wallpapers_;
    int lastWallpaper_ = -1;
    FileResolver resolver_;
};

// The program's one picture cache and wallpaper list: the main dialog points it at the resource
// package and lists the wallpapers at start-up; the screens take their pictures from it.
extern CImageReader theImageReader;
