#pragma once
// Keeps the slide list's icons within a memory budget whatever the show's size: the icons
// drawn most recently stay, the ones past the budget are dropped from their slides (made
// again on a worker when their rows show again). Slides are only looked at through the
// document, so a slide deleted meanwhile is never touched.

#include <cstddef>
#include <list>
#include <unordered_map>

class CTrevoltDoc;
class SlideRecord;

class ListIconBudget {
  public:
    // About two full screens of the largest icons in a large window.
    static constexpr std::size_t kDefaultBytes = std::size_t(32) << 20;

    explicit ListIconBudget(CTrevoltDoc& document, std::size_t bytes = kDefaultBytes);

    // The slide's icon was drawn or made: it is the newest, and the oldest icons past the
    // budget are cleared.
    void Touch(const SlideRecord& slide);
    // Every icon was dropped (new size, objects shown or not).
    void Forget();
    std::size_t HeldBytes() const { return held_; }

  private:
    struct Entry {
        const SlideRecord* slide;
        std::size_t bytes;
    };
    void Trim();

    CTrevoltDoc& document_;
    std::size_t budget_;
    std::size_t held_ = 0;
    std::list<Entry> order_;  // oldest first
    std::unordered_map<const SlideRecord*, std::list<Entry>::iterator> where_;
};
