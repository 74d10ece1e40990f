// Every transition kind in one real movie: the independent SWF reader accepts it, Ruffle plays
// it without an error or warning, and Ruffle's pictures of the frames around and halfway
// through the masked and moving kinds show what they should. One Chromium launch for all.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "moviebuilder/records/TransitionOutput.h"
#include "tests/conformance/tests/Rig.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 12, kDisplay = 6, kWidth = 160, kHeight = 120;  // pixels
constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00;                   // blue, green, red bytes up

MovieCharacter Solid(FlashSlideShow& movie, DWORD colour) {
    WinBitmap picture(kWidth, kHeight, 24);
    picture.Fill(colour);
    return movie.DefinePicture(picture, true);
}

// Slides alternately red and green, each shown for kDisplay frames, with the transitions of
// one second in turn between them.
void WriteShow(const std::vector<std::unique_ptr<SlideTransition>>& transitions, const fs::path& path) {
    FlashSlideShow movie(kRate, kWidth * 20, kHeight * 20);
    const RECT whole{0, 0, kWidth * 20, kHeight * 20};
    movie.SetRects(whole, whole);
    MovieCharacter current = Solid(movie, kRed);
    current.Place(movie, 20);
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        for (int k = 0; k < kDisplay; ++k) movie.ShowFrame();
        transitions[i]->SetDuration(1000);
        MovieCharacter next = Solid(movie, i % 2 ? kRed : kGreen);
        AddToMovie(*transitions[i], movie, current, next);
        current = next;
    }
    for (int k = 0; k < kDisplay; ++k) movie.ShowFrame();
    movie.Save(path.wstring());
}

struct Shot {
    fs::path movie;
    int frame;  // from 1
    std::vector<std::pair<POINT, rig::Rgb>> expect;
};

}  // namespace

TEST(TransitionMovies, EveryKindPlaysAndTheHalfwayFramesShowBothPictures) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    // Every kind in one movie for the independent reader.
    std::vector<std::unique_ptr<SlideTransition>> every;
    for (int kind = 0; kind < kTransitionCount; ++kind) every.push_back(CloneTransitionPrototype(kind));
    std::vector<fs::path> movies{dir / "every.swf"};
    WriteShow(every, movies[0]);

    // Wipe reveals from the right edge, the square window opens from the centre, Push moves
    // to the left: halfway the outgoing red is on the left (outside) and the incoming green on
    // the right (inside); before the first frame only the red shows, after the last only the
    // green. Ruffle plays small movies: it may not have loaded the frames of a long one when
    // the test jumps there.
    const rig::Rgb red{255, 0, 0}, green{0, 255, 0};
    const POINT centre{kWidth / 2, kHeight / 2}, left{10, kHeight / 2}, right{kWidth - 10, kHeight / 2},
        corner{5, 5};
    // Ten horizontal blinds of 12 pixels opening: halfway the outgoing picture keeps the top
    // 3.5 pixels of each slat and the incoming one fills the rest.
    const POINT slatTop{kWidth / 2, 49}, slatBottom{kWidth / 2, 57}, nextTop{kWidth / 2, 61},
        nextBottom{kWidth / 2, 69};
    const std::pair<int, std::vector<std::pair<POINT, rig::Rgb>>> halfway[] = {
        {6, {{left, red}, {right, green}}},                                                // Wipe
        {7, {{corner, red}, {centre, green}}},                                             // Window
        {4, {{left, red}, {right, green}}},                                                // Push
        {10, {{slatTop, red}, {slatBottom, green}, {nextTop, red}, {nextBottom, green}}},  // Blinds
    };
    // The movie of every kind played to its end: Ruffle reads every frame on the way.
    std::vector<Shot> shots{{movies[0], kDisplay + int(every.size()) * (kRate + kDisplay), {}}};
    const int first = kDisplay + 1;  // the transition's first frame, from 1
    for (const auto& [kind, expect] : halfway) {
        const fs::path path = dir / ("kind" + std::to_string(kind) + ".swf");
        std::vector<std::unique_ptr<SlideTransition>> one;
        one.push_back(CloneTransitionPrototype(kind));
        WriteShow(one, path);
        movies.push_back(path);
        shots.push_back({path, first - 1, {{centre, red}, {corner, red}, {right, red}}});
        shots.push_back({path, first + kRate / 2, expect});
        shots.push_back({path, first + kRate, {{centre, green}, {corner, green}, {left, green}}});
    }
    std::string files;
    for (const fs::path& m : movies) files += " " + rig::Quote(m.string());
    const rig::Run check = rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swfcheck.mjs") +
                                      " --quiet" + files);
    ASSERT_EQ(check.status, 0) << check.output;

    auto shoot = [&](const std::vector<std::size_t>& which, int wait) {
        std::ostringstream jobs;
        jobs << "[";
        for (std::size_t k = 0; k < which.size(); ++k)
            jobs << (k ? "," : "") << "{\"movie\":\"" << shots[which[k]].movie.string() << "\",\"out\":\""
                 << (dir / ("shot" + std::to_string(which[k]) + ".png")).string()
                 << "\",\"frame\":" << shots[which[k]].frame << ",\"ms\":" << wait << "}";
        jobs << "]";
        std::ofstream(dir / "jobs.json") << jobs.str();
        return rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swfframes.mjs") + " " +
                          rig::Quote((dir / "jobs.json").string()));
    };
    auto matches = [&](std::size_t i, bool report) {
        bool ok = true;
        for (const auto& [at, expected] : shots[i].expect) {
            const rig::Rgb seen = rig::Pixel(dir / ("shot" + std::to_string(i) + ".png"), at.x, at.y);
            if (rig::Near(seen, expected, 40)) continue;
            ok = false;
            if (report)
                ADD_FAILURE() << shots[i].movie.filename() << " frame " << shots[i].frame << " at " << at.x
                              << "," << at.y << ": " << rig::ToString(seen) << " instead of "
                              << rig::ToString(expected);
        }
        return ok;
    };
    std::vector<std::size_t> all(shots.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    const rig::Run played = shoot(all, 300);
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_EQ(played.output.find("\"warnings\""), std::string::npos) << played.output;
    // A loaded machine can keep Ruffle from reaching the frame in time: a shot that differs
    // is taken once more with a longer wait before it counts.
    std::vector<std::size_t> again;
    for (std::size_t i : all)
        if (!matches(i, false)) again.push_back(i);
    if (again.empty()) return;
    const rig::Run retried = shoot(again, 2500);
    ASSERT_EQ(retried.status, 0) << retried.output;
    for (std::size_t i : again) matches(i, true);
}
