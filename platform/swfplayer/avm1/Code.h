#pragma once
// An action block decoded once into instructions: operands read, pushed strings interned,
// jump targets resolved to instructions. An action is decoded at any byte offset a jump
// or the linear order reaches (a jump into the middle of an action decodes from there, the
// first time it is taken); a jump outside the block reaches the End instruction at the
// block's end. Unknown actions become no-ops skipped by their length. The block keeps its
// own copy of the bytes, so functions defined in it outlive the movie that held it.

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/swfplayer/avm1/Cell.h"
#include "platform/swfplayer/avm1/Value.h"

namespace swfplayer::avm1 {

class String;
class Strings;

// Action codes.
namespace op {
enum : std::uint8_t {
    End = 0x00,
    NextFrame = 0x04,
    PrevFrame = 0x05,
    Play = 0x06,
    Stop = 0x07,
    ToggleQuality = 0x08,
    StopSounds = 0x09,
    Add = 0x0A,
    Subtract = 0x0B,
    Multiply = 0x0C,
    Divide = 0x0D,
    Equals = 0x0E,
    Less = 0x0F,
    And = 0x10,
    Or = 0x11,
    Not = 0x12,
    StringEquals = 0x13,
    StringLength = 0x14,
    StringExtract = 0x15,
    Pop = 0x17,
    ToInteger = 0x18,
    GetVariable = 0x1C,
    SetVariable = 0x1D,
    SetTarget2 = 0x20,
    StringAdd = 0x21,
    GetProperty = 0x22,
    SetProperty = 0x23,
    CloneSprite = 0x24,
    RemoveSprite = 0x25,
    Trace = 0x26,
    StartDrag = 0x27,
    EndDrag = 0x28,
    StringLess = 0x29,
    Throw = 0x2A,
    CastOp = 0x2B,
    ImplementsOp = 0x2C,
    RandomNumber = 0x30,
    MBStringLength = 0x31,
    CharToAscii = 0x32,
    AsciiToChar = 0x33,
    GetTime = 0x34,
    MBStringExtract = 0x35,
    MBCharToAscii = 0x36,
    MBAsciiToChar = 0x37,
    Delete = 0x3A,
    Delete2 = 0x3B,
    DefineLocal = 0x3C,
    CallFunction = 0x3D,
    Return = 0x3E,
    Modulo = 0x3F,
    NewObject = 0x40,
    DefineLocal2 = 0x41,
    InitArray = 0x42,
    InitObject = 0x43,
    TypeOf = 0x44,
    TargetPath = 0x45,
    Enumerate = 0x46,
    Add2 = 0x47,
    Less2 = 0x48,
    Equals2 = 0x49,
    ToNumber = 0x4A,
    ToString = 0x4B,
    PushDuplicate = 0x4C,
    StackSwap = 0x4D,
    GetMember = 0x4E,
    SetMember = 0x4F,
    Increment = 0x50,
    Decrement = 0x51,
    CallMethod = 0x52,
    NewMethod = 0x53,
    InstanceOf = 0x54,
    Enumerate2 = 0x55,
    BitAnd = 0x60,
    BitOr = 0x61,
    BitXor = 0x62,
    BitLShift = 0x63,
    BitRShift = 0x64,
    BitURShift = 0x65,
    StrictEquals = 0x66,
    Greater = 0x67,
    StringGreater = 0x68,
    Extends = 0x69,
    GotoFrame = 0x81,
    GetURL = 0x83,
    StoreRegister = 0x87,
    ConstantPool = 0x88,
    WaitForFrame = 0x8A,
    SetTarget = 0x8B,
    GotoLabel = 0x8C,
    WaitForFrame2 = 0x8D,
    DefineFunction2 = 0x8E,
    Try = 0x8F,
    With = 0x94,
    Push = 0x96,
    Jump = 0x99,
    GetURL2 = 0x9A,
    DefineFunction = 0x9B,
    If = 0x9D,
    Call = 0x9E,
    GotoFrame2 = 0x9F,
    // Ours: an unknown action (skipped), and one whose operands run past its length or the
    // block (the block ends there).
    Nop = 0x01,
    Damaged = 0x02,
};
}  // namespace op

struct Instr {
    std::uint8_t op;
    std::uint8_t flags = 0;  // GetURL2, GotoFrame2, Try flags; StoreRegister's register
    std::uint16_t u16 = 0;   // GotoFrame's frame, GotoFrame2's bias, WaitForFrame's frame
    std::uint32_t a = 0;     // Push: first item; jumps: target; strings, functions, tries: index
    std::uint32_t b = 0;     // Push: item count; GetURL: second string; WaitForFrame: skip target
    std::uint32_t offset;    // where the action starts in the block
    std::uint32_t end;       // where the next action starts
    std::uint32_t next;      // the instruction at end
};

// One pushed value: a constant, a register or an entry of the constant pool.
struct PushItem {
    enum Kind : std::uint8_t { Constant, Register, Pool };
    Value value;
    Kind kind;
    std::uint16_t index = 0;  // register or pool entry
};

struct FunctionInfo {
    String* name;
    std::vector<String*> params;
    std::vector<std::uint8_t> paramRegisters;
    std::uint32_t bodyBegin, bodyEnd;  // offsets; the body's first instruction is the next one
    std::uint16_t flags = 0;
    std::uint8_t registers = 0;
    bool function2 = false;
};

struct TryInfo {
    std::uint32_t tryBegin, catchBegin, finallyBegin, end;  // offsets
    String* catchName = nullptr;                            // or catchRegister
    std::uint8_t catchRegister = 0;
    bool catchInRegister = false, hasCatch = false, hasFinally = false;
};

class Code final : public Cell {
  public:
    // Decodes a block of a movie of the version (strings in the code page before 6).
    Code(Strings& strings, std::span<const std::uint8_t> bytes, int version);
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    void Trace(Tracer& tracer) const override;
    std::size_t Bytes() const override;

