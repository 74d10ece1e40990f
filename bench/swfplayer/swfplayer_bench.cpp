// A frame in the middle of a fade between two full-stage photographs at 1280 x 720: our
// Render against QPainter drawing the same two pictures with the same transforms and alpha
// (the floor of drawing this way), apart and frame by frame in turn (the ratio to read on a
// loaded machine). A 1280 x 720 stage of 20 clips with filters (shadows,
// glows, bevels, blurs) and blend modes, against QPainter drawing the same clips plain: a
// frame must stay within 16 ms. And a 1920 x 1080 show at 30 frames a second played
// frame after frame (Step and Render), whose items per second must stay above 60. And a
// movie of eight 8191 x 8191 pictures, one a frame, played the same way: what the player
// decodes a tick is bounded, so a tick stays well under a second (a few hundred
// milliseconds at most, about 50 on average) where it took tens of seconds.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <vector>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/ShowMovies.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Bitmaps.h"
#include "swf/DisplayList.h"
#include "swf/Filters.h"
#include "swf/Placement.h"
#include "swf/Styles.h"

namespace {

// A photograph-like picture: smooth colour fields with grain, as JPEG.
std::vector<std::uint8_t> Photo(int w, int h, int seed) {
    QImage image(w, h, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> grain(-12, 12);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int r = (x * 255 / w + seed * 60) % 256, g = (y * 255 / h + seed * 30) % 256,
                      b = ((x + y) * 128 / (w + h) + 60);
            auto c = [&](int v) { return std::clamp(v + grain(rng), 0, 255); };
            row[x] = qRgb(c(r), c(g), c(b));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return {bytes.begin(), bytes.end()};
}

// Headless, as the tests run: drawing needs no display.
QGuiApplication& App() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "swfplayer_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

struct FadeMovie {
    testmovies::ShowFrames show;
    std::vector<std::uint8_t> first, second;
};

const FadeMovie& Fade() {
    static const FadeMovie movie = [] {
        FadeMovie m;
        m.first = Photo(1280, 720, 1);
        m.second = Photo(1280, 720, 2);
        testmovies::ShowLayout layout;
        layout.width = 1280;
        layout.height = 720;
        layout.displayFrames = 1;  // no zoom: both pictures drawn 1:1
        m.show = testmovies::SlideShow({m.first, m.second}, layout);
        return m;
    }();
    return movie;
}

// The player at the fade's middle frame.
void LoadMidFade(swfplayer::Player& player, const FadeMovie& fade) {
    player.LoadBytes(fade.show.movie);
    player.Step();
    player.GotoFrame(fade.show.midTransitionFrames.at(0), false);
}

// The fade's two pictures, decoded as QPainter draws them best.
struct FadePictures {
    explicit FadePictures(const FadeMovie& fade) {
        a.loadFromData(fade.first.data(), static_cast<int>(fade.first.size()));
        b.loadFromData(fade.second.data(), static_cast<int>(fade.second.size()));
        a = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        b = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // The same frame drawn directly: the second picture at half opacity over the first.
    void Draw(QImage& target) const {
        QPainter p(&target);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(0, 0, a);
        p.setOpacity(0.5);
        p.drawImage(0, 0, b);
    }
    QImage a, b;
};

void BM_FadeFrame_Player(benchmark::State& state) {
    App();
    swfplayer::Player player;
    LoadMidFade(player, Fade());
    QImage target(1280, 720, QImage::Format_RGB32);
    for (auto _ : state) {
        player.Render(target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_FadeFrame_Player)->Unit(benchmark::kMillisecond);

void BM_FadeFrame_QPainter(benchmark::State& state) {
    App();
    const FadePictures pictures(Fade());
    QImage target(1280, 720, QImage::Format_RGB32);
    for (auto _ : state) {
        pictures.Draw(target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_FadeFrame_QPainter)->Unit(benchmark::kMillisecond);

// The two above frame by frame in turn, so that a loaded machine weighs on both alike: the
// medians of each one's wall and main-thread CPU times a frame, and their ratios.
void BM_FadeFrame_PlayerOverQPainter(benchmark::State& state) {
    App();
    swfplayer::Player player;
    LoadMidFade(player, Fade());
    const FadePictures pictures(Fade());
    QImage target(1280, 720, QImage::Format_RGB32);
    using Clock = std::chrono::steady_clock;
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<double> playerWall, playerCpu, painterWall, painterCpu;
    for (auto _ : state) {
        auto w0 = Clock::now();
        double c0 = cpu();
        player.Render(target);
        playerCpu.push_back(cpu() - c0);
        playerWall.push_back(ms(Clock::now() - w0));
        w0 = Clock::now();
        c0 = cpu();
        pictures.Draw(target);
        painterCpu.push_back(cpu() - c0);
        painterWall.push_back(ms(Clock::now() - w0));
        benchmark::DoNotOptimize(target.bits());
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["player_ms"] = median(playerWall);
    state.counters["qpainter_ms"] = median(painterWall);
    state.counters["wall_ratio"] = median(playerWall) / median(painterWall);
    state.counters["cpu_ratio"] = median(playerCpu) / median(painterCpu);
}
BENCHMARK(BM_FadeFrame_PlayerOverQPainter)->Unit(benchmark::kMillisecond)->Iterations(400);

// 20 clips of 140 x 140 pixels, four rows of five over a full-stage backdrop; the kth has
// the kth filter of the list below, and every fourth a blend mode instead of normal.
constexpr int kClips = 20, kClipSide = 140;

QPoint ClipPlace(int k) {
    return QPoint(60 + (k % 5) * 240, 20 + (k / 5) * 175);
}

std::unique_ptr<swf::FFilter> ClipFilter(int k) {
    const float angle = 0.785f;
    switch (k % 5) {
        case 0:
            return std::make_unique<swf::FFilterDropShadow>(swf::FColor(0, 0, 0, 200), 8.f, 8.f, angle, 6.f,
                                                            1.f, 2, false, false);
        case 1:
            return std::make_unique<swf::FFilterGlow>(swf::FColor(255, 220, 0), 10.f, 10.f, 2.f, 1, false,
                                                      false);
        case 2:
            return std::make_unique<swf::FFilterBevel>(swf::FColor(0, 0, 0), swf::FColor(255, 255, 255), 5.f,
                                                       5.f, angle, 4.f, 1.f, 1, true, false);
        case 3:
            return std::make_unique<swf::FFilterBlur>(6.f, 6.f, 3);
        default:
            return std::make_unique<swf::FFilterDropShadow>(swf::FColor(0, 0, 80, 255), 6.f, 6.f, angle, 4.f,
                                                            1.f, 1, true, false);
    }
}

const std::vector<std::uint8_t>& FilteredClips() {
    static const std::vector<std::uint8_t> bytes = [] {
        swf::FMovie m(8);
        m.PlaceObject(testmovies::Rect(m, 1280 * 20, 720 * 20, swf::FColor(90, 130, 170))->id, 1, 0, 0);
        const auto clip = testmovies::Rect(m, kClipSide * 20, kClipSide * 20, swf::FColor(200, 60, 40))->id;
        for (int k = 0; k < kClips; ++k) {
            const QPoint at = ClipPlace(k);
            auto* placed = m.PlaceObject(clip, static_cast<std::uint16_t>(k + 2), at.x() * 20, at.y() * 20);
            placed->AddFilter(ClipFilter(k));
            if (k % 4 == 3)
                placed->SetBlendMode(static_cast<std::uint8_t>(3 + k / 4));  // multiply, screen...
        }
        m.ShowFrame();
        return testmovies::Bytes(m, 1280, 720);
    }();
    return bytes;
}

void BM_FilteredClips_Player(benchmark::State& state) {
    App();
    swfplayer::Player player;
    player.LoadBytes(FilteredClips());
    player.Step();
    QImage target(1280, 720, QImage::Format_RGB32);
    for (auto _ : state) {
        player.Render(target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_FilteredClips_Player)->Unit(benchmark::kMillisecond);

void BM_FilteredClips_QPainter(benchmark::State& state) {
    App();
    QImage target(1280, 720, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&target);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(target.rect(), QColor(90, 130, 170));
        for (int k = 0; k < kClips; ++k)
            p.fillRect(QRect(ClipPlace(k), QSize(kClipSide, kClipSide)), QColor(200, 60, 40));
        p.end();
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_FilteredClips_QPainter)->Unit(benchmark::kMillisecond);

void BM_Show1080p_PlayFrames(benchmark::State& state) {
    App();
    static const testmovies::ShowFrames show = [] {
        testmovies::ShowLayout layout;
        layout.width = 1920;
        layout.height = 1080;
        layout.rate = 30;
        layout.transitionFrames = 30;
        layout.displayFrames = 90;
        return testmovies::SlideShow({Photo(2400, 1600, 3), Photo(2400, 1600, 4), Photo(1600, 1200, 5)},
                                     layout);
    }();
    swfplayer::Player player;
    player.LoadBytes(show.movie);
    QImage target(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        player.Step();
        player.Render(target);
        benchmark::DoNotOptimize(target.bits());
    }
    state.SetItemsProcessed(state.iterations());  // frames
}
BENCHMARK(BM_Show1080p_PlayFrames)->Unit(benchmark::kMillisecond)->Iterations(300);

// Eight lossless pictures of 8191 x 8191 pixels (one colour each, a palette of one), each
// filling the 800 x 600 stage in a frame of its own.
std::vector<std::uint8_t> LargePicturesMovie() {
    constexpr int kSide = 8191, kStride = 8192;
    swf::FMovie m(8);
    for (int i = 0; i < 8; ++i) {
        const std::uint16_t id = m.NextCharacterId();
        std::vector<std::uint8_t> pixels{std::uint8_t(i * 30), std::uint8_t(255 - i * 30), 128};
        pixels.resize(pixels.size() + std::size_t(kStride) * kSide, 0);
        uLongf size = compressBound(uLong(pixels.size()));
        std::vector<std::uint8_t> body{std::uint8_t(id),
                                       std::uint8_t(id >> 8),
                                       3,
                                       std::uint8_t(kSide & 0xff),
                                       std::uint8_t(kSide >> 8),
                                       std::uint8_t(kSide & 0xff),
                                       std::uint8_t(kSide >> 8),
                                       0};
        const std::size_t at = body.size();
        body.resize(at + size);
        compress2(body.data() + at, &size, pixels.data(), uLong(pixels.size()), 1);
        body.resize(at + size);
        m.Add(std::make_unique<testmovies::RawTag>(20, body));
        auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, 800 * 20, 600 * 20));
        const int fill = shape->AddFillStyle(std::make_unique<swf::FFillStyleBitmap>(
            id, swf::FMatrix(800.0 * 20 / kSide, 600.0 * 20 / kSide, 0, 0), false));
        shape->AddRectangle(0, 0, 800 * 20, 600 * 20, 0, static_cast<std::uint16_t>(fill), 0);
        if (i) m.RemoveObject(1);
        m.PlaceObject(m.AddDef(std::move(shape))->id, 1);
        m.ShowFrame();
    }
    return testmovies::Bytes(m, 800, 600);
}

void BM_LargePictures_PlayFrames(benchmark::State& state) {
    App();
    static const std::vector<std::uint8_t> movie = LargePicturesMovie();
    swfplayer::Player player;
    player.LoadBytes(movie);
    QImage target(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        player.Step();
        player.Render(target);
        benchmark::DoNotOptimize(target.bits());
    }
    state.SetItemsProcessed(state.iterations());  // ticks
}
BENCHMARK(BM_LargePictures_PlayFrames)->Unit(benchmark::kMillisecond)->Iterations(32);

}  // namespace

BENCHMARK_MAIN();
