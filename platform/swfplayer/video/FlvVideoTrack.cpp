#include "platform/swfplayer/video/FlvVideoTrack.h"

#include "platform/WorkCheckpoint.h"

namespace swfplayer::video {

std::unique_ptr<FlvVideoTrack> FlvVideoTrack::Open(const std::filesystem::path& path, std::string& error,
                                                   std::shared_ptr<MemoryBudget> budget) {
    auto reader = FlvReader::Open(path, error);
    if (!reader) return nullptr;
    std::unique_ptr<FlvVideoTrack> track(new FlvVideoTrack());
    track->reader_ = std::move(reader);
    track->budget_ = std::move(budget);
    track->NextVideo();
    return track;
}

void FlvVideoTrack::Note(std::string line) {
    if (notes_.size() < kMaxNotes) notes_.push_back(std::move(line));
}

std::vector<std::string> FlvVideoTrack::Notes() const {
    std::vector<std::string> all = reader_->Notes();
    all.insert(all.end(), notes_.begin(), notes_.end());
    return all;
}

std::vector<std::string> FlvVideoTrack::TakeNewNotes() {
    std::vector<std::string> fresh;
    const auto& reader = reader_->Notes();
    for (; readerNotesTaken_ < reader.size(); ++readerNotesTaken_) fresh.push_back(reader[readerNotesTaken_]);
    for (; notesTaken_ < notes_.size(); ++notesTaken_) fresh.push_back(notes_[notesTaken_]);
    return fresh;
}

void FlvVideoTrack::NextVideo() {
    pending_.reset();
    // Sound packets are passed over unread: a file of sound alone is not read through here.
    while (auto tag = reader_->Next(FlvTag::Kind::Video, FlvTag::Kind::Script)) {
        // Command frames (type 5) carry no picture.
        if (tag->kind == FlvTag::Kind::Video && tag->frameType != 5) {
            pending_ = std::move(tag);
            return;
        }
        if (tag->kind == FlvTag::Kind::Script && scripts_.size() < kMaxScripts)
            scripts_.push_back(std::move(*tag));
    }
}

void FlvVideoTrack::AdvanceTo(std::uint32_t time) {
    while (pending_ && pending_->time <= time) {
        // Many frames due at once (a file of one time, a seek): each a piece of the work.
        platform::Checkpoint(VideoDecoder::kFrameWork + pending_->data.size());
        const FlvTag& tag = *pending_;
        if (!decoder_ || decoderCodec_ != tag.codec) {
            VideoDecoder::Options options;
            options.packing = Packing::Flv;
            options.budget = budget_;
            decoder_ = std::make_unique<VideoDecoder>(tag.codec, options);
            decoderCodec_ = tag.codec;
            if (!decoder_->Ready()) Note(decoder_->Error());
        }
        if (decoder_->Ready() && !decoder_->Decode(tag.data, tag.KeyFrame())) {
            // A picture past the budget is refused again with each packet after it: said once.
            if (!decoder_->Refused() || !refusalNoted_)
                Note("video at " + std::to_string(tag.time) + " ms: " + decoder_->Error());
            refusalNoted_ = refusalNoted_ || decoder_->Refused();
        }
        shownTime_ = tag.time;
        NextVideo();
    }
}

std::vector<FlvTag> FlvVideoTrack::TakeScripts(std::uint32_t time) {
    std::vector<FlvTag> due;
    std::erase_if(scripts_, [&](FlvTag& tag) {
        if (tag.time > time) return false;
        due.push_back(std::move(tag));
        return true;
    });
    return due;
}

std::uint32_t FlvVideoTrack::Seek(std::uint32_t time) {
    scripts_.clear();
    const std::uint32_t key = reader_->Seek(time);
    if (decoder_) decoder_->Reset();
    NextVideo();
    AdvanceTo(time);
    return key;
}

const QImage& FlvVideoTrack::Picture() const {
    return decoder_ ? decoder_->Picture() : none_;
}

}  // namespace swfplayer::video
