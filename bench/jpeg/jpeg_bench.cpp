// A 12-Mpixel photo-like picture: decoding a 4:2:0 quality-90 stream at full size and at
// one eighth, and the movie encoder's 4:2:0 encoding, each against TurboJPEG.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "imaging/jpeg/IppJpegD.h"
#include "imaging/jpeg/WinBitmapSpoil.h"
#include "platform/primitives/jpeg/JpegPrimitives.h"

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

const std::vector<BYTE>& Progressive420() {
    static const std::vector<BYTE> stream = Compress(TJFLAG_PROGRESSIVE);
    return stream;
}

void DecodeOurs(benchmark::State& state, bool eighth, bool progressive = false) {
    const auto& s = progressive ? Progressive420() : Stream420();
    std::vector<BYTE> out(size_t(kWidth) * kHeight * 3);
    for (auto _ : state) {
        IppJpegDecoder d;
        JpegImageParams p;
        d.ReadHeader(s.data(), uint32_t(s.size()), p);
        if (eighth) p.width /= 8, p.height /= 8;
        p.color = JC_BGR, p.step = p.width * 3, p.pixels = out.data();
        d.ReadData(p);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(primitives::IsaName(primitives::jpeg::ActiveKernels().isa));
}

void DecodeTurbo(benchmark::State& state, bool eighth, bool progressive = false) {
    const auto& s = progressive ? Progressive420() : Stream420();
    std::vector<BYTE> out(size_t(kWidth) * kHeight * 3);
    tjhandle h = tjInitDecompress();
    const int w = eighth ? (kWidth + 7) / 8 : kWidth, ht = eighth ? (kHeight + 7) / 8 : kHeight;
    for (auto _ : state) {
        tjDecompress2(h, s.data(), s.size(), out.data(), w, w * 3, ht, TJPF_BGR, 0);
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(h);
}

void BM_DecodeOurs(benchmark::State& s) {
    DecodeOurs(s, false);
}
void BM_DecodeTurbo(benchmark::State& s) {
    DecodeTurbo(s, false);
}
void BM_DecodeEighthOurs(benchmark::State& s) {
    DecodeOurs(s, true);
}
void BM_DecodeEighthTurbo(benchmark::State& s) {
    DecodeTurbo(s, true);
}
void BM_DecodeProgressiveOurs(benchmark::State& s) {
    DecodeOurs(s, false, true);
}
void BM_DecodeProgressiveTurbo(benchmark::State& s) {
    DecodeTurbo(s, false, true);
}
void BM_DecodeProgressiveEighthOurs(benchmark::State& s) {
    DecodeOurs(s, true, true);
}
void BM_DecodeProgressiveEighthTurbo(benchmark::State& s) {
    DecodeTurbo(s, true, true);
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

}  // namespace

BENCHMARK(BM_DecodeOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTurbo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEighthOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEighthTurbo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeProgressiveOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeProgressiveTurbo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeProgressiveEighthOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeProgressiveEighthTurbo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeMovieOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeTurbo)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
