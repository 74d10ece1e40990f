// Decoding a large photo-like TIFF (LZW or deflate, horizontal predictor, libtiff's usual
// strips): our reader against libtiff, both delivering rows in blue-green-red order into
// memory. Goal: ours at most libtiff's time. Each row's work_MB is the memory one decoding
// touches beyond the file and the picture it fills, both of which either side holds anyway.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Libraries/ImageFile/TiffImageFile.h"
#include "bench/tiffdecode/LibtiffSide.h"

namespace {
constexpr int kWidth = kWidthHeight[0], kHeight = kWidthHeight[1];

// range(0): 1 for deflate; range(1): 1 for the whole picture in one strip.
const std::vector<BYTE>& File(const benchmark::State& state) {
    static std::vector<BYTE> files[2][2] = {{MakeTiff(false, false), MakeTiff(false, true)},
                                            {MakeTiff(true, false), MakeTiff(true, true)}};
    return files[state.range(0) != 0][state.range(1) != 0];
}

class Sink : public ImageFile::ImageOut {
  public:
    Sink() : pixels_(std::size_t(kWidth) * 3 * kHeight) {}
    BYTE* RowAddress(int y) override { return pixels_.data() + std::size_t(y) * kWidth * 3; }
    int BitsPerPixel() override { return 24; }
    int RowStride() override { return kWidth * 3; }
    void SetPalette(const BYTE*) override {}
    void GetSize(int& w, int& h) override { w = kWidth, h = kHeight; }
    bool IsBottomUpBlock() override { return false; }

  private:
    std::vector<BYTE> pixels_;
};

double StatusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
    return -1;
}

// The growth of the resident memory's high-water mark while `decode` runs once, in a child
// process: there neither the rows before nor blocks the allocator kept from them count.
template <class Decode>
double WorkingMegabytes(Decode decode) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = StatusMegabytes("VmRSS:");
        decode();
        const double grown = StatusMegabytes("VmHWM:") - before;
        _exit(write(pipeEnds[1], &grown, sizeof grown) == sizeof grown ? 0 : 1);
    }
    close(pipeEnds[1]);
    double grown = -1;
    if (child < 0 || read(pipeEnds[0], &grown, sizeof grown) != sizeof grown) grown = -1;
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return grown;
}

void DecodeOurs(const std::vector<BYTE>& file, Sink& sink) {
    IFMemoryStream stream(file.data(), UINT(file.size()));
    TiffImageFile reader(&stream);
    reader.OpenRead(nullptr, nullptr);
    reader.ReadImage(sink);
}

void Ours(benchmark::State& state) {
    const std::vector<BYTE>& file = File(state);
    Sink sink;
    for (auto _ : state) {
        DecodeOurs(file, sink);
        benchmark::DoNotOptimize(sink.RowAddress(0)[0]);
    }
    state.counters["work_MB"] = WorkingMegabytes([&] { DecodeOurs(file, sink); });
}

void Libtiff(benchmark::State& state) {
    const std::vector<BYTE>& file = File(state);
    Sink sink;
    for (auto _ : state) {
        LibtiffDecode(file, sink.RowAddress(0));
        benchmark::DoNotOptimize(sink.RowAddress(0)[0]);
    }
    state.counters["work_MB"] = WorkingMegabytes([&] { LibtiffDecode(file, sink.RowAddress(0)); });
}
}  // namespace

BENCHMARK(Ours)->Name("lzw/ours")->Args({0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(Libtiff)->Name("lzw/libtiff")->Args({0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(Ours)->Name("deflate/ours")->Args({1, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(Libtiff)->Name("deflate/libtiff")->Args({1, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(Ours)->Name("lzw-one-strip/ours")->Args({0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(Libtiff)->Name("lzw-one-strip/libtiff")->Args({0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(Ours)->Name("deflate-one-strip/ours")->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(Libtiff)->Name("deflate-one-strip/libtiff")->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
