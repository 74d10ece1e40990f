/*
 * Turns the output of a sound mixer into MP3 and writes it to the movie, either as stream blocks
 * spread over the frames or as one event sound. Start prepares mixer, encoder and plan and writes
 * the stream head; it must precede AddBlock, which then asks the plan how many MP3 frames are due,
 * has EncodeNext fill mp3_ until CountFrames finds enough, and sends them. The sound tags refer to
 * bytes held in buffers_, so these must stay until the movie is written.
 */
#include "moviebuilder/movie/MovieSoundStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/MP3FrameHeader.h"
#include "audio/Mp3.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "support/Exceptions.h"
#include "swf/Sound.h"
#include "swf/SoundStreamPlan.h"

namespace {

constexpr int kSampleRates[] = {11025, 22050, 44100};
constexpr int kBitRates[] = {8, 16, 32, 48, 64, 96, 128, 160};

DWORD BigEndian32(const BYTE* p) {
    return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3];
}

// Reads up to `bytes` from a mixer, which fills any request with silence past its end: the
// sound ends at its output sample count.
std::size_t ReadSound(AudioFile& sound, void* buffer, std::size_t bytes) {
    const PcmFormat& format = sound.GetOutputFormat();
    if (format.blockAlign == 0) return 0;
    // The comparison keeps the unsigned subtraction from wrapping once the position is past the
    // end.
    const std::uint64_t left = sound.GetOutputSampleCount() > sound.GetPosition()
                                   ? sound.GetOutputSampleCount() - sound.GetPosition()
                                   : 0;
    // Requests are cut to whole sample frames: with 1000 left, a request for 4608 bytes at 4 bytes
    // each reads 4000.
    const std::size_t frames = std::size_t(std::min<std::uint64_t>(left, bytes / format.blockAlign));
    return frames == 0 ? 0 : sound.Read(buffer, frames * format.blockAlign);
}

}  // namespace

int SoundSampleRate(int rateIndex) {
    // An index outside the table takes the nearest entry: -1 gives 11025 and 5 gives 44100.
    return kSampleRates[std::clamp(rateIndex, 0, 2)];
}

int SoundBitRate(int bitRateIndex) {
    return kBitRates[std::clamp(bitRateIndex, 0, 7)];
}

MovieSoundStream::MovieSoundStream() = default;
MovieSoundStream::~MovieSoundStream() = default;

void MovieSoundStream::Start(FlashSlideShow& movie, int rateIndex, int bitRateIndex, bool mono, int quality,
                             std::uint64_t minimumSamples) {
    const int rate = SoundSampleRate(rateIndex);
    channels_ = mono ? 1 : 2;
    // The mixer delivers the very rate and channel count the encoder is told to expect, so the
    // stream needs no resampling in the encoder.
    mixer_.SetFormat(PcmFormat(DWORD(rate), !mono));

    encoder_ = std::make_unique<MP3Encoder>();
    encoder_->SetInSampleRate(rate);
    encoder_->SetNumChannels(channels_);
    encoder_->SetScale(0.0f);
    encoder_->SetOutSampleRate(rate);
    encoder_->SetQuality(quality);
    encoder_->SetMode(mono ? 3 : 1);
    encoder_->SetBitRate(SoundBitRate(bitRateIndex));
    // A VBR tag is an MP3 frame without sound, which CountFrames would count and AddBlock would
    // send as audio.
    encoder_->SetWriteVbrTag(false);
    encoder_->InitParams();
    // The frame size depends on the parameters, so it is read after InitParams.
    frameSamples_ = encoder_->GetFrameSize();
    if (frameSamples_ <= 0)
        throw verbose_exception(L"Bad mp3 parameters", VEX_WHERE("FlashSlideShow::StartSoundStream"));

    // At 44100 Hz and 10 movie frames per second, each movie frame lasts 4410 samples, about 3.8
    // MP3 frames of 1152. The plan therefore decides the number for each block.
    plan_ = std::make_unique<swf::Mp3StreamPlan>(rate, movie.GetFrameRate(), frameSamples_, kLatency);
    movie.SoundStreamHeadMP3(plan_->RateCode(), !mono, plan_->SamplesPerFrame(), plan_->LatencySeek());

    minimumSamples_ = minimumSamples;
    samplesRead_ = 0;
    firstInput_ = true;
    ended_ = false;
    pcm_.assign(std::size_t(frameSamples_) * std::size_t(channels_), 0);
    // 1.25 times the samples plus 7200 is the usual worst case for one encoder call: 8640 bytes
    // for 1152 samples.
    mp3_.assign(std::size_t(1.25 * frameSamples_) + 7200, 0);
    mp3Used_ = 0;
    streaming_ = true;
}

void MovieSoundStream::Reserve(std::size_t bytes) {
    // The vector's size is the room available and mp3Used_ the part filled. Resizing may move the
    // bytes, so pointers into mp3_ are taken after this call.
    if (mp3_.size() - mp3Used_ < bytes) mp3_.resize(mp3Used_ + bytes);
}

