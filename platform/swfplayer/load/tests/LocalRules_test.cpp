/*
 * Checks how a movie's addresses are sorted into local files, network addresses and refusals. The
 * fixture lays out a movie folder with a file beside and one below, and a file outside it that a
 * link inside points to. Each case goes through ResolveLocal, which must give the right file when
 * local and a reason when not.
 */
#include "platform/swfplayer/load/LocalRules.h"

#include <gtest/gtest.h>

#include <fstream>

namespace swfplayer::load {
namespace {

class LocalRules : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("localrules-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(root_ / "movie/sub");
        std::ofstream(root_ / "movie/a.txt") << "a";
        std::ofstream(root_ / "movie/sub/b c.txt") << "b";
        std::ofstream(root_ / "secret.txt") << "s";
        // The link's name lies inside the movie's folder and its target outside, so a check of the
        // spelling alone would let it through.
        std::filesystem::create_symlink(root_ / "secret.txt", root_ / "movie/link.txt");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::filesystem::path root_;
};

TEST_F(LocalRules, FilesBesideAndBelowTheMovieOnlyNoNetwork) {
    const std::filesystem::path folder = root_ / "movie";
    struct Case {
        std::string url;
        Verdict verdict;
        std::string file;  // under the movie's folder, for Local
    };
    // The local cases cover blanks around the name, a query and fragment, backslashes, percent
    // escapes and absolute paths. The refused ones reach outside by the same means:
    // ..%2Fsecret.txt shows that escapes are decoded before the folder is checked.
    const Case cases[] = {
        {"a.txt", Verdict::Local, "a.txt"},
        {"  a.txt?nocache=12#top", Verdict::Local, "a.txt"},
        {"./sub/../a.txt", Verdict::Local, "a.txt"},
        {"sub\\b c.txt", Verdict::Local, "sub/b c.txt"},
        {"sub/b%20c.txt", Verdict::Local, "sub/b c.txt"},
        {"new.txt", Verdict::Local, "new.txt"},  // absent: the read says so
        {"file://" + (folder / "a.txt").string(), Verdict::Local, "a.txt"},
        {(folder / "sub/b c.txt").string(), Verdict::Local, "sub/b c.txt"},
        {"../secret.txt", Verdict::Refused, ""},
        {"sub/../../secret.txt", Verdict::Refused, ""},
        {"..%2Fsecret.txt", Verdict::Refused, ""},
        {(root_ / "secret.txt").string(), Verdict::Refused, ""},
        {"file://" + (root_ / "secret.txt").string(), Verdict::Refused, ""},
        {"file://otherhost/share/a.txt", Verdict::Refused, ""},
        {"C:\\Windows\\win.ini", Verdict::Refused, ""},
        {"link.txt", Verdict::Refused, ""},  // a link pointing out
        {"sub/", Verdict::Refused, ""},
        {"", Verdict::Refused, ""},
        {"http://example.com/a.txt", Verdict::Network, ""},
        {"HTTPS://example.com/a.xml", Verdict::Network, ""},
        {"rtmp://example.com/app", Verdict::Network, ""},
        {"javascript:alert(1)", Verdict::Network, ""},
    };
    for (const Case& c : cases) {
        const Resolved r = ResolveLocal(folder, c.url);
        EXPECT_EQ(r.verdict, c.verdict) << c.url << ": " << r.why;
        // The expected path is made canonical too, since the temporary folder may itself lie
        // behind a link. The weak form is needed because new.txt does not exist.
        if (c.verdict == Verdict::Local)
            EXPECT_EQ(r.path, std::filesystem::weakly_canonical(folder / c.file)) << c.url;
        else
            EXPECT_FALSE(r.why.empty()) << c.url;
    }
}

TEST_F(LocalRules, AMovieFromMemoryLoadsNothingLocal) {
    // An empty folder stands for a movie with no place on disk; it must not be taken for the
    // current directory.
    EXPECT_EQ(ResolveLocal({}, "a.txt").verdict, Verdict::Refused);
}

}  // namespace
}  // namespace swfplayer::load
