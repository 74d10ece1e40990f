/*
 * Tests the web page of the slide sheet: values of show variables overridden for one slide, mouse
 * actions and frame labels. The page shows the slide's own value where there is one, and saving
 * drops a value equal to the show's. Edits reach the document through accept and Apply, or through
 * ApplyPageToSlides for all slides at once.
 */
#include "dialogs/slide/PageSlideWeb.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "controls/ControlId.h"
#include "dialogs/links/SubMouseAction.h"
#include "dialogs/slide/DlgSlideProperties.h"
#include "dialogs/slide/tests/SheetDocument.h"

namespace {

using SlideWebPage = CPageSlideWeb;

QLineEdit* Edit(QWidget* page, int id) {
    return qobject_cast<QLineEdit*>(GetDlgItem(page, id));
}

TEST(PageSlideWeb, TheSlideKeepsOnlyValuesThatDifferFromTheShows) {
    struct Case {
        const wchar_t* typed;
        UserVariableList stored;
    };
    // Both cases start from a stored value of "before". Typing the show's own value has to remove
    // that entry instead of storing a duplicate, so the slide goes on following the show.
    for (const Case& c : {Case{L"show value", {}}, Case{L"mine", {{L"Who", L"mine", true}}}}) {
        CTrevoltDoc document;
        FillWithBlankSlides(document, 1);
        // The last member marks a variable as slide-specific; "Plain" has it off and must stay out
        // of the list.
        document.GetShowProperties().userVariables = {{L"Who", L"show value", true}, {L"Plain", L"p", false}};
        document.GetSlide(0).variableValues = {{L"Who", L"before", true}};
        CDlgSlideProperties sheet(document, 0, nullptr, 0);
        SlideWebPage* page = ActivePageOf<SlideWebPage>(sheet);
        ASSERT_NE(page, nullptr);
        // Only the slide-specific variable is listed, with the slide's value.
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(page, SlideWebPage::kVariablesId));
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Who"));
        EXPECT_EQ(Edit(page, SlideWebPage::kValueId)->text(), QStringLiteral("before"));
        Edit(page, SlideWebPage::kValueId)->setText(QString::fromWCharArray(c.typed));
        sheet.accept();
        ASSERT_TRUE(sheet.Apply());
        EXPECT_EQ(document.GetSlide(0).variableValues, c.stored) << c.typed;
    }
}

TEST(PageSlideWeb, ApplyingToAllSlidesCopiesTheActionsButNotTheFrameLabels) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 3);
    for (int i = 0; i < 3; ++i) {
        document.GetSlide(i).webLink.frameLabel = true;
        // Distinct labels make it visible if one slide's label is copied to another.
        document.GetSlide(i).webLink.label = L"label" + std::to_wstring(i);
    }
    // Opened on the middle slide, so that slides before and after it are both covered.
    CDlgSlideProperties sheet(document, 1, nullptr, 0);
    SlideWebPage* page = ActivePageOf<SlideWebPage>(sheet);
    // The list of kinds belongs to the action panel, so its id is looked up inside that panel and
    // not on the page.
    auto* kinds = qobject_cast<QComboBox*>(
        GetDlgItem(GetDlgItem(page, SlideWebPage::kClickActionId), CSubMouseAction::kKindId));
    ASSERT_NE(kinds, nullptr);
    kinds->setCurrentIndex(kinds->findText(QStringLiteral("Pause")));
    Edit(page, SlideWebPage::kFrameLabelTextId)->setText(QStringLiteral("renamed"));
    // Needs no accept first: applying takes the edits from the page itself, including the label
    // for the shown slide.
    ASSERT_TRUE(sheet.ApplyPageToSlides(CDlgSlideProperties::kApplyAll));
    EXPECT_EQ(NextUndoLabel(document), L"Web Properties of all slides");
    for (int i = 0; i < 3; ++i) {
        const SlideWebLink& link = document.GetSlide(i).webLink;
        EXPECT_EQ(link.clickAction.kind, MouseAction::kPause) << i;
        EXPECT_EQ(link.label, i == 1 ? L"renamed" : L"label" + std::to_wstring(i)) << i;
    }
}

TEST(PageSlideWeb, TheFrameLabelFieldsFollowTheirSwitch) {
    CTrevoltDoc document;
    FillWithBlankSlides(document, 1);
    CDlgSlideProperties sheet(document, 0, nullptr, 0);
    SlideWebPage* page = ActivePageOf<SlideWebPage>(sheet);
    EXPECT_FALSE(GetDlgItem(page, SlideWebPage::kFrameLabelTextId)->isEnabled());
    EXPECT_FALSE(GetDlgItem(page, SlideWebPage::kHtmlAnchorId)->isEnabled());
    // A blank slide has its frame label switched off, so one click turns it on.
    qobject_cast<QAbstractButton*>(GetDlgItem(page, SlideWebPage::kFrameLabelId))->click();
    EXPECT_TRUE(GetDlgItem(page, SlideWebPage::kFrameLabelTextId)->isEnabled());
    EXPECT_TRUE(GetDlgItem(page, SlideWebPage::kHtmlAnchorId)->isEnabled());
}

}  // namespace
