/*
 * Compares, copies, stores and loads the preload settings together with their polymorphic style. A
 * style is written as its name followed by its own fields; loading looks the name up, creates the
 * matching style and lets it read its fields. PreloadProperties always holds a style, so its
 * methods use the pointer without a null test.
 */
#include "document/PreloadProperties.h"

#include "document/RecordArchive.h"
#include "support/StringArchive.h"

namespace {

// The order must match the cases of NewPreloadStyle, and each text the name its class passes to
// PreloadStyle, because files are matched to styles by that name.
const wchar_t* const kStyleNames[kPreloadStyleCount] = {L"None", L"Text Only", L"Smooth Bar"};

}  // namespace

bool PreloadStyle::IsEqual(const PreloadStyle& other) const {
    return name_ == other.name_;
}

bool PreloadText::IsEqual(const PreloadStyle& other) const {
    const auto* text = dynamic_cast<const PreloadText*>(&other);
    // The cast gives null for another kind of style, so it is tested before the fields are read.
    return PreloadStyle::IsEqual(other) && text && font == text->font && position == text->position;
}

void PreloadText::Load(CArchive& ar, ShowArchiveContext& context) {
    font.Load(ar, context);
    ar >> position;
}

void PreloadText::Store(CArchive& ar) const {
    font.Store(ar);
    ar << position;
}

bool PreloadSmoothBar::IsEqual(const PreloadStyle& other) const {
    const auto* bar = dynamic_cast<const PreloadSmoothBar*>(&other);
    return PreloadStyle::IsEqual(other) && bar && textStyle == bar->textStyle && font == bar->font &&
           barColour == bar->barColour && position == bar->position && size == bar->size;
}

void PreloadSmoothBar::Load(CArchive& ar, ShowArchiveContext& context) {
    // Nothing in the data marks the fields, so the order must mirror Store; it differs from the
    // order of declaration.
    ar >> textStyle;
    font.Load(ar, context);
    ar >> barColour >> position >> size;
}

void PreloadSmoothBar::Store(CArchive& ar) const {
    ar << textStyle;
    font.Store(ar);
    ar << barColour << position << size;
}

int FindPreloadStyle(const std::wstring& name) {
    for (int i = 0; i < kPreloadStyleCount; ++i)
        if (name == kStyleNames[i]) return i;
    return 0;
}

std::unique_ptr<PreloadStyle> NewPreloadStyle(int index) {
    switch (index) {
        case 1:
            return std::make_unique<PreloadText>();
        case 2:
            return std::make_unique<PreloadSmoothBar>();
        default:
            return std::make_unique<PreloadNone>();
    }
}

const wchar_t* PreloadStyleName(int index) {
    return index >= 0 && index < kPreloadStyleCount ? kStyleNames[index] : kStyleNames[0];
}

PreloadProperties::PreloadProperties() : style_(std::make_unique<PreloadSmoothBar>()) {}

PreloadProperties::PreloadProperties(const PreloadProperties& other)
    : preload(other.preload),
      percentage(other.percentage),
      showFirstSlide(other.showFirstSlide),
      adaptive(other.adaptive),
      style_(other.style_->Clone()) {}

PreloadProperties& PreloadProperties::operator=(const PreloadProperties& other) {
    if (this == &other) return *this;
    // Cloned before anything is assigned, so a failed allocation leaves this record unchanged.
    auto style = other.style_->Clone();
    preload = other.preload;
    percentage = other.percentage;
    showFirstSlide = other.showFirstSlide;
    adaptive = other.adaptive;
    style_ = std::move(style);
    return *this;
}

bool operator==(const PreloadProperties& a, const PreloadProperties& b) {
    return a.preload == b.preload && a.percentage == b.percentage && a.showFirstSlide == b.showFirstSlide &&
           a.adaptive == b.adaptive && a.style_->IsEqual(*b.style_);
}

void PreloadProperties::SetStyle(std::unique_ptr<PreloadStyle> style) {
    style_ = style ? std::move(style) : std::make_unique<PreloadNone>();
}

void PreloadProperties::Store(CArchive& ar) const {
    RequireStoring(ar);
    StoreFlag(ar, preload);
    ar << percentage;
    StoreFlag(ar, showFirstSlide);
    StoreFlag(ar, adaptive);
    // The name has to precede the style's fields, as Load needs it to know which style reads them.
    ar << style_->GetName();
    style_->Store(ar);
}

void PreloadProperties::Load(CArchive& ar, ShowArchiveContext& context) {
    RequireLoading(ar);
    preload = LoadFlag(ar);
    ar >> percentage;
    showFirstSlide = LoadFlag(ar);
    adaptive = LoadFlag(ar);
    std::wstring name;
    ar >> name;
    auto style = NewPreloadStyle(FindPreloadStyle(name));
    // The style is read while still a local, so if reading throws, the old style stays in place,
    // although the four values above are already replaced.
    style->Load(ar, context);
    style_ = std::move(style);
}
