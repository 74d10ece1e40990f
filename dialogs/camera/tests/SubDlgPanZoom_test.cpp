/*
 * Drives the key-frame editor through its list, buttons, keys, time fields and picture, and then
 * reads the result from the record given to Attach, which the editor changes directly. Most tests
 * start from PanZoomEditor, which waits until the picture has been rendered, because the controls
 * do not work before that. Where a message box may come up, a handler takes its place and keeps
 * the text. The last test walks the Tab stops of this editor and of the zoom editor.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <cmath>
#include <QLineEdit>
#include <QTest>

#include "controls/ControlId.h"
#include "controls/picture/AOIHandles.h"
#include "controls/picture/PictureWnd.h"
#include "dialogs/camera/SubDlgPanZoom.h"
#include "dialogs/camera/tests/CameraFixture.h"
#include "dialogs/subdialogs/DurationSubDialogs.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/camera/SubDlgZoom.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

// A ready editor on a 400 x 300 picture with a 640 x 480 movie area. The picture and host come
// from the base class and so exist before the editor is attached.
struct PanZoomEditor : CameraFixture {
    PanZoomProps props;
    CSubDlgPanZoom* editor = new CSubDlgPanZoom;

    explicit PanZoomEditor(QColor colour = QColor(40, 90, 200)) : CameraFixture(400, 300, colour) {
        // Google Test's ASSERT macros return from the function and cannot be used in a
        // constructor, hence EXPECT.
        EXPECT_TRUE(editor->Attach(&slide, &props, &host, 640, 480));
        EXPECT_TRUE(QTest::qWaitFor([this] { return editor->IsReady(); }, 10000));
    }
    bool Enabled(int id) { return GetDlgItem(editor, id)->isEnabled(); }
    // Reads the text the list displays: column 0 is when the key frame starts, column 1 how long
    // it lasts.
    QString Cell(int row, int column) { return editor->List().model()->index(row, column).data().toString(); }
};

}  // namespace

TEST(SubDlgPanZoom, NewSlideStartsWithTwoWholePictureKeyFramesAndNoDelete) {
    PanZoomEditor f;
    ASSERT_EQ(f.props.keyFrames.size(), 2u);
    EXPECT_EQ(f.props.keyFrames[0].moveTime, 1000);
    EXPECT_EQ(f.props.keyFrames[1].moveTime, 0);
    // Key-frame rectangles are in the picture file's own pixels, 400 x 300, not in those of the
    // movie or the screen.
    EXPECT_EQ(f.props.keyFrames[1].rect.right, 400);
    EXPECT_EQ(f.props.keyFrames[1].rect.bottom, 300);
    EXPECT_EQ(f.editor->Selected(), 0);
    EXPECT_FALSE(f.Enabled(CSubDlgPanZoom::kDeleteId));
    EXPECT_FALSE(f.Enabled(CSubDlgPanZoom::kCutId));
    EXPECT_FALSE(f.Enabled(CSubDlgPanZoom::kPasteId));
    EXPECT_FALSE(f.Enabled(CSubDlgPanZoom::kUpId));
    EXPECT_TRUE(f.Enabled(CSubDlgPanZoom::kDownId));
    EXPECT_EQ(f.Cell(0, 0), "Start");
    EXPECT_EQ(f.Cell(0, 1), "0:01");
    EXPECT_EQ(f.Cell(1, 0), "0:01");
    EXPECT_EQ(f.Cell(1, 1), "End");
    // The Delete key does nothing with two key frames.
    f.editor->List().setFocus();
    // Switching the button off need not stop the key, so the minimum of two is checked here as
    // well.
    QTest::keyClick(&f.editor->List(), Qt::Key_Delete);
    EXPECT_EQ(f.props.keyFrames.size(), 2u);
}

TEST(SubDlgPanZoom, AddOnTheLastInsertsBeforeItAndItsMoveStaysOffAndZero) {
    PanZoomEditor f;
    f.editor->Select(1);
    // The last key frame has no move to time, so its field is off.
    EXPECT_FALSE(f.editor->MoveTime().isEnabled());
    static_cast<QAbstractButton*>(GetDlgItem(f.editor, CSubDlgPanZoom::kAddId))->click();
    ASSERT_EQ(f.props.keyFrames.size(), 3u);
    // The new key frame takes index 1 and the selection, and the old last one moves on to 2.
    EXPECT_EQ(f.editor->Selected(), 1);
    EXPECT_EQ(f.props.keyFrames[1].moveTime, 1000);
    EXPECT_EQ(f.props.keyFrames[2].moveTime, 0);
    EXPECT_TRUE(f.editor->MoveTime().isEnabled());
    EXPECT_TRUE(f.Enabled(CSubDlgPanZoom::kDeleteId));
    EXPECT_EQ(f.editor->List().ItemCount(), 3);
    // Two moves of 1000 ms with no pauses come before the third key frame.
    EXPECT_EQ(f.Cell(2, 0), "0:02");
    f.editor->Select(2);
    EXPECT_FALSE(f.editor->MoveTime().isEnabled());
    // Cut and paste through the keys: the clipboard's key frame goes where Add would.
    f.editor->Select(1);
    f.editor->List().setFocus();
    QTest::keyClick(&f.editor->List(), Qt::Key_X, Qt::ControlModifier);
    // Cutting leaves two key frames again, and the cut one is now there to paste.
    EXPECT_EQ(f.props.keyFrames.size(), 2u);
    EXPECT_TRUE(f.Enabled(CSubDlgPanZoom::kPasteId));
    QTest::keyClick(&f.editor->List(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.props.keyFrames.size(), 3u);
    // Pasting must keep the last key frame last, so its move time is still 0.
    EXPECT_EQ(f.props.keyFrames.back().moveTime, 0);
}

TEST(SubDlgPanZoom, KeyFrameTimesTypedOutOfRangeAreRefused) {
    PanZoomEditor f;
    std::wstring shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::wstring& text, UINT) {
        shown = text;
        return IDOK;
    });
    CSubDlgDuration& move = f.editor->MoveTime();
    move.Combo()->setCurrentIndex(move.Combo()->count() - 1);  // "Exactly:"
    // The rows build on one another, since a refused or unreadable entry leaves the stored time
    // alone: 2500 from the first row stays through 150, 0 and abc. Text that is no number is
    // passed over without a message. The field is in seconds and the record in milliseconds, so
    // 0.1 is stored as 100.
    struct Case {
        const char* typed;
        int stored;
        bool refused;
    } cases[] = {{"2.5", 2500, false},
                 {"150", 2500, true},
                 {"0", 2500, true},
                 {"abc", 2500, false},
                 {"0.1", 100, false}};
    for (const Case& c : cases) {
        // Cleared for each row, so that a message from an earlier row cannot pass for this one's.
        shown.clear();
        move.Edit()->setText(c.typed);
        // Typing is taken over after a delay and not at each key, so the test waits that long and
        // 200 ms more.
        QTest::qWait(CPresetOrExact::kTypingDelayMs + 200);
        QCoreApplication::processEvents();  // the typing's timer is due by now, however late qWait ran
        EXPECT_EQ(f.props.keyFrames[0].moveTime, c.stored) << c.typed;
        EXPECT_EQ(shown == L"Please enter a number between 0.1 and 99.9.", c.refused) << c.typed;
    }
    SetMessageBoxHandler(previous);
    // The last row stored 100 ms and the pause is 0, and the list has to show the new duration.
    EXPECT_EQ(f.Cell(0, 1), "0:00.1");
}

TEST(SubDlgPanZoom, ViewZoomLevelsZeroToSix) {
    PanZoomEditor f;
    // Level 0 is the picture fitted to its window, which is why zooming out is off at the start.
    const double fitted = f.editor->Picture().GetZoom();
    EXPECT_FALSE(f.Enabled(CSubDlgPanZoom::kZoomOutId));
    // Eight steps are asked for, and the two beyond level 6 must change nothing.
    for (int i = 0; i < 8; ++i) f.editor->ZoomIn();
    EXPECT_EQ(f.editor->ZoomLevel(), 6);
    EXPECT_FALSE(f.Enabled(CSubDlgPanZoom::kZoomInId));
    EXPECT_TRUE(f.Enabled(CSubDlgPanZoom::kZoomOutId));
    // Each level multiplies the view by 1.5, so level 6 is about 11.39 times the fitted zoom.
    EXPECT_NEAR(f.editor->Picture().GetZoom(), fitted * std::pow(1.5, 6), fitted * 0.01);
    f.editor->ZoomOut();
    EXPECT_EQ(f.editor->ZoomLevel(), 5);
}

TEST(SubDlgPanZoom, NextKeyFrameIsOutlinedInGreenAndAClickInsideTakesAndDragsIt) {
    // On a white picture the green outline stands out, and a white pixel in its middle shows that
    // it is not filled.
    PanZoomEditor f(QColor(255, 255, 255));
    // A small second key frame in the middle of the picture, a third at the end.
    f.editor->Select(0);
    f.editor->Add();
    f.props.keyFrames[1].rect = RECT{100, 75, 300, 225};
    // Add left the new key frame selected. Going back to the first makes key frame 1 the next one,
    // which is the one outlined.
    f.editor->Select(0);
    QWidget* viewport = f.editor->Picture().Viewport();
    const QRect outline = f.editor->KeyFrameOnScreen(1);
    ASSERT_FALSE(outline.isEmpty());
    QImage shot = viewport->grab().toImage();
    const QPoint onTopEdge(outline.center().x(), outline.top());
    EXPECT_EQ(QColor(shot.pixel(onTopEdge)), CSubDlgPanZoom::kNextFrameColour);
    EXPECT_EQ(QColor(shot.pixel(outline.center())), QColor(255, 255, 255));
    // The last key frame has no next one: no green anywhere on its row.
    f.editor->Select(2);
    // The picture is grabbed anew, since the first image still shows the earlier selection.
    shot = viewport->grab().toImage();
    EXPECT_NE(QColor(shot.pixel(onTopEdge)), CSubDlgPanZoom::kNextFrameColour);

    // From the first key frame, a press inside the next one's outline selects it and the
    // frame follows the drag at once.
    f.editor->Select(0);
    const QPoint inside = outline.center();
    // The press goes to the picture's viewport, because the frame does not lie at the next key
    // frame until it is selected.
    QTest::mousePress(viewport, Qt::LeftButton, {}, inside);
    EXPECT_EQ(f.editor->Selected(), 1);
    CAOIHandles* frame = f.editor->Picture().Aoi(0);
    const QPoint to = inside + QPoint(20, 10);
    // From here the frame widget has the drag, so the move and the release go to it, in its own
    // coordinates.
    QTest::mouseMove(frame, frame->mapFrom(viewport, to));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, frame->mapFrom(viewport, to));
    EXPECT_GT(f.props.keyFrames[1].rect.left, 100);
    EXPECT_GT(f.props.keyFrames[1].rect.top, 75);
    // The rectangle was moved and not sized: it is still 300 - 100 = 200 wide.
    EXPECT_EQ(f.props.keyFrames[1].rect.right - f.props.keyFrames[1].rect.left, 200);
}

TEST(SubDlgPanZoom, ReloadedWithAnotherSlideShowsItsKeyFrames) {
    PanZoomEditor f;
    // Leaves level 0 first, so that finding it again below proves that reloading resets the view.
    f.editor->ZoomIn();
    PanZoomProps other;
    other.windowShape = 1;
    other.keyFrames = {
        {500, 0, RECT{0, 0, 200, 150}}, {700, 200, RECT{100, 75, 300, 225}}, {0, 0, RECT{0, 0, 400, 300}}};
    ASSERT_TRUE(f.editor->Attach(&f.slide, &other, &f.host, 640, 480));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.editor->IsReady(); }, 10000));
    EXPECT_EQ(f.editor->List().ItemCount(), 3);
    EXPECT_EQ(f.editor->ZoomLevel(), 0);
    EXPECT_EQ(f.editor->Selected(), 0);
    // Key frame 1 starts after the first one's 500 ms move and lasts 700 + 200 = 900 ms.
    EXPECT_EQ(f.Cell(1, 0), "0:00.5");
    EXPECT_EQ(f.Cell(1, 1), "0:00.9");
    EXPECT_EQ(f.props.keyFrames.size(), 2u) << "the first record is left alone";
}

TEST(SubDlgPanZoom, ArrowKeysMoveFromKeyFrameToKeyFrameAndTheMovieShapeReshapesThem) {
    // PanZoomEditor has a 640 x 480 area, so the square movie needs an editor of its own.
    CameraFixture fixture;
    PanZoomProps props;
    auto* editor = new CSubDlgPanZoom;
    ASSERT_TRUE(editor->Attach(&fixture.slide, &props, &fixture.host, 480, 480));  // a square movie
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->IsReady(); }, 10000));
    editor->List().setFocus();
    QTest::keyClick(&editor->List(), Qt::Key_Down);
    EXPECT_EQ(editor->Selected(), 1);
    static_cast<QAbstractButton*>(GetDlgItem(editor, CSubDlgPanZoom::kMovieShapeId))->click();
    EXPECT_EQ(props.windowShape, 0);
    // A 480 x 480 movie has the ratio 1, and the tolerance leaves room for sides in whole pixels.
    for (const PanZoomKeyFrame& frame : props.keyFrames)
        EXPECT_NEAR(double(frame.rect.right - frame.rect.left) / (frame.rect.bottom - frame.rect.top), 1.0,
                    0.02);
    EXPECT_EQ(editor->Selected(), 1);
}

// The key-frame editor and the zoom editor by keyboard: every control Tab reaches is named.
TEST(CameraEditors, EveryTabStopHasANameAScreenReaderSays) {
    PanZoomEditor panZoom;
    // Without this check an editor with no Tab stops at all would pass the next one.
    EXPECT_FALSE(TabStops(panZoom.editor).empty());
    EXPECT_EQ(UnnamedTabStops(panZoom.editor), std::vector<std::string>{});
    auto* zoom = new CSubDlgZoom;
    ZoomProps props;
    ASSERT_TRUE(zoom->Attach(&panZoom.slide, &props, &panZoom.host, 640, 480));
    ASSERT_TRUE(QTest::qWaitFor([zoom] { return zoom->IsReady(); }, 10000));
    EXPECT_EQ(UnnamedTabStops(zoom), std::vector<std::string>{});
    // props is destroyed before the host, so the editor that points to it is deleted first.
    delete zoom;
}
