// trevolt-publish video as a user runs it: the file ffprobe reads, the summary, the errors
// for choices that cannot be made, and Ctrl-C during the frames.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "imaging/jpeg/JpegBmp.h"
#include "app/trevolt-publish/tests/CommandRun.h"
#include "tests/fifo/HeldChild.h"

namespace {

namespace fs = std::filesystem;
using publishcli::Bytes;
using publishcli::Outcome;
using publishcli::Quoted;

// Each test gets its own folder holding two small JPEGs of different plain colours, and the folder
// is deleted with everything in it afterwards. The helpers build shell command lines, so paths go
// through Quoted before they are joined in.
class PublishVideo : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random suffix keeps test processes running at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("trevolt-video-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_);
        for (auto [name, rgb] : {std::pair{"a.jpg", 0xC02020u}, std::pair{"b.jpg", 0x2020C0u}}) {
            WinBitmap picture(160, 120, 24);
            picture.Fill(rgb);
            JpegBitmap jpeg(90);
            jpeg.Encode(picture);
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before a program run can read it.
            std::ofstream(dir_ / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg.Bytes().data()),
                       std::streamsize(jpeg.Bytes().size()));
        }
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Pics() const {
        return Quoted((dir_ / "a.jpg").string()) + " " + Quoted((dir_ / "b.jpg").string());
    }
    // A popen pipe carries only standard output, so standard error goes to a file in the test
    // folder. This keeps the JSON summary in out apart from the messages in err.
    Outcome Run(const std::string& args) {
        Outcome run;
        const fs::path err = dir_ / "stderr.txt";
        FILE* pipe =
            popen((Quoted(TREVOLT_PUBLISH) + " video " + args + " 2>" + Quoted(err.string())).c_str(), "r");
        if (!pipe) return run;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
        // pclose waits for the command and returns a wait status, not an exit code, so the code
        // has to be unpacked; -1 stands for a command that did not exit normally. Only after this
        // wait is the error file complete enough to read.
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = Bytes(err);
        return run;
    }
    // Returns the bare values, one per line, without keys or section marks. ffprobe fills
    // nb_read_frames only because -count_frames makes it read the whole stream. It prints fields
    // in its own order, so expected strings must follow that order.
    std::string Probe(const fs::path& file, const std::string& entries) {
        FILE* pipe = popen(
            ("/usr/bin/ffprobe -v error -count_frames -select_streams v -show_entries stream=" + entries +
             " -of default=nw=1:nk=1 " + Quoted(file.string()))
                .c_str(),
            "r");
        std::string out;
        char buffer[512];
        std::size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
        return out;
    }
    fs::path dir_;
};

TEST_F(PublishVideo, AviAndWindowsMediaHoldTheFramesTheSummaryCounts) {
    const fs::path avi = dir_ / "show.avi";
    Outcome run = Run(Pics() + " --seconds 1 -o " + Quoted(avi.string()) +
                      " --size 160x120 --fps 10 --codec MJPG --tv-safe");
    ASSERT_EQ(run.status, 0) << run.err;
    QJsonObject summary = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    // Output that is not a JSON object parses to an empty one, which gives 0 here and fails the
    // next check.
    const int frames = summary["movieFrames"].toInt();
    EXPECT_GT(frames, 10);
    EXPECT_EQ(summary["codec"].toString(), "Motion JPEG");
    EXPECT_EQ(Probe(avi, "codec_name,width,height,r_frame_rate,nb_read_frames"),
              "mjpeg\n160\n120\n10/1\n" + std::to_string(frames) + "\n");
    EXPECT_NE(run.err.find("Video creation complete"), std::string::npos);

    const fs::path wmv = dir_ / "show.wmv";
    run = Run(Pics() + " --seconds 1 -o " + Quoted(wmv.string()) +
              " --profile 'Windows Media Video 8 for Local Area Network (384 Kbps)'");
    ASSERT_EQ(run.status, 0) << run.err;
    summary = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    // The expected count is one below the summary's for this format: a movieFrames of 21 needs 20
    // frames read. The AVI above must match exactly.
    EXPECT_EQ(Probe(wmv, "width,height,nb_read_frames"),
              "320\n240\n" + std::to_string(summary["movieFrames"].toInt() - 1) + "\n");
}

