// In-place pixel operations of CDib: two-colour gradients, colour mixing and replacement,
// outlines, mirroring, grey, inversion, the HSL shift and lines.
#include "media/dib.h"

#include "platform/gfx/line_walk.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

struct Channels {
    double b, g, r;
};

Channels ChannelsOf(COLORREF c) {
    return Channels{double(GetBValue(c)), double(GetGValue(c)), double(GetRValue(c))};
}

std::uint8_t ToByte(double v) {
    // Truncation toward zero, as the mix is defined; the clamp only guards rounding at 0 and 255.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

// c2 * t + c1 * (1 - t) per channel.
void Mix(std::uint8_t* p, const Channels& c1, const Channels& c2, double t) {
    p[0] = ToByte(c2.b * t + c1.b * (1 - t));
    p[1] = ToByte(c2.g * t + c1.g * (1 - t));
    p[2] = ToByte(c2.r * t + c1.r * (1 - t));
}

// c1 * w1 + c2 * w2 per channel. The diagonal gradient weighs both colours from 0.5 apart;
// 1 - (0.5 - d) is not always 0.5 + d in doubles, and stored pictures hold these bytes.
void MixWeighted(std::uint8_t* p, const Channels& c1, double w1, const Channels& c2, double w2) {
    p[0] = ToByte(c1.b * w1 + c2.b * w2);
    p[1] = ToByte(c1.g * w1 + c2.g * w2);
    p[2] = ToByte(c1.r * w1 + c2.r * w2);
}

// The RGB channel of an HSL colour for the hue h (degrees, any value).
double HslChannel(double m1, double m2, double h) {
    h = std::fmod(h, 360.0);
    if (h < 0) h += 360.0;
    if (h < 60) return m1 + (m2 - m1) * h / 60;
    if (h < 180) return m2;
    if (h < 240) return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
}

} // namespace

CRect CDib::GradientFill(int left, int top, int right, int bottom, int type, COLORREF c1,
                         COLORREF c2) {
    if (!IsValid()) return CRect();
    const CRect result(left, top, right, bottom);
    if (type < GRADIENT_HORIZONTAL || type > GRADIENT_DIAGONAL) return result;
    const Channels a = ChannelsOf(c1), b = ChannelsOf(c2);
    // Fractions are measured from the image origin, so clipping the loops to the image does
    // not change a single value.
    const int x0 = std::max(left, 0), x1 = std::min(right, width_);
    const int y0 = std::max(top, 0), y1 = std::min(bottom, height_);
    const int hx = right / 2, hy = bottom / 2;
    const double radius = std::sqrt(double(hx) * hx + double(hy) * hy);
    // The slope of the diagonal, in real numbers: an integer slope would lay a wide picture's
    // diagonal flat.
    const double k = right != 0 ? double(bottom) / right : 0.0;
    const double norm = std::sqrt(1 + k * k);
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* p = PixelAddress(x0, y);
        for (int x = x0; x < x1; ++x, p += 3) {
            switch (type) {
            case GRADIENT_HORIZONTAL:
                Mix(p, a, b, double(x) / right);
                break;
            case GRADIENT_VERTICAL:
                Mix(p, a, b, double(y) / bottom);
                break;
            case GRADIENT_RADIAL: {
                // A one-pixel area has no radius: its only pixel is the centre. The plain square
                // root, not hypot: hypot's extra precision moves some bytes by one.
                double d = 0;
                if (radius > 0) {
                    const double u = (x - hx) / radius, v = (y - hy) / radius;
                    d = std::sqrt(u * u + v * v);
                }
                Mix(p, a, b, std::min(d, 1.0));
                break;
            }
            default: {
                const double e = x - hx, f = y - hy;
                const double dist = radius > 0 ? std::fabs(f - k * e) / norm / (2 * radius) : 0;
                // Below-left of the diagonal c1 dominates, above-right c2; half and half on it.
                if (f > k * e) {
                    MixWeighted(p, a, 0.5 + dist, b, 0.5 - dist);
                } else {
                    MixWeighted(p, a, 0.5 - dist, b, 0.5 + dist);
                }
                break;
            }
            }
        }
    }
    return result;
}

CRect CDib::FillGradient(int type, COLORREF c1, COLORREF c2) {
    return GradientFill(0, 0, width_, height_, type, c1, c2);
}

CRect CDib::BlendRect(int x, int y, int cx, int cy, COLORREF c, std::uint8_t percent) {
    if (!IsValid() || !ClipRect(x, y, cx, cy)) return CRect();
    const int p = std::min<int>(percent, 100);
    const int kb = GetBValue(c) * p, kg = GetGValue(c) * p, kr = GetRValue(c) * p;
    for (int row = 0; row < cy; ++row) {
        std::uint8_t* d = PixelAddress(x, y + row);
        for (int i = 0; i < cx; ++i, d += 3) {
            d[0] = static_cast<std::uint8_t>((d[0] * (100 - p) + kb) / 100);
            d[1] = static_cast<std::uint8_t>((d[1] * (100 - p) + kg) / 100);
            d[2] = static_cast<std::uint8_t>((d[2] * (100 - p) + kr) / 100);
        }
    }
    return CRect(x, y, x + cx, y + cy);
}

