/*
 * Hands out finished text layouts from one process-wide list, building a layout only when no kept
 * entry has an equal key. SharedTextBoxLayout packs its arguments and the current font-set
 * generation into a key, looks that up, and on a miss builds the layout and puts it at the front.
 * One mutex guards each lookup and each insertion, but not the building between them.
 */
#include "content/TextBoxLayoutCache.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/text/Font.h"

namespace {

// A few boxes of the slide being edited and of the pictures made on worker threads.
constexpr std::size_t kKeptLayouts = 32;

struct Key {
    FontProps font;
    TextBoxField field;
    QPointF origin;
    double scale = 0;
    bool rightToLeft = false;
    std::wstring text;
    // A layout made under another generation stops matching and is pushed off the end by newer
    // entries.
    unsigned fontSet = 0;

    // Exact: QPointF's own comparison is fuzzy, and a layout a hair off draws other pixels.
    bool operator==(const Key& o) const {
        return field == o.field && scale == o.scale && rightToLeft == o.rightToLeft && fontSet == o.fontSet &&
               origin.x() == o.origin.x() && origin.y() == o.origin.y() && font == o.font && text == o.text;
    }
};

struct Entry {
    Key key;
    std::shared_ptr<const TextBoxLayout> layout;
};

class LayoutCache {
  public:
    std::shared_ptr<const TextBoxLayout> Find(const Key& key) {
        std::lock_guard lock(mutex_);
        const auto found =
            std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
        if (found == entries_.end()) return nullptr;
        // Moves the hit to the front and the entries before it back by one: with A B C, a hit on C
        // leaves C A B. Afterwards found may refer to another entry, so the result is read from
        // front().
        std::rotate(entries_.begin(), found, std::next(found));
        return entries_.front().layout;
    }

    void Keep(Key key, std::shared_ptr<const TextBoxLayout> layout) {
        std::lock_guard lock(mutex_);
        entries_.insert(entries_.begin(), Entry{std::move(key), std::move(layout)});
        if (entries_.size() > kKeptLayouts) entries_.pop_back();
    }

  private:
    std::mutex mutex_;
    std::vector<Entry> entries_;  // most recently used first
};

LayoutCache& Cache() {
    static LayoutCache cache;
    return cache;
}

}  // namespace

std::shared_ptr<const TextBoxLayout> SharedTextBoxLayout(const FontProps& font, const TextBoxField& field,
                                                         const QPointF& origin, double scale,
                                                         const std::wstring& text, bool rightToLeft) {
    Key key{font, field, origin, scale, rightToLeft, text, text::FontSetGeneration()};
    if (auto kept = Cache().Find(key)) return kept;
    // Built without the lock, so a slow layout does not hold up other threads. Two threads missing
    // the same key each build one; both are inserted, and Find then returns the later.
    auto made = std::make_shared<const TextBoxLayout>(font, field, origin, scale, text, rightToLeft);
    Cache().Keep(std::move(key), made);
    return made;
}
