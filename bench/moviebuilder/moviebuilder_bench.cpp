// A show of generated 12-megapixel JPEG photographs built into a 1280 x 960 movie. The
// pictures are made at start-up in a scratch folder (never kept). Counters: the build time
// against the bound "sum over the pictures of (decode + fit + encode) / processors", and the
// process's peak memory. The build prints its ratios to the bounds of the same run; with
// --benchmark_repetitions=N the best bound of the N is used. Counters: load (the machine's
// load average at the start), cpu_s and sys_s (CPU seconds of all threads, and of them in
// the system: mostly fresh memory cleared), faults (page faults of fresh memory),
// builder_cpu_s (the builder's own thread) and save_ms (writing the file at the end).
//
// The build and save row builds the same show and then saves it as a show file, as
// `trevolt-build --save` does: every slide gets its stored thumbnail. Its ratio_build is its
// time over the best build alone of the same run (the goal: 1.3 at most) and save_show_s the
// time after the build. On both rows peak_MB is the most memory the process held during the
// row (the goal for the build and save: under 1 GB).
//
// Environment: TREVOLT_BENCH_PICTURES (default 100) sets the number of pictures. At most
// 100 of them are made; further ones are links to those (the same decoding work, without
// minutes of making pictures).
//
// The photo memory rows build a show of photographs like real ones instead: 2 to 12
// megapixels, noise over gradients, every one its own file (TREVOLT_BENCH_PHOTOS, default
// 200, made once per run). peak_MB is the process's peak, growth_kB_per_photo how much it
// rose per photograph over the second half of the build and movie_kB_per_photo the movie's
// own bytes per photograph (the goal: peak under 600 MB at 1,000 photographs, growing by no
// more than the movie's bytes). Run each row alone, as a fresh program would build:
//   TREVOLT_BENCH_PHOTOS=1000 build/bench/moviebuilder/moviebuilder_bench
//       --benchmark_filter=BM_BuildPhotosMemory/0
// At 1,000 photographs (8 processors, 174 kB of movie per photograph): the build peaked at
// 887 MB growing 341 kB per photograph, and 827 MB with the save, while glibc kept freed
// blocks in its heaps; with large blocks on their own pages (MapLargeAllocations) 483 MB
// growing 178 kB, and 486 MB growing 183 kB with the save.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "content/SlideTransition.h"
#include "document/TrevoltDoc.h"
#include "imaging/jpeg/ReducedImageLoad.h"
#include "imaging/jpeg/WinBitmapSpoil.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/render/ShowThumbnails.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "platform/LargeAllocations.h"
#include "platform/NativePath.h"

