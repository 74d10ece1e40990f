/*
 * Exercises the document's slide list, its undo history and the way slides are found and named. A
 * test builds a document, changes it through the document's methods or toggles an undo record by
 * hand, then compares the slide ids or the restored values. The order of calls depends on the kind
 * of record: a properties record is made before the edit, because it has to hold the old state,
 * while an insert or move record describes a change that has already been made.
 */
#include "document/TrevoltDoc.h"
#include "document/tests/SlideIds.h"

#include "content/ContentDocument.h"
#include "showcore/TextVariables.h"

#include <gtest/gtest.h>

namespace {

// A document of n blank slides with ids 1..n.
void Fill(CTrevoltDoc& doc, int n) {
    for (int i = 0; i < n; ++i) {
        auto slide = std::make_unique<SlideRecord>();
        slide->id = DWORD(i + 1);
        // Inserting at the current count appends, so in an empty document index i gets id i + 1.
        // This pushes no undo record, which lets the tests count records from zero.
        doc.InsertSlide(std::move(slide), doc.GetSlideCount());
    }
}

// Lets a test see what the document does to its observers. The document both reads and writes
// focus, so a test can set it and then check where it went.
struct CountingView : DocumentObserver {
    void OnDocumentChanged() override { ++changes; }
    int GetFocusedItem() const override { return focus; }
    void SetFocusedItem(int item) override { focus = item; }
    int changes = 0;
    int focus = -1;
};

// The target is an index in the list before anything is taken out. Moving indexes 0 and 2 to 4
// takes out ids 1 and 3 and puts them in front of id 5. UnmoveSlides takes the same arguments as
// the move it reverses.
TEST(CTrevoltDoc, MoveSlidesAndMoveThemBack) {
    CTrevoltDoc doc;
    Fill(doc, 5);
    doc.MoveSlides(4, {0, 2});
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{2, 4, 1, 3, 5}));
    doc.UnmoveSlides(4, {0, 2});
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 2, 3, 4, 5}));

    doc.MoveSlides(0, {3, 4});
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{4, 5, 1, 2, 3}));
    doc.UnmoveSlides(0, {3, 4});
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 2, 3, 4, 5}));

    // A target equal to the slide count is still valid and means the end of the list.
    doc.MoveSlides(5, {1});
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 3, 4, 5, 2}));
    doc.UnmoveSlides(5, {1});
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 2, 3, 4, 5}));

    doc.MoveSlides(2, {3, 1});  // not ascending: nothing moves
    doc.MoveSlides(9, {0});     // beyond the list
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 2, 3, 4, 5}));
}

TEST(CTrevoltDoc, StartTimesAndShowLength) {
    CTrevoltDoc doc;
    Fill(doc, 2);
    doc.GetSlide(0).SetDuration(2000);  // and the 1,000 ms dissolve
    doc.GetSlide(1).SetDuration(3500);
    // A slide counts with its display time plus its transition: 2000 + 1000 and 3500 + 1000 make
    // 7500, and the second slide starts at 3000. The start times are read only after this call has
    // updated them.
    EXPECT_EQ(doc.UpdateSlideStartTimes(), 7500u);
    EXPECT_EQ(doc.GetSlide(0).startTime, 0);
    EXPECT_EQ(doc.GetSlide(1).startTime, 3000);
}

TEST(CTrevoltDoc, PushDiscardsRedoableRecordsAndKeepsSlots) {
    CTrevoltDoc doc;
    Fill(doc, 1);
    for (int i = 0; i < 3; ++i)
        doc.AddUndoRecord(std::make_unique<UndoSlideProperties>(doc.GetSlide(0), L"x"));
    // Three records with two undone leave index 0 as the last applied one. The next push lands at
    // index 1 and drops what could be redone, so the count is 2, while the slots stay at 3.
    doc.Undo();
    doc.Undo();
    EXPECT_TRUE(doc.CanRedo());
    doc.AddUndoRecord(std::make_unique<UndoShowProperties>(doc.GetShowProperties()));
    EXPECT_EQ(doc.GetUndoIndex(), 1);
    EXPECT_EQ(doc.GetUndoCount(), 2);
    EXPECT_EQ(doc.GetUndoSlotCount(), 3u);
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Slide show properties");
}

TEST(CTrevoltDoc, UndoRestoresTheModifiedFlagOfAnUnmodifiedDocument) {
    CTrevoltDoc doc;
    Fill(doc, 1);
    // A record remembers the modified flag from the moment it is pushed, and pushing then sets the
    // flag. The first record therefore holds "unmodified" and the second "modified".
    doc.AddUndoRecord(std::make_unique<UndoSlideProperties>(doc.GetSlide(0), L"first"));
    EXPECT_TRUE(doc.IsModified());
    doc.AddUndoRecord(std::make_unique<UndoSlideProperties>(doc.GetSlide(0), L"second"));
    doc.SetModifiedFlag(false);  // saved
    doc.Undo();                  // pushed while modified: the flag stays
    EXPECT_FALSE(doc.IsModified());
    doc.SetModifiedFlag(true);
    doc.Undo();  // pushed while clean: clean again
    EXPECT_FALSE(doc.IsModified());
    doc.Redo();
    EXPECT_TRUE(doc.IsModified());
}

