/*
 * Lends the document's movie actions other paths for a while and puts the user's paths back.
 * Collect gathers pointers to the action paths with a copy of each text, Redirect writes the
 * stored names through those pointers, GetUnique lists the distinct texts, and Restore or the
 * destructor undoes it. The pointers lead into the document, so its slides and objects must not be
 * added, removed or moved in between.
 */
#include "publish/LinkedSwfPaths.h"

#include <algorithm>
#include <map>

#include "document/TrevoltDoc.h"
#include "publish/PublishCommon.h"
#include "support/PathName.h"

namespace {

// The name, or its title with "_2", "_3"... before the extension, whichever is not taken
// (taken names in lower case).
std::wstring UniqueName(const std::wstring& name, const std::vector<std::wstring>& taken) {
    auto isTaken = [&taken](const std::wstring& candidate) {
        return std::find(taken.begin(), taken.end(), publish_detail::LowerAscii(candidate)) != taken.end();
    };
    // With "intro.swf" and "intro_2.swf" taken, "Intro.swf" becomes "Intro_3.swf".
    if (!isTaken(name)) return name;
    const std::size_t dot = name.rfind(L'.');
    const std::wstring title = dot == std::wstring::npos ? name : name.substr(0, dot);
    const std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    for (unsigned n = 2;; ++n) {
        const std::wstring candidate = title + L"_" + std::to_wstring(n) + extension;
        if (!isTaken(candidate)) return candidate;
    }
}

}  // namespace

LinkedSwfPaths::~LinkedSwfPaths() {
    Restore();
}

void LinkedSwfPaths::Collect(CTrevoltDoc& document) {
    // Without this, a second Collect after Redirect would save the stored names as if the user had
    // chosen them.
    Restore();
    paths_.clear();
    saved_.clear();
    // Both vectors grow together, so index i in one belongs to index i in the other.
    auto visit = [this](MouseAction& action) {
        if (action.kind != MouseAction::kPlaySwf) return;
        paths_.push_back(&action.filePath);
        saved_.push_back(action.filePath);
    };
    ShowProperties& show = document.GetShowProperties();
    visit(show.webLink.clickAction);
    visit(show.webLink.endAction);
    for (int i = 0; i < document.GetSlideCount(); ++i) {
        SlideRecord& slide = document.GetSlide(i);
        visit(slide.webLink.clickAction);
        visit(slide.webLink.endAction);
        for (std::size_t o = 0; o < slide.objects.Size(); ++o) visit(slide.objects[o].action);
    }
    // Master objects play their movies on the slides they appear on, so the stored show
    // needs those movies as well.
    for (std::size_t m = 0; m < show.masterObjects.Size(); ++m) visit(show.masterObjects[m].action);
}

void LinkedSwfPaths::Redirect(const std::wstring& folder, const std::vector<std::wstring>& reservedNames) {
    std::wstring prefix = folder;
    if (!prefix.empty() && prefix.back() != L'\\') prefix += L'\\';
    std::vector<std::wstring> taken;
    for (const std::wstring& name : reservedNames) taken.push_back(publish_detail::LowerAscii(name));
    std::map<std::string, std::wstring> stored;  // file (its native path) to stored name
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        // Works from the saved text, not the current one, so a second Redirect with another folder
        // starts from the user's paths again.
        const std::wstring& original = saved_[i];
        if (original.empty()) continue;
        // Only the first path naming a file picks a name; later ones find it here and reuse it.
        auto [known, added] = stored.try_emplace(NativePath(original));
        if (added) {
            known->second = UniqueName(publish_detail::FileNameOf(original), taken);
            taken.push_back(publish_detail::LowerAscii(known->second));
        }
        *paths_[i] = prefix + known->second;
    }
}

// After Redirect different files have different texts, so this gives one pointer per stored file.
std::vector<std::wstring*> LinkedSwfPaths::GetUnique() const {
    std::vector<std::wstring*> unique;
    for (std::wstring* path : paths_) {
        if (path->empty()) continue;
        if (std::none_of(unique.begin(), unique.end(),
                         [path](const std::wstring* taken) { return *taken == *path; }))
            unique.push_back(path);
    }
    return unique;
}

void LinkedSwfPaths::Restore() {
    for (std::size_t i = 0; i < paths_.size(); ++i) *paths_[i] = saved_[i];
}
