// The tag table: names, and which codes define characters or belong to a timeline.

#include <gtest/gtest.h>

#include <string>

#include "swf/TagCodes.h"

namespace swf {
namespace {

TEST(TagCodes, ClassifiesEveryCode) {
    // The definitions an import renumbers: their first u16 is the character's own id.
    for (int code : {2,  6,  7,  10, 11, 14, 20, 21, 22, 32, 33, 34, 35, 36,
                     37, 38, 39, 42, 46, 48, 60, 75, 83, 84, 87, 90, 91})
        EXPECT_TRUE(IsDefinitionTag(code)) << code;
    // The control tags an imported timeline keeps.
    for (int code : {1, 4, 5, 12, 15, 18, 19, 26, 28, 43, 45, 61, 70})
        EXPECT_TRUE(IsTimelineTag(code)) << code;
    int definitions = 0, timeline = 0;
    for (const TagInfo& t : TagTable()) {
        EXPECT_FALSE(IsDefinitionTag(t.code) && IsTimelineTag(t.code)) << t.name;
        definitions += IsDefinitionTag(t.code);
        timeline += IsTimelineTag(t.code);
        EXPECT_EQ(FindTag(t.code), &t);
    }
    EXPECT_EQ(definitions, 27);
    EXPECT_EQ(timeline, 13);
    for (int code : {16, 25, 92, 1000, -1}) {
        EXPECT_EQ(FindTag(code), nullptr) << code;
        EXPECT_FALSE(IsDefinitionTag(code) || IsTimelineTag(code)) << code;
        EXPECT_STREQ(TagName(code), "Unknown");
    }
}

TEST(TagCodes, Names) {
    const struct {
        int code;
        const char* name;
    } cases[] = {{kTagEnd, "End"},
                 {kTagDefineBitsJPEG2, "DefineBitsJPEG2"},
                 {kTagSoundStreamHead2, "SoundStreamHead2"},
                 {kTagDefineFont3, "DefineFont3"},
                 {kTagDefineFont4, "DefineFont4"}};
    for (const auto& c : cases) EXPECT_STREQ(TagName(c.code), c.name);
}

}  // namespace
}  // namespace swf
