// Our rate converter against libswresample on the same 10 s of 44,100 Hz stereo 16-bit
// sound: once with swresample set to the same filter (Kaiser window, beta 9, cut-off 0.95,
// about 256 taps per output, exact phases) and once with its defaults.
extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "audio/Resampler.h"
#include "platform/primitives/signal/SignalKernels.h"

namespace {

constexpr int kInRate = 44100;
constexpr int kFrames = 10 * kInRate;
constexpr int kChunkFrames = 4096;  // what one 16,384-byte raw read holds

const std::vector<std::int16_t>& Input() {
    static const std::vector<std::int16_t> x = [] {
        std::vector<std::int16_t> v(2 * std::size_t(kFrames));
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> noise(-2000, 2000);
        for (int i = 0; i < kFrames; ++i) {
            const double t = double(i) / kInRate;
            v[2 * std::size_t(i)] =
                std::int16_t(12000 * std::sin(2 * std::numbers::pi * 1000 * t) + noise(rng));
            v[2 * std::size_t(i) + 1] =
                std::int16_t(12000 * std::sin(2 * std::numbers::pi * 3000 * t) + noise(rng));
        }
        return v;
    }();
    return x;
}

void Ours(benchmark::State& state) {
    const auto outRate = DWORD(state.range(0));
    const auto& x = Input();
    std::size_t produced = 0;
    for (auto _ : state) {
        Resampler r(PcmFormat(kInRate, true), PcmFormat(outRate, true));
        std::vector<std::int16_t> out(r.MaxOutputValues(2 * kChunkFrames));
        produced = 0;
        for (int at = 0; at < kFrames; at += kChunkFrames) {
            const int n = std::min(kChunkFrames, kFrames - at);
            produced += r.Process(x.data() + 2 * std::size_t(at), out.data(), 2 * std::size_t(n));
        }
        produced += r.Flush(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["out_frames"] = double(produced / 2);
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetLabel(primitives::IsaName(primitives::signal::ActiveKernels().isa));
}

void Swr(benchmark::State& state, bool matched) {
    const int outRate = int(state.range(0));
    const auto& x = Input();
    std::size_t produced = 0;
    for (auto _ : state) {
        SwrContext* swr = nullptr;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, outRate, &stereo, AV_SAMPLE_FMT_S16, kInRate, 0,
                            nullptr);
        if (matched) {
            // swresample widens its filter by 1 / min(1, cut-off x out/in); ask for 256 taps.
            const double factor = std::min(1.0, 0.95 * outRate / kInRate);
            av_opt_set_int(swr, "filter_size", std::lround(256 * factor), 0);
            av_opt_set_double(swr, "cutoff", 0.95, 0);
            av_opt_set_int(swr, "filter_type", SWR_FILTER_TYPE_KAISER, 0);
            av_opt_set_int(swr, "kaiser_beta", 9, 0);
            av_opt_set_int(swr, "exact_rational", 1, 0);
        }
        if (swr_init(swr) < 0) {
            state.SkipWithError("swr_init failed");
            swr_free(&swr);
            return;
        }
        std::vector<std::int16_t> out(2 * (std::size_t(kChunkFrames) * outRate / kInRate + 1024));
        produced = 0;
        for (int at = 0; at < kFrames; at += kChunkFrames) {
            const int n = std::min(kChunkFrames, kFrames - at);
            const auto* in = reinterpret_cast<const std::uint8_t*>(x.data() + 2 * std::size_t(at));
            auto* o = reinterpret_cast<std::uint8_t*>(out.data());
            produced += std::size_t(swr_convert(swr, &o, int(out.size() / 2), &in, n));
        }
        auto* o = reinterpret_cast<std::uint8_t*>(out.data());
        produced += std::size_t(swr_convert(swr, &o, int(out.size() / 2), nullptr, 0));
        benchmark::DoNotOptimize(out.data());
        swr_free(&swr);
    }
    state.counters["out_frames"] = double(produced);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void SwrMatched(benchmark::State& state) {
    Swr(state, true);
}
void SwrDefault(benchmark::State& state) {
    Swr(state, false);
}

}  // namespace

BENCHMARK(Ours)->Arg(48000)->Arg(22050)->Unit(benchmark::kMillisecond);
BENCHMARK(SwrMatched)->Arg(48000)->Arg(22050)->Unit(benchmark::kMillisecond);
BENCHMARK(SwrDefault)->Arg(48000)->Arg(22050)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
