/*
 * Decodes sounds and mixes them on demand. StartEvent gets samples from Decode, which caches them
 * by character, while StartSound is handed samples already decoded; both add a Voice. StreamBlock
 * instead appends each block's samples to a queue kept per timeline. Mix draws on voices and
 * queues alike, adds them up at 44.1 kHz, removes what has played and collects the tags of
 * finished script sounds. WriteWav stands apart and saves finished samples to disk.
 */
#include "platform/swfplayer/sound/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/ByteOrder.h"
#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/sound/Mp3Feed.h"
#include "platform/swfplayer/sound/SoundDecoders.h"

namespace swfplayer {

namespace {

double TrueRate(int rate) {
    return rate == 5512 ? 5512.5 : rate;  // the lowest rate is a quarter of 22,050
}

// The frames a sound character decodes to at most: its sample count and what decoders add
// past it, within the cap.
std::size_t CapOf(const SoundCharacter& s) {
    // A sample count of 44,100 gives a cap of 48,708 frames; a count of 0 is taken as 1.
    return std::min<std::size_t>(Mixer::kMaxDecodedFrames, std::max<std::uint32_t>(s.sampleCount, 1) + 4608);
}

// MP3 fed to its decoder in pieces, so that what the samples hold is charged as they grow;
// a stream's block in smaller ones, a few MP3 frames each.
constexpr std::size_t kMp3Piece = 64 * 1024;
// Stream pieces are smaller because the queue's limit is tested between them.
constexpr std::size_t kStreamPiece = 4 * 1024;

// Decodes MP3 data piece by piece into sound (within capFrames, the rest left undecoded),
// charging it to budget as it grows; false when the data is damaged.
bool DecodeMp3Pieces(Mp3Feed& feed, std::span<const std::uint8_t> data, PcmSound& sound,
                     std::size_t capFrames, const std::shared_ptr<MemoryBudget>& budget,
                     const std::shared_ptr<const PcmSound>& held) {
    // A frame is two values in the vector, hence capFrames * 2. held points to the same object as
    // sound: the charge needs the shared pointer, the decoder the writable samples.
    for (std::size_t at = 0; at < data.size() && sound.frames.size() < capFrames * 2; at += kMp3Piece) {
        if (!feed.Feed(data.subspan(at, std::min(kMp3Piece, data.size() - at)), sound.frames, capFrames,
                       true))
            return false;
        ChargeSound(held, budget);
    }
    return true;
}

}  // namespace

// One playing event or script sound. pos counts frames of the sound at its own rate, with a
// fraction, and plays from begin up to but not including end.
struct Mixer::Voice {
    std::shared_ptr<const PcmSound> sound;
    std::uint16_t id = 0;  // the character of a timeline's or button's sound
    std::size_t begin = 0, end = 0;
    int loopsLeft = 1;
    double pos = 0;
    std::uint64_t elapsed = 0;  // output frames since the start, for the envelope
    std::vector<SoundInfo::Envelope> envelope;
    // The owner counts as gone when this has expired or when the pointer it leads to is null.
    std::weak_ptr<DisplayObject*> owner;
    // Zero marks an event sound. StartEvent relies on this to leave script voices alone, as their
    // id stays 0 and could match a character's.
    std::uint64_t tag = 0;  // a script's sound
    // Only an identity: it is compared and handed to Stop's callback, not read through here.
    const void* source = nullptr;
};

// One timeline's decoder and the samples it has waiting. StreamBlock fills the queue at the back
// and Mix empties it from the front.
struct Mixer::Stream {
    std::weak_ptr<DisplayObject*> owner;
    StreamHead head;
    // -2 differs even from the -1 that stands for no earlier block, so a new stream's first block
    // takes the restart path.
    int lastFrame = -2;
    std::unique_ptr<Mp3Feed> mp3;
    std::unique_ptr<CodecFeed> codec;  // Nellymoser, Speex
    double rate = 44100;
    std::vector<std::int16_t> queue;  // stereo frames at rate
    int startFrame = 0;               // where the stream (re)started
    bool seekTaken = false;           // the first block with samples came
    std::size_t skip = 0;             // decoded frames still to drop (that block's seek)
    // Position in the queue, in frames at rate. Below zero it counts silence still to play before
    // the first queued frame.
    double pos = 0;
    // Stays set until the stream restarts; blocks that merely follow on are ignored.
    bool failed = false;
    // Blocks carry whole MP3 frames, up to one short of their movie frame's share (and a
    // frame's share may hold none): the stream starts that much late so that it then plays
    // without gaps. Other blocks hold their share, rounded: a few samples cover that.
    std::size_t prebuffer = 0;
    bool started = false;
};

Mixer::Mixer() = default;
Mixer::~Mixer() = default;

// Lines are compared by their whole text and remembered for the mixer's lifetime, even while no
// callback is set.
void Mixer::Note(const std::string& line) {
    if (std::find(noted_.begin(), noted_.end(), line) != noted_.end()) return;
    noted_.push_back(line);
    if (note) note(line);
}

std::shared_ptr<const PcmSound> Mixer::DecodeSound(const SoundCharacter& s,
                                                   const std::function<void(const std::string&)>& note,
                                                   const std::shared_ptr<MemoryBudget>& budget) {
    auto d = std::make_shared<PcmSound>();
    d->rate = TrueRate(s.rate);
    const std::size_t cap = CapOf(s);
    switch (s.format) {
        case kMp3: {
            // The first two bytes are the seek count, so shorter data leaves the sound empty.
            if (s.data.size() < 2) break;
            const int seek = static_cast<std::int16_t>(byteorder::LoadLE16(s.data.data()));
            Mp3Feed feed;
            // The cap grows by the seek, because those frames are removed again below. With a cap
            // of 48,708 and a seek of 1,152, up to 49,860 frames are decoded and 48,708 remain.
            if (!DecodeMp3Pieces(feed, s.data.subspan(2), *d, cap + std::max(seek, 0), budget, d))
                note("sound " + std::to_string(s.id) + ": damaged MP3 data, played as far as it decodes");
            // The rate found in the MP3 frames replaces the character's, or Mix would play at the
            // wrong speed when they differ.
            if (feed.Rate()) d->rate = feed.Rate();
            // A negative seek drops nothing, and a seek longer than the decoded sound empties it
            // without running past its end.
            const std::size_t drop = std::min<std::size_t>(std::max(seek, 0), d->frames.size() / 2);
            d->frames.erase(d->frames.begin(), d->frames.begin() + std::ptrdiff_t(drop * 2));
            break;
        }
        case kPcmNative:
        case kPcmLittle:
            DecodePcm(s.data, s.sixteenBit, s.stereo, d->frames, cap);
            break;
        case kAdpcm:
            DecodeAdpcm(s.data, s.stereo, d->frames, cap);
            break;
        default: {
            d->rate = CodecFeed::RateOf(s.format, s.rate);
            auto feed = CodecFeed::Open(s.format, s.rate);
            if (!feed)
                note("sound " + std::to_string(s.id) + ": format " + std::to_string(s.format) +
                     " is not played");
            else if (!feed->Feed(s.data, d->frames, cap))
                note("sound " + std::to_string(s.id) + ": damaged data, played as far as it decodes");
        }
    }
    // For the formats not decoded in pieces here this is the first charge.
    ChargeSound(d, budget);
    return d;
}

std::shared_ptr<const PcmSound> Mixer::DecodeMp3(std::span<const std::uint8_t> bytes, bool& damaged,
                                                 const std::shared_ptr<MemoryBudget>& budget) {
    auto d = std::make_shared<PcmSound>();
    Mp3Feed feed;
    damaged = !DecodeMp3Pieces(feed, bytes, *d, kMaxDecodedFrames, budget, d);
    // Damage alone does not lose the sound: whatever decoded before it is returned with damaged
    // set. Without a rate the sound could not be played.
    if (d->frames.empty() || !feed.Rate()) return nullptr;
    d->rate = feed.Rate();
    return d;
}

namespace {

// Measured per frame decoded: MP3 15-35 ns, ADPCM 20-40, Nellymoser and Speex some 50, raw
// samples 3; a byte read is a sixteenth of a unit.
constexpr std::uint64_t kMp3FrameUnits = 2, kAdpcmFrameUnits = 2, kCodecFrameUnits = 3, kRawFramesAUnit = 4;
constexpr std::uint64_t kBytesAUnit = 16;
// The most frames an MP3 byte makes: a frame of 576 samples in 24 bytes (8 kbps at 24 kHz).
constexpr std::uint64_t kMp3FramesAByte = 24;

}  // namespace

// An upper estimate, made before decoding. For one second of 16-bit stereo PCM at 44,100 Hz, the
// cap of 48,708 frames costs 12,177 units and its 176,400 bytes cost 11,026, together 23,203.
std::uint64_t Mixer::DecodeUnits(const SoundCharacter& s) {
    // The seek is a signed 16-bit number, so 32,768 covers the largest.
    const std::uint64_t frames = CapOf(s) + (s.format == kMp3 ? 32768 : 0);  // and an MP3's seek
    const std::uint64_t read = s.data.size() / kBytesAUnit + 1;
    switch (s.format) {
        case kMp3:
            return frames * kMp3FrameUnits + read;
        case kPcmNative:
        case kPcmLittle:
            return frames / kRawFramesAUnit + read;
        case kAdpcm:
            return frames * kAdpcmFrameUnits + read;
        default:
            return frames * kCodecFrameUnits + read;
    }
}

// 1,000 bytes could make 24,000 frames, which cost 48,000 units, plus 63 for reading. From
// 1,102,500 bytes on, the ten-minute cap sets the frame count.
std::uint64_t Mixer::Mp3DecodeUnits(std::size_t bytes) {
    const std::uint64_t frames = std::min<std::uint64_t>(kMaxDecodedFrames, bytes * kMp3FramesAByte);
    return frames * kMp3FrameUnits + bytes / kBytesAUnit + 1;
}

void ChargeSound(const std::shared_ptr<const PcmSound>& sound, const std::shared_ptr<MemoryBudget>& budget) {
    if (!sound || !budget) return;
    sound->charge.Rebind(budget);
    // Capacity is charged, not size, since the vector occupies that memory even where it holds no
    // samples yet.
    sound->charge.Set(sound->frames.capacity() * sizeof(std::int16_t));
}

// The cache is looked at before payment, so a sound already decoded costs nothing. A refusal is
// not cached, and a later start tries again.
std::shared_ptr<const PcmSound> Mixer::Decode(const SoundCharacter& s) {
    if (auto it = decoded_.find(s.id); it != decoded_.end()) return it->second;
    if (pay && !pay(DecodeUnits(s))) {
        Note("sound " + std::to_string(s.id) + " is left out: the tick's work cannot pay for decoding it");
        return nullptr;
    }
    auto d = DecodeSound(
        s, [this](const std::string& line) { Note(line); }, budget);
    // Keep the cache bounded: a movie of many long sounds decodes them again when needed.
    std::size_t total = d->frames.size() / 2;
    // The new sound is counted in the total but added after the clearing, so it stays cached even
    // when the rest goes. Voices hold their own shared pointers and play on when the cache is
    // emptied.
    for (const auto& [id, other] : decoded_) total += other->frames.size() / 2;
    if (total > 2 * kMaxDecodedFrames) decoded_.clear();
    decoded_[s.id] = d;
    return d;
}

// Voices stand in order of starting, so the one dropped at the limit is the oldest. Its tag is not
// put in finished_, as it did not play to its end.
void Mixer::AddVoice(std::unique_ptr<Voice> v) {
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back(std::move(v));
}

void Mixer::StartEvent(const SoundCharacter& s, const SoundInfo& info,
                       const std::shared_ptr<DisplayObject*>& owner) {
    auto same = [&](const std::unique_ptr<Voice>& v) { return !v->tag && v->id == s.id; };
    if (info.stop) {
        std::erase_if(voices_, same);
        return;
    }
    // Tested before decoding, so a start that is refused costs no work.
    if (info.noMultiple && std::any_of(voices_.begin(), voices_.end(), same)) return;
    auto v = std::make_unique<Voice>();
    v->sound = Decode(s);
    if (!v->sound) return;
    v->id = s.id;
    const std::size_t length = v->sound->frames.size() / 2;
    // For a sound at 22,050 Hz the factor is 0.5, so an in point of 44,100 falls on frame 22,050.
    // Both points are held within the decoded length.
    const double toSource = v->sound->rate / kRate;  // in and out points count 44.1 kHz samples
    v->begin = info.hasIn ? std::min(length, std::size_t(info.inPoint * toSource)) : 0;
    v->end = info.hasOut ? std::min(length, std::size_t(info.outPoint * toSource)) : length;
    // Also refuses a sound without samples. Mix divides by the length of this range when it loops,
    // so it must not be empty.
    if (v->end <= v->begin) return;
    // A loop count of 0 still plays the sound once.
    v->loopsLeft = std::max(info.loops, 1);
    v->pos = double(v->begin);
    v->envelope = info.envelope;
    v->owner = owner;
    v->source = &s;
    AddVoice(std::move(v));
}

void Mixer::StartSound(std::shared_ptr<const PcmSound> sound, double offset, int loops,
                       const std::shared_ptr<DisplayObject*>& owner, std::uint64_t tag, const void* source) {
    if (!sound) return;
    auto v = std::make_unique<Voice>();
    v->end = sound->frames.size() / 2;
    // Past the end, the sound starts over each loop from its beginning.
    const double at = std::isfinite(offset) && offset > 0 ? offset * sound->rate : 0;
    v->begin = at < double(v->end) ? std::size_t(at) : 0;
    v->pos = double(v->begin);
    v->sound = std::move(sound);
    v->loopsLeft = std::max(loops, 1);
    v->owner = owner;
    v->tag = tag;
    v->source = source;
    // An empty sound is over at once. Its tag is still reported, so whoever waits for the end
    // hears of it.
    if (v->end == 0) {
        if (tag) finished_.push_back(tag);
        return;
    }
    AddVoice(std::move(v));
}

// The voices share the PcmSound that grows, so moving end is enough. Mix fetches the sample
// pointer afresh each time, which lets the vector reallocate between mixes.
bool Mixer::Extend(const void* source) {
    bool found = false;
    for (auto& v : voices_)
        if (v->source == source) {
            v->end = v->sound->frames.size() / 2;
            found = true;
        }
    return found;
}

void Mixer::Stop(const std::function<bool(const void* source, DisplayObject* owner)>& which) {
    // Stopped voices leave without their tags going to finished_.
    std::erase_if(voices_, [&](const std::unique_ptr<Voice>& v) {
        const auto owner = v->owner.lock();
        return which(v->source, owner ? *owner : nullptr);
    });
}

double Mixer::Position(std::uint64_t tag) const {
    // New voices are added at the back, so the search from there meets the newest first. Frame
    // 11,025 of a sound at 22,050 Hz gives 500.
    for (auto it = voices_.rbegin(); it != voices_.rend(); ++it)
        if ((*it)->tag == tag) return std::floor((*it)->pos / (*it)->sound->rate * 1000);
    return -1;
}

// Falls back to the global transform when the owner is gone, was never given or no transformOf is
// set.
SoundTransform Mixer::Gains(const std::weak_ptr<DisplayObject*>& owner) const {
    const auto held = owner.lock();
    if (!held || !*held || !transformOf) return global_;
    return transformOf(*held).Within(global_);
}

void Mixer::StreamBlock(const std::shared_ptr<DisplayObject*>& owner, const StreamHead& head, int frame,
                        int previousBlockFrame, std::span<const std::uint8_t> block) {
    Stream* stream = nullptr;
    for (auto& s : streams_)
        if (s->owner.lock() == owner) stream = s.get();
    if (!stream) {
        // At the limit the stream created first makes room for the new one.
        if (streams_.size() >= kMaxVoices) streams_.erase(streams_.begin());
        streams_.push_back(std::make_unique<Stream>());
        stream = streams_.back().get();
        stream->owner = owner;
    }
    Stream& s = *stream;
    // After a block at frame 5, a block at frame 6 that names 5 as its predecessor goes on. A jump
    // to frame 20, whose predecessor is 19, restarts.
    const bool restart = previousBlockFrame != s.lastFrame;
    // Recorded before any return below, so blocks that are empty or come after a failure still
    // keep the chain unbroken.
    s.lastFrame = frame;
    // Samples, position and decoders of the old place all go, so nothing from before a jump is
    // heard after it.
    if (restart) {
        s.head = head;
        s.rate = TrueRate(head.rate);
        s.queue.clear();
        s.pos = 0;
        s.startFrame = frame;
        s.seekTaken = false;
        s.skip = 0;
        s.failed = false;
        s.mp3.reset();
        s.codec.reset();
        s.started = false;
        // An MP3 frame holds 1,152 samples at rates from 32,000 Hz up and 576 below.
        s.prebuffer = head.format == kMp3 ? (head.rate >= 32000 ? 1152 : 576) : 4;
    }
    if (s.failed) return;
    const std::size_t room = kMaxStreamQueue;  // a block cannot pile up more than this
    switch (s.head.format) {
        case kMp3: {
            if (restart) s.mp3 = std::make_unique<Mp3Feed>(true);
            // A block of no samples holds no MP3 frame, whatever bytes follow its seek.
            if (block.size() < 4 || byteorder::LoadLE16(block.data()) == 0) return;
            if (!s.seekTaken) {
                // The seek counts from this block's frame; the frames since the start
                // have played silence.
                const int seek = static_cast<std::int16_t>(byteorder::LoadLE16(block.data() + 2));
                // If the stream started at frame 10 and its first samples come at frame 12 with a
                // seek of 3,000, then at 1,000 samples a frame 2,000 have passed as silence and
                // 1,000 are left to drop.
                s.skip = std::size_t(std::max(seek - (frame - s.startFrame) * head.samplesPerFrame, 0));
                s.seekTaken = true;
            }
            // In pieces, no more once the queue is full: a block of more than that is cut
            // there, not decoded whole.
            const std::span<const std::uint8_t> data = block.subspan(4);
            for (std::size_t at = 0; at < data.size() && s.queue.size() < room * 2; at += kStreamPiece)
                if (!s.mp3->Feed(data.subspan(at, std::min(kStreamPiece, data.size() - at)), s.queue, room)) {
                    Note("stream sound: damaged MP3 data; the stream stops");
                    s.failed = true;
                    break;
                }
            // As with event sounds, the rate in the MP3 frames overrides the one in the head.
            if (s.mp3->Rate()) s.rate = s.mp3->Rate();
            break;
        }
        case kPcmNative:
        case kPcmLittle:
            DecodePcm(block, s.head.sixteenBit, s.head.stereo, s.queue, room);
            break;
        case kAdpcm:
            DecodeAdpcm(block, s.head.stereo, s.queue, room);
            break;
        default:
            // The codec is opened only on a restart and kept between blocks, so its state carries
            // over from one to the next.
            if (restart) {
                s.rate = CodecFeed::RateOf(s.head.format, s.head.rate);
                s.codec = CodecFeed::Open(s.head.format, s.head.rate);
            }
            if (!s.codec) {
                Note("stream sound: format " + std::to_string(s.head.format) + " is not played");
                s.failed = true;
            } else if (!s.codec->Feed(block, s.queue, room)) {
                Note("stream sound: damaged data; the stream stops");
                s.failed = true;
            }
    }
    // A seek may reach past this block. With 3,000 to skip and 2,304 decoded, all 2,304 go and 696
    // wait for the next block. While skip is above zero the queue is left empty, so only newly
    // decoded frames are removed.
    const std::size_t drop = std::min(s.skip, s.queue.size() / 2);
    s.queue.erase(s.queue.begin(), s.queue.begin() + std::ptrdiff_t(drop * 2));
    s.skip -= drop;
}

// A timeline that still plays gets a new stream with its next block, which starts afresh there.
// Tags of the script voices cleared here are not reported as finished.
void Mixer::StopAll() {
    voices_.clear();
    streams_.clear();
}

void Mixer::SetVolume(int volume) {
    global_.volume = std::clamp(volume, 0, 100);
}

// A voice at its end counts until the next Mix removes it; a stream counts only while queued
// frames lie beyond pos.
bool Mixer::Active() const {
    if (!voices_.empty()) return true;
    return std::any_of(streams_.begin(), streams_.end(),
                       [](const auto& s) { return s->queue.size() > s->pos * 2; });
}

namespace {

// Levels hold before the first point and after the last, and run in a straight line between. With
// level 0 at position 0 and 32,768 at 44,100, position 11,025 gives 0.25. The search takes the
// points to be in rising order.
double EnvelopeGain(const std::vector<SoundInfo::Envelope>& points, std::uint64_t at, bool right) {
    auto level = [&](const SoundInfo::Envelope& e) { return (right ? e.right : e.left) / 32768.0; };
    if (points.empty()) return 1;
    if (at <= points.front().position) return level(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto& a = points[i - 1];
        const auto& b = points[i];
        if (at < b.position) {
            const double t =
                b.position > a.position ? double(at - a.position) / (b.position - a.position) : 1;
            return level(a) + (level(b) - level(a)) * t;
        }
    }
    return level(points.back());
}

}  // namespace

// Adds up voices first, then streams, and clamps once at the end. Playing state moves forward with
// each call, so the same span of time cannot be mixed twice.
void Mixer::Mix(std::span<std::int16_t> out) {
    const std::size_t frames = out.size() / 2;
    // Sums are kept in 32 bits so that loud sounds together do not wrap: two samples of 30,000
    // make 60,000, which is cut to 32,767 only at the end.
    std::vector<std::int32_t> acc(frames * 2, 0);
    // Each source: linear interpolation between neighbouring frames at its own rate.
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = **it;
        const std::int16_t* d = v.sound->frames.data();
        // Source frames per output frame: 0.5 for a sound at 22,050 Hz, so every second output
        // frame there lies halfway between two source frames.
        const double step = v.sound->rate / kRate;
        const SoundTransform g = Gains(v.owner);
        bool done = false;
        for (std::size_t f = 0; f < frames; ++f) {
            // Tested before a frame is read, so a voice that reaches its end with the buffer's
            // last frame stays until the next call, and Extend can still lengthen it. A loop keeps
            // the overshoot: with begin 0 and end 100, position 100.5 becomes 0.5.
            if (v.pos >= double(v.end)) {
                if (--v.loopsLeft <= 0) {
                    done = true;
                    break;
                }
                // A script's sound started at an offset loops from that offset too.
                v.pos = double(v.begin) + std::fmod(v.pos - double(v.end), double(v.end - v.begin));
            }
            const std::size_t i = std::size_t(v.pos);
            // The last frame has no neighbour within the range and is blended with itself, so
            // nothing at or past end is read.
            const std::size_t j = i + 1 < v.end ? i + 1 : i;
            const double t = v.pos - double(i);
            double left = d[i * 2] + (d[j * 2] - d[i * 2]) * t;
            double right = d[i * 2 + 1] + (d[j * 2 + 1] - d[i * 2 + 1]) * t;
            if (!v.envelope.empty()) {
                left *= EnvelopeGain(v.envelope, v.elapsed, false);
                right *= EnvelopeGain(v.envelope, v.elapsed, true);
            }
            // Gains and volume are both percentages, hence the division by 10,000: a left sample
            // of 8,000 at ll 50, lr 0 and volume 100 adds 4,000. lr brings the right channel into
            // the left, and rl the left into the right.
            acc[f * 2] += std::int32_t(std::lround((left * g.ll + right * g.lr) * g.volume / 10000));
            acc[f * 2 + 1] += std::int32_t(std::lround((right * g.rr + left * g.rl) * g.volume / 10000));
            v.pos += step;
            // Not set back on a loop, so the envelope spans all the loops together.
            ++v.elapsed;
        }
        if (done && v.tag) finished_.push_back(v.tag);
        it = done ? voices_.erase(it) : it + 1;
    }
    for (auto it = streams_.begin(); it != streams_.end();) {
        Stream& s = **it;
        // The timeline is gone, and what its queue still holds goes unplayed.
        if (s.owner.expired() || !*s.owner.lock()) {
            it = streams_.erase(it);
            continue;
        }
        const std::size_t available = s.queue.size() / 2;
        const double step = s.rate / kRate;
        if (!s.started) {
            // Silence ahead of the first samples covers what is not in hand yet.
            s.started = true;
            // With 1,152 frames in hand, a prebuffer of 1,152 and 735 output frames at step 1, pos
            // becomes -735: this call is silent and the whole block is still queued for the next.
            s.pos = std::min(0.0, double(available) - double(s.prebuffer) - double(frames) * step);
        }
        const std::int16_t* d = s.queue.data();
        const SoundTransform g = Gains(s.owner);
        std::size_t f = 0;
        // Capped at 0 so that a fractional step does not jump over the start of the first frame.
        for (; f < frames && s.pos < 0; ++f) s.pos = std::min(s.pos + step, 0.0);
        // When the queue runs dry the rest of the buffer gets nothing from this stream; it goes on
        // with the next block, without a new lead of silence.
        for (; f < frames && std::size_t(s.pos) < available; ++f) {
            const std::size_t i = std::size_t(s.pos);
            const std::size_t j = i + 1 < available ? i + 1 : i;
            const double t = s.pos - double(i);
            const double left = d[i * 2] + (d[j * 2] - d[i * 2]) * t;
            const double right = d[i * 2 + 1] + (d[j * 2 + 1] - d[i * 2 + 1]) * t;
            acc[f * 2] += std::int32_t(std::lround((left * g.ll + right * g.lr) * g.volume / 10000));
            acc[f * 2 + 1] += std::int32_t(std::lround((right * g.rr + left * g.rl) * g.volume / 10000));
            s.pos += step;
        }
        // Only whole frames that have played are removed and the fraction is kept: at position
        // 734.5 of 1,152, 734 frames go and pos becomes 0.5.
        const std::size_t used = s.pos < 0 ? 0 : std::min(std::size_t(s.pos), available);
        s.queue.erase(s.queue.begin(), s.queue.begin() + std::ptrdiff_t(used * 2));
        s.pos = used == available ? 0 : s.pos - double(used);
        ++it;
    }
    for (std::size_t k = 0; k < frames * 2; ++k)
        out[k] = static_cast<std::int16_t>(std::clamp(acc[k], -32768, 32767));
    // An odd length leaves one value outside the stereo pairs; it is set to silence rather than
    // left as it was.
    if (out.size() % 2) out.back() = 0;
}

