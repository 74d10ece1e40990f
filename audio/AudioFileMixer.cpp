/*
 * Mixes sources placed on a common timeline into one PCM stream, and is itself a source, so mixers
 * can be nested. The format has to be set before clips are added, because AddClip opens each one
 * at once in the current output format. ReadRaw works out which frames of the block an entry
 * covers and adds that stretch to the output. An error while opening goes to the caller; one while
 * reading silences that entry and is kept for CollectErrors.
 */
#include "audio/AudioFileMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/primitives/signal/SignalVector.h"

namespace {

// Frame at a time on a timeline, robust against 2.0 x 22050 giving 44099.999.
std::int64_t FrameAt(double seconds, DWORD rate) {
    return std::int64_t(std::floor(seconds * rate + 1e-6));
}

}  // namespace

void AudioFileMixer::Entry::Open(const PcmFormat& format) {
    source = AudioFile::Create(clip.file);
    try {
        source->OpenAs(clip.file, format);
        // Equal in and out points mean that the clip runs to the end of its file. A file of 10
        // seconds with both points at 2, placed at 5, ends at 5 + (10 - 2) = 13. An in point
        // beyond the file's end gives no length, not a negative one.
        if (clip.outPoint == clip.inPoint && source->GetOutputFormat().sampleRate)
            end = clip.start +
                  std::max(0.0, double(source->GetOutputSampleCount()) / format.sampleRate - clip.inPoint);
        // Sources cannot seek: read past the part before the in point.
        std::int64_t skip = clip.inPoint > 0 ? FrameAt(clip.inPoint, format.sampleRate) : 0;
        std::vector<BYTE> discard(std::size_t(std::min<std::int64_t>(skip, 8192)) * format.blockAlign);
        // Reads in steps of at most 8192 frames: 20000 frames go as 8192, 8192 and 3616. A short
        // read means the file has ended, so there is nothing more to skip.
        while (skip > 0) {
            const std::size_t frames = std::size_t(std::min<std::int64_t>(skip, 8192));
            const std::size_t got = source->Read(discard.data(), frames * format.blockAlign);
            if (got < frames * format.blockAlign) break;
            skip -= std::int64_t(frames);
        }
    } catch (...) {
        source.reset();
        throw;
    }
}

void AudioFileMixer::SetFormat(const PcmFormat& format) {
    position_ = 0;
    format_ = format;
    sourceFormat_ = format;
    outputFormat_ = format;
    outputSampleCount_ = sourceSampleCount_;
}

void AudioFileMixer::UpdateCount() {
    // The cap comes before the cast, because converting a double too large for a DWORD is
    // undefined.
    outputSampleCount_ =
        DWORD(std::min(4294967295.0, std::trunc(double(outputFormat_.sampleRate) * GetLength())));
}

void AudioFileMixer::AddClip(const SoundClip& clip) {
    auto entry = std::make_unique<Entry>();
    entry->clip = clip;
    // A clip placed at 5 with points 2 and 6 ends at 9. Open replaces this value when the two
    // points are equal.
    entry->end = clip.start + (clip.outPoint - clip.inPoint);
    entry->Open(outputFormat_);
    // Reached only if Open did not throw, so a clip that fails leaves the list and the count as
    // they were.
    entries_.push_back(std::move(entry));
    UpdateCount();
}

void AudioFileMixer::AddTrack(const SoundTrack& track) {
    for (const auto& clip : track.clips) AddClip(clip);
}

void AudioFileMixer::AddMixer(std::unique_ptr<AudioFileMixer> mixer, double start, double end) {
    auto entry = std::make_unique<Entry>();
    // The length is read before the mixer is moved into the entry, after which the pointer is
    // empty.
    const double length = mixer->GetLength();
    entry->clip.duration = length;
    entry->clip.outPoint = length;
    entry->clip.start = start;
    // An end of 0.0 stands for the full length: a mixer of 10 seconds placed at 3 then ends at 13.
    entry->end = end == 0.0 ? start + length : end;
    entry->source = std::move(mixer);
    entries_.push_back(std::move(entry));
    UpdateCount();
}

double AudioFileMixer::GetLength() const {
    double length = 0.0;
    for (const auto& e : entries_)
        length = std::max(length, e->clip.start + (e->clip.outPoint - e->clip.inPoint));
    return length;
}

bool AudioFileMixer::CollectErrors(std::vector<const AudioFile::Error*>& errors) const {
    for (const auto& e : entries_) {
        // The pointers still belong to the entries and are valid until Close. An entry without a
        // file name may be a nested mixer, whose own entries are then searched the same way.
        if (e->keptError)
            errors.push_back(e->keptError.get());
        else if (e->clip.file.empty())
            if (auto* nested = dynamic_cast<const AudioFileMixer*>(e->source.get()))
                nested->CollectErrors(errors);
    }
    return !errors.empty();
}

void AudioFileMixer::Close() {
    for (auto& e : entries_)
        if (e->source) e->source->Close();
    entries_.clear();
}

std::size_t AudioFileMixer::ReadRaw(void* buffer, std::size_t bytes) {
    auto* out = static_cast<BYTE*>(buffer);
    // Frames on which no entry sounds must be silent, and the sums below need zeros to start from.
    std::memset(out, 0, bytes);
    const DWORD rate = format_.sampleRate;
    const std::size_t align = format_.blockAlign;
    if (rate == 0 || align == 0) return bytes;
    // Read advances position_ after this call returns, so here it is still the first frame of the
    // block.
    const std::int64_t p0 = position_;
    const std::int64_t p1 = p0 + std::int64_t(bytes / align);
    scratch_.resize(bytes);
    for (const auto& e : entries_) {
        if (e->keptError || !e->source) continue;
        // The entry sounds on frames [first, last) of the mixer's timeline.
        const std::int64_t first = FrameAt(e->clip.start, rate);
        const std::int64_t last = FrameAt(e->end, rate);
        const std::int64_t from = std::max(p0, first), to = std::min(p1, last);
        // An entry outside the block is not read at all. Sources cannot seek, so each may only be
        // advanced by the frames it really sounds on.
        if (from >= to) continue;
        // If the block covers frames 1000 to 2000 and the entry starts at 1500, its data goes in
        // 500 frames after the start of the buffer.
        const std::size_t offset = std::size_t(from - p0) * align;
        const std::size_t n = std::size_t(to - from) * align;
        try {
            // A single entry has nothing to be added to, so it reads directly into the output; a
            // short read leaves the zeros behind it.
            if (entries_.size() == 1) {
                e->source->Read(out + offset, n);
                break;
            }
            const std::size_t r = e->source->Read(scratch_.data(), n);
            // The sum saturates and does not wrap: 30000 + 10000 becomes 32767. Only the r bytes
            // delivered are added, as r / 2 values.
            primitives::AddSat16s_I(reinterpret_cast<const std::int16_t*>(scratch_.data()),
                                    reinterpret_cast<std::int16_t*>(out + offset), r / 2);
        } catch (const AudioFile::Error& error) {
            // The kept copy outlives this handler and makes later calls pass over the entry, while
            // the others go on sounding.
            e->keptError = std::make_unique<AudioFile::Error>(error);
            e->keptError->SetFileName(e->clip.file);
        }
    }
    // The full count is returned even past the last entry, so the end of the mix shows in the
    // sample count and not in a short read.
    return bytes;
}
