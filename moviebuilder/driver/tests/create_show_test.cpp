/*
 * Builds small shows from generated pictures and checks what comes out: label frames, frame
 * counts, thumbnails, status texts, refusals and the bytes of the written file. Most tests go
 * through CreateFlashMovie with an observer that records its calls; a few drive CreateShow by hand
 * to look at the movie in memory or to build a single slide. Expected frames follow from times in
 * milliseconds multiplied by the frame rate, so changing a duration or a rate in a test means
 * working its numbers out again.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>

#include <sys/resource.h>

#include "content/TAGShapes.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/driver/tests/BuildFixture.h"
#include "moviebuilder/movie/tests/MovieInspect.h"
#include "moviebuilder/render/ShowThumbnails.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "support/StringConvert.h"
#include "swf/reader/SWFReader.h"
#include "tests/gui/GuiApplication.h"

namespace {

using buildtest::MakeShow;
using buildtest::Scratch;

// Stands in for the user and keeps what the build reports. Its defaults never cancel and answer a
// question with no.
struct Recorder : BuildObserver {
    std::vector<std::pair<int, int>> labels;
    std::vector<file_exception> failed;
    int cancelAfter = -1;
    int steps = 0;
    Answer answer = Answer::kNo;
    int questions = 0;
    // A negative cancelAfter ends the test before ++steps, so steps stays 0 and counts nothing.
    // With 5, five steps pass and the sixth cancels.
    bool StepProgress() override { return cancelAfter >= 0 && ++steps > cancelAfter; }
    void OnSlideLabel(int index, int frame) override { labels.emplace_back(index, frame); }
    void ShowFailedFiles(const std::vector<file_exception>& files) override { failed = files; }
    Answer AskYesNoCancel(const std::wstring&) override {
        ++questions;
        return answer;
    }
};

// A recorder of the errors shown and the pictures read, too.
struct Watching : Recorder {
    void ShowError(const std::wstring&, const verbose_exception& e) override { errors.push_back(e.what()); }
    // Each announced picture counts as one read; texts are not kept, and pops are not followed.
    void PushStatusText(const std::wstring&) override { ++reads; }
    std::vector<std::string> errors;
    int reads = 0;
};

// The frame count in the header of a written movie.
int HeaderFrames(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GT(bytes.size(), 20u);
    // Uncompressed: "FWS", version, length, then the frame rectangle (nbits in 5 bits).
    EXPECT_EQ(bytes[0], 'F');
    // Bytes 0 to 7 hold the signature, version and length, so the rectangle starts at byte 8 with
    // its field width in the top five bits.
    const int nbits = (std::uint8_t(bytes[8]) >> 3) & 0x1F;
    // The rectangle is 5 bits plus four fields, rounded up to whole bytes. With 15-bit fields that
    // is 65 bits, so 9 bytes.
    const std::size_t rectBytes = (5 + 4 * std::size_t(nbits) + 7) / 8;
    // The 2 skips the frame rate. With a 9-byte rectangle the count is at bytes 8 + 9 + 2 = 19 and
    // 20, low byte first.
    const std::size_t at = 8 + rectBytes + 2;
    return std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8);
}

}  // namespace

TEST(CreateShow, ThreeFadedSlidesCarryTheirLabelsWhereTheTimelineSays) {
    Scratch scratch;
    CTrevoltDoc document;
    MakeShow(document,
             {scratch.Picture("r.jpg", 640, 480, 0xFF0000), scratch.Picture("g.jpg", 640, 480, 0x00FF00),
              scratch.Picture("b.jpg", 640, 480, 0x0000FF)},
             640, 480, 12, 2000, L"Fade", 1000);
    Recorder recorder;
    const auto out = scratch.Path("show.swf");
    const std::uint32_t frames = CreateFlashMovie(document, out.wstring(), kPublishFile, recorder);
    // At 12 fps a 1,000 ms fade takes 12 frames and 2,000 ms of display takes 24, so the labels
    // are 36 frames apart. Each label comes after its slide's fade, which is why the first is not
    // at the start.
    ASSERT_EQ(recorder.labels.size(), 3u);
    EXPECT_EQ(recorder.labels[0], std::make_pair(0, 14));
    EXPECT_EQ(recorder.labels[1], std::make_pair(1, 50));
    EXPECT_EQ(recorder.labels[2], std::make_pair(2, 86));
    ShowSource source{&document.GetShowProperties(), &document.GetSlides()};
    EXPECT_EQ(frames, source.CountFrames());
    // The returned count, the timeline's own count and the header have to agree.
    EXPECT_EQ(HeaderFrames(out), int(frames));
    EXPECT_TRUE(recorder.failed.empty());
}

TEST(CreateShow, LabelsSitInTheFramesTheMovieHolds) {
    Scratch scratch;
    CTrevoltDoc document;
    MakeShow(document,
             {scratch.Picture("a.jpg", 320, 240, 0x808080), scratch.Picture("b.jpg", 320, 240, 0x202020)},
             320, 240, 10, 1000, L"Dissolve", 500);
    document.GetShowProperties().movie.loop = true;
    ShowSource source{&document.GetShowProperties(), &document.GetSlides()};
    // Built by hand rather than through CreateFlashMovie, so that the movie's labels and frame
    // events can be inspected in memory.
    CreateShow builder(source, kPublishFile);
    builder.Build();
    builder.AddAllSlides();
    const auto& movie = builder.Movie();
    EXPECT_EQ(movietest::FrameOfLabel(movie, "__start"), 1);
    // At 10 fps the dissolve takes 5 frames and the display 10. Slide 1's label follows its
    // dissolve at 6; slide 2 begins 15 frames after the start and has its label 5 later, at 21.
    EXPECT_EQ(movietest::FrameOfLabel(movie, "__slide1"), 1 + 5);
    EXPECT_EQ(movietest::FrameOfLabel(movie, "__slide2"), 1 + 15 + 5);
    // The loop fades into slide 1 and jumps to its label from a frame the player shows.
    const auto last = movietest::FrameEvents(movie, movie.GetFramesEnded() - 1);
    EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](const auto& e) { return e.kind == "action"; }));
    EXPECT_EQ(movie.GetFramesEnded(), int(source.CountFrames()) + 1);
}

TEST(CreateShow, AFailedSlideIsListedAndTheOthersAreWritten) {
    Scratch scratch;
    CTrevoltDoc document;
    const std::wstring gone = scratch.Picture("gone.jpg", 320, 240, 0x00FF00);
    MakeShow(
        document,
        {scratch.Picture("a.jpg", 320, 240, 0xFF0000), gone, scratch.Picture("c.jpg", 320, 240, 0x0000FF)},
        320, 240, 10, 1000, L"None", 0);
    // Removed only after the show is made, so the slide is in the document and its picture is
    // missing when the build wants it.
    std::filesystem::remove(gone);
    Recorder recorder;
    const auto out = scratch.Path("show.swf");
    EXPECT_GT(CreateFlashMovie(document, out.wstring(), kPublishFile, recorder), 0u);
    ASSERT_EQ(recorder.failed.size(), 1u);
    EXPECT_EQ(recorder.failed[0].GetFileName(), gone);
    ASSERT_EQ(recorder.labels.size(), 2u);
    // Labels keep the slide's place in the show: the failed slide 1 leaves a gap and slide 2 is
    // not renumbered.
    EXPECT_EQ(recorder.labels[0].first, 0);
    EXPECT_EQ(recorder.labels[1].first, 2);
    EXPECT_TRUE(std::filesystem::exists(out));
}

// A show built from new slides is saved without reading its pictures again: the build gives
// the slides it decoded the thumbnails the slide list would make, the save makes the rest
// (a moving slide's), and the show reads back with them. Stored thumbnails stay.
TEST(CreateShow, ABuiltShowIsSavedWithTheThumbnailsTheSlideListWouldMake) {
    Scratch scratch;
    CTrevoltDoc document;
    const std::wstring gone = scratch.Picture("gone.jpg", 320, 240, 0x00FF00);
    // Each slide stands for a case: a plain picture, one to be rotated, a moving one, one with a
    // stored thumbnail, and one whose file disappears. The slide inserted below has no picture at
    // all.
    MakeShow(
        document,
        {scratch.Picture("a.jpg", 640, 480, 0xC03020), scratch.Picture("b.jpg", 300, 500, 0x20C040),
         scratch.Picture("c.jpg", 800, 400, 0x3040C0), scratch.Picture("d.jpg", 320, 240, 0x808080), gone},
        320, 240, 10, 1000, L"None", 0);
    document.InsertSlideFromPicture(L"", document.GetShowProperties().masterSlide, document.GetSlideCount());
    std::filesystem::remove(gone);
    document.GetSlide(1).picture.rotation = 1;
    document.GetSlide(2).movement.kind = kMovementPan;
    // This thumbnail differs from what the picture would give, so the comparison at the end shows
    // whether the build or the save replaced it.
    MakeBlankThumbnail(document.GetSlide(3).thumbnail);
    std::vector<std::vector<BYTE>> expected;
    for (int i = 0; i < document.GetSlideCount(); ++i) {
        // Worked on a copy, so the document's own slides still lack thumbnails when the build
        // starts. Only the first three are made here; the others are expected to keep what they
        // have now.
        SlideRecord copy(document.GetSlide(i));
        if (i < 3) {
            WinBitmap ignored;
            MakeThumbnail(copy, ignored);
        }
        expected.push_back(copy.thumbnail.Bytes());
    }
    ASSERT_FALSE(expected[0].empty());
    // The slide whose file is gone has no thumbnail now and must still have none after the save.
    ASSERT_TRUE(expected[4].empty());

    Recorder recorder;
    ASSERT_GT(CreateFlashMovie(document, scratch.Path("show.swf").wstring(), kPublishFile, recorder), 0u);
    EXPECT_EQ(document.GetSlide(0).thumbnail.Bytes(), expected[0]);
    EXPECT_EQ(document.GetSlide(1).thumbnail.Bytes(), expected[1]);
    EXPECT_TRUE(document.GetSlide(2).thumbnail.Bytes().empty());  // the pan decodes its own way

    // Fills in the moving slide, which the build left empty, before the show is written.
    MakeMissingThumbnails(document.GetSlides());
    document.SaveShow(scratch.Path("show.trv").wstring());
    CTrevoltDoc read;
    read.OpenShow(scratch.Path("show.trv").wstring());
    ASSERT_EQ(read.GetSlideCount(), document.GetSlideCount());
    for (int i = 0; i < read.GetSlideCount(); ++i)
        EXPECT_EQ(read.GetSlide(i).thumbnail.Bytes(), expected[std::size_t(i)]) << i;
}

TEST(CreateShow, ASlideShorterThanTwoFramesOccupiesTwo) {
    Scratch scratch;
    CTrevoltDoc document;
    MakeShow(document,
             {scratch.Picture("a.jpg", 64, 48, 0xFF0000), scratch.Picture("b.jpg", 64, 48, 0x00FF00)}, 64, 48,
             10, 50, L"None", 0);
    ShowSource source{&document.GetShowProperties(), &document.GetSlides()};
    CreateShow builder(source, kPublishVideo);
    builder.Build();
    builder.AddAllSlides();
    // 50 ms at 10 fps is half a frame, yet each slide gets two: slide 1 starts at 1, slide 2 at 3,
    // and the movie ends at 1 + 2 + 2 = 5.
    EXPECT_EQ(movietest::FrameOfLabel(builder.Movie(), "__slide1"), 1);
    EXPECT_EQ(movietest::FrameOfLabel(builder.Movie(), "__slide2"), 3);
    EXPECT_EQ(builder.Movie().GetFramesEnded(), 5);
}

TEST(CreateShow, CancellingLeavesNoFileAndAnsweringCancelBuildsNothing) {
    Scratch scratch;
    CTrevoltDoc document;
    MakeShow(document, {scratch.Picture("a.jpg", 64, 48, 0xFF0000)}, 64, 48, 10, 3000, L"Fade", 1000);
    const auto out = scratch.Path("show.swf");
    Recorder cancel;
    // The show has 10 frames of fade and 30 of display, so a cancel at the sixth step comes in the
    // middle of the build.
    cancel.cancelAfter = 5;
    EXPECT_EQ(CreateFlashMovie(document, out.wstring(), kPublishFile, cancel), 0u);
    EXPECT_FALSE(std::filesystem::exists(out));
    // Nor a temporary file beside it: the picture is alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path("")), {}), 1);

    // More than 16,000 frames at 30 fps.
    document.GetShowProperties().movie.frameRate = 30;
    // At 30 fps this is just under 16,000 frames, and the fade's 30 frames take the show past that
    // number.
    document.GetSlide(0).SetDuration(533'333);
    Recorder refuse;
    refuse.answer = BuildObserver::Answer::kCancel;
    EXPECT_EQ(CreateFlashMovie(document, out.wstring(), kPublishFile, refuse), 0u);
    // The question was asked once; the zero result comes from the answer to it, not from a
    // cancelled step.
    EXPECT_EQ(refuse.questions, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A place the movie cannot go is found before a picture is read or a frame built.
TEST(CreateShow, AMovieThatCannotBeWrittenIsRefusedBeforeItIsBuilt) {
    Scratch scratch;
    CTrevoltDoc document;
    MakeShow(document, {scratch.Picture("a.jpg", 64, 48, 0xFF0000)}, 64, 48, 10, 1000, L"None", 0);
    struct Case {
        std::filesystem::path path;
        std::string reason;
    };
    // The target's folder does not exist, a picture file is used as a folder, and the target is
    // itself a folder. The picture is written above, so the second case has a real file in its
    // path.
    const Case cases[] = {
        {scratch.Path("gone") / "show.swf", "No such file or directory"},
        {scratch.Path("a.jpg") / "show.swf", "Not a directory"},
        {scratch.Path(""), "is a folder"},
    };
    for (const Case& c : cases) {
        Watching watching;
        watching.cancelAfter = 1 << 20;  // counts every frame
        EXPECT_EQ(CreateFlashMovie(document, c.path.wstring(), kPublishFile, watching), 0u);
        ASSERT_EQ(watching.errors.size(), 1u) << c.path;
        EXPECT_NE(watching.errors[0].find(c.reason), std::string::npos) << watching.errors[0];
        // Neither count can be negative, so a sum of 0 means that no frame was stepped and no
        // picture announced.
        EXPECT_EQ(watching.steps + watching.reads, 0) << c.path;
    }
    // Still only the picture: no refused attempt left a movie or a temporary file in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path("")), {}), 1);
}

// A show past what one movie holds (65,535 frames) is refused before a picture is read or a
// frame built, naming the slide and the value: a time no rate can hold, or too many frames
// even at 1 fps, without a question; too many frames at the show's rate after the question,
// unless the proposed rate makes room.
TEST(CreateShow, ShowsPastWhatAMovieHoldsAreRefusedBeforeAnythingIsBuilt) {
    Scratch scratch;
    struct Case {
        const char* name;
        int fps;
        std::function<void(CTrevoltDoc&)> change;
        BuildObserver::Answer answer;
        int questions;
        std::string refused;  // the start of the error; empty: built
    };
    // The limits are worked out from time and rate. 2,500,000 ms at 30 fps is 75,000 frames, too
    // many, while at 26 fps it is 65,000 and fits; so the same show is refused when the rate is
    // kept and built when it is lowered. The cases that expect no question answer yes all the
    // same, which shows that the refusal did not depend on the answer.
    const Case cases[] = {
        {"a pan of 2,147,484,648 ms at 25 fps", 25,
         [](CTrevoltDoc& d) {
             d.GetSlide(1).movement.kind = kMovementPan;
             // The value does not fit an int and is stored as -2,147,482,648; the error has to
             // name the unsigned time again.
             d.GetSlide(1).movement.pan.panTime = int(2147484648u);
         },
         BuildObserver::Answer::kYes, 0, "Slide 2 lasts 2,147,484,648 ms, longer than a movie can hold"},
        {"a transition of 4,294,967,295 ms", 30,
         [](CTrevoltDoc& d) { d.GetSlide(0).GetTransition().SetDuration(0xFFFFFFFFu); },
         BuildObserver::Answer::kYes, 0, "Slide 1's transition lasts 4,294,967,295 ms"},
        {"two slides past 65,535 s", 30,
         [](CTrevoltDoc& d) {
             // Each slide lasts 40,000 s. At 1 fps the first still fits below 65,535 frames, but
             // the second ends at 1 + 40,000 + 40,000 = 80,001, so slide 2 is the one named.
             d.GetSlide(0).SetDuration(40'000'000);
             d.GetSlide(1).SetDuration(40'000'000);
         },
         BuildObserver::Answer::kYes, 0,
         "Slide 2 would end at frame 80,001 at 1 fps, past the 65,535 frames a movie can hold"},
        {"too many frames, the rate kept", 30, [](CTrevoltDoc& d) { d.GetSlide(0).SetDuration(2'500'000); },
         BuildObserver::Answer::kNo, 1, "Slide 1 would end at frame 75,001 at 30 fps"},
        {"too many frames, the rate lowered", 30,
         [](CTrevoltDoc& d) { d.GetSlide(0).SetDuration(2'500'000); }, BuildObserver::Answer::kYes, 1, ""},
        {"the loop back past the limit", 1,
         [](CTrevoltDoc& d) {
             // At 1 fps slide 1 displays for 65,532 frames and its transition adds one more. Both
             // slides still fit; the loop back into slide 1 is what goes past 65,535, so the error
             // names the loop and not a slide.
             d.GetSlide(0).SetDuration(65'532'000);
             d.GetSlide(0).GetTransition().SetDuration(1'000);
             d.GetShowProperties().movie.loop = true;
         },
         BuildObserver::Answer::kYes, 0, "The loop back to slide 1 would end at frame 65,536 at 1 fps"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, since a case's change would otherwise carry over into the next.
        CTrevoltDoc document;
        MakeShow(document,
                 {scratch.Picture("a.jpg", 64, 48, 0xFF0000), scratch.Picture("b.jpg", 64, 48, 0x00FF00)}, 64,
                 48, c.fps, 1000, L"None", 0);
        c.change(document);
        Watching watching;
        watching.cancelAfter = 1 << 20;  // counts every frame
        // Only a case that reaches the question uses this answer; the count of questions below
        // tells the two kinds apart.
        watching.answer = c.answer;
        const auto out = scratch.Path("show.swf");
        std::wstring failure;
        const std::uint32_t frames =
            CreateFlashMovie(document, out.wstring(), kPublishFile, watching, &failure);
        EXPECT_EQ(watching.questions, c.questions) << c.name;
        // A refusal is the build's failure, never the user's cancel.
        EXPECT_EQ(WideToUtf8(failure).rfind(c.refused, 0), 0u) << c.name;
        if (c.refused.empty()) {
            EXPECT_GT(frames, 0u) << c.name;
            EXPECT_TRUE(failure.empty()) << c.name;
            EXPECT_TRUE(watching.errors.empty()) << c.name;
            // The cases share one path, and a movie left here would make a later refusal look as
            // if it had written a file.
            std::filesystem::remove(out);
            continue;
        }
        EXPECT_EQ(frames, 0u) << c.name;
        ASSERT_EQ(watching.errors.size(), 1u) << c.name;
        EXPECT_EQ(watching.errors[0].rfind(c.refused, 0), 0u) << watching.errors[0];
        EXPECT_EQ(watching.steps + watching.reads, 0) << c.name;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
}

// The dialogs' previews build one slide without the driver's count: the slide itself is
// refused before its frames.
TEST(CreateShow, ASlidePastWhatAMovieHoldsIsRefusedWhereverItIsBuilt) {
    Scratch scratch;
    CTrevoltDoc document;
    MakeShow(document, {scratch.Picture("a.jpg", 64, 48, 0xFF0000)}, 64, 48, 30, 1000, L"None", 0);
    // The first time wraps to a negative int and has to be reported as 3,000,000,000. The second
    // is a valid int, but 3,000 s at 30 fps makes 90,000 frames, above 65,535.
    for (const auto& [time, refused] :
         {std::pair{int(3'000'000'000u), "Slide 1 lasts 3,000,000,000 ms"},
          std::pair{3'000'000, "Slide 1 would end at frame 90,000 at 30 fps"}}) {
        document.GetSlide(0).movement.kind = kMovementPan;
        document.GetSlide(0).movement.pan.panTime = time;
        ShowSource source{&document.GetShowProperties(), &document.GetSlides()};
        CreateShow builder(source, kPublishPreview);
        // The controller and the current slide are set by hand here, because the test calls
        // AddSlide directly instead of going through CreateFlashMovie.
        builder.Movie().AddController(false);
        builder.SetCurrentSlide(0);
        try {
            builder.AddSlide();
            // Reached only when AddSlide returns normally, so a slide that is accepted fails the
            // test.
            ADD_FAILURE() << refused;
        } catch (const verbose_exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind(refused, 0), 0u) << e.what();
        }
        // The refusal comes before the slide's own frames: fewer than two have ended.
        EXPECT_LT(builder.Movie().GetFramesEnded(), 2);
    }
}

TEST(CreateShow, FrameRateProposalStaysAPlayableRate) {
    struct Case {
        unsigned frames, slides, rate, expected;
    };
    // The last row is an ordinary case: 20,000 frames at 12 fps become 15,000 at 9 fps, while 10
    // fps would still give about 16,667. For 4,000,000 frames at 30 fps even 1 fps leaves about
    // 133,333, so 1 is the floor and not a rate that solves the length.
    const Case cases[] = {
        {16000, 2, 30, 29},    // the player's limit
        {15999, 2, 30, 0},     // no question
        {16000, 9000, 30, 1},  // more slides than the limit: never 0 or a wrapped value
        {4000000, 2, 30, 1},   // a very long show
        {20000, 100, 12, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProposeFrameRate(c.frames, c.slides, c.rate), c.expected) << c.frames << " " << c.slides;
}

TEST(CreateShow, EachSlidesPictureIsAnnouncedWhileItIsRead) {
    Scratch scratch;
    CTrevoltDoc document;
    MakeShow(document,
             {scratch.Picture("red.jpg", 64, 48, 0xFF0000), scratch.Picture("green.jpg", 64, 48, 0x00FF00)},
             64, 48, 10, 1000, L"None", 0);
    // A zooming slide is not among the pictures made ahead, so the two slides take different ways
    // through the build and both must be announced.
    document.GetSlide(1).movement.kind = kMovementZoom;
    struct Status : BuildObserver {
        std::vector<std::wstring> shown;
        int open = 0;
        void PushStatusText(const std::wstring& text) override {
            shown.push_back(text);
            ++open;
        }
        void PopStatusText() override { --open; }
    } status;
    ASSERT_NE(CreateFlashMovie(document, scratch.Path("s.swf").wstring(), kPublishFile, status), 0u);
    // The text names the picture without folder or extension, once per slide and in show order.
    EXPECT_EQ(status.shown, (std::vector<std::wstring>{L"Reading red", L"Reading green"}));
    // Pushes and pops balance, so no reading text is left in the status after the build.
    EXPECT_EQ(status.open, 0);
}

// The slide pane follows the slide being built; once the progress has ended (which empties
// the message pane) the size report goes to the message pane and the show's length to the
// slide pane, where they stay.
TEST(CreateShow, TheSizeReportComesAfterTheProgressHasEnded) {
    Scratch scratch;
    CTrevoltDoc document;
    MakeShow(document,
             {scratch.Picture("red.jpg", 64, 48, 0xFF0000), scratch.Picture("green.jpg", 64, 48, 0x00FF00)},
             64, 48, 10, 1500, L"None", 0);
    struct Panes : BuildObserver {
        std::vector<std::pair<int, std::wstring>> shown;  // pane -1: the progress ended
        void SetStatusText(int pane, const std::wstring& text) override { shown.emplace_back(pane, text); }
        void EndProgress() override { shown.emplace_back(-1, L""); }
    } panes;
    ASSERT_NE(CreateFlashMovie(document, scratch.Path("s.swf").wstring(), kPublishFile, panes), 0u);
    std::vector<std::wstring> slidePane;
    // Pane 2 is the slide pane. Its texts are taken out on their own, so that messages in other
    // panes do not disturb the comparison.
    for (const auto& [pane, text] : panes.shown)
        if (pane == 2) slidePane.push_back(text);
    // Each slide lasts 1,500 ms without a transition, so the second starts at 1.5 s and the show
    // is 3 s long.
    EXPECT_EQ(slidePane,
              (std::vector<std::wstring>{L" Slide 1  0:00", L" Slide 2  0:01.5", L"2 Slides, 0:03"}));
    ASSERT_GE(panes.shown.size(), 3u);
    // The order of the final three calls is what counts: the end of the progress, then the report
    // in pane 0, then the length in pane 2. A report sent before the end would be wiped from the
    // message pane.
    const auto last = panes.shown.end() - 3;
    EXPECT_EQ(last[0].first, -1);
    EXPECT_EQ(last[1].first, 0);
    EXPECT_EQ(last[1].second.rfind(L"SWF File: Total ", 0), 0u) << last[1].second;
    EXPECT_EQ(last[2], (std::pair<int, std::wstring>{2, L"2 Slides, 0:03"}));
}

// A build that fails (a full disk: a small limit on the size of a file) leaves the slide pane
// as one that ended well does: the show's length, not the slide the build had reached.
TEST(CreateShow, AFailedBuildLeavesTheShowsLengthInTheSlidePane) {
    Scratch scratch;
    CTrevoltDoc document;
    MakeShow(document,
             {scratch.Picture("red.jpg", 64, 48, 0xFF0000), scratch.Picture("green.jpg", 64, 48, 0x00FF00)},
             64, 48, 10, 1500, L"None", 0);
    struct Panes : Watching {
        std::vector<std::wstring> slidePane;
        void SetStatusText(int pane, const std::wstring& text) override {
            if (pane == 2) slidePane.push_back(text);
        }
    } panes;
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered to 1,024 bytes. The hard limit stays, because an unprivileged
    // process could not raise it again afterwards.
    const rlimit small{1024, old.rlim_max};
    // By default SIGXFSZ ends the process when a file grows past the limit. Ignored, it lets the
    // write fail with an error that the build can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::uint32_t frames =
        CreateFlashMovie(document, scratch.Path("s.swf").wstring(), kPublishFile, panes);
    // Both settings hold for the whole process, so they are put back before the checks, where a
    // failed assertion could leave the test early. The limit goes first, so that no write meets it
    // with the default signal action in place.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(frames, 0u);
    EXPECT_EQ(panes.errors.size(), 1u);
    ASSERT_GE(panes.slidePane.size(), 2u);
    // The first text shows that the build had reached slide 1 before it failed; the last has to be
    // the show's length all the same.
    EXPECT_EQ(panes.slidePane.front(), L" Slide 1  0:00");
    EXPECT_EQ(panes.slidePane.back(), L"2 Slides, 0:03");
}

// The slide picture's path goes into the movie only for a show that offers it for download,
// wherever that action sits. Objects are drawn: an application runs.
using CreateShowWithObjects = testgui::GuiApplicationTest;

TEST_F(CreateShowWithObjects, ThePicturesPathIsWrittenOnlyWhenAnActionDownloadsIt) {
    Scratch scratch;
    const std::wstring picture = scratch.Picture("private name.jpg", 64, 48, 0xFF0000);
    MouseAction download;
    download.kind = MouseAction::kDownloadPicture;
    // The return type is spelled out because the two returns give pointers to different classes.
    // The grouped form puts the shape one level down, so the action is found only if groups are
    // searched too.
    auto object = [&](bool grouped) -> std::unique_ptr<TandGObj> {
        auto shape = std::make_unique<TAGShape>();
        shape->action = download;
        if (!grouped) return shape;
        auto group = std::make_unique<TAGGroup>();
        group->members.Append(std::move(shape));
        return group;
    };
    struct Case {
        const char* where;
        std::function<void(CTrevoltDoc&)> place;
        bool written;
    };
    // Every place an action can sit in these shows gets a case of its own, next to one show
    // without the action, whose movie must not hold the path.
    const Case cases[] = {
        {"nowhere", [](CTrevoltDoc&) {}, false},
        {"show click", [&](CTrevoltDoc& d) { d.GetShowProperties().webLink.clickAction = download; }, true},
        {"show end", [&](CTrevoltDoc& d) { d.GetShowProperties().webLink.endAction = download; }, true},
        {"slide click", [&](CTrevoltDoc& d) { d.GetSlide(0).webLink.clickAction = download; }, true},
        {"slide end", [&](CTrevoltDoc& d) { d.GetSlide(0).webLink.endAction = download; }, true},
        {"slide object", [&](CTrevoltDoc& d) { d.GetSlide(0).objects.Append(object(false)); }, true},
        {"group member", [&](CTrevoltDoc& d) { d.GetSlide(0).objects.Append(object(true)); }, true},
        {"master object", [&](CTrevoltDoc& d) { d.GetShowProperties().masterObjects.Append(object(false)); },
         true},
    };
    // The movie is searched as bytes, so the wide path is first turned into UTF-8.
    const std::string path = WideToUtf8(picture);
    for (const Case& c : cases) {
        CTrevoltDoc document;
        MakeShow(document, {picture}, 64, 48, 10, 1000, L"None", 0);
        c.place(document);
        Recorder recorder;
        const auto out = scratch.Path("show.swf");
        // The cases write to the same file. Stopping here when a build fails keeps the search
        // below from reading the movie of the case before.
        ASSERT_GT(CreateFlashMovie(document, out.wstring(), kPublishFile, recorder), 0u) << c.where;
        std::ifstream in(out, std::ios::binary);
        // The whole file is read into a std::string, whose find also goes past zero bytes. Plain
        // text can be found because the movie is written uncompressed, as HeaderFrames also
        // expects.
        const std::string movie((std::istreambuf_iterator<char>(in)), {});
        // The variable's name and the path itself are checked separately; both have to be present
        // or both absent.
        EXPECT_EQ(movie.find("/:__filename") != std::string::npos, c.written) << c.where;
        EXPECT_EQ(movie.find(path) != std::string::npos, c.written) << c.where;
    }
}
