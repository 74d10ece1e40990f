/*
 * Checks the choice of page, its template id and the has-options answer for each registered
 * transition kind, and then the indexes outside the registry.
 */
#include <gtest/gtest.h>

#include "content/SlideTransition.h"
#include "dialogs/transitions/TransitionPageChoice.h"

TEST(TransitionPageChoice, EachKindHasItsPageOrNone) {
    struct Case {
        const wchar_t* name;
        TransitionPage page;
        int templateId;
    } cases[] = {
        {L"None", TransitionPage::kNone, 0},       {L"Dissolve", TransitionPage::kNone, 0},
        {L"Fade", TransitionPage::kNone, 0},       {L"Zoom", TransitionPage::kNone, 0},
        {L"Push", TransitionPage::kPush, 170},     {L"Spin", TransitionPage::kSpin, 171},
        {L"Wipe", TransitionPage::kWipe, 172},     {L"Window", TransitionPage::kWindow, 173},
        {L"Album", TransitionPage::kAlbum, 279},   {L"Cube", TransitionPage::kCube, 280},
        {L"Blinds", TransitionPage::kBlinds, 281},
    };
    // A kind added to the registry without a row above fails here, before the loop could pass over
    // it.
    ASSERT_EQ(std::size(cases), std::size_t(kTransitionCount));
    for (const Case& c : cases) {
        const auto transition = CreateTransitionByName(c.name);
        EXPECT_EQ(TransitionPageFor(*transition), c.page) << c.name;
        EXPECT_EQ(TransitionPageTemplate(c.page), c.templateId) << c.name;
        // No column of its own is needed, as the template id is 0 just for the kinds without a
        // page.
        EXPECT_EQ(TransitionHasOptions(*transition), c.templateId != 0) << c.name;
    }
    // The nearest indexes outside the range, one below the first kind and one past the last.
    EXPECT_EQ(TransitionPageForIndex(-1), TransitionPage::kNone);
    EXPECT_EQ(TransitionPageForIndex(kTransitionCount), TransitionPage::kNone);
}
