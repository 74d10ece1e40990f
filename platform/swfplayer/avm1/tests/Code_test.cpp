// Action decoding: once per block, at any byte offset a jump reaches (inside another
// action too), jumps out of the block to its end, unknown actions skipped by their length,
// damaged actions ending the block.
#include <gtest/gtest.h>

#include <vector>

#include "platform/swfplayer/avm1/Code.h"
#include "platform/swfplayer/avm1/Heap.h"
#include "platform/swfplayer/avm1/String.h"

namespace swfplayer::avm1 {
namespace {

struct Decoded {
    Heap heap;
    Strings strings{heap};
    Code* code = nullptr;
    explicit Decoded(std::vector<std::uint8_t> bytes, int version = 8) {
        code = heap.Make<Code>(strings, bytes, version);
    }
    // The ops in the order the block runs them, from an offset, following no jumps.
    std::vector<std::uint8_t> Ops(std::uint32_t offset = 0) {
        std::vector<std::uint8_t> ops;
        for (std::uint32_t i = code->IndexAt(offset); i != Code::kEnd; i = code->At(i).next)
            ops.push_back(code->At(i).op);
        return ops;
    }
};

TEST(CodeTest, DecodesPushesAndStrings) {
    // Push "ab", 1.5f, null, undefined, register 2, true, 2.5, 7, pool 3; Trace; End.
    Decoded d({0x96, 31, 0, 0,    'a',  'b', 0, 1, 0, 0, 0xC0, 0x3F, 2, 3, 4, 2, 5,    1,
               6,    0,  0, 0x04, 0x40, 0,   0, 0, 0, 7, 7,    0,    0, 0, 8, 3, 0x26, 0x00});
    const Instr& push = d.code->At(d.code->IndexAt(0));
    ASSERT_EQ(push.op, op::Push);
    ASSERT_EQ(push.b, 9u);
    const PushItem* items = d.code->Pushes() + push.a;
    EXPECT_EQ(items[0].value.s, d.strings.InternLatin1("ab"));  // interned
    EXPECT_EQ(items[1].value.n, 1.5);
    EXPECT_TRUE(items[2].value.IsNull());
    EXPECT_TRUE(items[3].value.IsUndefined());
    EXPECT_EQ(items[4].kind, PushItem::Register);
    EXPECT_EQ(items[4].index, 2);
    EXPECT_EQ(items[5].value.b, true);
    EXPECT_EQ(items[6].value.n, 2.5);
    EXPECT_EQ(items[7].value.n, 7);
    EXPECT_EQ(items[8].kind, PushItem::Pool);
    EXPECT_EQ(items[8].index, 3);
    EXPECT_EQ(d.Ops(), (std::vector<std::uint8_t>{op::Push, op::Trace, op::End}));
}

TEST(CodeTest, StringsOfOlderMoviesAreInTheCodePage) {
    Decoded older({0x96, 3, 0, 0, 0x80, 0, 0x00}, 5);
    Decoded newer({0x96, 5, 0, 0, 0xE2, 0x82, 0xAC, 0, 0x00}, 6);
    EXPECT_EQ(older.code->Pushes()[0].value.s->ToU16(), u"\u0080");  // Latin-1, as Flash reads it
    EXPECT_EQ(newer.code->Pushes()[0].value.s->ToU16(), u"\u20AC");
}

TEST(CodeTest, JumpsReachAnyOffsetAndLeaveTheBlockAtItsEnd) {
    // 0 Jump +2 (to 7); 5 Stop; 6 Stop; 7 Push pool entry 6; 12 Jump -7 (to 10, inside the
    // push: its operand bytes 0x08 0x06 run as ToggleQuality and Play); 17 End.
    Decoded d({0x99, 2, 0, 2, 0, 0x07, 0x07, 0x96, 2, 0, 8, 6, 0x99, 2, 0, 0xF9, 0xFF, 0x00});
    EXPECT_EQ(d.Ops(),
              (std::vector<std::uint8_t>{op::Jump, op::Stop, op::Stop, op::Push, op::Jump, op::End}));
    EXPECT_EQ(d.code->At(d.code->At(d.code->IndexAt(0)).b).offset, 7u);
    const Instr& back = d.code->At(d.code->IndexAt(12));
    ASSERT_EQ(back.op, op::Jump);
    EXPECT_EQ(d.code->At(back.b).offset, 10u);
    EXPECT_EQ(d.Ops(10), (std::vector<std::uint8_t>{op::ToggleQuality, op::Play, op::Jump, op::End}));
    // An odd offset no jump named decodes when asked for; offsets past the block are its end.
    EXPECT_EQ(d.code->At(d.code->IndexAt(9)).op, op::End);
    EXPECT_EQ(d.code->IndexAt(100), Code::kEnd);
    // A jump far out of the block goes to the end.
    Decoded out({0x99, 2, 0, 0x00, 0x70, 0x07, 0x00});
    EXPECT_EQ(out.code->At(out.code->IndexAt(0)).b, Code::kEnd);
}

TEST(CodeTest, UnknownActionsAreSkippedAndDamagedOnesEndTheBlock) {
    // 0xC0 with two bytes of operands (unknown), Stop; then a push claiming 9 bytes.
    Decoded d({0xC0, 2, 0, 0xAA, 0xBB, 0x07, 0x96, 9, 0, 0});
    EXPECT_EQ(d.Ops(), (std::vector<std::uint8_t>{op::Nop, op::Stop, op::Damaged}));
    // A push of a type that does not exist pushes undefined and ends the record there, as
    // in Flash; what follows it runs.
    Decoded odd({0x96, 2, 0, 42, 0, 0x07});
    EXPECT_EQ(odd.Ops(), (std::vector<std::uint8_t>{op::Push, op::Stop}));
}

}  // namespace
}  // namespace swfplayer::avm1