    int Version() const { return version_; }
    std::span<const std::uint8_t> Source() const { return bytes_; }
    const Instr& At(std::uint32_t i) const { return instrs_[i]; }
    const Instr* Instrs() const { return instrs_.data(); }
    // The instruction at an offset (decoded when no instruction started there yet); the End
    // instruction for offsets outside the block.
    std::uint32_t IndexAt(std::uint32_t offset) {
        if (offset >= bytes_.size()) return kEnd;
        return at_[offset] != kNone ? at_[offset] : Decode(offset);
    }
    // The End instruction: the first, at the block's length.
    static constexpr std::uint32_t kEnd = 0;

    const PushItem* Pushes() const { return pushes_.data(); }
    String* Str(std::uint32_t i) const { return strings_[i]; }
    const std::vector<Value>& Pool(std::uint32_t i) const { return pools_[i]; }
    const FunctionInfo& Function(std::uint32_t i) const { return functions_[i]; }
    const TryInfo& Try(std::uint32_t i) const { return tries_[i]; }

  private:
    class Reader;
    // Decodes the actions from offset on up to one already decoded (and the targets of the
    // jumps among them); returns the instruction at offset.
    std::uint32_t Decode(std::uint32_t offset);
    Instr DecodeOne(std::uint32_t offset);
    String* MakeString(std::span<const std::uint8_t> bytes);

    std::vector<std::uint8_t> bytes_;
    std::vector<Instr> instrs_;
    std::vector<std::uint32_t> at_;  // instruction per offset; kNone where none starts
    std::vector<PushItem> pushes_;
    std::vector<String*> strings_;
    // A deque: frames and functions hold pools by address while later decoding adds more.
    std::deque<std::vector<Value>> pools_;
    std::vector<FunctionInfo> functions_;
    std::vector<TryInfo> tries_;
    Strings& names_;
    int version_;
};

}  // namespace swfplayer::avm1