void MovieSoundStream::Append(int written, const char* what) {
    // A negative result is an encoder failure ("buffer too small" among them): never
    // silence in its place.
    if (written < 0)
        throw verbose_exception(L"MP3 encoding failed (error " + std::to_wstring(written) + L")",
                                VEX_WHERE(what));
    mp3Used_ += std::size_t(written);
}

// Feeds the encoder one MP3 frame's worth of samples. The first call feeds silence and leaves
// samplesRead_ alone, so minimumSamples_ measures just what follows it.
void MovieSoundStream::EncodeNext() {
    const std::size_t room = std::size_t(1.25 * frameSamples_) + 7200;
    int samples = frameSamples_;
    if (firstInput_) {
        std::fill(pcm_.begin(), pcm_.end(), std::int16_t(0));
        firstInput_ = false;
    } else {
        const std::size_t frameBytes = std::size_t(channels_) * 2;
        const std::size_t got = ReadSound(mixer_, pcm_.data(), pcm_.size() * 2) / frameBytes;
        std::size_t total = got;
        if (got < std::size_t(frameSamples_)) {
            // The stream spans the movie: silence after the mixer's end.
            const std::uint64_t reached = samplesRead_ + got;
            // With 10000 samples read before, got = 400 and a minimum of 10900, 500 are missing
            // and 500 zeros are added. The total of 900 is short of 1152, so this is the last
            // input. Had 752 or more been missing, the frame would be full and encoding would go
            // on.
            const std::uint64_t missing = minimumSamples_ > reached ? minimumSamples_ - reached : 0;
            const std::size_t pad =
                std::size_t(std::min<std::uint64_t>(missing, std::uint64_t(frameSamples_) - got));
            std::fill(pcm_.begin() + std::ptrdiff_t(got * channels_),
                      pcm_.begin() + std::ptrdiff_t((got + pad) * channels_), std::int16_t(0));
            total = got + pad;
        }
        samplesRead_ += total;
        samples = int(total);
    }
    if (samples > 0) {
        Reserve(room);
        const int cap = int(mp3_.size() - mp3Used_);
        const int written =
            channels_ == 1 ? encoder_->Encode(pcm_.data(), pcm_.data(), samples, mp3_.data() + mp3Used_, cap)
                           : encoder_->EncodeInterleaved(pcm_.data(), samples, mp3_.data() + mp3Used_, cap);
        Append(written, "FlashSlideShow::AddSoundStreamBlock");
    }
    // A short frame marks the end. If the sound stops exactly on a frame boundary, the next call
    // gets 0 samples, skips encoding and flushes here.
    if (samples < frameSamples_) {
        Reserve(room);
        Append(encoder_->Flush(mp3_.data() + mp3Used_, int(mp3_.size() - mp3Used_)),
               "FlashSlideShow::AddSoundStreamBlock");
        ended_ = true;
    }
}

// Walks the headers from the start of mp3_ and sets bytes to the length of the whole frames found,
// at most wanted. With frames of 418 bytes and 1000 used, it reports 2 frames and 836 bytes.
int MovieSoundStream::CountFrames(int wanted, std::size_t& bytes) const {
    int frames = 0;
    bytes = 0;
    while (frames < wanted && bytes + 4 <= mp3Used_) {
        const MP3FrameHeader header(BigEndian32(mp3_.data() + bytes));
        const int length = header.IsValid() ? header.FrameLength() : 0;
        // A length under 4 could not even hold the header, and a length of 0 would keep the loop
        // on the same spot.
        if (length < 4)
            throw verbose_exception(L"The MP3 encoder wrote a damaged frame",
                                    VEX_WHERE("FlashSlideShow::AddSoundStreamBlock"));
        if (bytes + std::size_t(length) > mp3Used_) break;
        bytes += std::size_t(length);
        ++frames;
    }
    return frames;
}

void MovieSoundStream::AddBlock(FlashSlideShow& movie) {
    const swf::Mp3StreamPlan::Block block = plan_->Next();
    if (block.frames <= 0) {
        plan_->Sent(0);
        // Even a movie frame with no MP3 frame due gets a block, an empty one, and the plan is
        // told that nothing was sent.
        movie.SoundStreamBlockMP3(0, 0, 0, nullptr);
        return;
    }
    std::size_t bytes = 0;
    int frames = CountFrames(block.frames, bytes);
    // One input frame need not yield one output frame, as the encoder holds data back, so the
    // count is repeated after each step.
    while (frames < block.frames && !ended_) {
        EncodeNext();
        frames = CountFrames(block.frames, bytes);
    }
    if (frames > 0) {
        // The tag points to this copy, because mp3_ is shifted and refilled. Moving the unique_ptr
        // into buffers_ leaves the bytes where they are.
        auto buffer = std::make_unique<std::vector<BYTE>>(mp3_.begin(), mp3_.begin() + std::ptrdiff_t(bytes));
        movie.audioBytes += std::uint32_t(bytes);
        movie.SoundStreamBlockMP3(std::uint16_t(frames * frameSamples_), std::int16_t(block.seek),
                                  buffer->size(), buffer->data());
        buffers_.push_back(std::move(buffer));
        // The ranges can overlap, hence memmove; the unsent rest becomes the start of the next
        // block.
        std::memmove(mp3_.data(), mp3_.data() + bytes, mp3Used_ - bytes);
        mp3Used_ -= bytes;
    }
    // Near the end fewer frames than planned may exist, so the plan is given the actual number.
    plan_->Sent(frames);
    std::size_t left = 0;
    // The stream ends when the encoder is flushed and no whole frame is left. The mixer's errors
    // are copied before it closes, so CollectErrors can still list them.
    if (ended_ && CountFrames(1, left) == 0) {
        streaming_ = false;
        std::vector<const AudioFile::Error*> kept;
        mixer_.CollectErrors(kept);
        for (const AudioFile::Error* e : kept)
            openErrors_.push_back(SoundError{e->fileName, e->GetMessage()});
        mixer_.Close();
        encoder_.reset();
    }
}

