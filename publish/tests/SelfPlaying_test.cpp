#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/TAGShapes.h"
#include "document/TrevoltDoc.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "publish/LinkedSwfPaths.h"
#include "publish/PublishUi.h"
#include "publish/ScreenSaver.h"
#include "publish/SelfPlaying.h"
#include "publish/tests/TestFiles.h"
#include "publish/tests/TinyMovie.h"
#include "support/PathName.h"
#include "support/SFXFile.h"
#include "support/StringConvert.h"

namespace {

namespace fs = std::filesystem;
using publish_test::Bytes;
using publish_test::U32;
using publish_test::Write;

// A small movie told apart by the text.
std::string Swf(const std::string& text) {
    return publish_test::TinyMovie(text);
}

// The stored show read back as the format describes it, without the program's writer or
// reader: trailer, flags, then records up to the trailer.
struct Container {
    std::uint32_t offset = 0;
    std::uint32_t flags = 0;
    std::vector<std::pair<std::string, std::string>> records;  // name (ASCII), data
    std::string error;
};

Container ReadContainer(const std::string& file) {
    Container c;
    if (file.size() < 12 || file.compare(file.size() - 8, 4, "TRVR") != 0) {
        c.error = "no trailer";
        return c;
    }
    c.offset = U32(file, file.size() - 4);
    const std::size_t end = file.size() - 8;
    if (c.offset + 4 > end) {
        c.error = "offset out of range";
        return c;
    }
    c.flags = U32(file, c.offset);
    std::size_t at = c.offset + 4;
    while (at < end) {
        if (at + 6 > end) {
            c.error = "short record header";
            return c;
        }
        const std::uint32_t size = U32(file, at);
        const std::size_t nameBytes = std::uint8_t(file[at + 4]) | std::uint8_t(file[at + 5]) << 8;
        if (size < 2 + nameBytes || at + 4 + size > end || nameBytes < 2 || nameBytes % 2) {
            c.error = "bad record sizes";
            return c;
        }
        std::string name;
        for (std::size_t i = 0; i + 2 < nameBytes; i += 2) name += file[at + 6 + i];
        if (file[at + 6 + nameBytes - 2] != 0 || file[at + 6 + nameBytes - 1] != 0)
            c.error = "name without NUL";
        c.records.emplace_back(name, file.substr(at + 6 + nameBytes, size - 2 - nameBytes));
        at += 4 + size;
    }
    if (at != end) c.error = "records overrun the trailer";
    return c;
}

// The movie's bytes as the player reads them (compressed movies inflated).
std::string MovieBody(const std::string& swf) {
    if (swf.size() < 8 || swf[0] != 'C') return swf;
    std::string out(U32(swf, 4), '\0');
    uLongf length = out.size() - 8;
    uncompress(reinterpret_cast<Bytef*>(out.data() + 8), &length,
               reinterpret_cast<const Bytef*>(swf.data() + 8), uLong(swf.size() - 8));
    return out;
}

std::vector<BYTE> StandInImage(std::size_t size) {
    std::vector<BYTE> image(size);
    std::mt19937 random(3);
    for (BYTE& b : image) b = BYTE(random());
    image[0] = 0x7F;
    image[1] = 'E';
    return image;
}

class CancellingBuild : public BuildObserver {
  public:
    bool StepProgress() override { return true; }
};

class SelfPlaying : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("publish-exe-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_ / "out");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // One red slide of a small, short movie.
    void MakeShow(CTrevoltDoc& document) {
        WinBitmap picture(160, 120, 24);
        picture.Fill(0x0000FF);
        JpegBitmap jpeg(90);
        jpeg.Encode(picture);
        Write(dir_ / "red.jpg",
              std::string(reinterpret_cast<const char*>(jpeg.Bytes().data()), jpeg.Bytes().size()));
        RegisterSlidePictureReaders();
        document.OnNewDocument();
        ASSERT_TRUE(document.InsertSlideFromPicture((dir_ / "red.jpg").wstring(),
                                                    document.GetShowProperties().masterSlide, 0));
        ShowProperties& show = document.GetShowProperties();
        show.movie.width = 80;
        show.movie.height = 60;
        show.movie.frameRate = 4;
    }
    std::wstring At(const std::string& name) const { return (dir_ / name).wstring(); }
    std::vector<std::string> OutFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_ / "out"))
            names.push_back(entry.path().filename());
        return names;
    }

    fs::path dir_;
};

