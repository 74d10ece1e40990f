#include "swf/DisplayList.h"

#include <algorithm>

#include "support/StringConvert.h"
#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"
#include "swf/Placement.h"
#include "swf/Sound.h"

namespace swf {

FDisplayList::FDisplayList() = default;

// Tags go first, then the pending actions (member order does the latter).
FDisplayList::~FDisplayList() {
    tags_.clear();
}

FTag* FDisplayList::AddTag(std::unique_ptr<FTag> tag) {
    FTag* raw = tag.get();
    tags_.push_back(std::move(tag));
    return raw;
}

void FDisplayList::ShowFrame() {
    if (!frameActions_.IsEmpty()) {
        AddTag(std::make_unique<FTagDoAction>(frameActions_));
        frameActions_.Reset();
    }
    AddTag(std::make_unique<FTag>(kTagShowFrame));
}

void FDisplayList::DoAction(const FActionList& actions) {
    AddTag(std::make_unique<FTagDoAction>(actions));
}

void FDisplayList::RemoveObject(std::uint16_t depth) {
    AddTag(std::make_unique<FTagRemoveObject>(depth));
}

void FDisplayList::FrameLabel(const std::string& label, bool namedAnchor) {
    AddTag(std::make_unique<FTagFrameLabel>(label, namedAnchor));
}

void FDisplayList::FrameLabel(const std::wstring& label, bool namedAnchor) {
    FrameLabel(WideToUtf8(label), namedAnchor);
}

void FDisplayList::PlaceObject(std::uint16_t id, std::uint16_t depth) {
    Add(std::make_unique<FTagPlaceObject2>(id, depth));
}
FTagPlaceObject2* FDisplayList::PlaceObject(std::uint16_t id, std::uint16_t depth, int x, int y) {
    return Add(std::make_unique<FTagPlaceObject2>(id, depth, x, y));
}
void FDisplayList::PlaceObject(std::uint16_t id, std::uint16_t depth, int x, int y,
                               const FAlphaTransform& cx) {
    Add(std::make_unique<FTagPlaceObject2>(id, depth, x, y, cx));
}
void FDisplayList::PlaceObject(std::uint16_t id, std::uint16_t depth, int x, int y, const FAlphaTransform& cx,
                               const std::string& name) {
    Add(std::make_unique<FTagPlaceObject2>(id, depth, x, y, cx, name));
}
FTagPlaceObject2* FDisplayList::PlaceObject(std::uint16_t id, std::uint16_t depth, const FMatrix& m) {
    return Add(std::make_unique<FTagPlaceObject2>(id, depth, m));
}
void FDisplayList::PlaceObject(std::uint16_t id, std::uint16_t depth, const FMatrix& m,
                               const FAlphaTransform& cx) {
    Add(std::make_unique<FTagPlaceObject2>(id, depth, m, cx));
}
void FDisplayList::PlaceObject(std::uint16_t id, std::uint16_t depth, const FMatrix& m,
                               const FAlphaTransform& cx, const std::string& name) {
    Add(std::make_unique<FTagPlaceObject2>(id, depth, m, cx, name));
}
FTagPlaceObject2* FDisplayList::PlaceObject(std::uint16_t id, std::uint16_t depth, const FMatrix& m,
                                            const std::string& name) {
    return Add(std::make_unique<FTagPlaceObject2>(id, depth, m, name));
}
void FDisplayList::PlaceObject(std::uint16_t id, std::uint16_t depth, const std::string& name) {
    Add(std::make_unique<FTagPlaceObject2>(id, depth, name));
}
FTagPlaceObject2* FDisplayList::PlaceObject(std::uint16_t id, std::uint16_t depth, int x, int y,
                                            const std::string& name) {
    return Add(std::make_unique<FTagPlaceObject2>(id, depth, x, y, name));
}
void FDisplayList::MoveObject(std::uint16_t depth, int x, int y) {
    Add(std::make_unique<FTagMoveObject>(depth, x, y));
}
void FDisplayList::MoveObject(std::uint16_t depth, const FAlphaTransform& cx) {
    Add(std::make_unique<FTagMoveObject>(depth, cx));
}
void FDisplayList::MoveObject(std::uint16_t depth, const FMatrix& m) {
    Add(std::make_unique<FTagMoveObject>(depth, m));
}
void FDisplayList::MoveObject(std::uint16_t depth, const FMatrix& m, const FAlphaTransform& cx) {
    Add(std::make_unique<FTagMoveObject>(depth, m, cx));
}
void FDisplayList::PlaceClipObject(const FDefTag& shape, std::uint16_t depth, std::uint16_t clipDepth) {
    Add(std::make_unique<FTagPlaceClipObject>(shape.id, depth, clipDepth));
}

void FDisplayList::StartSound(std::uint16_t soundId, std::unique_ptr<FSoundInfo> info) {
    Add(std::make_unique<FTagStartSound>(soundId, std::move(info)));
}

void FDisplayList::SoundStreamHeadMP3(int rate, bool stereo, std::uint16_t samplesPerFrame,
                                      std::int16_t latencySeek) {
    Add(std::make_unique<FTagSoundStreamHeadMp3>(rate, stereo, samplesPerFrame, latencySeek));
}

void FDisplayList::SoundStreamBlockMP3(std::uint16_t sampleCount, std::int16_t seekSamples, std::size_t size,
                                       const std::uint8_t* data) {
    Add(std::make_unique<FTagSoundStreamBlockMP3>(sampleCount, seekSamples, data, size));
}

int FDisplayList::CountFrames() const {
    return static_cast<int>(
        std::count_if(tags_.begin(), tags_.end(), [](const auto& t) { return t->code == kTagShowFrame; }));
}

void FDisplayList::WriteTags(FOutputStream& stream) {
    for (auto& tag : tags_) tag->Write(stream);
    stream.WriteU16(0);
}

FSprite::FSprite() : FDefTag(kTagDefineSprite) {}

void FSprite::Write(FOutputStream& stream) {
    const int frames = CountFrames();
    if (frames > 0xFFFF)
        throw ErrorSWF(L"Too many frames: a sprite holds at most 65,535", VEX_WHERE("swf::FSprite::Write"));
    FOutputStream body;
    body.WriteU16(frames);
    WriteTags(body);
    FDefTag::WriteTag(stream, body);
    if (!initActions_.IsEmpty()) {
        FOutputStream init;
        init.WriteU16(id);
        initActions_.Write(init);
        init.WriteU8(kActionEnd);
        stream.WriteTag(kTagDoInitAction, init);
    }
}

}  // namespace swf
