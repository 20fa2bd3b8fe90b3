// The package's wallpaper listed as start-up lists it, for the pictures of the screens drawn on
// it (the waiting room, the game table): copied into a Wallpaper folder that lasts as long as
// the test program, since the image reader keeps its list for good.
#pragma once

#include "media/image_cache.h"
#include "skin/shell_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fixtures {

inline void ListProgramWallpaper() {
    static testsupport::TempDir folder;
    if (!theImageReader.GetWallpapers().empty()) return;
    const std::string wallpaper = g_Pack.GetFile("Wallpaper.bmp");
    ASSERT_FALSE(wallpaper.empty()) << "the package holds no wallpaper";
    std::error_code error;
    std::filesystem::copy_file(wallpaper, folder.File("Wallpaper.bmp"),
                               std::filesystem::copy_options::skip_existing, error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_EQ(theImageReader.ListWallpapers(folder.Path()), 1);
}

} // namespace fixtures
