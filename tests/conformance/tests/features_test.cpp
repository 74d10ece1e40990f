// Filters, buttons, sounds, text fields and embedded fonts from the SWF writer, checked by the
// independent readers (swfcheck) and played in Ruffle (swfshot), with chosen stage pixels
// compared within 8 per channel (or only darker / redder where a blur decides the value).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <list>

#include "support/StringConvert.h"
#include "swf/Button.h"
#include "swf/Filters.h"
#include "swf/Font.h"
#include "swf/Movie.h"
#include "swf/Placement.h"
#include "swf/Shape.h"
#include "swf/Sound.h"
#include "swf/SoundStreamPlan.h"
#include "swf/Text.h"
#include "tests/conformance/tests/Rig.h"
#include "tests/conformance/tests/SampleMovies.h"
#include "tools/pics2swf/Mp3Stream.h"

namespace {

using namespace swf;
using rig::Rgb;
using namespace samples;

const Rgb kFeatureWhite{255, 255, 255};
constexpr double kPi = 3.14159265358979323846;

struct Feature {
    const char* name;
    int width, height;  // pixels
    std::function<void(FMovie&, const rig::TempDir&)> build;
    std::string play;  // extra swfshot arguments (Ruffle draws filters only with wgpu-webgl)
    std::vector<Probe> probes;
};

void BuildFilters(FMovie& m, const rig::TempDir&) {
    // A red square with a black shadow 8 px away towards the bottom right.
    auto* shadowed = m.PlaceObject(SolidRect(m, 1200, 1200, FColor(255, 0, 0))->id, 1, 400, 400);
    shadowed->AddFilter(std::make_unique<FFilterDropShadow>(FColor(0, 0, 0, 255), 1.f, 1.f, float(kPi / 4),
                                                            8.f, 1.f, 1, false, false));
    // A grey square with an inner bevel lit from the top left: red written as the shadow
    // colour, blue as the highlight colour. Ruffle reads the first colour as the highlight:
    // red lights the top and left edges, blue darkens the bottom and right ones.
    auto* bevelled = m.PlaceObject(SolidRect(m, 1200, 1200, FColor(128, 128, 128))->id, 2, 3000, 400);
    bevelled->AddFilter(std::make_unique<FFilterBevel>(FColor(255, 0, 0, 255), FColor(0, 0, 255, 255), 2.f,
                                                       2.f, float(kPi / 4), 4.f, 1.f, 1, true, false));
    m.ShowFrame();
}

// Frame 1 red, frame 2 blue, each stopped; a green button over the left half whose release
// goes to the next frame.
void BuildButton(FMovie& m, const rig::TempDir&) {
    auto* up = SolidRect(m, 2000, 1000, FColor(0, 160, 0));
    auto button = FTagDefineButton2::Create(false);
    button->AddRecord(
        FButtonRecord::kUp | FButtonRecord::kOver | FButtonRecord::kDown | FButtonRecord::kHitTest, up->id, 1,
        FMatrix(), FAlphaTransform());
    FActionList next;
    next.ActionNextFrame();
    button->AddCondAction(next, FButtonCondAction::kRelease, 0);
    FActionList rollOver;  // must not move on
    rollOver.SetVar("over", 1);
    button->AddCondAction(rollOver, FButtonCondAction::kRollOver, 0);
    const auto buttonId = m.AddButton(std::move(button))->id;
    const FColor colors[] = {FColor(255, 0, 0), FColor(0, 0, 255)};
    for (int i = 0; i < 2; ++i) {
        if (i) m.RemoveObject(1);
        m.PlaceObject(SolidRect(m, 4000, 3000, colors[i])->id, 1);
        if (i == 0) m.PlaceObject(buttonId, 2, 200, 1800);  // (10..110, 90..140) px
        m.FrameActions().ActionStop();
        m.ShowFrame();
    }
}

// A font of two made-up glyphs: 'A' a square, 'B' a bar, in a text field of 40 px.
void BuildText(FMovie& m, const rig::TempDir&) {
    auto* font = m.AddDefineFont2(L"Blocks", false, false, 800, 200, 0);
    auto square = std::make_unique<FShape>();
    square->AddPath({{0, -14000}, {14000, -14000}, {14000, 0}, {0, 0}}, {6, 2, 2, 3});
    font->AddGlyph('A', std::move(square), 800, 0, 700, -700, 0);
    auto bar = std::make_unique<FShape>();
    bar->AddPath({{2000, -20000}, {6000, -20000}, {6000, 4000}, {2000, 4000}}, {6, 2, 2, 3});
    font->AddGlyph('B', std::move(bar), 400, 100, 300, -1000, 200);
    auto field = std::make_unique<FTagDefineEditText>(FRect(0, 0, 4000, 1200), "text", font->id, 800,
                                                      FColor(0, 0, 160), 0x128);
    field->SetInitialText(L"ABA");
    auto* text = m.AddDef(std::move(field));
    m.Add(std::make_unique<FTagCSMTextSettings>(text->id, 1, 2, 0.f, 0.f));
    m.PlaceObject(text->id, 1, 400, 400);
    // A second field with a layout, centred, bound to a variable set by the frame script.
    auto centred = std::make_unique<FTagDefineEditText>(FRect(0, 0, 4000, 1200), "caption", font->id, 800,
                                                        FColor(160, 0, 0), 0x128);
    centred->SetLayout(2, 0, 0, 0, 0);
    auto* caption = m.AddDef(std::move(centred));
    m.PlaceObject(caption->id, 2, 400, 2400);
    m.FrameActions().PushString("caption");
    m.FrameActions().PushString("A");
    m.FrameActions().ActionSetVariable();
    m.ShowFrame();
}

// A streamed tone and an event sound from the same MP3 frames, made by ffmpeg.
void BuildSound(FMovie& m, const rig::TempDir& dir) {
    const auto mp3 = dir / "tone.mp3";
    const auto made = rig::Shell(
        "/usr/bin/ffmpeg -nostdin -v error -y -f lavfi -i sine=d=2 -ar 22050 -write_xing 0 "
        "-id3v2_version 0 " +
        rig::Quote(mp3.string()));
    ASSERT_EQ(made.status, 0) << made.output;
    auto& bytes = Keep(ReadFile(mp3));
    const Mp3Stream stream = ScanMp3(bytes.data(), bytes.size());
    Mp3StreamPlan plan(22050, 12, stream.samplesPerFrame, 0);
    m.SoundStreamHeadMP3(plan.RateCode(), stream.stereo, plan.SamplesPerFrame(), plan.LatencySeek());

    auto& event = Keep(std::vector<std::uint8_t>(2, 0));  // seek samples 0, then the frames
    event.insert(event.end(), bytes.begin() + stream.start, bytes.begin() + stream.frameEnds.back());
    auto* sound = m.AddDefineSoundMP3(
        kRate22k, stream.stereo, static_cast<std::uint32_t>(stream.frameEnds.size() * stream.samplesPerFrame),
        event.data(), event.size());
    m.StartSound(sound->id,
                 std::make_unique<FSoundInfo>(FSoundInfo::kSyncNoMultiple, false, false, false, 0, 0, 0));
    m.PlaceObject(SolidRect(m, 1000, 1000, FColor(0, 128, 255))->id, 1, 200, 200);
    for (std::size_t next = 0; next < stream.frameEnds.size();) {
        const Mp3StreamPlan::Block b = plan.Next();
        const std::size_t n = std::min<std::size_t>(b.frames, stream.frameEnds.size() - next);
        if (n) {
            const std::size_t from = next ? stream.frameEnds[next - 1] : stream.start;
            m.SoundStreamBlockMP3(static_cast<std::uint16_t>(n * stream.samplesPerFrame), b.seek,
                                  stream.frameEnds[next + n - 1] - from, bytes.data() + from);
            plan.Sent(static_cast<int>(n));
            next += n;
        }
        m.ShowFrame();
    }
    m.SoundStreamBlockMP3(0, 0, 0, nullptr);  // past the end of the sound
    m.FrameActions().ActionStop();
    m.ShowFrame();
}

const Feature kFeatures[] = {
    {"filters",
     250,
     120,
     BuildFilters,
     "--renderer wgpu-webgl",
     {{50, 50, {255, 0, 0}},
      {15, 50, kFeatureWhite},
      {50, 15, kFeatureWhite},
      {83, 55, {0, 0, 0}},  // the shadow, right and below
      {55, 83, {0, 0, 0}},
      {88, 55, kFeatureWhite},
      {180, 50, {128, 128, 128}},
      {180, 21, {255, 0, 0}},  // bevel: top and left edges
      {151, 50, {255, 0, 0}},
      {180, 79, {0, 0, 255}},  // bottom and right edges
      {209, 50, {0, 0, 255}}}},
    {"button", 200, 150, BuildButton, "--click 60,115", {{150, 50, {0, 0, 255}}, {60, 115, {0, 160, 0}}}},
    {"button_outside", 200, 150, BuildButton, "--click 150,50", {{150, 50, {255, 0, 0}}}},
    {"text",
     250,
     200,
     BuildText,
     "",
     {{35, 40, {0, 0, 160}},    // A
      {51, 40, kFeatureWhite},  // between A and B
      {60, 28, {0, 0, 160}},    // B, above
      {60, 60, {0, 0, 160}},    // and below the square
      {80, 40, {0, 0, 160}},    // A
      {35, 60, kFeatureWhite},  // below the baseline
      {118, 140, {160, 0, 0}},  // the centred caption from its variable
      {100, 140, kFeatureWhite}}},
    {"sound", 100, 100, BuildSound, "--ms 2500", {{30, 30, {0, 128, 255}}}},
};

void PrintTo(const Feature& f, std::ostream* os) {
    *os << f.name;
}

class WriterFeatures : public ::testing::TestWithParam<Feature> {};

TEST_P(WriterFeatures, ReadersAcceptThemAndRufflePlaysThem) {
    if (!rig::Ready()) return;
    const Feature& f = GetParam();
    rig::TempDir dir;
    const auto movie = dir / (std::string(f.name) + ".swf");
    FMovie m(8);
    f.build(m, dir);
    if (HasFatalFailure()) return;
    const auto written =
        m.WriteFile(Utf8ToWide(movie.string()), f.width * kTwipsPerPixel, f.height * kTwipsPerPixel, 12);
    EXPECT_EQ(written.length, std::filesystem::file_size(movie));
    const auto check = rig::SwfCheck(movie);
    ASSERT_EQ(check.status, 0) << check.output;

    const auto png = dir / "shot.png";
    const auto shot = rig::SwfShot(movie, png, f.play);
    ASSERT_EQ(shot.status, 0) << shot.output;
    ExpectProbes(png, f.name, f.probes);
}

INSTANTIATE_TEST_SUITE_P(Features, WriterFeatures, ::testing::ValuesIn(kFeatures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
