/*
 * Keeps the faces of one movie and links them to its SWF tags. A font needs AddFace before its
 * texts or fields, because GetFace throws for one never added. AddFaceText then gathers glyphs in
 * the face, while text fields refer to the face's definition by id. FinishFonts copies the
 * gathered glyphs into the definitions once, so it has to follow the last text: glyphs added later
 * would not reach the movie.
 */
#include "moviebuilder/fonts/MovieFonts.h"

#include <cmath>

#include "content/TextBoxField.h"
#include "content/TextFonts.h"
#include "support/Exceptions.h"
#include "swf/Font.h"
#include "swf/Text.h"

namespace {

// Pixels of the 128-pixel font to DefineFont3 units (8 per pixel in a 1,024 em, times 20).
constexpr double kGlyphScale = 160.0;
// The definition applies the remaining factor of 20 to metrics and advances itself: an ascent of
// 116 pixels is passed as 928 and stored as 18,560.
constexpr int kAdvanceScale = 8;

std::unique_ptr<swf::FShape> GlyphShape(const FaceGlyph& glyph, swf::FRect& bounds) {
    auto shape = std::make_unique<swf::FShape>();
    if (!glyph.HasOutline()) {
        // A space: nothing to fill, but the font still needs a shape and a box.
        shape->AddStyleChange(0, 0, 1, 0, 0);
        shape->AddEnd();
        bounds = swf::FRect(0, 0, 1000, 1000);
        return shape;
    }
    // Scaled as a copy, so the face keeps its outline in pixels of the 128-pixel font.
    GdiPath path = glyph.outline;
    path.Scale(kGlyphScale, kGlyphScale, 0, 0);
    std::vector<std::pair<int, int>> points;
    points.reserve(path.points.size());
    for (const POINT& p : path.points) points.emplace_back(int(p.x), int(p.y));
    std::vector<std::uint8_t> types(path.types.begin(), path.types.end());
    bounds = shape->AddPath(points, types);
    return shape;
}

}  // namespace

swf::FTagDefineFont2* DefineFaceFont(swf::FMovie& movie, const LOGFONTW& font, const TEXTMETRICW& metrics) {
    return movie.AddDefineFont2(std::wstring(font.lfFaceName), IsBoldWeight(font.lfWeight),
                                metrics.tmItalic != 0, std::int16_t(metrics.tmAscent * kAdvanceScale),
                                std::int16_t(metrics.tmDescent * kAdvanceScale),
                                std::int16_t(metrics.tmExternalLeading * kAdvanceScale));
}

MovieFonts::MovieFonts(swf::FMovie& movie) : MovieFonts(movie, MakeTextFontTable()) {}

MovieFonts::MovieFonts(swf::FMovie& movie, FontFamilyTable table) : movie_(movie), table_(std::move(table)) {}

MovieFonts::~MovieFonts() = default;

void MovieFonts::AddFace(const FontProps& props) {
    for (const auto& face : faces_)
        if (face->Matches(props)) return;
    // Throws for a font that is not available before anything is added to the movie, so a failed
    // call leaves no definition behind.
    auto face = std::make_unique<FlashFace>(props, table_);
    face->definition = DefineFaceFont(movie_, face->LogFont(), face->Metrics());
    faces_.push_back(std::move(face));
}

// The reference stays good while more faces are added, because the vector holds pointers and not
// the faces themselves.
FlashFace& MovieFonts::GetFace(const FontProps& props) {
    for (const auto& face : faces_)
        if (face->Matches(props)) return *face;
    throw verbose_exception(L"Flash Typeface not found", VEX_WHERE("FlashSlideShow::GetFace"));
}

