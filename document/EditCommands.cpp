// The show-level editing commands: movie size, slide timings, random transitions, slides
// from files, the master slide, the thumbnail switch and the Undo and Redo texts. Each
// change is one undo record.
#include <chrono>
#include <cmath>

#include "document/TrevoltDoc.h"
#include "platform/archive/CArchive.h"
#include "support/Exceptions.h"

namespace {

// One switch for the whole program, not one per document; BuildListIcon reads it through
// ThumbnailsShowObjects before it calls the object painter.
bool g_thumbnailsShowObjects = false;

// Whole milliseconds of a time in seconds, truncated toward zero, never below 0.
int Milliseconds(double value) {
    // Written as a negation so that not-a-number, which fails every comparison, also gives 0. Both
    // ends are settled before the cast because converting a double outside int's range is
    // undefined.
    if (!(value > 0)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    return int(value);
}

std::vector<BYTE> StoredBytes(const SlideRecord& slide) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    slide.Store(ar);
    return file.Data();
}

}  // namespace

bool ThumbnailsShowObjects() {
    return g_thumbnailsShowObjects;
}

void SetThumbnailsShowObjects(bool on) {
    g_thumbnailsShowObjects = on;
}

TransitionRandom TransitionRandom::FromClock() {
    // 100-nanosecond units, as the system clock counts them.
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count() /
                       100;
    // Only the low 32 bits of the count are kept, so the seed repeats after about 429 seconds
    // (2^32 times 100 ns).
    return TransitionRandom(std::uint32_t(ticks));
}

// The user interface edits a copy, so a cancelled dialog leaves show_ alone, except for what
// ChangeMovieSize applied to show_ directly in the meantime. That change has its own undo record,
// which is why the size from before the dialog is kept for the final comparison.
bool CTrevoltDoc::EditShowProperties(int page) {
    const int width = show_.movie.width, height = show_.movie.height;
    ShowProperties working(show_);
    const bool ok = ui_->RunShowProperties(*this, working, page);
    if (ok && !(working == show_)) {
        // Built before the assignment, while show_ still holds the old values that Undo must bring
        // back.
        auto record = std::make_unique<UndoShowProperties>(show_);
        show_ = std::move(working);
        AddUndoRecord(std::move(record));
        return true;
    }
    // Reached on cancel or when nothing else differs: a movie size changed along the way still
    // counts as a change for the caller.
    return show_.movie.width != width || show_.movie.height != height;
}

// Applies a new size, margins or frame width to the document at once, as one undo record covering
// the show and the slides whose objects moved, then copies the result into the working copy.
void CTrevoltDoc::ChangeMovieSize(ShowProperties& working, const MovieSizeChange& change) {
    const int width = change.width, height = change.height;
    const int oldWidth = show_.movie.width, oldHeight = show_.movie.height;
    const FrameAndMatte& asked = working.frameAndMatte;
    if (width == oldWidth && height == oldHeight && asked.margins == show_.frameAndMatte.margins &&
        asked.frameWidth == show_.frameAndMatte.frameWidth)
        return;

    auto record = std::make_unique<UndoRecordMulti>(L"Change Movie Size");
    record->Add(std::make_unique<UndoShowProperties>(show_));
    // The requested margins and frame width go in before Rescale, which then works on them and not
    // on the old ones; the old movie size has to be passed along because show_.movie already holds
    // the new one.
    show_.frameAndMatte.margins = asked.margins;
    show_.frameAndMatte.frameWidth = asked.frameWidth;
    show_.movie.width = width;
    show_.movie.height = height;
    show_.frameAndMatte.Rescale(width, height, change.scaleFrame, change.scaleMargins, oldWidth, oldHeight);
    RescaleTagObjects(show_.masterSlide.objects, change, oldWidth, oldHeight);
    RescaleTagObjects(show_.masterObjects, change, oldWidth, oldHeight);
    for (std::size_t i = 0; i < slides_.size(); ++i) {
        SlideRecord& slide = *slides_[i];
        // The slide's state has to be captured before its objects are rescaled. When
        // RescaleTagObjects returns false the capture is dropped, so such slides add nothing to
        // the undo record and keep their icons.
        auto before = std::make_unique<UndoSlideProperties>(slide, L"Slide properties");
        if (!RescaleTagObjects(slide.objects, change, oldWidth, oldHeight)) continue;
        record->Add(std::move(before));
        for (DocumentObserver* observer : observers_) observer->OnListIconStale(int(i));
    }
    AddUndoRecord(std::move(record));

    // Brings the working copy level with show_, so that EditShowProperties does not see these
    // fields as a further change or write the old values back. Other edits pending in the working
    // copy are left as they are.
    working.movie.width = show_.movie.width;
    working.movie.height = show_.movie.height;
    working.frameAndMatte.margins = show_.frameAndMatte.margins;
    working.frameAndMatte.frameWidth = show_.frameAndMatte.frameWidth;
    working.masterSlide.objects = show_.masterSlide.objects;
    working.masterObjects = show_.masterObjects;
}

