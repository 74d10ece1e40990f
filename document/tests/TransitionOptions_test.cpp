/*
 * Tests of applying edited transition options to the selected slides. AddTransitionSlides fills a
 * document, TransitionOptionsSlide picks the slide whose options are the starting point, and
 * ApplyTransitionOptions changes the selected slides of the same kind and returns how many
 * changed. Undo and redo are then run on the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/SlideTransition.h"
#include "document/TransitionOptions.h"
#include "document/TrevoltDoc.h"
#include "document/UndoRecords.h"

namespace {

// Slides with these transitions (by name) and transition times; the marked ones selected.
void AddTransitionSlides(CTrevoltDoc& doc,
                         const std::vector<std::tuple<const wchar_t*, UINT, bool>>& slides) {
    for (const auto& [name, duration, selected] : slides) {
        auto slide = std::make_unique<SlideRecord>();
        auto transition = CreateTransitionByName(name);
        transition->SetDuration(duration);
        slide->SetTransition(std::move(transition));
        slide->selected = selected;
        // Inserting at the current count appends, so positions in the list are the slide indices
        // used by the tests. The slide is moved away here, so it must be complete by now.
        doc.InsertSlide(std::move(slide), doc.GetSlideCount());
    }
}

BlindsTransition& Blinds(CTrevoltDoc& doc, int index) {
    // Looks the transition up anew on every call, so no reference outlives an apply, undo or redo.
    // A transition of another kind makes the cast throw.
    return dynamic_cast<BlindsTransition&>(doc.GetSlide(index).GetTransition());
}

}  // namespace

TEST(TransitionOptions, StartsFromTheFocusedSlideWhenSelectedElseTheFirstSelected) {
    CTrevoltDoc doc;
    AddTransitionSlides(doc, {{L"Fade", 1000, false}, {L"Push", 1000, true}, {L"Cube", 1000, true}});
    EXPECT_EQ(TransitionOptionsSlide(doc, 2), 2);
    // Slide 0 has the focus but is not selected, so the first selected slide is taken; -1, no
    // focus, gives the same.
    EXPECT_EQ(TransitionOptionsSlide(doc, 0), 1);
    EXPECT_EQ(TransitionOptionsSlide(doc, -1), 1);
    for (int i = 0; i < 3; ++i) doc.GetSlide(i).selected = false;
    // Focus alone is not enough: with nothing selected there is no slide to start from.
    EXPECT_EQ(TransitionOptionsSlide(doc, 1), -1);
}

TEST(TransitionOptions, SelectedSlidesOfTheKindChangeUnderOneRecord) {
    CTrevoltDoc doc;
    AddTransitionSlides(
        doc,
        {{L"Blinds", 700, true}, {L"Blinds", 1500, false}, {L"Wipe", 1000, true}, {L"Blinds", 2000, true}});
    // Read after the slides are added, so that undo is compared with the state just before the
    // options are applied.
    const bool wasModified = doc.IsModified();
    auto edited = CreateTransitionByName(L"Blinds");
    dynamic_cast<BlindsTransition&>(*edited).slats = 4;
    dynamic_cast<BlindsTransition&>(*edited).vertical = true;

    // Slides 0 and 3 count; slide 1 is not selected and slide 2 is a Wipe.
    EXPECT_EQ(ApplyTransitionOptions(doc, *edited), 2);
    EXPECT_EQ(Blinds(doc, 0).slats, 4u);
    EXPECT_TRUE(Blinds(doc, 3).vertical);
    // Each keeps its own time; the unselected slide and the other kind are left alone.
    EXPECT_EQ(Blinds(doc, 0).GetDuration(), 700u);
    EXPECT_EQ(Blinds(doc, 3).GetDuration(), 2000u);
    EXPECT_EQ(Blinds(doc, 1).slats, 10u);
    EXPECT_EQ(dynamic_cast<WipeTransition&>(doc.GetSlide(2).GetTransition()).direction, 0u);
    ASSERT_NE(doc.GetUndoRecord(), nullptr);
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Slide properties");
    // Both changes share the first record, so the single Undo below restores both slides.
    EXPECT_EQ(doc.GetUndoIndex(), 0);
    EXPECT_TRUE(doc.IsModified());

    doc.Undo();
    EXPECT_EQ(Blinds(doc, 0).slats, 10u);
    EXPECT_FALSE(Blinds(doc, 3).vertical);
    EXPECT_EQ(doc.IsModified(), wasModified);
    doc.Redo();
    EXPECT_EQ(Blinds(doc, 3).slats, 4u);
}

TEST(TransitionOptions, UnchangedOptionsRecordNothing) {
    CTrevoltDoc doc;
    AddTransitionSlides(doc, {{L"Blinds", 700, true}, {L"Push", 1000, true}});
    const auto undoBefore = doc.GetUndoIndex();
    // The same options with another time, and a kind no selected slide has.
    auto same = doc.GetSlide(0).GetTransition().Clone();
    // The time is not one of the options: a different one neither counts as a change nor reaches
    // the slide, which keeps 700.
    same->SetDuration(3000);
    EXPECT_EQ(ApplyTransitionOptions(doc, *same), 0);
    EXPECT_EQ(ApplyTransitionOptions(doc, *CreateTransitionByName(L"Window")), 0);
    EXPECT_EQ(doc.GetUndoIndex(), undoBefore);
    EXPECT_EQ(doc.GetSlide(0).GetTransition().GetDuration(), 700u);
}
