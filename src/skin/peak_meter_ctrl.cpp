/*
 * Each band holds a level, a peak and a hold count, which SetData raises and a timer lets fall
 * step by step until nothing moves. Painting turns levels into lit cells, coloured by the zone
 * each cell lies in. Two flags describe the timer: started_ means the owner wants decay, ticking_
 * that the timer is really armed. When the bands come to rest the timer is dropped but started_
 * stays set, so the next SetData arms it again.
 */
#include "skin/peak_meter_ctrl.h"

#include "platform/gfx/gdi.h"

#include <algorithm>

using platform::Message;
using platform::PixelView;

namespace {

constexpr int kGridDarken = 15;

// Keeps a shifted channel from wrapping around: 250 + 15 becomes 255, not 9.
std::uint8_t Clamp(int v) {
    return static_cast<std::uint8_t>(std::max(0, std::min(255, v)));
}

COLORREF Shift(COLORREF c, int amount) {
    return RGB(Clamp(GetRValue(c) + amount), Clamp(GetGValue(c) + amount),
               Clamp(GetBValue(c) + amount));
}

} // namespace

CPeakMeterCtrl::CPeakMeterCtrl() {
    ResetBands();
}

CPeakMeterCtrl::~CPeakMeterCtrl() = default;

bool CPeakMeterCtrl::Create(unsigned style, const CRect& rect, platform::Window& parent,
                            int controlId) {
    if (!CreateChild(parent, rect, controlId)) return false;
    horizontal_ = style & kPeakMeterHorizontal;
    // Needed although the constructor did it too: WM_DESTROY empties bands_, so a control made
    // again must get its bands back.
    ResetBands();
    return true;
}

COLORREF CPeakMeterCtrl::AddColor(COLORREF colour, int amount) {
    return Shift(colour, amount);
}

COLORREF CPeakMeterCtrl::SubtractColor(COLORREF colour, int amount) {
    return Shift(colour, -amount);
}

// Levels and peaks start at full scale, so a fresh meter is fully lit until data or decay lowers
// it.
void CPeakMeterCtrl::ResetBands() {
    bands_.assign(static_cast<std::size_t>(std::max(0, bandCount_)),
                  Band{range_, range_, peakHold_});
}

void CPeakMeterCtrl::SetBackgroundColor(COLORREF colour) {
    background_ = colour;
}

void CPeakMeterCtrl::SetBandColors(COLORREF low, COLORREF medium, COLORREF high) {
    low_ = low;
    medium_ = medium;
    high_ = high;
}

// A count of zero or less leaves the old layout in place. Valid counts discard the current levels,
// even if the layout stays the same.
void CPeakMeterCtrl::SetMeterBands(int bands, int leds) {
    if (bands <= 0 || leds <= 0) return;
    bandCount_ = bands;
    ledCount_ = leds;
    ResetBands();
}

// Levels already held are not rescaled; they are read against the new range from the next paint
// on.
void CPeakMeterCtrl::SetRange(int medium, int high, int range) {
    mediumLevel_ = medium;
    highLevel_ = high;
    range_ = range;
}

void CPeakMeterCtrl::GetRange(int* medium, int* high, int* range) const {
    if (medium) *medium = mediumLevel_;
    if (high) *high = highLevel_;
    if (range) *range = range_;
}

// The hold time and colour are stored even when visibility stays the same, but only a switch of
// visibility repaints. A band takes the new hold time when its peak next rises or the bands are
// reset.
void CPeakMeterCtrl::ShowPeak(bool show, int holdTicks, COLORREF colour) {
    peakHold_ = holdTicks;
    peakColour_ = colour;
    if (show == showPeak_) return;
    showPeak_ = show;
    Invalidate();
}

void CPeakMeterCtrl::ShowGrid(bool show, COLORREF colour) {
    grid_ = colour;
    if (show == showGrid_) return;
    showGrid_ = show;
    Invalidate();
}

