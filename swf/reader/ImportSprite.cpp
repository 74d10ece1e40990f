// Importing a movie as a sprite of the movie being written: every tag carried over byte
// for byte, its characters renumbered into this movie, its timeline a new DefineSprite.

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "swf/ErrorSWF.h"
#include "swf/Movie.h"
#include "swf/Shape.h"
#include "swf/reader/ImportedTags.h"
#include "swf/reader/SWFReader.h"

namespace swf {

namespace {

constexpr int kOptionNoBackground = 1;
constexpr int kOptionClip = 2;
// Tags waiting for characters defined after them, at most.
constexpr std::size_t kMaxWaitingTags = 4096;
// Tags of one imported movie, at most: each costs memory beyond its bytes, and a few bytes
// of compressed input can declare millions of them.
constexpr std::size_t kMaxTags = 1000000;

[[noreturn]] void ThrowNotDefined() {
    throw ErrorSWF(L"Character not defined", VEX_WHERE("swf::FMovie::ImportSprite"));
}

class Importer {
  public:
    Importer(FMovie& movie, SWFReader& reader) : movie_(movie), reader_(reader) {
        for (const auto& tag : movie.Tags())
            if (tag->code == kTagJPEGTables) movieHasTables_ = true;
    }

    // Reads every tag up to End. Definitions and other tags go to the movie as they become
    // complete; the timeline is kept for the sprite.
    void ReadTags() {
        for (std::size_t count = 0;; ++count) {
            if (count == kMaxTags) throw ErrorSWF(L"Too many tags", VEX_WHERE("swf::FMovie::ImportSprite"));
            std::unique_ptr<AnonTag> tag = reader_.ReadTag();
            int code = tag->code;
            if (code == kTagSetBackgroundColor) {
                std::size_t at = static_cast<std::size_t>(tag->HeaderSize());
                if (tag->BodySize() < 3)
                    throw ErrorSWF(L"Unexpected end of SWF tag", VEX_WHERE("swf::FMovie::ImportSprite"));
                const auto& raw = tag->RawBytes();
                background_ = FColor(raw[at], raw[at + 1], raw[at + 2], 255);
            } else if (code == kTagFileAttributes || code == kTagFreeCharacter) {
            } else if (code == kTagEnd) {
                break;
            } else if (IsTimelineTag(code)) {
                tag->TranslateCharIDs(ids_);
                timeline_.push_back(std::move(tag));
            } else if (code == kTagJPEGTables && movieHasTables_) {
                // A movie holds one JPEGTables: the imported bitmaps that need these tables
                // carry them themselves instead.
                const auto& raw = tag->RawBytes();
                tables_.assign(raw.begin() + tag->HeaderSize(), raw.end());
                tablesDropped_ = true;
            } else {
                if (code == kTagJPEGTables) movieHasTables_ = true;
                Take(std::move(tag));
            }
        }
        if (!waiting_.empty()) ThrowNotDefined();
    }

    std::vector<std::unique_ptr<AnonTag>>& Timeline() { return timeline_; }
    const FColor& Background() const { return background_; }

  private:
    struct Waiting {
        std::unique_ptr<AnonTag> tag;
        std::vector<std::size_t> refs;
        int oldId = -1;  // the definition's own id in the imported movie, -1 for other tags
        std::uint16_t newId = 0;
        int blockedOn = -1;  // old id of the first reference that is not ready
    };

    // The first reference that cannot be translated yet: not defined, or defined by a tag
    // that is itself waiting. -1 when every reference is ready.
    int Blocker(const AnonTag& tag, const std::vector<std::size_t>& refs) const {
        for (std::size_t offset : refs) {
            std::uint16_t old = tag.U16At(offset);
            if (old == 0xFFFF) continue;
            auto it = ids_.find(old);
            if (it == ids_.end() || waitingIds_.count(it->second)) return old;
        }
        return -1;
    }

    // Definitions get their new id when read, so that later tags can refer to them; a
    // definition that refers to a character defined after it waits for that character and
    // enters the movie right after it.
    void Take(std::unique_ptr<AnonTag> tag) {
        Waiting w;
        if (tag->IsDefinition()) {
            w.oldId = tag->U16At(static_cast<std::size_t>(tag->HeaderSize()));
            if (tag->code == kTagDefineBits && tablesDropped_) CarryTables(*tag);
        }
        tag->FindCharRefs(w.refs);
        w.blockedOn = Blocker(*tag, w.refs);
        if (w.blockedOn < 0) {
            // Translated before its own id is mapped: a reference to itself is not ready.
            tag->TranslateCharIDs(ids_);
            if (w.oldId >= 0) {
                std::uint16_t newId = movie_.NextCharacterId();
                tag->SetU16At(static_cast<std::size_t>(tag->HeaderSize()), newId);
                ids_[static_cast<std::uint16_t>(w.oldId)] = newId;
            }
            movie_.AddTag(std::move(tag));
            if (w.oldId >= 0) Release(w.oldId);
            return;
        }
        if (waiting_.size() >= kMaxWaitingTags) ThrowNotDefined();
        if (w.oldId >= 0) {
            w.newId = movie_.NextCharacterId();
            ids_[static_cast<std::uint16_t>(w.oldId)] = w.newId;
            waitingIds_.insert(w.newId);
        }
        w.tag = std::move(tag);
        waiting_.push_back(std::move(w));
    }

