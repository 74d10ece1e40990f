// Where each kind of imported tag keeps its character references. Every tag is parsed
// through a stream bounded to its own bytes, so a field that runs past the tag throws.

#include "swf/reader/ImportedTags.h"

#include "swf/ErrorSWF.h"
#include "swf/reader/SWFBitstream.h"
#include "swf/reader/SWFReader.h"

namespace swf {

namespace {

std::size_t Here(const SWFBitstream& s) {
    return static_cast<std::size_t>(s.GetPosition());
}

// Records the offset of the u16 id at the stream's position and skips it.
void RefHere(SWFBitstream& s, std::vector<std::size_t>& offsets) {
    s.ByteAlign();
    offsets.push_back(Here(s));
    s.SkipBytes(2);
}

void SkipBits(SWFBitstream& s, std::uint64_t bits) {
    while (bits > 0) {
        int n = bits > 32 ? 32 : static_cast<int>(bits);
        s.ReadBits(n);
        bits -= static_cast<std::uint64_t>(n);
    }
}

// A style array count: a byte, or 255 and a u16 where the format allows the extension.
unsigned StyleCount(SWFBitstream& s, bool extended) {
    unsigned count = s.ReadU8();
    if (extended && count == 0xFF) count = s.ReadU16();
    return count;
}

// One FILLSTYLE: a bitmap fill's id is a reference.
void FillStyleRefs(SWFBitstream& s, bool rgba, std::vector<std::size_t>& offsets) {
    unsigned type = s.ReadU8();
    if (type == 0x00) {
        s.SkipBytes(rgba ? 4 : 3);
    } else if (type == 0x10 || type == 0x12 || type == 0x13) {
        ReadMatrix(s);
        unsigned records = s.ReadU8() & 0x0F;
        s.SkipBytes(records * (1 + (rgba ? 4 : 3)));
        if (type == 0x13) s.SkipBytes(2);
    } else if (type >= 0x40 && type <= 0x43) {
        RefHere(s, offsets);
        ReadMatrix(s);
    } else {
        // The rest of the styles cannot be found: ids patched from here would be guesses.
        throw ErrorSWF(L"Unknown fill style", VEX_WHERE("swf::AnonTag::TranslateFillStyle"));
    }
}

// One MORPHFILLSTYLE (start and end values).
void MorphFillStyleRefs(SWFBitstream& s, std::vector<std::size_t>& offsets) {
    unsigned type = s.ReadU8();
    if (type == 0x00) {
        s.SkipBytes(8);
    } else if (type == 0x10 || type == 0x12 || type == 0x13) {
        ReadMatrix(s);
        s.ByteAlign();
        ReadMatrix(s);
        unsigned records = s.ReadU8();
        s.SkipBytes(std::uint64_t{records} * 10);
        if (type == 0x13) s.SkipBytes(4);
    } else if (type >= 0x40 && type <= 0x43) {
        RefHere(s, offsets);
        ReadMatrix(s);
        s.ByteAlign();
        ReadMatrix(s);
    } else {
        throw ErrorSWF(L"Unknown fill style", VEX_WHERE("swf::AnonTag::TranslateFillStyle"));
    }
}

// The FILTERLIST of a SWF 8 button record.
void SkipFilterList(SWFBitstream& s) {
    unsigned count = s.ReadU8();
    for (unsigned i = 0; i < count; ++i) {
        unsigned id = s.ReadU8();
        switch (id) {
            case 0:
                s.SkipBytes(23);
                break;  // drop shadow
            case 1:
                s.SkipBytes(9);
                break;  // blur
            case 2:
                s.SkipBytes(15);
                break;  // glow
            case 3:
                s.SkipBytes(27);
                break;  // bevel
            case 4:     // gradient glow
            case 7: {   // gradient bevel
                unsigned colors = s.ReadU8();
                s.SkipBytes(colors * 5 + 19);
                break;
            }
            case 5: {  // convolution
                unsigned x = s.ReadU8();
                unsigned y = s.ReadU8();
                s.SkipBytes(8 + 4 * x * y + 5);
                break;
            }
            case 6:
                s.SkipBytes(80);
                break;  // colour matrix
            default:
                throw ErrorSWF(L"Unknown filter", VEX_WHERE("swf::DefineButton2Tag::TranslateCharIDs"));
        }
    }
}

// SOUNDINFO of a button state.
void SkipSoundInfo(SWFBitstream& s) {
    unsigned flags = s.ReadU8();
    if (flags & 0x01) s.SkipBytes(4);
    if (flags & 0x02) s.SkipBytes(4);
    if (flags & 0x04) s.SkipBytes(2);
    if (flags & 0x08) s.SkipBytes(std::uint64_t{s.ReadU8()} * 8);
}

}  // namespace

int ShapeVersion(int code) {
    switch (code) {
        case kTagDefineShape2:
            return 2;
        case kTagDefineShape3:
            return 3;
        case kTagDefineShape4:
            return 4;
        default:
            return 1;
    }
}

int MorphVersion(int code) {
    return code == kTagDefineMorphShape2 ? 2 : 1;
}

int TextVersion(int code) {
    return code == kTagDefineText2 ? 2 : 1;
}

void AnonTag::SkipHeader(SWFBitstream& stream) const {
    stream.SkipBytes(static_cast<std::uint64_t>(headerSize_));
}

void AnonTag::FindCharRefs(std::vector<std::size_t>&) const {}
void AnonTag::FindDepths(std::vector<std::size_t>&) const {}

void AnonTranslateTag::FindCharRefs(std::vector<std::size_t>& offsets) const {
    U16At(headerSize_);
    offsets.push_back(headerSize_);
}

void PlaceObjectTag::FindDepths(std::vector<std::size_t>& offsets) const {
    U16At(headerSize_ + 2);
    offsets.push_back(headerSize_ + 2);
}

void RemoveObjectTag::FindDepths(std::vector<std::size_t>& offsets) const {
    U16At(headerSize_ + 2);
    offsets.push_back(headerSize_ + 2);
}

void RemoveObject2Tag::FindDepths(std::vector<std::size_t>& offsets) const {
    U16At(headerSize_);
    offsets.push_back(headerSize_);
}

namespace {
// PlaceObject2/3 up to the character id: flags, depth and (PlaceObject3) the class name.
struct PlaceFlags {
    unsigned flags;
    std::size_t depth;
};
PlaceFlags ReadPlaceHead(SWFBitstream& s, int code) {
    unsigned flags = s.ReadU8();
    unsigned flags3 = code == kTagPlaceObject3 ? s.ReadU8() : 0;
    std::size_t depth = Here(s);
    s.SkipBytes(2);
    // A class name comes before the character id.
    if ((flags3 & 0x08) || ((flags3 & 0x10) && (flags & 0x02))) s.SkipString();
    return {flags, depth};
}
}  // namespace

void PlaceObject2Tag::FindCharRefs(std::vector<std::size_t>& offsets) const {
    SWFBitstream s(raw_);
    SkipHeader(s);
    PlaceFlags head = ReadPlaceHead(s, code);
    if (head.flags & 0x02) RefHere(s, offsets);
}

void PlaceObject2Tag::FindDepths(std::vector<std::size_t>& offsets) const {
    SWFBitstream s(raw_);
    SkipHeader(s);
    PlaceFlags head = ReadPlaceHead(s, code);
    offsets.push_back(head.depth);
    if (!(head.flags & 0x40)) return;
    if (head.flags & 0x02) s.SkipBytes(2);
    if (head.flags & 0x04) ReadMatrix(s);
    s.ByteAlign();
    if (head.flags & 0x08) {
        FAlphaTransform cx;
        ReadCXForm(s, cx, true);
    }
    s.ByteAlign();
    if (head.flags & 0x10) s.SkipBytes(2);
    if (head.flags & 0x20) s.SkipString();
    RefHere(s, offsets);  // clip depth
}

namespace {
// FILLSTYLEARRAY and LINESTYLEARRAY of a shape of the given version (1 to 4).
void ShapeStyleRefs(SWFBitstream& s, int version, std::vector<std::size_t>& offsets) {
    bool rgba = version >= 3;
    unsigned fills = StyleCount(s, version >= 2);
    for (unsigned i = 0; i < fills; ++i) FillStyleRefs(s, rgba, offsets);
    unsigned lines = StyleCount(s, version >= 2);
    for (unsigned i = 0; i < lines; ++i) {
        s.SkipBytes(2);  // width
        if (version == 4) {
            unsigned f1 = s.ReadU8();
            s.ReadU8();
            if (((f1 >> 4) & 3) == 2) s.SkipBytes(2);  // miter limit
            if (f1 & 0x08)
                FillStyleRefs(s, true, offsets);
            else
                s.SkipBytes(4);
        } else {
            s.SkipBytes(rgba ? 4 : 3);
        }
    }
}
}  // namespace

void DefineShapeTag::FindCharRefs(std::vector<std::size_t>& offsets) const {
    SWFBitstream s(raw_);
    SkipHeader(s);
    s.SkipBytes(2);
    ReadRect(s);
    s.ByteAlign();
    if (version_ == 4) {
        ReadRect(s);
        s.ByteAlign();
        s.ReadU8();
    }
    ShapeStyleRefs(s, version_, offsets);
    // The shape records: a style change with new styles brings further style arrays, whose
    // bitmap fills are references too.
    unsigned bits = s.ReadU8();
    int fillBits = static_cast<int>(bits >> 4);
    int lineBits = static_cast<int>(bits & 15);
    for (;;) {
        if (s.ReadBits(1) == 0) {
            unsigned flags = s.ReadBits(5);
            if (flags == 0) break;  // end of shape
            if (flags & 0x01) {
                int n = static_cast<int>(s.ReadBits(5));
                s.ReadBits(n);
                s.ReadBits(n);
            }
            if (flags & 0x02) s.ReadBits(fillBits);
            if (flags & 0x04) s.ReadBits(fillBits);
            if (flags & 0x08) s.ReadBits(lineBits);
            if (flags & 0x10) {
                s.ByteAlign();
                ShapeStyleRefs(s, version_, offsets);
                bits = s.ReadU8();
                fillBits = static_cast<int>(bits >> 4);
                lineBits = static_cast<int>(bits & 15);
            }
        } else if (s.ReadBits(1)) {  // straight edge
            int n = static_cast<int>(s.ReadBits(4)) + 2;
            if (s.ReadBits(1)) {
                s.ReadBits(n);
                s.ReadBits(n);
            } else {
                s.ReadBits(1);
                s.ReadBits(n);
            }
        } else {  // curved edge
            int n = static_cast<int>(s.ReadBits(4)) + 2;
            for (int i = 0; i < 4; ++i) s.ReadBits(n);
        }
    }
}

void DefineMorphShapeTag::FindCharRefs(std::vector<std::size_t>& offsets) const {
    SWFBitstream s(raw_);
    SkipHeader(s);
    s.SkipBytes(2);
    ReadRect(s);
    s.ByteAlign();
    ReadRect(s);
    s.ByteAlign();
    if (version_ == 2) {
        ReadRect(s);
        s.ByteAlign();
        ReadRect(s);
        s.ByteAlign();
        s.ReadU8();
    }
    s.SkipBytes(4);  // offset of the end edges
    unsigned fills = StyleCount(s, true);
    for (unsigned i = 0; i < fills; ++i) MorphFillStyleRefs(s, offsets);
    unsigned lines = StyleCount(s, true);
    for (unsigned i = 0; i < lines; ++i) {
        s.SkipBytes(4);  // start and end widths
        if (version_ == 2) {
            unsigned f1 = s.ReadU8();
            s.ReadU8();
            if (((f1 >> 4) & 3) == 2) s.SkipBytes(2);
            if (f1 & 0x08)
                MorphFillStyleRefs(s, offsets);
            else
                s.SkipBytes(8);
        } else {
            s.SkipBytes(8);
        }
    }
}

void DefineTextTag::FindCharRefs(std::vector<std::size_t>& offsets) const {
    SWFBitstream s(raw_);
    SkipHeader(s);
    s.SkipBytes(2);
    ReadRect(s);
    s.ByteAlign();
    ReadMatrix(s);
    unsigned glyphBits = s.ReadU8();
    unsigned advanceBits = s.ReadU8();
    // Every record up to the end marker: style fields, a glyph count, the glyph entries. A
    // record without the type bit is a bare glyph record with a 7-bit count.
    for (;;) {
        unsigned first = s.ReadU8();
        if (first == 0) break;
        unsigned glyphs;
        if (first & 0x80) {
            if (first & 0x08) RefHere(s, offsets);
            if (first & 0x04) s.SkipBytes(version_ == 2 ? 4 : 3);
            if (first & 0x01) s.SkipBytes(2);
            if (first & 0x02) s.SkipBytes(2);
            if (first & 0x08) s.SkipBytes(2);
            glyphs = s.ReadU8();
        } else {
            glyphs = first & 0x7F;
        }
        SkipBits(s, std::uint64_t{glyphs} * (glyphBits + advanceBits));
        s.ByteAlign();
    }
}

void DefineButtonTag::FindCharRefs(std::vector<std::size_t>& offsets) const {
    SWFBitstream s(raw_);
    SkipHeader(s);
    s.SkipBytes(2);
    while (s.ReadU8() != 0) {
        RefHere(s, offsets);
        s.SkipBytes(2);  // depth
        ReadMatrix(s);
    }
}

void DefineButton2Tag::FindCharRefs(std::vector<std::size_t>& offsets) const {
    SWFBitstream s(raw_);
    SkipHeader(s);
    s.SkipBytes(2 + 1 + 2);  // id, track-as-menu, action offset
    for (;;) {
        unsigned flags = s.ReadU8();
        if (flags == 0) break;
        RefHere(s, offsets);
        s.SkipBytes(2);  // depth
        ReadMatrix(s);
        s.ByteAlign();
        FAlphaTransform cx;
        ReadCXForm(s, cx, true);
        s.ByteAlign();
        if (flags & 0x10) SkipFilterList(s);
        if (flags & 0x20) s.SkipBytes(1);  // blend mode
    }
}

void DefineButtonSoundTag::FindCharRefs(std::vector<std::size_t>& offsets) const {
    SWFBitstream s(raw_);
    SkipHeader(s);
    RefHere(s, offsets);  // the button
    for (int state = 0; state < 4; ++state) {
        std::size_t at = Here(s);
        if (s.ReadU16() == 0) continue;  // no sound for this state
        offsets.push_back(at);
        SkipSoundInfo(s);
    }
}

void DefineEditTextTag::FindCharRefs(std::vector<std::size_t>& offsets) const {
    SWFBitstream s(raw_);
    SkipHeader(s);
    s.SkipBytes(2);
    ReadRect(s);
    unsigned flags = s.ReadU8();
    s.ReadU8();
    if (flags & 0x01) RefHere(s, offsets);
}

void ExportAssetsTag::FindCharRefs(std::vector<std::size_t>& offsets) const {
    SWFBitstream s(raw_);
    SkipHeader(s);
    unsigned count = s.ReadU16();
    for (unsigned i = 0; i < count; ++i) {
        RefHere(s, offsets);
        s.SkipString();
    }
}

void DefineSpriteTag::FindCharRefs(std::vector<std::size_t>& offsets) const {
    SWFBitstream s(raw_);
    SkipHeader(s);
    s.SkipBytes(4);  // sprite id, frame count
    std::vector<std::size_t> inner;
    while (Here(s) < raw_.size()) {
        std::size_t p = Here(s);
        std::unique_ptr<AnonTag> tag = SWFReader::ReadTag(s, nesting_ + 1);
        if (tag->code == kTagEnd) break;
        inner.clear();
        tag->FindCharRefs(inner);
        for (std::size_t off : inner) offsets.push_back(p + off);
    }
}

}  // namespace swf