TEST(CTrevoltDoc, DeletingSelectedSlides) {
    CTrevoltDoc doc;
    CountingView view;
    doc.AddObserver(&view);
    Fill(doc, 4);
    doc.DeleteSelectedSlides(false);
    EXPECT_EQ(doc.GetUndoCount(), 0);  // nothing selected, nothing pushed

    doc.GetSlide(1).selected = true;
    doc.DeleteSelectedSlides(false);
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Delete slide");
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 3, 4}));

    // With id 2 gone, indexes 0 and 2 are ids 1 and 4. Both go into one multi record, so a single
    // Undo has to bring both back.
    doc.GetSlide(0).selected = doc.GetSlide(2).selected = true;
    doc.DeleteSelectedSlides(true);
    const auto* multi = dynamic_cast<const UndoListMulti*>(doc.GetUndoRecord());
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->GetLabel(), L"Cut");
    EXPECT_EQ(multi->Size(), 2u);
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{3}));

    // The focus belongs to the slide, not to the index: id 1 returns in front of id 3, so the
    // focus must go from 0 to 1.
    view.focus = 0;  // slide 3 has the focus
    doc.Undo();
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 3, 4}));
    EXPECT_EQ(view.focus, 1);
    EXPECT_FALSE(doc.GetSlide(0).selected);  // a deleted slide comes back unselected
    doc.Undo();
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 2, 3, 4}));
    doc.Redo();
    doc.Redo();
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{3}));
    EXPECT_GT(view.changes, 0);
    // The view is declared after the document and is destroyed first, so it has to be unregistered
    // before the test ends.
    doc.RemoveObserver(&view);
}

// The records hold 1000 and 2000 of the same slide, which is now at 3000. Undo has to restore the
// later record first, so that 1000 is written last; Redo runs forward to end at 3000.
TEST(UndoRecords, MultiRecordOfTwoStatesOfOneSlide) {
    CTrevoltDoc doc;
    Fill(doc, 1);
    SlideRecord& slide = doc.GetSlide(0);
    auto multi = std::make_unique<UndoRecordMulti>(L"Timings");
    slide.SetDuration(1000);
    multi->Add(std::make_unique<UndoSlideProperties>(slide, L"Slide properties"));
    slide.SetDuration(2000);
    multi->Add(std::make_unique<UndoSlideProperties>(slide, L"Slide properties"));
    slide.SetDuration(3000);
    doc.AddUndoRecord(std::move(multi));
    doc.Undo();
    EXPECT_EQ(doc.GetSlide(0).GetDuration(), 1000);
    // Undo writes into the existing slide instead of replacing it, so references taken earlier
    // stay valid.
    EXPECT_EQ(&doc.GetSlide(0), &slide);  // the same object
    doc.Redo();
    EXPECT_EQ(doc.GetSlide(0).GetDuration(), 3000);
}

// The record is made at width 640, before the edit. Undo must keep the current 800 while it
// restores 640, or Redo would have nothing to return to.
TEST(UndoRecords, ShowPropertiesUndoAndRedo) {
    CTrevoltDoc doc;
    ShowProperties& show = doc.GetShowProperties();
    doc.AddUndoRecord(std::make_unique<UndoShowProperties>(show));
    show.movie.width = 800;
    doc.Undo();
    EXPECT_EQ(doc.GetShowProperties().movie.width, 640);
    doc.Redo();
    EXPECT_EQ(doc.GetShowProperties().movie.width, 800);
}

TEST(UndoRecords, InsertedBlockTwiceToggledAndMoves) {
    CTrevoltDoc doc;
    Fill(doc, 5);
    std::vector<SlideRecord*> block = {&doc.GetSlide(2), &doc.GetSlide(3), &doc.GetSlide(4)};
    UndoInsertSlides insert(block, 2);
    insert.Toggle(doc);
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 2}));
    insert.Toggle(doc);
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 2, 3, 4, 5}));

    doc.MoveSlides(4, {0, 2});
    // The record gets the arguments of a move already done, so its first Toggle undoes that move
    // and the second repeats it.
    UndoMoveSlides move(4, {0, 2});
    move.Toggle(doc);
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 2, 3, 4, 5}));
    move.Toggle(doc);
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{2, 4, 1, 3, 5}));

    // A new insert record counts as applied because its slide is already in the list; the first
    // Toggle therefore removes it, 5 slides to 4.
    UndoInsertSlide one(doc.GetSlide(0), 0);
    EXPECT_FALSE(one.wasModified);
    EXPECT_TRUE(one.applied);
    one.Toggle(doc);
    EXPECT_EQ(doc.GetSlideCount(), 4);
    one.Toggle(doc);
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{2, 4, 1, 3, 5}));
}

