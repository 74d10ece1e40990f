/*
 * Checks how Flash actions turn into bytes, first as single records and then as whole lists. A
 * written list puts its pooled strings into one constant pool at the front, joins neighbouring
 * pushes and fills in the distances of blocks and labels. An unbalanced block or a misplaced label
 * therefore shows up as an ErrorSWF from writing, not from the call that caused it, whereas
 * PatchJumpToEnd reports its errors at once. Expected bytes are spaced hex.
 */
#include <gtest/gtest.h>

#include "swf/ActionList.h"
#include "swf/ErrorSWF.h"
#include "swf/tests/TestBytes.h"

namespace swf {
namespace {

using test::Written;

std::string Record(const FActionRecord& r) {
    return Written([&](auto& s) { r.Write(s); });
}

std::string List(FActionList& list) {
    return Written([&](auto& s) { list.Write(s); });
}

TEST(Actions, RecordBytes) {
    FActionList empty;
    // A lone record has no block to take its distance from, so the offset is set by hand. The
    // unique_ptr frees the record after its bytes are in the table.
    auto withOffset = [](FActionIfThenElse* r, int offset) {
        r->offset = static_cast<std::int16_t>(offset);
        return std::unique_ptr<FActionRecord>(r);
    };
    FActionPush pushFirst(std::int32_t(1)), pushSecond(true);
    // Append moves the values across: 3 header bytes + 5 for the int + 2 for the bool give 10, and
    // the emptied push keeps just its 3.
    pushFirst.Append(pushSecond);
    // IfThen writes 12 (not) before 9D, so a false condition jumps over the block; IfNot leaves
    // the 12 out. Endif and For write nothing: they only mark places in a list. Get url2 packs its
    // flags onto the method: 2 + 0x40 = 42 and 1 + 0x80 = 81.
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"stop", Record(*FActionSimple::Get(kActionStop)), "07"},
        {"goto frame", Record(FActionGotoFrame(3)), "81 02 00 03 00"},
        {"push int", Record(FActionPush(std::int32_t(1))), "96 05 00 07 01 00 00 00"},
        {"push true", Record(FActionPush(true)), "96 02 00 05 01"},
        {"push float", Record(FActionPush(1.0f)), "96 05 00 01 00 00 80 3F"},
        {"push register", Record(FActionPush(FActionPush::Register{2})), "96 02 00 04 02"},
        {"push string", Record(FActionPush("ab")), "96 04 00 00 61 62 00"},
        {"pool index 255", Written([](auto& s) { FPushPoolIndex(255, 8).Write(s); }), "FF"},
        {"pool index 256", Written([](auto& s) { FPushPoolIndex(256, 9).Write(s); }), "00 01"},
        {"if then", Record(*withOffset(new FActionIfThen, 10)), "12 9D 02 00 0A 00"},
        {"if not", Record(*withOffset(new FActionIfNot, 10)), "9D 02 00 0A 00"},
        {"else", Record(*withOffset(new FActionElse, 10)), "99 02 00 0A 00"},
        {"negative offset", Record(FActionJump(-20)), "99 02 00 EC FF"},
        {"end if", Record(FActionEndif()), ""},
        {"loop head", Record(FActionFor()), ""},
        {"get url2", Record(FActionGetURL2(2, true, false)), "9A 01 00 42"},
        {"get url2 loading variables", Record(FActionGetURL2(1, false, true)), "9A 01 00 81"},
        {"get url", Record(FActionGetURL("x", "_self")), "83 08 00 78 00 5F 73 65 6C 66 00"},
        {"function", Record(FActionDefineFunction("f(a,b)", empty)),
         "9B 0A 00 66 00 02 00 61 00 62 00 00 00"},
        {"goto label", Record(FActionGotoLabel("L")), "8C 02 00 4C 00"},
        {"set target", Record(FActionSetTarget("")), "8B 01 00 00"},
        {"store register", Record(FActionStoreRegister(3)), "87 01 00 03"},
        {"goto frame2", Record(FActionGotoFrame2(true)), "9F 01 00 01"},
        {"constant pool", Record(FActionConstantPool({"a", ""})), "88 05 00 02 00 61 00 00"},
        {"merged push", Record(pushFirst), "96 07 00 07 01 00 00 00 05 01"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.bytes, c.expected) << c.name;
    EXPECT_EQ(pushSecond.size, 3);
    EXPECT_TRUE(pushSecond.values.empty());
    EXPECT_EQ(pushFirst.size, 10);
}

// The name ends at the first '(' and the parameters at the first ')' or the end of the text, so a
// missing ')' is accepted and a tail is ignored. An empty parameter between commas is kept, but
// f() has none.
TEST(Actions, FunctionSignatures) {
    struct Case {
        const char* signature;
        const char* name;
        std::vector<std::string> params;
    } cases[] = {
        {"MouseInRect(l,t,r,b)", "MouseInRect", {"l", "t", "r", "b"}},
        {"__step(inc)", "__step", {"inc"}},
        {"f()", "f", {}},
        {"g", "g", {}},
        {"h(a,,b", "h", {"a", "", "b"}},
        {"(x) tail)", "", {"x"}},
    };
    for (const Case& c : cases) {
        FActionDefineFunction f(c.signature, FActionList());
        EXPECT_EQ(f.name, c.name) << c.signature;
        EXPECT_EQ(f.params, c.params) << c.signature;
    }
}

TEST(ActionList, PoolAndMergedPushes) {
    FActionList empty;
    EXPECT_EQ(List(empty), "");

    FActionList list;
    list.PushString("__step");
    list.PushInt(1);
    list.ActionGetVariable();
    // The pool record holds 9 bytes: the count 1 as a u16 and __step with its null. The push then
    // holds 2 bytes for pool index 0 (08 00) and 5 for the int.
    const char* expected = "88 09 00 01 00 5F 5F 73 74 65 70 00 96 07 00 08 00 07 01 00 00 00 1C";
    EXPECT_EQ(List(list), expected);
    EXPECT_EQ(List(list), expected);  // writing again gives the same bytes

    FActionList twice;
    twice.PushString("a");
    twice.ActionPop();
    twice.PushString("a");
    EXPECT_EQ(List(twice), "88 04 00 01 00 61 00 96 02 00 08 00 17 96 02 00 08 00");
}

TEST(ActionList, ThreeHundredStringsSwitchToWideIndices) {
    FActionList list;
    for (int i = 0; i < 300; ++i) {
        list.PushString("s" + std::to_string(i));
        list.ActionPop();
    }
    list.Write(*std::make_unique<FOutputStream>());
    ASSERT_EQ(list.ConstantPool().size(), 300u);
    // String i is pushed by record 2 * i, as a pop follows each push. Index 255 is the last to fit
    // the single byte of type 8; 256 takes type 9 and is written as 00 01.
    auto* p255 = static_cast<FActionPush*>(list.Records()[2 * 255]);
    auto* p256 = static_cast<FActionPush*>(list.Records()[2 * 256]);
    EXPECT_EQ(p255->values[0]->type, 8);
    EXPECT_EQ(p256->values[0]->type, 9);
    EXPECT_EQ(Record(*p256), "96 03 00 09 00 01");
}

TEST(ActionList, FunctionBodiesShareThePool) {
    FActionList body;
    body.PushString("x");
    body.ActionGetVariable();
    body.ActionReturn();
    FActionList list;
    list.PushString("x");
    list.ActionPop();
    // The function record's length 06 leaves the body out; the 07 00 at its end counts the body, 5
    // bytes of push plus get variable and return.
    list.ActionDefineFunction("f()", body);
    // One pool; the body pushes index 0 and writes no pool of its own.
    EXPECT_EQ(List(list),
              "88 04 00 01 00 78 00 96 02 00 08 00 17 9B 06 00 66 00 00 00 07 00 96 02 00 08 00 1C 3E");
}

TEST(ActionList, Blocks) {
    struct Case {
        const char* name;
        void (*build)(FActionList&);
        const char* bytes;
    } cases[] = {
        {"if then",
         [](FActionList& l) {
             l.IfThen();
             l.PushInt(1);
             l.ActionPop();
             l.EndIf();
         },
         "12 9D 02 00 09 00 96 05 00 07 01 00 00 00 17"},
        {"if not else",
         [](FActionList& l) {
             l.IfNot();
             l.ActionPlay();
             l.Else();
             l.ActionStop();
             l.ActionStop();
             l.EndIf();
         },
         // the if skips the play and the else jump; the else skips both stops
         "9D 02 00 06 00 06 99 02 00 02 00 07 07"},
        {"pushes around end if stay apart",
         [](FActionList& l) {
             l.IfThen();
             l.PushInt(1);
             // The end if is a jump target. Merged, the second push would sit inside the skipped
             // part and be lost when the condition is false.
             l.EndIf();
             l.PushInt(2);
         },
         "12 9D 02 00 08 00 96 05 00 07 01 00 00 00 96 05 00 07 02 00 00 00"},
        {"function definition inside a block",
         [](FActionList& l) {
             l.IfThen();
             l.ActionDefineFunction("f()", FActionList());
             l.EndIf();
         },
         "12 9D 02 00 09 00 9B 06 00 66 00 00 00 00 00"},
        {"counting loop",
         [](FActionList& l) {
             l.PushInt(0);
             // The first pass jumps over the increment; the target is set by PatchJumpToEnd, where
             // the loop's test begins.
             const int j = l.ActionJump();
             l.AddAction(new FActionFor);
             l.PushRegister(1);
             l.ActionIncrement();
             l.PatchJumpToEnd(j);
             l.ActionStoreRegister(1);
             l.PushUInt(3);
             l.ActionLess();
             l.IfThen();
             l.ActionPlay();
             // Adds the back jump and ends the if, whose distance includes that jump. The way back
             // is 5 + 1 + 4 + 8 + 1 + 1 + 5 + 1 + 5 = 31 bytes, the jump itself included.
             l.EndFor();
         },
         // push 0; jump +6 (over push r1, increment); push r1; increment; store r1; push 3; less;
         // not; if +6 (leave: over play and the back jump); play; jump -31 (to the loop head)
         "96 05 00 07 00 00 00 00 99 02 00 06 00 96 02 00 04 01 50 87 01 00 01 96 05 00 07 03 00 00 00 0F "
         "12 9D 02 00 06 00 06 99 02 00 E1 FF"},
    };
    for (const Case& c : cases) {
        FActionList list;
        c.build(list);
        EXPECT_EQ(List(list), c.bytes) << c.name;
    }
}

TEST(ActionList, BrokenBlocksAndLongJumpsThrow) {
    FActionList unbalanced;
    unbalanced.EndIf();
    EXPECT_THROW(List(unbalanced), ErrorSWF);
    FActionList unclosed;
    unclosed.IfThen();
    EXPECT_THROW(List(unclosed), ErrorSWF);

    FActionList far;
    far.IfThen();
    // Each play is one byte, so 40000 is past 32767, the furthest a signed 16-bit offset reaches.
    for (int i = 0; i < 40000; ++i) far.ActionPlay();
    far.EndIf();
    EXPECT_THROW(List(far), ErrorSWF);

    FActionList patch;
    const int j = patch.ActionJump();
    for (int i = 0; i < 40000; ++i) patch.ActionPlay();
    // The target is the current end and thus already known, so this fails at the call.
    EXPECT_THROW(patch.PatchJumpToEnd(j), ErrorSWF);
    EXPECT_THROW(patch.PatchJumpToEnd(1), ErrorSWF);
}

TEST(ActionList, IdiomsAndCopies) {
    FActionList list;
    // A path with a slash sets the target (8B) to /, pushes the argument count 0 and the name,
    // calls (3D), and then sets the target back to the empty name.
    list.CallFunctionPath(0, "/__play");
    EXPECT_EQ(
        List(list),
        "88 09 00 01 00 5F 5F 70 6C 61 79 00 8B 02 00 2F 00 96 07 00 07 00 00 00 00 08 00 3D 8B 01 00 00");
    FActionList plain;
    plain.CallFunctionPath(1, "go");
    EXPECT_EQ(plain.Records().front()->code, kActionPush);

    std::string name, target;
    // The last slash divides target from name; when it is also the first character it stays as the
    // target /.
    FActionList::SplitPath("a/b/c", name, target);
    EXPECT_EQ(name + "|" + target, "c|a/b");
    FActionList::SplitPath("/c", name, target);
    EXPECT_EQ(name + "|" + target, "c|/");

    FActionList original;
    original.ActionStop();
    original.PushInt(5);
    {
        FActionList copy(original);
        EXPECT_EQ(copy.Records()[0], original.Records()[0]);  // shared payload-free record
        EXPECT_NE(copy.Records()[1], original.Records()[1]);  // cloned push
        // Clearing the copy must not free the stop record it shares, which the write after this
        // block checks.
        copy.Clear();
    }
    EXPECT_EQ(List(original), "07 96 05 00 07 05 00 00 00");
}

TEST(ActionList, EveryPushType) {
    FActionList list;
    list.SetPoolStrings(false);
    list.PushNull();
    list.PushUndefined();
    list.PushDouble(1.5);
    // Index 3 takes the one-byte form and 300 the u16 2C 01. The merged length 13 is 1 + 1 + 9 + 2
    // + 3 + 3 = 19.
    list.PushPoolIndex(3);
    list.PushPoolIndex(300);
    list.PushString("a");
    // One merged push: null, undefined, the double's high word first, both pool index forms,
    // the string kept in its push.
    EXPECT_EQ(List(list), "96 13 00 02 03 06 00 00 F8 3F 00 00 00 00 08 03 09 2C 01 00 61 00");
}

TEST(ActionList, GenericAndRawActions) {
    FActionList list;
    list.Action(kActionAdd2);
    list.ActionRaw(kActionCall, {});
    list.ActionRaw(kActionStrictMode, {1});
    list.ActionGotoFrame2(false, 2);
    list.ActionConstantPool({"x"});
    EXPECT_EQ(List(list), "47 9E 00 00 89 01 00 01 9F 03 00 02 02 00 88 04 00 01 00 78 00");
    // Codes below 0x80 are a single byte without a length, so add2 can't be written raw even with
    // an empty payload, while call (9E) above gets the length 00 00.
    EXPECT_THROW(list.ActionRaw(kActionAdd2, {}), ErrorSWF);
}

TEST(ActionList, LabelledRecords) {
    struct Case {
        const char* name;
        void (*build)(FActionList&);
        const char* bytes;
    } cases[] = {
        {"forward and backward jumps",
         [](FActionList& l) {
             // Labels are numbers handed out before they are placed, so jumps can go either way.
             // The jump back covers 5 + 5 + 5 = 15 bytes.
             const int top = l.NewLabel(), end = l.NewLabel();
             l.Label(top);
             l.PushBool(true);
             l.If(end);
             l.Jump(top);
             l.Label(end);
         },
         // push true; if +5 (over the jump); jump -15 (to the push)
         "96 02 00 05 01 9D 02 00 05 00 99 02 00 F1 FF"},
        {"function body up to its label, crossed by a jump",
         [](FActionList& l) {
             const int skip = l.NewLabel(), end = l.NewLabel();
             l.Jump(skip);
             // The end label takes the place of a body list. The body is 1 byte, and the jump over
             // the whole function is 3 + 8 + 1 = 12 (0C).
             l.ActionDefineFunction("f", {"a"}, end);
             l.ActionReturn();
             l.Label(end);
             l.Label(skip);
         },
         "99 02 00 0C 00 9B 08 00 66 00 01 00 61 00 01 00 3E"},
        {"define function 2",
         [](FActionList& l) {
             const int end = l.NewLabel();
             // The parameter a arrives in register 2; register 0 means that b is an ordinary
             // variable. Flags 1 and 8 make the 09 00, and the body of 5 + 1 bytes the 06 00.
             l.ActionDefineFunction2("", 3, kPreloadThis | kSuppressArguments, {{2, "a"}, {0, "b"}}, end);
             l.PushRegister(2);
             l.ActionReturn();
             l.Label(end);
         },
         "8E 0E 00 00 02 00 03 09 00 02 61 00 00 62 00 06 00 96 02 00 04 02 3E"},
        {"with",
         [](FActionList& l) {
             const int end = l.NewLabel();
             l.ActionWith(end);
             l.ActionPlay();
             l.Label(end);
         },
         "94 02 00 01 00 06"},
        {"try, catch into a variable, finally",
         [](FActionList& l) {
             FTryBlocks b;
             b.hasCatch = b.hasFinally = true;
             b.catchName = "e";
             b.catchLabel = l.NewLabel();
             b.finallyLabel = l.NewLabel();
             b.endLabel = l.NewLabel();
             l.ActionTry(b);
             l.ActionPlay();
             l.Label(b.catchLabel);
             l.ActionStop();
             l.ActionStop();
             // Both labels at one place make an empty finally: the sizes are try 1, catch 2,
             // finally 0.
             l.Label(b.finallyLabel);
             l.Label(b.endLabel);
         },
         "8F 09 00 03 01 00 02 00 00 00 65 00 06 07 07"},
        {"try, catch into a register",
         [](FActionList& l) {
             FTryBlocks b;
             b.hasCatch = b.catchInRegister = true;
             b.catchRegister = 1;
             b.catchLabel = l.NewLabel();
             // One label for both gives finally the size 0, and placing it once is enough. Flags
             // 05 are catch (1) and catch in register (4).
             b.finallyLabel = b.endLabel = l.NewLabel();
             l.ActionTry(b);
             l.Label(b.catchLabel);
             l.ActionStop();
             l.Label(b.endLabel);
         },
         "8F 08 00 05 00 00 01 00 00 00 01 07"},
        {"wait for frame skips actions, not bytes",
         [](FActionList& l) {
             const int a = l.NewLabel(), b = l.NewLabel();
             // The skip count is 2, for the push and the trace, although they take 9 bytes.
             l.ActionWaitForFrame(4, a);
             l.PushInt(1);
             l.Action(kActionTrace);
             l.Label(a);
             l.ActionWaitForFrame2(b);
             l.Label(b);
         },
         "8A 03 00 04 00 02 96 05 00 07 01 00 00 00 26 8D 01 00 00"},
    };
    for (const Case& c : cases) {
        FActionList list;
        c.build(list);
        EXPECT_EQ(List(list), c.bytes) << c.name;
        // The copy is taken after writing, so labels and distances must still come out right in a
        // list that has been written once.
        FActionList copy(list);
        EXPECT_EQ(List(copy), c.bytes) << c.name << " (copy)";
    }
}

TEST(ActionList, MisplacedLabelsThrow) {
    FActionList unplaced;
    unplaced.Jump(unplaced.NewLabel());
    EXPECT_THROW(List(unplaced), ErrorSWF);
    FActionList twice;
    const int label = twice.NewLabel();
    twice.Label(label);
    // Placing a label twice is accepted at the call; the error comes on writing.
    twice.Label(label);
    twice.Jump(label);
    EXPECT_THROW(List(twice), ErrorSWF);
    FActionList far;
    const int end = far.NewLabel();
    far.Jump(end);
    for (int i = 0; i < 40000; ++i) far.ActionPlay();
    far.Label(end);
    EXPECT_THROW(List(far), ErrorSWF);
}

}  // namespace
}  // namespace swf