namespace {

struct Pictures {
    static constexpr int kDistinct = 100;
    std::filesystem::path dir;
    std::vector<std::wstring> paths;
    Pictures() {
        RegisterSlidePictureReaders();
        const char* env = std::getenv("TREVOLT_BENCH_PICTURES");
        const int count = env ? std::max(1, std::atoi(env)) : 100;
        dir = std::filesystem::temp_directory_path() / ("trevolt-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // 4000 x 3000 with detail a camera would give: gradients and a pattern per picture.
        WinBitmap picture(4000, 3000, 24);
        for (int i = 0; i < count; ++i) {
            const auto path = dir / ("photo" + std::to_string(i) + ".jpg");
            paths.push_back(FromNativePath(path.string()));
            if (i >= kDistinct) {
                std::error_code error;
                std::filesystem::create_hard_link(dir / ("photo" + std::to_string(i % kDistinct) + ".jpg"),
                                                  path, error);
                if (error)
                    std::filesystem::copy_file(dir / ("photo" + std::to_string(i % kDistinct) + ".jpg"),
                                               path);
                continue;
            }
            for (int y = 0; y < picture.Height(); ++y) {
                BYTE* row = picture.Row(y);
                for (int x = 0; x < picture.Width(); ++x) {
                    row[3 * x] = BYTE((x * 255 / 4000 + i * 7) ^ (y & 0x1F));
                    row[3 * x + 1] = BYTE(y * 255 / 3000 + ((x / 16 + y / 16 + i) & 1) * 40);
                    row[3 * x + 2] = BYTE(128 + 100 * std::sin((x + y * 0.5 + i * 31) * 0.01));
                }
            }
            JpegBitmap jpeg(90);
            jpeg.Encode(picture);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg.Bytes().data()),
                       std::streamsize(jpeg.Bytes().size()));
        }
    }
    ~Pictures() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Pictures& ThePictures() {
    static Pictures pictures;
    return pictures;
}

// Photographs as cameras give them, for the memory rows: 2 to 12 megapixels, smooth
// gradients and waves under sensor-like noise (which JPEG cannot squeeze to nothing), each
// photograph its own file. Made once, on four threads, when a photo row first runs.
struct Photos {
    std::filesystem::path dir;
    std::vector<std::wstring> paths;
    Photos() {
        RegisterSlidePictureReaders();
        const char* env = std::getenv("TREVOLT_BENCH_PHOTOS");
        const int count = env ? std::max(2, std::atoi(env)) : 200;
        dir = std::filesystem::temp_directory_path() / ("trevolt-bench-photos-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        for (int i = 0; i < count; ++i)
            paths.push_back(FromNativePath((dir / ("photo" + std::to_string(i) + ".jpg")).string()));
        std::vector<std::thread> makers;
        for (int first = 0; first < 4; ++first)
            makers.emplace_back([this, first, count] {
                for (int i = first; i < count; i += 4) Make(i);
            });
        for (auto& maker : makers) maker.join();
    }
    ~Photos() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    void Make(int i) const {
        // 2 to 12 megapixels in turn, 4:3 or 3:2, one in five upright.
        const double pixels = (2 + (i * 5) % 11) * 1e6;
        const double aspect = i % 3 == 0 ? 1.5 : 4.0 / 3.0;
        int w = int(std::sqrt(pixels * aspect)) & ~1, h = int(w / aspect) & ~1;
        if (i % 5 == 4) std::swap(w, h);
        std::vector<int> across(std::size_t(3 * w)), down(std::size_t(3 * h));
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                across[std::size_t(3 * x + c)] =
                    int(90.0 * x / w + 30 * std::sin(x * (0.003 + 0.001 * c) + i));
        for (int y = 0; y < h; ++y)
            for (int c = 0; c < 3; ++c)
                down[std::size_t(3 * y + c)] =
                    int(60 + 70.0 * y / h + 25 * std::sin(y * (0.02 + 0.004 * c) + 2 * i));
        WinBitmap picture(w, h, 24);
        std::uint32_t noise = 2463534242u + std::uint32_t(i);
        for (int y = 0; y < h; ++y) {
            BYTE* row = picture.Row(y);
            for (int x = 0; x < 3 * w; ++x) {
                noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
                const int v =
                    across[std::size_t(x)] + down[std::size_t(3 * y + x % 3)] + int(noise & 31) - 16;
                row[x] = BYTE(std::clamp(v, 0, 255));
            }
        }
        JpegBitmap jpeg(92);
        jpeg.Encode(picture);
        std::ofstream(NativePath(paths[std::size_t(i)]), std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
    }
};

Photos& ThePhotos() {
    static Photos photos;
    return photos;
}

void MakeShow(CTrevoltDoc& document, const std::vector<std::wstring>& paths) {
    document.OnNewDocument();
    ShowProperties& show = document.GetShowProperties();
    show.movie.width = 1280;
    show.movie.height = 960;
    show.movie.frameRate = 12;
    for (const auto& path : paths) {
        document.InsertSlideFromPicture(path, show.masterSlide, document.GetSlideCount());
        auto& slide = document.GetSlide(document.GetSlideCount() - 1);
        slide.SetDuration(1000);
        auto t = CreateTransitionByName(L"Dissolve");
        t->SetDuration(500);
        slide.SetTransition(std::move(t));
    }
}

// What the process has used so far: CPU seconds of every thread (user and system) and the
// page faults that found no page (fresh memory the system had to give and clear).
struct Usage {
    double user = 0;
    double system = 0;
    long faults = 0;
    static Usage Now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return Usage{usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
                     usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6, usage.ru_minflt};
    }
    double Cpu() const { return user + system; }
};

// The most memory the process has held (the system's high-water mark), or -1.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

// From here on the process's peak memory (PeakMegabytes) counts anew.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The machine's load when a run starts, for reading the times of a shared machine.
double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// CPU seconds of the calling thread: the builder's own, in-order part of a build.
double ThreadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Notes when the builder starts saving the movie.
struct SaveClock : BuildObserver {
    std::chrono::steady_clock::time_point saving{};
    void SetStatusText(int, const std::wstring& text) override {
        if (text == L"Saving show...") saving = std::chrono::steady_clock::now();
    }
};

// The best bounds of this run (seconds), for the build's ratios; 0 until measured.
double bestBound[2] = {0, 0};
// The best build alone of this run (seconds), for the build and save's ratio.
double bestBuild = 0;

// One picture's work on one thread: decode (whole, or reduced as far as 1280 x 960 allows,
// as the build decodes), fit into 1280 x 960, encode at the show's quality.
void PictureWork(const std::wstring& path, bool reduced) {
    WinBitmap decoded;
    if (reduced)
        LoadImageFileAtLeastFromPath(decoded, path, 1280, 960);
    else
        LoadImageFileFromPath(decoded, path);
    WinBitmap fitted;
    decoded.Fit(fitted, 1280, 960, WinBitmap::Fit24 | WinBitmap::Fit32);
    JpegBitmapSpoil encoder(90);
    encoder.FromWinBitmap(fitted, 90, false);
    benchmark::DoNotOptimize(encoder.Bytes().data());
}

// The bound: the pictures' work on one thread divided by the processors. Argument 0 decodes
// whole pictures, 1 reduced ones.
void BM_PictureWorkBound(benchmark::State& state) {
    const auto& paths = ThePictures().paths;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const bool reduced = state.range(0) != 0;
    for (auto _ : state) {
        state.counters["load"] = LoadAverage();
        const Usage before = Usage::Now();
        const auto start = std::chrono::steady_clock::now();
        for (const auto& path : paths) PictureWork(path, reduced);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const Usage after = Usage::Now();
        state.counters["cpu_s"] = after.Cpu() - before.Cpu();
        state.SetIterationTime(seconds / cores);
        double& best = bestBound[reduced ? 1 : 0];
        best = best == 0 ? seconds / cores : std::min(best, seconds / cores);
    }
    state.counters["pictures"] = double(paths.size());
    state.counters["cores"] = cores;
}
BENCHMARK(BM_PictureWorkBound)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// One build of the show, then (with `save`) the show saved with its thumbnails as
// `trevolt-build --save` saves it.
void BuildRow(benchmark::State& state, bool save) {
    const auto out = ThePictures().dir / "show.swf";
    const auto saved = ThePictures().dir / "show.trv";
    for (auto _ : state) {
        CTrevoltDoc document;
        MakeShow(document, ThePictures().paths);
        SaveClock observer;
        state.counters["load"] = LoadAverage();
        ResetPeak();
        const Usage before = Usage::Now();
        const double builderCpu = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const std::uint32_t frames =
            CreateFlashMovie(document, FromNativePath(out.string()), kPublishFile, observer);
        const auto built = std::chrono::steady_clock::now();
        if (save) {
            MakeMissingThumbnails(document.GetSlides());
            document.SaveShow(FromNativePath(saved.string()));
        }
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        const Usage after = Usage::Now();
        state.counters["builder_cpu_s"] = ThreadCpuSeconds() - builderCpu;
        state.counters["save_ms"] =
            std::chrono::duration<double, std::milli>(built - observer.saving).count();
        state.SetIterationTime(seconds);
        state.counters["cpu_s"] = after.Cpu() - before.Cpu();
        state.counters["sys_s"] = after.system - before.system;
        state.counters["faults"] = double(after.faults - before.faults);
        if (save) {
            state.counters["save_show_s"] = std::chrono::duration<double>(end - built).count();
            if (bestBuild > 0) state.counters["ratio_build"] = seconds / bestBuild;
        } else {
            if (bestBound[0] > 0) state.counters["ratio_whole"] = seconds / bestBound[0];
            if (bestBound[1] > 0) state.counters["ratio_reduced"] = seconds / bestBound[1];
            bestBuild = bestBuild == 0 ? seconds : std::min(bestBuild, seconds);
        }
        if (frames == 0) state.SkipWithError("the build failed");
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

// The build, and its ratios to the best bounds measured before it in the same run (whole
// and reduced decoding); the goal is a ratio to the whole-decoding bound of 1.5 at most.
void BM_BuildShow(benchmark::State& state) {
    BuildRow(state, false);
}
BENCHMARK(BM_BuildShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The build, then the show saved with its thumbnails: save_show_s is the time after the
// build, ratio_build the whole against the best build alone above (the goal: 1.3 at most).
void BM_BuildAndSave(benchmark::State& state) {
    BuildRow(state, true);
}
BENCHMARK(BM_BuildAndSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Notes the peak memory when the build reaches the middle slide.
struct HalfwayPeak : BuildObserver {
    int half = 0;
    double peakMegabytes = -1;
    void OnSlideLabel(int index, int) override {
        if (index == half) peakMegabytes = PeakMegabytes();
    }
};

// A build of the photographs (argument 1: then the show saved, as `trevolt-build --save`
// does) for its memory: peak_MB is the most the process held, and growth_kB_per_photo what
// the peak grew by for each photograph of the second half, against movie_kB_per_photo, the
// movie's own bytes for each (the goal: peak under 600 MB at 1,000 photographs, growing by
// no more than the movie's bytes). Run alone (--benchmark_filter) for the peak of a process
// that built nothing before.
void BM_BuildPhotosMemory(benchmark::State& state) {
    const bool save = state.range(0) != 0;
    const Photos& photos = ThePhotos();
    const auto out = photos.dir / "show.swf";
    const auto saved = photos.dir / "show.trv";
    for (auto _ : state) {
        CTrevoltDoc document;
        MakeShow(document, photos.paths);
        HalfwayPeak observer;
        observer.half = int(photos.paths.size() / 2);
        state.counters["load"] = LoadAverage();
        ResetPeak();
        const Usage before = Usage::Now();
        const auto start = std::chrono::steady_clock::now();
        const std::uint32_t frames =
            CreateFlashMovie(document, FromNativePath(out.string()), kPublishFile, observer);
        if (save) {
            MakeMissingThumbnails(document.GetSlides());
            document.SaveShow(FromNativePath(saved.string()));
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const Usage after = Usage::Now();
        const double peak = PeakMegabytes();
        const double secondHalf = double(photos.paths.size()) - observer.half;
        state.counters["peak_MB"] = peak;
        state.counters["growth_kB_per_photo"] = (peak - observer.peakMegabytes) * 1024 / secondHalf;
        std::error_code ignored;
        state.counters["movie_kB_per_photo"] =
            double(std::filesystem::file_size(out, ignored)) / 1024 / double(photos.paths.size());
        state.counters["cpu_s"] = after.Cpu() - before.Cpu();
        state.counters["sys_s"] = after.system - before.system;
        state.counters["faults"] = double(after.faults - before.faults);
        if (frames == 0) state.SkipWithError("the build failed");
    }
    state.counters["photos"] = double(photos.paths.size());
}
BENCHMARK(BM_BuildPhotosMemory)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    MapLargeAllocations();  // as the programs that build movies start
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
