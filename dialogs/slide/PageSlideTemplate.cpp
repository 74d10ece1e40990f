/*
 * Edits a slide's template prompt in prompt_, a copy that LoadFromSlide takes from the loaded
 * slide and SaveToSlide writes back when it differs. The exchange does more than move values: it
 * also enables the fields that belong to the chosen mode, so a load brings them into the right
 * state without a separate call.
 */
#include "dialogs/slide/PageSlideTemplate.h"

#include <iterator>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"

namespace {

using Page = CPageSlideTemplate;

constexpr TipEntry kTemplateTips[] = {
    {Page::kAsIsId, 111},     {Page::kPromptForSlideId, 112}, {Page::kPromptForSlidesId, 113},
    {Page::kAskAgainId, 114}, {Page::kPromptId, 115},         {Page::kCountId, 116},
};
constexpr int kTemplateDefaultTip = 110;

}  // namespace

CPageSlideTemplate::CPageSlideTemplate(slidesheet::SlideSheetServices* sheet)
    : CPageSlideProperties(sheet, kTemplateId, 0, L"Template") {
    SetTips(kTemplateTips, int(std::size(kTemplateTips)), kTemplateDefaultTip);
    auto* page = new QVBoxLayout(this);
    // DDX_Radio is given the first button and a mode number, so the order in which the buttons
    // join the page has to match the numbering of the modes.
    auto* modes = new QButtonGroup(this);
    page->addWidget(AddRadio(this, kAsIsId, L"&Use this slide as-is.", modes));
    page->addWidget(AddRadio(this, kPromptForSlideId, L"Prompt for &slide.", modes));
    auto* several = new QGridLayout;
    several->addWidget(AddRadio(this, kPromptForSlidesId, L"Prompt &for", modes), 0, 0);
    QLineEdit* count = AddEdit(this, kCountId);
    SetAccessibleText(count, QStringLiteral("Number of slides"));
    several->addWidget(count, 0, 1);
    several->addWidget(AddLabel(this, -1, L"slides"), 0, 2);
    several->addWidget(AddCheck(this, kAskAgainId, L"&Ask before prompting again"), 1, 1, 1, 2);
    several->setColumnStretch(3, 1);
    page->addLayout(several);
    auto* promptRow = new QGridLayout;
    QLineEdit* prompt = AddEdit(this, kPromptId);
    promptRow->addWidget(AddLabel(this, -1, L"&Prompt:", prompt), 0, 0);
    promptRow->addWidget(prompt, 0, 1);
    page->addLayout(promptRow);
    page->addStretch(1);
}

void CPageSlideTemplate::DoDataExchange(DataExchange& dx) {
    // The exchange works on an int, which can hold the -1 of a group with no button chosen; on
    // saving that becomes 0, as the stored mode is a BYTE.
    int mode = prompt_.mode;
    DDX_Radio(dx, kAsIsId, mode);
    if (dx.Saving()) prompt_.mode = BYTE(mode < 0 ? 0 : mode);
    // The radio buttons have no handlers: the fields follow the mode here.
    GetDlgItem(this, kCountId)->setEnabled(mode == SlideTemplatePrompt::kPromptForSlides);
    GetDlgItem(this, kAskAgainId)->setEnabled(mode == SlideTemplatePrompt::kPromptForSlides);
    GetDlgItem(this, kPromptId)->setEnabled(mode != SlideTemplatePrompt::kAsIs);
    DDX_Text(dx, kPromptId, prompt_.prompt);
    DDX_Text(dx, kCountId, prompt_.count);
    // The check follows the count's own exchange directly, so that a failure points at that field.
    // It applies in each mode, also while the field is disabled.
    DDV_MinMaxInt(dx, prompt_.count, kMinCount, kMaxCount);
    DDX_Check(dx, kAskAgainId, prompt_.askAgain);
}

void CPageSlideTemplate::LoadFromSlide() {
    prompt_ = SlideSheet().LoadedSlide().templatePrompt;
    UpdateData(false);
}

bool CPageSlideTemplate::SaveToSlide(SlideRecord& target, bool) {
    if (prompt_ == target.templatePrompt) return false;
    target.templatePrompt = prompt_;
    return true;
}
