// Our player against Ruffle: the same frames of the same movies drawn by both, compared by
// the mean absolute difference per channel over the stage (at most 3) and the worst
// 16 x 16 block (at most 20), one test per movie.

#include <gtest/gtest.h>

#include <zlib.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/ShapeRecords.h"
#include "platform/swfplayer/tests/ShowMovies.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "support/StringConvert.h"
#include "swf/Bitmaps.h"
#include "swf/DisplayList.h"
#include "swf/Filters.h"
#include "swf/Font.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "swf/Placement.h"
#include "swf/Records.h"
#include "swf/Styles.h"
#include "swf/Text.h"
#include "tests/conformance/tests/FrameShots.h"
#include "tests/conformance/tests/Rig.h"
#include "tests/conformance/tests/SampleMovies.h"

namespace {

using namespace swf;
namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

using frameshots::Shot;

FTagDefineShape3* Ellipse(FMovie& m, int w, int h, std::unique_ptr<FFillStyle> fill, int lineWidth = 0,
                          FColor line = FColor()) {
    auto shape =
        std::make_unique<FTagDefineShape3>(FRect(-lineWidth, -lineWidth, w + lineWidth, h + lineWidth));
    const int f = shape->AddFillStyle(std::move(fill));
    const int l = lineWidth ? shape->AddLineStyle(static_cast<std::uint16_t>(lineWidth), line) : 0;
    shape->AddEllipse(FRect(0, 0, w, h), 0, static_cast<std::uint16_t>(f), static_cast<std::uint16_t>(l));
    shape->AddEnd();
    return m.AddDef(std::move(shape));
}

void BuildShapes(FMovie& m) {
    m.PlaceObject(samples::SolidRect(m, 2000, 1200, FColor(200, 30, 30))->id, 1, 200, 200);
    m.PlaceObject(Ellipse(m, 1600, 1600, std::make_unique<FFillStyleSolid>(FColor(30, 160, 60)), 80,
                          FColor(20, 20, 120))
                      ->id,
                  2, 2600, 300);
    // A translucent square turned 30 degrees over both, and a colour-transformed copy.
    FMatrix turned = FMatrix(1.0, 1.0, 2400, 1600);
    turned.Rotate(kPi / 6);
    m.PlaceObject(samples::SolidRect(m, 1000, 1000, FColor(40, 40, 220, 140))->id, 3, turned);
    m.PlaceObject(samples::SolidRect(m, 1200, 600, FColor(100, 100, 100))->id, 4,
                  FMatrix(1.0, 1.0, 400, 3000), FAlphaTransform(256, 128, 64, 256, 60, 20, 0, 0));
    m.ShowFrame();
}

void BuildGradients(FMovie& m) {
    FGradient g;
    g.Add(FGradRecord(0, FColor(255, 0, 0)));
    g.Add(FGradRecord(128, FColor(255, 255, 0, 200)));
    g.Add(FGradRecord(255, FColor(0, 0, 255)));
    // The gradient square (32,768 twips) scaled to 3,000 twips.
    const double s = 3000.0 / 32768;
    auto linear = std::make_unique<FTagDefineShape3>(FRect(0, 0, 3000, 1500));
    const int lf = linear->AddFillStyle(std::make_unique<FFillLinearGradient>(FMatrix(s, s, 1500, 750), g));
    linear->AddRectangle(0, 0, 3000, 1500, 0, static_cast<std::uint16_t>(lf), 0);
    m.PlaceObject(m.AddDef(std::move(linear))->id, 1, 200, 200);
    m.PlaceObject(Ellipse(m, 2000, 2000,
                          std::make_unique<FFillRadialGradient>(FMatrix(s * 0.7, s * 0.7, 1000, 1000), g))
                      ->id,
                  2, 3600, 200);
    m.ShowFrame();
}

void BuildBitmaps(FMovie& m, const std::vector<std::uint8_t>& jpeg) {
    auto& bytes = samples::Keep(jpeg);
    auto* bits = m.AddDefineBitsJPEG2(bytes.data(), bytes.size());  // 320 x 240
    auto photo = [&](std::uint16_t id, int pw, int ph, double scale, bool tiled, bool smooth) {
        const int w = static_cast<int>(pw * 20 * scale), h = static_cast<int>(ph * 20 * scale);
        auto shape = std::make_unique<FTagDefineShape3>(FRect(0, 0, tiled ? w * 2 : w, h));
        std::unique_ptr<FFillStyle> fill;
        if (tiled)
            fill = std::make_unique<FFillStyleTiledBitmap>(id, FMatrix(20 * scale, 20 * scale, 0, 0), smooth);
        else
            fill = std::make_unique<FFillStyleBitmap>(id, FMatrix(20 * scale, 20 * scale, 0, 0), smooth);
        const int f = shape->AddFillStyle(std::move(fill));
        shape->AddRectangle(0, 0, tiled ? w * 2 : w, h, 0, static_cast<std::uint16_t>(f), 0);
        return m.AddDef(std::move(shape))->id;
    };
    m.PlaceObject(photo(bits->id, 320, 240, 0.5, false, true), 1, 100, 100);
    m.PlaceObject(photo(bits->id, 320, 240, 0.25, true, false), 2, 3500, 100);
    // Alpha from a zlib plane: a horizontal ramp.
    auto& alpha = samples::Keep([] {
        std::vector<std::uint8_t> plane(320 * 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) plane[y * 320 + x] = static_cast<std::uint8_t>(x * 255 / 319);
        std::vector<std::uint8_t> z(plane.size() + 1024);
        uLongf len = static_cast<uLongf>(z.size());
        compress(z.data(), &len, plane.data(), static_cast<uLong>(plane.size()));
        z.resize(len);
        return z;
    }());
    auto* withAlpha = m.AddDefineBitsJPEG3(bytes.data(), bytes.size(), alpha.data(), alpha.size());
    m.PlaceObject(samples::SolidRect(m, 3200, 2400, FColor(0, 0, 0))->id, 3, 100, 2800);
    m.PlaceObject(photo(withAlpha->id, 320, 240, 0.5, false, true), 4, 100, 2800);
    // A lossless picture with alpha: four premultiplied pixels scaled up without smoothing.
    static const std::uint8_t pixels[] = {255, 255, 0, 0, 128, 0, 128, 0, 255, 0, 0, 255, 64, 64, 64, 64};
    auto* lossless = m.AddDef(std::make_unique<FTagDefineBitsLossless2>(5, 2, 2, 0, nullptr, pixels));
    auto shape = std::make_unique<FTagDefineShape3>(FRect(0, 0, 1600, 1600));
    const int f = shape->AddFillStyle(
        std::make_unique<FFillStyleBitmap>(lossless->id, FMatrix(800.0, 800.0, 0, 0), false));
    shape->AddRectangle(0, 0, 1600, 1600, 0, static_cast<std::uint16_t>(f), 0);
    m.PlaceObject(m.AddDef(std::move(shape))->id, 5, 3800, 2800);
    // A tinted photo: multipliers and offsets on every channel, alpha among them.
    auto* tinted = m.PlaceObject(photo(bits->id, 320, 240, 0.25, false, true), 6, 3600, 1440);
    tinted->colorTransform = FAlphaTransform(128, 256, 96, 200, 60, 0, -30, 0);
    tinted->flags |= FTagPlaceObject2::kHasColorTransform;
    m.ShowFrame();
}

void BuildText(FMovie& m) {
    auto* font = m.AddDefineFont2(L"Blocks", false, false, 800, 200, 0);
    auto square = std::make_unique<FShape>();
    square->AddPath({{0, -14000}, {14000, -14000}, {14000, 0}, {0, 0}}, {6, 2, 2, 3});
    font->AddGlyph('A', std::move(square), 800, 0, 700, -700, 0);
    auto bar = std::make_unique<FShape>();
    bar->AddPath({{2000, -20000}, {6000, -20000}, {6000, 4000}, {2000, 4000}}, {6, 2, 2, 3});
    font->AddGlyph('B', std::move(bar), 400, 100, 300, -1000, 200);
    auto field = std::make_unique<FTagDefineEditText>(FRect(0, 0, 4000, 1200), "text", font->id, 800,
                                                      FColor(0, 0, 160), 0x128);
    field->SetInitialText(L"ABAB BA");
    m.PlaceObject(m.AddDef(std::move(field))->id, 1, 400, 400);
    auto centred = std::make_unique<FTagDefineEditText>(FRect(0, 0, 4000, 1200), "caption", font->id, 600,
                                                        FColor(160, 0, 0), 0x128);
    centred->SetLayout(2, 0, 0, 0, 0);
    centred->SetInitialText(L"AB");
    m.PlaceObject(m.AddDef(std::move(centred))->id, 2, 400, 2000);
    m.ShowFrame();
}

// Fields laid out in an embedded font: wrapping at spaces, margins, first-line indent,
// leading, paragraphs from HTML with their own alignment and colours. (A line mixing font
// sizes is left out: Ruffle places the line after it lower than the sizes account for.)
void BuildTextLayout(FMovie& m) {
    auto* font = m.AddDefineFont2(L"Blocks", false, false, 800, 200, 0);
    auto square = std::make_unique<FShape>();
    square->AddPath({{0, -14000}, {14000, -14000}, {14000, 0}, {0, 0}}, {6, 2, 2, 3});
    font->AddGlyph('A', std::move(square), 800, 0, 700, -700, 0);
    auto bar = std::make_unique<FShape>();
    bar->AddPath({{2000, -20000}, {6000, -20000}, {6000, 4000}, {2000, 4000}}, {6, 2, 2, 3});
    font->AddGlyph('B', std::move(bar), 400, 100, 300, -1000, 200);
    const int wrapped = FTagDefineEditText::kOptWordWrap | FTagDefineEditText::kOptMultiline | 0x128;
    auto field =
        std::make_unique<FTagDefineEditText>(FRect(0, 0, 3000, 2400), "", font->id, 400, FColor(0, 0, 160),
                                             wrapped | FTagDefineEditText::kOptBorder);
    field->SetLayout(0, 200, 100, 300, 100);
    field->SetInitialText(L"ABAB BA ABBA BAB AB AAB BBA AB");
    m.PlaceObject(m.AddDef(std::move(field))->id, 1, 200, 200);
    auto html = std::make_unique<FTagDefineEditText>(FRect(0, 0, 3000, 2400), "", font->id, 400,
                                                     FColor(0, 0, 0), wrapped | FTagDefineEditText::kOptHTML);
    html->SetInitialText(
        L"<p align='center'>AB BA AB</p><p align='right'><font color='#00A000'>BAB</font> "
        L"<font color='#A00000'>AB</font> BA</p><p>AAA BBB AAA</p>");
    m.PlaceObject(m.AddDef(std::move(html))->id, 2, 3400, 200);
    m.ShowFrame();
}

void BuildFilters(FMovie& m) {
    auto* shadowed = m.PlaceObject(samples::SolidRect(m, 1200, 1200, FColor(255, 0, 0))->id, 1, 400, 400);
    shadowed->AddFilter(std::make_unique<FFilterDropShadow>(FColor(0, 0, 0, 255), 6.f, 6.f, float(kPi / 4),
                                                            8.f, 1.f, 1, false, false));
    auto* bevelled =
        m.PlaceObject(samples::SolidRect(m, 1200, 1200, FColor(128, 128, 128))->id, 2, 3000, 400);
    bevelled->AddFilter(std::make_unique<FFilterBevel>(FColor(255, 0, 0, 255), FColor(0, 0, 255, 255), 2.f,
                                                       2.f, float(kPi / 4), 4.f, 1.f, 1, true, false));
    m.ShowFrame();
}

void BuildMasks(FMovie& m, const std::vector<std::uint8_t>& jpeg) {
    auto& bytes = samples::Keep(jpeg);
    auto* bits = m.AddDefineBitsJPEG2(bytes.data(), bytes.size());
    auto shape = std::make_unique<FTagDefineShape3>(FRect(0, 0, 6400, 4800));
    const int f =
        shape->AddFillStyle(std::make_unique<FFillStyleBitmap>(bits->id, FMatrix(20.0, 20.0, 0, 0), true));
    shape->AddRectangle(0, 0, 6400, 4800, 0, static_cast<std::uint16_t>(f), 0);
    const auto photo = m.AddDef(std::move(shape))->id;
    auto ellipse = std::make_unique<FTagDefineShape3>(FRect(1000, 600, 4000, 3000));
    const int black = ellipse->AddSolidFill(FColor(0, 0, 0));
    ellipse->AddEllipse(FRect(1000, 600, 4000, 3000), 0, static_cast<std::uint16_t>(black), 0);
    ellipse->AddEnd();
    m.PlaceClipObject(*m.AddDef(std::move(ellipse)), 1, 3);
    m.PlaceObject(photo, 2, 0, 0);
    m.PlaceObject(samples::SolidRect(m, 800, 800, FColor(255, 255, 0))->id, 4, 200, 200);  // not masked
    m.ShowFrame();
}

// Filters and blend modes: one movie per case, each case a row of objects (50 x 50 pixels,
// 100 pixels apart) with the variants of one filter or mode. Ruffle draws gradient glows,
// gradient bevels and convolutions as if the filter were not there: the player's own
// tests check those against the filters they reduce to.
using Make = std::function<std::unique_ptr<FFilter>()>;

template <class F, class... Args>
Make Filter(Args... args) {
    return [=] { return std::unique_ptr<FFilter>(std::make_unique<F>(args...)); };
}

// A filter with its flag byte changed: set and cleared bits.
template <class F, class... Args>
Make Flagged(std::uint8_t set, std::uint8_t clear, Args... args) {
    return [=] {
        auto f = std::make_unique<F>(args...);
        f->flags = static_cast<std::uint8_t>((f->flags | set) & ~clear);
        return std::unique_ptr<FFilter>(std::move(f));
    };
}

struct FilterCase {
    const char* name;
    std::vector<Make> filters;  // one object each
};

const float kQuarter = float(kPi / 4);

const std::vector<FilterCase>& FilterCases() {
    static const std::vector<FilterCase> cases = {
        {"blur",
         {Filter<FFilterBlur>(8.f, 4.f, 1), Filter<FFilterBlur>(10.f, 10.f, 3),
          Filter<FFilterBlur>(3.5f, 3.5f, 2)}},
        {"drop shadow",
         {Filter<FFilterDropShadow>(FColor(0, 0, 0, 200), 6.f, 6.f, kQuarter, 8.f, 1.f, 1, false, false),
          Filter<FFilterDropShadow>(FColor(0, 0, 80, 255), 8.f, 8.f, kQuarter, 4.f, 1.f, 2, true, false),
          Filter<FFilterDropShadow>(FColor(0, 0, 0, 255), 4.f, 4.f, 2.f, 10.f, 2.f, 1, false, true),
          Flagged<FFilterDropShadow>(0, 0x20, FColor(0, 0, 0, 255), 6.f, 6.f, kQuarter, 6.f, 1.f, 3, false,
                                     false)}},
        {"glow",
         {Filter<FFilterGlow>(FColor(0, 200, 0, 255), 12.f, 12.f, 2.f, 2, false, false),
          Filter<FFilterGlow>(FColor(255, 255, 0, 255), 10.f, 10.f, 1.f, 1, true, false),
          Filter<FFilterGlow>(FColor(0, 0, 255, 255), 8.f, 8.f, 1.f, 3, false, true)}},
        {"bevel",
         {Filter<FFilterBevel>(FColor(0, 0, 0, 255), FColor(255, 255, 255, 255), 6.f, 6.f, kQuarter, 4.f, 1.f,
                               1, true, false),
          Filter<FFilterBevel>(FColor(0, 0, 128, 255), FColor(255, 255, 0, 255), 8.f, 8.f, kQuarter, 6.f, 2.f,
                               2, false, false),
          Flagged<FFilterBevel>(0x10, 0, FColor(0, 0, 0, 255), FColor(255, 255, 255, 255), 6.f, 6.f, 2.f, 5.f,
                                1.f, 1, false, false)}},
        {"colour matrix",
         {Filter<FFilterColorMatrix>(std::array<float, 20>{
              0.3f, 0.59f, 0.11f, 0, 0, 0.3f, 0.59f, 0.11f, 0, 0, 0.3f, 0.59f, 0.11f, 0, 0, 0, 0, 0, 1, 0}),
          Filter<FFilterColorMatrix>(
              std::array<float, 20>{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 40, 0, 0, 0, 0.5f, 0})}},
    };
    return cases;
}

// A red square with a blue disc on it, 50 x 50 pixels.
std::uint16_t Badge(FMovie& m) {
    auto shape = std::make_unique<FTagDefineShape3>(FRect(0, 0, 1000, 1000));
    const int red = shape->AddSolidFill(FColor(220, 40, 40));
    const int blue = shape->AddSolidFill(FColor(40, 60, 220));
    shape->AddRectangle(0, 0, 1000, 1000, 0, static_cast<std::uint16_t>(red), 0);
    shape->AddEllipse(FRect(250, 250, 750, 750), 0, static_cast<std::uint16_t>(blue), 0);
    shape->AddEnd();
    return m.AddDef(std::move(shape))->id;
}

void BuildFilterCase(FMovie& m, const FilterCase& c) {
    const std::uint16_t badge = Badge(m);
    for (std::size_t i = 0; i < c.filters.size(); ++i)
        m.PlaceObject(badge, static_cast<std::uint16_t>(i + 1), int(600 + 2000 * i), 600)
            ->AddFilter(c.filters[i]());
    m.ShowFrame();
}

// Black lines one pixel wide, blurred at widths 4, 5 and 8 and qualities 1 to 3: how far
// each blur reaches and how it fades at its edges.
void BuildBlurredLines(FMovie& m) {
    const auto line = samples::SolidRect(m, 20, 1200, FColor(0, 0, 0))->id;
    std::uint16_t depth = 1;
    for (const float blur : {4.f, 5.f, 8.f})
        for (int quality = 1; quality <= 3; ++quality, ++depth)
            m.PlaceObject(line, depth, (20 + 30 * depth) * 20, 400)
                ->AddFilter(std::make_unique<FFilterBlur>(blur, blur, quality));
    m.ShowFrame();
}

// Knockout and inner variants on badges at half alpha: the object's colour transform acts
// on its filtered picture, so knockout leaves nothing of the object.
void BuildFadedFilters(FMovie& m) {
    const std::uint16_t badge = Badge(m);
    const Make filters[] = {
        Filter<FFilterGlow>(FColor(0, 0, 255, 255), 8.f, 8.f, 1.f, 2, false, true),
        Filter<FFilterGlow>(FColor(0, 0, 255, 255), 8.f, 8.f, 1.f, 2, true, false),
        Filter<FFilterDropShadow>(FColor(0, 0, 0, 255), 6.f, 6.f, kQuarter, 5.f, 1.f, 1, false, true),
        Filter<FFilterDropShadow>(FColor(0, 0, 0, 255), 6.f, 6.f, kQuarter, 5.f, 1.f, 1, true, true),
        Filter<FFilterBevel>(FColor(0, 0, 0, 255), FColor(255, 255, 255, 255), 6.f, 6.f, kQuarter, 4.f, 1.f, 1,
                             false, true),
    };
    std::uint16_t depth = 1;
    for (const Make& filter : filters) {
        auto* placed = m.PlaceObject(badge, depth, 600 + 1600 * (depth - 1), 600);
        placed->colorTransform = FAlphaTransform(256, 256, 256, 128, 0, 0, 0, 0);
        placed->flags |= FTagPlaceObject2::kHasColorTransform;
        placed->AddFilter(filter());
        ++depth;
    }
    m.ShowFrame();
}

// Blend modes (placement values 3 multiply ... 14 hard light, but 11 and 12), one cell
// each, 140 x 100 pixels in rows of five: a half transparent orange disc over a white, grey
// and dark blue backdrop.
void BuildBlendCases(FMovie& m, const std::vector<std::uint8_t>& modes) {
    const auto white = samples::SolidRect(m, 800, 1600, FColor(255, 255, 255))->id;
    const auto grey = samples::SolidRect(m, 800, 1600, FColor(128, 128, 128))->id;
    const auto blue = samples::SolidRect(m, 800, 1600, FColor(20, 40, 120))->id;
    const auto disc = Ellipse(m, 2000, 1200, std::make_unique<FFillStyleSolid>(FColor(255, 140, 0, 180)))->id;
    std::uint16_t depth = 1;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const int x = int(i % 5) * 2800, y = int(i / 5) * 2000;
        m.PlaceObject(white, depth++, x + 200, y + 200);
        m.PlaceObject(grey, depth++, x + 1000, y + 200);
        m.PlaceObject(blue, depth++, x + 1800, y + 200);
        m.PlaceObject(disc, depth++, x + 400, y + 400)->SetBlendMode(modes[i]);
    }
    m.ShowFrame();
}

