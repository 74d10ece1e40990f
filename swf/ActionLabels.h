#pragma once
// Action records whose jump offsets, block sizes and skip counts come from labels of their
// list: a label is a record that writes nothing, and the list measures the distances when
// it is written (after pushes are merged and strings pooled, so the sizes are final). A
// function body, a with block and the parts of a try lie in the list itself, between the
// record and its labels, so that any jump may cross them.

#include <cstdint>
#include <string>
#include <vector>

#include "swf/Actions.h"

namespace swf {

// Where the list's labels and records lie once written.
class FActionLayout {
  public:
    virtual ~FActionLayout() = default;
    // Byte offset of the label; throws ErrorSWF for a label that is not in the list.
    virtual long LabelOffset(int label) const = 0;
    // Actions written in [from, to) (byte offsets), for the skip counts of WaitForFrame.
    virtual int ActionsBetween(long from, long to) const = 0;
};

// A record with operands taken from labels; Resolve is given the offset of its first byte.
class FActionLabelled : public FActionRecord {
  public:
    using FActionRecord::FActionRecord;
    virtual void Resolve(const FActionLayout& layout, long at) = 0;
};

class FActionLabel final : public FActionRecord {
  public:
    explicit FActionLabel(int id) : FActionRecord(kActionPhLabel, 0), id(id) {}
    void Write(FOutputStream&) const override {}
    FActionRecord* Clone() const override { return new FActionLabel(*this); }
    int id;
};

// Jump or If to a label.
class FActionBranch final : public FActionLabelled {
  public:
    FActionBranch(int code, int label) : FActionLabelled(code, 5), label(label) {}
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionBranch(*this); }
    void Resolve(const FActionLayout& layout, long at) override;
    int label;
    std::int16_t offset = 0;
};

// WaitForFrame (frame number in the record) or WaitForFrame2 (frame on the stack): skips
// the actions up to the label while the frame is not loaded.
class FActionWaitForFrame final : public FActionLabelled {
  public:
    FActionWaitForFrame(std::uint16_t frame, int label)
        : FActionLabelled(kActionWaitForFrame, 6), frame(frame), label(label) {}
    explicit FActionWaitForFrame(int label) : FActionLabelled(kActionWaitForFrame2, 4), label(label) {}
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionWaitForFrame(*this); }
    void Resolve(const FActionLayout& layout, long at) override;
    std::uint16_t frame = 0;
    int label;
    std::uint8_t skip = 0;
};

// With: the object on the stack is in scope up to the label.
class FActionWith final : public FActionLabelled {
  public:
    explicit FActionWith(int endLabel) : FActionLabelled(kActionWith, 5), endLabel(endLabel) {}
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionWith(*this); }
    void Resolve(const FActionLayout& layout, long at) override;
    int endLabel;
    std::uint16_t blockSize = 0;
};

// Try: the try block runs to catchLabel, the catch block to finallyLabel, the finally block
// to endLabel (an absent block is empty: its two labels are at the same place).
struct FTryBlocks {
    bool hasCatch = false;
    bool hasFinally = false;
    bool catchInRegister = false;
    std::uint8_t catchRegister = 0;
    std::string catchName;
    int catchLabel = 0, finallyLabel = 0, endLabel = 0;
};

class FActionTry final : public FActionLabelled {
  public:
    explicit FActionTry(FTryBlocks blocks);
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionTry(*this); }
    void Resolve(const FActionLayout& layout, long at) override;
    FTryBlocks blocks;
    std::uint16_t trySize = 0, catchSize = 0, finallySize = 0;
};

// DefineFunction whose body is the records up to the label.
class FActionFunction final : public FActionLabelled {
  public:
    FActionFunction(std::string name, std::vector<std::string> params, int endLabel);
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionFunction(*this); }
    void Resolve(const FActionLayout& layout, long at) override;
    std::string name;
    std::vector<std::string> params;
    int endLabel;
    std::uint16_t bodySize = 0;
};

// The flags of DefineFunction2.
enum FFunction2Flag : std::uint16_t {
    kPreloadThis = 0x0001,
    kSuppressThis = 0x0002,
    kPreloadArguments = 0x0004,
    kSuppressArguments = 0x0008,
    kPreloadSuper = 0x0010,
    kSuppressSuper = 0x0020,
    kPreloadRoot = 0x0040,
    kPreloadParent = 0x0080,
    kPreloadGlobal = 0x0100,
};

struct FFunction2Param {
    std::uint8_t reg;  // 0: the parameter is a variable of the activation
    std::string name;
};

// DefineFunction2 whose body is the records up to the label.
class FActionFunction2 final : public FActionLabelled {
  public:
    FActionFunction2(std::string name, std::uint8_t registerCount, std::uint16_t flags,
                     std::vector<FFunction2Param> params, int endLabel);
    void Write(FOutputStream& stream) const override;
    FActionRecord* Clone() const override { return new FActionFunction2(*this); }
    void Resolve(const FActionLayout& layout, long at) override;
    std::string name;
    std::uint8_t registerCount;
    std::uint16_t flags;
    std::vector<FFunction2Param> params;
    int endLabel;
    std::uint16_t bodySize = 0;
};

}  // namespace swf
