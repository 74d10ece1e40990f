/*
 * Exercises the commands that reorder, pin, group, align and size the objects on a slide. They
 * work on one list in which the pinned objects form a block at the front. Most take the selected
 * objects together with a current object, which serves as the reference for the others. Rectangles
 * are in units of 1/10000 of the slide, so a frame in pixels is needed wherever the true aspect
 * matters. The tests build lists from letter patterns and recognize moved objects by their style
 * numbers.
 */
#include "dialogs/slide/ObjectArrangement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/TAGShapes.h"

namespace {

using namespace objectpage;

// A list of shapes from a pattern: 'p' pinned, 'u' unpinned; upper case selected. Each
// shape's style index is its position, so orders show.
TagObjectList MakeList(const std::string& pattern) {
    TagObjectList list;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        auto shape = std::make_unique<TAGShape>();
        shape->slideIds.pinned = std::tolower(pattern[i]) == 'p';
        shape->selected = std::isupper(pattern[i]);
        shape->mouseOverStyle = std::int32_t(i);
        shape->rect = RECT{1000, 1000, 2000, 2000};
        list.Append(std::move(shape));
    }
    return list;
}

// Lists the original positions in the present order: {0, 2, 1} means that the last two of three
// objects changed places.
std::vector<int> Order(const TagObjectList& list) {
    std::vector<int> order;
    for (const auto& object : list.GetObjects()) order.push_back(object->mouseOverStyle);
    return order;
}

TEST(ObjectArrangement, NewObjectsGoAfterTheCurrentOneOrAfterThePinnedBlock) {
    struct Case {
        const char* pattern;
        int current;  // -1: none
        std::size_t expected;
    } cases[] = {
        {"ppuu", 2, 3},  {"ppuu", 3, 4}, {"ppuu", 0, 2}, {"ppuu", 1, 2},
        {"ppuu", -1, 4}, {"", -1, 0},    {"pp", 0, 2},
    };
    // In \"ppuu\" an unpinned current object at 2 gives 3, right behind it. A pinned one at 0
    // gives 2, as a new object may not split the block. Without a current object the new one goes
    // to the end, 4.
    for (const Case& c : cases) {
        TagObjectList list = MakeList(c.pattern);
        const TandGObj* current = c.current < 0 ? nullptr : &list[std::size_t(c.current)];
        EXPECT_EQ(InsertionIndex(list, current), c.expected) << c.pattern << " current " << c.current;
    }
}

