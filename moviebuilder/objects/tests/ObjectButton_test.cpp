/*
 * Pins down the button that MakeObjectButton defines for each mouse-over style from 0 to 12: which
 * character shows in which state, at what depth, offset and scale, and which mouse event runs its
 * action. ButtonOf finds the new button tag in the movie by its id, and Records flattens the
 * visible records into plain values that a table can hold. The hit area is left out of that list
 * and checked separately for each style.
 */
#include "moviebuilder/objects/ObjectButton.h"

#include <gtest/gtest.h>

#include "moviebuilder/movie/FlashSlideShow.h"
#include "swf/Button.h"

namespace {

using swf::FButtonRecord;

constexpr int kW = 2000;
constexpr int kH = 1000;

struct Record {
    int states;
    bool object;  // the object's character (else the glow or the rollover)
    int depth;
    int x;
    int y;
    double scale;
    bool subdued;
};

// Matches both type and id, and throws when nothing fits, so a failed lookup ends the test at
// once. The result refers to a tag held by the movie, so the movie has to outlive it.
const swf::FTagDefineButton2& ButtonOf(FlashSlideShow& movie, int id) {
    for (const auto& tag : movie.Tags())
        if (auto* b = dynamic_cast<const swf::FTagDefineButton2*>(tag.get()); b && b->id == id) return *b;
    throw std::runtime_error("no button");
}

// Keeps the order of the button's records, which the expected tables rely on. The scale is
// converted from 16.16 fixed point, and a record counts as subdued when its red multiplier is 200,
// about 78 percent of the full 256.
std::vector<Record> Records(const swf::FTagDefineButton2& b, int character) {
    std::vector<Record> out;
    for (const auto& r : b.Records()) {
        if (r->states == FButtonRecord::kHitTest) continue;
        out.push_back({r->states, r->characterId == character, r->depth, r->matrix.translateX,
                       r->matrix.translateY, r->matrix.scaleX / 65536.0, r->colorTransform.mult[0] == 200});
    }
    return out;
}

// One record can serve several states by combining their bits: U | O | D is a single record shown
// in all three.
constexpr int U = FButtonRecord::kUp, O = FButtonRecord::kOver, D = FButtonRecord::kDown;

TEST(ObjectButton, RecordsOfEveryStyle) {
    struct Case {
        int style;
        std::vector<Record> records;
    };
    // Offsets are in twips, 20 to a pixel: without scaling, a raised object moves by -20 and a
    // pressed one by 20. Enlarged objects are first centred and then pressed by 40, so style 10
    // has (2000 - 3000) / 2 = -500 when hovered and -460 when pressed. Style 8 puts another
    // character below the object in the over state, and style 9 has nothing but its hit area.
    const std::vector<Case> cases{
        {0, {{U | O | D, true, 1, 0, 0, 1, false}}},
        {1, {{U | O, true, 1, 0, 0, 1, false}, {D, true, 1, 20, 20, 1, false}}},
        {2, {{U | D, true, 1, 0, 0, 1, false}, {O, true, 1, -20, -20, 1, false}}},
        {3, {{U, true, 1, 0, 0, 1, true}, {O, true, 1, 0, 0, 1, false}, {D, true, 1, 20, 20, 1, false}}},
        {4, {{U, true, 1, 0, 0, 1, true}, {O, true, 1, -20, -20, 1, false}, {D, true, 1, 0, 0, 1, false}}},
        {5, {{U, true, 1, 0, 0, 1, false}, {O, true, 1, 0, 0, 1, true}, {D, true, 1, 20, 20, 1, false}}},
        {6, {{U, true, 1, 0, 0, 1, false}, {O, true, 1, -20, -20, 1, true}, {D, true, 1, 0, 0, 1, false}}},
        // (w - w * 1.05) truncated, halved toward zero: -100 / 2 and -50 / 2.
        {7,
         {{U, true, 1, 0, 0, 1, false},
          {O, true, 1, -50, -25, 1.05, false},
          {D, true, 1, -10, 15, 1.05, false}}},
        {8, {{O, false, 1, 0, 0, 1, false}, {U | O | D, true, 2, 0, 0, 1, false}}},
        {9, {}},
        {10,
         {{U, true, 1, 0, 0, 1, false},
          {O, true, 1, -500, -250, 1.5, false},
          {D, true, 1, -460, -210, 1.5, false}}},
        {11,
         {{U, true, 1, 0, 0, 1, false},
          {O, true, 1, -1000, -500, 2, false},
          {D, true, 1, -960, -460, 2, false}}},
        {12, {{U | O | D, true, 1, 0, 0, 1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        FlashSlideShow movie(12, 6400, 4800);
        const int character = movie.DefineBlackRect(0, 0, kW, kH)->id;
        const auto& b = ButtonOf(movie, MakeObjectButton(movie, c.style, {}, character, 0, kW, kH));
        const auto records = Records(b, character);
        // The sizes must agree before the loop, which indexes both lists with one counter.
        ASSERT_EQ(records.size(), c.records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(records[i].states, c.records[i].states);
            EXPECT_EQ(records[i].object, c.records[i].object);
            EXPECT_EQ(records[i].depth, c.records[i].depth);
            EXPECT_EQ(records[i].x, c.records[i].x);
            EXPECT_EQ(records[i].y, c.records[i].y);
            EXPECT_NEAR(records[i].scale, c.records[i].scale, 1e-4);
            EXPECT_EQ(records[i].subdued, c.records[i].subdued);
        }
        // Every style has the object-sized hit area at depth 2, and the actions start
        // at the root.
        int hits = 0;
        for (const auto& r : b.Records())
            if (r->states == FButtonRecord::kHitTest) {
                ++hits;
                EXPECT_EQ(r->depth, 2);
            }
        EXPECT_EQ(hits, 1);
        ASSERT_EQ(b.CondActions().size(), 1u);
        EXPECT_EQ(
            b.CondActions()[0].condition,
            swf::FButtonCondAction::Condition(
                c.style == 12 ? swf::FButtonCondAction::kRollOver : swf::FButtonCondAction::kRelease, 0));
        EXPECT_FALSE(b.trackAsMenu);
    }
}

TEST(ObjectButton, RolloverCharacterShowsOverAndDown) {
    FlashSlideShow movie(12, 6400, 4800);
    const int character = movie.DefineBlackRect(0, 0, kW, kH)->id;
    const int rollover = movie.DefineBlackRect(0, 0, kW, kH)->id;
    // Style 0 alone gives one record for all three states. A nonzero rollover character takes over
    // the over and down states, which leaves the object only the up state.
    const auto& b = ButtonOf(movie, MakeObjectButton(movie, 0, {}, character, rollover, kW, kH));
    const auto records = Records(b, character);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].states, U);
    EXPECT_TRUE(records[0].object);
    EXPECT_EQ(records[1].states, O | D);
    EXPECT_FALSE(records[1].object);
    EXPECT_EQ(records[1].depth, 2);
}

}  // namespace
