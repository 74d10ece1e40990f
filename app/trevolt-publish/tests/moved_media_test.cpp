// A show whose picture, music and movie were moved to another folder: opened, the search
// finds them there, and the show saved and published from the command line plays the music
// and shows the movie from where the search found them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/TAGFileGraphic.h"
#include "document/MissingFileSearch.h"
#include "document/TrevoltDoc.h"
#include "document/tests/ScriptedUi.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "support/PathName.h"
#include "swf/Movie.h"
#include "swf/reader/SWFReader.h"
#include "app/trevolt-publish/tests/CommandRun.h"

namespace {

namespace fs = std::filesystem;
using publishcli::Quoted;

// Runs a command line; its stdout, and its status in status.
std::string Shell(const std::string& command, int* status = nullptr) {
    // Unlike stdout, stderr is not caught and goes to the test's own. If the shell cannot be
    // started, status is left untouched, so the caller sets it to a failing value beforehand.
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int result = pclose(pipe);
    if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return out;
}

class MovedMedia : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("trevolt-moved-" + std::to_string(std::random_device()()));
        // The music lies one folder deeper than the picture and the movie, so the search has to
        // look into subfolders.
        fs::create_directories(dir_ / "Urlaub" / "Musik");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The absolute path in the wide form that the document takes and gives back, which makes it
    // fit for comparing with stored paths.
    std::wstring In(const fs::path& relative) const { return FromNativePath((dir_ / relative).string()); }

    // A show of one photograph with a movie on it and music under it, all in "Urlaub".
    void WriteShow() {
        WinBitmap photo(320, 240, 24);
        photo.Fill(0x3060C0);
        JpegBitmap jpeg(90);
        jpeg.Encode(photo);
        std::ofstream(dir_ / "Urlaub" / "Strand (1).jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
        swf::FMovie clip(7);
        clip.ShowFrame();
        clip.WriteFile(In("Urlaub/Welle.swf"), 2000, 2000, 12);
        // ASSERT leaves the function with a plain return, so WriteShow has to return void.
        ASSERT_EQ(std::system(
                      ("/usr/bin/ffmpeg -v error -f lavfi -i sine=frequency=440:duration=3 -c:a libmp3lame " +
                       Quoted((dir_ / "Urlaub" / "Musik" / "Urlaubsmusik.mp3").string()))
                          .c_str()),
                  0);

        // Comes before the first picture is inserted, as inserting one has to read it.
        RegisterSlidePictureReaders();
        CTrevoltDoc document;
        document.OnNewDocument();
        ASSERT_TRUE(document.InsertSlideFromPicture(In("Urlaub/Strand (1).jpg"),
                                                    document.GetShowProperties().masterSlide, 0));
        swf::SWFReader reader;
        // Opened first, since the header read here goes into the movie object placed on the slide.
        reader.Open(In("Urlaub/Welle.swf"));
        document.GetSlide(0).objects.Append(
            std::make_unique<TAGSwfMovie>(reader.Header(), In("Urlaub/Welle.swf")));
        auto& music = document.GetShowProperties().soundTrack;
        music.include = true;
        // Exactly one clip, still empty, whatever the new document held; its file is set next.
        music.clips.clips.assign(1, SoundClip());
        // As other programs write a path: with '/'.
        music.clips.clips[0].SetFile(ToForwardSlashes(In("Urlaub/Musik/Urlaubsmusik.mp3")), 0);
        // Saved beside "Urlaub", not in it, so renaming that folder leaves the show in place while
        // its paths go stale.
        document.SaveShow(In("show.trv"));
    }

    fs::path dir_;
};

}  // namespace

// Follows one show through the chain: saved, its folder renamed, opened with scripted answers,
// saved again, published by the program, and the movie's sound decoded.
TEST_F(MovedMedia, FoundMusicAndMoviePlayInThePublishedShow) {
    WriteShow();
    // One rename makes the paths of the picture, the movie and the music invalid together.
    fs::rename(dir_ / "Urlaub", dir_ / "Urlaub 2024");

    // The answers are laid down before opening: one yes, the renamed folder as the place to
    // search, and yes to all for the replacements.
    ScriptedUi ui;
    ui.yesNo = {true};
    ui.folders = {In("Urlaub 2024")};
    ui.replace = {DocumentUi::Answer::kYesToAll};
    SearchingReaderQuestions questions(ui);
    CTrevoltDoc document;
    document.SetReaderQuestions(&questions);
    ASSERT_TRUE(document.OnOpenDocument(In("show.trv")));
    // The questions object is needed for the opening alone and is taken out again before the
    // document is used further.
    document.SetReaderQuestions(nullptr);
    EXPECT_EQ(ui.questions.size(), 1u);  // everything found: not asked again
    // Each found path in the one form the show keeps.
    const SlideRecord& slide = document.GetSlide(0);
    EXPECT_EQ(slide.picture.path, In("Urlaub 2024/Strand (1).jpg"));
    ASSERT_EQ(slide.objects.Size(), 1u);
    EXPECT_EQ(static_cast<const TAGSwfMovie&>(slide.objects[0]).path, In("Urlaub 2024/Welle.swf"));
    // This path was stored with '/' before the search, yet it must come back in the same form as
    // the other two.
    EXPECT_EQ(document.GetShowProperties().soundTrack.clips.clips[0].file,
              In("Urlaub 2024/Musik/Urlaubsmusik.mp3"));
    document.SaveShow(In("found.trv"));

    // Starts as a failure, because Shell sets it only if the command could be started.
    int status = -1;
    const std::string out =
        Shell(Quoted(TREVOLT_PUBLISH) + " flash " + Quoted((dir_ / "found.trv").string()) + " -o " +
                  Quoted((dir_ / "show.swf").string()) + " 2>/dev/null",
              &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_TRUE(
        QJsonDocument::fromJson(QByteArray::fromStdString(out)).object()["failed"].toArray().isEmpty())
        << out;
    // Decodes the movie's sound track to raw signed 16-bit samples, low byte first, in one
    // channel.
    const std::string pcm = Shell("/usr/bin/ffmpeg -v error -i " + Quoted((dir_ / "show.swf").string()) +
                                  " -map 0:a -f s16le -ac 1 -");
    // The loudest sample, sign ignored: the bytes 18 FC make 0xFC18, which is -1000 as a 16-bit
    // number and counts as 1000. An odd last byte is left out.
    int peak = 0;
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2)
        peak = std::max(peak,
                        std::abs(int(std::int16_t(std::uint8_t(pcm[i]) | (std::uint8_t(pcm[i + 1]) << 8)))));
    // Full volume is about 32767, so a silent track stays far below the limit; no sound at all
    // leaves the peak at 0 and fails too.
    EXPECT_GT(peak, 1000) << pcm.size() << " bytes of sound";
}
