/*
 * Formats the slider's position and writes it to the buddy through the generic text property, so
 * labels, edits and buttons need no separate code.
 */
#include "controls/fields/BuddySlider.h"

#include <QVariant>

CBuddySlider::CBuddySlider(QWidget* parent, std::wstring suffix)
    : QSlider(Qt::Horizontal, parent), suffix_(std::move(suffix)) {
    // The thumb's position while it is dragged, also when tracking is off.
    connect(this, &QSlider::valueChanged, this, &CBuddySlider::UpdateBuddy);
    connect(this, &QSlider::sliderMoved, this, &CBuddySlider::UpdateBuddy);
}

CBuddySlider::~CBuddySlider() = default;

void CBuddySlider::SetBuddy(QWidget* buddy, bool onLeft) {
    buddy_ = buddy;
    buddyOnLeft_ = onLeft;
    UpdateBuddy();
}

std::wstring CBuddySlider::FormatValue(int position) const {
    return std::to_wstring(position) + suffix_;
}

// sliderPosition follows the thumb during a drag, whereas value would lag behind with tracking
// off. buddy_ is a QPointer and turns null when the widget is destroyed.
void CBuddySlider::UpdateBuddy() {
    if (buddy_) buddy_->setProperty("text", QString::fromStdWString(FormatValue(sliderPosition())));
}
