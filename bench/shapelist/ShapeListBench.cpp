// The shape list with the largest range the character map offers, offscreen:
//  - BM_ShapeListIdeographs: the CJK Unified Ideographs block (U+4E00..U+9FFF) set on a
//    400 x 300 list in "WenQuanYi Micro Hei" until its first screen is painted; goal: below
//    500 ms, the most the window may wait without showing progress.
//  - BM_QtCoverage: the same codes tested with QFontMetrics::inFontUcs4, what a Qt
//    program would use instead (the peer).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPixmap>

#include "app/widgets/ShapeList.h"

namespace {

constexpr int kFirst = 0x4E00;
constexpr int kLast = 0x9FFF;
const std::wstring kFace = L"WenQuanYi Micro Hei";

void BM_ShapeListIdeographs(benchmark::State& state) {
    std::size_t shown = 0;
    for (auto _ : state) {
        CShapeList list;
        list.resize(400, 300);
        list.show();
        list.SetCharRange(0x21, 0x7E);
        list.SetFontName(kFace);
        list.SetCharRange(kFirst, kLast);
        QApplication::processEvents();
        QPixmap screen = list.viewport()->grab();
        benchmark::DoNotOptimize(screen);
        shown = list.Glyphs().size();
    }
    state.counters["codes"] = double(shown);
    state.counters["goal_ms"] = 500;
}

void BM_QtCoverage(benchmark::State& state) {
    QFont font(QString::fromStdWString(kFace));
    font.setPixelSize(CShapeList::kFontHeight);
    const QFontMetrics metrics(font);
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (int code = kFirst; code <= kLast; ++code) found += metrics.inFontUcs4(char32_t(code));
        benchmark::DoNotOptimize(found);
    }
    state.counters["codes"] = double(found);
}

BENCHMARK(BM_ShapeListIdeographs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtCoverage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
