/*
 * Turns a show into a sequence of bitmap frames for a video export. LoadShow builds the show as a
 * temporary Flash movie, mixes its sound track and hands the movie to the player control; each
 * CaptureFrame then advances that movie and returns the picture as bottom-up BGR rows. Create must
 * come first, since it sizes the buffers and sets the mixer's format. The destructor removes the
 * temporary movie.
 */
#include "publish/video/FrameCapture.h"

#include <QPainter>
#include <filesystem>

#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/driver/ShowAudio.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// The mixer, the sound track mix and GetWaveFormat all use this one format, so the bytes read
// match the format announced.
const PcmFormat kMixFormat(44100, true);

// Puts the show's movie settings back however the build and the mix end.
class MovieSettingsGuard {
  public:
    explicit MovieSettingsGuard(MovieSettings& settings) : settings_(settings), saved_(settings) {}
    ~MovieSettingsGuard() { settings_ = saved_; }
    MovieSettingsGuard(const MovieSettingsGuard&) = delete;
    MovieSettingsGuard& operator=(const MovieSettingsGuard&) = delete;

  private:
    MovieSettings& settings_;
    const MovieSettings saved_;
};

}  // namespace

// Rows are rounded up to a multiple of 4 bytes: width 5 gives 15, stored as 16.
std::size_t VideoFrameBytes(int width, int height) {
    return ((std::size_t(width) * 3 + 3) & ~std::size_t(3)) * std::size_t(height);
}

// Expects a 32-bit picture. A QRgb holds blue in its lowest byte, so shifting by 0, 8 and 16
// yields blue, green, red. Padding bytes at the row ends are left as they were.
void CopyToBottomUpBgr(const QImage& picture, BYTE* out, std::size_t rowBytes) {
    const int width = picture.width();
    const int height = picture.height();
    for (int y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        BYTE* dst = out + std::size_t(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const QRgb p = src[x];
            dst[0] = BYTE(p);
            dst[1] = BYTE(p >> 8);
            dst[2] = BYTE(p >> 16);
            dst += 3;
        }
    }
}

FlashFrameCapture::FlashFrameCapture() = default;

FlashFrameCapture::~FlashFrameCapture() {
    // The player lets go of the movie before its file is removed.
    player_.Unload();
    if (!moviePath_.empty()) {
        // A destructor must not throw, so a failed removal is ignored.
        std::error_code ignored;
        std::filesystem::remove(NativePath(moviePath_), ignored);
    }
}

void FlashFrameCapture::Create(bool titleSafe, int width, int height) {
    width_ = width;
    height_ = height;
    QSize view(width, height);
    offset_ = QPoint(0, 0);
    // The view shrinks by a tenth and is centred: 640 by 480 becomes 576 by 432 at offset 32, 24.
    if (titleSafe) {
        view = QSize(width - width / 10, height - height / 10);
        offset_ = QPoint(width / 20, height / 20);
    }
    player_.SetViewSize(view);
    // A new picture is black; the border outside the view is never drawn.
    picture_ = QImage(width, height, QImage::Format_RGB32);
    picture_.fill(Qt::black);
    rowBytes_ = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    frame_.assign(VideoFrameBytes(width, height), 0);
    mixer_.SetFormat(kMixFormat);
}

std::uint32_t FlashFrameCapture::LoadShow(int frameRate, CTrevoltDoc& document, BuildObserver& observer) {
    PathName temp;
    if (!temp.MakeTempFile(false)) return 0;
    // Stored before the build, so the destructor also removes what a failed build leaves behind.
    moviePath_ = temp.GetPath();
    std::uint32_t count = 0;
    std::wstring failure;
    {
        ShowProperties& show = document.GetShowProperties();
        MovieSettingsGuard restore(show.movie);
        show.movie.frameRate = frameRate;
        show.movie.pictureCompression = 0;  // largest files, best pictures
        count = CreateFlashMovie(document, moviePath_, kPublishVideo, observer, &failure);
        if (count != 0) {
            const ShowSource source{&show, &document.GetSlides()};
            // Clips that cannot be opened are left out of the mix and listed, as in the movie.
            FlashSlideShow notes(frameRate, show.movie.width * 20, show.movie.height * 20);
            MixSoundTrack(source, mixer_, kMixFormat, notes, true);
            notes.AddAudioFailedFiles();
            if (!notes.GetFailedFiles().empty()) observer.ShowFailedFiles(notes.GetFailedFiles());
        }
    }
    // A count of zero with a failure text is a failed build; without one it is taken as cancelled.
    // Both throws come after the guard has restored the movie settings.
    if (count == 0 && !failure.empty()) throw VideoBuildFailed(WideToUtf8(failure));
    if (count == 0) throw VideoCancelled();
    control_.SetMovie(NativePath(moviePath_));
    frameCount_ = count;
    return count;
}

void FlashFrameCapture::GetWaveFormat(WAVEFORMATEX& out) const {
    out = MakePcm16Format(kMixFormat.sampleRate, WORD(kMixFormat.channels));
}

// Each call moves on one frame before drawing, so call it once per frame and in order. The buffer
// is reused by the next call.
const BYTE* FlashFrameCapture::CaptureFrame() {
    control_.Forward();
    player_.Render(picture_, offset_);
    CopyToBottomUpBgr(picture_, frame_.data(), rowBytes_);
    return frame_.data();
}

BITMAPINFOHEADER FlashFrameCapture::BitmapHeader() const {
    BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = width_;
    // A positive height marks the rows as bottom-up, matching CopyToBottomUpBgr.
    h.biHeight = height_;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = 0;
    h.biSizeImage = DWORD(frame_.size());
    return h;
}
