/*
 * Checks the page that a slide's property sheet gains in template mode: when it is there, which
 * picture counts it accepts and when its fields become usable. UpdateData(true) takes the controls
 * into the page and is the point where the count is checked and the fields are enabled.
 */
#include "dialogs/slide/PageSlideTemplate.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>

#include "controls/ControlId.h"
#include "dialogs/slide/DlgSlideProperties.h"
#include "dialogs/slide/tests/SheetDocument.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

using TemplatePage = CPageSlideTemplate;

TEST(PageSlideTemplate, OnlyATemplateHasThePage) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 1);
    CDlgSlideProperties show(document, 0, nullptr, 0);
    EXPECT_EQ(ActivePageOf<TemplatePage>(show), nullptr);
    // The first sheet keeps the pages it was built with; the mode counts for sheets opened
    // afterwards.
    document.SetTemplateMode(true);
    CDlgSlideProperties templateSheet(document, 0, nullptr, 0);
    EXPECT_NE(ActivePageOf<TemplatePage>(templateSheet), nullptr);
}

TEST(PageSlideTemplate, ANumberOfPicturesOutsideTwoToFiveHundredKeepsTheUserOnThePage) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 1);
    document.SetTemplateMode(true);
    // Stored before the sheet opens, because a blank template slide starts with the count field
    // disabled.
    document.GetSlide(0).templatePrompt.mode = SlideTemplatePrompt::kPromptForSlides;
    std::vector<std::wstring> messages;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::wstring& text, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    // Both limits are tried with the value just outside them.
    for (auto [typed, accepted] : {std::pair{"1", false}, {"2", true}, {"500", true}, {"501", false}}) {
        messages.clear();
        CDlgSlideProperties sheet(document, 0, nullptr, 0);
        TemplatePage* page = ActivePageOf<TemplatePage>(sheet);
        qobject_cast<QLineEdit*>(GetDlgItem(page, TemplatePage::kCountId))
            ->setText(QString::fromLatin1(typed));
        EXPECT_EQ(page->UpdateData(true), accepted) << typed;
        EXPECT_EQ(messages.size(), accepted ? 0u : 1u) << typed;
        if (!accepted) {
            EXPECT_NE(messages.front().find(L"2 and 500"), std::wstring::npos) << typed;
        }
    }
    SetMessageBoxHandler(previous);
}

TEST(PageSlideTemplate, TheFieldsFollowTheModeAtTheNextExchange) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 1);
    document.SetTemplateMode(true);
    CDlgSlideProperties sheet(document, 0, nullptr, 0);
    TemplatePage* page = ActivePageOf<TemplatePage>(sheet);
    EXPECT_FALSE(GetDlgItem(page, TemplatePage::kPromptId)->isEnabled());
    qobject_cast<QRadioButton*>(GetDlgItem(page, TemplatePage::kPromptForSlidesId))->click();
    // The click alone changes the radio button but not yet the fields.
    EXPECT_FALSE(GetDlgItem(page, TemplatePage::kCountId)->isEnabled());
    ASSERT_TRUE(page->UpdateData(true));
    for (int id : {TemplatePage::kPromptId, TemplatePage::kCountId, TemplatePage::kAskAgainId})
        EXPECT_TRUE(GetDlgItem(page, id)->isEnabled());
    // OK first collects the page, then Apply writes the slide to the document.
    sheet.accept();
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(document.GetSlide(0).templatePrompt.mode, SlideTemplatePrompt::kPromptForSlides);
}

}  // namespace