// Without --codec the AVI is compressed (uncompressed 640 x 480 fills 27 MB a second).
TEST_F(PublishVideo, AviWithoutACodecIsCompressed) {
    const fs::path avi = dir_ / "plain.avi";
    const Outcome run = Run(Pics() + " --seconds 1 -o " + Quoted(avi.string()));
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject summary = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    EXPECT_EQ(summary["codec"].toString(), "Motion JPEG");
    EXPECT_EQ(Probe(avi, "codec_name,width,height"), "mjpeg\n640\n480\n");
    const std::uintmax_t frames = std::stoul(Probe(avi, "nb_read_frames"));
    EXPECT_GT(frames, 30u);
    // The limit is a tenth of the raw 24-bit size. One frame is 640 * 480 * 3 = 921,600 bytes, so
    // 31 frames must stay under 2,856,960.
    EXPECT_LT(fs::file_size(avi), frames * 640 * 480 * 3 / 10);
}

// Each case pairs arguments with a fragment of the message expected on standard error. The
// pictures are good in every case, so the refusal must come from the options.
TEST_F(PublishVideo, ChoicesThatCannotBeMadeAreRefusedWithoutAFile) {
    const std::pair<std::string, std::string> cases[] = {
        {"-o " + Quoted((dir_ / "x.mov").string()), "must end in .wmv or .avi"},
        {"-o " + Quoted((dir_ / "x.avi").string()) + " --fps 45", "--fps takes a whole number from 5 to 30"},
        {"-o " + Quoted((dir_ / "x.avi").string()) + " --size 100x100", "does not take that size"},
        {"-o " + Quoted((dir_ / "x.avi").string()) + " --codec nonesuch", "no AVI compressor nonesuch"},
        {"-o " + Quoted((dir_ / "x.wmv").string()) + " --codec MJPG", "are for AVI"},
        {"-o " + Quoted((dir_ / "x.wmv").string()) + " --profile nonesuch",
         "no Windows Media profile nonesuch"},
        {"-o " + Quoted((dir_ / "x.avi").string()) + " --profile nonesuch", "--profile is for Windows Media"},
    };
    for (const auto& [args, message] : cases) {
        const Outcome run = Run(Pics() + " " + args);
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    // Several cases share a file name, so a failure here tells that some case left a file, not
    // which one.
    for (const char* name : {"x.mov", "x.avi", "x.wmv"}) EXPECT_FALSE(fs::exists(dir_ / name));
}

// Ctrl-C while the frames are made cancels: status 130 and no file left. The program cannot
// get past its first line on stderr (a pipe the test has filled), nor end, until the test
// reads: SIGINT goes once the program handles it.
TEST_F(PublishVideo, CtrlCDuringTheFramesCancelsAndLeavesNoFile) {
    const fs::path out = dir_ / "long.avi";
    testfifo::HeldChild publish({TREVOLT_PUBLISH, "video", (dir_ / "a.jpg").string(),
                                 (dir_ / "b.jpg").string(), "--seconds", "30", "-o", out.string(), "--size",
                                 "640x480", "--fps", "30"});
    // With kill, a process id of 0 or below addresses a group of processes instead of one program,
    // so the test stops before signalling.
    ASSERT_GT(publish.Pid(), 0);
    // The result is kept and checked only after Finish, so the program is finished and its output
    // is at hand for the failure message even when the signal was not taken.
    const bool handled = publish.SignalOnceHandled(SIGINT);
    int status = 0;
    const std::string said = publish.Finish(status);
    ASSERT_TRUE(handled) << "Ctrl-C never taken: " << said;
    // A shell also reports 130 (128 + 2) for a program killed by SIGINT. Requiring a normal exit
    // first proves that the program handled the signal and chose that status itself.
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 130) << said;
    EXPECT_NE(said.find("Video creation cancelled"), std::string::npos) << said;
    // rfind with position 0 matches only at the start of the name, so a leftover such as
    // long.avi.tmp fails too, while a.jpg gives npos and passes.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_NE(entry.path().filename().string().rfind("long.avi", 0), 0u) << entry.path();  // nor a part
}

}  // namespace
