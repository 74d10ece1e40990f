// Array, String, Number and Boolean natives called from C++: what the script tables can't
// show (bounds on hostile sizes, a comparator that answers at random, sparse arrays).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/tests/StubHost.h"

namespace swfplayer::avm1 {
namespace {

class Library : public ::testing::Test {
  protected:
    Library() : in(host, Limits{.actions = 50000000}) {
        InstallArray(in);
        InstallString(in);
        InstallNumber(in);
        InstallBoolean(in);
        in.StartTick(1);
    }
    Value Global(const char* name) { return in.GetMember(Value(in.Global()), in.Intern(name)); }
    Value Method(const Value& self, const char* name, std::vector<Value> args = {}) {
        return in.CallMethod(self, in.Intern(name), args);
    }
    std::string Text(const Value& v) { return in.ToString(v)->ToUtf8(); }
    ArrayObject* Numbers(std::uint32_t n) {
        ArrayObject* a = in.NewArray();
        for (std::uint64_t i = 0; i < n; ++i) a->Push(in, Value(double(i * 7919 % n)));
        return a;
    }

    StubHost host;
    Interp in;
};

TEST_F(Library, AMillionElementsSortWithinTheActionBound) {
    ArrayObject* a = Numbers(1000000);
    const Value sorted = Method(Value(static_cast<Object*>(a)), "sort", {Value(16)});
    ASSERT_TRUE(sorted.IsObject());
    for (std::uint32_t i : {0u, 1u, 500000u, 999999u}) EXPECT_EQ(a->Get(in, i).n, double(i));
}

TEST_F(Library, AQueueDrainedByShiftStaysWithinTheActionBound) {
    // Moving elements costs far less than an action: 20000 shifts of a 20000-element queue
    // (and as many unshifts and splices) are ordinary work for one frame.
    ArrayObject* a = Numbers(20000);
    const Value queue(static_cast<Object*>(a));
    double sum = 0;
    while (a->Length() > 0) sum += Method(queue, "shift").n;
    EXPECT_EQ(sum, 19999.0 * 20000 / 2);
    for (int i = 0; i < 20000; ++i) Method(queue, "unshift", {Value(i)});
    EXPECT_EQ(a->Get(in, 0).n, 19999);
    while (a->Length() > 0) Method(queue, "splice", {Value(0), Value(1)});
}

TEST_F(Library, HugeLengthsEndTheScriptInsteadOfAllocating) {
    // Each visits every index up to the length: the action bound ends them early.
    for (const char* method : {"join", "reverse", "sort", "slice", "shift", "concat"}) {
        ArrayObject* a = in.NewArray();
        a->Set(in, 0, Value(1));
        a->SetLength(in, 2e9);
        in.StartTick(reinterpret_cast<std::uintptr_t>(method));
        EXPECT_THROW(Method(Value(static_cast<Object*>(a)), method), ScriptAbort) << method;
    }
}

TEST_F(Library, AComparatorAnsweringAtRandomStillEnds) {
    ArrayObject* a = Numbers(5000);
    std::mt19937 random(7);
    thread_local std::mt19937* source = &random;
    Value compare(static_cast<Object*>(in.NewNative(
        [](Interp&, Value, std::span<const Value>) { return Value(double(int((*source)() % 3) - 1)); })));
    Method(Value(static_cast<Object*>(a)), "sort", {compare});
    EXPECT_EQ(a->Length(), 5000);
    double sum = 0;
    for (std::uint32_t i = 0; i < 5000; ++i) sum += a->Get(in, i).n;
    EXPECT_EQ(sum, 4999.0 * 5000 / 2);  // the same elements, in some order
}

TEST_F(Library, SparseArraysKeepFarIndicesAsProperties) {
    ArrayObject* a = in.NewArray();
    a->Set(in, 0, Value(1));
    a->Set(in, 3000000, Value(2));
    const Value self(static_cast<Object*>(a));
    EXPECT_EQ(Method(self, "push", {Value(3)}).n, 3000002);
    EXPECT_EQ(a->Dense().size(), 1u);
    const Value removed = Method(self, "splice", {Value(1), Value(2999999)});
    EXPECT_EQ(Method(removed, "slice", {Value(-1)}).o->Is(ObjectKind::Array), true);
    EXPECT_EQ(Text(self), "1,2,3");
}

TEST_F(Library, AnArrayHoldingItselfJoinsUpToTheCallBound) {
    ArrayObject* a = in.NewArray();
    a->Push(in, Value(1));
    a->Push(in, Value(static_cast<Object*>(a)));
    EXPECT_THROW(Method(Value(static_cast<Object*>(a)), "join"), ScriptAbort);
}

TEST_F(Library, LongStringsCountTheirWork) {
    String* big = in.Str().Repeat(u'a', 4000000);
    EXPECT_EQ(Method(Value(big), "toUpperCase").s->At(3999999), u'A');
    in.SetLimits(Limits{.actions = 1000000});
    in.NewBudget();
    in.StartTick(2);
    EXPECT_THROW(Method(Value(big), "split", {Value(in.N().empty)}), ScriptAbort);
    // A search costs what it compares: a long needle that fails at once is cheap, one that
    // fails at its end everywhere is not.
    in.NewBudget();
    in.StartTick(3);
    String* needle = in.Str().Concat(in.Str().Repeat(u'a', 1000), in.Str().Repeat(u'b', 1));
    String* other = in.Str().Concat(in.Str().Repeat(u'b', 1), in.Str().Repeat(u'a', 1000));
    EXPECT_EQ(Method(Value(big), "indexOf", {Value(other)}).n, -1);
    EXPECT_THROW(Method(Value(big), "indexOf", {Value(needle)}), ScriptAbort);
}

// A native that makes cells in a loop stops at the scripts' memory, not at the collection
// after it returns: the limit holds at every allocation.
TEST_F(Library, TheMemoryLimitHoldsInsideANative) {
    String* big = in.Str().Repeat(u'a', 1u << 20);
    const std::size_t limit = 4u << 20;
    in.SetLimits(Limits{.actions = 50000000, .memory = limit});
    EXPECT_THROW(Method(Value(big), "split", {Value(in.N().empty)}), ScriptAbort);
    // Past it by the last allocation at most (an array that doubled).
    EXPECT_LE(in.GetHeap().LiveBytes() + in.GetHeap().AllocatedSinceCollection(), 2 * limit);
}

}  // namespace
}  // namespace swfplayer::avm1
