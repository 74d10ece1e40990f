/*
 * Frames tag bodies with their code and length. A concrete tag fills a local stream and hands it
 * to one of the inherited helpers, which writes the header into the parent stream before the body.
 * Character definitions go through the FDefTag helpers, which slip the id in between.
 */
#include "swf/Tag.h"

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
    // The 2 extra bytes are the id written next. It is read only now, so it must be assigned
    // before the tag is written.
    stream.WriteTagHeader(code, body.GetLength() + 2);
    stream.WriteU16(id);
    stream.Append(body);
}

void FDefTag::WriteLongTag(FOutputStream& stream, FOutputStream& body) const {
    stream.WriteTagHeader(code, body.GetLength() + 2, true);
    stream.WriteU16(id);
    stream.Append(body);
}

void FTagDoAction::Write(FOutputStream& stream) {
    FOutputStream body;
    actions.Write(body);
    // The end marker goes into the body, not into actions, so writing the tag twice gives the same
    // bytes.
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
    // The byte is present only for a named anchor; a plain label ends with its string.
    if (namedAnchor) body.WriteU8(1);
    FTag::WriteTag(stream, body);
}

void FTagFileAttributes::Write(FOutputStream& stream) {
    FOutputStream body;
    body.WriteU32Bits(flags);
    FTag::WriteTag(stream, body);
}

}  // namespace swf
