#pragma once
// ActionScript action records of the SWF 6-8 action model. A record knows its code and the
// bytes it occupies when written (size). Payload-free actions (codes below 0x80) are 128
// shared static records (FActionSimple::Get) that lists point at and never delete or copy;
// every other record belongs to the one list that holds it. Codes 243-247 are placeholders
// of structured blocks that exist only while a list is built; the list fills in their
// offsets when it is written.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace swf {

class FOutputStream;
class FActionList;

class FActionRecord {
  public:
    constexpr FActionRecord(int code, int size) : code(code), size(size) {}
    virtual constexpr ~FActionRecord() = default;
    // The code byte and, for codes from 0x80 up, u16 size - 3 (payload-free layout).
    virtual void Write(FOutputStream& stream) const;
    // A new heap copy; null for the shared payload-free records.
    virtual FActionRecord* Clone() const = 0;

    int code;  // 0-255, or a placeholder code 243-247
    int size;  // bytes in the output

  protected:
    FActionRecord(const FActionRecord&) = default;
    FActionRecord& operator=(const FActionRecord&) = delete;
};

class FActionSimple final : public FActionRecord {
  public:
    // The shared record of a payload-free code (0-127).
    static FActionRecord* Get(int code);
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return nullptr; }

    explicit constexpr FActionSimple(int code) : FActionRecord(code, 1) {}
};

// The action codes of SWF 1-8 (and the placeholders of structured blocks).
enum ActionCode : int {
    kActionEnd = 0x00,
    // SWF 3
    kActionNextFrame = 0x04,
    kActionPreviousFrame = 0x05,
    kActionPlay = 0x06,
    kActionStop = 0x07,
    kActionToggleQuality = 0x08,
    kActionStopSounds = 0x09,
    // SWF 4
    kActionAdd = 0x0A,
    kActionSubtract = 0x0B,
    kActionMultiply = 0x0C,
    kActionDivide = 0x0D,
    kActionEquals = 0x0E,
    kActionLess = 0x0F,
    kActionAnd = 0x10,
    kActionOr = 0x11,
    kActionNot = 0x12,
    kActionStringEquals = 0x13,
    kActionStringLength = 0x14,
    kActionStringExtract = 0x15,
    kActionPop = 0x17,
    kActionToInteger = 0x18,
    kActionGetVariable = 0x1C,
    kActionSetVariable = 0x1D,
    kActionSetTarget2 = 0x20,
    kActionStringAdd = 0x21,
    kActionGetProperty = 0x22,
    kActionSetProperty = 0x23,
    kActionCloneSprite = 0x24,
    kActionRemoveSprite = 0x25,
    kActionTrace = 0x26,
    kActionStartDrag = 0x27,
    kActionEndDrag = 0x28,
    kActionStringLess = 0x29,
    // SWF 7
    kActionThrow = 0x2A,
    kActionCastOp = 0x2B,
    kActionImplementsOp = 0x2C,
    // Flash Lite's fscommand2
    kActionFSCommand2 = 0x2D,
    // SWF 4
    kActionRandomNumber = 0x30,
    kActionMBStringLength = 0x31,
    kActionCharToAscii = 0x32,
    kActionAsciiToChar = 0x33,
    kActionGetTime = 0x34,
    kActionMBStringExtract = 0x35,
    kActionMBCharToAscii = 0x36,
    kActionMBAsciiToChar = 0x37,
    // SWF 5
    kActionDelete = 0x3A,
    kActionDelete2 = 0x3B,
    kActionDefineLocal = 0x3C,
    kActionCallFunction = 0x3D,
    kActionReturn = 0x3E,
    kActionModulo = 0x3F,
    kActionNewObject = 0x40,
    kActionDefineLocal2 = 0x41,
    kActionInitArray = 0x42,
    kActionInitObject = 0x43,
    kActionTypeOf = 0x44,
    kActionTargetPath = 0x45,
    kActionEnumerate = 0x46,
    kActionAdd2 = 0x47,
    kActionLess2 = 0x48,
    kActionEquals2 = 0x49,
    kActionToNumber = 0x4A,
    kActionToString = 0x4B,
    kActionPushDuplicate = 0x4C,
    kActionStackSwap = 0x4D,
    kActionGetMember = 0x4E,
    kActionSetMember = 0x4F,
    kActionIncrement = 0x50,
    kActionDecrement = 0x51,
    kActionCallMethod = 0x52,
    kActionNewMethod = 0x53,
    // SWF 6
    kActionInstanceOf = 0x54,
    kActionEnumerate2 = 0x55,
    // SWF 5
    kActionBitAnd = 0x60,
    kActionBitOr = 0x61,
    kActionBitXor = 0x62,
    kActionBitLShift = 0x63,
    kActionBitRShift = 0x64,
    kActionBitURShift = 0x65,
    // SWF 6
    kActionStrictEquals = 0x66,
    kActionGreater = 0x67,
    kActionStringGreater = 0x68,
    // SWF 7
    kActionExtends = 0x69,
    // Actions with a length field.
    kActionGotoFrame = 0x81,
    kActionGetURL = 0x83,
    kActionStoreRegister = 0x87,
    kActionConstantPool = 0x88,
    kActionStrictMode = 0x89,
    kActionWaitForFrame = 0x8A,
    kActionSetTarget = 0x8B,
    kActionGotoLabel = 0x8C,
    kActionWaitForFrame2 = 0x8D,
    kActionDefineFunction2 = 0x8E,
    kActionTry = 0x8F,
    kActionWith = 0x94,
    kActionPush = 0x96,
    kActionJump = 0x99,
    kActionGetURL2 = 0x9A,
    kActionDefineFunction = 0x9B,
    kActionIf = 0x9D,
    kActionCall = 0x9E,
    kActionGotoFrame2 = 0x9F,
    // Placeholders of structured blocks.
    kActionPhIf = 243,
    kActionPhElse = 244,
    kActionPhEndIf = 245,
    kActionPhFor = 246,
    kActionPhEndFor = 247,
    // A label of the list's label-resolved records (ActionLabels.h).
    kActionPhLabel = 248,
};

