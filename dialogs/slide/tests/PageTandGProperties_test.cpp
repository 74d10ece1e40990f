/*
 * Exercises the text and graphics page in the real property sheet over a small show. The page
 * edits one list in which pinned objects, owned by the show, stand before the slide's own; on
 * saving, the two groups part again into the master list and the slide. Commands work on the
 * objects' selected flags, while the canvas and the properties panel follow the current object.
 * List positions matter throughout, because pinning, adding and grouping move objects.
 */
#include "dialogs/slide/PageTandGProperties.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "dialogs/canvas/TagPlacement.h"
#include "controls/ControlId.h"
#include "controls/picture/LayeredAoiWnd.h"
#include "dialogs/links/SubMouseAction.h"
#include "dialogs/objects/SubDlgTAGProps.h"
#include "dialogs/slide/DlgSlideProperties.h"
#include "dialogs/slide/tests/SheetDocument.h"
#include "document/ShowProperties.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"

namespace {

using TandGPage = CPageTandGProperties;

// Answers every message box with the answer and keeps the texts.
class Answering {
  public:
    // The handler is installed while previous_ is initialised. texts is declared before it and so
    // already exists when the first message arrives.
    explicit Answering(int answer)
        : previous_(SetMessageBoxHandler([this, answer](const std::wstring& text, UINT) {
              texts.push_back(text);
              return answer;
          })) {}
    ~Answering() { SetMessageBoxHandler(previous_); }
    std::vector<std::wstring> texts;

  private:
    MessageBoxHandler previous_;
};

std::unique_ptr<TAGShape> Shape(RECT rect, bool pinned = false) {
    auto shape = std::make_unique<TAGShape>();
    shape->rect = rect;
    shape->slideIds.pinned = pinned;
    return shape;
}

// A show of three blank slides; the first holds two shapes and the show one pinned shape.
struct Show {
    // The objects are placed before the sheet is built, because the page takes its copy of them
    // when it loads.
    Show() {
        FillWithBlankSlides(document, 3);
        document.GetSlide(0).objects.Append(Shape(RECT{1000, 1000, 2000, 2000}));
        document.GetSlide(0).objects.Append(Shape(RECT{3000, 1000, 4000, 2000}));
        document.GetShowProperties().masterObjects.Append(Shape(RECT{0, 0, 500, 500}, true));
        sheet = std::make_unique<CDlgSlideProperties>(document, 0, nullptr, 0);
        page = ActivePageOf<TandGPage>(*sheet);
    }
    bool Enabled(int id) const { return GetDlgItem(page, id)->isEnabled(); }
    // Sets the flags directly, past the canvas. The buttons do not follow by themselves, so a test
    // that reads them calls UpdateCommands afterwards.
    void Select(const std::vector<std::size_t>& indices) {
        for (auto& object : page->Objects().GetObjects()) object->selected = false;
        for (std::size_t i : indices) page->Objects()[i].selected = true;
    }

    // The sheet refers to the document and is declared after it, so it is destroyed first.
    CTrevoltDoc document;
    std::unique_ptr<CDlgSlideProperties> sheet;
    TandGPage* page = nullptr;
};

TEST(PageTandGProperties, LoadsThePinnedObjectsFirstAndFocusesTheLast) {
    Show show;
    ASSERT_NE(show.page, nullptr);
    EXPECT_EQ(show.page->Caption(), L"Text and Graphics");
    TagObjectList& objects = show.page->Objects();
    // One pinned object from the show and two from the slide.
    ASSERT_EQ(objects.Size(), 3u);
    EXPECT_TRUE(objects[0].slideIds.pinned);
    EXPECT_FALSE(objects[1].slideIds.pinned);
    EXPECT_EQ(show.page->Current(), &objects[2]);
    EXPECT_EQ(show.page->Canvas()->FocusedObject(), &objects[2]);
    // The panel of the focused shape is shown under its caption.
    ASSERT_NE(show.page->PropertiesPanel(), nullptr);
    EXPECT_EQ(qobject_cast<QGroupBox*>(GetDlgItem(show.page, TandGPage::kPropertiesBoxId))->title(),
              show.page->PropertiesPanel()->Caption());
}

TEST(PageTandGProperties, ImageButtonsAreNamedByTheirToolTips) {
    Show show;
    const struct {
        int id;
        const char* name;
    } cases[] = {{TandGPage::kAddTextBoxId, "Add Text Box"},
                 {TandGPage::kPinId, "Pin to Show"},
                 {TandGPage::kDistributeVerticalId, "Distribute Vertically"},
                 {TandGPage::kPreviewId, "Preview"}};
    for (const auto& c : cases) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(show.page, c.id));
        ASSERT_NE(button, nullptr) << c.name;
        // A button that shows an image has its name in the accessible name; one with a caption is
        // read by its text.
        EXPECT_EQ(button->accessibleName().isEmpty() ? button->text() : button->accessibleName(),
                  QString::fromLatin1(c.name));
    }
}

