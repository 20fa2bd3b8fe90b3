// The texts start-up writes to the error log and shows (Big5).
#pragma once

#include "texts/texts.h"

namespace startup_text {

using texts::kDuplicateRun;
using texts::kNoFolderTemp;
using texts::kNoFolderVoice;
using texts::kNoFolderWallpaper;
using texts::kNoImportantFile;
using texts::kNoPackage;
using texts::kScreenTooSmall;
using texts::kScreenTooSmallLog;

} // namespace startup_text
