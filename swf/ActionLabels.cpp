/*
 * Writes SWF actions whose contents depend on where labels end up, such as jumps, with blocks, try
 * blocks and function definitions. Sizes are fixed at construction, so a layout can place the
 * actions before the distances are known. Resolve then turns labels into distances, counted from
 * the end of the action, and Write puts out the stored results; it must therefore come after
 * Resolve. Values too large for their field throw an ErrorSWF instead of being cut off.
 */
#include "swf/ActionLabels.h"

#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"

namespace swf {

namespace {

// A block may be 0 to 65535 bytes long. A negative distance means that the end label lies before
// the start, and a plain cast would turn it into a large but plausible size.
std::uint16_t Size16(long distance, const char* where) {
    if (distance < 0 || distance > 0xFFFF)
        throw ErrorSWF(L"Block size does not fit 16 bits", where, __FILE__, __LINE__);
    return static_cast<std::uint16_t>(distance);
}

// The head is one code byte and a 16-bit length that doesn't count the head itself. These three
// bytes are the 3 found in the size sums of the constructors.
void WriteHead(FOutputStream& stream, int code, std::size_t payload, const char* where) {
    if (payload > 0xFFFF) throw ErrorSWF(L"Action too long for the SWF format", where, __FILE__, __LINE__);
    stream.WriteU8(code);
    stream.WriteU16(static_cast<std::uint32_t>(payload));
}

// Each string takes its bytes and a terminator, so the strings ab and c need 3 + 2 = 5.
int StringsSize(const std::vector<std::string>& strings) {
    int n = 0;
    for (const std::string& s : strings) n += static_cast<int>(s.size()) + 1;
    return n;
}

}  // namespace

void FActionBranch::Write(FOutputStream& stream) const {
    WriteHead(stream, code, 2, "swf::FActionBranch::Write");
    stream.WriteS16(offset);
}

void FActionBranch::Resolve(const FActionLayout& layout, long at) {
    // An action of 5 bytes at offset 100 that jumps to a label at 95 gets 95 - 105 = -10. Backward
    // jumps are normal, so this field is signed.
    const long distance = layout.LabelOffset(label) - (at + size);
    if (distance < -32768 || distance > 32767)
        throw ErrorSWF(L"Jump offset does not fit 16 bits", VEX_WHERE("swf::FActionBranch::Resolve"));
    offset = static_cast<std::int16_t>(distance);
}

void FActionWaitForFrame::Write(FOutputStream& stream) const {
    // Only this code carries a frame number, which makes its payload 2 + 1 bytes; the other form
    // holds just the skip count.
    if (code == kActionWaitForFrame) {
        WriteHead(stream, code, 3, "swf::FActionWaitForFrame::Write");
        stream.WriteU16(frame);
    } else {
        WriteHead(stream, code, 1, "swf::FActionWaitForFrame::Write");
    }
    stream.WriteU8(skip);
}

void FActionWaitForFrame::Resolve(const FActionLayout& layout, long at) {
    // The format counts whole actions here, not bytes, so the layout has to count those between
    // the end of this one and the label.
    const int count = layout.ActionsBetween(at + size, layout.LabelOffset(label));
    if (count < 0 || count > 255)
        throw ErrorSWF(L"WaitForFrame skips more than 255 actions",
                       VEX_WHERE("swf::FActionWaitForFrame::Resolve"));
    skip = static_cast<std::uint8_t>(count);
}

void FActionWith::Write(FOutputStream& stream) const {
    WriteHead(stream, code, 2, "swf::FActionWith::Write");
    stream.WriteU16(blockSize);
}

void FActionWith::Resolve(const FActionLayout& layout, long at) {
    blockSize = Size16(layout.LabelOffset(endLabel) - (at + size), "swf::FActionWith::Resolve");
}

// Adds the head, one flag byte with three 16-bit sizes, and the catch target: a register number or
// a terminated name. A variable called e gives 3 + 7 + 2 = 12. The base is initialised before
// blocks, so b is read here before it is moved from.
FActionTry::FActionTry(FTryBlocks b)
    : FActionLabelled(kActionTry, 3 + 7 + (b.catchInRegister ? 1 : static_cast<int>(b.catchName.size()) + 1)),
      blocks(std::move(b)) {}

void FActionTry::Write(FOutputStream& stream) const {
    // Must make the same choice as the constructor, or the bytes written would differ from the
    // size the layout used and later labels would be off.
    const std::size_t target = blocks.catchInRegister ? 1 : blocks.catchName.size() + 1;
    WriteHead(stream, code, 7 + target, "swf::FActionTry::Write");
    stream.WriteU8((blocks.hasCatch ? 1 : 0) | (blocks.hasFinally ? 2 : 0) |
                   (blocks.catchInRegister ? 4 : 0));
    stream.WriteU16(trySize);
    stream.WriteU16(catchSize);
    stream.WriteU16(finallySize);
    if (blocks.catchInRegister)
        stream.WriteU8(blocks.catchRegister);
    else
        stream.WriteString(blocks.catchName);
}

void FActionTry::Resolve(const FActionLayout& layout, long at) {
    const char* where = "swf::FActionTry::Resolve";
    const long catchAt = layout.LabelOffset(blocks.catchLabel);
    const long finallyAt = layout.LabelOffset(blocks.finallyLabel);
    // The blocks lie back to back, so each one ends where the next begins. With the action ending
    // at 12 and labels at 20, 30 and 30, the sizes are 8, 10 and 0; a block that is absent needs
    // its two labels at the same place.
    trySize = Size16(catchAt - (at + size), where);
    catchSize = Size16(finallyAt - catchAt, where);
    finallySize = Size16(layout.LabelOffset(blocks.endLabel) - finallyAt, where);
}

// Sums head, terminated name, parameter count, terminated parameters and body size: a function f
// with parameter a takes 3 + 2 + 2 + 2 + 2 = 11. The base initialiser runs before the moves, so
// name and params are still intact there.
FActionFunction::FActionFunction(std::string name, std::vector<std::string> params, int endLabel)
    : FActionLabelled(kActionDefineFunction,
                      3 + static_cast<int>(name.size()) + 1 + 2 + StringsSize(params) + 2),
      name(std::move(name)),
      params(std::move(params)),
      endLabel(endLabel) {
    // Without this-> the name would mean the constructor's parameter, which has been moved from by
    // now.
    if (this->params.size() > 0xFFFF)
        throw ErrorSWF(L"Too many function parameters", VEX_WHERE("swf::FActionFunction::FActionFunction"));
}

void FActionFunction::Write(FOutputStream& stream) const {
    // The size already includes the three head bytes, which the length field must not count.
    WriteHead(stream, code, size - 3, "swf::FActionFunction::Write");
    stream.WriteString(name);
    stream.WriteU16(static_cast<std::uint32_t>(params.size()));
    for (const std::string& p : params) stream.WriteString(p);
    stream.WriteU16(bodySize);
}

void FActionFunction::Resolve(const FActionLayout& layout, long at) {
    // The body is not part of the action: it begins right after it and runs to the end label.
    bodySize = Size16(layout.LabelOffset(endLabel) - (at + size), "swf::FActionFunction::Resolve");
}

namespace {
int Params2Size(const std::vector<FFunction2Param>& params) {
    int n = 0;
    // Each parameter is a register byte and a terminated name, so x takes 1 + 1 + 1 = 3 bytes.
    for (const FFunction2Param& p : params) n += 1 + static_cast<int>(p.name.size()) + 1;
    return n;
}
}  // namespace

// Compared with the plain function, the sum has one more byte for the register count and two for
// the flags. Any change to the fields in Write must be repeated here, because the layout and the
// length field both rely on this size.
FActionFunction2::FActionFunction2(std::string name, std::uint8_t registerCount, std::uint16_t flags,
                                   std::vector<FFunction2Param> params, int endLabel)
    : FActionLabelled(kActionDefineFunction2,
                      3 + static_cast<int>(name.size()) + 1 + 2 + 1 + 2 + Params2Size(params) + 2),
      name(std::move(name)),
      registerCount(registerCount),
      flags(flags),
      params(std::move(params)),
      endLabel(endLabel) {
    if (this->params.size() > 0xFFFF)
        throw ErrorSWF(L"Too many function parameters", VEX_WHERE("swf::FActionFunction2::FActionFunction2"));
}

void FActionFunction2::Write(FOutputStream& stream) const {
    WriteHead(stream, code, size - 3, "swf::FActionFunction2::Write");
    stream.WriteString(name);
    stream.WriteU16(static_cast<std::uint32_t>(params.size()));
    stream.WriteU8(registerCount);
    stream.WriteU16(flags);
    // The register number comes before the name, in the order a reader of the format expects.
    for (const FFunction2Param& p : params) {
        stream.WriteU8(p.reg);
        stream.WriteString(p.name);
    }
    stream.WriteU16(bodySize);
}

void FActionFunction2::Resolve(const FActionLayout& layout, long at) {
    bodySize = Size16(layout.LabelOffset(endLabel) - (at + size), "swf::FActionFunction2::Resolve");
}

}  // namespace swf
