/*
 * Decides what becomes of a picture file by its size first and its content second, and turns
 * pictures into the bytes that are stored. The two Examine functions share one path: they get the
 * size, compare it with a limit, read the whole file, test for an animated GIF and otherwise
 * decode a single picture. A chosen picture is scaled to the profile size, while a stored one must
 * already have it. EncodeProfilePicture and WriteProfilePicture then make and save the file, both
 * held to the limit that the caller takes from PictureFileLimit.
 */
#include "profile/picture_upload.h"

#include "foundation/crypt_ini_file.h"
#include "media/gif_block_walker.h"
#include "media/gif_ex.h"
#include "media/image_resample.h"
#include "media/jpeg_codec.h"
#include "media/picture_loader.h"
#include "platform/core/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

constexpr char kPictureUploadSection[] = "System";
constexpr int kLowestQuality = 1, kHighestQuality = 100;

// Reads a file of the given size whole; false when it cannot be read or its size changed.
bool ReadFileOfSize(const std::string& path, std::int64_t size, std::vector<std::uint8_t>& out) {
    // The buffer is allocated from the size given, so callers compare that size with their limit
    // before they call.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.resize(static_cast<std::size_t>(size));
    if (size > 0) in.read(reinterpret_cast<char*>(out.data()), size);
    // A file that shrank fails the count, and one that grew fails the end test. The count has to
    // come first, because peek resets gcount. An empty file passes with an empty buffer.
    return in.gcount() == size && in.peek() == std::ifstream::traits_type::eof();
}

// The picture the bytes hold; of a GIF only its first frame, which is decoded alone so that
// the frames after it cost nothing.
bool DecodeFirstPicture(const std::vector<std::uint8_t>& bytes, CImage& picture) {
    if (!IsGifData(bytes.data(), bytes.size()))
        return LoadPictureMemory(bytes.data(), bytes.size(), picture) != 0;
    GifBlockWalker walker(bytes.data(), bytes.size());
    GifBlockWalker::Frame frame;
    if (!walker.IsValid() || !walker.NextFrame(frame)) return false;
    // The frame is repacked as a GIF of its own, so the general loader sees one picture and not
    // the whole animation.
    const std::vector<std::uint8_t> first = walker.FrameGif(frame);
    return LoadPictureMemory(first.data(), first.size(), picture) != 0;
}

std::unique_ptr<CImage> DecodeToScaled(const std::vector<std::uint8_t>& bytes) {
    CImage picture;
    if (!DecodeFirstPicture(bytes, picture)) return nullptr;
    auto scaled = std::make_unique<CImage>();
    if (!ScaleToProfilePicture(picture, *scaled)) return nullptr;
    return scaled;
}

} // namespace

PictureUploadSettings ReadPictureUploadSettings() {
    PictureUploadSettings settings;
    settings.maxPicture = g_ConfigStore.GetInt(kPictureUploadSection, "MaxPicture", 10240);
    const int quality =
        g_ConfigStore.GetInt(kPictureUploadSection, "PictureQuality", kDefaultPictureQuality);
    // Only the lower end is handled here; a value above 100 passes through and is clamped by
    // EncodeProfilePicture.
    settings.quality = quality < kLowestQuality ? kDefaultPictureQuality : quality;
    return settings;
}

std::int64_t PictureFileLimit(std::int64_t maxPicture) {
    // 10240 stays as it is, 100000 becomes 65535 and -5 becomes 0.
    return std::clamp<std::int64_t>(maxPicture, 0, kMaxSendablePictureBytes);
}

std::string ProfilePictureFile(const std::string& programDir, const std::string& account) {
    return programDir + account + ".img";
}

std::int64_t PictureFileSize(const std::string& path) {
    struct stat status {};
    // A directory or device counts as a failure too. Since -1 is the failure value, an empty file
    // can still report 0.
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<std::int64_t>(status.st_size);
}

bool IsAnimatedGif(const std::uint8_t* data, std::size_t size) {
    if (!IsGifData(data, size)) return false;
    // The frames are counted before any is decoded: a single frame needs no animation control.
    GifBlockWalker walker(data, size);
    if (!walker.IsValid() || walker.CountFrames() < 2) return false;
    CGifEx probe;
    // This decodes the whole animation, which is why ExamineChosenPicture compares the file size
    // with the limit before it calls.
    return probe.LoadFromBuffer(data, size) && probe.IsAnimated();
}

