/*
 * Runs the picture editing page over a fake sheet with generated pictures, covering rotation,
 * cropping, adjustment sliders, opening another file and applying to other slides. The page
 * decodes its picture in the background, so the fixture waits for that before a test touches a
 * control. Edits stay in the page's own record until OnKillActive checks the crop and writes it to
 * the sheet's working copy. Crop edges are kept in unturned picture coordinates, while the margins
 * follow the picture as shown.
 */
#include "dialogs/slide/PageEditSlide.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QRadioButton>
#include <QtTest/QTest>

#include "controls/ControlId.h"
#include "controls/picture/LayeredAoiWnd.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/slide/tests/FakeSlideSheet.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The page over a 400 x 300 picture (red left half) cropped to (10, 20, 300, 250), shown
// and loaded; message boxes are recorded.
struct EditPage {
    explicit EditPage(bool fileExists = true) {
        const std::wstring path = fileExists ? sheet.MakePicture(400, 300) : L"/nowhere/gone.png";
        SlideRecord slide = sheet.SlideOf(path, 400, 300);
        slide.picture.crop = RECT{10, 20, 300, 250};
        sheet.Show(slide);
        // Installed before the page is shown, so that messages raised while it loads are recorded
        // too. IDOK answers each box at once, and the test does not block.
        previous = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        page.resize(900, 600);
        page.show();
        page.EnsureInitialized();
        page.OnSetActive();
        WaitForPicture();
    }
    // The handler captures this fixture; left installed, it would write into a destroyed vector.
    ~EditPage() { SetMessageBoxHandler(previous); }

    // Keeps the event loop running while it waits, for at most 20 seconds. A timeout is reported
    // as a failure but does not end the test.
    void WaitForPicture() { EXPECT_TRUE(QTest::qWaitFor([this] { return !page.IsDecoding(); }, 20000)); }
    QWidget* Item(int id) { return GetDlgItem(&page, id); }
    // Replaces the text from code, which emits textChanged but not the textEdited signal that key
    // presses cause.
    void Type(int id, int value) {
        auto* edit = qobject_cast<QLineEdit*>(Item(id));
        edit->setText(QString::number(value));
    }
    void Click(int id) { qobject_cast<QAbstractButton*>(Item(id))->click(); }

    FakeSlideSheet sheet;
    CPageEditSlide page{&sheet};
    MessageBoxHandler previous;
    std::vector<std::wstring> messages;
};

// Takes the position as fractions of the picture, 0 for the first pixel and 1 for the last. In a
// bitmap 300 wide and 400 high, (0.5, 0.1) is x 149, y 39. The bytes of a pixel are stored blue,
// green, red.
QRgb PixelAt(const WinBitmap& picture, double fx, double fy) {
    const int x = int(fx * (picture.Width() - 1)), y = int(fy * (picture.Height() - 1));
    const BYTE* p = picture.Row(y) + x * (picture.BitsPerPixel() / 8);
    return qRgb(p[2], p[1], p[0]);
}

}  // namespace

TEST(PageEditSlide, FourRightTurnsRestoreMarginsAndSizeAndOneTurnSavesUnturnedCoordinates) {
    EditPage edit;
    ASSERT_TRUE(edit.Item(CPageEditSlide::kRotateRightId)->isEnabled());
    // Margins count inwards from each side: the crop's right edge 300 of 400 leaves 100, its
    // bottom edge 250 of 300 leaves 50.
    EXPECT_TRUE(SameRect(edit.page.Margins(), RECT{10, 20, 100, 50}));
    for (int turn = 1; turn <= 4; ++turn) {
        edit.Click(CPageEditSlide::kRotateRightId);
        EXPECT_EQ(edit.page.Shown().width, turn % 2 ? 300 : 400);
    }
    EXPECT_TRUE(SameRect(edit.page.Margins(), RECT{10, 20, 100, 50}));
    EXPECT_EQ(edit.page.Picture().rotation, 0);

    edit.Click(CPageEditSlide::kRotateRightId);
    // Turned right the left side is on top: the red half fills the top of the picture.
    EXPECT_EQ(PixelAt(edit.page.DisplayedPicture(), 0.5, 0.1), qRgb(255, 0, 0));
    EXPECT_EQ(PixelAt(edit.page.DisplayedPicture(), 0.5, 0.9), qRgb(0, 0, 255));
    // A right turn moves each margin one side on: bottom 50 becomes left, left 10 top, top 20
    // right and right 100 bottom.
    EXPECT_TRUE(SameRect(edit.page.Margins(), RECT{50, 10, 20, 100}));
    // The shown left margin is the unturned picture's bottom margin.
    edit.Type(CPageEditSlide::kLeftId, 60);
    ASSERT_TRUE(edit.page.OnKillActive());
    EXPECT_EQ(edit.sheet.working.picture.rotation, 1);
    // The 60 typed as left margin is taken from the unturned height: 300 - 60 puts the bottom edge
    // at 240.
    EXPECT_TRUE(SameRect(edit.sheet.working.picture.crop, RECT{10, 20, 300, 240}));
    EXPECT_EQ(edit.sheet.staleCount, 1);
}