void MovieSoundStream::AddEventSound(FlashSlideShow& movie, AudioFileMixer& mixer, int rateIndex,
                                     int bitRateIndex, bool mono, int loops) {
    const PcmFormat& format = mixer.GetOutputFormat();
    const int inRate = int(format.sampleRate), channels = int(format.channels);
    const int outRate = SoundSampleRate(rateIndex);
    const bool monoOut = channels == 1 || mono;
    MP3Encoder encoder;
    encoder.SetInSampleRate(inRate);
    encoder.SetNumChannels(channels);
    encoder.SetOutSampleRate(outRate);
    encoder.SetQuality(9);
    encoder.SetMode(monoOut ? 3 : 1);
    encoder.SetBitRate(SoundBitRate(bitRateIndex));
    encoder.InitParams();
    encoder.InitBitstream();

    // The data: a signed 16-bit seek of 0, then the frames.
    std::vector<BYTE> data(2, 0);
    // Room for 131072 bytes, or 32768 stereo samples per pass.
    std::vector<std::int16_t> pcm(131072 / 2);
    std::uint64_t inputSamples = 0;
    const std::size_t frameBytes = std::size_t(channels) * 2;
    for (;;) {
        const std::size_t got = ReadSound(mixer, pcm.data(), pcm.size() * 2);
        const int samples = int(got / frameBytes);
        if (samples > 0) {
            const std::size_t used = data.size();
            data.resize(used + std::size_t(1.25 * samples) + 7200);
            const int written = channels == 1
                                    ? encoder.Encode(pcm.data(), pcm.data(), samples, data.data() + used,
                                                     int(data.size() - used))
                                    : encoder.EncodeInterleaved(pcm.data(), samples, data.data() + used,
                                                                int(data.size() - used));
            if (written < 0)
                throw verbose_exception(L"MP3 encoding failed (error " + std::to_wstring(written) + L")",
                                        VEX_WHERE("FlashSlideShow::AddEventSound"));
            // Cuts the worst-case room back to what was written, so the next frames follow without
            // a gap.
            data.resize(used + std::size_t(written));
            inputSamples += std::uint64_t(samples);
        }
        // ReadSound stops at the sound's end, so a short read means there is no more. A sound that
        // exactly fills the buffer ends on the next, empty read.
        if (got < pcm.size() * 2) break;
    }
    const std::size_t used = data.size();
    data.resize(used + 7200);
    const int written = encoder.Flush(data.data() + used, 7200);
    if (written < 0)
        throw verbose_exception(L"MP3 encoding failed (error " + std::to_wstring(written) + L")",
                                VEX_WHERE("FlashSlideShow::AddEventSound"));
    data.resize(used + std::size_t(written));

    // The tag counts samples per channel at the output rate: 96000 samples read at 48000 Hz become
    // 44100 at 22050 Hz.
    const auto sampleCount =
        std::uint32_t(std::llround(double(inputSamples) * double(outRate) / double(std::max(inRate, 1))));
    auto buffer = std::make_unique<std::vector<BYTE>>(std::move(data));
    movie.audioBytes += std::uint32_t(buffer->size());
    const int rateCode = swf::SoundRateCode(outRate);
    const std::uint16_t id =
        movie.AddDefineSoundMP3(rateCode, !monoOut, sampleCount, buffer->data(), buffer->size())->id;
    buffers_.push_back(std::move(buffer));
    // With this sync mode the sound is not started again while it is already playing.
    movie.StartSound(id, std::make_unique<swf::FSoundInfo>(swf::FSoundInfo::kSyncNoMultiple, loops != 0,
                                                           false, false, 0, 0, std::uint16_t(loops)));
}

void MovieSoundStream::ReleaseBuffers() {
    // The sound tags still point into these buffers, so this must wait until the file is written.
    buffers_.clear();
}

void MovieSoundStream::NoteError(const std::wstring& path, const std::wstring& message) {
    openErrors_.push_back(SoundError{path, message});
}

std::vector<MovieSoundStream::SoundError> MovieSoundStream::CollectErrors() const {
    std::vector<SoundError> errors = openErrors_;
    std::vector<const AudioFile::Error*> kept;
    mixer_.CollectErrors(kept);
    for (const AudioFile::Error* e : kept) errors.push_back(SoundError{e->fileName, e->GetMessage()});
    return errors;
}
