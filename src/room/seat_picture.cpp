/*
 * Draws a seat's picture by its icon type and checks picture bytes before they reach a decoder.
 * DrawSeatPicture picks one helper per type; a helper that returns false leads to Placeholder,
 * which falls back from a strip cell to a plain grey block. Still and animated bytes from the
 * record both pass through IsSeatPictureAcceptable, which reads the declared size and, for a GIF,
 * walks the frames as well. Stills and icons are copied into the target, whereas animations play
 * in the caller's control and leave the target untouched.
 */
#include "room/seat_picture.h"

#include "foundation/crypt_ini_file.h"
#include "media/avatar_composer.h"
#include "media/gif_block_walker.h"
#include "media/gif_ex.h"
#include "media/picture_loader.h"
#include "room/seat_record.h"
#include "skin/shell_services.h"
#include "skin/stock_icons.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int kSize = kSeatPictureSize;
// The white behind a still picture smaller than the block.
constexpr COLORREF kStillBackground = RGB(255, 255, 255);

int BigEndian16(const std::uint8_t* at) {
    return (at[0] << 8) | at[1];
}

// The 64-bit result keeps a value with the top bit set positive: 80 00 00 00 reads as 2147483648
// and can be refused by a plain comparison.
std::int64_t BigEndian32(const std::uint8_t* at) {
    return (std::int64_t(at[0]) << 24) | (at[1] << 16) | (at[2] << 8) | at[3];
}

// The bytes are joined unsigned, so the top one can be shifted without signed overflow; the cast
// then restores the sign. 9C FF FF FF gives -100.
std::int32_t LittleEndian32(const std::uint8_t* at) {
    return static_cast<std::int32_t>(std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) |
                                     (std::uint32_t(at[2]) << 16) | (std::uint32_t(at[3]) << 24));
}

// The frame size of a JPEG: the first start-of-frame marker's, walking the marker segments.
bool JpegSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    std::size_t pos = 2;
    // Four bytes must remain: two for the marker and two for the length read below.
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) return false;
        const std::uint8_t marker = data[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        // These markers stand alone without a length field, so the walk steps over their two
        // bytes.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false; // no frame before the scan
        const std::size_t length = static_cast<std::size_t>(BigEndian16(data + pos + 2));
        if (length < 2) return false;
        // C4, C8 and CC lie inside the start-of-frame range but do not describe a frame.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The length counts its own two bytes, then one of precision, two of height and two of
            // width, hence at least 7. With the marker at 20, height is at 25 and width at 27, so
            // 29 bytes are needed.
            if (length < 7 || pos + 9 > size) return false;
            height = BigEndian16(data + pos + 5);
            width = BigEndian16(data + pos + 7);
            return true;
        }
        // The length leaves out the marker's two bytes: a segment at 2 with length 16 is followed
        // by one at 20.
        pos += 2 + length;
    }
    return false;
}

bool WithinSide(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxSeatPictureSide && height <= kMaxSeatPictureSide;
}

// Every frame of a GIF within the side limit, and all together within the pixel budget.
bool GifFramesAcceptable(const std::uint8_t* data, std::size_t size) {
    GifBlockWalker walker(data, size);
    if (!walker.IsValid()) return false;
    const int screenWidth = walker.ScreenWidth(), screenHeight = walker.ScreenHeight();
    // The logical screen is tested against the upper limit here; zero sizes are caught on the
    // frames, whose sizes are declared separately from it.
    if (screenWidth > kMaxSeatPictureSide || screenHeight > kMaxSeatPictureSide) return false;
    GifBlockWalker::Frame frame;
    std::int64_t pixels = 0;
    int frames = 0;
    while (walker.NextFrame(frame)) {
        if (!frame.isImage) continue;
        if (!WithinSide(frame.width, frame.height)) return false;
        pixels += std::int64_t(frame.width) * frame.height;
        // The sum is tested after each frame, so the walk ends early. Four frames of 1024 x 1024
        // use up the 4194304 pixels exactly, and a fifth of even one pixel is refused.
        if (pixels > kMaxSeatAnimationPixels) return false;
        ++frames;
    }
    return frames > 0;
}

// Copies strip cell `cell` into the block; false when the strip has no such cell.
bool DrawStripCell(CDib& target, CPoint place, int cell) {
    const CImage* strip = StockIconStrip();
    // Cell 3 covers columns 300 to 399 and needs a strip at least 400 wide. The 64-bit product
    // keeps a large cell number from overflowing.
    if (!strip || !strip->IsValid() || cell < 0 || strip->GetHeight() < kSize ||
        (static_cast<std::int64_t>(cell) + 1) * kSize > strip->GetWidth())
        return false;
    target.Blt(strip, place.x, place.y, cell * kSize, 0, kSize, kSize);
    return true;
}

SeatPictureResult Placeholder(CDib& target, CPoint place, int offset) {
    SeatPictureResult result;
    result.kind = SeatPictureKind::Placeholder;
    // A negative icon count gives cell -1, which DrawStripCell refuses, so the grey block is drawn
    // and the result's cell stays -1.
    const int cell = g_nIconCount >= 0 ? g_nIconCount + offset : -1;
    if (DrawStripCell(target, place, cell)) {
        result.cell = cell;
    } else {
        target.FillRect(place.x, place.y, kSize, kSize, kSeatPictureBlank);
    }
    return result;
}

