// The slide list of the authoring program with big shows, offscreen:
//  - BM_OpenShow: reading a show of 1,000 slides (read_ms) against reading it into the view,
//    with the reader's progress in the status bar, until its first screen of rows shows
//    their icons (list_ms; open_ms when the document has read it), each the best of five;
//    goal: ratio below 1.5.
//  - BM_ScrollSorter: the sorter scrolled a row at a time from top to bottom, each step
//    followed by a frame's wait (16 ms) in which icons arrive; stall_ms is the longest time
//    the event loop did not answer (a 2 ms watchdog timer's lateness); goal: below 50 ms.
//    icon_MB and icons: the list icons held after the scroll (goal: bounded).
//  - BM_InsertPhotos: 200 photographs of 12 megapixels inserted with the status bar's
//    progress (insert_ms; insert_stall_ms its longest stall), until the icons in sight are
//    shown (icons_ms), until every photograph has been read whole in the background, which
//    names those that cannot be (checked_ms; stall_ms the longest stall of the whole), and
//    cancel_ms: from Escape to the end of an insertion stopped after a quarter.
// Before measuring, a window shows a few slides once, as the program's start-up would:
// the first text drawn in a process loads its fonts, some tens of milliseconds.
// The pictures and the show are made once into $XDG_CACHE_HOME/trevolt-bench (or
// ~/.cache/trevolt-bench); TREVOLT_BENCH_SLIDES (default 1000) and TREVOLT_BENCH_PHOTOS
// (default 200) change the sizes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/ProgressStatusBar.h"
#include "app/view/SlideListModel.h"
#include "app/view/TrevoltView.h"
#include "document/ListIcon.h"
#include "document/TrevoltDoc.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/render/ListIcons.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "platform/NativePath.h"

namespace fs = std::filesystem;