// Layer and erase act on a clip drawn as a group: a clip at 60 % opacity holding two
// overlapping shapes, the upper one drawn with the mode (normal for layer itself); one
// cell of 160 x 130 pixels each. (Ruffle's alpha mode draws the group in one movie and
// leaves it out in another: the player's own tests check alpha.)
void BuildGroupCases(FMovie& m) {
    const auto bar = samples::SolidRect(m, 2800, 400, FColor(0, 0, 0))->id;
    const auto lower = samples::SolidRect(m, 1200, 1200, FColor(0, 120, 255))->id;
    const auto upper = Ellipse(m, 1200, 1200, std::make_unique<FFillStyleSolid>(FColor(255, 0, 0, 128)))->id;
    std::uint16_t depth = 1;
    int x = 0;
    for (std::uint8_t mode : {2, 12}) {
        auto sprite = std::make_unique<FSprite>();
        sprite->PlaceObject(lower, 1, 0, 0);
        auto* top = sprite->PlaceObject(upper, 2, 600, 600);
        if (mode != 2) top->SetBlendMode(mode);
        sprite->ShowFrame();
        const auto id = m.AddDef(std::move(sprite))->id;
        m.PlaceObject(bar, depth++, x + 100, 900);
        auto* group = m.PlaceObject(id, depth++, x + 400, 200);
        group->colorTransform = FAlphaTransform(256, 256, 256, 160, 0, 0, 0, 0);
        group->flags |= FTagPlaceObject2::kHasColorTransform;
        group->SetBlendMode(2);
        x += 3200;
    }
    m.ShowFrame();
}