bool ScaleToProfilePicture(const CDib& picture, CImage& out) {
    if (!picture.IsValid()) return false;
    const int side = kProfilePictureSide;
    const int width = picture.GetWidth(), height = picture.GetHeight();
    // A picture that already has the right size is copied, so it loses nothing to resampling.
    if (width == side && height == side) return out.CopyFrom(&picture);
    // The resampler either shrinks both sides or grows neither down. A picture that is larger
    // than the square on one side only is first grown past it on the other.
    std::unique_ptr<CImage> grown;
    const CDib* source = &picture;
    if ((width > side) != (height > side)) {
        // A 200x50 picture is grown to 200x101 and then shrunk to 100x100. The extra pixel puts
        // the short side strictly above the square, so that both sides shrink in the second step.
        // An 80x60 picture skips this and is enlarged directly.
        grown.reset(CreateResized(picture, std::max(width, side + 1), std::max(height, side + 1)));
        if (!grown) return false;
        source = grown.get();
    }
    std::unique_ptr<CImage> scaled(CreateResized(*source, side, side));
    return scaled && out.CopyFrom(scaled.get());
}

ChosenPicture ExamineChosenPicture(const std::string& path, std::int64_t maxPicture) {
    ChosenPicture chosen;
    chosen.fileSize = PictureFileSize(path);
    // The kind starts as Unreadable, so the plain early returns here and after the read report
    // that.
    if (chosen.fileSize < 0) return chosen;
    if (chosen.fileSize > kMaxChosenFileBytes) {
        chosen.kind = ChosenPictureKind::TooLarge;
        return chosen;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadFileOfSize(path, chosen.fileSize, bytes)) return chosen;
    // Only a GIF small enough to be kept is decoded as an animation.
    if (chosen.fileSize < PictureFileLimit(maxPicture) &&
        IsAnimatedGif(bytes.data(), bytes.size())) {
        chosen.kind = ChosenPictureKind::AnimatedGif;
        chosen.bytes = std::move(bytes);
        return chosen;
    }
    // An animated GIF at or above the limit also arrives here and is reduced to its first frame.
    // With a limit of 10240, a GIF of 10239 bytes is kept and one of 10240 becomes a still. The
    // size reported remains that of the chosen file, not of the JPEG made from it later.
    chosen.still = DecodeToScaled(bytes);
    chosen.kind = chosen.still ? ChosenPictureKind::Still : ChosenPictureKind::NotPicture;
    return chosen;
}

StoredPicture ExamineStoredPicture(const std::string& path, std::int64_t maxPicture) {
    StoredPicture stored;
    if (path.empty()) return stored;
    // Remove is set before the checks, so each early return below means that the file goes,
    // including when it is missing or cannot be read. Only the two accepted forms overwrite it.
    stored.kind = StoredPictureKind::Remove;
    stored.fileSize = PictureFileSize(path);
    if (stored.fileSize < 0 || stored.fileSize > PictureFileLimit(maxPicture)) return stored;
    std::vector<std::uint8_t> bytes;
    if (!ReadFileOfSize(path, stored.fileSize, bytes)) return stored;
    if (IsAnimatedGif(bytes.data(), bytes.size())) {
        stored.kind = StoredPictureKind::AnimatedGif;
        stored.bytes = std::move(bytes);
        return stored;
    }
    auto picture = std::make_unique<CImage>();
    // No scaling happens here: a picture of 100x99 is turned down. The format is not restricted to
    // JPEG, so a single-frame GIF of 100x100 counts as a still.
    if (!DecodeFirstPicture(bytes, *picture)) return stored;
    if (picture->GetWidth() != kProfilePictureSide || picture->GetHeight() != kProfilePictureSide)
        return stored;
    stored.kind = StoredPictureKind::Still;
    stored.still = std::move(picture);
    return stored;
}

std::vector<std::uint8_t> EncodeProfilePicture(const CDib& picture, int quality,
                                               std::int64_t limit) {
    if (!picture.IsValid()) return {};
    const CJpeg codec;
    // A picture the size limit would make the dialog delete the next time it opens is made
    // again at a lower quality.
    for (int q = std::clamp(quality, kLowestQuality, kHighestQuality); q >= kLowestQuality; --q) {
        int length = 0;
        float ratio = 0;
        std::vector<std::uint8_t> stream =
            codec.Encode(picture.GetBits(), picture.GetImageSize(), picture.GetWidth(),
                         picture.GetHeight(), q, &length, &ratio);
        // A failed encoding ends the search at once and is not tried again at a lower quality. The
        // check also ensures that the resize below can only shorten the buffer to the length the
        // encoder reported.
        if (length <= 0 || static_cast<std::size_t>(length) > stream.size()) return {};
        stream.resize(static_cast<std::size_t>(length));
        if (static_cast<std::int64_t>(stream.size()) <= limit) return stream;
    }
    return {};
}

bool WriteProfilePicture(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Empty bytes are refused, so the empty result of a failed encoding cannot replace an existing
    // picture.
    if (path.empty() || bytes.empty()) return false;
    return platform::WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
