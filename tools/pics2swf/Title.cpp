/*
 * Embeds the distinct characters of a string as glyph shapes and adds an edit-text field that
 * draws with them. AddTitle opens the font at a large em, passes each character's glyph through
 * GlyphShape, then sizes the field from the same font's metrics. The font definition has to be
 * added before the field, which refers to it by id.
 */
#include "tools/pics2swf/Title.h"

#include <QTransform>

#include <cmath>
#include <set>
#include <stdexcept>

#include "Libraries/mfcgdi/text/GdiPath.h"
#include "platform/text/Font.h"
#include "support/StringConvert.h"
#include "swf/Font.h"
#include "swf/Movie.h"
#include "swf/Shape.h"
#include "swf/Text.h"

namespace {

// Outlines are taken at an em of 1,024 pixels: times 20 that is DefineFont3's em square.
constexpr int kEm = 1024;
constexpr int kFontUnitsPerPixel = 20;

// Returns the outline as a shape and sets bounds to its box, both in 1/20 of a pixel at the
// 1,024-pixel em, which spans 20,480 units.
std::unique_ptr<swf::FShape> GlyphShape(const text::FontInstance& font, std::uint32_t glyph,
                                        swf::FRect& bounds) {
    auto shape = std::make_unique<swf::FShape>();
    const QPainterPath outline =
        QTransform::fromScale(kFontUnitsPerPixel, kFontUnitsPerPixel).map(font.GlyphOutline(glyph));
    GdiPath path;
    if (!path.GetFromPath(outline)) {  // a blank glyph such as the space
        // Even an empty shape needs its end record.
        shape->AddEnd();
        bounds = swf::FRect(0, 0, 0, 0);
        return shape;
    }
    std::vector<std::pair<int, int>> points;
    points.reserve(path.points.size());
    for (const POINT& p : path.points) points.emplace_back(p.x, p.y);
    bounds = shape->AddPath(points, std::vector<std::uint8_t>(path.types.begin(), path.types.end()));
    return shape;
}

}  // namespace

Title AddTitle(swf::FMovie& movie, const std::wstring& text, const std::wstring& family, int pixelSize,
               int width) {
    for (wchar_t c : text)
        if (static_cast<std::uint32_t>(c) > 0xFFFF)
            throw std::runtime_error("title characters beyond U+FFFF cannot be embedded");
    // A negative height asks for that em height; a positive one would mean the cell height, and
    // the outlines would come out at another scale.
    const HFONT font = CreateFontW(-kEm, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS,
                                   CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH, family.c_str());
    if (!font) throw std::runtime_error("no font for \"" + WideToUtf8(family) + "\"");
    const TEXTMETRICW& m = font->Metrics();
    auto* swfFont =
        movie.AddDefineFont2(font->Family(), false, false, m.tmAscent, m.tmDescent, m.tmExternalLeading);
    // The set drops duplicates and sorts by character code, so "hello" adds e, h, l, o in that
    // order.
    for (wchar_t c : std::set<wchar_t>(text.begin(), text.end())) {
        const std::uint32_t glyph = font->GlyphOf(static_cast<char32_t>(c));
        swf::FRect b;
        auto shape = GlyphShape(*font, glyph, b);
        // The advance is in 1/64 pixel: 37,000 becomes 578.125 and rounds to 578 pixels at the
        // 1,024 em.
        const int advance = static_cast<int>(std::lround(font->GlyphAdvance64(glyph) / 64.0));
        swfFont->AddGlyph(static_cast<std::uint16_t>(c), std::move(shape), advance, b.xmin, b.xmax, b.ymin,
                          b.ymax);
    }
    // Room for ascent and descent at the stage size, and the field's 2-pixel gutters.
    const int height = static_cast<int>(std::ceil(double(pixelSize) * (m.tmAscent + m.tmDescent) / kEm)) + 4;
    auto field = std::make_unique<swf::FTagDefineEditText>(
        swf::FRect(0, 0, width * swf::kTwipsPerPixel, height * swf::kTwipsPerPixel), "text", swfFont->id,
        static_cast<std::uint16_t>(pixelSize * swf::kTwipsPerPixel), swf::FColor(255, 255, 255),
        swf::FTagDefineEditText::kOptReadOnly | swf::FTagDefineEditText::kOptNoSelect |
            swf::FTagDefineEditText::kOptUseOutlines);
    field->SetInitialText(text);
    // The field is moved into the movie, so its id is read from the pointer AddDef returns.
    return {movie.AddDef(std::move(field))->id, font->Family()};
}