// Cached pictures: a clip at a fractional place drawn at whole pixels, one with an opaque
// background; a clip scaled up with a blur (the blur is in stage pixels).
void BuildCachedCase(FMovie& m) {
    const std::uint16_t badge = Badge(m);
    m.PlaceObject(badge, 1, 610, 610)->SetCacheAsBitmap();
    auto* backed = m.PlaceObject(
        Ellipse(m, 1000, 800, std::make_unique<FFillStyleSolid>(FColor(0, 150, 0)))->id, 2, 2600, 600);
    backed->SetCacheAsBitmap();
    backed->SetOpaqueBackground(FColor(250, 220, 120, 255));
    m.PlaceObject(badge, 3, FMatrix(2.0, 1.0, 4200, 600))
        ->AddFilter(std::make_unique<FFilterBlur>(6.f, 6.f, 1));
    m.ShowFrame();
}

// Version 8 shape tags written by hand (ShapeRecords.h), each placed by its id.
void PlaceRaw(FMovie& m, int code, std::vector<std::uint8_t> body, std::uint16_t depth, const FMatrix& at) {
    const std::uint16_t id = static_cast<std::uint16_t>(body[0] | (body[1] << 8));
    m.Add(std::make_unique<testmovies::RawTag>(code, std::move(body)));
    m.PlaceObject(id, depth, at);
}

