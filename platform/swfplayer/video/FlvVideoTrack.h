#pragma once
// The video of a local FLV file played by time: packets decoded up to the time asked for,
// seeks to the key frame before a time and on from there, a decoder made again when the
// codec changes. Damage in the file or its packets becomes notes (the reader's and a few of
// its own); the last good picture stays.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/swfplayer/video/FlvReader.h"
#include "platform/swfplayer/video/VideoDecoder.h"
#include "platform/swfplayer/video/VideoSource.h"

namespace swfplayer::video {

class FlvVideoTrack : public VideoSource {
  public:
    static constexpr int kMaxNotes = 20;

    // Null when the file does not open as FLV; error says why.
    // Its pictures count in budget, when given.
    static std::unique_ptr<FlvVideoTrack> Open(const std::filesystem::path& path, std::string& error,
                                               std::shared_ptr<MemoryBudget> budget = nullptr);

    // Decodes the packets due by time (milliseconds from the file's start).
    void AdvanceTo(std::uint32_t time);
    // Shows the picture of time, decoded from the key frame at or before it; returns that
    // key frame's time.
    std::uint32_t Seek(std::uint32_t time);
    // Whether every video packet has been shown.
    bool Ended() const { return !pending_; }
    // The time of the packet shown, 0 before the first.
    std::uint32_t PictureTime() const { return shownTime_; }

    // The script tags (cue points, metadata) the reading has passed, whose time has come by
    // time; at most kMaxScripts wait.
    static constexpr std::size_t kMaxScripts = 1000;
    std::vector<FlvTag> TakeScripts(std::uint32_t time);

    const QImage& Picture() const override;
    const FlvReader& Reader() const { return *reader_; }
    // The reader's notes, then the track's own.
    std::vector<std::string> Notes() const;
    // The notes not taken before, in the order they came within each (for the log).
    std::vector<std::string> TakeNewNotes();

  private:
    void NextVideo();
    void Note(std::string line);

    std::unique_ptr<FlvReader> reader_;
    std::shared_ptr<MemoryBudget> budget_;
    std::unique_ptr<VideoDecoder> decoder_;
    int decoderCodec_ = 0;
    std::optional<FlvTag> pending_;  // the next video packet, not yet due
    std::uint32_t shownTime_ = 0;
    std::vector<FlvTag> scripts_;
    std::vector<std::string> notes_;
    std::size_t readerNotesTaken_ = 0, notesTaken_ = 0;
    bool refusalNoted_ = false;  // a picture past the budget was noted
    QImage none_;
};

}  // namespace swfplayer::video
