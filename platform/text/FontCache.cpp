// The fonts the program shares: making a font opens its file and reads its tables, and a
// text box asks for the same font at every keystroke and repaint.
#include <algorithm>
#include <atomic>
#include <cwchar>
#include <mutex>
#include <vector>

#include "platform/text/Font.h"

namespace {

constexpr std::size_t kKeptFonts = 64;

std::atomic<unsigned> generation{0};

bool SameLogFont(const LOGFONTW& a, const LOGFONTW& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

// The most recently used fonts, newest first.
class FontCache {
  public:
    HFONT Find(const LOGFONTW& logFont, unsigned current) {
        std::lock_guard lock(mutex_);
        if (generation_ != current) {
            fonts_.clear();
            generation_ = current;
        }
        const auto found = std::find_if(fonts_.begin(), fonts_.end(),
                                        [&](const HFONT& f) { return SameLogFont(f->LogFont(), logFont); });
        if (found == fonts_.end()) return nullptr;
        std::rotate(fonts_.begin(), found, std::next(found));
        return fonts_.front();
    }

    // Two threads may make the same font at once: the first one kept is shared.
    HFONT Keep(const HFONT& font, unsigned made) {
        std::lock_guard lock(mutex_);
        if (generation_ != made) return font;
        const auto found = std::find_if(fonts_.begin(), fonts_.end(), [&](const HFONT& f) {
            return SameLogFont(f->LogFont(), font->LogFont());
        });
        if (found != fonts_.end()) return *found;
        fonts_.insert(fonts_.begin(), font);
        if (fonts_.size() > kKeptFonts) fonts_.pop_back();
        return font;
    }

  private:
    std::mutex mutex_;
    unsigned generation_ = 0;
    std::vector<HFONT> fonts_;
};

FontCache& Cache() {
    static FontCache cache;
    return cache;
}

}  // namespace

namespace text {

void FontSetChanged() {
    ++generation;
}

unsigned FontSetGeneration() {
    return generation.load();
}

}  // namespace text

HFONT CreateFontIndirectW(const LOGFONTW& logFont) {
    const unsigned current = text::FontSetGeneration();
    if (HFONT kept = Cache().Find(logFont, current)) return kept;
    HFONT made;
    try {
        made = std::make_shared<const text::FontInstance>(logFont);
    } catch (const std::exception&) {
        return nullptr;
    }
    return Cache().Keep(made, current);
}
