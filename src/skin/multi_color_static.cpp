/*
 * Segments are stored as given and measured only when needed: painting asks for the widths, the
 * widths ask for the style fonts, and both stay cached until something changes. A text change
 * drops the widths through Changed; a font or size change goes through ForgetFonts, which drops
 * the fonts as well. A new background colour goes straight to RepaintAll and keeps both caches.
 * These routes all raise the revision count, so a derived label can tell that an earlier drawing
 * is stale.
 */
#include "skin/multi_color_static.h"

#include "platform/core/text.h"
#include "texts/texts.h"

#include <algorithm>
#include <cstring>

namespace {

// 新細明體
constexpr const char* kDefaultFace = texts::kFontNewMingLiU;
constexpr std::size_t kMaxFaceBytes = 31;

// Takes bits 24 to 26 of the colour word, so the result is 0 to 7 and fits the eight slots of
// styleFonts_: 0x05FFFFFF gives 5, and so does 0x0D000000, because bit 27 is masked off.
int StyleIndex(std::uint32_t colorWord) {
    return static_cast<int>((colorWord >> 24) & 0x7);
}

} // namespace

CMultiColorStatic::CMultiColorStatic() : face_(kDefaultFace) {}

CMultiColorStatic::~CMultiColorStatic() = default;

bool CMultiColorStatic::Create(platform::Window& parent, const CRect& rect, int controlId) {
    if (!CreateChild(parent, rect, controlId)) return false;
    client_ = GetClientRect();
    ForgetFonts();
    RepaintAll();
    return true;
}

bool CMultiColorStatic::SetSegment(int index, const CColorText& segment) {
    if (index < 0 || index > GetSegmentCount() || segment.GetText().empty()) return false;
    if (index == GetSegmentCount()) {
        // Only an append counts against the limit; a full list still accepts replacements.
        if (GetSegmentCount() >= kMaxSegments) return false;
        segments_.push_back(segment);
    } else {
        segments_[static_cast<std::size_t>(index)] = segment;
    }
    Changed();
    return true;
}

CColorText CMultiColorStatic::GetSegment(int index) const {
    if (index < 0 || index >= GetSegmentCount()) return CColorText();
    return segments_[static_cast<std::size_t>(index)];
}

bool CMultiColorStatic::AddText(const char* text, std::uint32_t colorWord, COLORREF background) {
    return AddSegment(CColorText(text, colorWord, background));
}

bool CMultiColorStatic::AddSegment(const CColorText& segment) {
    return SetSegment(GetSegmentCount(), segment);
}

bool CMultiColorStatic::RemoveSegment(int index) {
    if (index < 0 || index >= GetSegmentCount()) return false;
    segments_.erase(segments_.begin() + index);
    Changed();
    return true;
}

void CMultiColorStatic::RemoveAllSegments() {
    segments_.clear();
    Changed();
}

void CMultiColorStatic::SetBackColor(COLORREF colour) {
    back_ = ResolveBackColor(colour);
    RepaintAll();
}

// SetSegment refuses an empty text, so setting one just leaves the label without segments.
void CMultiColorStatic::SetText(const char* text) {
    RemoveAllSegments();
    AddText(text, 0, kUseButtonFace);
}

// The reference is to joined_, which the next call rebuilds; copy the string to keep it longer.
const std::string& CMultiColorStatic::GetText() {
    joined_.clear();
    for (const CColorText& segment : segments_)
        joined_ += segment.GetText();
    return joined_;
}

// The result is the full length even when the copy is cut: "abcdefg" with a size of 5 puts "abcd"
// and a NUL in the buffer and returns 7.
int CMultiColorStatic::GetText(char* buffer, int size) {
    const std::string& joined = GetText();
    if (buffer && size > 0) {
        std::memset(buffer, 0, static_cast<std::size_t>(size));
        std::memcpy(buffer, joined.data(), std::min(joined.size(), std::size_t(size - 1)));
    }
    return static_cast<int>(joined.size());
}

void CMultiColorStatic::SetFont(const platform::Font& font) {
    font_ = font;
    ForgetFonts();
}

void CMultiColorStatic::SetAutoFontHeight(bool on) {
    autoHeight_ = on;
    ForgetFonts();
}

void CMultiColorStatic::SetFontScale(float scale) {
    scale_ = scale;
    ForgetFonts();
}

void CMultiColorStatic::SetFontName(const std::string& big5Face) {
    face_ = std::string(platform::Big5Truncate(big5Face, kMaxFaceBytes));
    ForgetFonts();
}