testmovies::GradientSpec Ramp(int type, int side, std::vector<std::pair<std::uint8_t, FColor>> stops,
                              int centreX, int centreY) {
    testmovies::GradientSpec g;
    g.type = type;
    g.matrix = FMatrix(side / 32768.0, side / 32768.0, centreX, centreY);
    g.stops = std::move(stops);
    return g;
}

std::vector<std::pair<int, int>> Box(int x, int y, int w, int h) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// Gradients: mixed in linear light, radial with a focal point, stops sharing a ratio, a
// gradient line; each beside its plain twin where it has one.
void BuildShape4Gradients(FMovie& m) {
    const FColor red(255, 0, 0), blue(0, 0, 255), green(0, 160, 0), yellow(255, 220, 0);
    std::uint16_t id = 1;
    auto fill = [&](testmovies::GradientSpec g, int w, int h, int x, int y) {
        testmovies::FillSpec f;
        f.gradient = std::move(g);
        PlaceRaw(m, 83,
                 testmovies::DefineShape4(id, FRect(0, 0, w, h), {f}, {}, {{Box(0, 0, w, h), 1}}),
                 id, FMatrix(x, y));
        ++id;
    };
    auto linearLight = Ramp(0x10, 3000, {{0, red}, {255, blue}}, 1500, 500);
    linearLight.interpolation = 1;
    fill(Ramp(0x10, 3000, {{0, red}, {255, blue}}, 1500, 500), 3000, 1000, 200, 200);
    fill(linearLight, 3000, 1000, 200, 1300);
    fill(Ramp(0x10, 3000, {{0, red}, {128, red}, {128, blue}, {200, green}, {200, yellow}}, 1500, 500), 3000,
         1000, 200, 2400);
    auto focal = Ramp(0x13, 2400, {{0, yellow}, {255, blue}}, 1200, 1200);
    focal.focal = 0.6f;
    fill(focal, 2400, 2400, 3600, 200);
    testmovies::LineSpec line;
    line.width = 200;
    line.gradient = Ramp(0x10, 1800, {{0, red}, {255, blue}}, 900, 500);
    PlaceRaw(m, 83,
             testmovies::DefineShape4(id, FRect(-100, -100, 1900, 1100), {}, {line},
                                      {{{{0, 0}, {900, 1000}, {1800, 0}}, 0, 1, false}}),
             id, FMatrix(6400, 400));
}