TEST(PageTandGProperties, CommandsFollowTheNumberSelected) {
    Show show;
    // Pinning and deleting need one object, aligning and grouping two, distributing three, since
    // with two there is none between the outer ones to move.
    const struct {
        std::vector<std::size_t> selected;
        bool pin, align, distribute;
    } cases[] = {{{}, false, false, false},
                 {{2}, true, false, false},
                 {{1, 2}, true, true, false},
                 {{0, 1, 2}, true, true, true}};
    for (const auto& c : cases) {
        show.Select(c.selected);
        show.page->UpdateCommands();
        const std::size_t n = c.selected.size();
        EXPECT_EQ(show.Enabled(TandGPage::kPinId), c.pin) << n;
        EXPECT_EQ(show.Enabled(TandGPage::kDeleteId), c.pin) << n;
        EXPECT_EQ(show.Enabled(TandGPage::kAlignLeftId), c.align) << n;
        EXPECT_EQ(show.Enabled(TandGPage::kGroupId), c.align) << n;
        EXPECT_EQ(show.Enabled(TandGPage::kDistributeHorizontalId), c.distribute) << n;
        EXPECT_EQ(show.Enabled(TandGPage::kDistributeVerticalId), c.distribute) << n;
    }
}

TEST(PageTandGProperties, AStyleChosenGoesToEverySelectedObject) {
    Show show;
    show.Select({1, 2});
    auto* style = qobject_cast<QComboBox*>(GetDlgItem(show.page, TandGPage::kStyleId));
    ASSERT_EQ(style->count(), 13);
    EXPECT_EQ(style->itemText(12), QStringLiteral("Mouse Over"));
    style->setCurrentIndex(TandGObj::kGlow);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it.
    emit style->activated(TandGObj::kGlow);
    EXPECT_EQ(show.page->Objects()[1].mouseOverStyle, TandGObj::kGlow);
    EXPECT_EQ(show.page->Objects()[2].mouseOverStyle, TandGObj::kGlow);
    // The pinned object was not selected and keeps its style.
    EXPECT_EQ(show.page->Objects()[0].mouseOverStyle, TandGObj::kFlat);
}

// Two selected objects may name a slide in different ways, one by id and one by index. A new
// target is translated into the way each object uses, so both lead to the same slide.
TEST(PageTandGProperties, ASlideTargetGoesToTheOtherSelectedJumpsInTheirOwnKind) {
    const struct {
        std::int32_t otherKind;
        std::int32_t expected;  // the other object's target afterwards
    } cases[] = {
        {MouseAction::kJumpToSlide, 3},       // the slide at index 2 has id 3
        {MouseAction::kJumpToSlideIndex, 2},  // the same kind: the same value
        {MouseAction::kNextSlide, 0},         // not a jump: left alone
    };
    for (const auto& c : cases) {
        Show show;
        TagObjectList& objects = show.page->Objects();
        objects[1].action.kind = c.otherKind;
        // Starting from 0 shows whether the target was written at all.
        objects[1].action.slide = 0;
        objects[2].action.kind = MouseAction::kJumpToSlideIndex;
        objects[2].action.slide = 2;
        show.Select({1, 2});
        // Loads the panel from the current object, the last one, so that it holds index 2 before
        // the change is announced.
        show.page->UpdateData(false);
        auto* panel = qobject_cast<CSubMouseAction*>(GetDlgItem(show.page, TandGPage::kMouseActionId));
        ASSERT_NE(panel, nullptr);
        // Sends the notice the panel gives when its slide changes. The page reads the new target
        // from the panel and passes it on to the other selected objects.
        emit panel->notify(CSubMouseAction::kChangedCode, QVariant(int(CSubMouseAction::kSlideChanged)));
        EXPECT_EQ(objects[1].action.kind, c.otherKind);
        EXPECT_EQ(objects[1].action.slide, c.expected) << c.otherKind;
    }
}

