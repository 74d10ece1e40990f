// A 12-Mpixel photo-like picture: decoding a 4:2:0 quality-90 stream at full size and at
// 1/2, 1/4 and 1/8, and the movie encoder's 4:2:0 encoding, each against TurboJPEG; and the
// road of a slide picture from its file to the movie (decode, fit to 1280 x 960, movie
// encode), whole and at the reduction that covers the slide; and imgconv against djpeg as
// whole processes writing the picture as PPM (wall time, and the child's CPU time as a
// counter). At the end the same-run ratios against the peers are printed, each from the
// best of the repetitions: run with --benchmark_repetitions=5 or so.
//
// Built with JPEG_BENCH_BEFORE only the whole file-to-slide road remains, for builds of the
// code as it stood before the JPEG work (compare_before.sh).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "imaging/jpeg/IppJpegD.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "imaging/jpeg/WinBitmapSpoil.h"
#include "platform/primitives/jpeg/JpegPrimitives.h"
#ifndef JPEG_BENCH_BEFORE
#include "imaging/jpeg/ReducedImageLoad.h"
#endif

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// Blue, green, red rows, top row first: gradients, soft shapes and sensor-like noise.
const std::vector<BYTE>& Photo() {
    static const std::vector<BYTE> pixels = [] {
        std::vector<BYTE> p(size_t(kWidth) * kHeight * 3);
        unsigned state = 1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                state = state * 1103515245u + 12345u;
                const double n = double((state >> 16) & 15) - 7.5;
                const double fx = double(x) / kWidth, fy = double(y) / kHeight;
                const double v[3] = {180 - 120 * fy + 30 * std::sin(fx * 40),
                                     90 + 100 * fx * fy + 40 * std::cos(fy * 25),
                                     60 + 150 * fx + 25 * std::sin((fx + fy) * 60)};
                for (int c = 0; c < 3; ++c)
                    p[(size_t(y) * kWidth + x) * 3 + c] =
                        BYTE(std::lround(std::fmin(255, std::fmax(0, v[c] + n))));
            }
        return p;
    }();
    return pixels;
}

std::vector<BYTE> Compress(int flags) {
    tjhandle h = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(h, Photo().data(), kWidth, kWidth * 3, kHeight, TJPF_BGR, &out, &size, TJSAMP_420, 90, flags);
    std::vector<BYTE> s(out, out + size);
    tjFree(out);
    tjDestroy(h);
    return s;
}

const std::vector<BYTE>& Stream420() {
    static const std::vector<BYTE> stream = Compress(0);
    return stream;
}

#ifndef JPEG_BENCH_BEFORE
const std::vector<BYTE>& Progressive420() {
    static const std::vector<BYTE> stream = Compress(TJFLAG_PROGRESSIVE);
    return stream;
}

