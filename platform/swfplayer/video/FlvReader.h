#pragma once
// A local FLV file read tag by tag: the header, the index of its tags (times, video key
// frames) made when it opens, audio and video packets with their times, onMetaData's
// values, the duration. A damaged file plays up to the damage, with a note; only a file
// that is not FLV at all fails to open. Only a regular file opens (platform::ReadableFile):
// a FIFO or a device is refused without waiting.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ReadableFile.h"
#include "platform/swfplayer/video/Amf0.h"

namespace swfplayer::video {

struct FlvTag {
    enum class Kind { Audio = 8, Video = 9, Script = 18 };
    Kind kind = Kind::Video;
    std::uint32_t time = 0;  // milliseconds
    // Video: the codec number and the frame type (1 key, 2 inter, 3 disposable, 5 command).
    int codec = 0;
    int frameType = 0;
    // Audio: the SoundFormat, rate index, 16-bit and stereo bits of the tag's first byte.
    int soundFormat = 0, soundRate = 0;
    bool sixteenBit = false, stereo = false;
    // The packet after the tag's first byte (the codec's data); a script tag's whole body.
    std::vector<std::uint8_t> data;

    bool KeyFrame() const { return kind == Kind::Video && (frameType == 1 || frameType == 4); }
};

class FlvReader {
  public:
    static constexpr std::uint32_t kMaxTags = 4'000'000;
    static constexpr int kMaxNotes = 20;

    // Null when the file does not open or is not FLV; error says why.
    static std::unique_ptr<FlvReader> Open(const std::filesystem::path& path, std::string& error);

    bool HasAudio() const { return hasAudio_; }
    bool HasVideo() const { return hasVideo_; }
    // onMetaData's object (empty when the file has none).
    const Amf0Value& Metadata() const { return metadata_; }
    // Seconds: onMetaData's duration, else the last tag's time.
    double Duration() const;
    // The first video packet's codec, 0 when none.
    int VideoCodec() const { return videoCodec_; }

    // The next tag in the file; nullopt at its end or at damage (noted).
    std::optional<FlvTag> Next();
    // The next tag of that kind, the others passed over unread.
    std::optional<FlvTag> Next(FlvTag::Kind kind);
    // The next tag of either kind, the others passed over unread.
    std::optional<FlvTag> Next(FlvTag::Kind kind, FlvTag::Kind other);
    // Goes to the last video key frame at or before time (milliseconds), or to the first
    // tag; returns that key frame's time. A file without video goes to its last tag at or
    // before time.
    std::uint32_t Seek(std::uint32_t time);
    // Goes to the last tag of that kind at or before time (milliseconds), the first of those
    // at its time, and returns its time; without one, goes to the first tag and returns 0.
    std::uint32_t SeekTo(FlvTag::Kind kind, std::uint32_t time);

    const std::vector<std::string>& Notes() const { return notes_; }

  private:
    struct Entry {
        std::uint64_t offset;  // of the tag's header
        std::uint32_t time;
        std::uint32_t size;  // of its data
        std::uint8_t type;
        bool key;
    };
    FlvReader() = default;
    void Index(std::uint64_t from, std::uint64_t fileSize);
    // Reads bytes at offset; false when the file ends first or the read fails.
    bool ReadAt(std::uint64_t offset, void* out, std::size_t bytes);
    void Note(std::string line);
    std::optional<FlvTag> Read(const Entry& entry);

    platform::ReadableFile file_;
    bool hasAudio_ = false, hasVideo_ = false;
    int videoCodec_ = 0;
    Amf0Value metadata_;
    std::vector<Entry> tags_;
    std::size_t next_ = 0;
    std::vector<std::string> notes_;
};

}  // namespace swfplayer::video