// Lines: each cap and join (a miter cut at its limit among them), a line under a placement
// stretched three times across, and two squares filled under the non-zero rule. (Lines
// kept from scaling are the player's own tests: Ruffle scales the one kept from the
// horizontal scale, and the one kept from both, as if nothing kept them.)
void BuildShape4Lines(FMovie& m) {
    std::uint16_t id = 1;
    std::vector<testmovies::LineSpec> ends(4);
    const int caps[] = {1, 2, 0, 1}, joins[] = {2, 1, 0, 2};
    const float miters[] = {3, 3, 3, 1.5f};
    std::vector<testmovies::PolygonSpec> vees;
    for (int i = 0; i < 4; ++i) {
        ends[i].width = 240;
        ends[i].color = FColor(20, 20, 120);
        ends[i].cap = caps[i];
        ends[i].join = joins[i];
        ends[i].miter = miters[i];
        const int x = 1600 * i;
        vees.push_back({{{x, 0}, {x + 600, 1200}, {x + 1200, 0}}, 0, i + 1, false});
    }
    PlaceRaw(m, 83, testmovies::DefineShape4(id, FRect(-400, -400, 6400, 1800), {}, ends, vees), id,
             FMatrix(600, 600));
    ++id;
    testmovies::LineSpec thin;
    thin.width = 60;
    thin.color = FColor(160, 0, 0);
    PlaceRaw(m, 83,
             testmovies::DefineShape4(id, FRect(-100, -100, 700, 700), {}, {thin},
                                      {{{{0, 0}, {0, 600}, {600, 600}}, 0, 1, false}}),
             id, FMatrix(3.0, 1.0, 400, 2400));
    ++id;
    const testmovies::PolygonSpec first{Box(0, 0, 1000, 1000), 1}, second{Box(500, 500, 1000, 1000), 1};
    PlaceRaw(m, 83,
             testmovies::DefineShape4(id, FRect(0, 0, 1500, 1500), {{FColor(0, 120, 0)}}, {}, {first, second}, true),
             id, FMatrix(6600, 2200));
}