void MovieFonts::AddFaceText(int width, const FontProps& props, std::wstring& text, bool rightToLeft) {
    FlashFace& face = GetFace(props);
    const double size = std::max(1, props.size);
    // Comes to width * 128 / size: a line of 300 at size 48 is 800 pixels wide in the face's font.
    // Sizes below 1 count as 1, which avoids a division by zero, and a negative width becomes 0,
    // which turns wrapping off.
    const int faceWidth = int(std::trunc(width * 20.0 / (size * 20.0 / kFaceCellHeight)));
    face.AddText(text, std::max(0, faceWidth), rightToLeft);
}

MovieFont MovieFonts::GetMovieFont(const FontProps& props, int frameHeightTwips) {
    MovieFont font;
    font.face = &GetFace(props);
    // Size 48 gives 60 pixels in a frame 600 pixels (12,000 twips) high.
    font.height = MovieTextHeight(props.size, frameHeightTwips);
    font.colour = props.colour;
    font.dropShadow = props.dropShadow;
    return font;
}

swf::FTagDefineEditText* MovieFonts::DefineEditText(const MovieFont& font, const std::string& variable,
                                                    int left, int top, int right, int bottom) {
    // A COLORREF holds red in its lowest byte, so 0x0000FF becomes full red; the field's colour is
    // always opaque.
    const COLORREF c = font.colour;
    const swf::FColor colour(std::uint8_t(c & 0xFF), std::uint8_t((c >> 8) & 0xFF),
                             std::uint8_t((c >> 16) & 0xFF), 0xFF);
    const int options = swf::FTagDefineEditText::kOptReadOnly | swf::FTagDefineEditText::kOptNoSelect |
                        swf::FTagDefineEditText::kOptUseOutlines;
    // The height goes in as twips, 60 pixels being 1,200, and is capped to fit 16 bits: from 3,277
    // pixels up it stays at 65,535.
    auto* field = movie_.AddDef(std::make_unique<swf::FTagDefineEditText>(
        swf::FRect(left, top, right, bottom), variable, font.face->definition->id,
        std::uint16_t(std::clamp(font.height * 20, 0, 0xFFFF)), colour, options));
    // The settings name the field by its id, so the field has to be defined first.
    movie_.Add(std::make_unique<swf::FTagCSMTextSettings>(field->id, 1, 2, 0.0f, 0.0f));
    return field;
}

swf::FTagDefineEditText* MovieFonts::DefineTextField(const FontProps& props, int frameHeightTwips,
                                                     const std::string& variable, int left, int top,
                                                     int right, int bottom) {
    auto* field = DefineEditText(GetMovieFont(props, frameHeightTwips), variable, left, top, right, bottom);
    // The format counts 0 as left, 1 as right and 2 as centre; an alignment that is neither centre
    // nor right falls back to left.
    const std::uint8_t align = props.alignment == FontProps::kCentre  ? 2
                               : props.alignment == FontProps::kRight ? 1
                                                                      : 0;
    field->SetLayout(align, 0, 0, 0, 0);
    return field;
}

void MovieFonts::FinishFonts() {
    if (finished_) return;
    // Set before the loop, so that a second call cannot add the same glyphs again.
    finished_ = true;
    for (const auto& face : faces_) {
        for (const FaceGlyph& glyph : face->Glyphs()) {
            try {
                swf::FRect bounds;
                auto shape = GlyphShape(glyph, bounds);
                face->definition->AddGlyph(glyph.code, std::move(shape), glyph.key.advance * kAdvanceScale,
                                           bounds.xmin, bounds.xmax, bounds.ymin, bounds.ymax);
            } catch (const std::truntime_error&) {
                // A glyph that cannot be converted is left out; the rest of the font stays.
            }
        }
        // Also true when the face had glyphs but none of them could be converted.
        if (face->definition->Glyphs().empty()) {
            // A face whose texts were all empty: one space keeps its definition valid.
            FaceGlyph space;
            space.code = L' ';
            swf::FRect bounds;
            auto shape = GlyphShape(space, bounds);
            face->definition->AddGlyph(space.code, std::move(shape), 0, bounds.xmin, bounds.xmax, bounds.ymin,
                                       bounds.ymax);
        }
    }
}
