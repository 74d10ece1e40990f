#pragma once
// PlaceObject2 (PlaceObject3 once a filter, blend mode, cached picture or background is
// set): puts, moves, recolours or masks a character at a depth. Construction sets the flags
// from what is given; the tag writes exactly the fields its flags announce.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/ActionList.h"
#include "swf/Filters.h"
#include "swf/Records.h"
#include "swf/Tag.h"

namespace swf {

class FOutputStream;

// CLIPACTIONS: event handlers of a placed sprite.
class FClipActions {
  public:
    struct Record {
        std::uint32_t eventFlags;  // bit 31 = ClipEventKeyUp ... bit 0
        std::uint8_t keyCode;      // written only with ClipEventKeyPress (0x200)
        FActionList actions;
    };
    static constexpr std::uint32_t kMouseMove = 0x08000000;
    static constexpr std::uint32_t kKeyPress = 0x200;

    virtual ~FClipActions() = default;
    void Add(std::uint32_t eventFlags, const FActionList& actions) {
        records_.push_back({eventFlags, 0, actions});
    }
    bool IsEmpty() const { return records_.empty(); }
    virtual void Write(FOutputStream& stream);

  private:
    std::vector<Record> records_;
};

class FTagPlaceObject2 : public FTag {
  public:
    enum Flags : std::uint32_t {
        kMove = 0x01,
        kHasCharacter = 0x02,
        kHasMatrix = 0x04,
        kHasColorTransform = 0x08,
        kHasName = 0x20,
        kHasClipDepth = 0x40,
        kHasClipActions = 0x80,
        kHasFilterList = 0x100,
        kHasBlendMode = 0x200,
        kHasCacheAsBitmap = 0x400,
        kHasOpaqueBackground = 0x4000,
    };

    FTagPlaceObject2(std::uint16_t id, std::uint16_t depth);
    FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, int x, int y);
    FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, int x, int y, const FAlphaTransform& cx);
    FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, int x, int y, const FAlphaTransform& cx,
                     const std::string& name);
    FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, const FMatrix& m);
    FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, const FMatrix& m, const FAlphaTransform& cx);
    FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, const FMatrix& m, const FAlphaTransform& cx,
                     const std::string& name);
    FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, const FMatrix& m, const std::string& name);
    FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, const std::string& name);
    FTagPlaceObject2(std::uint16_t id, std::uint16_t depth, int x, int y, const std::string& name);

    // Code becomes PlaceObject3 and the filter joins the filter list.
    void AddFilter(std::unique_ptr<FFilter> filter);
    void AddClipAction(std::uint32_t eventFlags, const FActionList& actions);
    // Each makes the tag PlaceObject3. mode: 1 normal ... 14 hard light.
    void SetBlendMode(std::uint8_t mode);
    void SetCacheAsBitmap();
    void SetOpaqueBackground(const FColor& color);
    void Write(FOutputStream& stream) override;

    std::uint32_t flags = 0;
    std::uint16_t depth = 0;
    std::uint16_t characterId = 0;
    FMatrix matrix;
    FAlphaTransform colorTransform;
    std::string name;
    std::uint16_t clipDepth = 0;
    FClipActions clipActions;
    FFilterList filters;
    std::uint8_t blendMode = 1;
    FColor opaqueBackground;

  protected:
    // A move (no character) of depth.
    explicit FTagPlaceObject2(std::uint16_t depth);
};

// A placement that changes the character already at depth.
class FTagMoveObject : public FTagPlaceObject2 {
  public:
    FTagMoveObject(std::uint16_t depth, int x, int y);
    FTagMoveObject(std::uint16_t depth, const FMatrix& m);
    FTagMoveObject(std::uint16_t depth, const FAlphaTransform& cx);
    FTagMoveObject(std::uint16_t depth, const FMatrix& m, const FAlphaTransform& cx);
};

// A placement that masks the depths above it up to clipDepth.
class FTagPlaceClipObject : public FTagPlaceObject2 {
  public:
    FTagPlaceClipObject(std::uint16_t id, std::uint16_t depth, std::uint16_t clipDepth);
};

}  // namespace swf
