/*
 * Collects captured audio on a worker thread. Open readies the device, Start launches Record, and
 * Record polls the device and hands full blocks to Append, which stores them and reports band
 * levels. Stop ends the worker and appends the remainder, while Reset discards what the device
 * still holds. One mutex guards the block list, byte count, levels and stop flag.
 */
#include "media/wave_in.h"

#include <chrono>

CWaveIn::CWaveIn() {
    wave_.BuildFormat(1, 22050, 16);
}

CWaveIn::~CWaveIn() {
    Close();
}

void CWaveIn::BuildFormat(int channels, std::uint32_t samplesPerSec, int bitsPerSample) {
    wave_.BuildFormat(channels, samplesPerSec, bitsPerSample);
}

void CWaveIn::SetNotify(platform::Hwnd window, std::uint32_t message) {
    notifyWindow_ = window;
    notifyMessage_ = message;
}

bool CWaveIn::Fail(long error) {
    lastError_ = error;
    return false;
}

bool CWaveIn::Open() {
    Close();
    if (!device_.IsKnown()) return Fail(MMSYSERR_BADDEVICEID);
    if (!platform::IsSupportedPcm(wave_.GetFormat().ToPcm())) return Fail(WAVERR_BADFORMAT);
    if (!capture_.Open(wave_.GetFormat().ToPcm())) return Fail(MMSYSERR_NODRIVER);
    lastError_ = MMSYSERR_NOERROR;
    return true;
}

bool CWaveIn::Start(std::size_t bufferBytes) {
    if (!capture_.IsOpen()) return Fail(MMSYSERR_INVALHANDLE);
    const std::size_t align = wave_.GetFormat().blockAlign;
    // Cuts the size down to whole samples: with a blockAlign of 2, 4097 becomes 4096. A size of 0
    // must be refused, since Record's inner loop would then never end.
    bufferBytes -= bufferBytes % align;
    if (bufferBytes == 0) return Fail(MMSYSERR_INVALPARAM);
    // Joins an earlier worker before its blocks are cleared; assigning to a thread that is still
    // joinable would terminate the program.
    Reset();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        blocks_.clear();
        recorded_ = 0;
        stopping_ = false;
    }
    capture_.Start();
    worker_ = std::thread(&CWaveIn::Record, this, bufferBytes);
    lastError_ = MMSYSERR_NOERROR;
    return true;
}

bool CWaveIn::Stop() {
    if (!capture_.IsOpen()) return Fail(MMSYSERR_INVALHANDLE);
    // With the worker joined first, this thread is the only reader, and the remainder lands behind
    // the worker's last block.
    StopWorker();
    capture_.Stop();
    // What the device holds is the last, partly filled block.
    const std::size_t align = wave_.GetFormat().blockAlign;
    std::vector<std::uint8_t> rest(capture_.Available() / align * align);
    rest.resize(capture_.Read(rest.data(), rest.size()));
    if (!rest.empty()) Append(std::move(rest));
    return true;
}

bool CWaveIn::Reset() {
    if (!capture_.IsOpen()) return Fail(MMSYSERR_INVALHANDLE);
    StopWorker();
    capture_.Stop();
    capture_.Clear();
    return true;
}

bool CWaveIn::Close() {
    if (!capture_.IsOpen()) return Fail(MMSYSERR_INVALHANDLE);
    Reset();
    capture_.Close();
    return true;
}

unsigned long CWaveIn::GetPosition() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return recorded_ + static_cast<unsigned long>(capture_.Available());
}

CWave CWaveIn::GetRecording() const {
    std::vector<std::uint8_t> joined;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& block : blocks_)
            joined.insert(joined.end(), block.begin(), block.end());
    }
    CWave recording = wave_;
    recording.SetSamples(joined.data(), joined.size() / wave_.GetFormat().blockAlign);
    return recording;
}

std::vector<int> CWaveIn::GetBandLevels() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return levels_;
}

std::vector<std::string> CWaveIn::GetDeviceNames() {
    return platform::ListAudioDevices(true);
}

void CWaveIn::StopWorker() {
    if (!worker_.joinable()) return;
    {
        // Setting the flag under the mutex keeps the worker from missing it between its test and
        // its sleep. The lock is released before the join because the worker needs it to wake.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void CWaveIn::Append(std::vector<std::uint8_t> block) {
    std::vector<int> levels;
    // The levels are worked out before locking, so readers don't wait for the transform. A silent
    // block yields none, so it posts nothing and leaves the earlier levels.
    const bool notify =
        !notifyWindow_.IsNull() &&
        frequency_.BlockBandLevels(block.data(), block.size(), wave_.GetFormat().bitsPerSample,
                                   kWaveBands, levels);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        recorded_ += static_cast<unsigned long>(block.size());
        blocks_.push_back(std::move(block));
        if (notify) levels_ = levels;
    }
    if (notify) platform::PostMessage(notifyWindow_, {notifyMessage_, kWaveBands, 0});
}

void CWaveIn::Record(std::size_t bufferBytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        // Runs unlocked because Append takes the same mutex. With 10000 bytes waiting and blocks
        // of 4096, two are taken and 1808 bytes stay for a later round or for Stop.
        while (capture_.Available() >= bufferBytes) {
            std::vector<std::uint8_t> block(bufferBytes);
            block.resize(capture_.Read(block.data(), bufferBytes));
            Append(std::move(block));
        }
        lock.lock();
        wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopping_; });
    }
}
