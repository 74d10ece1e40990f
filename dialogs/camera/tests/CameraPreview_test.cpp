/*
 * Runs the camera preview as a user would: an editor is attached to a fixture slide, the test
 * waits until it is ready, clicks Preview and waits for the shown signal before it looks at the
 * panel. Checked are the play, pause and close commands, the message after a failed build, and the
 * panel's place over the picture. The cancel test calls the movie builder directly, without an
 * editor.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "controls/ControlId.h"
#include "controls/picture/PictureWnd.h"
#include "controls/playpanel/FlashPlayPanel.h"
#include "dialogs/camera/CameraPreview.h"
#include "dialogs/camera/SubDlgPanZoom.h"
#include "dialogs/camera/SubDlgZoom.h"
#include "dialogs/camera/ZoomSlider.h"
#include "dialogs/camera/tests/CameraFixture.h"
#include "platform/msgbox/MessageBoxHook.h"

TEST(CameraPreview, ZoomPreviewPlaysInPlaceOfThePictureUntilClosed) {
    CameraFixture fixture;
    ZoomProps zoom;
    zoom.magnification = 2.0f;
    auto* editor = new CSubDlgZoom;
    ASSERT_TRUE(editor->Attach(&fixture.slide, &zoom, &fixture.host, 320, 240));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->IsReady(); }, 10000));
    // QSignalSpy::wait counts a signal that comes while it waits, so the test relies on shown
    // being emitted after click() has returned.
    QSignalSpy shown(&editor->Preview(), &CCameraPreview::shown);
    static_cast<QAbstractButton*>(GetDlgItem(editor, CSubDlgZoom::kPreviewId))->click();
    // The window goes on while the movie is built.
    EXPECT_FALSE(editor->Picture().isVisible());
    EXPECT_FALSE(editor->Slider().isEnabled());
    ASSERT_TRUE(shown.wait(30000));
    CSubDlgFlashPlay* panel = editor->Preview().Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GetControlId(panel), CCameraPreview::kPlaceholderId);
    EXPECT_EQ(panel->MovieWidth(), 320);
    EXPECT_EQ(panel->MovieHeight(), 240);
    EXPECT_GE(panel->MovieFrameCount(), 25);  // a second of zoom at 30 fps
    EXPECT_TRUE(panel->isVisible());
    // Qt signals are public, so the panel's commands can be emitted from here in place of clicks
    // on its buttons.
    emit panel->command(CCameraPreview::kPause);
    EXPECT_TRUE(editor->Preview().IsPaused());
    emit panel->command(CCameraPreview::kPlay);
    EXPECT_FALSE(editor->Preview().IsPaused());
    emit panel->command(CCameraPreview::kClose);
    // Closing takes the panel away from the preview, so the panel pointer is not used from here
    // on.
    EXPECT_EQ(editor->Preview().Panel(), nullptr);
    EXPECT_TRUE(editor->Picture().isVisible());
    EXPECT_TRUE(editor->Slider().isEnabled());
}

TEST(CameraPreview, PanZoomPreviewThatCannotBeBuiltSaysWhy) {
    CameraFixture fixture;
    PanZoomProps props;
    auto* editor = new CSubDlgPanZoom;
    ASSERT_TRUE(editor->Attach(&fixture.slide, &props, &fixture.host, 320, 240));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->IsReady(); }, 10000));
    // The picture goes away after the editor has shown it: the build cannot read it.
    std::filesystem::remove(std::filesystem::path(fixture.slide.picture.path));
    std::wstring shown;
    // The handler answers with IDOK, so no modal box holds up the test, and it keeps the text for
    // the checks below.
    const MessageBoxHandler previous =
        SetMessageBoxHandler([&](const std::wstring& text, UINT) { shown = text; return IDOK; });
    // The preview is expected to emit shown after a failed build too, and that ends the wait.
    QSignalSpy loaded(&editor->Preview(), &CCameraPreview::shown);
    static_cast<QAbstractButton*>(GetDlgItem(editor, CSubDlgPanZoom::kPreviewId))->click();
    ASSERT_TRUE(loaded.wait(30000));
    SetMessageBoxHandler(previous);
    // rfind with position 0 can match at the very start and nowhere else, which makes this a test
    // for the prefix. The next check wants a reason after it.
    EXPECT_EQ(shown.rfind(L"An error occurred creating the preview:\n", 0), 0u) << std::string(shown.begin(), shown.end());
    EXPECT_GT(shown.size(), std::wstring(L"An error occurred creating the preview:\n").size());
    // The panel is shown all the same, over nothing.
    ASSERT_NE(editor->Preview().Panel(), nullptr);
    EXPECT_EQ(editor->Preview().Panel()->MovieFrameCount(), 0);
}

TEST(CameraPreview, CancelledBuildLeavesNoMovie) {
    CameraFixture fixture;
    fixture.slide.movement.kind = kMovementZoom;
    const std::wstring path = (fixture.dir.filePath(QStringLiteral("preview.swf"))).toStdWString();
    // The flag is set before the build starts, so the outcome does not depend on timing.
    std::atomic_bool cancel{true};
    EXPECT_EQ(BuildCameraPreviewMovie(fixture.slide, path, 320, 240, &cancel), L"Create show canceled");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path)));
    cancel = false;
    // The same slide, path and flag now succeed, and an empty string means there was no error.
    EXPECT_EQ(BuildCameraPreviewMovie(fixture.slide, path, 320, 240, &cancel), L"");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(path)));
}

namespace {

// The panel lies over the picture's place, and the editor keeps its size while the picture
// is hidden (a layout that let go of the picture's room squeezed the panel to a strip).
template <class Editor, class Props>
void ExpectPanelOverThePicture(Props props) {
    CameraFixture fixture;
    auto* editor = new Editor;
    ASSERT_TRUE(editor->Attach(&fixture.slide, &props, &fixture.host, 320, 240));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->IsReady(); }, 10000));
    // Lets pending layout work finish, so that the sizes noted next are the settled ones.
    QApplication::processEvents();
    const QSize size = editor->size();
    const QRect picture = editor->Picture().geometry();
    QSignalSpy shown(&editor->Preview(), &CCameraPreview::shown);
    static_cast<QAbstractButton*>(GetDlgItem(editor, Editor::kPreviewId))->click();
    ASSERT_TRUE(shown.wait(30000));
    QApplication::processEvents();
    EXPECT_EQ(editor->size(), size);
    CSubDlgFlashPlay* panel = editor->Preview().Panel();
    ASSERT_NE(panel, nullptr);
    // The corner must match exactly, but the panel may be larger than the picture it covers.
    EXPECT_EQ(panel->geometry().topLeft(), picture.topLeft());
    EXPECT_GE(panel->width(), picture.width());
    EXPECT_GE(panel->height(), picture.height());
}

}  // namespace

TEST(CameraPreview, PanelCoversThePictureItReplaces) {
    ExpectPanelOverThePicture<CSubDlgZoom>(ZoomProps{});
    ExpectPanelOverThePicture<CSubDlgPanZoom>(PanZoomProps{});
}
