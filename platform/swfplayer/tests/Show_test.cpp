// The hosts' commands on a show shaped like the builder's (three slides, its controller):
// the "__togglepp" frames, slide labels and the variables the hosts poll.

#include <gtest/gtest.h>

#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/ShowMovies.h"
#include "platform/swfplayer/tests/TestMovies.h"

namespace {

// Drives a generated three-slide movie through FlashControl and checks what a host would read
// back. SetUp builds the show and loads it into player_ for each test; commands go in through
// control_, playback moves on by the tests' own Step calls, and results come back as variables or
// as frame numbers, compared with the show's 0-based slideFrames.
class ShowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testmovies::ShowLayout layout;
        layout.width = 160;
        layout.height = 90;
        layout.transitionFrames = 4;
        layout.displayFrames = 6;
        layout.controller = true;
        show_ = testmovies::SlideShow({testmovies::SampleJpeg("sunset"), testmovies::SampleJpeg("plasma"),
                                       testmovies::SampleJpeg("circle")},
                                      layout);
        player_.LoadBytes(show_.movie);
    }
    testmovies::ShowFrames show_;
    swfplayer::Player player_;
    // Built from player_, so player_ must stay declared above it: members are constructed in
    // declaration order.
    swfplayer::FlashControl control_{player_};
};

TEST_F(ShowTest, TheHostsCommandsMoveTheShow) {
    while (player_.FrameNumber() < show_.slideFrames[0]) player_.Step();
    EXPECT_EQ(control_.GetVariable("__iSlide"), "1");
    EXPECT_EQ(control_.GetVariable("/:__bPlaying"), "true");
    EXPECT_EQ(control_.GetVariable("/:__pctTransition"), "100");

    control_.TGotoFrame("/__togglepp", 4);  // next slide
    EXPECT_EQ(control_.GetVariable("__iSlide"), "2");
    // No Step comes between the command and this check, so the jump must show at once.
    EXPECT_EQ(control_.GetFrameNum(), show_.slideFrames[1]);

    const long frame = control_.GetFrameNum();
    control_.TGotoFrame("/__togglepp", 3);  // pause
    EXPECT_EQ(control_.GetVariable("/:__bPlaying"), "false");
    EXPECT_EQ(control_.GetFrameNum(), frame);
    // Only a tick can show that playback has really stopped.
    player_.Step();
    EXPECT_EQ(control_.GetFrameNum(), frame);

    control_.TGotoFrame("/__togglepp", 5);  // previous slide, still paused
    EXPECT_EQ(control_.GetVariable("__iSlide"), "1");
    EXPECT_EQ(control_.GetVariable("__iPrev"), "2");
    player_.Step();
    EXPECT_EQ(control_.GetFrameNum(), show_.slideFrames[0]);

    // Labels count from 1, so this one does not exist; the failed jump must leave the playhead
    // where it was.
    EXPECT_THROW(control_.TGotoLabel("/", "__slide0"), swfplayer::MovieError);
    EXPECT_EQ(control_.GetFrameNum(), show_.slideFrames[0]);
    control_.TGotoLabel("/", "__slide3");
    // The show is still paused from above; without Play the step would not leave slide 3's label
    // frame.
    control_.Play();
    player_.Step();
    EXPECT_EQ(control_.GetFrameNum(), show_.slideFrames[2] + 1);
    EXPECT_EQ(control_.GetVariable("__iSlide"), "3");

    control_.TGotoFrame("/__togglepp", 2);  // play
    EXPECT_EQ(control_.GetVariable("/:__bPlaying"), "true");
    control_.TGotoFrame("/__togglepp", 6);  // back to the start, playing
    player_.Step();
    // "__start" is on the second frame, index 1, and one step from there gives 2.
    EXPECT_EQ(control_.GetFrameNum(), 2);
}

TEST_F(ShowTest, MuteKeepsTheVolumeToRestore) {
    player_.Step();
    swfplayer::ScriptHost& scripts = *player_.Scripts();
    // Set before muting, since this is the value that __unmute must bring back.
    scripts.Host().volume = 80;
    swfplayer::Clip& root = player_.GetRuntime()->Root();
    (void)root;
    control_.TGotoFrame("/__togglepp", 1);
    // Calling the root functions as the mouse actions do.
    auto call = [&](const char* name) {
        scripts.CallMember(player_.GetRuntime()->Root(), name);
        player_.GetRuntime()->RunPending();
    };
    call("__mute");
    EXPECT_EQ(control_.GetVariable("__bMuted"), "true");
    EXPECT_EQ(scripts.Host().volume, 0);
    call("__unmute");
    EXPECT_EQ(control_.GetVariable("__bMuted"), "false");
    EXPECT_EQ(scripts.Host().volume, 80);
}

}  // namespace
