/*
 * Holds the text box's data handling: its effects, its field measures for a movie, the copying of
 * property categories, variable expansion and the file formats. Entry and exit effects take their
 * styles from the text effect registry. Load reads what Store writes, with a branch for builds
 * before 3446, while LoadLegacy reads a different record that also carries the rectangle. In each
 * reader the order of the reads is the file format, so even values that aren't used must be read.
 */
#include "content/TAGTextBox.h"

#include "content/Rounding.h"
#include "showcore/TextVariables.h"
#include "support/StringArchive.h"

namespace {
constexpr UINT kFirstBackgroundBuild = 3446;
constexpr UINT kFirstAlignedFontBuild = 3152;
constexpr UINT kFirstLegacyFillBuild = 2926;
constexpr UINT kFirstLegacyEffectsBuild = 3208;
}  // namespace

TAGTextBox::Effect::Effect() : DanceEffect(TextEffectRegistry().Find(EffectStyleNone::kName)) {}
TAGTextBox::Effect::Effect(std::size_t styleIndex) : DanceEffect(TextEffectRegistry().CloneAt(styleIndex)) {}
// A null style falls back to the registry's first entry, so the effect is never built from a null
// pointer passed in.
TAGTextBox::Effect::Effect(std::unique_ptr<PMDanceEffect> style)
    : DanceEffect(style ? std::move(style) : TextEffectRegistry().CloneAt(0)) {}

const EffectStyleList& TAGTextBox::Effect::Styles() const {
    return TextEffectRegistry();
}

TAGTextBox::TAGTextBox() : TandGObj(kTextBox) {
    // In 1/10,000 of the area: from 20% to 70% across and 42% to 58% down.
    rect = RECT{2000, 4200, 7000, 5800};
}

bool TAGTextBox::operator==(const TandGObj& other) const {
    const auto* o = dynamic_cast<const TAGTextBox*>(&other);
    return o && BaseEquals(*o) && font == o->font && text == o->text && background == o->background &&
           entry == o->entry && exit == o->exit && margin == o->margin && rightToLeft == o->rightToLeft;
}

// Left and right are measured from the box's left edge. The shift moves both by the same amount,
// so short of clamping the field stays as wide as the box less two gutters. With a frame height of
// 9600 and a margin of 5, d is 100: a left aligned field moves 100 to the right, a right aligned
// one 100 to the left, and any other alignment ignores the margin. The sums are done in 64 bits so
// that extreme rectangles are clamped instead of overflowing.
TextBoxField TAGTextBox::MovieField(const RECT& area, int frameHeight) const {
    const RECT r = GetPixelRect(area);
    // The margin moves a left or right aligned field in from the box's edge.
    const int d = TruncClamp(frameHeight / 9600.0 * margin * 20);
    const int shift = font.alignment == FontProps::kLeft ? d : font.alignment == FontProps::kRight ? -d : 0;
    TextBoxField field;
    field.fontHeight = ClampLong(std::int64_t(MovieTextHeight(font.size, frameHeight)) * 20);
    field.left = ClampLong(std::int64_t(shift) + kFieldGutter);
    field.right = ClampLong(std::int64_t(r.right) - r.left + shift - kFieldGutter);
    field.height = ClampLong(std::int64_t(r.bottom) - r.top);
    return field;
}

std::unique_ptr<TandGObj> TAGTextBox::Clone() const {
    return std::make_unique<TAGTextBox>(*this);
}

bool TAGTextBox::ApplyProperties(const TandGObj& source, int category) {
    const auto* box = dynamic_cast<const TAGTextBox*>(&source);
    if (category >= kColourCategory && category <= kDropShadowCategory) {
        // Font settings can come only from another text box.
        if (!box) return false;
        switch (category) {
            case kColourCategory:
                font.colour = box->font.colour;
                break;
            case kFaceCategory:
                font.face = box->font.face;
                break;
            case kSizeCategory:
                font.size = box->font.size;
                break;
            case kAlignmentCategory:
                font.alignment = box->font.alignment;
                break;
            case kBoldCategory:
                font.bold = box->font.bold;
                break;
            case kItalicCategory:
                font.italic = box->font.italic;
                break;
            default:
                font.dropShadow = box->font.dropShadow;
                break;
        }
        return true;
    }
    if (category >= TAGBackground::kShapeCategory && category <= TAGBackground::kBevelCategory) {
        const TAGBackground* other = source.GetBackground();
        return other && background.Apply(category, *other);
    }
    // Every category outside the two ranges above ends here and is treated as effects. Another
    // text box gives its complete effects; other objects give only start time and mode, and this
    // box keeps its own effect styles.
    if (box) {
        entry = box->entry;
        exit = box->exit;
    } else {
        entry.startTime = source.GetEntryEffect().startTime;
        entry.startMode = source.GetEntryEffect().startMode;
        exit.startTime = source.GetExitEffect().startTime;
        exit.startMode = source.GetExitEffect().startMode;
    }
    return true;
}

void TAGTextBox::ExpandVariables(const TextVariableSlide* slide) {
    if (!slide) return;
    TandGObj::ExpandVariables(slide);
    ExpandTextVariables(text, *slide);
}

// The rectangle, margin and reading direction are not part of this record.
void TAGTextBox::Store(CArchive& ar) const {
    font.Store(ar);
    ar << text;
    background.Store(ar);
    entry.Store(ar);
    exit.Store(ar);
}

void TAGTextBox::Load(CArchive& ar, ShowArchiveContext& context) {
    font.Load(ar, context);
    ar >> text;
    if (context.build >= kFirstBackgroundBuild) {
        background.Load(ar, context);
        entry.Load(ar, context);
        exit.Load(ar, context);
        return;
    }
    // The older layout has a number that is read only to reach the fill, and the bevel stands
    // apart from the fill.
    DWORD skipped = 0, bevel = 0;
    FillProps fill;
    ar >> skipped;
    fill.Load(ar, context);
    ar >> bevel;
    entry.Load(ar, context);
    exit.Load(ar, context);
    background = TAGBackground(kSymbolFontName, fill, '2');
    // Set after the assignment above, which replaces the whole background and would wipe out an
    // earlier bevel.
    background.bevel = std::int32_t(bevel);
}

void TAGTextBox::LoadLegacy(CArchive& ar, ShowArchiveContext& context) {
    font.Load(ar, context);
    DWORD value = 0;
    // These builds keep the alignment as a separate number after the font.
    if (context.build < kFirstAlignedFontBuild) {
        ar >> value;
        font.alignment = std::int32_t(value);
    }
    ar >> text;
    std::int32_t edges[4] = {};
    for (std::int32_t& edge : edges) ar >> edge;
    rect = RECT{edges[0], edges[1], edges[2], edges[3]};
    // The oldest records end after a plain colour and transparency, so the effects keep their
    // present values.
    if (context.build < kFirstLegacyFillBuild) {
        DWORD colour = 0, transparency = 0;
        ar >> colour >> transparency;
        background.fill.colour = colour;
        background.fill.transparency = transparency;
        return;
    }
    // This first number is dropped; the variable is used again for the bevel after the fill.
    ar >> value;
    background.fill.Load(ar, context);
    ar >> value;
    background.bevel = std::int32_t(value);
    // A record of build 3000, for example, has the separate alignment, the fill and the bevel, and
    // ends here without action or effects.
    if (context.build < kFirstLegacyEffectsBuild) return;
    LoadLegacyAction(ar, context);
    entry.Load(ar, context);
    exit.Load(ar, context);
}
