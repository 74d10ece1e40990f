#include "publish/LinkedSwfPaths.h"

#include <algorithm>

#include "document/TrevoltDoc.h"
#include "publish/PublishCommon.h"

LinkedSwfPaths::~LinkedSwfPaths() {
    Restore();
}

void LinkedSwfPaths::Collect(CTrevoltDoc& document) {
    Restore();
    paths_.clear();
    saved_.clear();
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

void LinkedSwfPaths::Redirect(const std::wstring& folder) {
    std::wstring prefix = folder;
    if (!prefix.empty() && prefix.back() != L'\\') prefix += L'\\';
    for (std::wstring* path : paths_) *path = prefix + publish_detail::FileNameOf(*path);
}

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
