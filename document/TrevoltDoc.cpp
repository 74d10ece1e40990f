/*
 * Holds an open show and carries out changes to its slide list, with undo and notice to the views.
 * AddUndoRecord takes in the views' pending edits, drops the redo steps, stores the new record and
 * sets the modified flag. Undo and Redo toggle records in that same array, moving undoIndex_
 * across it. Slides are held by pointer, so a slide keeps its address while it moves between the
 * list, a local block and an undo record.
 */
#include "document/TrevoltDoc.h"

#include <algorithm>

#include "showcore/MediaPath.h"
#include "support/PathName.h"

namespace {

ReaderQuestions& DefaultQuestions() {
    static ReaderQuestions answers;
    return answers;
}

DocumentUi& DefaultUi() {
    static DocumentUi ui;
    return ui;
}

}  // namespace

const std::vector<std::wstring>& PictureFileExtensions() {
    static const std::vector<std::wstring> kExtensions = {L"jpg", L"jpeg", L"bmp", L"gif", L"wmf", L"psd",
                                                          L"tif", L"tga",  L"crw", L"png", L"ico"};
    return kExtensions;
}

bool IsPictureFile(const std::wstring& path) {
    const std::vector<std::wstring>& extensions = PictureFileExtensions();
    return std::find(extensions.begin(), extensions.end(), PathName(path).GetExtensionLower()) != extensions.end();
}

// The defaults are static objects shared by all documents, so neither pointer starts out null.
CTrevoltDoc::CTrevoltDoc() : questions_(&DefaultQuestions()), ui_(&DefaultUi()) {}

CTrevoltDoc::~CTrevoltDoc() {
    ForgetCurrentDocument(this);
    // Records that hold slides outside the list go first; then the slides.
    undo_.clear();
    slides_.clear();
}

// --- life cycle ---

void CTrevoltDoc::ResetContents() {
    slides_.clear();
    templateInfo_ = TemplateInfo();
    templateMode_ = false;
    undo_.clear();
    undoIndex_ = -1;
    undoCount_ = 0;
    show_ = ShowProperties();
    embedded_.Truncate(0);
    changedWhileLoading_ = false;
}

void CTrevoltDoc::DeleteContents() {
    // The view is told while the slides still exist, so it can let go of its editing state before
    // they are destroyed.
    if (!observers_.empty()) observers_.front()->OnDocumentEmptied();
    ResetContents();
    SetCurrentDocument(this);
}

bool CTrevoltDoc::OnNewDocument() {
    DeleteContents();
    pathName_.clear();
    SetModifiedFlag(false);
    UpdateAllViews();
    return true;
}

void CTrevoltDoc::SetModifiedFlag(bool modified) {
    modified_ = modified;
    for (DocumentObserver* observer : observers_) observer->OnModifiedChanged();
}

bool CTrevoltDoc::HasUnsavedChanges() const {
    return modified_ || (!observers_.empty() && observers_.front()->HasUnappliedEdits());
}

// --- slides ---

SlideRecord* CTrevoltDoc::FindSlideById(DWORD id) {
    return FindSlide(slides_, id);
}

int CTrevoltDoc::FindSlideIndex(const SlideRecord* slide) const {
    for (std::size_t i = 0; i < slides_.size(); ++i)
        if (slides_[i].get() == slide) return int(i);
    return -1;
}

int CTrevoltDoc::FindSlideIndex(std::int32_t slideId) const {
    for (std::size_t i = 0; i < slides_.size(); ++i)
        if (slides_[i]->id == DWORD(slideId)) return int(i);
    return -1;
}

const TextVariableSlide& CTrevoltDoc::GetVariableSlide(int index) const {
    return slides_[std::size_t(index)]->GetVariableSlide();
}

const JpegBitmap* CTrevoltDoc::FindSlideThumbnail(int index) const {
    const SlideRecord& slide = *slides_[std::size_t(index)];
    return slide.HasUsableThumbnail() ? &slide.thumbnail : nullptr;
}

void CTrevoltDoc::InsertSlide(std::unique_ptr<SlideRecord> slide, int index) {
    // An index out of range moves to the nearest end: -1 inserts at the front, and one past the
    // count appends.
    index = std::clamp(index, 0, GetSlideCount());
    slides_.insert(slides_.begin() + index, std::move(slide));
}

std::unique_ptr<SlideRecord> CTrevoltDoc::TakeSlide(int index) {
    // The index must be in range. Moving the pointer out leaves an empty slot, which the erase
    // removes at once.
    auto slide = std::move(slides_[std::size_t(index)]);
    slides_.erase(slides_.begin() + index);
    return slide;
}

bool CTrevoltDoc::InsertSlideFromPicture(const std::wstring& path, const SlideRecord& prototype, int index) {
    if (!path.empty() && !IsPictureFile(path)) return false;
    InsertSlide(std::make_unique<SlideRecord>(prototype, path, show_), index);
    return true;
}

