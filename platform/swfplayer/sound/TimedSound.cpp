/*
 * Builds one sound from packets that each carry a time. Add decodes a packet into a vector of its
 * own, then Place brings it to the sound's rate and appends it, after silence if it comes late.
 * The decoder is kept from packet to packet while the format stays the same, since MP3 and
 * Nellymoser decoding carries state over; a changed format or a damaged packet leads to a new one.
 * Take hands the sound over and begins an empty one.
 */
#include "platform/swfplayer/sound/TimedSound.h"

#include <algorithm>
#include <cmath>

#include "platform/swfplayer/sound/Mp3Feed.h"
#include "platform/swfplayer/sound/SoundDecoders.h"

namespace swfplayer {

namespace {

// The rate a packet's samples come at: its code's, except where the format fixes it.
double RateOf(const PacketFormat& f) {
    static const int kRates[] = {5512, 11025, 22050, 44100};
    const int hz = kRates[f.rateCode & 3];
    const double rate = CodecFeed::RateOf(f.format, hz);
    return rate == 5512 ? 5512.5 : rate;  // the lowest rate is a quarter of 22,050
}

// Stereo frames from one rate to another, by straight lines between neighbours.
std::vector<std::int16_t> Resample(const std::vector<std::int16_t>& in, double from, double to) {
    // There must be at least one input frame, or count - 1 below would wrap; Add places only
    // packets that gave frames.
    const std::size_t count = in.size() / 2;
    const auto frames = std::size_t(std::floor(double(count) * to / from));
    std::vector<std::int16_t> out;
    out.reserve(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        // From 11,025 to 22,050, output frame 3 falls at 1.5, halfway between input frames 1 and
        // 2. Past the last input frame its value is held.
        const double at = double(f) * from / to;
        const std::size_t i = std::min(std::size_t(at), count - 1);
        const std::size_t j = std::min(i + 1, count - 1);
        const double t = at - double(i);
        for (int c = 0; c < 2; ++c)
            out.push_back(std::int16_t(std::lround(in[i * 2 + c] + (in[j * 2 + c] - in[i * 2 + c]) * t)));
    }
    return out;
}

}  // namespace

struct TimedSound::Decoder {
    PacketFormat format;
    double rate = 44100;
    std::unique_ptr<Mp3Feed> mp3;
    std::unique_ptr<CodecFeed> codec;  // Nellymoser

    bool Decodes(const PacketFormat& f) const {
        return f.format == format.format && f.rateCode == format.rateCode &&
               f.sixteenBit == format.sixteenBit && f.stereo == format.stereo;
    }
};

TimedSound::TimedSound(std::function<void(const std::string&)> note, std::uint32_t startMs)
    : note_(std::move(note)), startMs_(startMs) {}
TimedSound::~TimedSound() = default;

bool TimedSound::Full() const {
    return sound_->frames.size() / 2 >= Mixer::kMaxDecodedFrames;
}

void TimedSound::Add(std::uint32_t ms, const PacketFormat& f, std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    if (Full()) {
        note_("the sound past " + std::to_string(Mixer::kMaxDecodedFrames) + " samples is left out");
        return;
    }
    // Flash Player 8 plays formats up to Nellymoser; later ones (AAC, Speex) are silent.
    if (f.format < kPcmNative || f.format > kNelly) {
        note_("sound format " + std::to_string(f.format) + " is not played");
        return;
    }
    if (!decoder_ || !decoder_->Decodes(f)) {
        decoder_ = std::make_unique<Decoder>();
        decoder_->format = f;
        decoder_->rate = RateOf(f);
        if (f.format == kMp3) decoder_->mp3 = std::make_unique<Mp3Feed>(true);
        if (f.format >= kNelly16k) decoder_->codec = CodecFeed::Open(f.format, int(decoder_->rate));
    }
    Decoder& d = *decoder_;
    // A decoder whose codec did not open is kept, so the next packet of its format ends here
    // without another try at opening it.
    if (f.format >= kNelly16k && !d.codec) {
        note_("sound format " + std::to_string(f.format) + " cannot be decoded here");
        return;
    }
    const std::size_t cap = Mixer::kMaxDecodedFrames - sound_->frames.size() / 2;
    std::vector<std::int16_t> frames;
    bool ok = true;
    switch (f.format) {
        case kMp3:
            ok = d.mp3->Feed(data, frames, cap, true);  // past the cap nothing more is added
            if (d.mp3->Rate()) d.rate = d.mp3->Rate();
            break;
        case kPcmNative:  // the platform's order: little-endian, as on the machines Flash 8 ran on
        case kPcmLittle:
            DecodePcm(data, f.sixteenBit, f.stereo, frames, cap);
            // DecodePcm reports no failure, so a packet too short for a single frame counts as
            // damaged.
            ok = !frames.empty();
            break;
        case kAdpcm:
            DecodeAdpcm(data, f.stereo, frames, cap);
            ok = !frames.empty();
            break;
        default:
            ok = d.codec->Feed(data, frames, cap);
    }
    // Copied because d is gone once decoder_ is reset, while frames decoded before the damage are
    // still placed.
    const double rate = d.rate;
    if (!ok) {
        note_("the sound at " + std::to_string(ms) + " ms is damaged; silence plays there");
        decoder_.reset();  // the next packet starts a decoder afresh
    }
    if (!frames.empty()) Place(ms, frames, rate);
}

void TimedSound::Place(std::uint32_t ms, std::vector<std::int16_t>& frames, double rate) {
    if (!rateSet_) {
        sound_->rate = rate;
        rateSet_ = true;
    }
    if (rate != sound_->rate) frames = Resample(frames, rate, sound_->rate);
    std::vector<std::int16_t>& out = sound_->frames;
    // Worked out in doubles, so a packet from before startMs_ comes out negative instead of
    // wrapping. With a start of 1,000, 1,500 ms is frame 22,050 at 44,100; the slack is 2,205
    // frames, so 20,000 frames in hand get no silence and 19,000 get 3,050 frames of it.
    const double due = (double(ms) - startMs_) / 1000.0 * sound_->rate;
    const double have = double(out.size() / 2);
    // Late: silence until the packet's time. Early (a decoder's own delay, rounded times):
    // played straight on.
    if (due > have + kSlackSeconds * sound_->rate) {
        const auto until = std::size_t(std::min(due, double(Mixer::kMaxDecodedFrames)));
        out.resize(until * 2, 0);
    }
    // Counted anew: silence may have used some, and Add's cap was in frames at the packet's own
    // rate, which resampling may have multiplied.
    const std::size_t room = Mixer::kMaxDecodedFrames - out.size() / 2;
    out.insert(out.end(), frames.begin(),
               frames.begin() + std::ptrdiff_t(std::min(frames.size() / 2, room) * 2));
}

std::shared_ptr<const PcmSound> TimedSound::Take() {
    if (sound_->frames.empty()) return nullptr;
    auto taken = std::move(sound_);
    // Replaced at once, since the other methods use sound_ without a null check; a pointer got
    // earlier from Growing stays with the sound taken.
    sound_ = std::make_shared<PcmSound>();
    rateSet_ = false;
    return taken;
}

}  // namespace swfplayer
