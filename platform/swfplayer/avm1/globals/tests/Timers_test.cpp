// The timers of setInterval and setTimeout as the host runs them with its clock: what fires
// when, ids, clearing from inside a call, a failing call not stopping the others, and the
// values a timer holds surviving collections.
#include "platform/swfplayer/avm1/globals/Timers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Globals.h"
#include "platform/swfplayer/avm1/tests/StubHost.h"

namespace swfplayer::avm1 {
namespace {

// The stub host's clock counts from its making: the timers below are made within their
// first second and run at times far past it, so the real clock never decides a result.
constexpr double kInterval = 10000;

struct TimerFixture {
    StubHost host;
    Interp in{host};
    TimerFixture() {
        host.Attach(in);
        InstallGlobals(in);
    }
    Value Global(const char* name) { return in.GetMember(Value(in.Global()), in.Intern(name)); }
    Value CallGlobal(const char* name, std::vector<Value> args) {
        in.StartTick(++tick);
        return in.Call(Global(name), Value(), args);
    }
    void Run(double now) {
        in.StartTick(++tick);
        TimersOf(in).Run(in, now);
    }
    std::uint64_t tick = 0;
};

std::vector<std::string> calls;

// Notes its data word, this and its first argument.
Value Note(Interp& in, Value self, std::span<const Value> args) {
    std::string line = std::to_string(in.NativeData());
    if (self.IsObject()) line += " on object";
    if (!args.empty()) line += " " + in.ToString(args[0])->ToUtf8();
    calls.push_back(line);
    return Value();
}

Value Fail(Interp& in, Value, std::span<const Value>) {
    calls.push_back("fail");
    in.Throw(Value(in.Intern("oops")));
}

TEST(Timers, IntervalsRepeatTimeoutsFireOnce) {
    calls.clear();
    TimerFixture t;
    const Value a = Value(static_cast<Object*>(t.in.NewNative(Note, 1)));
    const Value b = Value(static_cast<Object*>(t.in.NewNative(Note, 2)));
    EXPECT_EQ(t.in.ToNumber(t.CallGlobal("setInterval", {a, Value(kInterval), Value(t.in.Intern("x"))})), 1);
    EXPECT_EQ(t.in.ToNumber(t.CallGlobal("setTimeout", {b, Value(kInterval * 1.5)})), 2);
    EXPECT_EQ(TimersOf(t.in).Count(), 2u);

    t.Run(kInterval / 2);
    EXPECT_TRUE(calls.empty());
    t.Run(kInterval * 2);  // both due: the older due time first
    EXPECT_EQ(calls, (std::vector<std::string>{"1 x", "2"}));
    EXPECT_EQ(TimersOf(t.in).Count(), 1u);
    // Behind by more than an interval: it fires once and is due an interval from now.
    t.Run(kInterval * 5);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_DOUBLE_EQ(TimersOf(t.in).NextDue(), kInterval * 6);

    t.CallGlobal("clearInterval", {Value(1)});
    t.Run(kInterval * 100);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(TimersOf(t.in).Count(), 0u);
}

TEST(Timers, ObjectMethodsAreLookedUpWhenTheyFire) {
    calls.clear();
    TimerFixture t;
    Object* o = t.in.NewObject();
    EXPECT_EQ(
        t.in.ToNumber(t.CallGlobal("setInterval", {Value(o), Value(t.in.Intern("m")), Value(kInterval)})), 1);
    t.Run(kInterval * 2);  // no method yet: nothing happens, the timer stays
    EXPECT_TRUE(calls.empty());
    t.in.SetMember(Value(o), t.in.Intern("m"), Value(static_cast<Object*>(t.in.NewNative(Note, 7))));
    t.Run(kInterval * 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"7 on object"}));
}

TEST(Timers, AFailingCallIsLoggedAndTheOthersStillRun) {
    calls.clear();
    TimerFixture t;
    t.CallGlobal("setInterval", {Value(static_cast<Object*>(t.in.NewNative(Fail))), Value(kInterval)});
    t.CallGlobal("setInterval",
                 {Value(static_cast<Object*>(t.in.NewNative(Note, 3))), Value(kInterval * 1.1)});
    t.Run(kInterval * 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"fail", "3"}));
    ASSERT_EQ(t.host.logs.size(), 1u);
    EXPECT_NE(t.host.logs[0].find("uncaught exception"), std::string::npos);
}

TEST(Timers, WhatATimerHoldsSurvivesCollections) {
    calls.clear();
    TimerFixture t;
    {
        Object* arg = t.in.NewObject();
        t.in.SetMember(
            Value(arg), t.in.N().toString,
            Value(static_cast<Object*>(t.in.NewNative(
                [](Interp& in, Value, std::span<const Value>) { return Value(in.Intern("kept")); }))));
        t.CallGlobal("setInterval",
                     {Value(static_cast<Object*>(t.in.NewNative(Note, 4))), Value(kInterval), Value(arg)});
    }
    t.in.GetHeap().Collect();
    t.Run(kInterval * 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"4 kept"}));
}

}  // namespace
}  // namespace swfplayer::avm1
