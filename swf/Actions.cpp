/*
 * Serialises action records as SWF bytes: a code byte and, for codes from 0x80 up, a u16 payload
 * length and the payload. Constructors of string, pool and push records work out size in advance,
 * counting the 3 header bytes, while their Write methods measure the payload afresh and pass it to
 * WriteHeader, which enforces the 65,535-byte limit. Pushes and function definitions are first
 * assembled in scratch streams, because their lengths precede data not yet written. Block
 * placeholders emit real jumps, so their offsets must be set before Write runs.
 */
#include "swf/Actions.h"

#include <array>
#include <bit>
#include <utility>

#include "swf/ActionList.h"
#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"

namespace swf {

namespace {

template <std::size_t... I>
constexpr std::array<FActionSimple, sizeof...(I)> MakeSimpleTable(std::index_sequence<I...>) {
    return {FActionSimple(static_cast<int>(I))...};
}

// The shared payload-free records, constant-initialised: they exist before any code runs.
constinit std::array<FActionSimple, 128> simpleTable = MakeSimpleTable(std::make_index_sequence<128>());

// The limit is checked before the first byte goes out, so a throw here leaves nothing of the
// record in the stream.
void WriteHeader(FOutputStream& stream, int code, std::size_t payload, const char* where) {
    if (payload > 0xFFFF) throw ErrorSWF(L"Action too long for the SWF format", where, __FILE__, __LINE__);
    stream.WriteU8(code);
    stream.WriteU16(static_cast<std::uint32_t>(payload));
}

}  // namespace

void FActionRecord::Write(FOutputStream& stream) const {
    stream.WriteU8(code);
    // The length field excludes the code byte and itself, hence size - 3: a size of 3 writes
    // length 0, a size of 1 writes the code alone.
    if (size > 2) stream.WriteU16(size - 3);
}

// Accepts any code from 0 to 127, named in ActionCode or not. The pointer leads to a mutable
// record shared by all users, so changing its fields would affect every list pointing at it.
FActionRecord* FActionSimple::Get(int code) {
    if (code < 0 || code >= 128)
        throw ErrorSWF(L"Not a payload-free action code", VEX_WHERE("swf::FActionSimple::Get"));
    return &simpleTable[code];
}

void FActionSimple::Write(FOutputStream& stream) const {
    stream.WriteU8(code);
}

void FActionGotoFrame::Write(FOutputStream& stream) const {
    WriteHeader(stream, code, 2, "swf::FActionGotoFrame::Write");
    stream.WriteU16(frame);
}

// The 5 is code, length field and two string terminators: a 5-character url and a 5-character
// target give size 15. The base is initialised first, so the lengths are read before the strings
// are moved away.
FActionGetURL::FActionGetURL(std::string url, std::string target)
    : FActionRecord(kActionGetURL, static_cast<int>(url.size() + target.size() + 5)),
      url(std::move(url)),
      target(std::move(target)) {}

void FActionGetURL::Write(FOutputStream& stream) const {
    WriteHeader(stream, code, url.size() + target.size() + 2, "swf::FActionGetURL::Write");
    stream.WriteString(url);
    stream.WriteString(target);
}

void FActionStoreRegister::Write(FOutputStream& stream) const {
    WriteHeader(stream, code, 1, "swf::FActionStoreRegister::Write");
    stream.WriteU8(reg);
}

namespace {
// Two bytes for the count plus each string with its terminator: "a" and "bc" give 2 + 2 + 3 = 7,
// and so a record size of 10.
std::size_t PoolPayload(const std::vector<std::string>& strings) {
    std::size_t n = 2;
    for (const std::string& s : strings) n += s.size() + 1;
    return n;
}
}  // namespace

FActionConstantPool::FActionConstantPool(std::vector<std::string> strings)
    : FActionRecord(kActionConstantPool, static_cast<int>(3 + PoolPayload(strings))),
      strings(std::move(strings)) {}

void FActionConstantPool::Write(FOutputStream& stream) const {
    // WriteHeader would also reject this many strings, as each takes at least one byte; checking
    // the count first gives a more exact message.
    if (strings.size() > 0xFFFF)
        throw ErrorSWF(L"Too many strings for the constant pool",
                       VEX_WHERE("swf::FActionConstantPool::Write"));
    WriteHeader(stream, code, PoolPayload(strings), "swf::FActionConstantPool::Write");
    stream.WriteU16(static_cast<std::uint32_t>(strings.size()));
    for (const std::string& s : strings) stream.WriteString(s);
}

// Code, length field and terminator make the 4, so a target of 5 characters gives size 9 and a
// payload of 6.
FActionSetTarget::FActionSetTarget(std::string target)
    : FActionRecord(kActionSetTarget, static_cast<int>(target.size() + 4)), target(std::move(target)) {}

void FActionSetTarget::Write(FOutputStream& stream) const {
    WriteHeader(stream, code, target.size() + 1, "swf::FActionSetTarget::Write");
    stream.WriteString(target);
}

FActionGotoLabel::FActionGotoLabel(std::string label)
    : FActionRecord(kActionGotoLabel, static_cast<int>(label.size() + 4)), label(std::move(label)) {}

void FActionGotoLabel::Write(FOutputStream& stream) const {
    WriteHeader(stream, code, label.size() + 1, "swf::FActionGotoLabel::Write");
    stream.WriteString(label);
}

void FPushString::Write(FOutputStream& stream) const {
    stream.WriteString(value);
}
void FPushFloat::Write(FOutputStream& stream) const {
    stream.WriteU32(std::bit_cast<std::uint32_t>(value));
}
// 1.0 has the bits 0x3FF0000000000000, so 0x3FF00000 is written first and 0 second; a plain
// little-endian 64-bit write would swap the halves.
void FPushDouble::Write(FOutputStream& stream) const {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    stream.WriteU32(static_cast<std::uint32_t>(bits >> 32));
    stream.WriteU32(static_cast<std::uint32_t>(bits));
}
void FPushRegister::Write(FOutputStream& stream) const {
    stream.WriteU8(reg);
}
void FPushBool::Write(FOutputStream& stream) const {
    stream.WriteU8(value ? 1 : 0);
}
void FPushInt::Write(FOutputStream& stream) const {
    stream.WriteU32(static_cast<std::uint32_t>(value));
}

// Size() tests type the same way, so both must change together. Whoever creates the value chooses
// type 8 or 9 to suit the index; it is not derived here.
void FPushPoolIndex::Write(FOutputStream& stream) const {
    if (type == 8)
        stream.WriteU8(index);
    else
        stream.WriteU16(index);
}

// Starts from the 3 header bytes and lets AddValue count the value: "ab" adds type byte, two
// characters and terminator, giving size 7.
FActionPush::FActionPush(std::string value) : FActionRecord(kActionPush, 3) {
    AddValue(std::make_unique<FPushString>(std::move(value)));
}
FActionPush::FActionPush(float value) : FActionRecord(kActionPush, 3) {
    AddValue(std::make_unique<FPushFloat>(value));
}
FActionPush::FActionPush(bool value) : FActionRecord(kActionPush, 3) {
    AddValue(std::make_unique<FPushBool>(value));
}
FActionPush::FActionPush(std::int32_t value) : FActionRecord(kActionPush, 3) {
    AddValue(std::make_unique<FPushInt>(value));
}
FActionPush::FActionPush(Register reg) : FActionRecord(kActionPush, 3) {
    AddValue(std::make_unique<FPushRegister>(reg.number));
}

FActionPush::FActionPush(std::unique_ptr<FPushBase> value) : FActionRecord(kActionPush, 3) {
    AddValue(std::move(value));
}

// The base copy already brings the full size, so the clones go straight into values; AddValue
// would count them twice.
FActionPush::FActionPush(const FActionPush& other) : FActionRecord(other) {
    values.reserve(other.values.size());
    for (const auto& v : other.values) values.push_back(v->Clone());
}

void FActionPush::AddValue(std::unique_ptr<FPushBase> value) {
    // Size must be read before the move on the next line, which leaves value null.
    size += value->Size();
    values.push_back(std::move(value));
}

// The other push's header disappears in the merge: sizes 7 and 8 become 12. other must be a
// different push, since the loop grows this vector while reading the other one. The payload limit
// is not checked until Write.
void FActionPush::Append(FActionPush& other) {
    for (auto& v : other.values) values.push_back(std::move(v));
    size += other.size - 3;
    // The moved-from pointers are null and Write would dereference them, so they are dropped.
    other.values.clear();
    other.size = 3;
}

// The length comes from the bytes gathered in payload, not from size, and an oversized push throws
// before stream is touched.
void FActionPush::Write(FOutputStream& stream) const {
    FOutputStream payload;
    for (const auto& v : values) {
        payload.WriteU8(v->type);
        v->Write(payload);
    }
    WriteHeader(stream, code, payload.GetLength(), "swf::FActionPush::Write");
    stream.Append(payload);
}

void FActionJump::Write(FOutputStream& stream) const {
    WriteHeader(stream, code, 2, "swf::FActionJump::Write");
    stream.WriteS16(offset);
}

// Only the low two bits of method are kept. Method 2 with loadVariables gives 0x82, method 1 with
// loadTarget 0x41.
FActionGetURL2::FActionGetURL2(int method, bool loadTarget, bool loadVariables)
    : FActionRecord(kActionGetURL2, 4),
      // As players read the byte: the method in the low bits, then 0x40 and 0x80.
      flags(static_cast<std::uint8_t>((method & 3) | (loadTarget ? 0x40 : 0) | (loadVariables ? 0x80 : 0))) {}

void FActionGetURL2::Write(FOutputStream& stream) const {
    WriteHeader(stream, code, 1, "swf::FActionGetURL2::Write");
    stream.WriteU8(flags);
}

// "f(a,b)" gives name "f" and parameters "a" and "b". Without "(" the whole signature is the name;
// without ")" the parameters run to the end of the text. Spaces are kept, so "f(a, b)" names its
// second parameter " b".
FActionDefineFunction::FActionDefineFunction(const std::string& signature, const FActionList& body)
    : FActionRecord(kActionDefineFunction, 1), body(std::make_unique<FActionList>(body)) {
    const std::size_t open = signature.find('(');
    if (open == std::string::npos) {
        name = signature;
        return;
    }
    name = signature.substr(0, open);
    const std::size_t close = signature.find(')', open + 1);
    const std::string text =
        signature.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    // The loop below pushes at least one piece, so without this return "f()" would get one
    // parameter with an empty name.
    if (text.empty()) return;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        params.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

// The body is duplicated, so original and clone each own a separate list.
FActionDefineFunction::FActionDefineFunction(const FActionDefineFunction& other)
    : FActionRecord(other),
      name(other.name),
      params(other.params),
      body(std::make_unique<FActionList>(*other.body)) {}

// Defined here because destroying the unique_ptr needs the complete FActionList, which the header
// only forward-declares.
FActionDefineFunction::~FActionDefineFunction() = default;

// The record's length field covers name, parameters and body length, but not the body, which
// follows the record. For "f(a)" with a 10-byte body the header is 2 + 2 + 2 + 2 = 8 bytes, so 3 +
// 8 + 10 = 21 bytes are written. Both parts are built before stream is touched.
void FActionDefineFunction::Write(FOutputStream& stream) const {
    if (params.size() > 0xFFFF)
        throw ErrorSWF(L"Too many function parameters", VEX_WHERE("swf::FActionDefineFunction::Write"));
    FOutputStream header;
    header.WriteString(name);
    header.WriteU16(static_cast<std::uint32_t>(params.size()));
    for (const std::string& p : params) header.WriteString(p);
    FOutputStream bodyStream;
    body->Write(bodyStream);
    if (bodyStream.GetLength() > 0xFFFF)
        throw ErrorSWF(L"Function body too long for the SWF format",
                       VEX_WHERE("swf::FActionDefineFunction::Write"));
    header.WriteU16(static_cast<std::uint32_t>(bodyStream.GetLength()));
    WriteHeader(stream, code, header.GetLength(), "swf::FActionDefineFunction::Write");
    stream.Append(header);
    stream.Append(bodyStream);
}

void FActionIf::Write(FOutputStream& stream) const {
    WriteHeader(stream, code, 2, "swf::FActionIf::Write");
    stream.WriteS16(offset);
}

void FActionGotoFrame2::Write(FOutputStream& stream) const {
    WriteHeader(stream, code, hasBias ? 3 : 1, "swf::FActionGotoFrame2::Write");
    // Bit 0 is play, bit 1 announces the bias: playing with a bias writes 3 and then the u16, a
    // payload of 3 bytes.
    stream.WriteU8(play | (hasBias ? 2 : 0));
    if (hasBias) stream.WriteU16(sceneBias);
}

FActionRaw::FActionRaw(int code, std::vector<std::uint8_t> payload)
    : FActionRecord(code, static_cast<int>(3 + payload.size())), payload(std::move(payload)) {
    // Codes below 0x80 have no length field, and codes above 0xFF do not fit the code byte.
    if (code < 0x80 || code > 0xFF)
        throw ErrorSWF(L"Not an action code with a length field", VEX_WHERE("swf::FActionRaw::FActionRaw"));
}

void FActionRaw::Write(FOutputStream& stream) const {
    WriteHeader(stream, code, payload.size(), "swf::FActionRaw::Write");
    for (std::uint8_t b : payload) stream.WriteU8(b);
}

// If jumps when its condition is true, so an if-then block needs Not in front to skip its body on
// a false condition. That extra byte makes size 6 instead of 5, and size is what tells the two
// forms apart here.
void FActionIfThenElse::Write(FOutputStream& stream) const {
    if (code == kActionPhIf && size == 6) stream.WriteU8(kActionNot);
    stream.WriteU8(code == kActionPhIf ? kActionIf : kActionJump);
    stream.WriteU16(2);
    stream.WriteS16(offset);
}

// Clones of the derived if and else types come back as this base type; code and size carry all
// that Write needs.
FActionRecord* FActionIfThenElse::Clone() const {
    auto* copy = new FActionIfThenElse(code, size);
    copy->offset = offset;
    return copy;
}

// Writes exactly the 5 bytes the constructor declares as size; the placeholder code itself never
// reaches the output.
void FActionEndFor::Write(FOutputStream& stream) const {
    stream.WriteU8(kActionJump);
    stream.WriteU16(2);
    stream.WriteS16(offset);
}

}  // namespace swf