MouseAction PlaySwf(const fs::path& path) {
    MouseAction action;
    action.kind = MouseAction::kPlaySwf;
    action.filePath = path.wstring();
    return action;
}

}  // namespace

TEST_F(SelfPlaying, ContainerHoldsImageFlagsMovieIconLinkedMoviesAndAdditionalFiles) {
    CTrevoltDoc document;
    MakeShow(document);
    Write(dir_ / "a" / "clip.swf", Swf("first clip"));
    Write(dir_ / "b" / "clip.swf", Swf("another clip of the same name"));
    Write(dir_ / "other.swf", Swf("other movie"));
    Write(dir_ / "notes.txt", "additional");
    ShowProperties& show = document.GetShowProperties();
    show.webLink.clickAction = PlaySwf(dir_ / "a" / "clip.swf");
    show.webLink.endAction = PlaySwf(dir_ / "other.swf");
    document.GetSlide(0).webLink.clickAction = PlaySwf(dir_ / "b" / "clip.swf");
    document.GetSlide(0).webLink.endAction = PlaySwf(dir_ / "a" / "clip.swf");
    // A movie named like the show's own: stored under a name of its own as well.
    Write(dir_ / "c" / "Brisplay.SWF", Swf("named like the show"));
    ASSERT_TRUE(document.InsertSlideFromPicture(At("red.jpg"), show.masterSlide, 1));
    document.GetSlide(1).webLink.clickAction = PlaySwf(dir_ / "c" / "Brisplay.SWF");
    // The same file named in the form shows store paths is the same stored file.
    document.GetSlide(1).webLink.endAction = PlaySwf(dir_ / "b" / "clip.swf");
    document.GetSlide(1).webLink.endAction.filePath = FromNativePath((dir_ / "b" / "clip.swf").string());

    BuildObserver quiet;
    const std::vector<BYTE> image = StandInImage(3001);
    const std::vector<BYTE> icon = {0, 0, 1, 0, 'i', 'c', 'o'};
    ASSERT_TRUE(WriteSelfPlayingShow({At("notes.txt")}, icon, document, At("out/show"), image,
                                     SFXFlagFullScreen | SFXFlagCloseAtEnd | SFXFlagIcon, quiet));

    const std::string file = Bytes(dir_ / "out" / "show");
    const Container c = ReadContainer(file);
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.offset, image.size());
    EXPECT_TRUE(file.substr(0, image.size()) == std::string(image.begin(), image.end()));
    EXPECT_EQ(c.flags, 0x13u);
    std::vector<std::string> names;
    for (const auto& record : c.records) names.push_back(record.first);
    // Every stored file has a name of its own: two files named alike go under two names.
    EXPECT_EQ(names, (std::vector<std::string>{"brisplay.swf", "brisplay.ico", "clip.swf", "other.swf",
                                               "clip_2.swf", "Brisplay_2.SWF", "notes.txt"}));
    ASSERT_EQ(c.records.size(), 7u);
    EXPECT_EQ(c.records[1].second, std::string(icon.begin(), icon.end()));
    EXPECT_EQ(c.records[2].second, Swf("first clip"));
    EXPECT_EQ(c.records[3].second, Swf("other movie"));
    EXPECT_EQ(c.records[4].second, Swf("another clip of the same name"));
    EXPECT_EQ(c.records[5].second, Swf("named like the show"));
    EXPECT_EQ(c.records[6].second, "additional");
    // While the movie was built the actions named the stored names; now the paths are back.
    const std::string body = MovieBody(c.records[0].second);
    for (const std::string stored : {"clip.swf", "other.swf", "clip_2.swf", "Brisplay_2.SWF"})
        EXPECT_NE(body.find(stored + std::string("\0_level0", 8)), std::string::npos) << stored;
    EXPECT_EQ(body.find("/clip.swf"), std::string::npos);
    EXPECT_EQ(show.webLink.clickAction.filePath, (dir_ / "a" / "clip.swf").wstring());
    EXPECT_EQ(document.GetSlide(0).webLink.clickAction.filePath, (dir_ / "b" / "clip.swf").wstring());
    EXPECT_EQ(document.GetSlide(1).webLink.clickAction.filePath, (dir_ / "c" / "Brisplay.SWF").wstring());
    EXPECT_EQ(fs::status(dir_ / "out" / "show").permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"show"});

    // Without an icon, links or files: image, flags, the movie as the Flash file holds it, trailer.
    document.GetSlide(0).webLink = {};
    document.GetSlide(1).webLink = {};
    show.webLink = {};
    PublishUi ui;
    ASSERT_EQ(PublishFlashFile(document, At("flash.swf"), quiet, ui), PublishOutcome::kWritten);
    ASSERT_TRUE(WriteSelfPlayingShow({}, icon, document, At("out/plain"), image, 0, quiet));
    const Container plain = ReadContainer(Bytes(dir_ / "out" / "plain"));
    ASSERT_EQ(plain.error, "");
    EXPECT_EQ(plain.flags, 0u);
    ASSERT_EQ(plain.records.size(), 1u);
    EXPECT_EQ(plain.records[0].first, "brisplay.swf");
    EXPECT_TRUE(plain.records[0].second == Bytes(dir_ / "flash.swf"));
}

