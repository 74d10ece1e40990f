/*
 * Streams one clip from a decoding file object to a sound output in small timed portions. Play
 * opens the file, drops what comes before the in point, opens the output and feeds it once before
 * starting the timer. Feed then fills the output's free room until framesLeft_ reaches zero or the
 * file ends. A non-null file_ is what marks the player as playing.
 */
#include "dialogs/show/SoundClipPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/AudioFile.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "platform/swfplayer/sound/Sound.h"
#include "platform/swfplayer/widget/SoundOutput.h"

namespace {
constexpr int kFeedMs = 40;
constexpr long long kChunkFrames = 4096;
}  // namespace

SoundClipPlayer::SoundClipPlayer(std::unique_ptr<swfplayer::SoundOutput> output, QObject* parent)
    : QObject(parent),
      output_(output ? std::move(output) : std::make_unique<swfplayer::DeviceSoundOutput>()) {
    feeding_.setInterval(kFeedMs);
    connect(&feeding_, &QTimer::timeout, this, &SoundClipPlayer::Feed);
}

SoundClipPlayer::~SoundClipPlayer() {
    Stop();
}

bool SoundClipPlayer::Play(const SoundClip& clip) {
    Stop();
    clip_ = clip;
    const PcmFormat format(swfplayer::Mixer::kRate, true);
    try {
        auto file = AudioFile::Create(clip_.file);
        file->SetEnvelope(&clip_.envelope);
        file->OpenAs(clip_.file, format);
        // The part before the in point is read and dropped: the sources cannot seek.
        long long skip = std::llround(clip_.inPoint * format.sampleRate);
        // A frame is two 16-bit samples, hence twice as many elements as frames.
        std::vector<std::int16_t> dropped(std::size_t(kChunkFrames) * 2);
        while (skip > 0) {
            const long long frames = std::min(skip, kChunkFrames);
            // A file that ends before the in point must leave the loop here, as skip would never
            // reach zero.
            if (file->Read(dropped.data(), std::size_t(frames) * format.blockAlign) == 0) break;
            skip -= frames;
        }
        // Set only once opening and skipping have succeeded, so IsPlaying stays false after an
        // error.
        file_ = std::move(file);
    } catch (const AudioFile::Error& error) {
        ShowMessageBox(error.FormatMessage(clip_.file), MB_OK | MB_ICONERROR);
        return false;
    }
    // In 2.0 and out 5.5 give 3.5 seconds of frames; an out point before the in point gives 0.
    framesLeft_ = std::llround(std::max(0.0, clip_.outPoint - clip_.inPoint) * format.sampleRate);
    if (!output_->Open()) {
        file_.reset();
        const std::wstring reason = output_->OpenFailure();
        ShowMessageBox(L"No sound output could be opened" + (reason.empty() ? L"" : L": " + reason) + L".",
                       MB_OK | MB_ICONERROR);
        return false;
    }
    Feed();
    feeding_.start();
    return true;
}

void SoundClipPlayer::Stop() {
    feeding_.stop();
    file_.reset();
    output_->Close();
}

void SoundClipPlayer::Feed() {
    if (!file_) return;
    std::vector<std::int16_t> samples;
    try {
        // Dividing by 4, the bytes in a frame, turns 20000 into 5000 frames, read as 4096 and then
        // 904.
        for (long long room = output_->Room() / 4; room > 0 && framesLeft_ > 0;) {
            const long long frames = std::min({room, framesLeft_, kChunkFrames});
            samples.resize(std::size_t(frames) * 2);
            const std::size_t bytes = file_->Read(samples.data(), samples.size() * sizeof(std::int16_t));
            // The file may end before the out point; that counts as the end of the clip.
            if (bytes == 0) {
                framesLeft_ = 0;
                break;
            }
            samples.resize(bytes / sizeof(std::int16_t));
            output_->Write(samples);
            room -= frames;
            framesLeft_ -= frames;
        }
    } catch (const AudioFile::Error& error) {
        // Stopping first keeps the timer from calling Feed again while the message box is open.
        Stop();
        ShowMessageBox(error.FormatMessage(clip_.file), MB_OK | MB_ICONERROR);
        return;
    }
    if (framesLeft_ > 0) return;
    // The last quarter of a second may still be in the output's buffer: let it play out.
    feeding_.stop();
    file_.reset();
    // With this as the context object, Qt drops the call if the player is destroyed first.
    QTimer::singleShot(250, this, [this] {
        if (file_) return;  // playing again
        output_->Close();
        emit finished();
    });
}