class FActionGotoFrame final : public FActionRecord {
  public:
    explicit FActionGotoFrame(std::uint16_t frame) : FActionRecord(kActionGotoFrame, 5), frame(frame) {}
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionGotoFrame(*this); }
    std::uint16_t frame;
};

class FActionGetURL final : public FActionRecord {
  public:
    FActionGetURL(std::string url, std::string target);
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionGetURL(*this); }
    std::string url, target;
};

class FActionStoreRegister final : public FActionRecord {
  public:
    explicit FActionStoreRegister(std::uint8_t reg) : FActionRecord(kActionStoreRegister, 4), reg(reg) {}
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionStoreRegister(*this); }
    std::uint8_t reg;
};

class FActionConstantPool final : public FActionRecord {
  public:
    explicit FActionConstantPool(std::vector<std::string> strings);
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionConstantPool(*this); }
    std::vector<std::string> strings;
};

class FActionSetTarget final : public FActionRecord {
  public:
    explicit FActionSetTarget(std::string target);
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionSetTarget(*this); }
    std::string target;
};

class FActionGotoLabel final : public FActionRecord {
  public:
    explicit FActionGotoLabel(std::string label);
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionGotoLabel(*this); }
    std::string label;
};

// A value of a push: the SWF push type and the value.
class FPushBase {
  public:
    explicit FPushBase(std::uint8_t type) : type(type) {}
    virtual ~FPushBase() = default;
    // The value bytes, without the type byte.
    virtual void Write(FOutputStream& stream) const = 0;
    virtual std::unique_ptr<FPushBase> Clone() const = 0;
    // Bytes the value adds to its push: type byte and value bytes.
    virtual int Size() const = 0;
    std::uint8_t type;
};

