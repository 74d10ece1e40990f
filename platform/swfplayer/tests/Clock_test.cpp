// The movie's clock as the player's owner gives it: getTimer counts from the movie's start,
// a slow frame shows in it, and the interval timers fire by the time that passed, at most
// once a check, between ticks too. Without a clock the frame clock keeps runs reproducible.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/Asm.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/DisplayList.h"

namespace {

using testmovies::Asm;
using testmovies::RawTag;

// name(args...) with the arguments pushed last first by the caller; its result dropped.
Asm CallAndDrop(const std::string& name, int count) {
    return Asm().Int(count).Str(name).Op(0x3D).Op(0x17);
}

// Frame 1: a = []; setInterval(a, "push", 100, "i"); setTimeout(a, "push", 250, "t");
// t = getTimer(). Frame 2: t = getTimer(); stop().
std::vector<std::uint8_t> TimerMovie() {
    swf::FMovie m(8);
    Asm first;
    first.Set("a").Int(0).Str("Array").Op(0x40).Store();
    first.Str("i").Int(100).Str("push").Get("a").Add(CallAndDrop("setInterval", 4));
    first.Str("t").Int(250).Str("push").Get("a").Add(CallAndDrop("setTimeout", 4));
    first.Set("t").Op(0x34).Store();
    m.Add(std::make_unique<RawTag>(12, first.Bytes()));
    m.ShowFrame();
    m.Add(std::make_unique<RawTag>(12, Asm().Set("t").Op(0x34).Store().Op(0x07).Bytes()));
    m.ShowFrame();
    return testmovies::Bytes(m, 20, 20, 10);
}

std::string Var(swfplayer::Player& player, const char* name) {
    return player.Scripts()->VariableText(name).value_or("(none)");
}

TEST(ClockTest, GetTimerAndIntervalsFollowTheOwnersClock) {
    double now = 5000.25;  // any start: the movie counts from its loading
    swfplayer::Player player;
    player.SetClock([&now] { return now; });
    player.LoadBytes(TimerMovie());
    now += 30;
    player.Step();
    EXPECT_EQ(Var(player, "t"), "30");  // whole milliseconds since the start
    EXPECT_FALSE(player.RunTimers());   // nothing due yet

    // A slow frame: it shows in getTimer; both timers are due, each fires once, the older
    // due time first (the interval fell behind four times: Flash does not catch up).
    now += 500;
    player.Step();
    EXPECT_EQ(Var(player, "t"), "530");
    EXPECT_EQ(Var(player, "a"), "i,t");

    // Between ticks the interval fires by elapsed time, due an interval after it fired.
    struct Check {
        double advance;
        bool fires;
        const char* a;
    };
    for (const Check& c : {Check{60, false, "i,t"}, Check{40, true, "i,t,i"}, Check{99, false, "i,t,i"},
                           Check{1, true, "i,t,i,i"}, Check{1000, true, "i,t,i,i,i"}}) {
        now += c.advance;
        EXPECT_EQ(player.RunTimers(), c.fires) << c.advance;
        EXPECT_EQ(Var(player, "a"), c.a) << c.advance;
    }
    // The stopped movie's ticks still run the timers.
    now += 100;
    player.Step();
    EXPECT_EQ(Var(player, "a"), "i,t,i,i,i,i");
}

TEST(ClockTest, WithoutAClockTheTicksAtTheFrameRateAreTheTime) {
    swfplayer::Player player;
    player.LoadBytes(TimerMovie());  // 10 frames a second
    player.Step();
    EXPECT_EQ(Var(player, "t"), "100");
    EXPECT_FALSE(player.RunTimers());  // however long the caller waits between ticks
    player.Step();
    EXPECT_EQ(Var(player, "t"), "200");
    EXPECT_EQ(Var(player, "a"), "i");
    player.Step();
    player.Step();
    EXPECT_EQ(Var(player, "a"), "i,i,t,i");
}

}  // namespace