// "Play it now" starts the show by its name's own bytes, a folder in Latin-1 included.
TEST_F(SelfPlaying, AShowInAFolderNotNamedInUtf8IsStarted) {
    const fs::path folder = dir_ / "Gr\xfc\xdf" "e";
    fs::create_directories(folder);
    const fs::path show = folder / "Urlaub.exe";
    const fs::path log = dir_ / "started";
    std::ofstream(show) << "#!/bin/sh\necho \"[$1]\" > " << log.string() << ".part && mv " << log.string()
                        << ".part " << log.string() << "\n";
    fs::permissions(show, fs::perms::owner_all);
    ASSERT_TRUE(StartPublishedProgram(FromNativePath(show.string()), {L"-q"}));
    for (int i = 0; i < 1000 && !fs::exists(log); ++i) usleep(10000);
    std::ifstream in(log);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "[-q]\n");
    EXPECT_FALSE(StartPublishedProgram(FromNativePath((folder / "gone.exe").string()), {}));
}

TEST(SelfPlayingNames, AdditionalFilesMayNotTakeTheNameOfAnotherStoredFile) {
    struct Case {
        std::vector<std::wstring> additional;
        std::vector<std::wstring> linked;
        std::wstring clash;
    };
    const Case cases[] = {
        {{L"C:\\shows\\brisplay.swf"}, {}, L"C:\\shows\\brisplay.swf"},
        {{L"/home/u/Brisplay.ICO"}, {}, L"/home/u/Brisplay.ICO"},
        {{L"/a/readme.txt", L"/b/clip.swf"}, {L"clip.swf"}, L"/b/clip.swf"},
        {{L"/a/readme.txt", L"/b/README.TXT"}, {}, L"/b/README.TXT"},
        {{L"/a/readme.txt", L"/b/clip2.swf"}, {L"clip.swf"}, L""},
        {{}, {L"brisplay.swf"}, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(FindNameClash(c.additional, c.linked), c.clash) << c.clash;
}

TEST_F(SelfPlaying, ClashingNamesMissingFilesAndUnwritableOutputsLeaveNothing) {
    CTrevoltDoc document;
    MakeShow(document);
    Write(dir_ / "movies" / "clip.swf", Swf("clip"));
    Write(dir_ / "files" / "clip.swf", "a file of the same name");
    document.GetSlide(0).webLink.clickAction = PlaySwf(dir_ / "movies" / "clip.swf");
    BuildObserver quiet;
    const std::vector<BYTE> image = StandInImage(100);
    auto failure = [&](const std::vector<std::wstring>& files, const std::wstring& output) -> std::string {
        try {
            WriteSelfPlayingShow(files, {}, document, output, image, 0, quiet);
        } catch (const PublishFailure& e) {
            return e.what();
        }
        return "written";
    };
    EXPECT_NE(failure({At("files/clip.swf")}, At("out/show")).find("has the same name"), std::string::npos);
    EXPECT_EQ(failure({At("files/absent.txt")}, At("out/show")).rfind("File io error\n", 0), 0u);
    EXPECT_EQ(failure({}, At("out/no such folder/show")).rfind("Couldn't open output file\n", 0), 0u);
    EXPECT_TRUE(OutFiles().empty());
    // An output that cannot be written ends the publish before the movie is built.
    struct Counting : BuildObserver {
        bool StepProgress() override {
            ++steps;
            return false;
        }
        int steps = 0;
    } counting;
    for (const std::wstring& output : {At("out/no such folder/show"), At("out")}) {
        try {
            WriteSelfPlayingShow({}, {}, document, output, image, 0, counting);
            ADD_FAILURE() << "written";
        } catch (const PublishFailure& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Couldn't open output file\n", 0), 0u);
        }
    }
    EXPECT_EQ(counting.steps, 0);
    EXPECT_TRUE(OutFiles().empty());
    // A cancelled build writes nothing and is no error.
    CancellingBuild cancelling;
    EXPECT_FALSE(WriteSelfPlayingShow({}, {}, document, At("out/show"), image, 0, cancelling));
    EXPECT_TRUE(OutFiles().empty());
    EXPECT_EQ(document.GetSlide(0).webLink.clickAction.filePath, (dir_ / "movies" / "clip.swf").wstring());
}

// A show may name any file as a movie to play: only movies are stored, the others are listed.
TEST_F(SelfPlaying, FilesNamedAsMoviesThatAreNoMoviesAreLeftOutAndListed) {
    CTrevoltDoc document;
    MakeShow(document);
    Write(dir_ / "clip.swf", Swf("clip"));
    Write(dir_ / "id_rsa", "-----BEGIN OPENSSH PRIVATE KEY-----");
    ASSERT_EQ(::mkfifo((dir_ / "pipe.swf").c_str(), 0600), 0);
    ShowProperties& show = document.GetShowProperties();
    show.webLink.clickAction = PlaySwf(dir_ / "id_rsa");
    show.webLink.endAction = PlaySwf(dir_ / "pipe.swf");
    document.GetSlide(0).webLink.clickAction = PlaySwf(dir_ / "clip.swf");
    document.GetSlide(0).webLink.endAction = PlaySwf("/dev/zero");
    struct Listing : BuildObserver {
        void ShowFailedFiles(const std::vector<file_exception>& files) override {
            for (const auto& f : files) listed.push_back(f.GetFileName() + L": " + Utf8ToWide(f.what()));
        }
        std::vector<std::wstring> listed;
    } listing;
    ASSERT_TRUE(WriteSelfPlayingShow({}, {}, document, At("out/show"), StandInImage(100), 0, listing));
    const Container c = ReadContainer(Bytes(dir_ / "out" / "show"));
    ASSERT_EQ(c.error, "");
    ASSERT_EQ(c.records.size(), 2u);
    EXPECT_EQ(c.records[1].first, "clip.swf");
    EXPECT_EQ(listing.listed, (std::vector<std::wstring>{At("id_rsa") + L": Not a Flash movie",
                                                         At("pipe.swf") + L": Not a regular file",
                                                         L"/dev/zero: Not a regular file"}));
}

// A full disk: the file-size limit of a child process stops the writing half way.
TEST_F(SelfPlaying, AFullDiskLeavesNoOutput) {
    CTrevoltDoc document;
    MakeShow(document);
    auto writeWithLimit = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        BuildObserver quiet;
        try {
            WriteSelfPlayingShow({}, {}, document, At("out/show"), StandInImage(200 * 1024), 0, quiet);
        } catch (const PublishFailure& e) {
            std::_Exit(std::string(e.what()).rfind("File io error", 0) == 0 ? 0 : 2);
        }
        std::_Exit(1);
    };
    EXPECT_EXIT(writeWithLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(OutFiles().empty());
}

TEST(LinkedSwfPathsTest, CollectsInOrderRedirectsTakesEachNameOnceAndRestores) {
    CTrevoltDoc document;
    document.OnNewDocument();
    auto slide = std::make_unique<SlideRecord>();
    slide->webLink.clickAction = PlaySwf("/s/one.swf");
    slide->webLink.endAction = PlaySwf("C:\\other\\one.swf");
    auto object = std::make_unique<TAGShape>();
    object->action = PlaySwf("/s/object.swf");
    slide->objects.Append(std::move(object));
    document.InsertSlide(std::move(slide), 0);
    ShowProperties& show = document.GetShowProperties();
    show.webLink.endAction = PlaySwf("/s/end.swf");
    show.webLink.clickAction = PlaySwf("/s/click.swf");
    auto master = std::make_unique<TAGShape>();
    master->action = PlaySwf("/m/master.swf");
    show.masterObjects.Append(std::move(master));
    {
        LinkedSwfPaths links;
        links.Collect(document);
        links.Redirect(L"");
        std::vector<std::wstring> names;
        for (const std::wstring* p : links.GetUnique()) names.push_back(*p);
        // Two files of one name from two folders: the later one gets a name of its own.
        EXPECT_EQ(names, (std::vector<std::wstring>{L"click.swf", L"end.swf", L"one.swf", L"one_2.swf",
                                                    L"object.swf", L"master.swf"}));
        links.Redirect(L"D:\\play");
        EXPECT_EQ(show.webLink.clickAction.filePath, L"D:\\play\\click.swf");
        links.Redirect(L"D:\\play\\", {L"ONE.swf", L"one_2.swf", L"master"});
        EXPECT_EQ(document.GetSlide(0).webLink.clickAction.filePath, L"D:\\play\\one_3.swf");
        EXPECT_EQ(document.GetSlide(0).webLink.endAction.filePath, L"D:\\play\\one_4.swf");
        EXPECT_EQ(show.masterObjects[0].action.filePath, L"D:\\play\\master.swf");
    }
    // The record gives the paths back when it goes, whatever happened meanwhile.
    EXPECT_EQ(show.webLink.clickAction.filePath, L"/s/click.swf");
    EXPECT_EQ(document.GetSlide(0).webLink.endAction.filePath, L"C:\\other\\one.swf");
    EXPECT_EQ(show.masterObjects[0].action.filePath, L"/m/master.swf");
}

TEST(ScreenSaverName, TheNameGoesIntoTheFieldAndTheRestKeepsItsText) {
    const std::vector<BYTE> field = ScreenSaverNameFieldText();
    ASSERT_EQ(field.size(), 128u);
    std::vector<BYTE> image(1000, 0xCC);
    const std::size_t at = 501;  // any byte offset
    image[at - 2] = 64;
    image[at - 1] = 0;
    std::copy(field.begin(), field.end(), image.begin() + at);
    // A second field later on is not touched.
    std::copy(field.begin(), field.end(), image.begin() + 800 - 128);
    EXPECT_EQ(FindScreenSaverNameField(image), at);

    struct Case {
        std::wstring given;
        std::u16string written;
    };
    const Case cases[] = {
        {L"", u"My Slide Show"},
        {L"Holiday", u"Holiday"},
        {L"Ünïcødé 😀", u"Ünïcødé 😀"},
        {L"123456789012345678901234", u"123456789012345678901234"},
    };
    for (const Case& c : cases) {
        ScreenSaverOptions options;
        options.name = c.given;
        EXPECT_EQ(options.Check(), L"");
        std::vector<BYTE> patched = image;
        PatchScreenSaverName(patched, options.GetName());
        const std::size_t n = c.written.size();
        EXPECT_EQ(patched[at - 2] | patched[at - 1] << 8, int(n));
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_EQ(patched[at + 2 * i] | patched[at + 2 * i + 1] << 8, c.written[i]);
        EXPECT_EQ(patched[at + 2 * n], 0);
        EXPECT_EQ(patched[at + 2 * n + 1], 0);
        EXPECT_TRUE(std::equal(patched.begin() + std::ptrdiff_t(at + 2 * n + 2), patched.begin() + at + 128,
                               field.begin() + std::ptrdiff_t(2 * n + 2)));
        EXPECT_TRUE(std::equal(patched.begin() + at + 128, patched.end(), image.begin() + at + 128));
        EXPECT_TRUE(std::equal(patched.begin(), patched.begin() + at - 2, image.begin()));
    }
    ScreenSaverOptions tooLong;
    tooLong.name = L"1234567890123456789012345";
    EXPECT_EQ(tooLong.Check(), L"Enter no more than 24 characters.");
    EXPECT_THROW(PatchScreenSaverName(image, tooLong.name), PublishFailure);
    EXPECT_EQ(ProposeScreenSaverFileName(ScreenSaverOptions{L"", true}), L"My Slide Show Screen Saver");

    std::vector<BYTE> none(1000, 0xCC);
    EXPECT_THROW(FindScreenSaverNameField(none), PublishFailure);
    std::vector<BYTE> atStart(field);  // no room for the length
    EXPECT_THROW(FindScreenSaverNameField(atStart), PublishFailure);
}

TEST(SelfPlayingOptionsTest, FilesAreListedOnceAndRemovedBySelection) {
    SelfPlayingOptions options;
    options.AddFiles({L"/a/x.txt", L"/a/y.txt", L"/a/x.txt"});
    options.AddFiles({L"/a/y.txt", L"/b/x.txt"});
    EXPECT_EQ(options.additionalFiles, (std::vector<std::wstring>{L"/a/x.txt", L"/a/y.txt", L"/b/x.txt"}));
    // Two files of one name would overwrite each other when the show is played.
    EXPECT_NE(options.Check().find(L"has the same name"), std::wstring::npos);
    options.RemoveFile(2);
    options.RemoveFile(7);
    EXPECT_EQ(options.additionalFiles, (std::vector<std::wstring>{L"/a/x.txt", L"/a/y.txt"}));
    EXPECT_EQ(options.Check(), L"");
}