// A morph from a square to a turned, stretched one, red to blue, placed at five ratios.
void BuildMorphs(FMovie& m) {
    m.Add(std::make_unique<testmovies::RawTag>(
        46, testmovies::DefineMorphShape(1, FRect(-600, -400, 1600, 1400), Box(0, 0, 1000, 1000),
                                         {{500, -300}, {1500, 500}, {500, 1300}, {-500, 500}}, FColor(255, 0, 0),
                                         FColor(0, 0, 255))));
    for (int i = 0; i < 5; ++i) {
        swf::FOutputStream place;
        place.WriteU8(0x16);  // ratio, matrix, character
        place.WriteU16(static_cast<std::uint32_t>(i + 1));
        place.WriteU16(1);
        FMatrix(800 + 1700 * i, 700).Write(place);
        place.WriteU16(static_cast<std::uint32_t>(std::min(65535, i * 16384)));
        m.Add(std::make_unique<testmovies::RawTag>(26, place.GetContent()));
    }
    m.ShowFrame();
}

// A clip whose child has a glow, cached as a bitmap, beside the same clip not cached.
void BuildCachedGlowChild(FMovie& m) {
    auto sprite = std::make_unique<FSprite>();
    sprite->PlaceObject(Badge(m), 1, 0, 0)
        ->AddFilter(std::make_unique<FFilterGlow>(FColor(0, 200, 0, 255), 10.f, 10.f, 2.f, 2, false, false));
    sprite->ShowFrame();
    const std::uint16_t clip = m.AddDef(std::move(sprite))->id;
    m.PlaceObject(clip, 1, 600, 600)->SetCacheAsBitmap();
    m.PlaceObject(clip, 2, 2600, 600);
    m.ShowFrame();
}

// A PlaceObject2 written field by field, each field only when given: move (what is at the
// depth), character, matrix, colour transform, ratio, clip depth.
struct Place2 {
    int depth;
    bool move = false;
    std::optional<std::uint16_t> character = {};
    std::optional<FMatrix> matrix = {};
    std::optional<FAlphaTransform> color = {};
    std::optional<int> ratio = {}, clipDepth = {};
};

void Add(FMovie& m, const Place2& p) {
    swf::FOutputStream place;
    place.WriteU8((p.move ? 1 : 0) | (p.character ? 2 : 0) | (p.matrix ? 4 : 0) | (p.color ? 8 : 0) |
                  (p.ratio ? 16 : 0) | (p.clipDepth ? 64 : 0));
    place.WriteU16(static_cast<std::uint32_t>(p.depth));
    if (p.character) place.WriteU16(*p.character);
    if (p.matrix) p.matrix->Write(place);
    if (p.color) p.color->Write(place);
    if (p.ratio) place.WriteU16(static_cast<std::uint32_t>(*p.ratio));
    if (p.clipDepth) place.WriteU16(static_cast<std::uint32_t>(*p.clipDepth));
    m.Add(std::make_unique<testmovies::RawTag>(26, place.GetContent()));
}

// Frame by frame: characters replaced at their depths (keeping the matrix and colour
// transform they were not given), a morph's ratio moved and another morph put in its place
// with a ratio, a clip layer masking the depths up to its clip depth, replaced,
// removed and placed again over fewer depths. The movie of shot k plays until its frame k
// stops it: a goto past several frames would merge their tags, which this is not about.
void BuildPlacements(FMovie& m, int stopAt) {
    const std::uint16_t red = samples::SolidRect(m, 1000, 600, FColor(220, 30, 30))->id;
    const std::uint16_t blue = samples::SolidRect(m, 600, 1000, FColor(30, 30, 220))->id;
    const std::uint16_t green = samples::SolidRect(m, 2400, 2400, FColor(30, 170, 60))->id;
    const std::uint16_t yellow = samples::SolidRect(m, 1400, 1400, FColor(240, 200, 20))->id;
    const std::uint16_t gray = samples::SolidRect(m, 1200, 1000, FColor(120, 120, 120))->id;
    const std::uint16_t square = samples::SolidRect(m, 1600, 1600, FColor(0, 0, 0))->id;
    const std::uint16_t round = Ellipse(m, 2000, 1400, std::make_unique<FFillStyleSolid>(FColor(0, 0, 0)))->id;
    // Defined last: raw, with the next id the movie has not given.
    const auto morph = static_cast<std::uint16_t>(m.LastId() + 1);
    m.Add(std::make_unique<testmovies::RawTag>(
        46, testmovies::DefineMorphShape(morph, FRect(-600, -400, 1600, 1400), Box(0, 0, 1000, 1000),
                                         {{500, -300}, {1500, 500}, {500, 1300}, {-500, 500}},
                                         FColor(255, 0, 0), FColor(0, 0, 255))));
    const auto morph2 = static_cast<std::uint16_t>(morph + 1);
    m.Add(std::make_unique<testmovies::RawTag>(
        46, testmovies::DefineMorphShape(morph2, FRect(0, -200, 1800, 1000), Box(0, 0, 1200, 600),
                                         {{0, -200}, {1800, 300}, {1200, 1000}, {0, 600}}, FColor(0, 160, 60),
                                         FColor(240, 200, 20))));
    int frame = 0;
    auto show = [&] {
        if (++frame == stopAt) m.Add(std::make_unique<testmovies::RawTag>(12, std::vector<std::uint8_t>{0x07, 0}));
        m.ShowFrame();
    };
    const FAlphaTransform tint(256, 160, 160, 256, 0, 40, 0, 0);
    Add(m, {1, false, red, FMatrix(1.5, 1.0, 400, 300), tint});
    Add(m, {2, false, morph, FMatrix(1300, 3000), {}, 0});
    Add(m, {3, false, square, FMatrix(3000, 400), {}, {}, 5});
    Add(m, {4, false, green, FMatrix(2600, 200)});
    Add(m, {5, false, yellow, FMatrix(3800, 1400)});
    Add(m, {6, false, gray, FMatrix(4400, 2900)});
    show();
    Add(m, {1, true, blue});
    Add(m, {2, true, {}, {}, {}, 32768});
    Add(m, {3, true, round});
    show();
    m.Add(std::make_unique<testmovies::RawTag>(28, std::vector<std::uint8_t>{3, 0}));
    Add(m, {1, true, red, {}, FAlphaTransform(128, 256, 256, 256, 0, 0, 100, 0)});
    Add(m, {2, true, morph2, {}, {}, 16384});
    show();
    Add(m, {3, false, square, FMatrix(3400, 800), {}, {}, 4});
    show();
}