class FPushString final : public FPushBase {
  public:
    explicit FPushString(std::string value) : FPushBase(0), value(std::move(value)) {}
    void Write(FOutputStream& stream) const override;
    std::unique_ptr<FPushBase> Clone() const override { return std::make_unique<FPushString>(*this); }
    int Size() const override { return static_cast<int>(value.size()) + 2; }
    std::string value;
};

class FPushFloat final : public FPushBase {
  public:
    explicit FPushFloat(float value) : FPushBase(1), value(value) {}
    void Write(FOutputStream& stream) const override;
    std::unique_ptr<FPushBase> Clone() const override { return std::make_unique<FPushFloat>(*this); }
    int Size() const override { return 5; }
    float value;
};

// Null (type 2) and undefined (type 3): the type byte alone.
class FPushEmpty final : public FPushBase {
  public:
    explicit FPushEmpty(std::uint8_t type) : FPushBase(type) {}
    void Write(FOutputStream&) const override {}
    std::unique_ptr<FPushBase> Clone() const override { return std::make_unique<FPushEmpty>(*this); }
    int Size() const override { return 1; }
};

// A 64-bit double (type 6): the high 32 bits first, each half little-endian.
class FPushDouble final : public FPushBase {
  public:
    explicit FPushDouble(double value) : FPushBase(6), value(value) {}
    void Write(FOutputStream& stream) const override;
    std::unique_ptr<FPushBase> Clone() const override { return std::make_unique<FPushDouble>(*this); }
    int Size() const override { return 9; }
    double value;
};

class FPushRegister final : public FPushBase {
  public:
    explicit FPushRegister(std::uint8_t reg) : FPushBase(4), reg(reg) {}
    void Write(FOutputStream& stream) const override;
    std::unique_ptr<FPushBase> Clone() const override { return std::make_unique<FPushRegister>(*this); }
    int Size() const override { return 2; }
    std::uint8_t reg;
};

class FPushBool final : public FPushBase {
  public:
    explicit FPushBool(bool value) : FPushBase(5), value(value) {}
    void Write(FOutputStream& stream) const override;
    std::unique_ptr<FPushBase> Clone() const override { return std::make_unique<FPushBool>(*this); }
    int Size() const override { return 2; }
    bool value;
};

class FPushInt final : public FPushBase {
  public:
    explicit FPushInt(std::int32_t value) : FPushBase(7), value(value) {}
    void Write(FOutputStream& stream) const override;
    std::unique_ptr<FPushBase> Clone() const override { return std::make_unique<FPushInt>(*this); }
    int Size() const override { return 5; }
    std::int32_t value;
};

// Constant-pool index: type 8 (one byte) below 256, type 9 (u16) from 256 up.
class FPushPoolIndex final : public FPushBase {
  public:
    FPushPoolIndex(std::uint16_t index, std::uint8_t type) : FPushBase(type), index(index) {}
    void Write(FOutputStream& stream) const override;
    std::unique_ptr<FPushBase> Clone() const override { return std::make_unique<FPushPoolIndex>(*this); }
    int Size() const override { return type == 8 ? 2 : 3; }
    std::uint16_t index;
};

class FActionPush final : public FActionRecord {
  public:
    explicit FActionPush(std::string value);
    explicit FActionPush(const char* value) : FActionPush(std::string(value)) {}
    explicit FActionPush(float value);
    explicit FActionPush(bool value);
    explicit FActionPush(std::int32_t value);
    // A register number (0-255); a separate tag so it is not mistaken for an integer.
    struct Register {
        std::uint8_t number;
    };
    explicit FActionPush(Register reg);
    // Any value: null, undefined, a double, a pool index.
    explicit FActionPush(std::unique_ptr<FPushBase> value);
    FActionPush(const FActionPush& other);

    // Throws ErrorSWF when the payload does not fit the u16 length field.
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionPush(*this); }
    // Moves every value of other to the end of this push; other is left empty (size 3).
    void Append(FActionPush& other);

    std::vector<std::unique_ptr<FPushBase>> values;

  private:
    void AddValue(std::unique_ptr<FPushBase> value);
};

