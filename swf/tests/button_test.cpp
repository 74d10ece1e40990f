#include <gtest/gtest.h>

#include "swf/Button.h"
#include "swf/Movie.h"
#include "swf/tests/TestBytes.h"

namespace swf {
namespace {

using test::Written;

// The tag without its two-byte short header and its character id.
std::string Body(FTagDefineButton2& button) {
    const std::string hex = Written([&](FOutputStream& s) { button.Write(s); });
    return hex.substr(12);
}

TEST(Button, HitAreaWithReleaseAction) {
    FMovie movie(8);
    movie.NextCharacterId();
    movie.NextCharacterId();
    auto* button = movie.AddButton(FTagDefineButton2::Create(false));
    EXPECT_EQ(button->id, 3);
    button->AddRecord(FButtonRecord::kHitTest, 3, 1, FMatrix(), FAlphaTransform());
    button->AddCondAction(FActionList(), FButtonCondAction::kRelease, 0);
    const std::string hex = Written([&](FOutputStream& s) { button->Write(s); });
    // Code 34, length 19, id 3, then the body.
    EXPECT_EQ(hex, "93 08 03 00 00 0B 00 08 03 00 01 00 02 00 00 00 00 00 08 00 00");
}

TEST(Button, ConditionWords) {
    struct Case {
        int event, key;
        std::uint16_t condition;
    } cases[] = {{6, 32, 0x4008}, {9, 0, 0x0001}, {1, 0, 0x0100},   {7, 0, 0x0004},   {6, 1, 0x0208},
                 {6, 3, 0x0608},  {0, 3, 0x0600}, {10, 32, 0x4000}, {6, 0x81, 0x0208}};
    for (const auto& c : cases) {
        auto button = FTagDefineButton2::Create(false);
        button->AddCondAction(FActionList(), c.event, c.key);
        EXPECT_EQ(button->CondActions()[0].condition, c.condition) << c.event << "/" << c.key;
    }
}

TEST(Button, EveryActionButTheLastCarriesItsSize) {
    auto button = FTagDefineButton2::Create(true);
    button->AddRecordAt(0x1F, 2, 1, 200, 100, FAlphaTransform());
    EXPECT_EQ(button->Records()[0]->states, 0x0F);
    FActionList next;
    next.ActionNextFrame();
    button->AddCondAction(next, FButtonCondAction::kRelease, 32);
    button->AddCondAction(FActionList(), FButtonCondAction::kRollOver, 0);
    // Track as menu; offset 13; record with a translation; first action: size 6 (2 + condition,
    // NextFrame, End); last: size 0, roll-over, End.
    EXPECT_EQ(Body(*button), "01 0D 00 0F 02 00 01 00 12 C8 32 00 00 00 06 00 08 40 04 00 00 00 01 00 00");
}

TEST(Button, WithoutActionsHasNoActionOffset) {
    auto button = FTagDefineButton2::Create(false);
    button->AddRecord(FButtonRecord::kUp | FButtonRecord::kHitTest, 1, 1, FMatrix(), FAlphaTransform());
    EXPECT_EQ(Body(*button), "00 00 00 09 01 00 01 00 02 00 00 00");
}

}  // namespace
}  // namespace swf