namespace {

int EnvCount(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value ? std::max(1, std::atoi(value)) : fallback;
}

fs::path CacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    fs::path base = xdg && *xdg ? fs::path(xdg) : fs::path(home ? home : "/tmp") / ".cache";
    fs::path folder = base / "trevolt-bench";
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

void WriteJpeg(const fs::path& path, const WinBitmap& picture) {
    JpegBitmap jpeg(90);
    jpeg.Encode(picture);
    const fs::path partial = path.string() + ".part";
    std::ofstream(partial, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
    fs::rename(partial, path);
}

// Files of the given count made once from a few distinct pictures (copies are separate
// files: nothing below shares work between paths).
std::vector<std::wstring> MakePictureFiles(const std::string& kind, int count, int width, int height) {
    const fs::path folder =
        CacheFolder() / (kind + "-" + std::to_string(width) + "x" + std::to_string(height));
    fs::create_directories(folder);
    constexpr int kDistinct = 10;
    std::vector<std::wstring> paths;
    for (int i = 0; i < count; ++i) {
        const fs::path path = folder / ("picture" + std::to_string(i) + ".jpg");
        if (!fs::exists(path)) {
            const fs::path original = folder / ("picture" + std::to_string(i % kDistinct) + ".jpg");
            if (i < kDistinct) {
                WriteJpeg(path, MakePicture(width, height, i));
            } else {
                fs::copy_file(original, path);
            }
        }
        paths.push_back(FromNativePath(path.string()));
    }
    return paths;
}

// The show: slides over 1600 x 1200 pictures, each with its stored thumbnail, as a show
// the program saved.
const std::wstring& ShowPath() {
    static const std::wstring path = [] {
        const int slides = EnvCount("TREVOLT_BENCH_SLIDES", 1000);
        const fs::path show = CacheFolder() / ("show-" + std::to_string(slides) + ".trv");
        if (fs::exists(show)) return FromNativePath(show.string());
        const std::vector<std::wstring> pictures = MakePictureFiles("show", slides, 1600, 1200);
        CTrevoltDoc document;
        document.OnNewDocument();
        for (int i = 0; i < slides; ++i) {
            document.InsertSlideFromPicture(pictures[std::size_t(i)],
                                            document.GetShowProperties().masterSlide, i);
            SlideRecord& slide = document.GetSlide(i);
            slide.selected = false;
            if (auto made = MakeListIconSource(slide.thumbnail, slide.picture).newThumbnail)
                slide.thumbnail = *made;
        }
        const fs::path partial = show.string() + ".part.trv";
        document.SaveShow(FromNativePath(partial.string()));
        fs::rename(partial, show);
        return FromNativePath(show.string());
    }();
    return path;
}

// The longest time the event loop left a 2 ms timer waiting.
class StallWatch {
  public:
    StallWatch() {
        timer_.setInterval(2);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        longest_ = 0;
        clock_.start();
        timer_.start();
    }
    void Stop() { timer_.stop(); }
    double LongestMs() const { return longest_; }

  private:
    void Tick() {
        longest_ = std::max(longest_, clock_.nsecsElapsed() / 1e6);
        clock_.restart();
    }
    QTimer timer_;
    QElapsedTimer clock_;
    double longest_ = 0;
};

// A main window's worth: the slide list over the status bar that shows progress.
struct Window {
    QWidget frame;
    CTrevoltView* view;
    CProgressStatusBar* statusBar;
    Window(CTrevoltDoc& document) {
        auto* layout = new QVBoxLayout(&frame);
        view = new CTrevoltView(document, &frame);
        statusBar = new CProgressStatusBar(&frame);
        layout->addWidget(view);
        layout->addWidget(statusBar);
        view->SetViewMode(SlideViewMode::kSlideSorter);
        frame.resize(1024, 768);
        frame.show();
    }
};

// The document's progress in the status bar, as the program shows it.
class StatusBarUi : public DocumentUi {
  public:
    explicit StatusBarUi(CProgressStatusBar& bar) : bar_(bar) {}
    void BeginProgress(int steps) override { bar_.BeginProgress(steps); }
    bool StepProgress() override {
        const CStatusProgressCtrl* progress = bar_.GetProgressCtrl();
        progressShown = progressShown || (progress && progress->isVisible());
        const bool goOn = bar_.StepProgress();
        lastStep.start();
        return goOn;
    }
    void EndProgress() override { bar_.EndProgress(); }
    bool progressShown = false;
    QElapsedTimer lastStep;  // since the last look for Escape

  private:
    CProgressStatusBar& bar_;
};

// True when every row in view has its icon.
bool FirstScreenShown(CTrevoltView& view) {
    const QRect area = view.viewport()->rect();
    SlideListModel& model = view.Model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QRect cell = view.visualRect(model.index(row));
        if (!cell.intersects(area)) continue;
        const SlideRecord* slide = model.Slide(row);
        if (slide->listIcon.Width() != ListIconSize()) return false;
    }
    return true;
}

void WaitUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct IconMemory {
    double megabytes = 0;
    int icons = 0;
};

IconMemory IconsHeld(const CTrevoltDoc& document) {
    IconMemory memory;
    for (const auto& slide : document.GetSlides()) {
        if (slide->listIcon.Width() == 0) continue;
        memory.megabytes += double(slide->listIcon.Stride()) * slide->listIcon.Height() / (1 << 20);
        ++memory.icons;
    }
    return memory;
}

void BM_OpenShow(benchmark::State& state) {
    const std::wstring& show = ShowPath();
    // The best of the runs of each: a shared machine only ever adds time.
    double readMs = 1e9, listMs = 1e9, openMs = 1e9;
    for (auto _ : state) {
        {
            CTrevoltDoc document;
            QElapsedTimer clock;
            clock.start();
            document.OpenShow(show);
            readMs = std::min(readMs, clock.nsecsElapsed() / 1e6);
        }
        CTrevoltDoc document;
        Window window(document);
        StatusBarUi ui(*window.statusBar);
        document.SetUi(&ui);
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        document.OpenShow(show);
        openMs = std::min(openMs, clock.nsecsElapsed() / 1e6);
        window.view->viewport()->repaint();
        WaitUntil([&] { return FirstScreenShown(*window.view); });
        window.view->viewport()->repaint();
        listMs = std::min(listMs, clock.nsecsElapsed() / 1e6);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        window.view->Model().Loader().WaitForIdle();
        document.SetUi(nullptr);
    }
    state.counters["read_ms"] = readMs;
    state.counters["list_ms"] = listMs;
    state.counters["open_ms"] = openMs;
    state.counters["ratio"] = listMs / readMs;
}
BENCHMARK(BM_OpenShow)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ScrollSorter(benchmark::State& state) {
    const std::wstring& show = ShowPath();
    for (auto _ : state) {
        CTrevoltDoc document;
        Window window(document);
        document.OpenShow(show);
        WaitUntil([&] { return FirstScreenShown(*window.view); });
        QScrollBar* bar = window.view->verticalScrollBar();
        StallWatch watch;
        QElapsedTimer clock;
        clock.start();
        watch.Start();
        int steps = 0;
        // A row of the sorter a step, a frame apart, as a held-down arrow key would.
        const int row = window.view->visualRect(window.view->Model().index(0)).height();
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + std::max(1, row));
            QElapsedTimer frame;
            frame.start();
            while (frame.elapsed() < 16) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            ++steps;
        }
        WaitUntil([&] { return FirstScreenShown(*window.view); });
        watch.Stop();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        window.view->Model().Loader().WaitForIdle();
        const IconMemory memory = IconsHeld(document);
        state.counters["steps"] = steps;
        state.counters["stall_ms"] = watch.LongestMs();
        state.counters["icon_MB"] = memory.megabytes;
        state.counters["icons"] = memory.icons;
    }
}
BENCHMARK(BM_ScrollSorter)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_InsertPhotos(benchmark::State& state) {
    const std::vector<std::wstring> photos =
        MakePictureFiles("photo", EnvCount("TREVOLT_BENCH_PHOTOS", 200), 4000, 3000);
    for (auto _ : state) {
        CTrevoltDoc document;
        document.OnNewDocument();
        Window window(document);
        StatusBarUi ui(*window.statusBar);
        document.SetUi(&ui);
        QCoreApplication::processEvents();
        StallWatch watch;
        QElapsedTimer clock;
        clock.start();
        watch.Start();
        window.view->InsertFiles(photos, L"Insert slide");
        const double insertMs = clock.nsecsElapsed() / 1e6;
        const double insertStallMs = std::max(watch.LongestMs(), ui.lastStep.nsecsElapsed() / 1e6);
        WaitUntil([&] { return FirstScreenShown(*window.view); });
        const double iconsMs = clock.nsecsElapsed() / 1e6;
        WaitUntil([&] { return window.view->Model().Loader().Pending() == 0; });
        const double checkedMs = clock.nsecsElapsed() / 1e6;
        watch.Stop();
        state.SetIterationTime(iconsMs / 1e3);

        // Escape a quarter of the way through a second insertion.
        CTrevoltDoc second;
        second.OnNewDocument();
        Window other(second);
        StatusBarUi otherUi(*other.statusBar);
        second.SetUi(&otherUi);
        QElapsedTimer escaped;
        QTimer escape;
        escape.setInterval(1);
        QObject::connect(&escape, &QTimer::timeout, [&] {
            if (second.GetSlideCount() < int(photos.size()) / 4 || escaped.isValid()) return;
            escaped.start();
            QCoreApplication::postEvent(other.view,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        escape.start();
        other.view->InsertFiles(photos, L"Insert slide");
        escape.stop();
        state.counters["cancel_ms"] = escaped.isValid() ? escaped.nsecsElapsed() / 1e6 : -1;
        state.counters["cancelled_at"] = second.GetSlideCount();
        other.view->Model().Loader().WaitForIdle();
        window.view->Model().Loader().WaitForIdle();
        state.counters["insert_ms"] = insertMs;
        state.counters["icons_ms"] = iconsMs;
        state.counters["checked_ms"] = checkedMs;
        state.counters["stall_ms"] = watch.LongestMs();
        state.counters["insert_stall_ms"] = insertStallMs;
        state.counters["progress_shown"] = ui.progressShown;
        document.SetUi(nullptr);
        second.SetUi(nullptr);
    }
}
BENCHMARK(BM_InsertPhotos)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterSlidePictureReaders();
    {
        CTrevoltDoc document;
        document.OnNewDocument();
        Window window(document);
        for (int i = 0; i < 3; ++i)
            document.InsertSlideFromPicture(L"", document.GetShowProperties().masterSlide, i);
        document.UpdateAllViews();
        WaitUntil([&] { return FirstScreenShown(*window.view); });
        window.view->viewport()->repaint();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
