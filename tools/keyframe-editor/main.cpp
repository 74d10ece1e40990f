// keyframe-editor PICTURE
// The pan-and-zoom key-frame editor for one slide showing PICTURE in a window of its own,
// as the slide properties sheet shows it, for trying the editor by hand and for tests on
// a display. The movie is the default show's. Once the picture is shown, prints
//   picture X Y WIDTH HEIGHT
// (where the picture lies on the screen, in pixels); when the window is closed, prints
//   keyframe MOVE PAUSE LEFT TOP RIGHT BOTTOM
// for each key frame (milliseconds, pixels of the picture) and ends with status 0.
// A picture that cannot be read ends it with a line on stderr and status 1.
#include <cstdio>
#include <memory>
#include <string_view>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include "app/ProgramGlobals.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/picture/PictureWnd.h"
#include "dialogs/camera/SubDlgPanZoom.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "platform/ui/ApplicationStart.h"
#include "platform/ui/WidgetMessageBoxes.h"
#include "resources/PrivateFonts.h"

namespace {

constexpr char kUsage[] = "usage: keyframe-editor PICTURE\n";

void PrintShownPicture(CSubDlgPanZoom& editor) {
    CPictureWnd& picture = editor.Picture();
    const RECT shown = picture.GetPictureRect();
    const QPoint origin = picture.Viewport()->mapToGlobal(QPoint(shown.left, shown.top));
    std::printf("picture %d %d %d %d\n", origin.x(), origin.y(), int(shown.right - shown.left),
                int(shown.bottom - shown.top));
    std::fflush(stdout);
}

void PrintKeyFrames(const PanZoomProps& props) {
    for (const PanZoomKeyFrame& frame : props.keyFrames)
        std::printf("keyframe %d %d %d %d %d %d\n", frame.moveTime, frame.pause, int(frame.rect.left),
                    int(frame.rect.top), int(frame.rect.right), int(frame.rect.bottom));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const bool help = argc == 2 && std::string_view(argv[1]) == "--help";
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(kUsage, help ? stdout : stderr);
        return help ? 0 : 1;
    }
    const auto application = MakeApplicationOrExit<QApplication>("keyframe-editor", argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Trevolt"));
    // What the program sets up before its first window: paths, readers, styles, button images.
    InitProgramGlobals();
    InstallWidgetMessageBoxes();
    LoadToolbarImageLists();
    // Movies are built with the program's symbol font installed, as in the program.
    const resources::ResourceFontScope symbolFont;
    RegisterSlidePictureReaders();

    ShowProperties show;
    std::unique_ptr<SlideRecord> slide;
    try {
        slide = std::make_unique<SlideRecord>(SlideRecord(), QString::fromLocal8Bit(argv[1]).toStdWString(),
                                              show);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "keyframe-editor: %s: %s\n", argv[1], e.what());
        return 1;
    }
    slide->movement.kind = kMovementPanZoom;
    const RECT area = show.GetPictureRect();

    QWidget window;
    window.setWindowTitle(
        QStringLiteral("Pan and Zoom - %1").arg(QString::fromLocal8Bit(argv[1]).section('/', -1)));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(AddPlaceholder(&window, CSubDlgPanZoom::kPlaceholderId));
    window.resize(900, 560);
    window.show();

    auto* editor = new CSubDlgPanZoom;
    QObject::connect(editor, &CSubDlgPanZoom::loaded, editor, [editor](bool ok) {
        if (ok) PrintShownPicture(*editor);
    });
    if (!editor->Attach(slide.get(), &slide->movement.panZoom, &window, int(area.right - area.left),
                        int(area.bottom - area.top))) {
        std::fputs("keyframe-editor: the editor could not be made\n", stderr);
        return 1;
    }
    const int status = QApplication::exec();
    PrintKeyFrames(slide->movement.panZoom);
    return status;
}
