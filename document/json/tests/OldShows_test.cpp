// Shows of the builds before 2377 open, save at the current build and open again to the
// same values.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <cstdlib>

#include <fstream>

#include "content/TAGTextBox.h"
#include "document/TrevoltDoc.h"
#include "document/core/tests/ScratchFolder.h"
#include "document/json/DocumentJson.h"
#include "document/tests/OldLayouts.h"
#include "support/Exceptions.h"
#include "support/PathName.h"

namespace {

void WriteBytes(const std::wstring& path, const std::vector<BYTE>& bytes) {
    std::ofstream(NativePath(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The document as trvdump prints it, less the build that wrote it and the title slide
// record that only old files hold (it became the first slide).
std::string Values(const CTrevoltDoc& document) {
    QJsonObject json = ShowToJson(document, nullptr);
    json.remove("build");
    QJsonObject show = json.value("show").toObject();
    show.remove("titleSlide");
    json.insert("show", show);
    return QJsonDocument(json).toJson().toStdString();
}

struct Slides {
    SlideRecord pan, shown, blank;
    Slides() {
        pan.id = 10;
        pan.picture.path = L"C:\\old\\lake.jpg";
        pan.picture.crop = RECT{0, 0, 640, 480};
        pan.movement.kind = kMovementPan;
        pan.movement.pan = PanProps{6000, false, 2, true, 1};
        shown.id = 11;
        shown.picture.path = L"C:\\old\\hill.jpg";
        shown.movement.showTime = 2500;
        blank.id = 12;
        blank.picture.pictureLess = true;
    }
};

old_layout::OldShow SampleShow(UINT build, const Slides& slides) {
    old_layout::OldShow old;
    old.build = build;
    old.show.nextSlideId = 20;
    old.show.movie.width = 640, old.show.movie.height = 240;
    old.show.controlBar.flags = 0x23;
    old.slides = {&slides.pan, &slides.shown, &slides.blank};
    old.captions.resize(2);
    old.captions[1].shown = true;
    old.captions[1].alignment = 0;
    old.captions[1].text = L"Hill\n";
    old.captions[1].font.size = 20;
    return old;
}

TEST(OldShows, EveryOldBuildOpensSavesAndOpensAgainTheSame) {
    ScratchFolder folder;
    const Slides slides;
    for (const UINT build : {1544u, 1593u, 1594u, 1700u, 1701u, 1829u, 1830u, 1842u, 1843u, 1858u,
                             1859u, 2261u, 2262u, 2274u, 2275u, 2301u, 2302u, 2329u, 2330u, 2376u}) {
        const std::wstring path = folder.Path("old.trv"), saved = folder.Path("saved.trv");
        const std::vector<BYTE> bytes = old_layout::WriteShow(SampleShow(build, slides));
        WriteBytes(path, bytes);
        // Where TREVOLT_WRITE_CORPUS names a folder, a few old builds become fuzz seeds.
        if (const char* corpus = std::getenv("TREVOLT_WRITE_CORPUS");
            corpus && (build == 1700 || build == 2376))
            WriteBytes(FromNativePath(std::string(corpus) + "/old" + std::to_string(build) + ".trv"), bytes);
        CTrevoltDoc opened;
        ASSERT_NO_THROW(opened.OpenShow(path)) << build;
        EXPECT_EQ(opened.GetFileBuild(), build);
        ASSERT_EQ(opened.GetSlideCount(), 3) << build;
        const auto& loaded = opened.GetSlides();
        EXPECT_EQ(loaded[0]->movement.kind, kMovementPan) << build;
        EXPECT_EQ(loaded[0]->GetDuration(), 6000) << build;
        EXPECT_EQ(loaded[1]->GetDuration(), 2500) << build;
        EXPECT_TRUE(loaded[2]->picture.pictureLess) << build;
        EXPECT_EQ(loaded[2]->picture.path, L"<Slide #" + std::to_wstring(loaded[2]->id) + L">") << build;
        ASSERT_EQ(loaded[1]->objects.Size(), 1u) << build;
        // Caption sizes of files up to 1858 were pixels of a 240-pixel-high movie.
        const auto& caption = dynamic_cast<const TAGTextBox&>(loaded[1]->objects[0]);
        EXPECT_EQ(caption.font.size, build <= 1858 ? 40 : 20) << build;
        EXPECT_EQ(caption.text, L"Hill\n");
        if (build <= 1858) {
            // The old master slide took the first id of the counter.
            EXPECT_EQ(loaded[0]->id, 2u) << build;
            EXPECT_EQ(loaded[2]->id, 4u) << build;
            EXPECT_EQ(opened.GetShowProperties().nextSlideId, 5u) << build;
            EXPECT_EQ(opened.GetShowProperties().controlBar.flags, ControlBarSettings().flags) << build;
        } else {
            EXPECT_EQ(loaded[0]->id, 10u) << build;
            EXPECT_EQ(opened.GetShowProperties().nextSlideId, 20u) << build;
            EXPECT_EQ(opened.GetShowProperties().controlBar.flags, 0x23u) << build;
        }
        // Width code 1 of style 1 gave a 20 % margin of the movie width.
        EXPECT_EQ(opened.GetShowProperties().frameAndMatte.margins.top, 128) << build;

        opened.SaveShow(saved);
        CTrevoltDoc again;
        again.OpenShow(saved);
        EXPECT_EQ(again.GetFileBuild(), kCurrentBuild);
        EXPECT_EQ(Values(again), Values(opened)) << build;
    }
}

TEST(OldShows, TitleSlideBecomesTheFirstSlide) {
    ScratchFolder folder;
    const Slides slides;
    for (const bool withPicture : {false, true}) {
        old_layout::OldShow old = SampleShow(2376, slides);
        TitleSlideProps& title = old.show.titleSlide;
        title.present = true;
        title.text = L"Holidays\n";
        title.duration = 3.5;
        title.fontValue = 2;
        title.font.size = 36;
        if (withPicture) title.picturePath = "C:\\old\\title.jpg";
        const std::wstring path = folder.Path("title.trv");
        WriteBytes(path, old_layout::WriteShow(old));
        CTrevoltDoc opened;
        opened.OpenShow(path);
        ASSERT_EQ(opened.GetSlideCount(), 4);
        const SlideRecord& first = *opened.GetSlides()[0];
        EXPECT_EQ(first.id, 20u);
        EXPECT_EQ(opened.GetShowProperties().nextSlideId, 21u);
        EXPECT_EQ(first.picture.pictureLess, !withPicture);
        EXPECT_EQ(first.picture.path, withPicture ? L"C:\\old\\title.jpg" : L"Title");
        EXPECT_EQ(first.thumbnail.Bytes().empty(), withPicture);
        EXPECT_EQ(first.movement.kind, kMovementShow);
        EXPECT_EQ(first.GetDuration(), 3500);
        EXPECT_STREQ(first.GetTransition().GetName(), L"None");
        EXPECT_EQ(first.GetTransition().GetDuration(), 0u);
        ASSERT_EQ(first.objects.Size(), 1u);
        const auto& box = dynamic_cast<const TAGTextBox&>(first.objects[0]);
        EXPECT_EQ(box.text, L"Holidays\n");
        EXPECT_EQ(box.font.size, 36);
        EXPECT_EQ(box.font.alignment, 2);
    }
}

// Counts the thumbnail question and answers it.
class CountingQuestions : public ReaderQuestions {
  public:
    bool AskUpgradeThumbnails() override {
        ++asked;
        return answer;
    }
    int asked = 0;
    bool answer = false;
};

TEST(OldShows, ManySlidesAskBeforeUpgradingThumbnails) {
    ScratchFolder folder;
    const Slides slides;
    const struct {
        std::size_t count;
        bool answer;
        int asked;
        bool modified;
    } cases[] = {{9, false, 0, true}, {10, false, 1, false}, {10, true, 1, true}};
    for (const auto& c : cases) {
        old_layout::OldShow old = SampleShow(2376, slides);
        old.slides.assign(c.count, &slides.blank);
        const std::wstring path = folder.Path("many.trv");
        WriteBytes(path, old_layout::WriteShow(old));
        CountingQuestions questions;
        questions.answer = c.answer;
        CTrevoltDoc opened;
        opened.SetReaderQuestions(&questions);
        opened.OpenShow(path);
        EXPECT_EQ(opened.GetSlideCount(), int(c.count));
        EXPECT_EQ(questions.asked, c.asked) << c.count;
        EXPECT_EQ(opened.IsModified(), c.modified) << c.count;
    }
}

TEST(OldShows, TruncatedOldShowsFailCleanly) {
    ScratchFolder folder;
    const Slides slides;
    const std::vector<BYTE> bytes = old_layout::WriteShow(SampleShow(1858, slides));
    const std::wstring path = folder.Path("cut.trv");
    for (const std::size_t cut : {std::size_t(6), bytes.size() / 3, bytes.size() - 1}) {
        WriteBytes(path, std::vector<BYTE>(bytes.begin(), bytes.begin() + cut));
        CTrevoltDoc opened;
        EXPECT_THROW(opened.OpenShow(path), verbose_exception) << cut;
        EXPECT_EQ(opened.GetSlideCount(), 0) << cut;
    }
}

}  // namespace
