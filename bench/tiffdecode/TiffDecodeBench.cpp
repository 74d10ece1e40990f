// Decoding a large photo-like TIFF (LZW or deflate, horizontal predictor, libtiff's usual
// strips): our reader against libtiff, both delivering rows in blue-green-red order into
// memory. Goal: ours at most libtiff's time.
#include <benchmark/benchmark.h>

#include <vector>

#include "Libraries/ImageFile/TiffImageFile.h"
#include "bench/tiffdecode/LibtiffSide.h"

namespace {
constexpr int kWidth = kWidthHeight[0], kHeight = kWidthHeight[1];

const std::vector<BYTE>& File(bool deflate) {
    static std::vector<BYTE> lzw = MakeTiff(false), zip = MakeTiff(true);
    return deflate ? zip : lzw;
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

void Ours(benchmark::State& state) {
    const std::vector<BYTE>& file = File(state.range(0) != 0);
    Sink sink;
    for (auto _ : state) {
        IFMemoryStream stream(file.data(), UINT(file.size()));
        TiffImageFile reader(&stream);
        reader.OpenRead(nullptr, nullptr);
        reader.ReadImage(sink);
        benchmark::DoNotOptimize(sink.RowAddress(0)[0]);
    }
}

void Libtiff(benchmark::State& state) {
    const std::vector<BYTE>& file = File(state.range(0) != 0);
    Sink sink;
    for (auto _ : state) {
        LibtiffDecode(file, sink.RowAddress(0));
        benchmark::DoNotOptimize(sink.RowAddress(0)[0]);
    }
}
}  // namespace

BENCHMARK(Ours)->Name("lzw/ours")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Libtiff)->Name("lzw/libtiff")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours)->Name("deflate/ours")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Libtiff)->Name("deflate/libtiff")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
