#pragma once
// The off-screen player both video exporters draw from: the show built as a video movie
// into a temporary file, loaded into our player and stepped one frame at a time with no
// clock; each step is drawn into a 24-bit picture of the video's size whose bits become one
// frame. The show's sound comes from the same mix the movie would carry, as 44.1 kHz stereo
// 16-bit PCM. With "TV Safe" the show is drawn a tenth smaller, centred, on black.

#include <QImage>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/AudioFileMixer.h"
#include "platform/acm/WaveFormat.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"

class BuildObserver;
class CTrevoltDoc;

// The user cancelled (the movie's build or the export): the export ends as cancelled.
class VideoCancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "Video creation cancelled"; }
};

// The movie's build failed, which the builder has shown: the export fails with its text.
class VideoBuildFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class FlashFrameCapture {
  public:
    FlashFrameCapture();
    ~FlashFrameCapture();
    FlashFrameCapture(const FlashFrameCapture&) = delete;
    FlashFrameCapture& operator=(const FlashFrameCapture&) = delete;

    // The player's view is width x height, or with titleSafe a tenth smaller (integer
    // division) and placed at (width / 20, height / 20); the border stays black. Sets the
    // mixer to 44,100 Hz stereo 16-bit (AudioFile::Error on failure).
    void Create(bool titleSafe, int width, int height);
    // Builds the show as a video movie at the rate into a temporary file, mixes its sound
    // (sound files that cannot be opened go to the observer's failed files) and loads the movie; the show's
    // movie settings are the same afterwards whatever happens. Returns the frame count; 0 when no temporary
    // file could be made (nothing is built). Throws VideoCancelled when the build was cancelled,
    // VideoBuildFailed with the builder's text when it failed.
    std::uint32_t LoadShow(int frameRate, CTrevoltDoc& document, BuildObserver& observer);
    // PCM of the mixer: format tag 1, its channels and rate, 16 bits.
    void GetWaveFormat(WAVEFORMATEX& out) const;

    // One frame forward, then the current frame drawn into the picture; returns its bits.
    const BYTE* CaptureFrame();
    // Bottom-up rows of blue-green-red, each padded to a multiple of 4 bytes.
    const BYTE* FrameBits() const { return frame_.data(); }
    std::size_t FrameBytes() const { return frame_.size(); }
    std::size_t RowBytes() const { return rowBytes_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The 40-byte header of the frame picture (24 bits, uncompressed, bottom-up).
    BITMAPINFOHEADER BitmapHeader() const;

    AudioFileMixer& Mixer() { return mixer_; }
    std::uint32_t FrameCount() const { return frameCount_; }
    swfplayer::Player& GetPlayer() { return player_; }
    const std::wstring& MoviePath() const { return moviePath_; }

  private:
    swfplayer::Player player_;
    swfplayer::FlashControl control_{player_};
    std::wstring moviePath_;
    AudioFileMixer mixer_;
    QImage picture_;
    QPoint offset_;
    std::vector<BYTE> frame_;
    std::size_t rowBytes_ = 0;
    std::uint32_t frameCount_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// The frame bytes of a width x height picture of 24 bits: rows padded to 4 bytes.
std::size_t VideoFrameBytes(int width, int height);
// Copies a 32-bit picture into bottom-up blue-green-red rows of rowBytes each.
void CopyToBottomUpBgr(const QImage& picture, BYTE* out, std::size_t rowBytes);