TEST(PageTandGProperties, AnObjectAddedWhileAPinnedOneIsCurrentGoesAfterThePinnedBlock) {
    Show show;
    show.page->Focus(&show.page->Objects()[0]);
    show.page->RunCommand(TandGPage::kAddShapeId);
    TagObjectList& objects = show.page->Objects();
    ASSERT_EQ(objects.Size(), 4u);
    // The new object would otherwise follow the current one inside the pinned block. With one
    // pinned object, the first free place is index 1, ahead of the slide's two shapes.
    EXPECT_EQ(show.page->Current(), &objects[1]);
    EXPECT_FALSE(objects[1].slideIds.pinned);
    EXPECT_EQ(objects[1].rect, (RECT{4000, 4000, 6000, 6000}));
}

// A keyboard user goes on with the new text box: it has the keyboard, Enter types into it,
// Escape leaves it, and OK keeps its text.
TEST(PageTandGProperties, ANewTextBoxTakesTheKeyboard) {
    Show show;
    show.sheet->show();
    // Without an active window there is no focus widget, and the key presses below would have no
    // target.
    QApplication::setActiveWindow(show.sheet.get());
    auto* add = static_cast<QAbstractButton*>(GetDlgItem(show.page, TandGPage::kAddTextBoxId));
    add->setFocus();
    add->click();
    ASSERT_NE(show.page->Current(), nullptr);
    EXPECT_EQ(show.page->Current()->GetType(), TandGObj::kTextBox);
    EXPECT_EQ(QApplication::focusWidget(), show.page->Canvas()->Handles());
    // Return starts typing in the box; before that the keys belong to the canvas handles.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "Hi");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Escape has to be used up by the text box. Passed on to the sheet, it would close it and lose
    // the text.
    ASSERT_TRUE(show.sheet->isVisible());
    show.sheet->OkButton()->click();
    ASSERT_TRUE(show.sheet->Apply());  // as the sheet's caller does after OK
    const TagObjectList& saved = show.document.GetSlide(0).objects;
    // The two shapes and the text box; the pinned shape goes back to the show and is not counted
    // here.
    ASSERT_EQ(saved.Size(), 3u);
    EXPECT_EQ(static_cast<const TAGTextBox&>(saved[2]).text, L"Hi");
}

TEST(PageTandGProperties, ANewNavigationButtonIs160PixelsSquareAndCentred) {
    Show show;  // the default show's frame is 640 x 480
    show.page->RunCommand(TandGPage::kAddNavigationId);
    TandGObj* button = show.page->Current();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetType(), TandGObj::kSlideNav);
    // 160 pixels are a quarter of the width but a third of the height, so a square needs different
    // proportions on the two axes. One pixel of tolerance allows for rounding.
    const RECT pixels = button->GetPixelRect(RECT{0, 0, 640, 480});
    EXPECT_NEAR(pixels.right - pixels.left, 160, 1);
    EXPECT_NEAR(pixels.bottom - pixels.top, 160, 1);
    EXPECT_NEAR((pixels.left + pixels.right) / 2, 320, 1);
    EXPECT_NEAR((pixels.top + pixels.bottom) / 2, 240, 1);
    // It jumps to the show's first slide.
    EXPECT_EQ(button->action.kind, MouseAction::kJumpToSlide);
    // The jump stores the slide's id and not its index, so it still finds the slide after the
    // order changes.
    EXPECT_EQ(button->action.slide, std::int32_t(show.document.GetSlide(0).id));
}

