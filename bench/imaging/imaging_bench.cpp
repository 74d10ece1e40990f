// Resizing a 4000 x 3000 picture to 1280 x 960, ours against libswscale's Lanczos and
// bicubic scalers, and premultiplied composition, ours against QPainter's SourceOver.
#include <benchmark/benchmark.h>

#include <random>

#include <QImage>
#include <QPainter>

extern "C" {
#include <libswscale/swscale.h>
}

#include "Libraries/mfcgdi/WinBitmap.h"
#include "platform/primitives/image/ImagePrimitives.h"

namespace pi = primitives::image;

namespace {

constexpr int kWidth = 4000, kHeight = 3000, kOutWidth = 1280, kOutHeight = 960;

const WinBitmap& Photo(int bits) {
    static WinBitmap pictures[2];
    WinBitmap& picture = pictures[bits == 32];
    if (picture.IsEmpty()) {
        picture.Create(kWidth, kHeight, bits);
        std::mt19937 random(1);
        for (int y = 0; y < kHeight; ++y) {
            BYTE* row = picture.Row(y);
            for (int i = 0; i < kWidth * bits / 8; ++i) row[i] = BYTE((i / 7 + y / 5) ^ (random() & 15));
        }
    }
    return picture;
}

void OurResize(benchmark::State& state) {
    const int bits = int(state.range(0));
    WinBitmap source(Photo(bits));
    WinBitmap out(kOutWidth, kOutHeight, bits);
    for (auto _ : state) {
        source.Resize(out);
        benchmark::DoNotOptimize(out.Bits());
    }
    state.SetLabel(primitives::IsaName(pi::ActiveKernels().isa));
}

void OurPrimitive(benchmark::State& state, pi::Interpolation interpolation) {
    const int bits = int(state.range(0));
    const WinBitmap& source = Photo(bits);
    WinBitmap out(kOutWidth, kOutHeight, bits);
    for (auto _ : state) {
        pi::Resize(source.Bits(), source.Stride(), {kWidth, kHeight}, out.Bits(), out.Stride(),
                   {kOutWidth, kOutHeight}, bits / 8, interpolation);
        benchmark::DoNotOptimize(out.Bits());
    }
    state.SetLabel(primitives::IsaName(pi::ActiveKernels().isa));
}

void SwScale(benchmark::State& state, int flags) {
    const int bits = int(state.range(0));
    const AVPixelFormat format = bits == 32 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
    const WinBitmap& source = Photo(bits);
    WinBitmap out(kOutWidth, kOutHeight, bits);
    SwsContext* context = sws_getContext(kWidth, kHeight, format, kOutWidth, kOutHeight, format, flags,
                                         nullptr, nullptr, nullptr);
    const uint8_t* const in[1] = {source.Bits()};
    const int inStride[1] = {source.Stride()};
    uint8_t* const outPlanes[1] = {out.Bits()};
    const int outStride[1] = {out.Stride()};
    for (auto _ : state) {
        sws_scale(context, in, inStride, 0, kHeight, outPlanes, outStride);
        benchmark::DoNotOptimize(out.Bits());
    }
    sws_freeContext(context);
}

void OurLanczos(benchmark::State& state) {
    OurPrimitive(state, pi::Interpolation::Lanczos);
}
void OurCubic(benchmark::State& state) {
    OurPrimitive(state, pi::Interpolation::Cubic);
}
void SwsLanczos(benchmark::State& state) {
    SwScale(state, SWS_LANCZOS);
}
void SwsBicubic(benchmark::State& state) {
    SwScale(state, SWS_BICUBIC);
}

// Premultiplied pictures with varied alpha.
QImage Layer(int width, int height, unsigned seed) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* p = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = int(random() & 255);
            p[x] = qPremultiply(qRgba(int(random() & 255), int(random() & 255), int(random() & 255), a));
        }
    }
    return image;
}

void OurComposite(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const QImage top = Layer(width, height, 1);
    QImage bottom = Layer(width, height, 2);
    for (auto _ : state) {
        pi::AlphaCompOver(top.constBits(), int(top.bytesPerLine()), bottom.constBits(),
                          int(bottom.bytesPerLine()), bottom.bits(), int(bottom.bytesPerLine()),
                          {top.width(), top.height()});
        benchmark::DoNotOptimize(bottom.bits());
    }
    state.SetLabel(primitives::IsaName(pi::ActiveKernels().isa));
}

void QPainterSourceOver(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const QImage top = Layer(width, height, 1);
    QImage bottom = Layer(width, height, 2);
    for (auto _ : state) {
        QPainter painter(&bottom);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, top);
        painter.end();
        benchmark::DoNotOptimize(bottom.bits());
    }
}

}  // namespace

BENCHMARK(OurResize)->Arg(32)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(OurLanczos)->Arg(32)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(SwsLanczos)->Arg(32)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(OurCubic)->Arg(32)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(SwsBicubic)->Arg(32)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(OurComposite)->Args({1920, 1080})->Args({512, 256})->Unit(benchmark::kMicrosecond);
BENCHMARK(QPainterSourceOver)->Args({1920, 1080})->Args({512, 256})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