platform::Font CMultiColorStatic::CreateSegmentFont(const CColorText& segment) const {
    if (!font_) return platform::Font();
    platform::FontRequest request = font_->Request();
    if (autoHeight_)
        request.height = static_cast<int>(static_cast<float>(client_.Height()) * scale_);
    request.face = face_;
    request.weight = segment.IsBold() ? 900 : 400;
    request.italic = segment.IsItalic() != 0;
    request.underline = segment.IsUnderline() != 0;
    return platform::Font(request);
}

// Segments that differ only in colour share one font, since the slot depends on the style bits
// alone. The font is built at first use, and the reference holds until ForgetFonts.
const platform::Font& CMultiColorStatic::StyleFont(std::uint32_t colorWord) {
    std::optional<platform::Font>& font =
        styleFonts_[static_cast<std::size_t>(StyleIndex(colorWord))];
    if (!font) {
        CColorText style;
        style.SetColorStyle(colorWord);
        font = CreateSegmentFont(style);
    }
    return *font;
}

const std::vector<int>& CMultiColorStatic::SegmentWidths() {
    if (widthsValid_) return widths_;
    widths_.clear();
    for (const CColorText& segment : segments_)
        widths_.push_back(StyleFont(segment.GetColorStyle()).MeasureText(segment.GetText()).cx);
    widthsValid_ = true;
    return widths_;
}

int CMultiColorStatic::TotalWidth() {
    const std::vector<int>& widths = SegmentWidths();
    long long total = 0;
    for (int width : widths)
        total += width;
    // Summed in 64 bits and capped, so a full list of very wide segments cannot overflow the int.
    return static_cast<int>(std::min<long long>(total, 1 << 30));
}

void CMultiColorStatic::PaintSegments(const platform::PixelView& surface, const CRect& clip) {
    PaintSegments(surface, clip, Origin());
}

void CMultiColorStatic::PaintSegments(const platform::PixelView& surface, const CRect& clip,
                                      long long origin) {
    const CRect area{std::max(clip.left, 0), std::max(clip.top, 0),
                     std::min(clip.right, client_.right), std::min(clip.bottom, client_.bottom)};
    if (area.IsRectEmpty()) return;
    platform::Rectangle(surface, area, platform::kNoPen, back_);
    // The text band is centred: the font takes the height times the scale.
    const int height = client_.Height();
    // With height 20 and scale 0.5, top is 5 and the band runs from 5 to 15. A scale above 1 makes
    // top negative, and the clip cuts what sticks out.
    const int top = static_cast<int>(static_cast<float>(height) * (1.0f - scale_) / 2.0f);
    const std::vector<int>& widths = SegmentWidths();
    long long x = origin;
    // x advances past skipped segments too, so positions don't depend on the clip. With widths 30
    // and 50, origin 0 and a clip from 40 to 41, the first segment ends at 30 and is skipped, the
    // second is drawn, and x = 80 ends the loop.
    for (std::size_t i = 0; i < segments_.size() && x < area.right; ++i) {
        const long long end = x + widths[i];
        if (end > area.left) {
            const CColorText& segment = segments_[i];
            // kButtonFaceColor in a segment means the label's own background, so such segments
            // follow SetBackColor.
            const COLORREF background =
                segment.GetBackColor() == kButtonFaceColor ? back_ : segment.GetBackColor();
            CRect rect{static_cast<int>(x), top, client_.right, height - top};
            platform::DrawText(surface, StyleFont(segment.GetColorStyle()), segment.GetText(), rect,
                               0, segment.GetTextColor(), background, &area);
        }
        x = end;
    }
}

void CMultiColorStatic::OnPaint(const platform::PixelView& surface, const CRect& dirty) {
    PaintSegments(surface, dirty);
}

std::intptr_t CMultiColorStatic::OnMessage(const platform::Message& message) {
    if (message.id == platform::WM_SIZE) {
        // Automatic font heights come from client_, so a new size makes the cached fonts and
        // widths stale.
        client_ = GetClientRect();
        ForgetFonts();
    }
    return Window::OnMessage(message);
}

void CMultiColorStatic::RepaintAll() {
    ++revision_;
    if (IsCreated()) Invalidate();
}

void CMultiColorStatic::Changed() {
    widthsValid_ = false;
    RepaintAll();
}

void CMultiColorStatic::ForgetFonts() {
    for (std::optional<platform::Font>& font : styleFonts_)
        font.reset();
    Changed();
}
