/*
 * Checks HttpFile against Python's http.server, which serves a temporary folder on 127.0.0.1. The
 * fixture writes big.bin with fixed pseudo-random bytes, keeps the same bytes in body_ for
 * comparison and starts the server on a free port. Tests build their URLs from Address() and turn
 * exceptions into text with ErrorOf, so a failure is checked by its exact message.
 */
#include "support/net/HttpFile.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "FtpServer.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {
using nettest::ErrorOf;

class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("http_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::mt19937 gen(7);
        // 3145731 bytes, three more than a full 3 MiB, so reading in round blocks ends on a
        // partial one.
        body_.resize(3 * 1024 * 1024 + 3);
        for (char& c : body_) c = char(gen());
        std::ofstream(dir_ / "big.bin", std::ios::binary).write(body_.data(), std::streamsize(body_.size()));
        // -u stops Python from buffering its output; otherwise the line with the port could sit in
        // the child while the constructor waits for it. Port 0 lets the server choose.
        server_ = std::make_unique<PeerProcess>(
            std::vector<std::string>{PythonPath(), "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                     "--directory", dir_.string()});
    }
    void TearDown() override {
        server_.reset();
        fs::remove_all(dir_);
    }
    std::wstring Address() const { return L"127.0.0.1:" + std::to_wstring(server_->Port()); }

    fs::path dir_;
    std::string body_;
    std::unique_ptr<PeerProcess> server_;
};
}  // namespace

TEST_F(HttpTest, ReadsTheWholeBody) {
    // The address without a scheme must be read as http.
    for (const std::wstring& url : {L"http://" + Address() + L"/big.bin", Address() + L"/big.bin"}) {
        HttpFile file;
        file.Open(url);
        EXPECT_EQ(file.GetServer(), L"127.0.0.1");
        EXPECT_EQ(file.GetObject(), L"/big.bin");
        EXPECT_EQ(file.GetPort(), server_->Port());
        std::string body;
        EXPECT_EQ(file.Read(body), body_.size());
        EXPECT_TRUE(body == body_);
        // At the end of the body Read returns 0 and also clears what the string held before.
        EXPECT_EQ(file.Read(body), 0u);
        EXPECT_TRUE(body.empty());
        file.Close();
        EXPECT_EQ(ErrorOf([&] { file.Read(body); }), "HttpFile::Read - File not open");
    }
}

TEST_F(HttpTest, FollowsRedirects) {
    fs::create_directories(dir_ / "sub");
    std::ofstream(dir_ / "sub" / "index.html") << "<p>sub</p>";
    HttpFile file;
    file.Open(L"http://" + Address() + L"/sub");  // the server answers 301 to "/sub/"
    std::string body;
    file.Read(body);
    EXPECT_EQ(body, "<p>sub</p>");
}

TEST_F(HttpTest, Failures) {
    SilentServer silent;
    // In order: a missing file, a scheme other than http, an empty host and a port that is no
    // number.
    const std::pair<std::wstring, std::string> cases[] = {
        {L"http://" + Address() + L"/missing.html", "Internet request error: 404"},
        {L"ftp://" + Address() + L"/big.bin", "Couldn't parse the url."},
        {L"http://:80/x", "Couldn't parse the url."},
        {L"http://" + Address() + L":x/", "Couldn't parse the url."},
    };
    for (const auto& [url, text] : cases) {
        HttpFile file;
        EXPECT_EQ(ErrorOf([&] { file.Open(url); }), text);
    }
    HttpFile file;
    const auto start = std::chrono::steady_clock::now();
    const std::string error =
        ErrorOf([&] { file.Open(L"http://127.0.0.1:" + std::to_wstring(silent.Port()) + L"/"); });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(error, "The operation timed out.");
    // Ended by the wait for an answer (3 s), not sooner; the upper bound only tells a
    // wait without end, whatever the machine's load.
    EXPECT_GE(seconds, 2.5);
    // receiveTimeout is in milliseconds: 3000 gives a bound of 30 seconds.
    EXPECT_LE(seconds, 10 * file.receiveTimeout / 1000.0);
    EXPECT_EQ(ErrorOf([&] { file.Open(L"http://127.0.0.1:" + std::to_wstring(ClosedPort()) + L"/"); }),
              "A connection with the server could not be established.");
}