bool DrawAvatar(CDib& target, CPoint place, const std::string& code) {
    if (code.empty()) return false;
    // The composed image is owned here and freed on return, after its pixels have been copied.
    const std::unique_ptr<CImage> avatar(theFaceDIY.ComposeCode(code));
    if (!avatar || !avatar->IsValid()) return false;
    target.Blt(avatar.get(), place.x, place.y, 0, 0, kSize, kSize);
    return true;
}

bool DrawStill(CDib& target, CPoint place, const CQinvarUser& record) {
    const std::uint8_t* bytes = record.PictureBytes();
    const std::size_t size = record.PictureSize();
    // The check has to come before decoding, since it keeps a small file that declares a huge
    // picture from claiming the memory for it.
    if (!bytes || size == 0 || !IsSeatPictureAcceptable(bytes, size)) return false;
    CDib picture;
    if (!LoadPictureMemory(bytes, size, picture)) return false;
    // The block is cleared only once decoding has succeeded. A picture of 60 x 80 then leaves
    // white at its right and bottom instead of older pixels.
    target.FillRect(place.x, place.y, kSize, kSize, kStillBackground);
    target.Blt(&picture, place.x, place.y, 0, 0, kSize, kSize);
    return true;
}

// Both callers get here only after a successful load, so a failed one leaves the control hidden.
void Start(CGifEx& animation, const CRect& place) {
    animation.Move(place);
    animation.Draw();
    animation.Show(true);
}

bool PlayBytes(CGifEx* animation, const CRect& place, const CQinvarUser& record) {
    const std::uint8_t* bytes = record.PictureBytes();
    const std::size_t size = record.PictureSize();
    if (!animation || !bytes || size == 0 || !IsSeatPictureAcceptable(bytes, size)) return false;
    if (!animation->LoadFromBuffer(bytes, size)) return false;
    Start(*animation, place);
    return true;
}

bool PlayDefaultAnimation(CGifEx* animation, const CRect& place, int number) {
    if (!animation) return false;
    // Icon type 103 arrives as number 3 and looks up AnimFile3.
    const std::string name =
        g_ConfigStore.GetString("DefaultAnim", "AnimFile" + std::to_string(number), "");
    if (name.empty()) return false;
    const std::string path = g_Pack.GetFile(name);
    if (path.empty() || !animation->LoadFromFile(path)) return false;
    Start(*animation, place);
    return true;
}

} // namespace

bool ReadDeclaredPictureSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    if (!data) return false;
    if (IsGifData(data, size)) {
        GifBlockWalker walker(data, size);
        if (!walker.IsValid()) return false;
        width = walker.ScreenWidth();
        height = walker.ScreenHeight();
        return true;
    }
    // Once the first two bytes match, JpegSize's answer is final and the other formats are not
    // tried.
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return JpegSize(data, size, width, height);
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature takes 8 bytes and the chunk length 4, so IHDR stands at 12, width at 16 and
    // height at 20, ending at byte 24.
    if (size >= 24 && std::equal(kPng, kPng + 8, data) &&
        std::equal(data + 12, data + 16, "IHDR")) {
        const std::int64_t w = BigEndian32(data + 16), h = BigEndian32(data + 20);
        if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
        const std::int32_t w = LittleEndian32(data + 18), h = LittleEndian32(data + 22);
        // INT32_MIN has no positive counterpart, so negating it would overflow. Other negative
        // heights mark rows stored top-down: -200 is reported as 200. A negative width is passed
        // on and refused by WithinSide.
        if (w == INT32_MIN || h == INT32_MIN) return false;
        width = w;
        height = h < 0 ? -h : h;
        return true;
    }
    return false;
}

bool IsSeatPictureAcceptable(const std::uint8_t* data, std::size_t size) {
    int width = 0, height = 0;
    if (!ReadDeclaredPictureSize(data, size, width, height)) return false;
    if (IsGifData(data, size)) return GifFramesAcceptable(data, size);
    return WithinSide(width, height);
}

SeatPictureResult DrawSeatPicture(CDib& target, CPoint place, const CQinvarUser& record,
                                  CGifEx* animation, const CRect& animationPlace) {
    // This runs before the type is looked at, so an animation from an earlier draw cannot stay
    // over a still picture or placeholder.
    if (animation) {
        animation->Stop();
        animation->Show(false);
    }
    const int type = record.m_byIconType;
    SeatPictureResult result;
    switch (type) {
    case kIconTypeAvatar:
        if (!DrawAvatar(target, place, record.m_strAvatarCode))
            return Placeholder(target, place, kPlaceholderAvatar);
        result.kind = SeatPictureKind::Avatar;
        return result;
    case kIconTypeJpeg:
        if (!DrawStill(target, place, record))
            return Placeholder(target, place, kPlaceholderPicture);
        result.kind = SeatPictureKind::Still;
        return result;
    case kIconTypeGif:
        if (!PlayBytes(animation, animationPlace, record))
            return Placeholder(target, place, kPlaceholderPicture);
        result.kind = SeatPictureKind::Animation;
        return result;
    default:
        break;
    }
    // With 30 stock icons and 5 default animations, type 12 draws cell 12, type 103 plays
    // animation 3 and type 60 gets the placeholder.
    if (type < g_nIconCount) {
        if (!DrawStripCell(target, place, type))
            return Placeholder(target, place, kPlaceholderOther);
        result.kind = SeatPictureKind::Stock;
        result.cell = type;
        return result;
    }
    if (type >= kIconTypeFirstDefaultAnim && type <= 100 + g_nDefaultAnimCount &&
        PlayDefaultAnimation(animation, animationPlace, type - 100)) {
        result.kind = SeatPictureKind::Animation;
        return result;
    }
    return Placeholder(target, place, kPlaceholderOther);
}