CRect CDib::ReplaceColor(int x, int y, int cx, int cy, COLORREF from, COLORREF to) {
    if (!IsValid() || !ClipRect(x, y, cx, cy)) return CRect();
    // A "no colour" value is no pixel's colour.
    if (from <= 0xFFFFFF) {
        for (int row = 0; row < cy; ++row) {
            std::uint8_t* d = PixelAddress(x, y + row);
            for (int i = 0; i < cx; ++i, d += 3) {
                if (d[0] != GetBValue(from) || d[1] != GetGValue(from) || d[2] != GetRValue(from)) {
                    continue;
                }
                d[0] = GetBValue(to);
                d[1] = GetGValue(to);
                d[2] = GetRValue(to);
            }
        }
    }
    return CRect(x, y, x + cx, y + cy);
}

CRect CDib::FrameRect(int x, int y, int cx, int cy, COLORREF c, int thickness) {
    if (!IsValid() || !ClipRect(x, y, cx, cy)) return CRect();
    // The bands stay inside the rectangle however thick the frame is asked to be.
    const int t = std::clamp(thickness, 0, std::min(cx, cy));
    FillRect(x, y, cx, t, c);
    FillRect(x, y, t, cy, c);
    FillRect(x + cx - t, y, t, cy, c);
    FillRect(x, y + cy - t, cx, t, c);
    return CRect(x, y, x + cx, y + cy);
}

CRect CDib::FrameRectRounded(int x, int y, int cx, int cy, COLORREF c) {
    if (!IsValid() || cx < 2 || cy < 2) return CRect();
    // The four sides without the corner pixels. (Two one-pixel frames, one a pixel lower and
    // one a pixel narrower, would also draw a second, inner outline.)
    const std::int64_t right = std::int64_t(x) + cx - 1, bottom = std::int64_t(y) + cy - 1;
    if (right > INT_MAX || bottom > INT_MAX) return CRect();
    FillRect(x + 1, y, cx - 2, 1, c);
    FillRect(x + 1, static_cast<int>(bottom), cx - 2, 1, c);
    FillRect(x, y + 1, 1, cy - 2, c);
    FillRect(static_cast<int>(right), y + 1, 1, cy - 2, c);
    if (!ClipRect(x, y, cx, cy)) return CRect();
    return CRect(x, y, x + cx, y + cy);
}

CRect CDib::FlipRect(int x, int y, int cx, int cy, bool horizontal, bool vertical) {
    if (!IsValid() || !ClipRect(x, y, cx, cy)) return CRect();
    const std::unique_ptr<CImage> copy(Clone());
    if (!copy || !copy->IsValid()) return CRect();
    for (int row = 0; row < cy; ++row) {
        const int fromRow = vertical ? y + cy - 1 - row : y + row;
        std::uint8_t* d = PixelAddress(x, y + row);
        for (int i = 0; i < cx; ++i, d += 3) {
            const std::uint8_t* s =
                copy->PixelAddress(horizontal ? x + cx - 1 - i : x + i, fromRow);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
    return CRect(x, y, x + cx, y + cy);
}

CRect CDib::Grayscale(int x, int y, int cx, int cy) {
    if (!IsValid() || !ClipRect(x, y, cx, cy)) return CRect();
    for (int row = 0; row < cy; ++row) {
        std::uint8_t* d = PixelAddress(x, y + row);
        for (int i = 0; i < cx; ++i, d += 3) {
            const auto grey = static_cast<std::uint8_t>(0.299 * d[2] + 0.587 * d[1] + 0.114 * d[0]);
            d[0] = d[1] = d[2] = grey;
        }
    }
    return CRect(x, y, x + cx, y + cy);
}

CRect CDib::InvertRect(int x, int y, int cx, int cy) {
    if (!IsValid() || !ClipRect(x, y, cx, cy)) return CRect();
    for (int row = 0; row < cy; ++row) {
        std::uint8_t* d = PixelAddress(x, y + row);
        for (int i = 0; i < cx * 3; ++i)
            d[i] = static_cast<std::uint8_t>(~d[i]);
    }
    return CRect(x, y, x + cx, y + cy);
}

CRect CDib::InvertAll() {
    return InvertRect(0, 0, width_, height_);
}

void CDib::ShiftHsl(double hue, double lightness, double saturation) {
    if (!IsValid()) return;
    if (!(hue >= 0 && hue <= 360)) hue = 0;
    if (!(lightness >= 0 && lightness <= 1)) lightness = 0.5;
    if (!(saturation >= 0 && saturation <= 1)) saturation = 1;
    double r = lightness, g = lightness, b = lightness;
    if (saturation != 0) {
        const double m2 = lightness <= 0.5 ? lightness * (1 + saturation)
                                           : lightness + saturation - lightness * saturation;
        const double m1 = 2 * lightness - m2;
        r = HslChannel(m1, m2, hue + 120);
        g = HslChannel(m1, m2, hue);
        b = HslChannel(m1, m2, hue - 120);
    }
    const int add[3] = {static_cast<int>(b * 255), static_cast<int>(g * 255),
                        static_cast<int>(r * 255)};
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* d = PixelAddress(0, y);
        for (int x = 0; x < width_; ++x, d += 3) {
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>((d[c] + add[c]) & 0xFF);
        }
    }
}

CRect CDib::DrawLine(int x0, int y0, int x1, int y1, COLORREF c) {
    if (!IsValid()) return CRect();
    x0 = std::clamp(x0, 0, width_);
    x1 = std::clamp(x1, 0, width_);
    y0 = std::clamp(y0, 0, height_);
    y1 = std::clamp(y1, 0, height_);
    platform::WalkLine(CPoint(x0, y0), CPoint(x1, y1), [&](int x, int y) {
        // The clamped ends may lie on the right or bottom edge, one past the last pixel.
        if (x >= width_ || y >= height_) return;
        std::uint8_t* p = PixelAddress(x, y);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
    });
    return CRect(x0, y0, x1, y1);
}