// Offsets of jumps count bytes from the first byte after the jump record.
class FActionJump final : public FActionRecord {
  public:
    explicit FActionJump(std::int16_t offset) : FActionRecord(kActionJump, 5), offset(offset) {}
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionJump(*this); }
    std::int16_t offset;
};

class FActionGetURL2 final : public FActionRecord {
  public:
    // method: 0 none, 1 GET, 2 POST.
    FActionGetURL2(int method, bool loadTarget, bool loadVariables);
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionGetURL2(*this); }
    std::uint8_t flags;
};

class FActionDefineFunction final : public FActionRecord {
  public:
    // signature "name(p1,p2)"; the body is copied.
    FActionDefineFunction(const std::string& signature, const FActionList& body);
    FActionDefineFunction(const FActionDefineFunction& other);
    ~FActionDefineFunction() override;
    // Writes the body with its own list Write (merged pushes, resolved blocks); its strings
    // are expected to have been pooled by the enclosing list. Throws ErrorSWF when the
    // header or the body does not fit its u16 length.
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionDefineFunction(*this); }

    std::string name;
    std::vector<std::string> params;
    std::unique_ptr<FActionList> body;
};

class FActionIf final : public FActionRecord {
  public:
    explicit FActionIf(std::int16_t offset) : FActionRecord(kActionIf, 5), offset(offset) {}
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionIf(*this); }
    std::int16_t offset;
};

class FActionGotoFrame2 final : public FActionRecord {
  public:
    explicit FActionGotoFrame2(bool play) : FActionRecord(kActionGotoFrame2, 4), play(play ? 1 : 0) {}
    // With a scene bias added to the frame number (flag bit 1, then u16 bias).
    FActionGotoFrame2(bool play, std::uint16_t sceneBias)
        : FActionRecord(kActionGotoFrame2, 6), play(play ? 1 : 0), hasBias(true), sceneBias(sceneBias) {}
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionGotoFrame2(*this); }
    std::uint8_t play;
    bool hasBias = false;
    std::uint16_t sceneBias = 0;
};

// An action with a length field (code 0x80 or more) written as given: the code, u16 the
// payload length and the payload (an action no other record writes, or a malformed one).
class FActionRaw final : public FActionRecord {
  public:
    FActionRaw(int code, std::vector<std::uint8_t> payload);
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionRaw(*this); }
    std::vector<std::uint8_t> payload;
};

// Placeholder of if/else: written as (Not,) If or Jump with the offset filled in when the
// list is written. Code 243 with size 6 is if-then (Not, If), 243 with size 5 if-not, 244
// else (Jump).
class FActionIfThenElse : public FActionRecord {
  public:
    FActionIfThenElse(int code, int size) : FActionRecord(code, size) {}
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override;
    std::int16_t offset = 0;
};

class FActionIfThen final : public FActionIfThenElse {
  public:
    FActionIfThen() : FActionIfThenElse(kActionPhIf, 6) {}
};

class FActionIfNot final : public FActionIfThenElse {
  public:
    FActionIfNot() : FActionIfThenElse(kActionPhIf, 5) {}
};

class FActionElse final : public FActionIfThenElse {
  public:
    FActionElse() : FActionIfThenElse(kActionPhElse, 5) {}
};

class FActionEndif final : public FActionRecord {
  public:
    FActionEndif() : FActionRecord(kActionPhEndIf, 0) {}
    void Write(FOutputStream&) const override {}
    FActionRecord* Clone() const override { return new FActionEndif(*this); }
};

// The head of a counting loop; writes nothing.
class FActionFor final : public FActionRecord {
  public:
    FActionFor() : FActionRecord(kActionPhFor, 0) {}
    void Write(FOutputStream&) const override {}
    FActionRecord* Clone() const override { return new FActionFor(*this); }
};

// The end of a counting loop: a jump back to the loop head.
class FActionEndFor final : public FActionRecord {
  public:
    FActionEndFor() : FActionRecord(kActionPhEndFor, 5) {}
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionEndFor(*this); }
    std::int16_t offset = 0;
};

}  // namespace swf