void WriteWav(const std::filesystem::path& path, std::span<const std::int16_t> samples, int rate,
              int channels) {
    const std::uint64_t dataBytes = samples.size() * 2;
    // The size fields are 32 bits wide and the first also counts 36 header bytes, so the limit is
    // that much lower. The test comes before any file is touched.
    if (dataBytes > 0xFFFFFFFFu - 36)
        SWFPLAYER_THROW("swfplayer::WriteWav", "too much sound for one WAV file: " + path.string());
    std::uint8_t header[44];
    std::memcpy(header, "RIFF", 4);
    // This size leaves out the first 8 of the 44 header bytes. One second of stereo at 44,100 Hz
    // has 176,400 data bytes, so 176,436 is written here.
    byteorder::StoreLE32(header + 4, std::uint32_t(36 + dataBytes));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    byteorder::StoreLE32(header + 16, 16);
    byteorder::StoreLE16(header + 20, 1);
    byteorder::StoreLE16(header + 22, std::uint16_t(channels));
    byteorder::StoreLE32(header + 24, std::uint32_t(rate));
    byteorder::StoreLE32(header + 28, std::uint32_t(rate * channels * 2));
    byteorder::StoreLE16(header + 32, std::uint16_t(channels * 2));
    byteorder::StoreLE16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    byteorder::StoreLE32(header + 40, std::uint32_t(dataBytes));
    // Built from the full path, so the temporary file lies in the same folder and the rename need
    // not move data between file systems.
    std::filesystem::path partial = path;
    partial += ".part";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(header), sizeof header);
        std::vector<std::uint8_t> bytes(dataBytes);
        // Stored byte by byte in little-endian order, whatever order the machine uses.
        for (std::size_t i = 0; i < samples.size(); ++i)
            byteorder::StoreLE16(bytes.data() + i * 2, static_cast<std::uint16_t>(samples[i]));
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closed before the test, since a write error may show only when the last buffered bytes
        // go out.
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            SWFPLAYER_THROW("swfplayer::WriteWav", "cannot write " + path.string());
        }
    }
    std::error_code error;
    // Replaces a file already under that name, which stays untouched until this point.
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::filesystem::remove(partial, error);
        SWFPLAYER_THROW("swfplayer::WriteWav", "cannot write " + path.string());
    }
}

}  // namespace swfplayer
