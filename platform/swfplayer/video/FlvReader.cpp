#include "platform/swfplayer/video/FlvReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace swfplayer::video {

namespace {

std::uint32_t Be(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

}  // namespace

std::unique_ptr<FlvReader> FlvReader::Open(const std::filesystem::path& path, std::string& error) {
    std::unique_ptr<FlvReader> reader(new FlvReader());
    if (const int code = reader->file_.Open(path.string())) {
        error = "the file does not open: " + platform::OpenErrorText(code);
        return nullptr;
    }
    const std::uint64_t fileSize = reader->file_.Size();
    std::uint8_t head[9];
    if (!reader->ReadAt(0, head, sizeof head) || head[0] != 'F' || head[1] != 'L' || head[2] != 'V') {
        error = "not an FLV file";
        return nullptr;
    }
    reader->hasAudio_ = head[4] & 4;
    reader->hasVideo_ = head[4] & 1;
    const std::uint32_t headerSize = Be(head + 5, 4);
    if (headerSize < 9 || headerSize > fileSize) {
        error = "the FLV header is damaged";
        return nullptr;
    }
    reader->Index(headerSize, fileSize);
    // onMetaData: a script tag named so, usually the first.
    for (const Entry& e : reader->tags_) {
        if (e.type != 18) continue;
        auto tag = reader->Read(e);
        if (!tag) break;
        Amf0Reader amf(tag->data);
        auto name = amf.Next();
        if (!name || name->string != "onMetaData") continue;
        if (auto value = amf.Next(); value && value->type == Amf0Value::Type::Object)
            reader->metadata_ = std::move(*value);
        else if (!amf.Error().empty())
            reader->Note("onMetaData is damaged: " + amf.Error());
        break;
    }
    return reader;
}

void FlvReader::Note(std::string line) {
    if (notes_.size() < kMaxNotes) notes_.push_back(std::move(line));
}

bool FlvReader::ReadAt(std::uint64_t offset, void* out, std::size_t bytes) {
    auto* at = static_cast<unsigned char*>(out);
    while (bytes > 0) {
        const ssize_t got = ::pread(file_.Descriptor(), at, bytes, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        offset += std::uint64_t(got);
        bytes -= std::size_t(got);
    }
    return true;
}

void FlvReader::Index(std::uint64_t from, std::uint64_t fileSize) {
    // The headers are read through a window of the file: a seek and a read for each of a
    // long file's small sound tags would hold the player up when it opens.
    constexpr std::size_t kWindow = 64 * 1024;
    std::vector<std::uint8_t> window;
    std::uint64_t windowAt = 0;
    auto header = [&](std::uint64_t at, std::size_t count, std::uint8_t* out) {
        if (at < windowAt || at + count > windowAt + window.size()) {
            window.resize(std::size_t(std::min<std::uint64_t>(kWindow, fileSize - at)));
            windowAt = at;
            if (window.size() < count || !ReadAt(at, window.data(), window.size())) {
                window.clear();
                return false;
            }
        }
        std::memcpy(out, window.data() + (at - windowAt), count);
        return true;
    };
    // After the header: the size of a previous tag (0), then tag, size, tag, size ...
    std::uint64_t at = from + 4;
    while (at + 11 <= fileSize) {
        if (tags_.size() >= kMaxTags) {
            Note("more than " + std::to_string(kMaxTags) + " tags; the rest are left out");
            break;
        }
        std::uint8_t h[12];
        const bool withFirstByte = at + 12 <= fileSize;
        if (!header(at, withFirstByte ? 12 : 11, h)) break;
        const std::uint8_t type = h[0] & 0x1f;
        const std::uint32_t size = Be(h + 1, 3);
        const std::uint32_t time = Be(h + 4, 3) | std::uint32_t(h[7]) << 24;
        if (at + 11 + size > fileSize) {
            Note("the file is cut off in a tag at byte " + std::to_string(at));
            break;
        }
        if (h[0] & 0x20) {
            Note("an encrypted tag at byte " + std::to_string(at) + " is skipped");
        } else if (type == 8 || type == 9 || type == 18) {
            const bool key = type == 9 && size > 0 && ((h[11] >> 4) == 1 || (h[11] >> 4) == 4);
            if (type == 9 && size > 0 && !videoCodec_ && (h[11] >> 4) != 5) videoCodec_ = h[11] & 0x0f;
            tags_.push_back({at, time, size, type, key});
        } else {
            Note("a tag of unknown type " + std::to_string(type) + " is skipped");
        }
        at += 11 + std::uint64_t(size) + 4;
    }
}

std::optional<FlvTag> FlvReader::Read(const Entry& e) {
    FlvTag tag;
    tag.kind = FlvTag::Kind(e.type);
    tag.time = e.time;
    std::vector<std::uint8_t> body(e.size);
    if (!ReadAt(e.offset + 11, body.data(), body.size())) {
        Note("the file could not be read at byte " + std::to_string(e.offset));
        return std::nullopt;
    }
    if (tag.kind == FlvTag::Kind::Script) {
        tag.data = std::move(body);
        return tag;
    }
    if (body.empty()) {
        tag.data = {};
        return tag;
    }
    const int first = body[0];
    if (tag.kind == FlvTag::Kind::Video) {
        tag.frameType = first >> 4;
        tag.codec = first & 0x0f;
    } else {
        tag.soundFormat = first >> 4;
        tag.soundRate = (first >> 2) & 3;
        tag.sixteenBit = first & 2;
        tag.stereo = first & 1;
    }
    tag.data.assign(body.begin() + 1, body.end());
    return tag;
}

std::optional<FlvTag> FlvReader::Next() {
    if (next_ >= tags_.size()) return std::nullopt;
    return Read(tags_[next_++]);
}

std::optional<FlvTag> FlvReader::Next(FlvTag::Kind kind) {
    return Next(kind, kind);
}

std::optional<FlvTag> FlvReader::Next(FlvTag::Kind kind, FlvTag::Kind other) {
    while (next_ < tags_.size() && tags_[next_].type != std::uint8_t(kind) &&
           tags_[next_].type != std::uint8_t(other))
        ++next_;
    return Next();
}

std::uint32_t FlvReader::Seek(std::uint32_t time) {
    const bool video = std::any_of(tags_.begin(), tags_.end(), [](const Entry& e) { return e.key; });
    std::size_t found = 0;
    bool any = false;
    for (std::size_t i = 0; i < tags_.size() && tags_[i].time <= time; ++i)
        if (tags_[i].key || !video) {
            found = i;
            any = true;
        }
    next_ = found;
    return any ? tags_[found].time : 0;
}

std::uint32_t FlvReader::SeekTo(FlvTag::Kind kind, std::uint32_t time) {
    // Of several such tags at one time, the first: none of that time's packets is passed.
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < tags_.size() && tags_[i].time <= time; ++i)
        if (tags_[i].type == std::uint8_t(kind) && (!found || tags_[i].time != tags_[*found].time)) found = i;
    next_ = found.value_or(0);
    return found ? tags_[*found].time : 0;
}

double FlvReader::Duration() const {
    if (const Amf0Value* d = metadata_.Find("duration");
        d && d->type == Amf0Value::Type::Number && d->number > 0)
        return d->number;
    std::uint32_t last = 0;
    for (const Entry& e : tags_) last = std::max(last, e.time);
    return last / 1000.0;
}

}  // namespace swfplayer::video