    // Translates and appends a ready tag; returns the old id it defines, or -1.
    int Commit(Waiting& w) {
        w.tag->TranslateCharIDs(ids_);
        if (w.oldId >= 0) {
            w.tag->SetU16At(static_cast<std::size_t>(w.tag->HeaderSize()), w.newId);
            waitingIds_.erase(w.newId);
        }
        movie_.AddTag(std::move(w.tag));
        return w.oldId;
    }

    // Appends, in read order, the waiting tags that the definition of old id just freed.
    void Release(int resolved) {
        std::vector<int> freed{resolved};
        while (!freed.empty()) {
            int key = freed.back();
            freed.pop_back();
            for (std::size_t i = 0; i < waiting_.size();) {
                Waiting& w = waiting_[i];
                if (w.blockedOn != key) {
                    ++i;
                    continue;
                }
                w.blockedOn = Blocker(*w.tag, w.refs);
                if (w.blockedOn >= 0) {
                    ++i;
                    continue;
                }
                int defined = Commit(w);
                waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
                if (defined >= 0) freed.push_back(defined);
            }
        }
    }

    // DefineBits relies on the movie's JPEGTables; with the imported tables dropped it
    // becomes a DefineBitsJPEG2 holding those tables before its image data.
    void CarryTables(AnonTag& tag) {
        const auto& raw = tag.RawBytes();
        std::size_t at = static_cast<std::size_t>(tag.HeaderSize());
        std::vector<std::uint8_t> body(raw.begin() + static_cast<std::ptrdiff_t>(at),
                                       raw.begin() + static_cast<std::ptrdiff_t>(at + 2));
        body.insert(body.end(), tables_.begin(), tables_.end());
        body.insert(body.end(), raw.begin() + static_cast<std::ptrdiff_t>(at + 2), raw.end());
        tag.Rebuild(kTagDefineBitsJPEG2, body);
    }

    FMovie& movie_;
    SWFReader& reader_;
    FColor background_{0, 0, 0, 255};
    CharIdMap ids_;
    std::set<std::uint16_t> waitingIds_;  // new ids of definitions not yet in the movie
    std::vector<Waiting> waiting_;
    std::vector<std::unique_ptr<AnonTag>> timeline_;
    bool movieHasTables_ = false;
    bool tablesDropped_ = false;
    std::vector<std::uint8_t> tables_;
};

// Raises the depths (and clip depths) of the imported timeline by one.
void RaiseDepths(std::vector<std::unique_ptr<AnonTag>>& timeline) {
    std::vector<std::size_t> offsets;
    for (auto& tag : timeline) {
        offsets.clear();
        tag->FindDepths(offsets);
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            std::uint16_t depth = tag->U16At(offsets[i]);
            if (depth == 0xFFFF) {
                if (i == 0) throw ErrorSWF(L"Depth out of range", VEX_WHERE("swf::FMovie::ImportSprite"));
                continue;  // a clip depth that already masks everything
            }
            tag->SetU16At(offsets[i], static_cast<std::uint16_t>(depth + 1));
        }
    }
}

}  // namespace

FSprite* FMovie::ImportSprite(SWFReader& reader, SWFHeader& header, int options) {
    if (!reader.Stream()) throw ErrorSWF(L"No SWF file open", VEX_WHERE("swf::FMovie::ImportSprite"));
    header = reader.Header();
    SWFBitstream& stream = *reader.Stream();
    stream.SetLimit(std::min(stream.Limit(), kMaxImportBytes));

    // A failed import takes back every tag it added: nothing would refer to them, and
    // scripts among them (DoInitAction) would still run in this movie. The ids they took
    // stay taken.
    const std::size_t before = tags_.size();
    try {
        Importer importer(*this, reader);
        importer.ReadTags();

        auto sprite = std::make_unique<FSprite>();
        const bool clip = (options & kOptionClip) != 0;
        const bool visible = (options & kOptionNoBackground) == 0;
        if (clip || visible) {
            const FRect& frame = header.frameSize;
            auto shape = std::make_unique<FTagDefineShape2>(frame);
            const int fill = shape->AddSolidFill(importer.Background());
            shape->AddRectangle(frame.xmin, frame.ymin, frame.xmax, frame.ymax,
                                static_cast<std::uint16_t>(fill), 0, 0);
            FTagDefineShape2* background = AddDef(std::move(shape));
            std::uint16_t depth = 0;
            if (clip) sprite->PlaceClipObject(*background, depth++, 0xFFFF);
            // Mask and background cannot share a depth: the background goes above the mask
            // and the imported timeline one depth higher, still inside the mask.
            if (visible) sprite->PlaceObject(background->id, depth++, 0, 0);
            if (depth == 2) RaiseDepths(importer.Timeline());
        }
        for (auto& tag : importer.Timeline()) sprite->AddTag(std::move(tag));
        return AddDef(std::move(sprite));
    } catch (...) {
        tags_.resize(before);
        throw;
    }
}

}  // namespace swf
