/*
 * Checks the zoom editor's loop between record, frame and slider: moving the slider places the
 * frame, sizing the frame moves the slider, and both end up in the record's magnification. Frames
 * are in pixels of the rendered picture, not of the file. Further tests cover a picture that
 * cannot be rendered and, for the pan page, the start side's controls and the range of the number
 * of pans.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "controls/ControlId.h"
#include "controls/picture/AOIHandles.h"
#include "controls/picture/PictureWnd.h"
#include "controls/picture/PositionStatus.h"
#include "controls/tests/CheckToggles.h"
#include "dialogs/camera/SubDlgPan.h"
#include "dialogs/camera/SubDlgZoom.h"
#include "dialogs/camera/ZoomGeometry.h"
#include "dialogs/camera/ZoomSlider.h"
#include "dialogs/camera/tests/CameraFixture.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

// The magnification is set before Attach, so the editor opens with it, and the constructor returns
// once the picture is there.
struct ZoomEditor : CameraFixture {
    ZoomProps zoom;
    CSubDlgZoom* editor = new CSubDlgZoom;

    explicit ZoomEditor(float magnification = 1.0f) {
        zoom.magnification = magnification;
        EXPECT_TRUE(editor->Attach(&slide, &zoom, &host, 640, 480));
        EXPECT_TRUE(QTest::qWaitFor([this] { return editor->IsReady(); }, 10000));
    }
    // The picture holds the zoom frame as its first and, here, sole area of interest.
    RECT Frame() { return editor->Picture().Aoi(0)->GetAoiRect(); }
};

}  // namespace

TEST(ZoomSlider, ShowsPercentOfOneHundredPlusFourASteps) {
    struct Case {
        int position;
        const char* text;
    } cases[] = {{0, "100 %"}, {1, "104 %"}, {25, "200 %"}, {100, "500 %"}};
    CZoomSlider slider;
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 100);
    for (const Case& c : cases) EXPECT_EQ(QString::fromStdWString(slider.FormatValue(c.position)), c.text);
    // Position from magnification truncates: 2.0 is position 25, 1.07 is position 1.
    EXPECT_EQ(zoom_geometry::SliderPosition(2.0f), 25);
    // 1.07 is 7 % above the whole picture, and 7 x 0.25 = 1.75 is cut to 1.
    EXPECT_EQ(zoom_geometry::SliderPosition(1.07f), 1);
}

TEST(SubDlgZoom, WholePictureAtOneHundredPercentAndNeverBelowAFifth) {
    ZoomEditor editor(1.0f);
    // The picture is rendered to fit inside 768 x 768.
    EXPECT_EQ(editor.editor->PictureWidth(), 768);
    // The 400 x 300 file is scaled by 768 / 400 = 1.92, and 300 x 1.92 = 576.
    EXPECT_EQ(editor.editor->PictureHeight(), 576);
    const RECT whole = editor.Frame();
    EXPECT_EQ(whole.left, 0);
    EXPECT_EQ(whole.top, 0);
    EXPECT_EQ(whole.right, 768);
    EXPECT_EQ(whole.bottom, 576);
    EXPECT_EQ(qobject_cast<QLabel*>(GetDlgItem(editor.editor, CSubDlgZoom::kSliderTextId))->text(), "100 %");
    // The slider's end is 500 %: a fifth of the picture, centred.
    editor.editor->Slider().setValue(100);
    const RECT fifth = editor.Frame();
    // 768 / 5 = 153.6 is rounded to 154, and 576 / 5 = 115.2 to 115.
    EXPECT_EQ(fifth.right - fifth.left, 154);
    EXPECT_EQ(fifth.bottom - fifth.top, 115);
    // The magnification is taken back from the rounded frame, so it is about 4.99 and not the
    // slider's 5.
    EXPECT_FLOAT_EQ(editor.zoom.magnification, 768.0f / 154);
    // Sizing the frame down by its corner stops at a fifth.
    CAOIHandles* frame = editor.editor->Picture().Aoi(0);
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(frame->width() - 1, frame->height() - 1));
    // Dragged this far, the corner would leave a frame of a few pixels if nothing held it.
    QTest::mouseMove(frame, QPoint(2, 2));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_GE(editor.Frame().right - editor.Frame().left, 154);
    EXPECT_LE(editor.zoom.magnification, 5.0f);
}

TEST(SubDlgZoom, DraggingTheFrameMovesTheSlider) {
    ZoomEditor editor(2.0f);
    // 2.0 means 200 %, and (200 - 100) x 0.25 = 25.
    EXPECT_EQ(editor.editor->Slider().value(), 25);
    CAOIHandles* frame = editor.editor->Picture().Aoi(0);
    const RECT before = editor.Frame();
    EXPECT_EQ(before.right - before.left, 384);
    // Sizing the frame from its bottom-right corner to the picture's corner.
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(frame->width() - 1, frame->height() - 1));
    // The point lies far outside the picture, so the drag asks for more than the frame can take.
    // It is converted because mouse positions are in the frame's own coordinates.
    const QPoint far = frame->mapFromParent(QPoint(2000, 2000));
    QTest::mouseMove(frame, far);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, far);
    const RECT after = editor.Frame();
    // An assertion, since the checks below mean nothing if the drag did not size the frame.
    ASSERT_GT(after.right - after.left, 384);
    EXPECT_FLOAT_EQ(editor.zoom.magnification, 768.0f / float(after.right - after.left));
    // The slider has whole steps of 4 %, so it shows the step at or below the frame's
    // magnification, while the record keeps the exact value.
    EXPECT_EQ(editor.editor->Slider().value(), zoom_geometry::SliderPosition(editor.zoom.magnification));
    EXPECT_LT(editor.editor->Slider().value(), 25);
    // The position fields follow the same drag.
    EXPECT_EQ(editor.editor->Status().GetValues().right, after.right);
}

TEST(SubDlgZoom, PictureThatCannotBeRenderedLeavesTheControlsDisabled) {
    CameraFixture fixture;
    fixture.slide.picture.path = L"/nonexistent/picture.png";
    ZoomProps zoom;
    auto* editor = new CSubDlgZoom;
    // Connected before Attach, which starts the rendering, so that the signal cannot be missed.
    QSignalSpy loaded(editor, &CSubDlgZoom::loaded);
    // Attach succeeds even so: the failure is reported later, by loaded(false).
    ASSERT_TRUE(editor->Attach(&fixture.slide, &zoom, &fixture.host, 640, 480));
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_FALSE(loaded.first().at(0).toBool());
    // Without a picture there is nothing to put a frame on.
    EXPECT_EQ(editor->Picture().AoiCount(), 0);
    EXPECT_FALSE(GetDlgItem(editor, CSubDlgZoom::kPreviewId)->isEnabled());
    EXPECT_FALSE(editor->Slider().isEnabled());
}

// A screen reader's toggle and setChecked offer the start side as a click does.
TEST(SubDlgPan, TheStartSideFollowsTheKindHoweverItIsChosen) {
    // The rig starts with the opposite kind to the button under test, so choosing it changes
    // something: with bounce set, Continuous is toggled.
    for (const bool bounce : {false, true})
        ExpectTogglesActAsAClick(
            bounce ? "Continuous" : "Bounce", bounce ? CSubDlgPan::kContinuousId : CSubDlgPan::kBounceId,
            [bounce] {
                // Members are destroyed in reverse order, so pan outlives the editor that points
                // to it.
                struct Rig {
                    PanProps pan;
                    CameraFixture fixture;  // goes first, with the editor
                };
                // Shared, because the returned ToggleWindow has to keep the record and the host
                // alive after this function ends.
                auto rig = std::make_shared<Rig>();
                rig->pan.bounce = bounce;
                auto* editor = new CSubDlgPan;
                EXPECT_TRUE(editor->Attach(&rig->pan, &rig->fixture.host));
                return ToggleWindow{rig, editor, [editor] {
                                        return EnabledStates(
                                            editor, {CSubDlgPan::kLeftOrTopId, CSubDlgPan::kRightOrBottomId});
                                    }};
            });
}

TEST(SubDlgPan, NumberOfPansOutsideOneToOneHundredIsRefused) {
    CameraFixture fixture;
    PanProps pan;
    auto* editor = new CSubDlgPan;
    ASSERT_TRUE(editor->Attach(&pan, &fixture.host));
    std::wstring shown;
    const MessageBoxHandler previous =
        SetMessageBoxHandler([&](const std::wstring& text, UINT) { shown = text; return IDOK; });
    auto* pans = qobject_cast<QLineEdit*>(GetDlgItem(editor, CSubDlgPan::kPansId));
    // The rows run in order on one record: the refused 0 and 101 leave the 1 it began with, 100
    // replaces it, and the last row brings 1 back. Both ends of the range are accepted.
    struct Case {
        const char* typed;
        bool accepted;
        int kept;
    } cases[] = {{"0", false, 1}, {"101", false, 1}, {"100", true, 100}, {"1", true, 1}};
    for (const Case& c : cases) {
        shown.clear();
        pans->setText(c.typed);
        // UpdateData(true) carries the fields into the record and returns false when an entry is
        // refused.
        EXPECT_EQ(editor->UpdateData(true), c.accepted) << c.typed;
        EXPECT_EQ(pan.numberOfPans, c.kept) << c.typed;
        EXPECT_EQ(shown.empty(), c.accepted) << c.typed;
    }
    EXPECT_EQ(shown, L"");
    // The last row was accepted and left no text, so a refusal is brought about again to check the
    // wording.
    pans->setText("0");
    editor->UpdateData(true);
    EXPECT_EQ(shown, L"Please enter an integer between 1 and 100.");
    SetMessageBoxHandler(previous);
    // The start side is offered only with Bounce.
    EXPECT_FALSE(GetDlgItem(editor, CSubDlgPan::kLeftOrTopId)->isEnabled());
    // The 0 still in the field would be refused by an exchange, so a valid number goes in before
    // the click.
    pans->setText("3");
    QTest::mouseClick(static_cast<QAbstractButton*>(GetDlgItem(editor, CSubDlgPan::kBounceId)), Qt::LeftButton);
    EXPECT_TRUE(pan.bounce);
    EXPECT_TRUE(GetDlgItem(editor, CSubDlgPan::kRightOrBottomId)->isEnabled());
}