// Decodes at 1 / reduction (rounded up, as TurboJPEG does) into a buffer of its own.
void DecodeOurs(benchmark::State& state, int reduction, bool progressive = false) {
    const auto& s = progressive ? Progressive420() : Stream420();
    std::vector<BYTE> out(size_t(kWidth) * kHeight * 3);
    for (auto _ : state) {
        IppJpegDecoder d;
        JpegImageParams p;
        d.ReadHeader(s.data(), uint32_t(s.size()), p);
        p.width = (p.width + reduction - 1) / reduction, p.height = (p.height + reduction - 1) / reduction;
        p.color = JC_BGR, p.step = p.width * 3, p.pixels = out.data();
        d.ReadData(p);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(primitives::IsaName(primitives::jpeg::ActiveKernels().isa));
}

void DecodeTurbo(benchmark::State& state, int reduction, bool progressive = false) {
    const auto& s = progressive ? Progressive420() : Stream420();
    std::vector<BYTE> out(size_t(kWidth) * kHeight * 3);
    tjhandle h = tjInitDecompress();
    const int w = (kWidth + reduction - 1) / reduction, ht = (kHeight + reduction - 1) / reduction;
    for (auto _ : state) {
        tjDecompress2(h, s.data(), s.size(), out.data(), w, w * 3, ht, TJPF_BGR, 0);
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(h);
}

void BM_DecodeOurs(benchmark::State& s) {
    DecodeOurs(s, 1);
}
void BM_DecodeTurbo(benchmark::State& s) {
    DecodeTurbo(s, 1);
}
void BM_DecodeHalfOurs(benchmark::State& s) {
    DecodeOurs(s, 2);
}
void BM_DecodeHalfTurbo(benchmark::State& s) {
    DecodeTurbo(s, 2);
}
void BM_DecodeQuarterOurs(benchmark::State& s) {
    DecodeOurs(s, 4);
}
void BM_DecodeQuarterTurbo(benchmark::State& s) {
    DecodeTurbo(s, 4);
}
void BM_DecodeEighthOurs(benchmark::State& s) {
    DecodeOurs(s, 8);
}
void BM_DecodeEighthTurbo(benchmark::State& s) {
    DecodeTurbo(s, 8);
}
void BM_DecodeProgressiveOurs(benchmark::State& s) {
    DecodeOurs(s, 1, true);
}
void BM_DecodeProgressiveTurbo(benchmark::State& s) {
    DecodeTurbo(s, 1, true);
}
void BM_DecodeProgressiveEighthOurs(benchmark::State& s) {
    DecodeOurs(s, 8, true);
}
void BM_DecodeProgressiveEighthTurbo(benchmark::State& s) {
    DecodeTurbo(s, 8, true);
}

#endif

// A slide picture from its file to the movie: decoded (whole, or at the reduction that
// still covers the slide), fitted into 1280 x 960 and encoded for the movie at quality 90.
void FileToSlide(benchmark::State& state, bool reduced) {
    RegisterJpegImageFile();
    const auto& file = Stream420();
    std::vector<BYTE> buffer(1048576);
    for (auto _ : state) {
        IFMemoryStream stream(file.data(), UINT(file.size()));
        WinBitmap picture;
#ifndef JPEG_BENCH_BEFORE
        if (reduced)
            LoadImageFileAtLeast(picture, stream, L"jpg", 1280, 960);
        else
#endif
            LoadImageFile(picture, stream, L"jpg");
        WinBitmap slide;
        picture.Fit(slide, 1280, 960, WinBitmap::Fit24);
        JpegBitmapSpoil jpeg(&buffer);
        jpeg.SetQuality(90);
        jpeg.Encode(slide);
        benchmark::DoNotOptimize(buffer.data());
    }
}
void BM_FileToSlideWhole(benchmark::State& s) {
    FileToSlide(s, false);
}
#ifndef JPEG_BENCH_BEFORE
void BM_FileToSlide(benchmark::State& s) {
    FileToSlide(s, true);
}

void BM_EncodeMovieOurs(benchmark::State& state) {
    WinBitmap picture(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(Photo().data() + size_t(y) * kWidth * 3, kWidth * 3, picture.Row(y));
    std::vector<BYTE> buffer(1048576);
    for (auto _ : state) {
        JpegBitmapSpoil jpeg(&buffer);
        jpeg.SetQuality(90);
        jpeg.Encode(picture);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["bytes"] = double(buffer.size());
}

void BM_EncodeTurbo(benchmark::State& state) {
    tjhandle h = tjInitCompress();
    unsigned char* out = tjAlloc(int(tjBufSize(kWidth, kHeight, TJSAMP_420)));
    unsigned long size = 0;
    for (auto _ : state) {
        size = tjBufSize(kWidth, kHeight, TJSAMP_420);
        tjCompress2(h, Photo().data(), kWidth, kWidth * 3, kHeight, TJPF_BGR, &out, &size, TJSAMP_420, 90,
                    TJFLAG_NOREALLOC);
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = double(size);
    tjFree(out);
    tjDestroy(h);
}

// A scratch folder holding the 4:2:0 stream as a file, removed at exit.
struct ScratchFiles {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("jpeg_bench_" + std::to_string(getpid()));
    ScratchFiles() {
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "x.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(Stream420().data()), std::streamsize(Stream420().size()));
    }
    ~ScratchFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};
const ScratchFiles& Scratch() {
    static const ScratchFiles files;
    return files;
}

// Runs a program to its end (no shell) and adds the CPU time it took (user and system, in
// seconds) to cpu; false when it could not start or failed.
bool Run(std::vector<std::string> args, double& cpu) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Wall time is the benchmark's time; the programs' own CPU time is the counter child_cpu_ms.
void Process(benchmark::State& state, std::vector<std::string> args) {
    if (access(args[0].c_str(), X_OK) != 0) return state.SkipWithError((args[0] + " not found").c_str());
    double cpu = 0;
    for (auto _ : state)
        if (!Run(args, cpu)) return state.SkipWithError((args[0] + " failed").c_str());
    state.counters["child_cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}
void BM_ImgconvToPpm(benchmark::State& s) {
    const auto& d = Scratch().dir;
    Process(s, {IMGCONV_PATH, (d / "x.jpg").string(), (d / "ours.ppm").string()});
}
void BM_DjpegToPpm(benchmark::State& s) {
    const auto& d = Scratch().dir;
    Process(s, {"/usr/bin/djpeg", "-outfile", (d / "djpeg.ppm").string(), (d / "x.jpg").string()});
}

#endif

// The console report, remembering the best time of every benchmark over its repetitions.
class BestOfReporter : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal, as the library's own report does by default.
    BestOfReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    struct Best {
        double real = 0, cpu = 0, childCpu = 0;  // milliseconds
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto child = run.counters.find("child_cpu_ms");
            const Best now{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(),
                           child == run.counters.end() ? 0 : child->second.value};
            auto [at, added] = best.emplace(run.run_name.function_name, now);
            if (!added) {
                at->second.real = std::min(at->second.real, now.real);
                at->second.cpu = std::min(at->second.cpu, now.cpu);
                at->second.childCpu = std::min(at->second.childCpu, now.childCpu);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Best> best;
};

// What the issue asks of each pair, ours first.
void PrintRatios(const std::map<std::string, BestOfReporter::Best>& best) {
    struct Pair {
        const char* what;
        const char* ours;
        const char* theirs;
        const char* goal;
        bool processes;
    };
    const Pair pairs[] = {
        {"decode, full size (CPU)", "BM_DecodeOurs", "BM_DecodeTurbo", "at most 1.0", false},
        {"decode, 1/2 (CPU)", "BM_DecodeHalfOurs", "BM_DecodeHalfTurbo", "", false},
        {"decode, 1/4 (CPU)", "BM_DecodeQuarterOurs", "BM_DecodeQuarterTurbo", "", false},
        {"decode, 1/8 (CPU)", "BM_DecodeEighthOurs", "BM_DecodeEighthTurbo", "", false},
        {"decode, progressive (CPU)", "BM_DecodeProgressiveOurs", "BM_DecodeProgressiveTurbo", "", false},
        {"movie encode (CPU)", "BM_EncodeMovieOurs", "BM_EncodeTurbo", "at most 1.2", false},
        {"file to slide, reduced / whole decode (CPU)", "BM_FileToSlide", "BM_FileToSlideWhole", "", false},
        {"imgconv / djpeg to PPM", "BM_ImgconvToPpm", "BM_DjpegToPpm", "at most 1.2 (wall)", true},
    };
    std::printf("\nSame-run ratios, best of the repetitions (ms):\n");
    for (const Pair& p : pairs) {
        const auto a = best.find(p.ours), b = best.find(p.theirs);
        if (a == best.end() || b == best.end()) continue;
        if (p.processes) {
            std::printf("  %-44s wall %8.2f / %8.2f = %.2fx   CPU %8.2f / %8.2f = %.2fx   goal %s\n", p.what,
                        a->second.real, b->second.real, a->second.real / b->second.real, a->second.childCpu,
                        b->second.childCpu, a->second.childCpu / b->second.childCpu, p.goal);
        } else {
            std::printf("  %-44s %8.2f / %8.2f = %.2fx%s%s\n", p.what, a->second.cpu, b->second.cpu,
                        a->second.cpu / b->second.cpu, *p.goal ? "   goal " : "", p.goal);
        }
    }
    const auto slide = best.find("BM_FileToSlide");
    if (slide != best.end())
        std::printf(
            "  file to slide: %.2f ms CPU; the goal is half the time of the code before the JPEG work,\n"
            "  measured in the same session by compare_before.sh\n",
            slide->second.cpu);
}

}  // namespace

#ifndef JPEG_BENCH_BEFORE
BENCHMARK(BM_DecodeOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTurbo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeHalfOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeHalfTurbo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeQuarterOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeQuarterTurbo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEighthOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEighthTurbo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeProgressiveOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeProgressiveTurbo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeProgressiveEighthOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeProgressiveEighthTurbo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeMovieOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeTurbo)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_FileToSlideWhole)->Unit(benchmark::kMillisecond);
#ifndef JPEG_BENCH_BEFORE
BENCHMARK(BM_FileToSlide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImgconvToPpm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DjpegToPpm)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BestOfReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter.best);
    benchmark::Shutdown();
    return 0;
}
