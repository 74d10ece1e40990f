// Movies of every kind the SWF writer produces, checked by the independent readers
// (swfcheck) and played in Ruffle (swfshot) with the colours of chosen stage pixels
// compared within 8 per channel.

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <list>

#include "support/StringConvert.h"
#include "swf/Bitmaps.h"
#include "swf/Movie.h"
#include "swf/Placement.h"
#include "swf/Shape.h"
#include "tests/conformance/tests/ExternalCallbacks.h"
#include "tests/conformance/tests/Rig.h"
#include "tests/conformance/tests/SampleMovies.h"

namespace {

using namespace swf;
using rig::Rgb;
using namespace samples;

// A table pairs builder functions with a stage size, pixels to probe and variables to read back.
// For each entry the parameterised test builds the movie as version 7 and then 8, has both
// checked, and plays the second when there is something to look at. Builders work in twips, 20 to
// a pixel, while probes are in pixels, so a figure and its probes must be changed together. A
// separate test plays one movie of three labelled frames and looks at each frame in turn.
const Rgb kWhite{255, 255, 255};

// The builder runs once for each SWF version, each time on a new movie but with the same folder. A
// sample with neither probes nor variables is checked by the readers and not played.
struct Sample {
    const char* name;
    int width, height;  // pixels
    std::function<void(FMovie&, const rig::TempDir&)> build;
    std::vector<Probe> probes;
    std::vector<std::string> variables;  // expected "name":value pairs read through GetVariable
};

void BuildShapes(FMovie& m, const rig::TempDir&) {
    m.PlaceObject(SolidRect(m, 2000, 1000, FColor(255, 0, 0))->id, 1, 400, 400);  // (20,20) 100x50 px

    // The outline is 40 twips wide and centred on the edge, so it reaches 20 beyond the ellipse;
    // the bounds leave 40. The probe at (150,70) falls on its leftmost point.
    auto* ellipse = m.AddDef(std::make_unique<FTagDefineShape2>(FRect(-40, -40, 2040, 2040)));
    ellipse->AddEllipse(FRect(0, 0, 2000, 2000), ellipse->AddSolidFill(FColor(0, 160, 0)), 0,
                        ellipse->AddLineStyle(40, FColor(0, 0, 0)));
    m.PlaceObject(ellipse->id, 2, 3000, 400);  // (150..250, 20..120) px

    // Both ends are kept flat, so that a probe near an end meets a pure colour. The probe at x =
    // 23 lies 3 px into 100, at about 8 of 255, well below 60; the one at x = 117 lies at about
    // 247, above 195.
    FGradient gradient;
    gradient.Add(FGradRecord(0, FColor(255, 0, 0)));
    gradient.Add(FGradRecord(60, FColor(255, 0, 0)));
    gradient.Add(FGradRecord(195, FColor(0, 0, 255)));
    gradient.Add(FGradRecord(255, FColor(0, 0, 255)));
    auto* grad = m.AddDef(std::make_unique<FTagDefineShape3>(FRect(0, 0, 2000, 1000)));
    // A gradient is defined on a square 32768 units wide around the origin. The scales shrink it
    // to 2000 by 1000, and the shift by (1000, 500) moves its centre to the middle of the
    // rectangle.
    grad->AddRectangle(0, 0, 2000, 1000,
                       grad->AddFillStyle(std::make_unique<FFillLinearGradient>(
                           FMatrix(2000.0 / 32768, 1000.0 / 32768, 1000, 500), gradient)),
                       0, 0);
    m.PlaceObject(grad->id, 3, 400, 2000, FAlphaTransform(), "gradient");  // (20..120, 100..150) px

    // Two figures, the second starting at the shape's origin.
    auto* path = m.AddDef(std::make_unique<FTagDefineShape3>(FRect(0, 0, 2000, 1000)));
    path->AddSolidFill(FColor(128, 0, 128));
    // Each point has one type in the second list: a 6 opens a figure and a 3 comes with its fourth
    // corner. The second figure starts at (0,0), which still has to be written as a move, or it
    // would be joined to the end of the first.
    path->shape.AddPath(
        {{1000, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}, {0, 0}, {600, 0}, {600, 600}, {0, 600}},
        {6, 2, 2, 3, 6, 2, 2, 3});
    m.PlaceObject(path->id, 4, 400, 3400);  // (20..120, 170..220) px

    // A mask of 50x50 px over a larger orange square.
    auto* mask = SolidRect(m, 1000, 1000, FColor(0, 0, 0));
    // The mask at depth 10 clips up to depth 11, so it cuts the orange square and leaves the red
    // one at depth 12 whole. The probe at (375,225) is inside the orange square but outside the
    // mask, and so must be white.
    m.PlaceClipObject(*mask, 10, 11);
    m.PlaceObject(SolidRect(m, 2000, 2000, FColor(255, 140, 0))->id, 11, 6000, 3000);
    m.MoveObject(10, 6000, 3000);  // the mask sits at (300,150) px

    // Half-transparent red.
    m.PlaceObject(SolidRect(m, 1000, 1000, FColor(255, 0, 0))->id, 12, 6000, 400,
                  FAlphaTransform(256, 256, 256, 128, 0, 0, 0, 0));  // (300..350, 20..70) px

    // Placed at the origin, then moved.
    m.PlaceObject(SolidRect(m, 400, 400, FColor(255, 255, 0))->id, 20);
    m.MoveObject(20, FMatrix(2000, 5000));  // (100..120, 250..270) px

    // Longer than one edge record: the sides are split.
    m.PlaceObject(SolidRect(m, 80000, 200, FColor(0, 200, 200))->id, 21, 0, 5600);  // y 280..290 px
    m.ShowFrame();
}

// Fatal assertions of GoogleTest work only in functions that return void, so a failed conversion
// is recorded here and the function goes on to read the file.
std::vector<std::uint8_t> MakeJpeg(const rig::TempDir& dir, const char* name, const char* color, int w,
                                   int h) {
    const auto path = dir / name;
    const auto run = rig::Shell(std::string("/usr/bin/convert-im6.q16 -size ") + std::to_string(w) + "x" +
                                std::to_string(h) + " xc:" + rig::Quote(color) + " -quality 95 " +
                                rig::Quote(path.string()));
    EXPECT_EQ(run.status, 0) << run.output;
    return ReadFile(path);
}

void BuildBitmaps(FMovie& m, const rig::TempDir& dir) {
    // 2x2 lossless pixels (alpha, red, green, blue), 25 px each, not smoothed.
    const std::uint8_t quad[] = {255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255};
    auto* lossless = m.AddDef(std::make_unique<FTagDefineBitsLossless2>(5, 2, 2, 0, nullptr, quad));
    // The fill's matrix gives the twips for one bitmap pixel: 500 is 25 px, so the 2x2 bitmap
    // exactly covers the square of 1000. Its rows are red and green, then blue and white.
    auto* s1 = m.AddDef(std::make_unique<FTagDefineShape3>(FRect(0, 0, 1000, 1000)));
    s1->AddRectangle(0, 0, 1000, 1000,
                     s1->AddFillStyle(std::make_unique<FFillStyleBitmap>(lossless->id,
                                                                         FMatrix(500.0, 500.0, 0, 0), false)),
                     0, 0);
    m.PlaceObject(s1->id, 1, 200, 200);  // (10..60, 10..60) px

    // One premultiplied half-transparent red pixel.
    const std::uint8_t half[] = {128, 128, 0, 0};
    auto* alpha = m.AddDef(std::make_unique<FTagDefineBitsLossless2>(5, 1, 1, 0, nullptr, half));
    auto* s2 = m.AddDef(std::make_unique<FTagDefineShape3>(FRect(0, 0, 800, 800)));
    s2->AddRectangle(
        0, 0, 800, 800,
        s2->AddFillStyle(std::make_unique<FFillStyleBitmap>(alpha->id, FMatrix(800.0, 800.0, 0, 0), false)),
        0, 0);
    m.PlaceObject(s2->id, 2, 1600, 200);  // (80..120, 10..50) px

    auto& jpeg = Keep(MakeJpeg(dir, "blue.jpg", "rgb(40,80,200)", 16, 16));
    auto* j2 = m.AddDefineBitsJPEG2(jpeg.data(), jpeg.size());
    // 16 bitmap pixels at 50 twips each fill the 800 twips of the square.
    auto* s3 = m.AddDef(std::make_unique<FTagDefineShape3>(FRect(0, 0, 800, 800)));
    s3->AddRectangle(
        0, 0, 800, 800,
        s3->AddFillStyle(std::make_unique<FFillStyleBitmap>(j2->id, FMatrix(50.0, 50.0, 0, 0), true)), 0, 0);
    m.PlaceObject(s3->id, 3, 3000, 200);  // (150..190, 10..50) px

    // JPEG colours with an alpha channel: opaque left half, transparent right half.
    auto& jpeg3 = Keep(MakeJpeg(dir, "green.jpg", "rgb(30,170,60)", 16, 16));
    // One alpha byte for each pixel, row by row. The edge at x = 8 falls 400 twips, or 20 px, into
    // the square: the probe at 225 meets green, and the one at 255 the white stage.
    std::vector<std::uint8_t> mask(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) mask[y * 16 + x] = x < 8 ? 255 : 0;
    // This tag takes its alpha channel zlib-compressed, apart from the JPEG data. compressBound
    // gives the largest size the result can have, so compress2 has room enough.
    auto& packed = Keep(std::vector<std::uint8_t>(compressBound(mask.size())));
    // Holds the room available on entry and the bytes used on return.
    uLongf packedSize = packed.size();
    EXPECT_EQ(compress2(packed.data(), &packedSize, mask.data(), mask.size(), 9), Z_OK);
    // Cut to the bytes used, because the size of the vector is passed on as the length of the
    // alpha data.
    packed.resize(packedSize);
    auto* j3 = m.AddDefineBitsJPEG3(jpeg3.data(), jpeg3.size(), packed.data(), packed.size());
    auto* s4 = m.AddDef(std::make_unique<FTagDefineShape3>(FRect(0, 0, 800, 800)));
    s4->AddRectangle(
        0, 0, 800, 800,
        s4->AddFillStyle(std::make_unique<FFillStyleBitmap>(j3->id, FMatrix(50.0, 50.0, 0, 0), false)), 0, 0);
    m.PlaceObject(s4->id, 4, 4400, 200);  // (220..260, 10..50) px

    // Repeating stripes of 5 px from a 2x1 black-and-white bitmap.
    const std::uint8_t stripes[] = {255, 0, 0, 0, 255, 255, 255, 255};
    auto* tile = m.AddDef(std::make_unique<FTagDefineBitsLossless2>(5, 2, 1, 0, nullptr, stripes));
    // The bitmap covers only 10 px at this scale, so the rest of the 100 px shows whether the fill
    // repeats. The probe at x = 12 is 2 px into a black stripe, and the one at 17 is 2 px into a
    // white one.
    auto* s5 = m.AddDef(std::make_unique<FTagDefineShape3>(FRect(0, 0, 2000, 600)));
    s5->AddRectangle(0, 0, 2000, 600,
                     s5->AddFillStyle(std::make_unique<FFillStyleTiledBitmap>(
                         tile->id, FMatrix(100.0, 100.0, 0, 0), false)),
                     0, 0);
    m.PlaceObject(s5->id, 5, 200, 2000);  // (10..110, 100..130) px
    m.ShowFrame();
}

// The scripts leave their results in variables of the main timeline, which the test reads back
// from the running player. Actions work on a stack, so operands are pushed before the action that
// uses them, and the order of the calls is the program.
void BuildScripts(FMovie& m, const rig::TempDir&) {
    FActionList& a = m.FrameActions();
    rig::AddScriptingCallbacks(a);
    // Set before the clip below starts counting; the test asks only that it no longer is 0.
    a.SetVar("ticks", 0);

    // sum = 0 + 1 + 2 + 3 + 4 with the counting loop of the navigation index.
    a.SetVar("sum", 0);
    a.PushInt(0);
    // The first round skips the increment and goes straight to storing the 0 just pushed. Later
    // rounds come back to the top, where register 1 is pushed and raised.
    const int jump = a.ActionJump();
    a.AddAction(new FActionFor);
    a.PushRegister(1);
    a.ActionIncrement();
    a.PatchJumpToEnd(jump);
    // Storing leaves the value on the stack, where the comparison with 5 takes it. The body runs
    // for 0 to 4, which makes 10, and at 5 the loop ends.
    a.ActionStoreRegister(1);
    a.PushUInt(5);
    a.ActionLess();
    a.IfThen();
    a.GetVar("sum");
    a.PushRegister(1);
    a.ActionAdd();
    a.SetVarFromStack("sum");
    a.EndFor();

    // if / else on the result.
    a.GetVar("sum");
    a.PushInt(10);
    a.ActionEquals();
    a.IfThen();
    a.SetVar("branch", 1);
    a.Else();
    a.SetVar("branch", 2);
    a.EndIf();
    a.PushBool(false);
    a.IfNot();
    a.SetVar("negated", true);
    a.EndIf();
    a.PushBool(false);
    a.IfThen();  // never taken: only the readers see these
    a.ActionGetURL(L"http://127.0.0.1:9/", L"_blank");
    a.PushString("x");
    a.PushString("");
    a.ActionGetURL2(1, false, false);
    a.ActionGotoLabel("nowhere");
    a.EndIf();

    // A function with parameters, called by name.
    FActionList body;
    body.GetVar("a");
    body.GetVar("b");
    body.ActionMultiply();
    body.ActionReturn();
    a.ActionDefineFunction("mul(a,b)", body);
    // Arguments are pushed last first, then their number, then the function's name: a is 6 and b
    // is 7, which gives 42.
    a.PushInt(7);
    a.PushInt(6);
    a.PushInt(2);
    a.PushString("mul");
    a.ActionCallFunction();
    a.SetVarFromStack("product");

    // More than 256 pooled strings: wide pool indices.
    for (int i = 0; i < 300; ++i) a.SetVar("v" + std::to_string(i), i);
    a.PushString("ab");
    // The é lies outside ASCII, so the joined text comes back right only when it was written in
    // the encoding the player reads.
    a.PushString(L"c\u00e9");
    a.ActionStringAdd();
    a.SetVarFromStack("joined");

    // A sprite of two frames that stops on its second, with initialisation actions and an
    // enter-frame clip action on its placement.
    auto sprite = std::make_unique<FSprite>();
    // Both shapes are added to the movie before the sprite, so that their definitions come ahead
    // of the frames that place them.
    auto* red = SolidRect(m, 1000, 1000, FColor(255, 0, 0));
    auto* blue = SolidRect(m, 1000, 1000, FColor(0, 0, 255));
    sprite->PlaceObject(red->id, 1);
    sprite->ShowFrame();
    sprite->RemoveObject(1);
    sprite->PlaceObject(blue->id, 1);
    // Without the stop the sprite would go on switching between red and blue, and the probe would
    // depend on the moment of the shot. Blue shows that it went on to the second frame and stayed
    // there.
    sprite->FrameActions().ActionStop();
    sprite->ShowFrame();
    sprite->InitActions().SetVar("_root.inited", 1);
    auto* s = m.AddDef(std::move(sprite));
    auto* placed = m.PlaceObject(s->id, 1, 400, 400, "clip");  // (20..70, 20..70) px
    // The clip's actions run in the scope of the clip, so the counter on the main timeline is
    // named through _root.
    FActionList tick;
    tick.GetVar("_root.ticks");
    tick.ActionIncrement();
    tick.SetVarFromStack("_root.ticks");
    placed->AddClipAction(0x02000000, tick);  // ClipEventEnterFrame
    m.FrameLabel(std::string("__start"), true);
    m.ShowFrame();
}

// The movie stops on its first frame and moves on only when told to, so each picture shows a frame
// that was asked for. The callbacks are added in that first frame, to be there before a call comes
// in.
void BuildLabels(FMovie& m, const rig::TempDir&) {
    const FColor colors[] = {FColor(255, 0, 0), FColor(0, 255, 0), FColor(0, 0, 255)};
    rig::AddScriptingCallbacks(m.FrameActions());
    m.FrameActions().ActionStop();
    for (int i = 0; i < 3; ++i) {
        auto* r = SolidRect(m, 2000, 2000, colors[i]);
        // What is placed stays on the stage in later frames, so depth 1 has to be cleared before
        // the next square goes there. The first frame has nothing to clear.
        if (i) m.RemoveObject(1);
        m.PlaceObject(r->id, 1);
        // Labels count from 1 and the loop from 0. The label must come before ShowFrame, which
        // closes the frame it belongs to.
        m.FrameLabel(L"__slide" + std::to_wstring(i + 1));
        m.ShowFrame();
    }
}

// The strings for variables are searched for literally in the player's output, so they must match
// its spelling of values. The empty movie has nothing to look at and tests only the writer and the
// readers.
const Sample kSamples[] = {
    {"empty", 550, 400, [](FMovie&, const rig::TempDir&) {}, {}, {}},
    {"shapes",
     400,
     300,
     BuildShapes,
     {{70, 45, {255, 0, 0}},
      {200, 70, {0, 160, 0}},
      {150, 70, {0, 0, 0}},      // the ellipse outline
      {23, 125, {255, 0, 0}},    // gradient start
      {117, 125, {0, 0, 255}},   // gradient end
      {35, 185, {128, 0, 128}},  // second figure, at the shape's origin
      {90, 185, {128, 0, 128}},  // first figure
      {60, 185, kWhite},         // between them
      {310, 160, {255, 140, 0}},
      {375, 225, kWhite},  // outside the mask
      {325, 45, {255, 127, 127}},
      {110, 260, {255, 255, 0}},
      {10, 10, kWhite},
      {390, 285, {0, 200, 200}}},
     {}},
    {"bitmaps",
     300,
     200,
     BuildBitmaps,
     {{22, 22, {255, 0, 0}},
      {47, 22, {0, 255, 0}},
      {22, 47, {0, 0, 255}},
      {47, 47, kWhite},
      {100, 30, {255, 127, 127}},
      {170, 30, {40, 80, 200}},
      {225, 30, {30, 170, 60}},
      {255, 30, kWhite},
      {12, 115, {0, 0, 0}},
      {17, 115, kWhite}},
     {}},
    {"scripts",
     200,
     150,
     BuildScripts,
     {{45, 45, {0, 0, 255}}},
     {R"("sum","value":10)", R"("branch","value":1)", R"("negated","value":true)", R"("product","value":42)",
      R"("v299","value":299)", R"("v0","value":0)",
      "\"joined\",\"value\":\"ab"
      "c\u00e9\"",
      R"("inited","value":1)"}},
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of Sample.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Sample& sample, std::ostream* os) {
    *os << sample.name;
}

class WriterMovies : public ::testing::TestWithParam<Sample> {};

TEST_P(WriterMovies, ReadersAcceptThemAndRufflePlaysThem) {
    if (!rig::Ready()) return;
    const Sample& sample = GetParam();
    rig::TempDir dir;
    // Both versions are written to this one path, so the file played after the loop is the version
    // 8 movie.
    const auto movie = dir / (std::string(sample.name) + ".swf");
    for (int version : {7, 8}) {
        FMovie m(version);
        sample.build(m, dir);
        const auto written = m.WriteFile(Utf8ToWide(movie.string()), sample.width * swf::kTwipsPerPixel,
                                         sample.height * swf::kTwipsPerPixel, 12);
        EXPECT_EQ(written.length, std::filesystem::file_size(movie));
        const auto check = rig::SwfCheck(movie);
        EXPECT_EQ(check.status, 0) << "version " << version << ": " << check.output;
    }
    if (sample.probes.empty() && sample.variables.empty()) return;

    std::string calls;
    for (const auto& v : sample.variables) {
        // Takes the name between the first two quotes: in "sum","value":10 the second quote is at
        // 4, so 3 characters from 1 on give sum.
        const std::string name = v.substr(1, v.find('"', 1) - 1);
        calls += " --call " + rig::Quote("GetVariable:" + name);
    }
    // Asked for apart from the list, since its value depends on how many frames have played by
    // then.
    if (!sample.variables.empty()) calls += " --call GetVariable:ticks";
    const auto png = dir / "shot.png";
    const auto shot = rig::SwfShot(movie, png, calls);
    ASSERT_EQ(shot.status, 0) << shot.output;
    // The frame count is 1 for all the movies played: their builders close one frame on the main
    // timeline, and the frames of a sprite do not count.
    EXPECT_NE(shot.output.find("\"width\":" + std::to_string(sample.width) + ",\"height\":" +
                               std::to_string(sample.height) + ",\"frameRate\":12,\"frameCount\":1"),
              std::string::npos)
        << shot.output;
    for (const auto& v : sample.variables)
        EXPECT_NE(shot.output.find(v), std::string::npos) << v << "\n" << shot.output;
    if (!sample.variables.empty()) {
        EXPECT_EQ(shot.output.find(R"("ticks","value":0)"), std::string::npos) << "the clip action never ran";
    }
    ExpectProbes(png, sample.name, sample.probes);
}

// The sample's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Samples, WriterMovies, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriterLabels, FrameLabelsReachEachFrame) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    const auto movie = dir / "labels.swf";
    FMovie m(8);
    BuildLabels(m, dir);
    m.WriteFile(Utf8ToWide(movie.string()), 2000, 2000, 12);
    // The second run of the checker happens only on failure, to fetch the text for the message.
    ASSERT_EQ(rig::SwfCheck(movie).status, 0) << rig::SwfCheck(movie).output;
    const Rgb expected[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Each round plays the movie from its start. The first makes no call and so sees the frame the
    // movie stops on by itself.
    for (int i = 0; i < 3; ++i) {
        const auto png = dir / ("label" + std::to_string(i) + ".png");
        // Frame 2 by its label, frame 3 by its 0-based number.
        const std::string call = i == 0 ? "" : i == 1 ? "--call TGotoLabel:__slide2" : "--call TGotoFrame:2";
        const auto shot = rig::SwfShot(movie, png, call);
        ASSERT_EQ(shot.status, 0) << shot.output;
        // The middle of the stage: 2000 twips are 100 px, and the square fills them all.
        const Rgb got = rig::Pixel(png, 50, 50);
        EXPECT_TRUE(rig::Near(got, expected[i], 8)) << "label " << i + 1 << ": " << rig::ToString(got);
    }
}

}  // namespace
