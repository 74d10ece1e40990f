/*
 * Keeps an effect's timing together with the style it owns. Copies clone the style, so no two
 * effects share one, and loading picks the style by its stored name before letting it read its own
 * settings.
 */
#include "content/DanceEffect.h"

#include <utility>

#include "support/StringArchive.h"

DanceEffect::DanceEffect(std::unique_ptr<PMDanceEffect> style) : style_(std::move(style)) {}

DanceEffect::DanceEffect(const DanceEffect& other)
    : startTime(other.startTime), startMode(other.startMode), style_(other.style_->CloneStyle()) {}

DanceEffect& DanceEffect::operator=(const DanceEffect& other) {
    if (this != &other) {
        // Cloning comes first: if it throws, this effect is still unchanged.
        style_ = other.style_->CloneStyle();
        startTime = other.startTime;
        startMode = other.startMode;
    }
    return *this;
}

bool DanceEffect::operator==(const DanceEffect& other) const {
    // Compares the styles themselves, not the pointers, which differ even between an effect and
    // its copy.
    return startTime == other.startTime && startMode == other.startMode && *style_ == *other.style_;
}

void DanceEffect::Swap(DanceEffect& other) noexcept {
    std::swap(style_, other.style_);
    std::swap(startTime, other.startTime);
    std::swap(startMode, other.startMode);
}

void DanceEffect::SetStyle(std::unique_ptr<PMDanceEffect> style) {
    if (style) style_ = std::move(style);
}

void DanceEffect::Store(CArchive& ar) const {
    ar << style_->GetName() << startTime << startMode;
    style_->Store(ar);
}

void DanceEffect::Load(CArchive& ar, ShowArchiveContext& context) {
    std::wstring name;
    ar >> name;
    // The name must be resolved first, as the style found decides how the remaining bytes are
    // read.
    std::unique_ptr<PMDanceEffect> style = Styles().Find(name);
    ar >> startTime >> startMode;
    style->Load(ar, context);
    style_ = std::move(style);
}
