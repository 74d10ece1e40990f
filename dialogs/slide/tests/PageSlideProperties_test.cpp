/*
 * Checks the state a slide property page starts in, through a subclass whose loading and saving do
 * nothing: a reload is due and applying to all needs no confirmation.
 */
#include "dialogs/slide/PageSlideProperties.h"

#include <gtest/gtest.h>

namespace {

class PageOfNothing : public CPageSlideProperties {
  public:
    using CPageSlideProperties::CPageSlideProperties;
    bool SaveToSlide(SlideRecord&, bool) override { return false; }
    void LoadFromSlide() override {}
};

}  // namespace

TEST(PageSlideProperties, AReloadIsDueUntilThePageLoads) {
    PageOfNothing page(nullptr, 100, 0, L"Page");
    EXPECT_TRUE(page.ReloadPending());
    EXPECT_TRUE(page.ConfirmApplyToAll());
    page.SetReloadPending(false);
    EXPECT_FALSE(page.ReloadPending());
}
