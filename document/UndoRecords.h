#pragma once
// The undo history's records: each knows how to switch the document between the state
// before and the state after one edit. The first Toggle after a push undoes the edit, the
// next redoes it, and so on. Records are replayed in strict order from the state in which
// each was made, so the positions they keep are trusted.

#include <memory>
#include <string>
#include <vector>

#include "document/ShowProperties.h"
#include "document/SlideRecord.h"

class CTrevoltDoc;

class UndoRecord {
  public:
    virtual ~UndoRecord() = default;
    virtual void Toggle(CTrevoltDoc& document) = 0;

    const std::wstring& GetLabel() const { return label; }

    std::wstring label;        // the Edit menu's text after "Undo" and "Redo"
    bool wasModified = false;  // the document's modified flag just before the push
    bool applied = true;       // the records that say so keep their state here

  protected:
    explicit UndoRecord(std::wstring text) : label(std::move(text)) {}
};

// Child records toggled as one: backwards on undo, forwards on redo.
class UndoRecordMulti : public UndoRecord {
  public:
    explicit UndoRecordMulti(std::wstring label) : UndoRecord(std::move(label)) {}
    void Add(std::unique_ptr<UndoRecord> record) { children_.push_back(std::move(record)); }
    void Toggle(CTrevoltDoc& document) override;
    std::size_t Size() const { return children_.size(); }

  private:
    std::vector<std::unique_ptr<UndoRecord>> children_;
    bool reverseNext_ = true;
};

// The same for changes of the slide list (adding, deleting, inserting several slides).
class UndoListMulti : public UndoRecordMulti {
  public:
    explicit UndoListMulti(std::wstring label) : UndoRecordMulti(std::move(label)) {}
};

// A slide's contents before a change; toggling exchanges them with the slide's (the slide
// stays the same object).
class UndoSlideProperties : public UndoRecord {
  public:
    UndoSlideProperties(SlideRecord& slide, std::wstring label);
    void Toggle(CTrevoltDoc& document) override;

  private:
    SlideRecord* slide_;
    SlideRecord copy_;
};

// A slide taken out of the document at a position; the record owns it while it is out.
class UndoDeleteSlide : public UndoRecord {
  public:
    UndoDeleteSlide(std::unique_ptr<SlideRecord> slide, int position);
    void Toggle(CTrevoltDoc& document) override;

  private:
    SlideRecord* slide_;
    std::unique_ptr<SlideRecord> held_;  // while the slide is out of the document
    int position_;
};

// The show properties before a change; toggling exchanges them with the document's.
class UndoShowProperties : public UndoRecord {
  public:
    explicit UndoShowProperties(const ShowProperties& before);
    void Toggle(CTrevoltDoc& document) override;

  private:
    ShowProperties copy_;
};

// A slide just inserted at a position; the record owns it while it is out.
class UndoInsertSlide : public UndoRecord {
  public:
    UndoInsertSlide(SlideRecord& slide, int position);
    void Toggle(CTrevoltDoc& document) override;

  private:
    std::unique_ptr<SlideRecord> held_;  // while the slide is out of the document
    int position_;
};

// Slides just inserted as one block from a position.
class UndoInsertSlides : public UndoRecord {
  public:
    UndoInsertSlides(std::vector<SlideRecord*> slides, int firstPosition);
    void Toggle(CTrevoltDoc& document) override;

  private:
    std::vector<SlideRecord*> slides_;
    std::vector<std::unique_ptr<SlideRecord>> held_;
    int first_;
};

// Slides just moved to a target from their former positions (ascending).
class UndoMoveSlides : public UndoRecord {
  public:
    UndoMoveSlides(int target, std::vector<int> formerPositions);
    void Toggle(CTrevoltDoc& document) override;

  private:
    int target_;
    std::vector<int> positions_;
};