std::vector<Shot> WritePlacements(const fs::path& dir) {
    std::vector<Shot> shots;
    for (int frame = 1; frame <= 4; ++frame) {
        FMovie m(8);
        BuildPlacements(m, frame);
        const fs::path path = dir / ("placements" + std::to_string(frame) + ".swf");
        m.WriteFile(Utf8ToWide(path.string()), 300 * 20, 220 * 20, 12);
        shots.push_back({"placements frame " + std::to_string(frame), path, 0});
    }
    return shots;
}

// A movie of the comparison (a test of its own, so that ctest runs them side by side): its
// name, and what writes it into a folder and names its shots.
struct MovieCase {
    std::string name;
    std::function<std::vector<Shot>(const fs::path& dir)> write;
};

// Names the case in test listings (ctest's names too).
void PrintTo(const MovieCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<std::uint8_t> SamplePicture(const char* name) {
    return samples::ReadFile(std::string(TREVOLT_SOURCE_ROOT) + "/resources/sample/pics2swf-" + name +
                             ".jpg");
}

// One movie of one frame, shot once.
MovieCase OneFrame(std::string name, int w, int h, std::function<void(FMovie&)> build,
                   std::string renderer = "webgl") {
    return {name, [=](const fs::path& dir) {
                FMovie m(8);
                build(m);
                const fs::path path = dir / (name + ".swf");
                m.WriteFile(Utf8ToWide(path.string()), w * 20, h * 20, 12);
                return std::vector<Shot>{{name, path, 1, renderer}};
            }};
}

// pics2swf: one frame per picture.
std::vector<Shot> WritePics2Swf(const fs::path& dir) {
    const fs::path pics = dir / "pics.swf";
    const std::string sample = std::string(TREVOLT_SOURCE_ROOT) + "/resources/sample/pics2swf-";
    const auto made = rig::Shell(rig::Quote(PICS2SWF) + " -o " + rig::Quote(pics.string()) + " -s 320x240 " +
                                 rig::Quote(sample + "sunset.jpg") + " " + rig::Quote(sample + "plasma.jpg") +
                                 " " + rig::Quote(sample + "circle.jpg"));
    EXPECT_EQ(made.status, 0) << made.output;
    std::vector<Shot> shots;
    for (int f = 1; f <= 3; ++f) shots.push_back({"pics2swf frame " + std::to_string(f), pics, f});
    return shots;
}

// A show shaped like the builder's: every slide label and the middle of every fade.
std::vector<Shot> WriteShow(const fs::path& dir) {
    testmovies::ShowLayout layout;
    layout.width = 480;
    layout.height = 270;
    layout.transitionFrames = 8;
    layout.displayFrames = 10;
    const auto show = testmovies::SlideShow(
        {SamplePicture("sunset"), SamplePicture("plasma"), SamplePicture("circle")}, layout);
    const fs::path path = dir / "show.swf";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(show.movie.data()),
               static_cast<std::streamsize>(show.movie.size()));
    std::vector<Shot> shots;
    for (int f : show.slideFrames) shots.push_back({"show slide frame " + std::to_string(f), path, f + 1});
    for (int f : show.midTransitionFrames)
        shots.push_back({"show fade frame " + std::to_string(f), path, f + 1});
    shots.push_back({"show zoomed", path, show.slideFrames[1] + layout.displayFrames});
    return shots;
}

std::vector<MovieCase> Cases() {
    std::vector<MovieCase> cases = {
        OneFrame("shapes", 240, 200, BuildShapes),
        OneFrame("gradients", 300, 140, BuildGradients),
        OneFrame("bitmaps", 300, 280, [](FMovie& m) { BuildBitmaps(m, SamplePicture("circle")); }),
        OneFrame("text", 240, 160, BuildText),
        OneFrame("textlayout", 340, 140, BuildTextLayout),
        OneFrame("filters", 250, 120, BuildFilters, "wgpu-webgl"),
        OneFrame("masks", 320, 240, [](FMovie& m) { BuildMasks(m, SamplePicture("circle")); }),
    };
    for (const FilterCase& c : FilterCases()) {
        std::string name = std::string("filter_") + c.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        cases.push_back(OneFrame(
            name, 400, 100, [&c](FMovie& m) { BuildFilterCase(m, c); }, "wgpu-webgl"));
    }
    cases.push_back(OneFrame("filter_blurred_lines", 320, 100, BuildBlurredLines, "wgpu-webgl"));
    cases.push_back(OneFrame("filter_faded", 420, 100, BuildFadedFilters, "wgpu-webgl"));
    cases.push_back(OneFrame(
        "blend", 700, 200,
        [](FMovie& m) {
            BuildBlendCases(m, {3, 4, 5, 6, 7, 8, 9, 10, 13, 14});
        },
        "wgpu-webgl"));
    cases.push_back(OneFrame("group", 320, 130, BuildGroupCases, "wgpu-webgl"));
    cases.push_back(OneFrame("cached", 360, 100, BuildCachedCase, "wgpu-webgl"));
    cases.push_back(OneFrame("cached_glow_child", 200, 100, BuildCachedGlowChild, "wgpu-webgl"));
    cases.push_back(OneFrame("shape4_gradients", 420, 180, [](FMovie& m) {
        BuildShape4Gradients(m);
        m.ShowFrame();
    }));
    cases.push_back(OneFrame("shape4_lines", 420, 200, [](FMovie& m) {
        BuildShape4Lines(m);
        m.ShowFrame();
    }));
    cases.push_back(OneFrame("morphs", 440, 100, BuildMorphs));
    cases.push_back({"placements", WritePlacements});
    cases.push_back({"pics2swf", WritePics2Swf});
    cases.push_back({"show", WriteShow});
    return cases;
}