void CTrevoltDoc::MoveSlides(int target, const std::vector<int>& indices) {
    const int count = GetSlideCount();
    for (std::size_t k = 0; k < indices.size(); ++k) {
        // Strictly ascending indices rule out duplicates, and the removal from the back relies on
        // that order.
        if (indices[k] < 0 || indices[k] >= count || (k && indices[k] <= indices[k - 1])) return;
    }
    // The target is a position in the list before the move, so the moved slides below it are
    // subtracted. With A B C D E, indices 1 and 3 and target 4, two lie below, the block goes in
    // at 2 and the result is A C B D E.
    const int below =
        int(std::count_if(indices.begin(), indices.end(), [target](int i) { return i < target; }));
    const int at = target - below;
    if (at < 0 || at > count - int(indices.size())) return;
    std::vector<std::unique_ptr<SlideRecord>> block;
    // Taking from the highest index down keeps the lower indices valid; the block comes out
    // backwards and is then reversed.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) block.push_back(TakeSlide(*it));
    std::reverse(block.begin(), block.end());
    slides_.insert(slides_.begin() + at, std::make_move_iterator(block.begin()),
                   std::make_move_iterator(block.end()));
    UpdateAllViews();
}

void CTrevoltDoc::UnmoveSlides(int target, const std::vector<int>& indices) {
    const int n = int(indices.size());
    // Works out where MoveSlides put the block, without a separate count. For target 4 and indices
    // 1 and 3, p goes to 3 (1 < 4) and then to 2 (3 - 1 < 3), the same 2 that MoveSlides reached.
    int p = target;
    for (int k = 0; k < n; ++k)
        if (indices[std::size_t(k)] - k < p) --p;
    if (p < 0 || p + n > GetSlideCount()) return;
    std::vector<std::unique_ptr<SlideRecord>> block;
    // The block is contiguous, so after one slide is taken the next one stands at p.
    for (int k = 0; k < n; ++k) block.push_back(TakeSlide(p));
    // Going upwards, the slides that belong before an index are already back, so the slide lands
    // on its old position.
    for (int k = 0; k < n; ++k) InsertSlide(std::move(block[std::size_t(k)]), indices[std::size_t(k)]);
}

void CTrevoltDoc::DeleteSelectedSlides(bool cut) {
    const std::wstring label = cut ? L"Cut" : L"Delete slides";
    std::unique_ptr<UndoRecord> single;
    std::unique_ptr<UndoListMulti> multi;
    int stayed = 0;
    // Taking a slide moves the next one into slot i, so i advances only past slides that stay. If
    // slides 1 and 2 are selected, both records carry position 1.
    for (std::size_t i = 0; i < slides_.size();) {
        if (!slides_[i]->selected) {
            ++stayed, ++i;
            continue;
        }
        auto record = std::make_unique<UndoDeleteSlide>(TakeSlide(int(i)), stayed);
        // Without a cut, a lone record keeps the label it was made with.
        if (cut) record->label = label;
        if (multi) {
            multi->Add(std::move(record));
        } else if (single) {
            // The list record is made when a second slide turns up; a single deletion is recorded
            // without it.
            multi = std::make_unique<UndoListMulti>(label);
            multi->Add(std::move(single));
            multi->Add(std::move(record));
        } else {
            single = std::move(record);
        }
    }
    if (!single && !multi) return;
    UpdateSlideStartTimes();
    UpdateAllViews();
    AddUndoRecord(multi ? std::move(multi) : std::move(single));
}

DWORD CTrevoltDoc::UpdateSlideStartTimes() {
    DWORD sum = 0;
    for (auto& slide : slides_) {
        // A slide starts where the ones before it end: total durations of 3000 and 5000 give
        // starts 0 and 3000 and a length of 8000.
        slide->startTime = int(sum);
        sum += DWORD(slide->GetTotalDuration());
    }
    return sum;
}

// --- undo ---

void CTrevoltDoc::CommitPendingEdits() {
    // A view records its edits through AddUndoRecord, which comes back here.
    if (committing_) return;
    committing_ = true;
    // The destructor clears the flag even when an observer throws; otherwise later calls would
    // return early and commit nothing.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{committing_};
    // The loop runs over a copy, so an observer added or removed during a commit does not
    // invalidate it.
    for (DocumentObserver* observer : std::vector<DocumentObserver*>(observers_))
        observer->CommitPendingEdits();
}

const UndoRecord* CTrevoltDoc::PendingEdit() const {
    for (const DocumentObserver* observer : observers_)
        if (const UndoRecord* pending = observer->PendingEdit()) return pending;
    return nullptr;
}

