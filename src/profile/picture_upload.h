// The rules of the personal picture and its file, apart from any window: which chosen file is
// kept as an animated GIF and which becomes a 100x100 still picture, how a still picture is
// scaled and encoded, what a stored picture file must be to stay, and the writing of the file.
//
// Chosen files are untrusted: the size is read before anything else, no file larger than
// kMaxChosenFileBytes is read at all, an animated GIF is only decoded when it is small enough
// to be kept, and the decoders' own limits bound every picture's dimensions and frames.
#pragma once

#include "media/dib.h"
#include "net/body_values.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The picture's side; a still picture is exactly this wide and high.
constexpr int kProfilePictureSide = 100;
// A chosen file larger than this is not read (a 12-megapixel photograph is well below it).
constexpr std::int64_t kMaxChosenFileBytes = std::int64_t(32) << 20;
// The picture travels to the server with a 16-bit length: no picture file may be larger.
constexpr std::int64_t kMaxSendablePictureBytes = 0xFFFF;
// The JPEG quality of a still picture when the store gives none: a 100x100 face stays clear at
// well under the default size limit.
constexpr int kDefaultPictureQuality = 80;

struct PictureUploadSettings {
    std::int64_t maxPicture = 10240;      // "MaxPicture": the picture file's size limit in bytes
    int quality = kDefaultPictureQuality; // "PictureQuality", given to the encoder
};

// The settings from the program-data store's section "System". A quality below 1 (the value
// is missing, 0 or negative) means the default, never the unreadable quality 1.
PictureUploadSettings ReadPictureUploadSettings();

// The byte limit the picture file is held to: the setting, never above what the server can be
// sent, never below 0.
std::int64_t PictureFileLimit(std::int64_t maxPicture);

// "%s%s.img": the program folder (with its trailing separator) and the account.
std::string ProfilePictureFile(const std::string& programDir, const std::string& account);

// The size of a file; -1 when its status cannot be read or it is not a regular file.
std::int64_t PictureFileSize(const std::string& path);

// ---- A file the user chose ----

enum class ChosenPictureKind {
    AnimatedGif, // kept byte for byte
    Still,       // scaled to 100x100, encoded when the dialog ends with OK
    Unreadable,  // no such file, or it cannot be read
    TooLarge,    // larger than kMaxChosenFileBytes: not read
    NotPicture,  // no picture the decoders take (damaged, another format, over their limits)
};

struct ChosenPicture {
    ChosenPictureKind kind = ChosenPictureKind::Unreadable;
    std::int64_t fileSize = 0;
    std::vector<std::uint8_t> bytes; // the file's bytes (AnimatedGif)
    std::unique_ptr<CImage> still;   // 100x100 (Still)
};

// An animated GIF strictly smaller than the limit is kept as it is; a single-frame GIF, a
// larger GIF and every other picture becomes a 100x100 still picture.
ChosenPicture ExamineChosenPicture(const std::string& path, std::int64_t maxPicture);

// True when the bytes are a GIF of more than one frame that the animation control can show.
bool IsAnimatedGif(const std::uint8_t* data, std::size_t size);

// The picture resampled to 100x100, each axis on its own (a wide picture is squeezed, not cut),
// into `out`; false without pixels.
bool ScaleToProfilePicture(const CDib& picture, CImage& out);

// ---- The stored picture file, when the dialog opens ----

enum class StoredPictureKind {
    None,        // no path: nothing to show
    AnimatedGif, // shown animated, icon type 254
    Still,       // a 100x100 picture, icon type 253
    Remove,      // larger than the limit, or neither of the above: the file goes
};

struct StoredPicture {
    StoredPictureKind kind = StoredPictureKind::None;
    std::int64_t fileSize = 0;
    std::vector<std::uint8_t> bytes; // AnimatedGif
    std::unique_ptr<CImage> still;   // Still
};

// A file of exactly the limit stays; one byte more goes.
StoredPicture ExamineStoredPicture(const std::string& path, std::int64_t maxPicture);

// ---- Writing ----

// The 100x100 picture as a baseline JPEG at the quality (clamped 1..100) when it fits the
// limit, else at the highest lower quality that fits; empty when none does or encoding fails.
std::vector<std::uint8_t> EncodeProfilePicture(const CDib& picture, int quality,
                                               std::int64_t limit);

// Replaces the picture file with the bytes whole, or leaves the old file as it was.
bool WriteProfilePicture(const std::string& path, const std::vector<std::uint8_t>& bytes);
