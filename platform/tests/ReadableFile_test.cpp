/*
 * Checks which kinds of name platform::ReadableFile opens, which error it gives for the others,
 * and that an open file stays reachable once its name has passed to another file. The file tests
 * work in a folder made by the fixture, and each open in the table runs through the pipe helper,
 * whose result must be true for the case to pass.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/ReadableFile.h"
#include "tests/fifo/NamedPipe.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a randomly named folder, so that runs at the same time do not share files.
// Clean-up takes an error code, so a failed removal neither throws nor fails the test.
class ReadableFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("readable-file-" + std::to_string(std::random_device()()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

}  // namespace

// Every kind of name a reader may be given: only a regular file opens, and nothing waits
// for a writer that never comes.
TEST_F(ReadableFileTest, OnlyARegularFileOpensAndNothingWaits) {
    std::ofstream(folder_ / "plain.jpg", std::ios::binary) << "12345";
    std::ofstream(folder_ / "empty.wav", std::ios::binary);
    fs::create_directory(folder_ / "folder.trv");
    testfifo::NamedPipe fifo(folder_ / "fifo.mp3");
    ASSERT_TRUE(fifo.Made());
    // Links are followed: the one to the pipe must be refused like the pipe, and the one to the
    // plain file must report its 5 bytes.
    fs::create_symlink(folder_ / "fifo.mp3", folder_ / "link-to-fifo.wav");
    fs::create_symlink(folder_ / "plain.jpg", folder_ / "link-to-plain.jpg");
    struct Case {
        std::string name;
        int error;
        std::uint64_t size;
    };
    // Error 0 means opened. A folder has an errno value of its own, EISDIR, while pipes and
    // devices share kNotRegularFile.
    const Case cases[] = {
        {(folder_ / "plain.jpg").string(), 0, 5},
        {(folder_ / "empty.wav").string(), 0, 0},
        {(folder_ / "link-to-plain.jpg").string(), 0, 5},
        {(folder_ / "folder.trv").string(), EISDIR, 0},
        {(folder_ / "fifo.mp3").string(), platform::kNotRegularFile, 0},
        {(folder_ / "link-to-fifo.wav").string(), platform::kNotRegularFile, 0},
        {"/dev/null", platform::kNotRegularFile, 0},
        {"/dev/zero", platform::kNotRegularFile, 0},
        {(folder_ / "missing.jpg").string(), ENOENT, 0},
    };
    for (const Case& c : cases) {
        platform::ReadableFile file;
        // Starts away from 0, so an Open that never ran cannot pass for a success.
        int error = -1;
        EXPECT_TRUE(fifo.ReturnsWithoutAWriter([&] { error = file.Open(c.name); })) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(file.IsOpen(), c.error == 0) << c.name;
        EXPECT_EQ(file.Size(), c.size) << c.name;
    }
}

TEST_F(ReadableFileTest, TheOpenFileReadsAsUsualAndReopensByItsOwnName) {
    std::ofstream(folder_ / "a.swf", std::ios::binary) << "FWS";
    platform::ReadableFile file;
    ASSERT_EQ(file.Open((folder_ / "a.swf").string()), 0);
    // The name may lead elsewhere now: the reopened name still reaches the file opened.
    fs::rename(folder_ / "a.swf", folder_ / "b.swf");
    // The old name now holds other bytes: reopening by the original path would read "other", not
    // "FWS".
    std::ofstream(folder_ / "a.swf", std::ios::binary) << "other";
    std::ifstream again(file.ReopenPath(), std::ios::binary);
    std::string text;
    again >> text;
    EXPECT_EQ(text, "FWS");
    // The stream takes over the open file, so the object no longer counts as open and fclose falls
    // to the test.
    std::FILE* stdio = file.ReleaseToStdio();
    ASSERT_NE(stdio, nullptr);
    EXPECT_FALSE(file.IsOpen());
    char bytes[4] = {};
    // Four bytes are asked of a three-byte file: 3 shows that reading starts at the beginning, and
    // the untouched last zero ends the string.
    EXPECT_EQ(std::fread(bytes, 1, 4, stdio), 3u);
    EXPECT_STREQ(bytes, "FWS");
    std::fclose(stdio);
}

TEST(ReadableFileErrors, TheRefusalOfAFifoSaysWhatItIs) {
    EXPECT_EQ(platform::OpenErrorText(platform::kNotRegularFile), "Not a regular file");
    EXPECT_EQ(platform::OpenErrorText(ENOENT), std::strerror(ENOENT));
}