TEST(PageTandGProperties, GroupingPinnedAndUnpinnedObjectsAsks) {
    const struct {
        int answer;
        std::size_t size;
        bool grouped, pinned;
    } cases[] = {{IDYES, 1, true, true}, {IDNO, 2, true, false}, {IDCANCEL, 3, false, false}};
    for (const auto& c : cases) {
        Show show;
        show.Select({0, 1, 2});
        // Declared after the show, so its handler is removed before the sheet is destroyed.
        Answering answering(c.answer);
        show.page->RunCommand(TandGPage::kGroupId);
        ASSERT_EQ(answering.texts.size(), 1u);
        EXPECT_EQ(answering.texts[0],
                  L"Group contains pinned and non-pinned objects\nMake the group pinned?");
        TagObjectList& objects = show.page->Objects();
        EXPECT_EQ(objects.Size(), c.grouped ? 1u : 3u) << c.answer;
        if (!c.grouped) continue;
        EXPECT_EQ(objects[0].GetType(), TandGObj::kGroup);
        EXPECT_EQ(objects[0].slideIds.pinned, c.pinned);
        EXPECT_EQ(show.page->Current(), &objects[0]);
    }
}

TEST(PageTandGProperties, DistributingThreeCentresTheMiddleOne) {
    Show show;
    // Moves the first object in the list to the far right, so that the order by position differs
    // from the order in the list.
    show.page->Objects()[0].rect = RECT{8000, 0, 9000, 1000};
    show.Select({0, 1, 2});
    show.page->RunCommand(TandGPage::kDistributeHorizontalId);
    // Centres 8500 (pinned), 1500 and 3500: the middle one moves to 5000, the others stay.
    EXPECT_EQ(show.page->Objects()[2].rect, (RECT{4500, 1000, 5500, 2000}));
    EXPECT_EQ(show.page->Objects()[0].rect, (RECT{8000, 0, 9000, 1000}));
    EXPECT_EQ(show.page->Objects()[1].rect, (RECT{1000, 1000, 2000, 2000}));
}

TEST(PageTandGProperties, ThreePastesStepByQuartersAndACopyStartsAgain) {
    Show show;
    show.Select({1});
    show.page->Copy();
    for (int k = 1; k <= 3; ++k) {
        show.page->Paste();
        ASSERT_EQ(show.page->PasteCount(), k);
        const TandGObj* pasted = show.page->Current();
        ASSERT_NE(pasted, nullptr);
        // The offset is counted from the copied shape, 250 for each paste: the third starts at
        // 1750. Pasting repeatedly thus does not stack the copies on one another.
        EXPECT_EQ(pasted->rect, (RECT{1000 + k * 250, 1000 + k * 250, 2000 + k * 250, 2000 + k * 250})) << k;
    }
    // The three objects of the show and three pastes.
    EXPECT_EQ(show.page->Objects().Size(), 6u);
    show.page->Copy();
    // A new copy starts the offsets from 250 again.
    EXPECT_EQ(show.page->PasteCount(), 0);
}

TEST(PageTandGProperties, ObjectFilesRoundTripAndADamagedOneAddsNothing) {
    QTemporaryDir dir;
    const std::wstring path = FromNativePath(dir.filePath(QStringLiteral("objects.ttg")).toStdString());
    {
        Show show;
        show.Select({1, 2});
        // A rectangle unlike any in the fresh show identifies the loaded object.
        show.page->Objects()[2].rect = RECT{5000, 5000, 7000, 6000};
        std::wstring reason;
        ASSERT_TRUE(show.page->SaveObjectFile(path, reason)) << std::string(reason.begin(), reason.end());
    }
    // A second show, so that what is found after loading can have come from the file alone.
    Show show;
    std::wstring reason;
    ASSERT_TRUE(show.page->LoadObjectFile(path, reason));
    TagObjectList& objects = show.page->Objects();
    // The file holds the two selected shapes, not the pinned one: 3 + 2 = 5.
    ASSERT_EQ(objects.Size(), 5u);
    EXPECT_EQ(objects[4].rect, (RECT{5000, 5000, 7000, 6000}));
    EXPECT_EQ(show.page->Current(), &objects[4]);

    const QString damaged = dir.filePath(QStringLiteral("damaged.ttg"));
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when it is loaded.
    std::ofstream(damaged.toStdString(), std::ios::binary) << std::string("\x01\x02\x03\x04\x01\x07", 6);
    EXPECT_FALSE(show.page->LoadObjectFile(FromNativePath(damaged.toStdString()), reason));
    EXPECT_FALSE(reason.empty());
    // A failed load adds nothing at all; the list is still the one left by the good file.
    EXPECT_EQ(objects.Size(), 5u);
}

