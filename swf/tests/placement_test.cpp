#include <gtest/gtest.h>

#include "swf/Placement.h"
#include "swf/tests/TestBytes.h"

namespace swf {
namespace {

using test::HexOf;

class FilterByte : public FFilter {
  public:
    void Write(FOutputStream& s) const override { s.WriteU8(0xEE); }
};

std::string Body(FTagPlaceObject2& tag) {
    FOutputStream s;
    tag.Write(s);
    std::string hex = HexOf(s);
    // Drop the short header (two bytes) to compare bodies.
    return hex.size() > 6 ? hex.substr(6) : std::string();
}

TEST(Placement, FlagsOfTheConstructors) {
    using Make = std::unique_ptr<FTagPlaceObject2> (*)();
    struct Case {
        const char* name;
        Make make;
        std::uint32_t flags;
    };
    static const FAlphaTransform cx(256, 256, 256, 128, 0, 0, 0, 0);
    const Case cases[] = {
        {"id", [] { return std::make_unique<FTagPlaceObject2>(5, 1); }, 0x02},
        {"position", [] { return std::make_unique<FTagPlaceObject2>(5, 1, 10, 20); }, 0x06},
        {"position cx", [] { return std::make_unique<FTagPlaceObject2>(5, 1, 10, 20, cx); }, 0x0E},
        {"position cx name", [] { return std::make_unique<FTagPlaceObject2>(5, 1, 10, 20, cx, "n"); }, 0x2E},
        {"matrix", [] { return std::make_unique<FTagPlaceObject2>(5, 1, FMatrix()); }, 0x06},
        {"matrix cx", [] { return std::make_unique<FTagPlaceObject2>(5, 1, FMatrix(), cx); }, 0x0E},
        {"matrix cx name", [] { return std::make_unique<FTagPlaceObject2>(5, 1, FMatrix(), cx, "n"); }, 0x2E},
        {"matrix name", [] { return std::make_unique<FTagPlaceObject2>(5, 1, FMatrix(), std::string("n")); },
         0x26},
        {"name", [] { return std::make_unique<FTagPlaceObject2>(5, 1, std::string("n")); }, 0x22},
        {"position name", [] { return std::make_unique<FTagPlaceObject2>(5, 1, 3, 4, std::string("n")); },
         0x26},
        {"move",
         []() -> std::unique_ptr<FTagPlaceObject2> { return std::make_unique<FTagMoveObject>(1, 10, 20); },
         0x05},
        {"move cx",
         []() -> std::unique_ptr<FTagPlaceObject2> { return std::make_unique<FTagMoveObject>(1, cx); }, 0x09},
        {"move matrix",
         []() -> std::unique_ptr<FTagPlaceObject2> { return std::make_unique<FTagMoveObject>(1, FMatrix()); },
         0x05},
        {"move matrix cx",
         []() -> std::unique_ptr<FTagPlaceObject2> {
             return std::make_unique<FTagMoveObject>(1, FMatrix(), cx);
         },
         0x0D},
        {"clip",
         []() -> std::unique_ptr<FTagPlaceObject2> { return std::make_unique<FTagPlaceClipObject>(7, 2, 9); },
         0x42},
    };
    for (const Case& c : cases) {
        auto tag = c.make();
        EXPECT_EQ(tag->flags, c.flags) << c.name;
        EXPECT_EQ(tag->code, 26) << c.name;
    }
}

TEST(Placement, FiltersMakePlaceObject3) {
    FTagPlaceObject2 tag(5, 1, std::string("a"));
    tag.AddFilter(std::make_unique<FilterByte>());
    EXPECT_EQ(tag.code, 70);
    // Flags 0x22 then 0x01, depth, id, name, filter list (count 1, the filter).
    EXPECT_EQ(Body(tag), "22 01 01 00 05 00 61 00 01 EE");
}

TEST(Placement, BlendCacheAndBackgroundFollowTheFilters) {
    FTagPlaceObject2 tag(5, 1);
    tag.SetOpaqueBackground(FColor(1, 2, 3, 4));
    tag.SetCacheAsBitmap();
    tag.SetBlendMode(3);
    EXPECT_EQ(tag.code, 70);
    EXPECT_EQ(Body(tag), "02 46 01 00 05 00 03 01 01 02 03 04");
    tag.AddFilter(std::make_unique<FilterByte>());
    EXPECT_EQ(Body(tag), "02 47 01 00 05 00 01 EE 03 01 01 02 03 04");
}

TEST(Placement, ClipActions) {
    FActionList actions;
    actions.ActionStop();
    FTagPlaceObject2 tag(5, 1);
    tag.AddClipAction(FClipActions::kMouseMove, actions);
    EXPECT_EQ(Body(tag), "82 01 00 05 00 00 00 08 00 00 00 08 00 00 00 02 00 00 00 07 00 00 00 00 00");

    FTagPlaceObject2 key(5, 1);
    key.AddClipAction(FClipActions::kKeyPress, FActionList());
    EXPECT_EQ(Body(key), "82 01 00 05 00 00 00 00 00 02 00 00 00 02 00 02 00 00 00 00 00 00 00 00 00");
}

}  // namespace
}  // namespace swf
