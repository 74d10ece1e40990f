// Shows of older builds (before 2377, and from 3347 on) open, save at the current build and
// open again to the same values.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <algorithm>
#include <cstdlib>

#include <fstream>

#include "content/TAGTextBox.h"
#include "document/TrevoltDoc.h"
#include "showcore/tests/ScratchFolder.h"
#include "document/json/DocumentJson.h"
#include "document/tests/OldLayouts.h"
#include "platform/inet/PasswordStore.h"
#include "support/Exceptions.h"
#include "support/PathName.h"

namespace {

void WriteBytes(const std::wstring& path, const std::vector<BYTE>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a test opens it.
    std::ofstream(NativePath(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The document as trvdump prints it, less the build that wrote it and the title slide
// record that only old files hold (it became the first slide).
std::string Values(const CTrevoltDoc& document) {
    // The null template record leaves "template" out of the JSON. The value taken out of "show" is
    // a copy, so it has to be inserted again after the removal or "titleSlide" would stay in the
    // result.
    QJsonObject json = ShowToJson(document, nullptr);
    json.remove("build");
    QJsonObject show = json.value("show").toObject();
    show.remove("titleSlide");
    json.insert("show", show);
    return QJsonDocument(json).toJson().toStdString();
}

// Three slides for the old layouts: a pan of 6000 ms, a still of 2500 ms and one without a
// picture. SampleShow stores pointers to these records, so the object must outlive each OldShow
// made from it.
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

// Gives the same show for whichever build is asked, so the differences the tests expect come from
// the build number alone. Slide ids 10 to 12 and the counter at 20 lie apart on purpose: a
// renumbered show can be told from one that kept its ids.
old_layout::OldShow SampleShow(UINT build, const Slides& slides) {
    old_layout::OldShow old;
    old.build = build;
    old.show.nextSlideId = 20;
    old.show.movie.width = 640, old.show.movie.height = 240;
    old.show.controlBar.flags = 0x23;
    old.slides = {&slides.pan, &slides.shown, &slides.blank};
    // Captions pair with slides by index. Only entry 1 is shown, so the second slide is the one
    // that must open with a text box.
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
    // Most builds come as neighbours, such as 1858 and 1859, so that a change between the two is
    // tried from both sides. A new layout boundary needs both of its builds in this list.
    for (const UINT build : {1544u, 1593u, 1594u, 1700u, 1701u, 1829u, 1830u, 1842u, 1843u, 1858u,
                             1859u, 2261u, 2262u, 2274u, 2275u, 2301u, 2302u, 2329u, 2330u, 2376u}) {
        const std::wstring path = folder.Path("old.trv"), saved = folder.Path("saved.trv");
        const std::vector<BYTE> bytes = old_layout::WriteShow(SampleShow(build, slides));
        WriteBytes(path, bytes);
        // Where TREVOLT_WRITE_CORPUS names a folder, a few old builds become fuzz seeds.
        if (const char* corpus = std::getenv("TREVOLT_WRITE_CORPUS");
            corpus && (build == 1700 || build == 2376))
            WriteBytes(FromNativePath(std::string(corpus) + "/old" + std::to_string(build) + ".trv"), bytes);
        // A fresh document for each build keeps values of the previous round from hiding a field
        // that was not read.
        CTrevoltDoc opened;
        ASSERT_NO_THROW(opened.OpenShow(path)) << build;
        EXPECT_EQ(opened.GetFileBuild(), build);
        ASSERT_EQ(opened.GetSlideCount(), 3) << build;
        const auto& loaded = opened.GetSlides();
        EXPECT_EQ(loaded[0]->movement.kind, kMovementPan) << build;
        EXPECT_EQ(loaded[0]->GetDuration(), 6000) << build;
        EXPECT_EQ(loaded[1]->GetDuration(), 2500) << build;
        EXPECT_TRUE(loaded[2]->picture.pictureLess) << build;
        // The blank slide was written without a path; opening gives it one made from its id. The
        // id is taken from the loaded slide, since it is 4 or 12 depending on the build.
        EXPECT_EQ(loaded[2]->picture.path, L"<Slide #" + std::to_wstring(loaded[2]->id) + L">") << build;
        ASSERT_EQ(loaded[1]->objects.Size(), 1u) << build;
        // Caption sizes of files up to 1858 were pixels of a 240-pixel-high movie.
        const auto& caption = dynamic_cast<const TAGTextBox&>(loaded[1]->objects[0]);
        EXPECT_EQ(caption.font.size, build <= 1858 ? 40 : 20) << build;
        EXPECT_EQ(caption.text, L"Hill\n");
        if (build <= 1858) {
            // The old master slide took the first id of the counter.
            EXPECT_EQ(loaded[0]->id, 2u) << build;
            // With id 1 gone to the master slide, the three slides get 2, 3 and 4 and the counter
            // stops at 5; the stored ids 10 to 12 and the stored counter 20 do not come through.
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
        // Compares the document opened from the old file with the one opened from the new file.
        // Values drops the build, which must differ here, and so any other difference is something
        // the save or the second reading changed.
        EXPECT_EQ(Values(again), Values(opened)) << build;
    }
}

// Slides with values in every field a build from 3347 on added.
struct NewerSlides {
    SlideRecord pan, panZoom, blank;
    NewerSlides() {
        pan.id = 10;
        pan.picture.path = L"C:\\old\\lake.jpg";
        pan.picture.crop = RECT{0, 0, 640, 480};
        pan.picture.width = 640, pan.picture.height = 480;
        // The values here have to differ from the defaults. The test expects the default below a
        // certain build and this value from it on, and with equal values a field that was never
        // read would pass.
        pan.picture.saturation = 20;
        pan.picture.includeInIndex = false;
        pan.movement.kind = kMovementPan;
        pan.movement.pan.throughTransitions = true;
        panZoom.id = 11;
        panZoom.picture.path = L"C:\\old\\hill.jpg";
        panZoom.movement.kind = kMovementPanZoom;
        // The first key frame has a pause of 500 and the second has none, so the test can see from
        // which build on the pause is read; the rectangles are expected in all builds.
        panZoom.movement.panZoom.keyFrames = {PanZoomKeyFrame{1500, 500, RECT{0, 0, 320, 240}},
                                              PanZoomKeyFrame{1000, 0, RECT{100, 100, 420, 340}}};
        panZoom.movement.panZoom.lowPass = true;
        blank.id = 12;
        blank.picture.pictureLess = true;
        blank.picture.path = L"<Slide #12>";
        blank.webLink.htmlAnchor = true;
        blank.templatePrompt.mode = SlideTemplatePrompt::kPromptForSlides;
        blank.templatePrompt.count = 5;
        auto box = std::make_unique<TAGTextBox>();
        box->text = L"Sea\n";
        box->rotation = 30;
        // The glyph 'Q' differs from the '2' that files before 3446 are expected to open with.
        box->background = TAGBackground(L"Liberation Sans", FillProps(0x00FF00), 'Q');
        blank.objects.Append(std::move(box));
    }
};

ShowProperties NewerShow() {
    ShowProperties show;
    show.nextSlideId = 20;
    show.web.bitmapSmoothing = false;
    show.web.photoSubFolder = L"photos";
    show.web.htmlBackground = 0x102030;
    show.web.webSite = L"My site";
    show.web.swfFileName = L"show.swf";
    show.web.folder = L"holiday";
    show.frameAndMatte.matteFill = FillProps(0x808080);
    show.frameAndMatte.margins = RECT{10, 20, 30, 40};
    show.frameAndMatte.indexSettings.shown = true;
    return show;
}

// The web-site definition builds 4265 to 4349 stored in the show, with the password they kept.
WebsiteDefinition OldSite() {
    // The host, user and password are all filled, so that the test can look afterwards for a
    // password that opening the file might have stored under this host and user.
    WebsiteDefinition site;
    site.name = L"My site";
    site.login = FTPLogin{L"ftp.example.org/www", L"me", L"old-pw"};
    site.wwwAddress = L"www.example.org";
    return site;
}

// Keeps passwords in this process while it lives, away from any desktop keyring.
struct SessionPasswords {
    // Switches a process-wide setting, so it belongs at the top of a test, before a document is
    // opened. As the first local it is also destroyed last, after the documents, and it empties
    // the session's passwords before the setting goes back.
    SessionPasswords() { inet::PasswordStore::UseSecretService(false); }
    ~SessionPasswords() {
        inet::PasswordStore::ForgetSession();
        inet::PasswordStore::UseSecretService(true);
    }
};

TEST(OldShows, NewerBuildsOpenSaveAndOpenAgainTheSame) {
    SessionPasswords passwords;
    ScratchFolder folder;
    const NewerSlides slides;
    const ShowProperties show = NewerShow();
    const WebsiteDefinition site = OldSite();
    // The builds again sit in pairs around a change: 3599 and 3600 for the pause of a key frame,
    // 4704 and 4705 for the rotation of a text box. The list ends with the current build, which
    // must read its own layout with all values in place.
    for (const UINT b : {3347u, 3381u, 3382u, 3393u, 3394u, 3433u, 3434u, 3445u,        3446u, 3594u, 3595u,
                         3599u, 3600u, 3604u, 3605u, 3637u, 3638u, 3650u, 3655u,        3656u, 3660u, 3661u,
                         3669u, 3670u, 3863u, 3864u, 3904u, 3905u, 4264u, 4265u,        4270u, 4271u, 4293u,
                         4294u, 4302u, 4303u, 4327u, 4328u, 4347u, 4348u, 4349u,        4350u, 4353u, 4354u,
                         4440u, 4704u, 4705u, 4922u, 4923u, 5266u, 5267u, kCurrentBuild}) {
        const std::wstring path = folder.Path("newer.trv"), saved = folder.Path("saved.trv");
        const std::vector<BYTE> bytes =
            old_layout::WriteNewerShow(b, show, {&slides.pan, &slides.panZoom, &slides.blank}, site);
        WriteBytes(path, bytes);
        if (const char* corpus = std::getenv("TREVOLT_WRITE_CORPUS");
            corpus && (b == 3446 || b == 4348 || b == 4440))
            WriteBytes(FromNativePath(std::string(corpus) + "/old" + std::to_string(b) + ".trv"), bytes);
        CTrevoltDoc opened;
        ASSERT_NO_THROW(opened.OpenShow(path)) << b;
        EXPECT_EQ(opened.GetFileBuild(), b);
        ASSERT_EQ(opened.GetSlideCount(), 3) << b;
        const auto& loaded = opened.GetSlides();
        EXPECT_EQ(loaded[0]->id, 10u) << b;
        // The conditions on b from here on state the first build that holds the field. Below it
        // the reader has nothing to read, so the expected value is the default or one derived from
        // other fields.
        EXPECT_EQ(loaded[0]->movement.pan.throughTransitions, b >= 3638) << b;
        EXPECT_EQ(loaded[0]->picture.saturation, b >= 3905 ? 20 : SlidePicture().saturation) << b;
        // The slide was written with false. Up to 4302 the value comes from pictureLess instead,
        // which is false for this slide, so it opens as included.
        EXPECT_EQ(loaded[0]->picture.includeInIndex, b < 4303) << b;  // from the picture-less flag
        const PanZoomProps& panZoom = loaded[1]->movement.panZoom;
        ASSERT_EQ(panZoom.keyFrames.size(), 2u) << b;
        EXPECT_EQ(panZoom.keyFrames[0].pause, b >= 3600 ? 500 : 0) << b;
        EXPECT_EQ(panZoom.keyFrames[1].rect, (RECT{100, 100, 420, 340})) << b;
        EXPECT_EQ(panZoom.lowPass, b >= 3394) << b;
        const SlideRecord& blank = *loaded[2];
        EXPECT_EQ(blank.webLink.htmlAnchor, b >= 3605) << b;
        EXPECT_EQ(blank.templatePrompt.mode,
                  b >= 3670 ? SlideTemplatePrompt::kPromptForSlides : SlideTemplatePrompt::kAsIs)
            << b;
        // There are three cases: 3864 and later give the stored 5, 3670 to 3863 give a fixed 100
        // although the prompt mode is already read, and earlier builds leave the default.
        EXPECT_EQ(blank.templatePrompt.count, b >= 3864   ? 5
                                              : b >= 3670 ? 100
                                                          : SlideTemplatePrompt().count)
            << b;
        ASSERT_EQ(blank.objects.Size(), 1u) << b;
        const auto& box = dynamic_cast<const TAGTextBox&>(blank.objects[0]);
        EXPECT_EQ(box.rotation, b >= 4705 ? 30 : 0) << b;
        EXPECT_EQ(box.background.glyph, BYTE(b >= 3446 ? 'Q' : '2')) << b;
        const ShowProperties& read = opened.GetShowProperties();
        EXPECT_EQ(read.nextSlideId, 20u) << b;
        EXPECT_EQ(read.frameAndMatte.margins, (RECT{10, 20, 30, 40})) << b;
        EXPECT_EQ(read.frameAndMatte.indexSettings.shown, b >= 4271) << b;
        // The show was written with false, so true for builds before 3434 is a value the reader
        // supplied.
        EXPECT_EQ(read.web.bitmapSmoothing, b < 3434) << b;
        EXPECT_EQ(read.web.photoSubFolder, b >= 4354 ? L"photos" : L"") << b;
        // The site's record of builds 4265 to 4349 gives only a name: none before 4328, the
        // login's host up to 4347, the stored name from 4348.
        EXPECT_EQ(read.web.webSite, b < 4328 ? L"" : b < 4348 ? L"ftp.example.org/www" : L"My site") << b;
        EXPECT_EQ(read.web.swfFileName, b > 4264 ? L"show.swf" : L"") << b;
        EXPECT_EQ(read.web.folder, b > 4264 ? L"holiday" : L"") << b;
        EXPECT_EQ(read.web.htmlBackground,
                  b >= 5267 ? COLORREF(0x102030) : WebPublishSettings().htmlBackground)
            << b;

        opened.SaveShow(saved);
        CTrevoltDoc again;
        again.OpenShow(saved);
        EXPECT_EQ(again.GetFileBuild(), kCurrentBuild);
        EXPECT_EQ(Values(again), Values(opened)) << b;
    }
    // The password in those records went nowhere.
    FTPLogin login{site.login.host, site.login.user, L""};
    // The login is built with an empty password, so only something stored while the files were
    // opened could be recalled. This has to run while passwords is alive, as its destructor
    // forgets the session's entries.
    EXPECT_FALSE(RecallFtpPassword(login));
}

// An old title slide is put before the three others and takes the next free id: the counter stood
// at 20, so the title gets 20 and the counter moves to 21. Its 3.5 seconds become 3500 ms.
TEST(OldShows, TitleSlideBecomesTheFirstSlide) {
    ScratchFolder folder;
    const Slides slides;
    for (const bool withPicture : {false, true}) {
        old_layout::OldShow old = SampleShow(2376, slides);
        TitleSlideProps& title = old.show.titleSlide;
        title.present = true;
        title.text = L"Holidays\n";
        title.duration = 3.5;
        // This number comes back as the alignment of the title's text box, checked at the end of
        // the loop, while the size travels in the font.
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
        // Without a picture the slide is marked pictureLess, is named "Title" and already has a
        // thumbnail after opening. With one it keeps the file's path and its thumbnail is still
        // empty.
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

// Counts the thumbnail question and answers it; counts the thumbnails remade.
class CountingQuestions : public ReaderQuestions {
  public:
    // Stands in for the user: the reader's question gets the prepared answer at once, and the two
    // counters tell afterwards whether it was asked and how many slides were rebuilt.
    bool AskUpgradeThumbnails() override {
        ++asked;
        return answer;
    }
    void RebuildThumbnail(SlideRecord&) override { ++rebuilt; }
    int asked = 0;
    int rebuilt = 0;
    bool answer = false;
};

TEST(OldShows, ManySlidesAskBeforeUpgradingThumbnails) {
    ScratchFolder folder;
    const Slides slides;
    // The limit lies at ten slides. Nine are upgraded without a question, even though the prepared
    // answer is no; with ten the answer decides. An upgrade leaves the document modified, a
    // refusal leaves it unmodified.
    const struct {
        std::size_t count;
        bool answer;
        int asked;
        bool modified;
    } cases[] = {{9, false, 0, true}, {10, false, 1, false}, {10, true, 1, true}};
    for (const auto& c : cases) {
        old_layout::OldShow old = SampleShow(2376, slides);
        // The same record is written c.count times, which is enough here because only the number
        // of slides matters.
        old.slides.assign(c.count, &slides.blank);
        const std::wstring path = folder.Path("many.trv");
        WriteBytes(path, old_layout::WriteShow(old));
        // Declared before the document, which is handed its address, so that it is destroyed after
        // it. SetReaderQuestions must come before OpenShow, where the question is asked.
        CountingQuestions questions;
        questions.answer = c.answer;
        CTrevoltDoc opened;
        opened.SetReaderQuestions(&questions);
        opened.OpenShow(path);
        EXPECT_EQ(opened.GetSlideCount(), int(c.count));
        EXPECT_EQ(questions.asked, c.asked) << c.count;
        EXPECT_EQ(opened.IsModified(), c.modified) << c.count;
        // An upgrade remakes every slide's thumbnail, none without one.
        EXPECT_EQ(questions.rebuilt, c.modified ? int(c.count) : 0) << c.count;
    }
}

TEST(OldShows, TruncatedOldShowsFailCleanly) {
    ScratchFolder folder;
    const Slides slides;
    const std::vector<BYTE> bytes = old_layout::WriteShow(SampleShow(1858, slides));
    // A show whose web-site record is cut in its name.
    const NewerSlides newerSlides;
    // One blank slide is enough; what matters is build 4348, which stores the site's name in its
    // record.
    const std::vector<BYTE> withSite =
        old_layout::WriteNewerShow(4348, NewerShow(), {&newerSlides.blank}, OldSite());
    std::vector<BYTE> name;  // as UTF-16LE
    for (const wchar_t c : std::wstring(L"My site")) name.insert(name.end(), {BYTE(c), BYTE(c >> 8)});
    const auto nameAt = std::search(withSite.begin(), withSite.end(), name.begin(), name.end());
    // Must stop the test when the name is not found: the last cut below takes nameAt + 5, which
    // would reach past the end of the bytes.
    ASSERT_NE(nameAt, withSite.end());
    const std::wstring path = folder.Path("cut.trv");
    // The cuts fall after 6 bytes, after a third, one byte before the end and inside the site's
    // name. There, 5 bytes of UTF-16 are two whole characters and half of the third.
    for (const std::vector<BYTE>& cutShow :
         {std::vector<BYTE>(bytes.begin(), bytes.begin() + 6),
          std::vector<BYTE>(bytes.begin(), bytes.begin() + bytes.size() / 3),
          std::vector<BYTE>(bytes.begin(), bytes.end() - 1),
          std::vector<BYTE>(withSite.begin(), nameAt + 5)}) {
        WriteBytes(path, cutShow);
        CTrevoltDoc opened;
        EXPECT_THROW(opened.OpenShow(path), verbose_exception) << cutShow.size();
        // A failed opening must leave no slides behind, even when the cut came after some of them
        // could have been read.
        EXPECT_EQ(opened.GetSlideCount(), 0) << cutShow.size();
    }
}

}  // namespace