TEST(PageEditSlide, NonsenseCropsArePutBackToTheWholePictureAndKeepTheUserOnThePage) {
    // With the left margin at 10, a right margin of 389 leaves a strip 400 - 10 - 389 = 1 pixel
    // wide. The negative values put an edge outside the picture.
    const struct {
        int id;
        int value;
    } cases[] = {{CPageEditSlide::kRightId, 389}, {CPageEditSlide::kRightId, -5}, {CPageEditSlide::kTopId, -1}};
    for (const auto& c : cases) {
        // Each case needs a fresh page, because a refused leave resets the crop.
        EditPage edit;
        edit.Type(c.id, c.value);
        EXPECT_FALSE(edit.page.OnKillActive()) << c.id << " " << c.value;
        ASSERT_EQ(edit.messages.size(), 1u);
        EXPECT_EQ(edit.messages[0], CPageEditSlide::kCropMessage);
        EXPECT_TRUE(SameRect(edit.page.Crop(), RECT{0, 0, 400, 300}));
        EXPECT_EQ(qobject_cast<QLineEdit*>(edit.Item(CPageEditSlide::kRightId))->text(), QStringLiteral("0"));
        // Nothing unsound reached the working copy; the next leave takes the whole picture.
        EXPECT_TRUE(SameRect(edit.sheet.working.picture.crop, RECT{10, 20, 300, 250}));
        EXPECT_TRUE(edit.page.OnKillActive());
        EXPECT_TRUE(SameRect(edit.sheet.working.picture.crop, RECT{0, 0, 400, 300}));
    }
}

TEST(PageEditSlide, FrameModeShowsTheCropAndTheEditorFollowsTypedValues) {
    EditPage edit;
    edit.Click(CPageEditSlide::kFrameId);
    // In frame mode the field holds the position of the crop's right edge, 300, in place of the
    // margin of 100.
    EXPECT_EQ(qobject_cast<QLineEdit*>(edit.Item(CPageEditSlide::kRightId))->text(), QStringLiteral("300"));
    edit.Type(CPageEditSlide::kRightId, 200);
    // Typing 0 and deleting it takes the text from 200 to 2000 and back. The value is unchanged,
    // but the page sees real key input, which setText does not give.
    QTest::keyClick(edit.Item(CPageEditSlide::kRightId), Qt::Key_0);
    QTest::keyClick(edit.Item(CPageEditSlide::kRightId), Qt::Key_Backspace);
    // The crop editor follows with a delay, so its edge is polled instead of read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit.page.CropEditor()->RoundedEdges().right == 200; }, 5000));
    EXPECT_TRUE(SameRect(edit.page.Margins(), RECT{10, 20, 200, 50}));
}

TEST(PageEditSlide, AnUnreadablePictureKeepsItsCropWithTheControlsDisabled) {
    EditPage edit(false);
    EXPECT_FALSE(edit.Item(CPageEditSlide::kRotateRightId)->isEnabled());
    EXPECT_FALSE(edit.Item(CPageEditSlide::kLeftId)->isEnabled());
    edit.sheet.working.picture.rotation = 1;  // the page writes its own record
    // A copy of the loaded record shows that the page offers no change of its own when the picture
    // could not be read.
    SlideRecord target = edit.sheet.loaded;
    EXPECT_FALSE(edit.page.SaveToSlide(target, true));
    EXPECT_TRUE(edit.page.OnKillActive());
    // Leaving is allowed without a message: the crop check must not hold the user on a page whose
    // crop fields are disabled.
    EXPECT_TRUE(edit.messages.empty());
}

