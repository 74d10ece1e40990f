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

// Action codes used by the emitters.
enum ActionCode : int {
    kActionEnd = 0x00,
    kActionNextFrame = 0x04,
    kActionPreviousFrame = 0x05,
    kActionPlay = 0x06,
    kActionStop = 0x07,
    kActionAdd = 0x0A,
    kActionSubtract = 0x0B,
    kActionMultiply = 0x0C,
    kActionDivide = 0x0D,
    kActionEquals = 0x0E,
    kActionLess = 0x0F,
    kActionAnd = 0x10,
    kActionNot = 0x12,
    kActionPop = 0x17,
    kActionToInteger = 0x18,
    kActionGetVariable = 0x1C,
    kActionSetVariable = 0x1D,
    kActionStringAdd = 0x21,
    kActionGetProperty = 0x22,
    kActionSetProperty = 0x23,
    kActionGetTime = 0x34,
    kActionCallFunction = 0x3D,
    kActionReturn = 0x3E,
    kActionModulo = 0x3F,
    kActionNewObject = 0x40,
    kActionInitArray = 0x42,
    kActionPushDuplicate = 0x4C,
    kActionStackSwap = 0x4D,
    kActionGetMember = 0x4E,
    kActionIncrement = 0x50,
    kActionCallMethod = 0x52,
    kActionGreater = 0x67,
    kActionGotoFrame = 0x81,
    kActionGetURL = 0x83,
    kActionStoreRegister = 0x87,
    kActionConstantPool = 0x88,
    kActionSetTarget = 0x8B,
    kActionGotoLabel = 0x8C,
    kActionPush = 0x96,
    kActionJump = 0x99,
    kActionGetURL2 = 0x9A,
    kActionDefineFunction = 0x9B,
    kActionIf = 0x9D,
    kActionGotoFrame2 = 0x9F,
    // Placeholders of structured blocks.
    kActionPhIf = 243,
    kActionPhElse = 244,
    kActionPhEndIf = 245,
    kActionPhFor = 246,
    kActionPhEndFor = 247,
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
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionGotoFrame2(*this); }
    std::uint8_t play;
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
