/*
 * Keeps a running byte total over slide icons ordered by last use: touching a slide moves it to
 * the end, then trimming clears icons from the front until the total fits.
 */
#include "app/view/ListIconBudget.h"

#include "document/TrevoltDoc.h"

ListIconBudget::ListIconBudget(CTrevoltDoc& document, std::size_t bytes)
    : document_(document), budget_(bytes) {}

void ListIconBudget::Touch(const SlideRecord& slide) {
    const std::size_t bytes = std::size_t(slide.listIcon.Stride()) * std::size_t(slide.listIcon.Height());
    if (auto found = where_.find(&slide); found != where_.end()) {
        // The old size comes off first, so a slide touched again with a different icon is counted
        // once.
        held_ -= found->second->bytes;
        order_.erase(found->second);
        where_.erase(found);
    }
    order_.push_back(Entry{&slide, bytes});
    where_[&slide] = std::prev(order_.end());
    held_ += bytes;
    Trim();
}

void ListIconBudget::Forget() {
    order_.clear();
    where_.clear();
    held_ = 0;
}

// With a budget of 100, touching icons of 60 and then 50 bytes gives 110, so the first is dropped
// and 50 remain.
void ListIconBudget::Trim() {
    // The newest icon always stays, however small the budget.
    while (held_ > budget_ && order_.size() > 1) {
        // Copied, because pop_front destroys the entry whose slide and size are still needed
        // below.
        const Entry oldest = order_.front();
        order_.pop_front();
        where_.erase(oldest.slide);
        held_ -= oldest.bytes;
        const int index = document_.FindSlideIndex(oldest.slide);
        if (index >= 0) document_.GetSlide(index).listIcon.Clear();
    }
}