SlideTimingLengths CTrevoltDoc::GetSlideTimingLengths() {
    // The selected flags are read below, so the first observer is asked to bring them up to date
    // beforehand.
    if (!observers_.empty()) observers_.front()->SyncSelection();
    SlideTimingLengths lengths;
    for (const auto& slide : slides_) lengths.show += slide->GetTotalDuration() / 1000.0;
    int selected = 0;
    for (int i = 0; i < GetSlideCount(); ++i) {
        if (!slides_[std::size_t(i)]->selected) continue;
        if (lengths.first < 0) lengths.first = i;
        lengths.last = i;
        ++selected;
    }
    // The span runs from the first to the last selected slide and includes unselected ones between
    // them: with slides 2 and 5 selected it adds up slides 2, 3, 4 and 5. With fewer than two
    // selected, first and last go back to -1, which ChangeSlideTimings takes as no span.
    if (selected >= 2) {
        for (int i = lengths.first; i <= lengths.last; ++i)
            lengths.span += slides_[std::size_t(i)]->GetTotalDuration() / 1000.0;
        const SlideSound& sound = slides_[std::size_t(lengths.first)]->sound;
        if (sound.include && !sound.clips.clips.empty()) lengths.slideSound = sound.clips.GetLength();
    } else {
        lengths.first = lengths.last = -1;
    }
    if (show_.soundTrack.include) lengths.backgroundSound = show_.soundTrack.clips.GetLength();
    return lengths;
}

