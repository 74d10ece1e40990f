// The interpreter's bounds and its collector under scripts that run long, nest deep or
// make garbage: a bound ends the block with a line in the log and the next block runs; an
// ordinary loop of a million iterations finishes on the default budget.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/tests/StubHost.h"
#include "tools/asc/Compiler.h"

namespace swfplayer::avm1 {
namespace {

struct Outcome {
    std::vector<std::string> traces, logs;
    std::size_t liveBytes = 0;
};

// Runs each block in turn on a fresh interpreter.
Outcome RunBlocks(const std::vector<std::vector<std::uint8_t>>& blocks, int version, Limits limits = {}) {
    StubHost host;
    Interp in(host, limits);
    host.Attach(in);
    std::uint64_t tick = 0;
    for (const auto& block : blocks) {
        in.StartTick(++tick);
        in.RunBlock(host.RootClip(), block, version);
    }
    in.GetHeap().Collect();
    return {host.traces, host.logs, in.GetHeap().LiveBytes()};
}

std::vector<std::uint8_t> Compile(const std::string& source, int version) {
    asc::Options options;
    options.version = version;
    return asc::CompileActions(source, options);
}

// Traces "start", then nests a With block around the rest depth times.
std::vector<std::uint8_t> NestedWiths(int depth) {
    std::vector<std::uint8_t> bytes = {0x96, 7, 0, 0, 's', 't', 'a', 'r', 't', 0, 0x26};
    const std::vector<std::uint8_t> getRoot = {0x96, 7, 0, 0, '_', 'r', 'o', 'o', 't', 0, 0x1C};
    const std::size_t level = getRoot.size() + 5;
    for (int i = 0; i < depth; ++i) {
        bytes.insert(bytes.end(), getRoot.begin(), getRoot.end());
        const std::size_t rest = (depth - i - 1) * level + 6;
        bytes.insert(bytes.end(), {0x94, 2, 0, static_cast<std::uint8_t>(rest & 0xFF),
                                   static_cast<std::uint8_t>(rest >> 8)});
    }
    bytes.insert(bytes.end(), {0x96, 2, 0, 0, 0, 0x26});  // trace("") (not reached when too deep)
    return bytes;
}

TEST(InterpTest, BoundsEndTheBlockAndTheNextRuns) {
    Limits fewActions;
    fewActions.actions = 100000;
    Limits littleMemory;
    littleMemory.memory = 4u << 20;
    const struct {
        const char* name;
        std::vector<std::uint8_t> block;
        Limits limits;
        const char* log;
    } cases[] = {
        {"an endless loop", Compile("trace('start'); while (true) {}", 6), fewActions,
         "the script ran too long"},
        {"endless recursion",
         Compile("trace('start'); function f() { f(); } f();", 6),
         {},
         "calls nested too deep"},
        {"a stack that only grows",
         Compile("trace('start'); asm { top: push 1; jump top }", 6),
         {},
         "the operand stack is full"},
        // Held by the block's own function: they go with it, and the next block has room.
        {"objects kept for ever",
         Compile(
             "trace('start'); function f() { var a = []; var i = 0; while (true) { a[i] = {n: i}; i++; } }\n"
             "f();",
             6),
         littleMemory, "the scripts hold too much memory"},
        {"a string that doubles",
         Compile("trace('start'); var s = 'x'; while (true) s += s;", 6),
         {},
         "a string grew past its limit"},
        {"with blocks nested deep", NestedWiths(3000), {}, "blocks nested too deep"},
        // Each join copies 128 K units: the copying counts, not only the actions.
        {"a long string copied over and over",
         Compile("trace('start'); var s = 'x'; for (var i = 0; i < 16; i++) s += s;\n"
                 "for (var k = 0; k < 5000; k++) { var t = s + s; }",
                 6),
         fewActions, "the script ran too long"},
    };
    for (const auto& c : cases) {
        const Outcome run = RunBlocks({c.block, Compile("trace('next');", 6)}, 6, c.limits);
        EXPECT_EQ(run.traces, (std::vector<std::string>{"start", "next"})) << c.name;
        ASSERT_EQ(run.logs.size(), 1u) << c.name;
        EXPECT_NE(run.logs[0].find(c.log), std::string::npos) << c.name << ": " << run.logs[0];
    }
}

// The program ending (a signal, another thread) sets the stop flag while a script runs: the
// script ends at once, not at its budget, and so does every script after it.
std::atomic<bool> scriptStarted{false};

TEST(InterpTest, AStopRequestedWhileAScriptRunsEndsItAndTheScriptsAfterIt) {
    StubHost host;
    Interp in(host);
    host.Attach(in);
    std::atomic<bool> stop{false};
    in.SetStopFlag(&stop);
    in.DefineOwn(in.Global(), in.Intern("started"),
                 Value(in.NewNative([](Interp&, Value, std::span<const Value>) {
                     scriptStarted = true;
                     return Value();
                 })));
    std::thread stopper([&stop] {
        while (!scriptStarted) std::this_thread::yield();
        stop = true;
    });
    in.StartTick(1);
    in.RunBlock(host.RootClip(), Compile("trace('start'); started(); while (true) {}", 6), 6);
    stopper.join();
    in.RunBlock(host.RootClip(), Compile("trace('next');", 6), 6);
    EXPECT_EQ(host.traces, (std::vector<std::string>{"start"}));
    ASSERT_EQ(host.logs.size(), 2u);
    for (const std::string& line : host.logs)
        EXPECT_NE(line.find("the player is stopping"), std::string::npos) << line;
}

// Behind the actions, the processor time of a budget: work charged far below its cost (a
// native that spins uncharged) still ends at about the time allowed, as the actions would
// end it, and the block after it runs on a budget of its own.
TEST(InterpTest, ABudgetsTimeEndsWorkChargedBelowItsCost) {
    StubHost host;
    Limits limits;
    limits.time = 50'000'000;
    Interp in(host, limits);
    host.Attach(in);
    in.DefineOwn(in.Global(), in.Intern("slow"),
                 Value(in.NewNative([](Interp&, Value, std::span<const Value>) {
                     const std::int64_t until = platform::ThreadProcessorNanoseconds() + 20'000;
                     while (platform::ThreadProcessorNanoseconds() < until) {
                     }
                     return Value();
                 })));
    const std::int64_t start = platform::ThreadProcessorNanoseconds();
    in.StartTick(1);
    in.RunBlock(host.RootClip(), Compile("while (true) slow();", 6), 6);
    const std::int64_t spent = platform::ThreadProcessorNanoseconds() - start;
    EXPECT_GE(spent, limits.time);
    // Between two looks at the clock, some thousands of calls.
    EXPECT_LT(spent, limits.time + Interp::kPollEvery * 20'000 * 2);
    EXPECT_TRUE(in.Spent());
    in.StartTick(2);
    in.RunBlock(host.RootClip(), Compile("trace('next');", 6), 6);
    EXPECT_EQ(host.traces, (std::vector<std::string>{"next"}));
    ASSERT_EQ(host.logs.size(), 1u);
    EXPECT_NE(host.logs[0].find("the script ran too long"), std::string::npos) << host.logs[0];
}

TEST(InterpTest, TheOperandStackKeepsTheSizeItWasMadeWith) {
    StubHost host;
    Interp in(host, Limits{.stack = 64});
    host.Attach(in);
    in.SetLimits(Limits{.stack = 1u << 20});
    EXPECT_EQ(in.GetLimits().stack, 64u);
    in.StartTick(1);
    in.RunBlock(host.RootClip(), Compile("asm { top: push 1; jump top }", 6), 6);
    ASSERT_EQ(host.logs.size(), 1u);
    EXPECT_NE(host.logs[0].find("the operand stack is full"), std::string::npos) << host.logs[0];
}

// Timeline actions reach the host with the frame numbers, labels and addresses it is given.
TEST(InterpTest, TimelineActionsGoThroughTheHost) {
    const struct {
        const char* source;
        int version;
        std::vector<std::string> calls;
    } cases[] = {
        {"gotoAndPlay(3); gotoAndStop('intro'); play(); stop(); nextFrame(); prevFrame();",
         6,
         {"gotoFrame 2 stop", "play", "gotoLabel intro stop", "play", "stop", "nextFrame", "prevFrame"}},
        // Frames from expressions: numbers from 1, strings that are numbers too, labels.
        {"var f = 2; gotoAndStop(f + 1); var g = '4'; gotoAndPlay(g); var l = 'end'; gotoAndStop(l);",
         6,
         {"gotoFrame 2 stop", "gotoFrame 3 play", "gotoLabel end stop"}},
        {"getURL('http://example.com/', '_blank'); fscommand('quit', 'now'); loadVariablesNum('v.txt', 1, "
         "'GET');",
         6,
         {"getURL http://example.com/ _blank 0", "fscommand quit now", "getURL v.txt _level1 1"}},
        {"duplicateMovieClip('_root', 'copy', 5); removeMovieClip('_root'); startDrag('_root', true); "
         "stopDrag();",
         6,
         {"cloneSprite copy 16389", "removeSprite", "startDrag center", "endDrag"}},
        {"toggleHighQuality(); stopAllSounds(); tellTarget ('nowhere') { play(); } play();",
         4,
         {"toggleQuality", "stopSounds", "play"}},
        // Frame 0 is loaded, frame 5 is not: the two actions after the second wait are skipped.
        {"asm {\n waitForFrame 0, 1\n play\n waitForFrame 5, 2\n stop\n stop\n nextFrame\n}",
         4,
         {"play", "nextFrame"}},
    };
    for (const auto& c : cases) {
        StubHost host;
        Interp in(host);
        host.Attach(in);
        in.StartTick(1);
        in.RunBlock(host.RootClip(), Compile(c.source, c.version), c.version);
        EXPECT_EQ(host.calls, c.calls) << c.source;
        EXPECT_TRUE(host.logs.empty()) << c.source << ": " << host.logs.front();
    }
}

// call() runs a frame's scripts on their timeline, inside the calling script; a frame that
// calls itself ends at the call depth.
TEST(InterpTest, CallRunsAFramesScripts) {
    StubHost host;
    Interp in(host);
    host.Attach(in);
    in.StartTick(1);
    host.frameScripts["sub"] = Compile("shared = shared * 10; trace('in sub ' + shared);", 6);
    host.frameScripts["3"] = Compile("call('3');", 6);
    in.RunBlock(host.RootClip(),
                Compile("shared = 4; call('sub'); trace(shared); call(9); trace('after');", 6), 6);
    EXPECT_EQ(host.traces, (std::vector<std::string>{"in sub 40", "40", "after"}));
    EXPECT_TRUE(host.logs.empty());
    in.RunBlock(host.RootClip(), Compile("call(3);", 6), 6);
    ASSERT_EQ(host.logs.size(), 1u);
    EXPECT_NE(host.logs[0].find("calls nested too deep"), std::string::npos) << host.logs[0];
}

TEST(InterpTest, GarbageIsCollectedWhileALoopRuns) {
    Limits limits;
    limits.memory = 8u << 20;
    const Outcome run =
        RunBlocks({Compile("var keep = {n: 0};\n"
                           "for (var i = 0; i < 300000; i++) { var o = {a: i, s: 'x' + i}; keep.n += o.a; }\n"
                           "trace(i); trace(keep.n);",
                           7)},
                  7, limits);
    EXPECT_TRUE(run.logs.empty()) << run.logs.front();
    EXPECT_EQ(run.traces, (std::vector<std::string>{"300000", "44999850000"}));
    // What stays is the engine's own tables, not the loop's objects.
    EXPECT_LT(run.liveBytes, limits.memory / 4);
}

// What frames, registers and the operand stack hold survives the collections that a loop
// of garbage sets off while they hold it. (Strict: without the globals these objects have no
// valueOf, and such an object equals null.)
TEST(InterpTest, CollectionsKeepWhatScriptsHold) {
    const Outcome run = RunBlocks(
        {Compile(
            "function build(n) { var head = null; for (var i = 0; i < n; i++) {\n"
            "  var junk = 'x' + i + 'y'; head = {v: i, next: head, s: junk}; } return head; }\n"
            "var sum = 0; var count = 0; for (var p = build(100000); p !== null; p = p.next) { sum += p.v; "
            "count++; }\n"
            "trace(count); trace(sum);\n"
            "function churn(tag) { var s = ''; for (var i = 0; i < 150000; i++) s = 'z' + i; return {kept: "
            "tag}; }\n"
            "function two(a, b) { return a.kept + b.kept; } trace(two(churn('first '), churn('second')));",
            7)},
        7);
    EXPECT_TRUE(run.logs.empty()) << run.logs.front();
    EXPECT_EQ(run.traces, (std::vector<std::string>{"100000", "4999950000", "first second"}));
}

TEST(InterpTest, AMillionOrdinaryIterationsFinishOnTheDefaultBudget) {
    const Outcome run =
        RunBlocks({Compile("function f(a, b) { return a + b; } var o = {v: 0}; var s = '';\n"
                           "for (var i = 0; i < 1000000; i++) { var x = i * 2 + 1; o.v = o.v + x; "
                           "s = s + 'x'; var y = f(i, x); }\n"
                           "trace(s.length); trace(o.v);",
                           8)},
                  8);
    EXPECT_TRUE(run.logs.empty()) << run.logs.front();
    EXPECT_EQ(run.traces, (std::vector<std::string>{"1000000", "1000000000000"}));
}

}  // namespace
}  // namespace swfplayer::avm1