TEST(PageEditSlide, ASlideWithoutAPictureShowsItsNameAndNoPictureControls) {
    // Built without the fixture, which gives the slide a picture path and size.
    FakeSlideSheet sheet;
    SlideRecord slide;
    slide.picture.pictureLess = true;
    slide.picture.path = L"<Slide #3>";
    sheet.Show(slide);
    CPageEditSlide page(&sheet);
    page.show();
    page.EnsureInitialized();
    page.OnSetActive();
    EXPECT_FALSE(page.IsDecoding());
    auto* name = qobject_cast<QLineEdit*>(GetDlgItem(&page, CPageEditSlide::kNameId));
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("<Slide #3>"));
    EXPECT_FALSE(GetDlgItem(&page, CPageEditSlide::kFileId)->isVisible());
    EXPECT_FALSE(GetDlgItem(&page, CPageEditSlide::kBrightnessId)->isEnabled());
    name->setText(QStringLiteral("Title"));
    EXPECT_TRUE(page.OnKillActive());
    // For a slide without a picture the path field carries the name, so that is where the typed
    // text goes.
    EXPECT_EQ(sheet.working.picture.path, L"Title");
    // An empty crop is right here and must not be refused as nonsense.
    EXPECT_TRUE(SameRect(sheet.working.picture.crop, RECT{}));
}

TEST(PageEditSlide, ApplyingOnlyTheRotationTurnsOtherSlidesByTheTurnsMadeHere) {
    EditPage edit;
    edit.page.ApplyOptions().rotation = true;
    bool asked = false;
    // Stands in for the options dialog. Copying the flag out proves that the dialog is handed the
    // page's current options.
    edit.page.SetApplyOptionsDialog([&](EditApplyOptions& options) {
        asked = options.rotation;
        return true;
    });
    edit.Click(CPageEditSlide::kRotateRightId);
    edit.Click(CPageEditSlide::kRotateRightId);
    qobject_cast<QSlider*>(edit.Item(CPageEditSlide::kBrightnessId))->setValue(80);
    ASSERT_TRUE(edit.page.ConfirmApplyToAll());
    EXPECT_TRUE(asked);
    SlideRecord other = edit.sheet.SlideOf(L"/elsewhere/other.jpg", 640, 480);
    // Two right turns are added to the three already there: 5 quarter turns come to 1. Copying the
    // page's rotation would give 2.
    other.picture.rotation = 3;
    EXPECT_TRUE(edit.page.SaveToSlide(other, false));
    EXPECT_EQ(other.picture.rotation, 1);
    // The page's brightness is 80 by now; the other slide keeps 50 because that option was not
    // chosen.
    EXPECT_EQ(other.picture.brightness, 50);
    EXPECT_TRUE(SameRect(other.picture.crop, RECT{0, 0, 640, 480}));

    edit.page.SetApplyOptionsDialog([](EditApplyOptions&) { return false; });
    EXPECT_FALSE(edit.page.ConfirmApplyToAll());
}

TEST(PageEditSlide, OpeningAnotherPictureTakesItsSizeWithNeutralValues) {
    EditPage edit;
    // Contrast and rotation are moved off neutral first, so that the reset by the new picture can
    // be seen.
    qobject_cast<QSlider*>(edit.Item(CPageEditSlide::kContrastId))->setValue(70);
    edit.Click(CPageEditSlide::kRotateRightId);
    const std::wstring other = edit.sheet.MakePicture(200, 500, QStringLiteral("tall.png"));
    edit.page.UsePictureFile(other);
    edit.WaitForPicture();
    EXPECT_EQ(edit.page.Picture().path, other);
    EXPECT_EQ(edit.page.Picture().contrast, 50);
    EXPECT_EQ(edit.page.Picture().rotation, 0);
    EXPECT_EQ(edit.page.Shown().height, 500);
    EXPECT_TRUE(SameRect(edit.page.Crop(), RECT{0, 0, 200, 500}));
    EXPECT_EQ(qobject_cast<QLabel*>(edit.Item(CPageEditSlide::kSizeTextId))->text(), QStringLiteral("200 x 500"));

    // A failed open leaves the picture already on the page in place, with its controls usable.
    edit.page.UsePictureFile(L"/nowhere/missing.png");
    edit.WaitForPicture();
    ASSERT_EQ(edit.messages.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this tests the
    // beginning and leaves the reason after it open.
    EXPECT_EQ(edit.messages[0].rfind(L"An error occurred reading the file:\n/nowhere/missing.png\n ", 0), 0u);
    EXPECT_EQ(edit.page.Picture().path, other);
    EXPECT_TRUE(edit.Item(CPageEditSlide::kRotateRightId)->isEnabled());
}

TEST(PageEditSlide, EveryControlIsNamedAndReachedByTab) {
    EditPage edit;
    EXPECT_EQ(UnnamedTabStops(&edit.page), std::vector<std::string>{});
    // Guards the check above, which an empty list of tab stops would pass too.
    EXPECT_GE(TabStops(&edit.page).size(), 15u);
}