// Gives the slides new durations so that the span or the whole show fills the chosen seconds,
// either in proportion to their present lengths or in equal shares. If the choice asks for
// selected slides but there is no span, the whole show is timed.
void CTrevoltDoc::ChangeSlideTimings(const SlideTimingChoice& choice) {
    const SlideTimingLengths lengths = GetSlideTimingLengths();
    const bool span = choice.selectedSlides && lengths.first >= 0;
    const int first = span ? lengths.first : 0;
    const int last = span ? lengths.last : GetSlideCount() - 1;
    // An empty show has last at -1 and leaves here, before an undo record exists.
    if (last < first) return;
    const double current = span ? lengths.span : lengths.show;
    // A show of no length cannot be stretched in proportion.
    if (choice.proportional && !(current > 0)) return;
    // The whole show is divided into one share more than it has slides. For 60 seconds and 5
    // slides a share is 60 / 6 = 10 seconds, or 10000 ms; a span of 5 slides would get 12000 ms
    // each.
    const int shares = span ? last - first + 1 : GetSlideCount() + 1;

    auto record = std::make_unique<UndoRecordMulti>(L"Timings");
    if (!span) record->Add(std::make_unique<UndoShowProperties>(show_));
    const int share = Milliseconds(choice.seconds / shares * 1000);
    // Read only in the proportional case, where current was checked above to be positive.
    const double ratio = choice.seconds / current;
    for (int i = first; i <= last; ++i) {
        SlideRecord& slide = *slides_[std::size_t(i)];
        auto before = std::make_unique<UndoSlideProperties>(slide, L"Slide properties");
        const double transition = slide.GetTransition().GetDuration();
        if (choice.proportional) {
            const double total = slide.GetTotalDuration() / 1000.0;
            // SetDuration takes the time without the transition, so the transition is subtracted
            // from the scaled total. The added 0.5 turns Milliseconds' truncation into rounding. A
            // total of 5 s, a ratio of 1.5 and a transition of 1000 ms give 7.5 - 1 = 6.5 s,
            // stored as 6500.
            slide.SetDuration(Milliseconds((total * ratio - transition / 1000) * 1000 + 0.5));
        } else {
            // A 10000 ms share with a 2000 ms transition leaves 8000 ms; a transition longer than
            // the share gives 0, since Milliseconds never goes below it.
            slide.SetDuration(Milliseconds(share - transition));
        }
        record->Add(std::move(before));
    }
    AddUndoRecord(std::move(record));
    UpdateSlideStartTimes();
    UpdateAllViews();
}

void CTrevoltDoc::RandomizeTransitions(const std::vector<int>& prototypes, bool selectedOnly,
                                       TransitionRandom& random) {
    if (prototypes.empty()) return;
    auto record = std::make_unique<UndoRecordMulti>(L"Randomize Transitions");
    if (!observers_.empty()) observers_.front()->SyncSelection();
    for (auto& slide : slides_) {
        if (selectedOnly && !slide->selected) continue;
        record->Add(std::make_unique<UndoSlideProperties>(*slide, L"Slide properties"));
        // A prototype listed twice is twice as likely to be picked. Each slide draws two numbers,
        // this one and the one for Randomize, so a given generator state yields the same result
        // only while the order of the draws stays the same.
        const int prototype = prototypes[random.Next() % prototypes.size()];
        auto transition = CloneTransitionPrototype(prototype);
        if (!transition)
            throw verbose_exception(L"No such transition", VEX_WHERE("CTrevoltDoc::RandomizeTransitions"));
        transition->Randomize(random.Next());
        // The old transition's duration is carried over, and must be read before SetTransition
        // replaces that transition.
        transition->SetDuration(slide->GetTransition().GetDuration());
        slide->SetTransition(std::move(transition));
    }
    AddUndoRecord(std::move(record));
    UpdateSlideStartTimes();
    UpdateAllViews();
}

