/*
 * Ties a page's data to its activation: a pending reload fills the page before the base class
 * shows it, and the working slide is written once the base class has agreed to the page being
 * left.
 */
#include "dialogs/slide/PageSlideProperties.h"

CPageSlideProperties::CPageSlideProperties(slidesheet::SlideSheetServices* sheet, int templateId,
                                           int captionStringId, const std::wstring& caption)
    : CTipPage(templateId, captionStringId, caption), slideSheet_(sheet) {}

bool CPageSlideProperties::OnSetActive() {
    if (reloadPending_) {
        LoadFromSlide();
        reloadPending_ = false;
    }
    return CTipPage::OnSetActive();
}

bool CPageSlideProperties::OnKillActive() {
    if (!CTipPage::OnKillActive()) return false;
    SaveToSlide(slideSheet_->WorkingSlide(), true);
    return true;
}
