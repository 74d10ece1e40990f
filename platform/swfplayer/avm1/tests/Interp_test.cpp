// The interpreter's bounds and its collector under scripts that run long, nest deep or
// make garbage: a bound ends the block with a line in the log and the next block runs; an
// ordinary loop of a million iterations finishes on the default budget.
#include <gtest/gtest.h>

#include <string>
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
        {"objects kept for ever",
         Compile("trace('start'); var a = []; var i = 0; while (true) { a[i] = {n: i}; i++; }", 6),
         littleMemory, "the scripts hold too much memory"},
        {"a string that doubles",
         Compile("trace('start'); var s = 'x'; while (true) s += s;", 6),
         {},
         "a string grew past its limit"},
        {"with blocks nested deep", NestedWiths(3000), {}, "blocks nested too deep"},
    };
    for (const auto& c : cases) {
        const Outcome run = RunBlocks({c.block, Compile("trace('next');", 6)}, 6, c.limits);
        EXPECT_EQ(run.traces, (std::vector<std::string>{"start", "next"})) << c.name;
        ASSERT_EQ(run.logs.size(), 1u) << c.name;
        EXPECT_NE(run.logs[0].find(c.log), std::string::npos) << c.name << ": " << run.logs[0];
    }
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
