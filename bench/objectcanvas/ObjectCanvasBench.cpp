// The time of one drag step (an object moved by the handles, the canvas repainting its old
// and new areas) over a slide of 50 objects, and of one keystroke into a text box of 2,000
// characters; the peer is what a canvas without partial repaints does: draw the whole
// slide at every step. Goals: under 8 ms a drag step, under 16 ms a keystroke.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/TAGTextBox.h"
#include "content/TagObjectList.h"
#include "dialogs/canvas/TagPlacement.h"
#include "content/ContentDocument.h"
#include "controls/picture/LayeredAoiWnd.h"

namespace {

constexpr int kSlideWidth = 800, kSlideHeight = 600;

// The picture is built on first use and kept until the process ends, so the address given to
// SetBackground stays valid for each Canvas.
const WinBitmap& Background() {
    static const WinBitmap picture = [] {
        WinBitmap p(kSlideWidth, kSlideHeight, 24);
        for (int y = 0; y < kSlideHeight; ++y) {
            BYTE* row = p.Row(y);
            for (int x = 0; x < kSlideWidth; ++x) {
                // The casts keep the low eight bits, so the ramps start again at 256: x = 300, y =
                // 10 gives 44, 10 and 38.
                row[3 * x] = BYTE(x);
                row[3 * x + 1] = BYTE(y);
                row[3 * x + 2] = BYTE(x ^ y);
            }
        }
        return p;
    }();
    return picture;
}

// Fifty text boxes in a 10 x 5 grid, some turned; the last holds the given text.
TagObjectList Objects(const std::wstring& lastText) {
    TagObjectList list;
    for (int i = 0; i < 50; ++i) {
        auto box = std::make_unique<TAGTextBox>();
        // Box 20 falls in column 0 of row 2 and gets {0, 4000, 900, 5800}; box 49 gets {9000,
        // 8000, 9900, 9800}.
        const int left = (i % 10) * 1000, top = (i / 10) * 2000;
        box->rect = RECT{left, top, left + 900, top + 1800};
        box->rotation = (i % 3) * 15;
        box->text = i == 49 ? lastText : L"Object " + std::to_wstring(i);
        box->font.colour = 0xFFFFFF;
        list.Append(std::move(box));
    }
    return list;
}

// The list must stay declared above the canvas: members are built in that order and destroyed in
// reverse, and the canvas is constructed from the list.
struct Canvas {
    TagObjectList objects;
    CTagPlacement canvas;
    explicit Canvas(const std::wstring& lastText = L"Last")
        : objects(Objects(lastText)), canvas(objects, nullptr) {
        canvas.resize(1024, 788);
        canvas.SetSlideSize(kSlideWidth, kSlideHeight);
        canvas.SetBackground(&Background());
        canvas.SetSlide(&EmptyVariableSlide());
        canvas.show();
        canvas.SelectObject(&objects[20], false);
        // Work left pending by showing and selecting is done here, so that it is not charged to
        // the first timed step.
        QCoreApplication::processEvents();
    }
};

// No mouse is simulated: the handles' signal is emitted directly with the new rectangle, and
// processEvents then delivers the repaints it caused. With wholeCanvas set, update() also marks
// the full widget, which Qt merges with the smaller areas before painting.
void DragSteps(benchmark::State& state, bool wholeCanvas) {
    Canvas c;
    int step = 0;
    for (auto _ : state) {
        // The offset climbs from 0 at step 0 to 3000 at step 100, then falls to 30 at step 199 and
        // 0 at step 200. Neighbouring steps therefore differ by 30, with no jump that would
        // enlarge the repainted area.
        const int offset = (step % 200 < 100 ? step % 100 : 100 - step % 100) * 30;
        emit c.canvas.Handles()->aoiChanged(CTagPlacement::kHandlesId,
                                            RECT{1000 + offset, 4000, 1900 + offset, 5800}, 0);
        if (wholeCanvas) c.canvas.update();
        QCoreApplication::processEvents();
        ++step;
    }
}

void BM_DragStep(benchmark::State& state) {
    DragSteps(state, false);
}

void BM_DragStepWholeCanvas(benchmark::State& state) {
    DragSteps(state, true);
}

void BM_Keystroke(benchmark::State& state) {
    std::wstring text;
    while (text.size() < 2000) text += L"The quick brown fox jumps over the lazy dog. ";
    // The sentence has 45 characters, so the loop stops at 2,025 and the surplus is cut off here.
    text.resize(2000);
    Canvas c(text);
    TandGObj& box = c.objects[49];
    // The grid cell is only 900 wide, so the box is enlarged before it is selected and its pixel
    // position is worked out.
    box.rect = RECT{1000, 1000, 9000, 9000};
    c.canvas.SelectObject(&box, false);
    // QRect::right() and bottom() name the last pixel inside, while a RECT ends one past it, hence
    // the + 1: a width of 800 from 0 has right() 799 and needs 800.
    const RECT p =
        box.GetPixelRect(RECT{c.canvas.DisplayRect().left(), c.canvas.DisplayRect().top(),
                              c.canvas.DisplayRect().right() + 1, c.canvas.DisplayRect().bottom() + 1});
    const QPoint inside((p.left + p.right) / 2, (p.top + p.bottom) / 2);
    // A click in the middle of the selected box has to put the canvas into editing before the loop
    // starts; the check after the loop tells whether it did.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(inside), QPointF(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&c.canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inside), QPointF(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&c.canvas, &release);
    QCoreApplication::processEvents();
    bool type = true;
    for (auto _ : state) {
        // A letter, then Backspace: the text stays 2,000 characters long.
        QKeyEvent key(QEvent::KeyPress, type ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                      type ? QStringLiteral("a") : QString());
        QCoreApplication::sendEvent(&c.canvas, &key);
        QCoreApplication::processEvents();
        type = !type;
    }
    // Keys sent to a canvas that is not editing would give a meaningless time, so the result is
    // reported as an error instead.
    if (!c.canvas.IsEditing()) state.SkipWithError("the text box was not being edited");
}

// The parts of a keystroke: the caret's line and the box drawn with its selection.
TAGTextBox LongBox() {
    // The text and rectangle match those of BM_Keystroke, but there is no canvas, so the two
    // benchmarks below time the box's own work.
    TAGTextBox box;
    while (box.text.size() < 2000) box.text += L"The quick brown fox jumps over the lazy dog. ";
    box.text.resize(2000);
    box.rect = RECT{1000, 1000, 9000, 9000};
    return box;
}

void BM_CaretLine(benchmark::State& state) {
    const TAGTextBox box = LongBox();
    for (auto _ : state) benchmark::DoNotOptimize(box.GetCaretLine(RECT{0, 0, 1013, 760}, 1000));
}

void BM_DrawWithSelection(benchmark::State& state) {
    const TAGTextBox box = LongBox();
    // The size keeps the slide's 4:3 shape (760 * 4 / 3 is about 1013). The image is made outside
    // the loop, so its allocation is not timed.
    QImage image(1013, 760, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        box.DrawWithSelection(painter, RECT{0, 0, 1013, 760}, 10, 10);
    }
}

BENCHMARK(BM_CaretLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawWithSelection)->Unit(benchmark::kMillisecond);
// The library may call a function several times to settle on an iteration count; each call builds
// a new Canvas and starts again from step 0.
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepWholeCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform plugin while being constructed, so the variable must be set
    // first. A value already in the environment is kept, which lets the benchmarks run on a real
    // display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
