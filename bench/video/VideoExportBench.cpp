// A 60-second show (twelve photographs of 640 x 480, five seconds each, fading into each
// other) exported at 30 fps and 640 x 480. The goal: at least four times faster than real
// time. The counter "x_realtime" is the show's length over the time the export took.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/SlideTransition.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/tests/BuildFixture.h"
#include "publish/video/AviExport.h"
#include "publish/video/VideoExport.h"
#include "platform/NativePath.h"

namespace {

// Twelve slides of 4000 ms plus a 1000 ms fade make 60,000 ms. It has to change together with the
// slide count and times in Show, or x_realtime comes out wrong.
constexpr double kShowSeconds = 60.0;

// A picture with detail everywhere, so that encoders have work to do.
std::wstring Photo(const buildtest::Scratch& scratch, int index) {
    WinBitmap picture(640, 480, 24);
    for (int y = 0; y < 480; ++y) {
        // Steps by the bitmap's own stride rather than 640 * 3, so any padding at the end of a row
        // is respected.
        BYTE* row = picture.Bits() + std::ptrdiff_t(y) * picture.Stride();
        for (int x = 0; x < 640; ++x) {
            // The product stays within -1 to 1, so the blue sample below runs from 28 to 228 and
            // fits a byte.
            const double v = std::sin(x * 0.05 + index) * std::cos(y * 0.07 - index);
            row[3 * x] = BYTE(128 + 100 * v);
            // The mask turns the ramp into a sawtooth: for index 0 and y 0, x = 100 gives 300,
            // stored as 44.
            row[3 * x + 1] = BYTE((x * 3 + y + index * 40) & 0xFF);
            row[3 * x + 2] = BYTE((y * 2 + index * 20) & 0xFF);
        }
    }
    JpegBitmap jpeg(90);
    jpeg.Encode(picture);
    const auto path = scratch.Path("photo" + std::to_string(index) + ".jpg");
    // The temporary stream closes at the end of this statement, so the photo is fully on disk
    // before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
    return FromNativePath(path.string());
}

// Members are destroyed in reverse order, so the scratch folder, declared first, outlasts the
// document whose photos lie in it.
struct Show {
    buildtest::Scratch scratch;
    CTrevoltDoc document;
    Show() {
        std::vector<std::wstring> photos;
        for (int i = 0; i < 12; ++i) photos.push_back(Photo(scratch, i));
        // Twelve slides of 5 s with 1 s fades: about a minute.
        buildtest::MakeShow(document, photos, 640, 480, 30, 4000, L"Fade", 1000);
    }
};

// Built on the first call and shared by the benchmarks. They call it before their timing loops, so
// making the photos does not count.
Show& TheShow() {
    static Show show;
    return show;
}

// The seconds are summed over the iterations, hence the factor: one export taking 15 s gives 60 *
// 1 / 15 = 4, just the goal.
void Report(benchmark::State& state, double seconds) {
    state.counters["x_realtime"] = benchmark::Counter(kShowSeconds * double(state.iterations()) / seconds);
}

void BM_ExportWindowsMedia(benchmark::State& state) {
    Show& show = TheShow();
    WMProfileManager manager(wm::WMT_VERSION_8_0);
    const WMProfile profile = manager.LoadSystemProfile(1);  // 640 x 480 at 30 fps, 768 Kbps
    const auto out = FromNativePath(show.scratch.Path("bench.wmv").string());
    double seconds = 0;
    for (auto _ : state) {
        BuildObserver quiet;
        // The clock covers the export alone; the observer is made before it starts.
        const auto start = std::chrono::steady_clock::now();
        if (ExportVideoWMV(out, profile, show.document, false, quiet) != VideoResult::kComplete)
            state.SkipWithError("export failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Report(state, seconds);
}

// The codec name selects an entry of VideoCompressors(); size and frame rate match the show's, so
// the codecs are compared on equal work.
void BM_ExportAvi(benchmark::State& state, const wchar_t* codec) {
    Show& show = TheShow();
    AviSettings settings;
    settings.codec = *FindCompressor(VideoCompressors(), codec);
    settings.width = 640;
    settings.height = 480;
    settings.frameRate = 30;
    const auto out = FromNativePath(show.scratch.Path("bench.avi").string());
    double seconds = 0;
    for (auto _ : state) {
        BuildObserver quiet;
        const auto start = std::chrono::steady_clock::now();
        if (ExportVideoAVI(show.document, settings, out, false, quiet) != VideoResult::kComplete)
            state.SkipWithError("export failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Deleted after the clock has stopped, so the cost stays out of the result and the next
        // export to the same name starts without an old file.
        std::filesystem::remove(std::filesystem::path(out));
    }
    Report(state, seconds);
}

// One export is long enough to measure. Real time is reported because CPU time of the main thread
// would miss work done on other threads.
BENCHMARK(BM_ExportWindowsMedia)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_ExportAvi, Uncompressed, L"Uncompressed")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ExportAvi, MotionJpeg, L"MJPG")->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is constructed, so this has to come first.
    // A value already set by the user wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to exist before the benchmarks run, since they build the show. It also takes Qt's own
    // options out of argv before the benchmark library parses the rest.
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