// Inserts one slide per readable picture from index onward, going on after files that fail, and
// files the slides that were made as a single undo record.
void CTrevoltDoc::AddSlidesFromFiles(const std::vector<std::wstring>& paths, int index,
                                     const std::wstring& singular, const std::wstring& plural) {
    DocumentUi& ui = *ui_;
    const std::wstring pluralLabel = plural.empty() ? singular + L"s" : plural;
    ui.SetStatusText(L"Adding Slides");
    ui.BeginProgress(int(paths.size()));
    const auto start = std::chrono::steady_clock::now();
    int refreshes = 0;
    std::unique_ptr<UndoRecord> first;
    std::unique_ptr<UndoListMulti> several;
    std::vector<std::pair<std::wstring, std::wstring>> failures;
    std::vector<const SlideRecord*> made;
    int added = 0;
    for (const std::wstring& path : paths) {
        try {
            if (!InsertSlideFromPicture(path, show_.masterSlide, index)) continue;
            // The new slide stands at index. The pointer stays good while more slides are inserted
            // because slides_ holds pointers to the slides, not the slides themselves.
            made.push_back(&GetSlide(index));
            auto record = std::make_unique<UndoInsertSlide>(GetSlide(index), index);
            // The first record is held back until it is known whether a second follows: two or
            // more go into a list with the plural label, a lone one is wrapped under the singular
            // label after the loop.
            if (added == 0) {
                first = std::move(record);
            } else {
                if (!several) {
                    several = std::make_unique<UndoListMulti>(pluralLabel);
                    several->Add(std::move(first));
                }
                several->Add(std::move(record));
            }
            // The index advances only after a success, so the slides keep the order of the paths
            // and a failed file leaves no gap.
            ++added, ++index;
            // The list follows at most about once a second.
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
            if (seconds.count() > refreshes) {
                ++refreshes;
                UpdateAllViews();
            }
        } catch (const verbose_exception& e) {
            failures.emplace_back(path, ExceptionMessage(e));
        }
        // Stopping here keeps the slides made so far; they still get their undo record below.
        if (!ui.StepProgress()) break;
    }
    // Ended first: ending empties the message pane, which then shows the show's new length.
    ui.EndProgress();
    ui.SetStatusReady();
    // Only the pictures' headers were read: the rest is read off the window's thread, and
    // what fails is reported with the files that failed here.
    CheckNewPictures(made, failures);
    if (added == 1) {
        auto one = std::make_unique<UndoListMulti>(singular);
        one->Add(std::move(first));
        AddUndoRecord(std::move(one));
    } else if (added > 1) {
        AddUndoRecord(std::move(several));
    }
    UpdateSlideStartTimes();
    UpdateAllViews();
}

void CTrevoltDoc::ApplyMasterSlide(const SlideRecord& edited) {
    // Slides have no equality of their own; their stored bytes tell a change.
    if (StoredBytes(edited) == StoredBytes(show_.masterSlide)) return;
    auto record = std::make_unique<UndoShowProperties>(show_);
    // The record holds the whole show properties, but the Undo text should name what the user
    // edited.
    record->label = L"Slide properties";
    show_.masterSlide = edited;
    AddUndoRecord(std::move(record));
    UpdateAllViews();
}

void CTrevoltDoc::RotateSelectedSlides(bool right) {
    std::vector<SlideRecord*> turning;
    // Collected first because the record's label depends on how many slides turn.
    for (auto& slide : slides_)
        if (slide->selected) turning.push_back(slide.get());
    if (turning.empty()) return;
    auto record = std::make_unique<UndoListMulti>(turning.size() > 1 ? L"Rotate slides" : L"Rotate slide");
    for (SlideRecord* slide : turning) {
        record->Add(std::make_unique<UndoSlideProperties>(*slide, L"Slide properties"));
        if (right)
            slide->RotateRight();
        else
            slide->RotateLeft();
    }
    AddUndoRecord(std::move(record));
    UpdateSlideStartTimes();
}

void CTrevoltDoc::OnToggleThumbnailObjects() {
    SetThumbnailsShowObjects(!ThumbnailsShowObjects());
    // Icons of slides without objects look the same either way, so only the others are marked
    // stale.
    for (std::size_t i = 0; i < slides_.size(); ++i)
        if (!slides_[i]->objects.Empty())
            for (DocumentObserver* observer : observers_) observer->OnListIconStale(int(i));
    UpdateAllViews();
}

// The result tells whether there is anything to undo; if not, text is left untouched. After
// ChangeSlideTimings the text starts with "Undo Timings", followed by a tab and the shortcut.
bool CTrevoltDoc::OnUpdateUndo(std::wstring& text) const {
    const UndoRecord* record = GetUndoRecord();
    if (record) text = L"Undo " + record->GetLabel() + L"\tCtrl-Z";
    return record != nullptr;
}

bool CTrevoltDoc::OnUpdateRedo(std::wstring& text) const {
    const UndoRecord* record = GetRedoRecord();
    if (record) text = L"Redo " + record->GetLabel() + L"\tCtrl-Y";
    return record != nullptr;
}
