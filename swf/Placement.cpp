#include "swf/Placement.h"

#include "swf/OutputStream.h"

namespace swf {

FTagPlaceObject2::FTagPlaceObject2(std::uint16_t depth)
    : FTag(kTagPlaceObject2), flags(kMove), depth(depth) {}

FTagPlaceObject2::FTagPlaceObject2(std::uint16_t id, std::uint16_t depth)
    : FTag(kTagPlaceObject2), flags(kHasCharacter), depth(depth), characterId(id) {}

FTagPlaceObject2::FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, int x, int y)
    : FTagPlaceObject2(id, depth, FMatrix(x, y)) {}

FTagPlaceObject2::FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, int x, int y,
                                   const FAlphaTransform& cx)
    : FTagPlaceObject2(id, depth, FMatrix(x, y), cx) {}

FTagPlaceObject2::FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, int x, int y,
                                   const FAlphaTransform& cx, const std::string& name)
    : FTagPlaceObject2(id, depth, FMatrix(x, y), cx, name) {}

FTagPlaceObject2::FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, const FMatrix& m)
    : FTagPlaceObject2(id, depth) {
    flags |= kHasMatrix;
    matrix = m;
}

FTagPlaceObject2::FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, const FMatrix& m,
                                   const FAlphaTransform& cx)
    : FTagPlaceObject2(id, depth, m) {
    flags |= kHasColorTransform;
    colorTransform = cx;
}

FTagPlaceObject2::FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, const FMatrix& m,
                                   const FAlphaTransform& cx, const std::string& name)
    : FTagPlaceObject2(id, depth, m, cx) {
    flags |= kHasName;
    this->name = name;
}

FTagPlaceObject2::FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, const FMatrix& m,
                                   const std::string& name)
    : FTagPlaceObject2(id, depth, m) {
    flags |= kHasName;
    this->name = name;
}

FTagPlaceObject2::FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, const std::string& name)
    : FTagPlaceObject2(id, depth) {
    flags |= kHasName;
    this->name = name;
}

FTagPlaceObject2::FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, int x, int y,
                                   const std::string& name)
    : FTagPlaceObject2(id, depth, FMatrix(x, y), name) {}

void FTagPlaceObject2::AddFilter(std::unique_ptr<FFilter> filter) {
    filters.Add(std::move(filter));
    code = kTagPlaceObject3;
    flags |= kHasFilterList;
}

void FTagPlaceObject2::AddClipAction(std::uint32_t eventFlags, const FActionList& actions) {
    clipActions.Add(eventFlags, actions);
    flags |= kHasClipActions;
}

void FTagPlaceObject2::SetBlendMode(std::uint8_t mode) {
    blendMode = mode;
    code = kTagPlaceObject3;
    flags |= kHasBlendMode;
}

void FTagPlaceObject2::SetCacheAsBitmap() {
    code = kTagPlaceObject3;
    flags |= kHasCacheAsBitmap;
}

void FTagPlaceObject2::SetOpaqueBackground(const FColor& color) {
    opaqueBackground = color;
    code = kTagPlaceObject3;
    flags |= kHasOpaqueBackground;
}

void FTagPlaceObject2::Write(FOutputStream& stream) {
    FOutputStream body;
    if (code == kTagPlaceObject3)
        body.WriteU16(flags & 0xFFFF);
    else
        body.WriteU8(flags & 0xFF);
    body.WriteU16(depth);
    if (flags & kHasCharacter) body.WriteU16(characterId);
    if (flags & kHasMatrix) matrix.Write(body);
    if (flags & kHasColorTransform) colorTransform.Write(body);
    if (flags & kHasName) body.WriteString(name);
    if (flags & kHasClipDepth) body.WriteU16(clipDepth);
    if (flags & kHasFilterList) filters.Write(body);
    if (flags & kHasBlendMode) body.WriteU8(blendMode);
    if (flags & kHasCacheAsBitmap) body.WriteU8(1);
    if (flags & kHasOpaqueBackground) opaqueBackground.Write(body, true);
    if (flags & kHasClipActions) clipActions.Write(body);
    WriteTag(stream, body);
}

void FClipActions::Write(FOutputStream& stream) {
    std::uint32_t all = 0;
    for (const Record& r : records_) all |= r.eventFlags;
    stream.WriteU16(0);
    stream.WriteU32Bits(all);
    for (Record& r : records_) {
        stream.WriteU32Bits(r.eventFlags);
        FOutputStream local;
        if (r.eventFlags & kKeyPress) local.WriteU8(r.keyCode);
        r.actions.Write(local);
        local.WriteU8(kActionEnd);
        stream.WriteU32(static_cast<std::uint32_t>(local.GetLength()));
        stream.Append(local);
    }
    stream.WriteU32(0);
}

FTagMoveObject::FTagMoveObject(std::uint16_t depth, int x, int y) : FTagMoveObject(depth, FMatrix(x, y)) {}

FTagMoveObject::FTagMoveObject(std::uint16_t depth, const FMatrix& m) : FTagPlaceObject2(depth) {
    flags |= kHasMatrix;
    matrix = m;
}

FTagMoveObject::FTagMoveObject(std::uint16_t depth, const FAlphaTransform& cx) : FTagPlaceObject2(depth) {
    flags |= kHasColorTransform;
    colorTransform = cx;
}

FTagMoveObject::FTagMoveObject(std::uint16_t depth, const FMatrix& m, const FAlphaTransform& cx)
    : FTagMoveObject(depth, m) {
    flags |= kHasColorTransform;
    colorTransform = cx;
}

FTagPlaceClipObject::FTagPlaceClipObject(std::uint16_t id, std::uint16_t depth, std::uint16_t clipDepth)
    : FTagPlaceObject2(id, depth) {
    flags |= kHasClipDepth;
    this->clipDepth = clipDepth;
}

}  // namespace swf