TEST(UndoRecords, DeletedSlideIsFreedOnceWhateverTheHistory) {
    // Run under the sanitizers this also shows that no slide is freed twice.
    for (int undos = 0; undos < 3; ++undos) {
        // The document dies at the end of each pass with the deleted slide in different hands:
        // after 0 or 2 steps it is out of the list, after 1 step it is back in.
        CTrevoltDoc doc;
        Fill(doc, 2);
        doc.GetSlide(0).selected = true;
        doc.DeleteSelectedSlides(false);
        for (int i = 0; i < undos; ++i) (i % 2 == 0) ? doc.Undo() : doc.Redo();
        EXPECT_EQ(doc.GetSlideCount(), undos % 2 ? 2 : 1);
    }
}

TEST(CTrevoltDoc, ResettingKeepsTheNextEmbeddedId) {
    CTrevoltDoc doc;
    doc.GetEmbeddedFiles().SetNextId(12);
    Fill(doc, 2);
    doc.GetTemplateInfo().description = L"x";
    doc.ResetContents();
    EXPECT_EQ(doc.GetSlideCount(), 0);
    EXPECT_EQ(doc.GetEmbeddedFiles().GetNextId(), 12u);
    EXPECT_EQ(doc.GetTemplateInfo(), TemplateInfo());
    doc.DeleteContents();
    EXPECT_EQ(FindCurrentDocument(), &doc);
}

TEST(CTrevoltDoc, ObjectsFindSlidesThroughTheCurrentDocument) {
    CTrevoltDoc doc;
    doc.DeleteContents();
    Fill(doc, 3);
    ContentDocument* content = FindContentDocument();
    ASSERT_EQ(content, &doc);
    EXPECT_EQ(content->GetSlideCount(), 3);
    // The search is by id, not by position: id 3 sits at index 2, and an unknown id gives -1.
    EXPECT_EQ(content->FindSlideIndex(3), 2);
    EXPECT_EQ(content->FindSlideIndex(9), -1);
    const TextVariableSlide& third = content->GetVariableSlide(2);
    EXPECT_EQ(third.GetSlideNumber(), 3);
    // A copy of a slide reads its own values, and outside the document counts as the first.
    SlideRecord copy = doc.GetSlide(2);
    copy.variableValues = {{L"x", L"copy", false}};
    EXPECT_EQ(copy.GetVariableSlide().GetSlideVariables().size(), 1u);
    EXPECT_TRUE(third.GetSlideVariables().empty());
    EXPECT_EQ(copy.GetVariableSlide().GetSlideNumber(), 1);
}

TEST(CTrevoltDoc, SlidesFromPictureFilesOnly) {
    CTrevoltDoc doc;
    EXPECT_FALSE(doc.InsertSlideFromPicture(L"notes.txt", doc.GetShowProperties().masterSlide, 0));
    EXPECT_TRUE(doc.InsertSlideFromPicture(L"", doc.GetShowProperties().masterSlide, 0));
    const SlideRecord& blank = doc.GetSlide(0);
    // The refused text file used up no id, so this slide gets 1 and the next will get 2. Its name
    // is built from that id.
    EXPECT_EQ(blank.id, 1u);
    EXPECT_EQ(blank.picture.path, L"<Slide #1>");
    EXPECT_EQ(blank.GetDisplayName(), L"<Slide #1>");
    EXPECT_TRUE(blank.picture.pictureLess);
    EXPECT_TRUE(blank.selected);
    EXPECT_EQ(blank.thumbnail.Width(), 96);
    EXPECT_EQ(doc.GetShowProperties().nextSlideId, 2u);
    // The extension is matched without regard to case, and only the last one counts.
    EXPECT_TRUE(IsPictureFile(L"a\\B.JPEG"));
    EXPECT_FALSE(IsPictureFile(L"a.jpg.txt"));
}

// Shows keep their paths in the form they were written: backslashes from the program, '/'
// from trevolt-build and scripts. A slide's name, and the text variables built on it, are
// the file name in every form; the stored path stays as it is.
TEST(SlideRecord, NameOfAPathInEitherFormIsItsFileName) {
    const struct {
        const wchar_t* path;
        const wchar_t* name;
    } cases[] = {
        {L"C:\\Pictures\\sea.jpg", L"sea.jpg"},
        {L"/tmp/build/pics2swf-circle.jpg", L"pics2swf-circle.jpg"},
        {L"/tmp\\mixed/photo.png", L"photo.png"},
        {L"photo.jpg", L"photo.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.path)));
        SlideRecord slide;
        slide.picture.pictureLess = false;
        slide.picture.path = c.path;
        EXPECT_EQ(slide.GetDisplayName(), c.name);
        // The label is left unset, so ^(Label) is expected to give the file name like the other
        // two.
        std::wstring text = L"^(Name)|^(FileName)|^(Label)";
        ExpandTextVariables(text, slide.GetVariableSlide(), {});
        EXPECT_EQ(text, std::wstring(c.name) + L"|" + c.name + L"|" + c.name);
        EXPECT_EQ(slide.picture.path, c.path);
    }
}

}  // namespace
