/*
 * Checks the editing commands of the document: what they change, which undo record they leave and
 * under which label, and that nothing is recorded when nothing changed. ScriptedUi plays the user:
 * it can cancel a batch, it collects failures, and its showSheet edits a working copy of the show
 * properties. That copy reaches the document only when the sheet returns true, except that
 * ChangeMovieSize changes the document at once. The document is handed a pointer to the UI, so the
 * UI must outlive it or be detached with SetUi(nullptr).
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/TAGTextBox.h"
#include "document/TrevoltDoc.h"
#include "showcore/tests/ScratchFolder.h"
#include "document/tests/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;

// Slides of the display times (ms), each with a transition of the given duration.
void AddSlides(CTrevoltDoc& doc, const std::vector<std::pair<int, UINT>>& times) {
    // Ids continue from the current count. Nothing here enters the undo history, so the first
    // record a test sees comes from the command under test.
    for (const auto& [display, transition] : times) {
        auto slide = std::make_unique<SlideRecord>();
        slide->id = DWORD(doc.GetSlideCount() + 1);
        slide->SetDuration(display);
        slide->GetTransition().SetDuration(transition);
        doc.InsertSlide(std::move(slide), doc.GetSlideCount());
    }
}

// Gives the display times alone, without the transitions, in slide order, so that one comparison
// covers the whole show before and after an undo.
std::vector<int> Displays(const CTrevoltDoc& doc) {
    std::vector<int> times;
    for (const auto& slide : doc.GetSlides()) times.push_back(slide->GetDuration());
    return times;
}

TEST(EditCommands, SlideTimingsAbsoluteAndProportional) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, UINT>> slides;
        std::vector<int> selected;
        // In order: whether to time the selected span instead of the show, the wanted length in
        // seconds, and whether to keep the proportions. For the 12 s span, totals of 4 s and 2 s
        // double to 8 s and 4 s; less the 1 s transitions, 7000 and 3000 remain.
        SlideTimingChoice choice;
        // A display time is the slide's share less its transition, but not below zero: with a
        // share of 10 s, the 12 s transition leaves 0. A span has no extra share, so 30 s over
        // three slides is 10 s each, or 9000 after the transition.
        std::vector<int> displays;
    } cases[] = {
        // The entire show counts one share more than it has slides: 50 s / 5.
        {"absolute show",
         {{1000, 1000}, {2000, 500}, {3000, 0}, {4000, 12000}},
         {},
         {false, 50, false},
         {9000, 9500, 10000, 0}},
        // 40 s to 60 s: each total times 1.5, less the unchanged transition.
        {"proportional show",
         {{9000, 1000}, {19000, 1000}, {9500, 500}},
         {},
         {false, 60, true},
         {14000, 29000, 14500}},
        // First to last selected, with the unselected slide between them.
        {"absolute span",
         {{1000, 1000}, {1000, 1000}, {1000, 1000}, {1000, 1000}},
         {0, 2},
         {true, 30, false},
         {9000, 9000, 9000, 1000}},
        {"proportional span",
         {{1000, 1000}, {3000, 1000}, {1000, 1000}},
         {1, 2},
         {true, 12, true},
         {1000, 7000, 3000}},
        // One selected slide is no span: the whole show is timed.
        {"one selected", {{1000, 0}, {1000, 0}}, {1}, {true, 9, false}, {3000, 3000}},
    };
    for (const Case& c : cases) {
        CTrevoltDoc doc;
        AddSlides(doc, c.slides);
        // The choice may ask for a span that the selection does not give. With one slide selected,
        // 9 s is divided over the two slides and the extra share, 3 s each.
        for (int i : c.selected) doc.GetSlide(i).selected = true;
        const std::vector<int> before = Displays(doc);
        doc.ChangeSlideTimings(c.choice);
        EXPECT_EQ(Displays(doc), c.displays) << c.what;
        ASSERT_NE(doc.GetUndoRecord(), nullptr);
        EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Timings");
        // A single Undo must restore every display time, so the whole command has to be one
        // record.
        doc.Undo();
        EXPECT_EQ(Displays(doc), before) << c.what;
    }
}

// The span runs from the first to the last selected slide and includes those between. With 0 and 2
// selected, slide 1 counts too: 2 + 2 + 3.5 = 7.5 s, the same as the show. Without a span, first
// is -1.
TEST(EditCommands, TimingLengthsOfferTheSpanOnlyForTwoSelectedSlides) {
    CTrevoltDoc doc;
    AddSlides(doc, {{1000, 1000}, {2000, 0}, {3000, 500}});
    SlideTimingLengths lengths = doc.GetSlideTimingLengths();
    EXPECT_DOUBLE_EQ(lengths.show, 7.5);
    EXPECT_EQ(lengths.first, -1);
    EXPECT_EQ(lengths.span, 0);
    doc.GetSlide(0).selected = doc.GetSlide(2).selected = true;
    lengths = doc.GetSlideTimingLengths();
    EXPECT_EQ(lengths.first, 0);
    EXPECT_EQ(lengths.last, 2);
    EXPECT_DOUBLE_EQ(lengths.span, 7.5);
}

TEST(EditCommands, RandomTransitionsDrawFromTheTickedOnesAndKeepDurations) {
    // Pins the first two values for seed 0, so that a change to the generator shows up here and
    // not only as different transitions.
    TransitionRandom check(0);
    EXPECT_EQ(check.Next(), 3545361u);
    EXPECT_EQ(check.Next(), 14128219u);

    CTrevoltDoc doc;
    AddSlides(doc, {{1000, 700}, {1000, 1200}, {1000, 0}});
    TransitionRandom random(12345);
    // With one transition ticked the draw cannot matter, so all three slides must get it. Each
    // keeps its own duration, even 0.
    doc.RandomizeTransitions({3}, false, random);
    const std::wstring name = CloneTransitionPrototype(3)->GetName();
    const UINT durations[] = {700, 1200, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(doc.GetSlide(i).GetTransition().GetName(), name);
        EXPECT_EQ(doc.GetSlide(i).GetTransition().GetDuration(), durations[i]);
    }
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Randomize Transitions");
    doc.Undo();
    EXPECT_NE(doc.GetSlide(0).GetTransition().GetName(), name);

    // Several ticked: the draws pick among them; only the selected slides change.
    doc.GetSlide(1).selected = true;
    TransitionRandom again(7);
    doc.RandomizeTransitions({2, 5, 9}, true, again);
    // A second generator with the same seed repeats the draws. Slide 1 is compared with the first
    // of them, so an unselected slide that used up a draw could shift the pick.
    TransitionRandom replay(7);
    const int picked[] = {2, 5, 9};
    EXPECT_EQ(doc.GetSlide(1).GetTransition().GetName(),
              std::wstring(CloneTransitionPrototype(picked[replay.Next() % 3])->GetName()));
    EXPECT_NE(doc.GetSlide(0).GetTransition().GetName(), name);
}

class AddFiles : public ::testing::Test {
  protected:
    // Several cases ask for the same name in one folder, and without overwriting, the second copy
    // of a.png would fail.
    std::wstring Picture(const char* name) {
        fs::copy_file(DOCUMENT_TEST_PNG, folder.Native() / name, fs::copy_options::overwrite_existing);
        return folder.Path(name);
    }
    ScratchFolder folder;
    // Declared before doc and so destroyed after it, because doc is given a pointer to it.
    ScriptedUi ui;
    CTrevoltDoc doc;
};

TEST_F(AddFiles, SkippedAndFailedFilesAndOneRecordWithTheRightLabel) {
    struct Case {
        // "text" is no picture, "bad" a broken one, "fake.jpg" a text under a picture's name
        std::vector<std::string> files;
        // The label follows the number of slides added, not the number of paths: a broken file and
        // a good one give "Insert slide". The folder case passes one text for both forms, so its
        // label is the same for any count.
        const wchar_t* singular;
        const wchar_t* plural;
        int added;
        const wchar_t* label;
        // A file without a picture extension is skipped silently; one that has the extension but
        // cannot be read is reported. Neither stops the files after it.
        std::size_t failures;
    } cases[] = {
        {{"a.png", "text", "b.png"}, kLabelInsertSlide, L"", 2, L"Insert slides", 0},
        {{"a.png"}, kLabelDropFile, L"", 1, L"Drop file", 0},
        {{"a.png", "b.png"}, kLabelInsertFolder, kLabelInsertFolder, 2, L"Insert folder", 0},
        {{"bad", "a.png"}, kLabelInsertSlide, L"", 1, L"Insert slide", 1},
        {{"text"}, kLabelInsertSlide, L"", 0, nullptr, 0},
        {{"fake.jpg", "a.png"}, kLabelInsertSlide, L"", 1, L"Insert slide", 1},
    };
    for (const Case& c : cases) {
        ScriptedUi script;
        CTrevoltDoc target;
        target.SetUi(&script);
        // Two picture-less slides enclose the insertion point. Inserting at 1 must put the new
        // slides between them, which moves the second blank to 1 + added.
        for (int i = 0; i < 2; ++i) {
            auto blank = std::make_unique<SlideRecord>();
            blank->picture.pictureLess = true;
            target.InsertSlide(std::move(blank), i);
        }
        std::vector<std::wstring> paths;
        for (const std::string& file : c.files) {
            if (file == "text") {
                paths.push_back(folder.Write("notes.txt", {}));
            } else if (file == "bad") {
                paths.push_back(folder.Write("bad.png", {1, 2, 3}));
            } else if (file == "fake.jpg") {
                paths.push_back(folder.Write("fake.jpg", {'n', 'o', 't', 'e', 's', '\n'}));
            } else {
                paths.push_back(Picture(file.c_str()));
            }
        }
        target.AddSlidesFromFiles(paths, 1, c.singular, c.plural);
        EXPECT_EQ(target.GetSlideCount(), 2 + c.added);
        EXPECT_EQ(script.failures.size(), c.failures);
        // When no slide was added there must be no record at all, rather than an empty one. The
        // checks below need a record, so the case ends here.
        if (!c.label) {
            EXPECT_EQ(target.GetUndoRecord(), nullptr);
            continue;
        }
        ASSERT_NE(target.GetUndoRecord(), nullptr);
        EXPECT_EQ(target.GetUndoRecord()->GetLabel(), c.label);
        EXPECT_EQ(target.GetUndoCount(), 1);
        EXPECT_FALSE(target.GetSlide(1).picture.pictureLess);  // inserted from position 1 on
        EXPECT_TRUE(target.GetSlide(1 + c.added).picture.pictureLess);
        target.Undo();
        EXPECT_EQ(target.GetSlideCount(), 2);
    }
}

TEST_F(AddFiles, EscapeKeepsWhatWasAdded) {
    doc.SetUi(&ui);
    // Cancelling ends the batch but does not roll it back: the two slides already added stay, and
    // the record is labelled for two, not for the three paths.
    ui.cancelAfterSteps = 1;
    doc.AddSlidesFromFiles({Picture("a.png"), Picture("b.png"), Picture("c.png")}, 0, kLabelInsertSlide);
    EXPECT_EQ(doc.GetSlideCount(), 2);
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Insert slides");
}

TEST(EditCommands, MovieSizeRecordsOnlyTheSlidesItChanged) {
    CTrevoltDoc doc;
    AddSlides(doc, {{1000, 0}, {1000, 0}});
    auto box = std::make_unique<TAGTextBox>();
    box->font.size = 48;
    doc.GetSlide(1).objects.Append(std::move(box));
    doc.GetShowProperties().masterObjects.Append(std::make_unique<TAGTextBox>());
    // Gives the later record a clean document to remember; the last check, that Undo clears the
    // modified flag, depends on it.
    doc.SetModifiedFlag(false);

    ShowProperties working = doc.GetShowProperties();
    MovieSizeChange same{640, 480};
    same.scaleFonts = false;
    doc.ChangeMovieSize(working, same);
    EXPECT_EQ(doc.GetUndoCount(), 0);  // nothing touched, nothing recorded

    MovieSizeChange change{640, 960};
    change.scaleFonts = false;  // text keeps its pixel size: the font's share halves
    working.frameAndMatte.margins = RECT{4, 4, 4, 4};
    doc.ChangeMovieSize(working, change);
    EXPECT_EQ(doc.GetShowProperties().movie.height, 960);
    // The font size is relative to the movie height, so to keep the same pixels it becomes 48 *
    // 480 / 960 = 24.
    EXPECT_EQ(static_cast<const TAGTextBox&>(doc.GetSlide(1).objects[0]).font.size, 24);
    const auto* record = dynamic_cast<const UndoRecordMulti*>(doc.GetUndoRecord());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetLabel(), L"Change Movie Size");
    EXPECT_EQ(record->Size(), 2u);  // the show properties and the one slide with an object
    EXPECT_EQ(working.movie.height, 960);
    // The working copy must take over the new size and the converted master objects. Otherwise a
    // sheet closed with OK afterwards would write the old ones back.
    EXPECT_EQ(working.masterObjects, doc.GetShowProperties().masterObjects);

    doc.Undo();
    EXPECT_EQ(doc.GetShowProperties().movie.height, 480);
    EXPECT_EQ(static_cast<const TAGTextBox&>(doc.GetSlide(1).objects[0]).font.size, 48);
    EXPECT_FALSE(doc.IsModified());
}

// The returned bool says whether the command is available. The text is passed in and out, and is
// rewritten only when the result is true.
TEST(EditCommands, UndoAndRedoTextsFollowTheHistory) {
    CTrevoltDoc doc;
    AddSlides(doc, {{1000, 0}});
    std::wstring undo = L"&Undo\tCtrl+Z", redo = L"&Redo\tCtrl+Y";
    EXPECT_FALSE(doc.OnUpdateUndo(undo));
    EXPECT_EQ(undo, L"&Undo\tCtrl+Z");
    doc.ChangeSlideTimings({false, 10, false});
    EXPECT_TRUE(doc.OnUpdateUndo(undo));
    EXPECT_EQ(undo, L"Undo Timings\tCtrl-Z");
    EXPECT_FALSE(doc.OnUpdateRedo(redo));
    doc.Undo();
    EXPECT_FALSE(doc.OnUpdateUndo(undo));
    EXPECT_EQ(undo, L"Undo Timings\tCtrl-Z");  // a disabled command keeps its last text
    EXPECT_TRUE(doc.OnUpdateRedo(redo));
    EXPECT_EQ(redo, L"Redo Timings\tCtrl-Y");
}

TEST(EditCommands, MasterSlideAndThumbnailSwitch) {
    struct IconView : DocumentObserver {
        void OnListIconStale(int index) override { stale.push_back(index); }
        std::vector<int> stale;
    } view;
    CTrevoltDoc doc;
    // The view is declared before the document and outlives it, so it need not be unregistered.
    doc.AddObserver(&view);
    AddSlides(doc, {{1000, 0}, {1000, 0}});
    doc.GetSlide(1).objects.Append(std::make_unique<TAGTextBox>());

    SlideRecord master = doc.GetShowProperties().masterSlide;
    // An identical master slide must not leave an empty step in the history; only the changed
    // duration below earns a record.
    doc.ApplyMasterSlide(master);
    EXPECT_EQ(doc.GetUndoCount(), 0);
    master.SetDuration(4321);
    doc.ApplyMasterSlide(master);
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Slide properties");
    EXPECT_EQ(doc.GetShowProperties().masterSlide.GetDuration(), 4321);
    doc.Undo();
    EXPECT_NE(doc.GetShowProperties().masterSlide.GetDuration(), 4321);

    // The switch lies outside the document and would carry over into other tests, so it is
    // remembered here and toggled back at the end.
    const bool was = ThumbnailsShowObjects();
    const int records = doc.GetUndoCount();
    doc.OnToggleThumbnailObjects();
    EXPECT_NE(ThumbnailsShowObjects(), was);
    // Only slide 1 has an object, so only its icon goes stale. The exact comparison also shows
    // that the master slide edits above reported none.
    EXPECT_EQ(view.stale, std::vector<int>{1});
    EXPECT_EQ(doc.GetUndoCount(), records);
    doc.OnToggleThumbnailObjects();
    EXPECT_EQ(ThumbnailsShowObjects(), was);
}

}  // namespace

TEST(EditCommands, ShowPropertiesApplyTheSheetAsOneStep) {
    enum Sheet { kOkUnchanged, kCancelChanged, kOkChanged, kResizeThenCancel, kResizeThenOk };
    struct Case {
        const char* what;
        Sheet sheet;
        // Tells whether the document changed, not whether OK was pressed: a new size followed by
        // cancel still counts as a change.
        bool changed;
        std::vector<std::wstring> labels;  // the undo records after the sheet, oldest first
    };
    const Case cases[] = {
        {"OK without change", kOkUnchanged, false, {}},
        {"cancel after edits", kCancelChanged, false, {}},
        {"OK after edits", kOkChanged, true, {L"Slide show properties"}},
        {"new size then cancel", kResizeThenCancel, true, {L"Change Movie Size"}},
        {"new size then OK", kResizeThenOk, true, {L"Change Movie Size"}},
    };
    for (const Case& c : cases) {
        CTrevoltDoc doc;
        ScriptedUi ui;
        doc.SetUi(&ui);
        ui.showSheet = [&c](CTrevoltDoc& document, ShowProperties& working, int) {
            // The resize goes straight to the document and updates the working copy as well. OK
            // then finds no further difference, so "Change Movie Size" stays the only record.
            if (c.sheet == kResizeThenCancel || c.sheet == kResizeThenOk)
                document.ChangeMovieSize(working, MovieSizeChange{800, 600});
            if (c.sheet == kCancelChanged || c.sheet == kOkChanged) working.movie.frameRate = 12;
            return c.sheet != kCancelChanged && c.sheet != kResizeThenCancel;
        };
        EXPECT_EQ(doc.EditShowProperties(2), c.changed) << c.what;
        std::vector<std::wstring> labels;
        // GetUndoRecord gives the next record to undo and null when none is left. Undoing runs
        // from newest to oldest, so each label is read before its Undo and put in front.
        for (const UndoRecord* r = doc.GetUndoRecord(); r; r = doc.GetUndoRecord()) {
            labels.insert(labels.begin(), r->GetLabel());
            doc.Undo();
        }
        EXPECT_EQ(labels, c.labels) << c.what;
        EXPECT_EQ(ui.sheetPages, std::vector<int>{2}) << c.what;
        // Undone, the show is as it was.
        EXPECT_EQ(doc.GetShowProperties(), ShowProperties()) << c.what;
        // The UI is declared after the document and destroyed first, so the pointer is cleared
        // while both still exist.
        doc.SetUi(nullptr);
    }
}

TEST(EditCommands, ShowPropertiesTakeTheEditedCopy) {
    CTrevoltDoc doc;
    ScriptedUi ui;
    doc.SetUi(&ui);
    // Only the working copy is edited here, so the values checked below can have reached the
    // document only through the accepted sheet. Both edits form one step.
    ui.showSheet = [](CTrevoltDoc&, ShowProperties& working, int) {
        working.movie.frameRate = 12;
        working.soundTrack.include = true;
        return true;
    };
    ASSERT_TRUE(doc.EditShowProperties(-1));
    EXPECT_EQ(doc.GetShowProperties().movie.frameRate, 12);
    EXPECT_TRUE(doc.GetShowProperties().soundTrack.include);
    EXPECT_TRUE(doc.IsModified());
    doc.Undo();
    EXPECT_EQ(doc.GetShowProperties().movie.frameRate, 30);
    doc.Redo();
    EXPECT_EQ(doc.GetShowProperties().movie.frameRate, 12);
    doc.SetUi(nullptr);
}
