#include "swf/Tag.h"

#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"

namespace swf {

void FTag::Write(FOutputStream& stream) {
    stream.WriteEmptyTag(code);
}

void FTag::WriteTag(FOutputStream& stream, FOutputStream& body) const {
    stream.WriteTag(code, body);
}

void FTag::WriteLongTag(FOutputStream& stream, FOutputStream& body) const {
    stream.WriteLongTag(code, body);
}

void FDefTag::WriteTag(FOutputStream& stream, FOutputStream& body) const {
    stream.WriteTagHeader(code, body.GetLength() + 2);
    stream.WriteU16(id);
    stream.Append(body);
}

void FDefTag::WriteLongTag(FOutputStream& stream, FOutputStream& body) const {
    const std::size_t length = body.GetLength() + 2;
    if (length > 0xFFFFFFFFu)
        throw ErrorSWF(L"Tag too long for the SWF format", VEX_WHERE("swf::FDefTag::WriteLongTag"));
    stream.WriteU16((static_cast<std::uint32_t>(code) << 6) + 63);
    stream.WriteU32(static_cast<std::uint32_t>(length));
    stream.WriteU16(id);
    stream.Append(body);
}

void FTagDoAction::Write(FOutputStream& stream) {
    FOutputStream body;
    actions.Write(body);
    body.WriteU8(kActionEnd);
    FTag::WriteTag(stream, body);
}

void FTagRemoveObject::Write(FOutputStream& stream) {
    FOutputStream body;
    body.WriteU16(depth);
    FTag::WriteTag(stream, body);
}

void FTagFrameLabel::Write(FOutputStream& stream) {
    FOutputStream body;
    body.WriteString(label);
    if (namedAnchor) body.WriteU8(1);
    FTag::WriteTag(stream, body);
}

void FTagFileAttributes::Write(FOutputStream& stream) {
    FOutputStream body;
    body.WriteU32Bits(flags);
    FTag::WriteTag(stream, body);
}

}  // namespace swf
