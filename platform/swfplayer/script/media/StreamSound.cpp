/*
 * Feeds one file's sound packets to a TimedSound up to a requested time, and maps file times to
 * places in the sound that results. Seek and DecodeTo share the reader's position, the one packet
 * read ahead and decodedTo_, which Restart resets together. Seek decodes nothing itself, so after
 * a restart DecodeTo has to run before Offset can find samples.
 */
#include "platform/swfplayer/script/media/StreamSound.h"

#include <algorithm>

namespace swfplayer::script {

namespace {

// Clamped before the cast, so a negative time gives 0 and a huge one 4e9, which still fits 32
// bits.
std::uint32_t Milliseconds(double seconds) {
    return std::uint32_t(std::clamp(seconds * 1000, 0.0, 4e9));
}

}  // namespace

std::unique_ptr<StreamSound> StreamSound::Open(const std::filesystem::path& path,
                                               std::function<void(const std::string&)> note) {
    std::string error;
    auto reader = video::FlvReader::Open(path, error);
    if (!reader) return nullptr;
    std::unique_ptr<StreamSound> sound(new StreamSound(std::move(note)));
    sound->reader_ = std::move(reader);
    sound->Restart(0);
    return sound;
}

void StreamSound::Restart(std::uint32_t ms) {
    const std::uint32_t start = reader_->SeekTo(video::FlvTag::Kind::Audio, ms);
    // A seek back decodes the same packets again: each problem is said once over them all.
    timed_ = std::make_unique<TimedSound>([this](const std::string& line) { notes_(line); }, start);
    next_.reset();
    decodedTo_ = start;
    bytes_ = 0;
    capped_ = false;
}

void StreamSound::DecodeTo(double seconds) {
    const std::uint32_t until = Milliseconds(seconds);
    decodedTo_ = std::max(decodedTo_, until);
    while (!capped_) {
        // The reader has already moved past a packet that is not yet due, so next_ keeps it for a
        // later call.
        if (!next_) next_ = reader_->Next(video::FlvTag::Kind::Audio);
        if (!next_ || next_->time > until) return;
        bytes_ += next_->data.size();
        if (bytes_ > Mixer::kMaxFileBytes || timed_->Full()) {
            notes_("the sound from " + std::to_string(next_->time) +
                   " ms on is left out (past the player's bound)");
            capped_ = true;
            return;
        }
        video::FlvTag tag = std::move(*next_);
        next_.reset();
        timed_->Add(tag.time, {tag.soundFormat, tag.soundRate, tag.sixteenBit, tag.stereo}, tag.data);
        ++packets_;
    }
}

void StreamSound::Seek(double seconds) {
    // With sound decoded from 0 to 5000 ms, a seek to 7000 keeps it and one to 7001 restarts.
    const std::uint32_t ms = Milliseconds(seconds);
    const auto ahead = std::uint32_t(kAheadSeconds * 1000);
    if (ms >= timed_->StartMs() && ms <= decodedTo_ + ahead) return;
    Restart(ms);
}

std::optional<double> StreamSound::Offset(double seconds) const {
    const auto sound = timed_->Growing();
    const double at = seconds - timed_->StartMs() / 1000.0;
    // Each frame takes two entries: at a rate of 44100, 88200 entries last one second.
    if (sound->frames.empty() || at < 0 || at * sound->rate >= double(sound->frames.size() / 2))
        return std::nullopt;
    return at;
}

double StreamSound::End() const {
    const auto sound = timed_->Growing();
    return timed_->StartMs() / 1000.0 + double(sound->frames.size() / 2) / sound->rate;
}

}  // namespace swfplayer::script