QImage OurFrame(const Shot& shot) {
    swfplayer::Player player;
    player.Load(shot.movie.string());
    player.Step();
    // Frame 0: as the movie plays until it stops.
    if (shot.frame == 0) return testmovies::Frame(player, 8);
    player.GotoFrame(shot.frame - 1, false);
    return testmovies::Frame(player);
}

// Ruffle's pictures come from the folder PLAYER_FRAMES_RUFFLE_CACHE when it has them (one
// Chromium launch for every case, frames-cache); a case shoots them itself otherwise.
// With PLAYER_FRAMES_COLLECT a case only writes its movie and its jobs into that folder for
// frames-cache. SWFPLAYER_KEEP=DIR keeps both pictures of every frame there.
class PlayerAgainstRuffle : public ::testing::TestWithParam<MovieCase> {};

TEST_P(PlayerAgainstRuffle, FramesAgree) {
    const MovieCase& c = GetParam();
    if (const char* collect = std::getenv("PLAYER_FRAMES_COLLECT")) {
        const fs::path dir = fs::path(collect) / c.name;
        fs::create_directories(dir);
        const std::vector<Shot> shots = c.write(dir);
        std::ofstream jobs(dir / "jobs.lines");
        for (std::size_t i = 0; i < shots.size(); ++i)
            jobs << frameshots::Job(shots[i], dir / ("ruffle" + std::to_string(i) + ".png"), 500) << "\n";
        return;
    }
    if (!rig::Ready()) return;
    rig::TempDir temp;
    const std::vector<Shot> all = c.write(temp.Path());
    // Written by the same code, the collecting run's movies are these.
    const char* cache = std::getenv("PLAYER_FRAMES_RUFFLE_CACHE");
    std::vector<fs::path> theirs(all.size());
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (cache) theirs[i] = fs::path(cache) / c.name / ("ruffle" + std::to_string(i) + ".png");
        if (!cache || !fs::exists(theirs[i])) missing.push_back(i);
    }
    auto shoot = [&](const std::vector<std::size_t>& which, int wait) {
        std::vector<Shot> some;
        std::vector<fs::path> outs;
        for (std::size_t i : which) {
            some.push_back(all[i]);
            outs.push_back(theirs[i] =
                               temp / ("ruffle" + std::to_string(i) + "-" + std::to_string(wait) + ".png"));
        }
        const auto run = frameshots::Shoot(some, outs, wait, temp.Path());
        EXPECT_EQ(run.status, 0) << run.output;
    };
    if (!missing.empty()) shoot(missing, 500);
    auto compare = [&](std::size_t i) {
        const QImage ours = OurFrame(all[i]);
        const QImage ruffle(theirs[i].c_str());
        if (const char* keep = std::getenv("SWFPLAYER_KEEP")) {
            fs::copy_file(all[i].movie, fs::path(keep) / all[i].movie.filename(),
                          fs::copy_options::overwrite_existing);
            ours.save(QString("%1/%2-%3-ours.png").arg(keep, QString::fromStdString(c.name)).arg(i));
            ruffle.save(QString("%1/%2-%3-ruffle.png").arg(keep, QString::fromStdString(c.name)).arg(i));
        }
        return frameshots::Compare(ours, ruffle);
    };
    // A loaded machine can keep Ruffle from running a frame's goto in time: a shot that
    // differs is taken once more with a longer wait before it counts.
    std::vector<std::size_t> again;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!frameshots::Agree(compare(i))) again.push_back(i);
    if (!again.empty()) shoot(again, 2500);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const testmovies::Difference d = compare(i);
        frameshots::ExpectAgree(all[i].name, d);
        if (frameshots::Agree(d)) continue;
        // Says whether Ruffle showed another frame of the movie rather than drawing this one apart.
        const QImage ruffle(theirs[i].c_str());
        for (std::size_t j = 0; j < all.size(); ++j)
            if (j != i && all[j].movie == all[i].movie &&
                frameshots::Agree(frameshots::Compare(OurFrame(all[j]), ruffle)))
                std::printf("  Ruffle's picture of %s is ours of %s\n", all[i].name.c_str(),
                            all[j].name.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Movies, PlayerAgainstRuffle, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<MovieCase>& info) { return info.param.name; });

// On a slow machine Ruffle has read only the first frame of pics2swf's movie when that frame
// runs: the shot of frame 2 waits until Ruffle has read it, rather than showing frame 1.
TEST(FrameShotsInRuffle, AFrameNotReadYetIsShownOnceRead) {
    if (std::getenv("PLAYER_FRAMES_COLLECT") || !rig::Ready()) return;  // shoots for itself, never cached
    rig::TempDir temp;
    Shot shot = WritePics2Swf(temp.Path()).at(1);
    shot.slowdown = 10;
    const fs::path theirs = temp / "ruffle.png";
    const auto run = frameshots::Shoot({shot}, {theirs}, 500, temp.Path());
    ASSERT_EQ(run.status, 0) << run.output;
    frameshots::ExpectAgree(shot.name + " slowed",
                            frameshots::Compare(OurFrame(shot), QImage(theirs.c_str())));
}

}  // namespace