// The array is indexed by band number, not from its start: first 2 and count 3 read values[2] to
// values[4], so it must reach that far. Entries beyond the last band are ignored. A peak only
// rises here, and its hold restarts when it does.
bool CPeakMeterCtrl::SetData(const int* values, int first, int count) {
    if (first < 0 || !values) return false;
    const bool wasStarted = started_;
    // Start does nothing while started_ is set, so the timer is stopped first; this is what
    // revives a meter whose decay had run out.
    if (wasStarted) Stop();
    for (int i = first; i < first + count && i < static_cast<int>(bands_.size()); ++i) {
        Band& band = bands_[static_cast<std::size_t>(i)];
        band.value = values[i];
        if (band.peak < band.value) {
            band.peak = band.value;
            band.hold = peakHold_;
        }
    }
    if (wasStarted) return Start(interval_);
    // Without the timer no tick will repaint, so the new levels are drawn at once.
    Invalidate();
    UpdateWindow();
    return true;
}

bool CPeakMeterCtrl::Start(int intervalMs) {
    if (started_) return true;
    if (!SetTimer(kTimerDecay, static_cast<unsigned>(std::max(0, intervalMs)))) return false;
    interval_ = intervalMs;
    started_ = true;
    ticking_ = true;
    return true;
}

bool CPeakMeterCtrl::Stop() {
    if (!started_) return false;
    KillTimer(kTimerDecay);
    started_ = false;
    ticking_ = false;
    return true;
}

// One tick lowers a level by one cell's worth and a peak by half of that: range 100 with 10 LEDs
// gives steps of 10 and 5, so a level of 35 goes 25, 15, 5, 0. Below two LEDs the steps are a
// tenth of the range and 5.
bool CPeakMeterCtrl::DecayStep() {
    const bool fewLeds = ledCount_ < 2;
    const int step = fewLeds ? range_ * 10 / 100 : range_ / ledCount_;
    const int peakStep = fewLeds ? 5 : step / 2;
    bool changed = false;
    for (Band& band : bands_) {
        const Band before = band;
        if (band.value > 0) band.value = std::max(0, band.value - step);
        if (band.hold > 0) --band.hold;
        // The peak starts falling in the very tick that brings the hold to 0, so a hold of 2
        // delays it by one tick. A negative hold never reaches 0 and freezes the peak.
        if (band.hold == 0 && band.peak > 0) band.peak = std::max(0, band.peak - peakStep);
        // The hold count matters here: a peak that is merely waiting must keep the timer alive, or
        // it would never fall.
        changed = changed || band.value != before.value || band.peak != before.peak ||
                  band.hold != before.hold;
    }
    return changed;
}

void CPeakMeterCtrl::OnTimer(std::uint32_t id) {
    if (id != kTimerDecay) return;
    // Done even if the step changes nothing, because SetData leaves its repaint to this tick while
    // the timer runs.
    Invalidate();
    if (DecayStep()) return;
    KillTimer(kTimerDecay);
    ticking_ = false;
}

// Below two LEDs the range decides, one cell per ten units: 100 gives 10. The minimum of 1
// protects the divisions by this count.
int CPeakMeterCtrl::CellCount() const {
    const int n = ledCount_ < 2 ? range_ * 10 / 100 : ledCount_;
    return std::max(1, n);
}

// Turns the thresholds into cell indexes: with range 100, 10 cells and thresholds 60 and 80, cells
// 0 to 5 are low, 6 and 7 medium, 8 and 9 high. The range must not be 0, which OnPaint checks
// first.
CPeakMeterCtrl::Zones CPeakMeterCtrl::CurrentZones() const {
    const int n = CellCount();
    return Zones{n, mediumLevel_ * n / range_, highLevel_ * n / range_};
}

