/*
 * Builds the web page that shows a published movie, writes it and its script to disk, and checks
 * the resulting bytes. The fixture gives each of its tests a new temporary folder, and the tests
 * read back from there what the publishing calls wrote. The escaping test works on the page text
 * in memory, and the last test uses a document alone to see which linked files are collected for
 * upload.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "document/TrevoltDoc.h"
#include "publish/WebPage.h"
#include "platform/resources/ProgramResources.h"
#include "publish/tests/TestFiles.h"
#include "support/Exceptions.h"
#include "support/PathName.h"

namespace {

namespace fs = std::filesystem;
using publish_test::Bytes;

// Steps on by one character after a match, so overlapping occurrences count too.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class WebPageFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random number keeps runs at the same time out of each other's folders, which matters
        // because TearDown deletes the whole folder.
        dir_ = fs::temp_directory_path() / ("publish-page-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::wstring At(const std::string& name) { return FromNativePath((dir_ / name).string()); }
    fs::path dir_;
};

}  // namespace

TEST_F(WebPageFiles, PageCarriesSizeColourAndMovieNameWithCrLfLines) {
    WriteWebPageHtml(L"swf\\show.swf", L"Holiday", At("page.htm"), 320, 240, RGB(0xAB, 0xCD, 0xEF));
    const std::string page = Bytes(dir_ / "page.htm");
    EXPECT_EQ(page.substr(0, 14), "<html>\r\n<head>");
    EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");
    EXPECT_EQ(Count(page, "\r\n"), 29u);
    // The same count as for CR LF pairs, so no line ends in a bare LF. Bytes reads in binary mode,
    // which keeps the CRs visible here.
    EXPECT_EQ(Count(page, "\n"), 29u);
    // The web player's script from the folder beside the page, before the movie's markup.
    const std::size_t player =
        page.find("<script src=\"ruffle/ruffle.js\" type=\"text/javascript\"></script>\r\n");
    EXPECT_NE(player, std::string::npos);
    // The player's script has to come first, as the page's later parts are what it is there to
    // play.
    EXPECT_LT(player, page.find("AC_FL_RunContent("));
    EXPECT_LT(player, page.find("<noscript><object"));
    // Opened from the disk (where browsers keep the player from loading the movie) it says so.
    EXPECT_NE(page.find("if (location.protocol == 'file:') document.write('<p>This slide show plays only when a "
                        "web server sends this page"),
              std::string::npos);
    // The notice and the movie are two branches of one condition, so a page opened from disk gets
    // the notice in place of the movie.
    EXPECT_NE(page.find("'); else AC_FL_RunContent("), std::string::npos);
    EXPECT_NE(page.find("<title>Holiday Slide Show</title>"), std::string::npos);
    // RGB keeps red in the lowest byte while HTML writes red first, so swapped channels would give
    // EFCDAB. The comparison is case-sensitive and pins the mixed case as well.
    EXPECT_NE(page.find("<body bgcolor=\"#abCDEF\">"), std::string::npos);
    EXPECT_EQ(Count(page, "swf/show"), 4u);
    // The backslash of the given path is now a slash, and the script gets the name without .swf,
    // while the embed tag below keeps the ending.
    EXPECT_NE(page.find("'src','swf/show','movie','swf/show'"), std::string::npos);
    EXPECT_NE(page.find("<embed src=\"swf/show.swf\""), std::string::npos);
    EXPECT_EQ(Count(page, "'width','320','height','240'"), 1u);
    EXPECT_EQ(Count(page, "width=\"320\" height=\"240\""), 2u);
}

TEST_F(WebPageFiles, HostileTitleAndMovieNameStayInertText) {
    // The backslash in the movie name is taken as a path separator, so it appears as a slash in
    // the expected texts below.
    const std::string page =
        MakeWebPageHtml(L"a'b\\x</script>.swf", L"<script>alert(1)</script> & 'x'", 100, 100, 0);
    EXPECT_NE(page.find("<title>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &#39;x&#39; Slide Show</title>"),
              std::string::npos)
        << page;
    // A browser ends a script at the first closing tag even inside a quoted string, so one
    // unescaped copy from the title or the movie name would break the page and raise these counts.
    EXPECT_EQ(Count(page, "<script"), 3u);  // the page's own three
    EXPECT_EQ(Count(page, "</script>"), 3u);
    // In the script the quote and markup are escapes; in the attributes entities.
    EXPECT_NE(page.find("'src','a\\x27b/x\\x3C/script\\x3E'"), std::string::npos) << page;
    EXPECT_NE(page.find("value=\"a&#39;b/x&lt;/script&gt;.swf\""), std::string::npos) << page;
}

TEST_F(WebPageFiles, ScriptIsTheProgramsResourceAndAPageThatCannotBeWrittenIsAnError) {
    WriteRunActiveContentScript(At("AC_RunActiveContent.js"));
    const auto resource = resources::FindResourceBytes(L"TEXT", 438);
    // Stops the test here when the resource is missing, since the next lines dereference it.
    ASSERT_TRUE(resource);
    const std::string script = Bytes(dir_ / "AC_RunActiveContent.js");
    EXPECT_EQ(script, std::string(resource->begin(), resource->end()));
    EXPECT_NE(script.find("AC_FL_RunContent"), std::string::npos);

    EXPECT_THROW(WriteWebPageHtml(L"m.swf", L"t", At("no-such-folder/page.htm"), 1, 1, 0), verbose_exception);
    // The failed write must not have made the missing folder on its way.
    EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
}

TEST(WebLinkedFiles, DownloadedPicturesOnceEachAndPlayedMoviesOfObjects) {
    CTrevoltDoc document;
    document.OnNewDocument();
    ShowProperties& show = document.GetShowProperties();
    for (const wchar_t* picture : {L"/p/a.jpg", L"/p/b.jpg", L"/p/a.jpg", L"/p/c.jpg"}) {
        auto slide = std::make_unique<SlideRecord>(show.masterSlide, L"", show);
        slide->picture.path = picture;
        document.InsertSlide(std::move(slide), document.GetSlideCount());
    }
    // Slides 0 and 2 share a.jpg, one asking for the download on click and the other at its end,
    // so the picture is expected once. Slide 3 has no action set here, and its c.jpg stays out.
    document.GetSlide(0).webLink.clickAction.kind = MouseAction::kDownloadPicture;
    document.GetSlide(2).webLink.endAction.kind = MouseAction::kDownloadPicture;
    // Slide b plays a movie on click: its own actions are not followed.
    document.GetSlide(1).webLink.clickAction.kind = MouseAction::kPlaySwf;
    document.GetSlide(1).webLink.clickAction.filePath = L"/m/own.swf";
    EXPECT_EQ(CollectWebLinkedFiles(document),
              (std::vector<LinkedFile>{{L"/p/a.jpg", LinkedKind::kPicture}}));
}
