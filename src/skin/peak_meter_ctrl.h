// CPeakMeterCtrl: a level meter. A row of bands (channels), each a column of LED cells lit from
// the bottom in three colour zones (or, with the horizontal style, a row lit from the left),
// with an optional peak marker held for some ticks and an optional grid. The owner pushes the
// values in; a periodic timer lets levels and peaks fall back and stops by itself once
// nothing moves any more (the meter still counts as started, and the next values start it
// again).
#pragma once

#include "platform/ui/window.h"

#include <cstdint>
#include <vector>

// Style bit: bands lie horizontally, lit from the left.
constexpr unsigned kPeakMeterHorizontal = 0x0001;

class CPeakMeterCtrl : public platform::Window {
public:
    static constexpr std::uint32_t kTimerDecay = 1;

    struct Band {
        int value = 0;
        int peak = 0;
        int hold = 0; // ticks left before the peak falls
    };

    CPeakMeterCtrl();
    ~CPeakMeterCtrl() override;

    bool Create(unsigned style, const CRect& rect, platform::Window& parent, int controlId);

    void SetBackgroundColor(COLORREF colour);
    void SetBandColors(COLORREF low, COLORREF medium, COLORREF high);
    // With both above 0: the new layout, every band reset to full scale.
    void SetMeterBands(int bands, int leds);
    void SetRange(int medium, int high, int range);
    void GetRange(int* medium, int* high, int* range) const;
    void ShowPeak(bool show, int holdTicks, COLORREF colour);
    void ShowGrid(bool show, COLORREF colour);
    // values[i] for the bands first .. first + count - 1 that exist; false for a negative first
    // or no values.
    bool SetData(const int* values, int first, int count);
    // Starts the decay timer unless one runs; whether one runs.
    bool Start(int intervalMs);
    bool Stop();
    bool IsStarted() const { return started_; }
    // Whether the timer really ticks (a started meter whose levels all settled does not).
    bool IsTicking() const { return ticking_; }

    const std::vector<Band>& Bands() const { return bands_; }
    // One decay step, as each tick runs it; whether any band changed.
    bool DecayStep();
    // Cells per band: the LED count, or a tenth of the range for fewer than two LEDs.
    int CellCount() const;

    // Per-channel saturating arithmetic on a colour.
    static COLORREF AddColor(COLORREF colour, int amount);
    static COLORREF SubtractColor(COLORREF colour, int amount);

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;
    void OnTimer(std::uint32_t id) override;

private:
    // Cells per band and the first cell of the medium and the high zone.
    struct Zones {
        int cells, medium, high;
    };
    void ResetBands();
    Zones CurrentZones() const;
    void PaintCell(const platform::PixelView& surface, const CRect& cell, int index, int lit,
                   const Zones& zones) const;
    void PaintVertical(const platform::PixelView& surface, const CRect& area) const;
    void PaintHorizontal(const platform::PixelView& surface, const CRect& area) const;

    COLORREF background_ = 0x000000;
    COLORREF low_ = 0x00FF00;
    COLORREF medium_ = 0x00FFFF;
    COLORREF high_ = 0x0000FF;
    COLORREF grid_ = 0x202020;
    COLORREF peakColour_ = 0x00FF00;
    int mediumLevel_ = 60;
    int highLevel_ = 80;
    int range_ = 100;
    int bandCount_ = 8;
    int ledCount_ = 8;
    int peakHold_ = 10;
    bool showGrid_ = false;
    bool showPeak_ = true;
    bool horizontal_ = false;
    bool started_ = false;
    bool ticking_ = false;
    int interval_ = 10;
    std::vector<Band> bands_;
};