// The natural size is given at 20 units to a pixel, so 3200 is 160 pixels. In the tall case 160 x
// 960 pixels are halved to fit the height of 480; the width of 80 is then 1250 of 10000, centred
// from 4375 to 5625.
TEST(ObjectArrangement, NaturalSizeIsCentredAndNeverLargerThanTheSlide) {
    struct Case {
        int w, h, frameW, frameH;
        RECT expected;
    } cases[] = {
        // The navigation button: 160 x 160 pixels on 640 x 480.
        {3200, 3200, 640, 480, RECT{3750, 3333, 6249, 6666}},
        // Half the frame's height, same aspect as the frame.
        {6400, 4800, 640, 480, RECT{2500, 2500, 7500, 7500}},
        // Twice the frame's size: the larger side becomes the slide.
        {25600, 19200, 640, 480, RECT{0, 0, 10000, 10000}},
        // A tall picture overflowing only in height.
        {3200, 19200, 640, 480, RECT{4375, 0, 5625, 10000}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(NaturalSizeRect(c.w, c.h, c.frameW, c.frameH) == c.expected) << c.w << "x" << c.h;
}

TEST(ObjectArrangement, DeleteFocusesTheNextUnselectedObjectElseThePreviousOne) {
    struct Case {
        const char* pattern;
        int current;
        int expectedStyle;  // -1: none
        std::size_t left;
    } cases[] = {
        {"uUUu", 1, 3, 2}, {"uuUU", 3, 1, 2}, {"UUU", 0, -1, 0}, {"uUu", 1, 2, 2}, {"Uu", 0, 1, 1},
    };
    for (const Case& c : cases) {
        TagObjectList list = MakeList(c.pattern);
        // The current object may be among those deleted, so its pointer is not to be used after
        // the call; the returned one replaces it. In \"uUUu\" the search from 1 skips the selected
        // 2 and returns 3. In \"uuUU\" nothing follows, so it turns back to 1. Null means that the
        // list is empty.
        TandGObj* next = DeleteSelected(list, &list[std::size_t(c.current)]);
        EXPECT_EQ(list.Size(), c.left) << c.pattern;
        EXPECT_EQ(next ? next->mouseOverStyle : -1, c.expectedStyle) << c.pattern;
    }
}

TEST(ObjectArrangement, PinningTogglesOnlyObjectsInTheCurrentObjectsState) {
    struct Case {
        const char* pattern;
        int current;
        std::vector<int> order;
        std::vector<bool> pinned;
    } cases[] = {
        // A mixed selection with an unpinned current object pins only the unpinned ones.
        {"PpUuU", 2, {0, 1, 2, 4, 3}, {true, true, true, true, false}},
        // Unpinning puts the objects first after the block, in their order.
        {"PpPu", 0, {1, 0, 2, 3}, {true, false, false, false}},
        {"uU", 1, {1, 0}, {true, false}},
    };
    for (const Case& c : cases) {
        TagObjectList list = MakeList(c.pattern);
        // The current object sets the direction. In \"PpUuU\" with 2 current, objects 2 and 4 are
        // pinned and join the end of the block, giving 0, 1, 2, 4, 3, while object 0 stays pinned
        // though it is selected.
        TogglePinSelected(list, list[std::size_t(c.current)]);
        EXPECT_EQ(Order(list), c.order) << c.pattern;
        // The expected flags go by the new positions, not by the letters of the pattern.
        for (std::size_t i = 0; i < list.Size(); ++i)
            EXPECT_EQ(list[i].slideIds.pinned, c.pinned[i]) << c.pattern << " at " << i;
    }
}

TEST(ObjectArrangement, UnpinningClearsHiddenAndHidingTouchesOnlyPinnedObjects) {
    TagObjectList list = MakeList("PPU");
    ToggleHiddenSelected(list, list[0]);
    EXPECT_TRUE(list[0].slideIds.hiddenHere);
    EXPECT_TRUE(list[1].slideIds.hiddenHere);
    // The third object is selected too, but it is unpinned and so is left alone.
    EXPECT_FALSE(list[2].slideIds.hiddenHere);
    // The object becomes the first behind the shortened block, which is index 1 again, so list[1]
    // below is still the same object.
    SetPinned(list, list[1], false);
    EXPECT_FALSE(list[1].slideIds.hiddenHere);
}

// Up means towards the end of the list. In \"ppuu\" object 1 cannot go up and object 2 cannot go
// down, as either move would carry it across the end of the block.
TEST(ObjectArrangement, MovesStayOnTheirSideOfThePinnedBlock) {
    struct Case {
        const char* pattern;
        int current;
        bool up, down;
    } cases[] = {
        {"ppuu", 0, true, false}, {"ppuu", 1, false, true}, {"ppuu", 2, true, false},
        {"ppuu", 3, false, true}, {"u", 0, false, false},   {"uuu", 1, true, true},
    };
    for (const Case& c : cases) {
        TagObjectList list = MakeList(c.pattern);
        const TandGObj* current = &list[std::size_t(c.current)];
        EXPECT_EQ(CanMoveUp(list, current), c.up) << c.pattern << " " << c.current;
        EXPECT_EQ(CanMoveDown(list, current), c.down) << c.pattern << " " << c.current;
    }
    TagObjectList list = MakeList("uuu");
    MoveUp(list, list[1]);
    EXPECT_EQ(Order(list), (std::vector<int>{0, 2, 1}));
    // After the first move list[1] is object 2, so this call moves that one to the front.
    MoveDown(list, list[1]);
    EXPECT_EQ(Order(list), (std::vector<int>{2, 0, 1}));
    EXPECT_FALSE(CanMoveUp(list, nullptr));
    EXPECT_FALSE(CanMoveDown(list, nullptr));
}

TEST(ObjectArrangement, GroupingTakesTheRotatedBoundsAndUngroupingRestoresTheRectangles) {
    TagObjectList list = MakeList("uUuU");
    list[1].rect = RECT{1000, 1000, 3000, 2000};
    list[3].rect = RECT{5000, 4000, 6000, 8000};
    // The rectangle is 64 x 192 pixels. Turned by 90 degrees it is 192 pixels wide, which is 3000
    // units instead of 1000.
    list[3].rotation = 90;  // 1,000 x 4,000 units of a 640 x 480 frame, turned
    const RECT frame{0, 0, 640, 480};
    const RECT turned = list[3].GetRotatedBounds(frame);
    TAGGroup* group = GroupSelected(list, false, frame);
    ASSERT_NE(group, nullptr);
    // The group must enclose the turned shape as it is seen; the stored rectangle alone would cut
    // off its right side.
    const RECT expected{1000, std::min(1000, int(turned.top)), std::max(3000, int(turned.right)),
                        std::max(2000, int(turned.bottom))};
    EXPECT_TRUE(turned.right > 6000);  // the turn widened it
    EXPECT_TRUE(group->rect == expected);
    EXPECT_EQ(list.Size(), 3u);
    // Objects 1 and 3 are replaced by one group, leaving three entries. The group stands behind
    // object 2, where the later of its members was.
    EXPECT_EQ(&list[2], group);
    EXPECT_EQ(group->members.Size(), 2u);

    TandGObj* last = Ungroup(list, *group);
    ASSERT_EQ(list.Size(), 4u);
    // The members return at the group's place and not at their old ones, so object 1 now comes
    // after object 2.
    EXPECT_EQ(Order(list), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(last, &list[3]);
    const RECT restored = list[2].rect;
    // One unit of difference is allowed for rounding on the way into the group and back.
    EXPECT_NEAR(restored.left, 1000, 1);
    EXPECT_NEAR(restored.right, 3000, 1);
    EXPECT_NEAR(list[3].rect.top, 4000, 1);
    EXPECT_NEAR(list[3].rect.bottom, 8000, 1);
}

// Objects 0 and 2 are grouped, so the list is object 1 and then the group, both pinned. The pin
// belongs to the group and its members lose theirs, even object 0. Ungrouping therefore puts them
// behind the block, which shrinks to object 1.
TEST(ObjectArrangement, APinnedGroupJoinsTheBlockAndUngroupsAfterIt) {
    TagObjectList list = MakeList("PpU");
    TAGGroup* group = GroupSelected(list, true, RECT{0, 0, 640, 480});
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(&list[1], group);
    EXPECT_TRUE(group->slideIds.pinned);
    for (const auto& member : group->members.GetObjects()) EXPECT_FALSE(member->slideIds.pinned);
    Ungroup(list, *group);
    EXPECT_EQ(Order(list), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(PinnedBlockEnd(list), 1u);
}

TEST(ObjectArrangement, AlignmentMovesEverySelectedObjectAgainstTheCurrentOne) {
    struct Case {
        Alignment alignment;
        RECT expected;
    } cases[] = {
        {Alignment::kLeft, RECT{1000, 5000, 1500, 6001}},
        {Alignment::kRight, RECT{2500, 5000, 3000, 6001}},
        {Alignment::kTop, RECT{5000, 2000, 5500, 3001}},
        {Alignment::kBottom, RECT{5000, 2999, 5500, 4000}},
        {Alignment::kCentreHorizontal, RECT{1750, 5000, 2250, 6001}},
        {Alignment::kCentreVertical, RECT{5000, 2500, 5500, 3501}},
    };
    // The second object is 500 x 1001, and its odd height shows that the size is kept while the
    // position is rounded. For the vertical centre, 3000 less half of 1001, cut to 500, gives a
    // top of 2500 and a bottom of 3501.
    for (const Case& c : cases) {
        TagObjectList list = MakeList("UU");
        list[0].rect = RECT{1000, 2000, 3000, 4000};
        list[1].rect = RECT{5000, 5000, 5500, 6001};
        AlignSelected(list, list[0], c.alignment);
        EXPECT_TRUE(list[1].rect == c.expected) << int(c.alignment);
        EXPECT_TRUE(list[0].rect == (RECT{1000, 2000, 3000, 4000}));
    }
}

TEST(ObjectArrangement, SameSizeKeepsTheAspectOfLockedObjectsAndStaysInTheSlide) {
    struct Case {
        bool width;
        bool locked;
        RECT current, other, expected;
    } cases[] = {
        {true, false, RECT{0, 0, 4000, 1000}, RECT{1000, 1000, 2000, 3000}, RECT{1000, 1000, 5000, 3000}},
        {true, true, RECT{0, 0, 4000, 1000}, RECT{1000, 1000, 2000, 3000}, RECT{1000, 1000, 5000, 9000}},
        {false, true, RECT{0, 0, 100, 4000}, RECT{1000, 1000, 3000, 2000}, RECT{1000, 1000, 9000, 5000}},
        // Locked and too tall: the height is cut to the slide, the width follows, then it is moved in.
        {true, true, RECT{0, 0, 6000, 1000}, RECT{1000, 2000, 2000, 4000}, RECT{1000, 0, 6000, 10000}},
        // Too wide unlocked: cut to the slide and moved in from the right.
        {true, false, RECT{0, 0, 9000, 1000}, RECT{3000, 0, 4000, 1000}, RECT{1000, 0, 10000, 1000}},
    };
    // In the locked case cut to the slide, a width of 6000 would need a height of 12000. That is
    // cut to 10000, the width becomes 5000, and the top moves from 2000 to 0. In the last case
    // 3000 + 9000 passes the edge by 2000, so the left side moves to 1000.
    for (const Case& c : cases) {
        TagObjectList list = MakeList("UU");
        list[0].rect = c.current;
        list[1].rect = c.other;
        // The cast is valid because MakeList creates nothing but TAGShape objects.
        static_cast<TAGShape&>(list[1]).keepAspect = c.locked;
        MakeSameSize(list, list[0], c.width);
        const RECT r = list[1].rect;
        EXPECT_TRUE(r == c.expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(ObjectArrangement, DistributingThreeCentresTheMiddleOneBetweenTheOuterTwo) {
    TagObjectList list = MakeList("UUU");
    list[0].rect = RECT{8000, 0, 9000, 1000};   // right
    list[1].rect = RECT{0, 0, 1000, 1000};      // left
    list[2].rect = RECT{1000, 500, 1400, 700};  // middle, narrower
    // The outer two are found by position, not by list order. Their centres are 8500 and 500, so
    // the middle one is centred at 4500; being 400 wide, it runs from 4300 to 4700. Its top and
    // bottom stay.
    DistributeSelected(list, true);
    EXPECT_TRUE(list[0].rect == (RECT{8000, 0, 9000, 1000}));
    EXPECT_TRUE(list[1].rect == (RECT{0, 0, 1000, 1000}));
    EXPECT_TRUE(list[2].rect == (RECT{4300, 500, 4700, 700}));
    // Two selected: nothing moves.
    TagObjectList two = MakeList("UU");
    two[1].rect = RECT{5000, 5000, 6000, 6000};
    DistributeSelected(two, false);
    EXPECT_TRUE(two[1].rect == (RECT{5000, 5000, 6000, 6000}));
}

TEST(ObjectArrangement, CentringKeepsTheSize) {
    TagObjectList list = MakeList("Uu");
    list[0].rect = RECT{100, 200, 1101, 1200};
    list[1].rect = RECT{100, 200, 1100, 1200};
    // The width of 1001 leaves 8999, half of which is cut to 4499, and the right side follows at
    // 5500.
    CentreSelected(list, true);
    EXPECT_TRUE(list[0].rect == (RECT{4499, 200, 5500, 1200}));
    CentreSelected(list, false);
    EXPECT_TRUE(list[0].rect == (RECT{4499, 4500, 5500, 5500}));
    EXPECT_TRUE(list[1].rect == (RECT{100, 200, 1100, 1200}));
}

// The step is a quarter of the object's own size, 2000 / 4 = 500 across and 800 / 4 = 200 down,
// times the number of the paste.
TEST(ObjectArrangement, RepeatedPastesStepByQuarters) {
    for (int k = 1; k <= 3; ++k) {
        TAGShape shape;
        shape.rect = RECT{1000, 2000, 3000, 2800};
        OffsetForPaste(shape, k);
        EXPECT_TRUE(shape.rect == (RECT{1000 + k * 500, 2000 + k * 200, 3000 + k * 500, 2800 + k * 200}))
            << k;
    }
}

// Pinning needs a current object, hiding a pinned one, aligning two selected objects and
// distributing three.
TEST(ObjectArrangement, CommandStatesFollowTheSelection) {
    struct Case {
        const char* pattern;
        int current;
        bool pin, hide, align, distribute;
    } cases[] = {
        {"uuu", -1, false, false, false, false}, {"Uuu", 0, true, false, false, false},
        {"UUu", 0, true, false, true, false},    {"UUU", 0, true, false, true, true},
        {"PUU", 0, true, true, true, true},
    };
    for (const Case& c : cases) {
        TagObjectList list = MakeList(c.pattern);
        const TandGObj* current = c.current < 0 ? nullptr : &list[std::size_t(c.current)];
        const CommandStates s = ComputeCommandStates(list, current);
        EXPECT_EQ(s.pin, c.pin) << c.pattern;
        EXPECT_EQ(s.hideHere, c.hide) << c.pattern;
        EXPECT_EQ(s.alignAndSize, c.align) << c.pattern;
        EXPECT_EQ(s.distribute, c.distribute) << c.pattern;
        EXPECT_EQ(s.effects, current && !current->slideIds.pinned) << c.pattern;
        // Ungrouping is offered for a current group, and these lists hold plain shapes.
        EXPECT_FALSE(s.ungroup);
    }
    TagObjectList list = MakeList("UU");
    TAGGroup* group = GroupSelected(list, false, RECT{0, 0, 640, 480});
    EXPECT_TRUE(ComputeCommandStates(list, group).ungroup);
}

}  // namespace