// One cell of a band: lit in its zone's colour below the level, else unlit; with the grid, the
// first medium cell and the last cell get a line through their middle across the band.
void CPeakMeterCtrl::PaintCell(const PixelView& surface, const CRect& cell, int index, int lit,
                               const Zones& zones) const {
    const platform::Pen pen{SubtractColor(background_, kGridDarken), 1};
    COLORREF colour = showGrid_ ? grid_ : background_;
    if (index < lit) colour = index < zones.medium ? low_ : index < zones.high ? medium_ : high_;
    platform::Rectangle(surface, cell, pen, colour);
    if (!showGrid_ || (index != zones.medium && index != zones.cells - 1)) return;
    if (horizontal_) {
        const int middle = (cell.left + cell.right) / 2;
        platform::DrawLine(surface, {middle, cell.top}, {middle, cell.bottom}, pen);
    } else {
        const int middle = (cell.top + cell.bottom) / 2;
        platform::DrawLine(surface, {cell.left, middle}, {cell.right, middle}, pen);
    }
}

void CPeakMeterCtrl::OnPaint(const PixelView& surface, const CRect&) {
    const CRect area = GetClientRect();
    platform::Rectangle(surface, area, platform::kNoPen, background_);
    // Without a full scale nothing can be lit.
    if (range_ <= 0 || bands_.empty()) return;
    if (horizontal_)
        PaintHorizontal(surface, area);
    else
        PaintVertical(surface, area);
}

// Cell 0 is at the bottom. Sizes are whole pixels, so a height of 105 with 10 cells leaves 5 rows
// unused at the top.
void CPeakMeterCtrl::PaintVertical(const PixelView& surface, const CRect& area) const {
    const Zones zones = CurrentZones();
    const int n = zones.cells;
    const int cellHeight = area.Height() / n;
    const int bandWidth = area.Width() / static_cast<int>(bands_.size());
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        const Band& band = bands_[b];
        const int left = area.left + static_cast<int>(b) * bandWidth;
        for (int j = 0; j < n; ++j) {
            const int bottom = area.bottom - j * cellHeight;
            CRect cell(left, bottom - cellHeight, left + bandWidth, bottom);
            if (bands_.size() > 1)
                cell = CRect(cell.left + 1, cell.top, cell.right - 1, cell.bottom);
            if (n > 1) cell.top += 1;
            PaintCell(surface, cell, j, band.value * n / range_, zones);
        }
        if (showPeak_) {
            // Scaled to the height the cells really fill, not to the whole area, so the line
            // agrees with them: with 10 cells of 10 pixels and range 100, a peak of 50 lies 50
            // pixels above the bottom.
            const int y = area.bottom - band.peak * (cellHeight * n) / range_;
            platform::DrawLine(surface, {left, y}, {left + bandWidth, y},
                               platform::Pen{peakColour_, 1});
        }
    }
}

void CPeakMeterCtrl::PaintHorizontal(const PixelView& surface, const CRect& area) const {
    const Zones zones = CurrentZones();
    const int n = zones.cells;
    const int cellWidth = area.Width() / n;
    const int count = static_cast<int>(bands_.size());
    const int bandHeight = area.Height() / count;
    // The bands sit on the control's bottom edge; rows left over by the division stay above.
    const int firstTop = area.bottom - count * bandHeight;
    for (int b = 0; b < count; ++b) {
        const int top = firstTop + b * bandHeight;
        for (int j = 0; j < n; ++j) {
            const int left = area.left + j * cellWidth;
            CRect cell(left, top, left + cellWidth, top + bandHeight);
            if (n > 1) cell.left += 1;
            if (count > 1) cell = CRect(cell.left, cell.top + 1, cell.right, cell.bottom - 1);
            // The lit count rounds down: a level of 35 in a range of 100 lights 3 of 10 cells.
            PaintCell(surface, cell, j, bands_[static_cast<std::size_t>(b)].value * n / range_,
                      zones);
        }
    }
}

std::intptr_t CPeakMeterCtrl::OnMessage(const Message& message) {
    if (message.id == platform::WM_DESTROY) {
        // The timer ends before the bands go. With no bands left, SetData stores nothing and
        // OnPaint stops after the background, before dividing by their count.
        Stop();
        bands_.clear();
    }
    return Window::OnMessage(message);
}
