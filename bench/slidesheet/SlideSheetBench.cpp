// The Transition page of the slide properties sheet over slides of 12-megapixel
// photographs, offscreen; each figure is the time to the first frame the preview draws
// after a movie was built, median and worst of the runs (goal: below 500 ms each):
//  - open_ms: from making the sheet for the second slide (it has a previous slide) and
//    showing it on the Transition page;
//  - kind_ms: from choosing another transition in the list;
//  - speed_ms: from changing the speed through the speed panel.
// BM_TransitionPage/0 runs over slides with their stored thumbnails (a show as saved);
// /1 over slides just inserted, whose thumbnails the slide list has not made yet.
// The photographs are made once into $XDG_CACHE_HOME/trevolt-bench (or ~/.cache/trevolt-bench).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <vector>

#include "content/SlideTransition.h"
#include "dialogs/slide/DlgSlideProperties.h"
#include "dialogs/slide/PageTransitionProperties.h"
#include "document/TrevoltDoc.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/render/ListIcons.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "platform/swfplayer/widget/PlayerWidget.h"
#include "platform/NativePath.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSlides = 4;
constexpr int kRuns = 7;

fs::path CacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    fs::path base = xdg && *xdg ? fs::path(xdg) : fs::path(home ? home : "/tmp") / ".cache";
    fs::path folder = base / "trevolt-bench" / "slidesheet-4000x3000";
    fs::create_directories(folder);
    return folder;
}

// A picture with a photograph's amount of detail: gradients, a pattern and waves.
WinBitmap MakePicture(int width, int height, int seed) {
    WinBitmap picture(width, height, 24);
    for (int y = 0; y < height; ++y) {
        BYTE* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = BYTE((x * 255 / width + seed * 7) ^ (y & 0x1F));
            row[3 * x + 1] = BYTE(y * 255 / height + ((x / 16 + y / 16 + seed) & 1) * 40);
            row[3 * x + 2] = BYTE(128 + 100 * std::sin((x + y * 0.5 + seed * 31) * 0.01));
        }
    }
    return picture;
}

const std::vector<std::wstring>& Photographs() {
    static const std::vector<std::wstring> paths = [] {
        std::vector<std::wstring> made;
        for (int i = 0; i < kSlides; ++i) {
            const fs::path path = CacheFolder() / ("photo" + std::to_string(i) + ".jpg");
            if (!fs::exists(path)) {
                JpegBitmap jpeg(90);
                jpeg.Encode(MakePicture(4000, 3000, i));
                const fs::path partial = path.string() + ".part";
                std::ofstream(partial, std::ios::binary)
                    .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
                fs::rename(partial, path);
            }
            made.push_back(FromNativePath(path.string()));
        }
        return made;
    }();
    return paths;
}

void MakeShow(CTrevoltDoc& document, bool storedThumbnails) {
    document.OnNewDocument();
    for (int i = 0; i < kSlides; ++i) {
        document.InsertSlideFromPicture(Photographs()[std::size_t(i)], document.GetShowProperties().masterSlide, i);
        SlideRecord& slide = document.GetSlide(i);
        if (!storedThumbnails) {
            slide.thumbnail = JpegBitmap();
        } else if (auto made = MakeListIconSource(slide.thumbnail, slide.picture).newThumbnail) {
            slide.thumbnail = *made;
        }
    }
}

// The time from Start to the first paint of the preview after a movie was built.
class FirstFrameClock : public QObject {
  public:
    explicit FirstFrameClock(CPageTransitionProperties& page) : page_(page) {
        page_.Preview().installEventFilter(this);
        QObject::connect(&page_, &CPageTransitionProperties::previewShown, this, [this](bool ok) {
            armed_ = ok;
            failed_ = !ok;
        });
    }
    void Start() {
        armed_ = failed_ = false;
        ms_ = -1;
        clock_.start();
    }
    // Milliseconds to the first frame; -1 when the preview could not be built or took
    // over a minute.
    double Wait() {
        while (ms_ < 0 && !failed_ && clock_.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        return ms_;
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (armed_ && event->type() == QEvent::Paint && ms_ < 0) ms_ = clock_.nsecsElapsed() / 1e6;
        return false;
    }

  private:
    CPageTransitionProperties& page_;
    QElapsedTimer clock_;
    bool armed_ = false;
    bool failed_ = false;
    double ms_ = -1;
};

void Report(benchmark::State& state, const char* name, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    state.counters[std::string(name) + "_median"] = ms[ms.size() / 2];
    state.counters[std::string(name) + "_worst"] = ms.back();
}

void BM_TransitionPage(benchmark::State& state) {
    CTrevoltDoc document;
    MakeShow(document, state.range(0) == 0);
    std::vector<double> open, kind, speed;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CDlgSlideProperties sheet(document, 1, nullptr, 0, false);
        sheet.EnsureInitialized();
        auto* page = dynamic_cast<CPageTransitionProperties*>(sheet.GetPage(0));
        FirstFrameClock frames(*page);
        frames.Start();
        sheet.show();
        open.push_back(frames.Wait());
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);

        int shown = 0;
        while (shown < kTransitionCount - 1 && std::wstring_view(GetTransitionName(shown)) != page->Transition().GetName())
            ++shown;
        frames.Start();
        page->ChooseTransition((shown + 1 + runs % (kTransitionCount - 1)) % kTransitionCount);
        kind.push_back(frames.Wait());

        frames.Start();
        page->SetSeconds(runs % 2 ? 1.5 : 2.5);
        speed.push_back(frames.Wait());
        sheet.reject();
        ++runs;
    }
    if (std::find(open.begin(), open.end(), -1.0) != open.end() || std::find(kind.begin(), kind.end(), -1.0) != kind.end() ||
        std::find(speed.begin(), speed.end(), -1.0) != speed.end())
        state.SkipWithError("a preview could not be built");
    Report(state, "open_ms", open);
    Report(state, "kind_ms", kind);
    Report(state, "speed_ms", speed);
}
BENCHMARK(BM_TransitionPage)->Arg(0)->Arg(1)->Iterations(kRuns)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterSlidePictureReaders();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
