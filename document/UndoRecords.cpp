/*
 * Each record switches the document between two states by trading what it holds for what the
 * document holds, so one Toggle serves both undo and redo. The property records exchange values,
 * while the slide records pass ownership of slides back and forth. Flags or a filled held_ tell
 * which direction comes next.
 */
#include "document/UndoRecords.h"

#include "document/TrevoltDoc.h"

void UndoRecordMulti::Toggle(CTrevoltDoc& document) {
    if (reverseNext_) {
        // Later children may rest on positions that earlier ones produced, so undoing has to start
        // with the last.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) (*it)->Toggle(document);
    } else {
        for (auto& child : children_) child->Toggle(document);
    }
    reverseNext_ = !reverseNext_;
}

UndoSlideProperties::UndoSlideProperties(SlideRecord& slide, std::wstring label)
    : UndoRecord(std::move(label)), slide_(&slide), copy_(slide) {}

void UndoSlideProperties::Toggle(CTrevoltDoc& document) {
    SlideRecord temporary = *slide_;
    *slide_ = copy_;
    copy_ = temporary;
    document.UpdateSlideStartTimes();
}

UndoDeleteSlide::UndoDeleteSlide(std::unique_ptr<SlideRecord> slide, int position)
    : UndoRecord(L"Delete slide"), slide_(slide.get()), held_(std::move(slide)), position_(position) {
    slide_->selected = false;
}

void UndoDeleteSlide::Toggle(CTrevoltDoc& document) {
    // The constructor fills held_, so the first call puts the slide back; the move empties held_,
    // and the next call takes the slide out again.
    if (held_) {
        document.InsertSlide(std::move(held_), position_);
    } else {
        held_ = document.TakeSlide(position_);
    }
}

UndoShowProperties::UndoShowProperties(const ShowProperties& before)
    : UndoRecord(L"Slide show properties"), copy_(before) {}

void UndoShowProperties::Toggle(CTrevoltDoc& document) {
    ShowProperties temporary = document.GetShowProperties();
    document.GetShowProperties() = copy_;
    copy_ = temporary;
}

UndoInsertSlide::UndoInsertSlide(SlideRecord&, int position)
    : UndoRecord(L"Insert slide"), position_(position) {}

void UndoInsertSlide::Toggle(CTrevoltDoc& document) {
    if (held_) {
        document.InsertSlide(std::move(held_), position_);
    } else {
        held_ = document.TakeSlide(position_);
    }
}

UndoInsertSlides::UndoInsertSlides(std::vector<SlideRecord*> slides, int firstPosition)
    : UndoRecord(L"Copy Slides"), slides_(std::move(slides)), first_(firstPosition) {}

void UndoInsertSlides::Toggle(CTrevoltDoc& document) {
    if (applied) {
        // The index stays at first_ because the remaining slides close up: three slides from
        // position 4 are each taken at 4, and held_ receives them in their original order.
        for (std::size_t i = 0; i < slides_.size(); ++i) held_.push_back(document.TakeSlide(first_));
    } else {
        for (std::size_t i = 0; i < held_.size(); ++i)
            document.InsertSlide(std::move(held_[i]), first_ + int(i));
        // Drops the emptied pointers so that the next undo collects from nothing.
        held_.clear();
    }
    applied = !applied;
}

UndoMoveSlides::UndoMoveSlides(int target, std::vector<int> formerPositions)
    : UndoRecord(L"Move slide"), target_(target), positions_(std::move(formerPositions)) {}

void UndoMoveSlides::Toggle(CTrevoltDoc& document) {
    if (applied) {
        document.UnmoveSlides(target_, positions_);
    } else {
        document.MoveSlides(target_, positions_);
    }
    applied = !applied;
}
