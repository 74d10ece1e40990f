#pragma once
// A show of blank slides named "Slide 1", "Slide 2" … and the sheet's pages, for the slide
// sheet's tests.

#include <memory>
#include <string>

#include "dialogs/slide/DlgSlideProperties.h"
#include "document/TrevoltDoc.h"

inline void FillWithBlankSlides(CTrevoltDoc& document, int count) {
    for (int i = 0; i < count; ++i) {
        auto slide = std::make_unique<SlideRecord>();
        slide->picture.pictureLess = true;
        slide->picture.path = L"Slide " + std::to_wstring(i + 1);
        slide->id = DWORD(i + 1);
        document.InsertSlide(std::move(slide), i);
    }
    document.UpdateSlideStartTimes();
}

// The Edit menu's next undo text; empty when there is nothing to undo.
inline std::wstring NextUndoLabel(const CTrevoltDoc& document) {
    const UndoRecord* record = document.GetUndoRecord();
    return record ? record->GetLabel() : std::wstring();
}

// The sheet's page of that class made the active one; null when the sheet lacks it.
template <class Page>
Page* ActivePageOf(CDlgSlideProperties& sheet) {
    sheet.EnsureInitialized();
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (auto* page = dynamic_cast<Page*>(sheet.GetPage(i))) {
            sheet.SetActivePage(i);
            return page;
        }
    return nullptr;
}
