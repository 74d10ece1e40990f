#pragma once
// The programs' sound output: 16-bit stereo at the player's mixing rate, pushed to the
// system's default output through Qt Multimedia with a quarter of a second of buffer. Our
// player's window plays through it, and so does every other sound the programs play. With
// no output device (or none taking the format) nothing opens and nothing is heard; the
// output then says why, for the callers that tell the user.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class QAudioSink;
class QIODevice;

namespace swfplayer {

class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    // Opens the output; false when there is none. Opening an open output does nothing.
    virtual bool Open() = 0;
    // Why the last Open failed, as a clause for a sentence ("no sound output device was
    // found"); empty when it did not fail or the output cannot tell.
    virtual std::wstring OpenFailure() const { return {}; }
    virtual bool IsOpen() const = 0;
    // Bytes the output takes now without waiting.
    virtual std::int64_t Room() const = 0;
    // Interleaved left-right samples; what does not fit is dropped.
    virtual void Write(std::span<const std::int16_t> samples) = 0;
    // Stops at once, dropping what was buffered.
    virtual void Close() = 0;
};

class DeviceSoundOutput : public SoundOutput {
  public:
    DeviceSoundOutput();
    ~DeviceSoundOutput() override;

    bool Open() override;
    std::wstring OpenFailure() const override { return failure_; }
    bool IsOpen() const override { return device_ != nullptr; }
    std::int64_t Room() const override;
    void Write(std::span<const std::int16_t> samples) override;
    void Close() override;

  private:
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* device_ = nullptr;
    std::wstring failure_;
};

}  // namespace swfplayer