TEST(PageTandGProperties, ApplyToAllAddsOrReplacesTheUnpinnedObjects) {
    // The page has two unpinned objects, one of them selected, and the second slide has one.
    // Adding gives 1 + 2 = 3, or 1 + 1 = 2 with the selected alone; replacing gives 2 or 1.
    const struct {
        bool replace, selectedOnly;
        std::size_t second;  // objects on the second slide afterwards (one before)
    } cases[] = {{false, false, 3}, {true, false, 2}, {false, true, 2}, {true, true, 1}};
    for (const auto& c : cases) {
        Show show;
        show.document.GetSlide(1).objects.Append(Shape(RECT{0, 0, 100, 100}));
        show.Select({2});
        int asked = 0;
        show.page->SetApplyOptionsDialog([&](TagApplyOptions& options) {
            ++asked;
            // The options list selectedOnly before replace, the reverse of the table above.
            options = {c.selectedOnly, c.replace};
            return true;
        });
        ASSERT_TRUE(show.sheet->ApplyPageToSlides(CDlgSlideProperties::kApplyAll));
        // One question covers all slides, however many there are.
        EXPECT_EQ(asked, 1);
        const TagObjectList& second = show.document.GetSlide(1).objects;
        EXPECT_EQ(second.Size(), c.second) << c.replace << c.selectedOnly;
        // Pinned objects already appear through the show's list; a copy on each slide would double
        // them.
        for (std::size_t i = 0; i < second.Size(); ++i) EXPECT_FALSE(second[i].slideIds.pinned);
        // The shown slide always takes the whole page.
        EXPECT_EQ(show.document.GetSlide(0).objects.Size(), 2u);
    }
    // Cancelled options change nothing.
    Show show;
    show.page->SetApplyOptionsDialog([](TagApplyOptions&) { return false; });
    // The refusal comes back as false, so the caller can tell that no slide was written.
    EXPECT_FALSE(show.sheet->ApplyPageToSlides(CDlgSlideProperties::kApplyAll));
    EXPECT_TRUE(show.document.GetSlide(1).objects.Empty());
}

TEST(PageTandGProperties, PinningReachesTheMasterListAsItsOwnUndoStep) {
    Show show;
    show.Select({2});
    show.page->RunCommand(TandGPage::kPinId);
    // Pinning moved the object from index 2 to index 1, the end of the pinned block; the other
    // shape slid down behind it.
    EXPECT_TRUE(show.page->Objects()[1].slideIds.pinned);
    show.sheet->SetActivePage(0);  // leaving the page writes it
    EXPECT_EQ(show.document.GetShowProperties().masterObjects.Size(), 2u);
    EXPECT_EQ(NextUndoLabel(show.document), L"Slide show properties");
    // The slide keeps only its unpinned shape once the sheet is applied.
    show.sheet->Apply();
    EXPECT_EQ(show.document.GetSlide(0).objects.Size(), 1u);
    EXPECT_EQ(show.document.GetShowProperties().masterObjects.Size(), 2u);
}

TEST(PageTandGProperties, HidingAPinnedObjectOnThisSlideIsStoredWithTheMasterObject) {
    Show show;
    show.Select({0});
    show.page->Focus(&show.page->Objects()[0]);
    // Set again after Focus, so that the command finds the object selected whatever Focus did to
    // the flags.
    show.page->Objects()[0].selected = true;
    show.page->RunCommand(TandGPage::kHideHereId);
    show.sheet->Apply();
    const TagObjectList& master = show.document.GetShowProperties().masterObjects;
    ASSERT_EQ(master.Size(), 1u);
    // The object stays in the show's list and records the slide's id there. Deleting it would
    // remove it from the other slides too.
    EXPECT_TRUE(master[0].slideIds.Contains(std::int32_t(show.document.GetSlide(0).id)));
}

TEST(PageTandGProperties, AFileThatIsNoMovieAddsNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("not.swf"));
    // The file has the right extension but the wrong first bytes, so it is the content that is
    // checked.
    std::ofstream(file.toStdString(), std::ios::binary) << "GIF89a not a movie at all";
    Show show;
    std::wstring reason;
    EXPECT_FALSE(show.page->AddMovieFile(FromNativePath(file.toStdString()), reason));
    EXPECT_EQ(reason, L"The swf file does not have a valid SWF signature!");
    // The list still holds the three starting objects; no empty movie object is left behind.
    EXPECT_EQ(show.page->Objects().Size(), 3u);
}

}  // namespace
