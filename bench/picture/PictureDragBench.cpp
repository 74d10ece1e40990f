// The time of one step (the Time column) of dragging a frame over a 12-megapixel picture shown in a 1024 x
// 768 window: the frame moves and the window repaints what it uncovered. The peer is what a window without a
// scaled copy does: draw the whole picture scaled into the window each step.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "controls/picture/AOIHandles.h"
#include "controls/picture/PictureWnd.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;  // 12 megapixels

const WinBitmap& Picture() {
    static const WinBitmap picture = [] {
        WinBitmap p(kWidth, kHeight, 24);
        for (int y = 0; y < kHeight; ++y) {
            BYTE* row = p.Row(y);
            for (int x = 0; x < kWidth; ++x) {
                row[3 * x] = BYTE(x);
                row[3 * x + 1] = BYTE(y);
                row[3 * x + 2] = BYTE(x ^ y);
            }
        }
        return p;
    }();
    return picture;
}

void SendMove(QWidget* target, QPoint local) {
    QMouseEvent move(QEvent::MouseMove, QPointF(local), target->mapToGlobal(QPointF(local)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
}

void BM_FrameDragStep(benchmark::State& state) {
    CPictureWnd window;
    window.resize(1024, 768);
    window.show();
    window.SetPicture(&Picture());
    window.Viewport()->repaint();
    while (window.IsScaling()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    CAOIHandles* frame = window.AddAoi(RECT{1000, 1000, 2000, 1750});
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), frame->mapToGlobal(QPointF(50, 50)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &press);
    int step = 0;
    for (auto _ : state) {
        // Back and forth across the picture, three pixels a step.
        const int offset = (step % 200 < 100 ? step % 100 : 100 - step % 100) * 3;
        const QRect before = frame->geometry();
        SendMove(frame, frame->mapFromParent(QPoint(300 + offset, 300 + offset / 2)));
        window.Viewport()->repaint(before.united(frame->geometry()));
        ++step;
    }
}
BENCHMARK(BM_FrameDragStep)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the window's own thread spends taking a 12-megapixel picture (its copy); the
// scaled copy is made on a worker.
void BM_SetPicture(benchmark::State& state) {
    CPictureWnd window;
    window.resize(1024, 768);
    for (auto _ : state) window.SetPicture(&Picture());
}
BENCHMARK(BM_SetPicture)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullPictureRepaintPerStep(benchmark::State& state) {
    QImage source(Picture().Bits(), kWidth, kHeight, Picture().Stride(), QImage::Format_BGR888);
    source = source.convertToFormat(QImage::Format_RGB32);
    QImage window(1024, 768, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, 1024, 768), source);
        benchmark::DoNotOptimize(window.bits());
    }
}
BENCHMARK(BM_FullPictureRepaintPerStep)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