void CTrevoltDoc::AddUndoRecord(std::unique_ptr<UndoRecord> record) {
    // This may push records of its own and move undoIndex_, so it must come before the index is
    // used.
    CommitPendingEdits();
    // Frees the steps that could have been redone. With index 1 and count 4, slots 2 and 3 are
    // emptied, the new record takes slot 2 and the count becomes 3; the array keeps its four
    // slots.
    for (int i = undoIndex_ + 1; i < undoCount_; ++i) undo_[std::size_t(i)].reset();
    ++undoIndex_;
    undoCount_ = undoIndex_ + 1;
    if (undo_.size() < std::size_t(undoCount_)) undo_.resize(std::size_t(undoCount_));
    // Must be read before the flag is set below, because Undo clears the flag when this is false.
    record->wasModified = IsModified();
    undo_[std::size_t(undoIndex_)] = std::move(record);
    SetModifiedFlag(true);
    NotifyShowEdited();
}

const UndoRecord* CTrevoltDoc::GetUndoRecord() const {
    // A pending edit is not in the array yet, but Undo would commit it and toggle it first.
    if (const UndoRecord* pending = PendingEdit()) return pending;
    return CanUndo() ? undo_[std::size_t(undoIndex_)].get() : nullptr;
}

const UndoRecord* CTrevoltDoc::GetRedoRecord() const {
    return CanRedo() ? undo_[std::size_t(undoIndex_ + 1)].get() : nullptr;
}

void CTrevoltDoc::Undo() {
    CommitPendingEdits();
    if (!CanUndo()) return;
    DocumentObserver* view = observers_.empty() ? nullptr : observers_.front();
    SlideRecord* focused = nullptr;
    if (view) {
        view->SyncSelection();
        const int item = view->GetFocusedItem();
        // The focus is remembered as a slide, not as an index, because the toggle may shift
        // positions.
        if (item >= 0 && item < GetSlideCount()) focused = slides_[std::size_t(item)].get();
    }
    UndoRecord& record = *undo_[std::size_t(undoIndex_)];
    record.Toggle(*this);
    --undoIndex_;
    // The document was unmodified before this change, and undoing it brings that state back.
    if (!record.wasModified) {
        SetModifiedFlag(false);
        UpdateSlideStartTimes();
    }
    UpdateAllViews();
    // The pointer is just compared with the list; a slide no longer in it gives -1.
    if (view && focused) view->SetFocusedItem(FindSlideIndex(focused));
}

void CTrevoltDoc::Redo() {
    CommitPendingEdits();
    // If the commit recorded an edit, it has dropped the redo steps, and this test ends the call.
    if (!CanRedo()) return;
    DocumentObserver* view = observers_.empty() ? nullptr : observers_.front();
    SlideRecord* focused = nullptr;
    if (view) {
        view->SyncSelection();
        const int item = view->GetFocusedItem();
        if (item >= 0 && item < GetSlideCount()) focused = slides_[std::size_t(item)].get();
    }
    undo_[std::size_t(undoIndex_ + 1)]->Toggle(*this);
    ++undoIndex_;
    SetModifiedFlag(true);
    UpdateSlideStartTimes();
    UpdateAllViews();
    if (view && focused) view->SetFocusedItem(FindSlideIndex(focused));
}

// --- views and questions ---

void CTrevoltDoc::AddObserver(DocumentObserver* observer) {
    observers_.push_back(observer);
}

void CTrevoltDoc::RemoveObserver(DocumentObserver* observer) {
    std::erase(observers_, observer);
}

void CTrevoltDoc::UpdateAllViews() {
    // A slide's start and the show's length are shown after every change, undo included.
    UpdateSlideStartTimes();
    for (DocumentObserver* observer : observers_) observer->OnDocumentChanged();
    NotifyShowEdited();
}

void CTrevoltDoc::NotifyShowEdited() {
    for (DocumentObserver* observer : observers_) observer->OnShowEdited();
}

void CTrevoltDoc::CheckNewPictures(const std::vector<const SlideRecord*>& slides,
                                   const std::vector<std::pair<std::wstring, std::wstring>>& failures) {
    if (slides.empty() && failures.empty()) return;
    for (DocumentObserver* observer : observers_)
        if (observer->CheckNewPictures(slides, failures)) return;
    if (!failures.empty()) ui_->ShowFailedFiles(failures);
}

void CTrevoltDoc::SetReaderQuestions(ReaderQuestions* questions) {
    // The pointer is kept without ownership: the object must stay alive until another one is set
    // or the document is gone.
    questions_ = questions ? questions : &DefaultQuestions();
}

void CTrevoltDoc::SetUi(DocumentUi* ui) {
    ui_ = ui ? ui : &DefaultUi();
}

// --- embedded files ---

std::wstring CTrevoltDoc::EmbedFile(const std::wstring& path) {
    return EmbeddedFilePath(embedded_.Add(path), path);
}

const std::vector<BYTE>& CTrevoltDoc::GetEmbeddedFileBytes(const std::wstring& path) const {
    return embedded_.FindBytes(path);
}

void CTrevoltDoc::AddMissingTextureGroup(const std::wstring& name) {
    // A name is listed once, in the order of first report, however many times it is missed.
    if (std::find(missingTextureGroups_.begin(), missingTextureGroups_.end(), name) ==
        missingTextureGroups_.end())
        missingTextureGroups_.push_back(name);
}
