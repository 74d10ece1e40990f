/*
 * Gives the edited transition's options to the selected slides that use a transition of the same
 * name. Slides are changed one at a time while their undo records collect in a list, which is then
 * handed to the document as one step before the views refresh.
 */
#include "document/TransitionOptions.h"

#include <memory>
#include <string>
#include <vector>

#include "content/SlideTransition.h"
#include "document/TrevoltDoc.h"
#include "document/UndoRecords.h"

namespace {
const wchar_t kLabel[] = L"Slide properties";
}

int TransitionOptionsSlide(CTrevoltDoc& document, int focused) {
    if (focused >= 0 && focused < document.GetSlideCount() && document.GetSlide(focused).selected)
        return focused;
    for (int i = 0; i < document.GetSlideCount(); ++i)
        if (document.GetSlide(i).selected) return i;
    return -1;
}

int ApplyTransitionOptions(CTrevoltDoc& document, const SlideTransition& edited) {
    std::vector<std::unique_ptr<UndoRecord>> befores;
    for (int i = 0; i < document.GetSlideCount(); ++i) {
        SlideRecord& slide = document.GetSlide(i);
        const SlideTransition& current = slide.GetTransition();
        if (!slide.selected || std::wstring(current.GetName()) != edited.GetName()) continue;
        auto changed = edited.Clone();
        // The duration is set before the comparison, so a slide that differs from the edited
        // transition in duration alone counts as unchanged.
        changed->SetDuration(current.GetDuration());
        if (*changed == current) continue;
        // The record has to be made while the slide still has its old transition.
        befores.push_back(std::make_unique<UndoSlideProperties>(slide, kLabel));
        slide.SetTransition(std::move(changed));
    }
    if (befores.empty()) return 0;
    const int count = int(befores.size());
    if (count == 1) {
        document.AddUndoRecord(std::move(befores.front()));
    } else {
        auto record = std::make_unique<UndoRecordMulti>(kLabel);
        for (auto& before : befores) record->Add(std::move(before));
        document.AddUndoRecord(std::move(record));
    }
    document.UpdateAllViews();
    return count;
}
