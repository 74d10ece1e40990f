/*
 * Checks the rules for editing a list of key frames on plain lists, with no window. The rule
 * behind most cases is that the last key frame has nothing to move to, so its move time stays 0
 * whatever is added, deleted or reordered. The calls that change the list return the index to
 * select next.
 */
#include <gtest/gtest.h>

#include "dialogs/camera/KeyFrameEditing.h"

namespace {

// Four key frames told apart by their rectangles' left edges 0, 10, 20, 30.
KeyFrameList Four() {
    KeyFrameList frames;
    // Move times and pauses differ as well, so a check can tell whether they travelled with a
    // rectangle: frame 2 has move 1002, pause 200 and left edge 20.
    for (int i = 0; i < 4; ++i) frames.push_back({1000 + i, 100 * i, RECT{10 * i, 0, 10 * i + 5, 5}});
    frames.back().moveTime = 0;
    return frames;
}

}  // namespace

TEST(KeyFrameEditing, NewPathIsTwoWholePictureKeyFrames) {
    const KeyFrameList frames = key_frames::NewPath(640, 480);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].moveTime, 1000);
    EXPECT_EQ(frames[1].moveTime, 0);
    for (const PanZoomKeyFrame& f : frames) {
        EXPECT_EQ(f.pause, 0);
        EXPECT_EQ(f.rect.right, 640);
        EXPECT_EQ(f.rect.bottom, 480);
    }
    // The arguments are the number of key frames and the selected index, with -1 for no selection.
    // Two key frames are the least a path keeps.
    const key_frames::Commands two = key_frames::Allowed(2, 0);
    EXPECT_FALSE(two.remove);
    EXPECT_FALSE(two.up);
    EXPECT_TRUE(two.down);
    EXPECT_TRUE(key_frames::Allowed(3, 2).remove);
    EXPECT_FALSE(key_frames::Allowed(3, -1).remove);
}

TEST(KeyFrameEditing, AddNeverMakesANewLastKeyFrame) {
    // The new key frame goes after the selected one, except that on the last (3) it goes before
    // it. With no selection it goes to 1, as if the first were selected.
    struct Case {
        int selected;
        int inserted;
    } cases[] = {{0, 1}, {1, 2}, {3, 3}, {-1, 1}};
    for (const Case& c : cases) {
        KeyFrameList frames = Four();
        const int index = key_frames::Add(frames, c.selected);
        EXPECT_EQ(index, c.inserted) << c.selected;
        ASSERT_EQ(frames.size(), 5u);
        EXPECT_EQ(frames[std::size_t(index)].moveTime, 1000);
        EXPECT_EQ(frames[std::size_t(index)].pause, 0);
        EXPECT_EQ(frames.back().rect.left, 30) << "the last key frame stays last";
        EXPECT_EQ(frames.back().moveTime, 0);
    }
}

TEST(KeyFrameEditing, DeletingTheLastGivesTheNewLastNoMove) {
    KeyFrameList frames = Four();
    // The frame with left edge 20 becomes the last, and its move time of 1002 must turn into 0.
    EXPECT_EQ(key_frames::Delete(frames, 3), 2);
    EXPECT_EQ(frames.back().rect.left, 20);
    EXPECT_EQ(frames.back().moveTime, 0);
    // Away from the end the index stays, and now means the frame that followed the deleted one.
    EXPECT_EQ(key_frames::Delete(frames, 1), 1);
    EXPECT_EQ(frames[1].rect.left, 20);
}

TEST(KeyFrameEditing, ReorderingNextToTheLastExchangesOnlyRectangles) {
    struct Case {
        bool down;
        int selected;
        int movedTo;
        bool wholeExchange;
    } cases[] = {{true, 2, 3, false}, {false, 3, 2, false}, {true, 0, 1, true}, {false, 2, 1, true}};
    for (const Case& c : cases) {
        KeyFrameList frames = Four();
        const KeyFrameList before = frames;
        const int moved = c.down ? key_frames::MoveDown(frames, c.selected) : key_frames::MoveUp(frames, c.selected);
        EXPECT_EQ(moved, c.movedTo);
        EXPECT_EQ(frames[std::size_t(c.movedTo)].rect.left, before[std::size_t(c.selected)].rect.left);
        // In a whole exchange the times go along with the rectangle, otherwise they stay in their
        // slot. Moving 2 down puts left edge 20 into slot 3, which keeps move time 0; moving 0
        // down takes its 1000 along to slot 1.
        const int timesFrom = c.wholeExchange ? c.selected : c.movedTo;
        EXPECT_EQ(frames[std::size_t(c.movedTo)].moveTime, before[std::size_t(timesFrom)].moveTime);
        EXPECT_EQ(frames.back().moveTime, 0);
    }
}

TEST(KeyFrameEditing, ListTexts) {
    // Tenths are cut off, not rounded, and left out when zero: 99 ms reads 0:00.
    struct Case {
        int ms;
        const char* text;
    } cases[] = {{0, "0:00"}, {1000, "0:01"}, {1500, "0:01.5"}, {61'200, "1:01.2"}, {600'000, "10:00"}, {99, "0:00"}};
    for (const Case& c : cases) EXPECT_EQ(key_frames::FormatTime(c.ms), c.text) << c.ms;
    const KeyFrameList frames = Four();  // moves 1000, 1001, 1002, 0; pauses 0, 100, 200, 300
    EXPECT_EQ(key_frames::TimeText(frames, 0), "Start");
    // The start is the sum of the moves and pauses before it: 1000 + 0 + 1001 + 100 = 2101 ms.
    EXPECT_EQ(key_frames::TimeText(frames, 2), "0:02.1");
    // A key frame's duration is its move plus its pause: 1001 + 100 = 1101 ms.
    EXPECT_EQ(key_frames::DurationText(frames, 1), "0:01.1");
    EXPECT_EQ(key_frames::DurationText(frames, 3), "End");
}
