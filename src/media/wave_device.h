// A wave device by number (-1, the default device) and whether it can record or play a
// wave's format; and the result codes of the wave device classes with their texts.
#pragma once

#include <string>

class CWave;

constexpr long MMSYSERR_NOERROR = 0;
constexpr long MMSYSERR_ERROR = 1;
constexpr long MMSYSERR_BADDEVICEID = 2;
constexpr long MMSYSERR_INVALHANDLE = 5;
constexpr long MMSYSERR_NODRIVER = 6;
constexpr long MMSYSERR_INVALPARAM = 11;
constexpr long WAVERR_BADFORMAT = 32;

std::string GetWaveErrorText(long error);

class CWaveDevice {
public:
    explicit CWaveDevice(int id = -1) : id_(id) {}
    virtual ~CWaveDevice() = default;

    int GetId() const { return id_; }
    // The program plays and records through one device each: -1 and 0 name it.
    bool IsKnown() const { return id_ == -1 || id_ == 0; }

    // Whether the device opens for the wave's format (uncompressed, 1 or 2 channels of 8 or
    // 16 bits).
    bool CanRecord(const CWave& wave) const;
    bool CanPlay(const CWave& wave) const;

private:
    int id_;
};
