// Opening a movie, reading its tags and renumbering the character ids inside them.

#include "platform/ByteOrder.h"
#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"
#include "swf/reader/ImportedTags.h"
#include "swf/reader/SWFReader.h"

namespace swf {

namespace {
bool IsSignature(const std::uint8_t* b) {
    return (b[0] == 'F' || b[0] == 'C') && b[1] == 'W' && b[2] == 'S';
}

}  // namespace

SWFReader::~SWFReader() {
    Close();
}

// Both Open overloads start here, so input refused at the signature leaves no stream and a default
// header, and ReadTag then reports that nothing is open.
void SWFReader::Close() {
    stream_.reset();
    header_ = SWFHeader();
}

int SWFReader::Open(const std::wstring& path) {
    Close();
    std::unique_ptr<ByteSource> file = ByteSource::FromFile(path);
    std::uint8_t head[8];
    // The count is tested first: after a short read part of head is unset, and || keeps
    // IsSignature from looking at it.
    if (file->Read(head, 8) != 8 || !IsSignature(head))
        throw ErrorSWF(L"Not a SWF file", VEX_WHERE("swf::SWFReader::Open"));
    return Start(head, std::move(file));
}

int SWFReader::Open(const std::vector<std::uint8_t>& bytes) {
    Close();
    if (bytes.size() <= 8 || !IsSignature(bytes.data()))
        throw ErrorSWF(L"Not a SWF file", VEX_WHERE("swf::SWFReader::Open"));
    return Start(bytes.data(), std::make_unique<ByteSource>(bytes.data() + 8, bytes.size() - 8));
}

int SWFReader::Start(const std::uint8_t* head, std::unique_ptr<ByteSource> body) {
    // An uncompressed movie of version 8 starts 46 57 53 08, which loads as 0x08535746: Version()
    // takes the top byte, 8, and IsCompressed() the lowest, 'F'.
    header_.signature = byteorder::LoadLE32(head);
    header_.fileLength = byteorder::LoadLE32(head + 4);
    // The first 8 bytes are plain in both forms, so inflating starts with what follows them. From
    // here on the stream's positions and its limit count inflated bytes.
    if (head[0] == 'C') body = std::make_unique<InflatingSource>(std::move(body));
    stream_ = std::make_unique<SWFBitstream>(std::move(body));
    header_.frameSize = ReadRect(*stream_);
    // The rectangle can end inside a byte; ReadU16 aligns first. With 15-bit fields it takes 5 + 4
    // * 15 = 65 bits, so 7 bits of the ninth byte are dropped.
    header_.frameRate = stream_->ReadU16();
    header_.frameCount = stream_->ReadU16();
    return header_.frameCount;
}

std::unique_ptr<AnonTag> SWFReader::ReadTag() {
    if (!stream_) throw ErrorSWF(L"No SWF file open", VEX_WHERE("swf::SWFReader::ReadTag"));
    return ReadTag(*stream_);
}

namespace {

using TagFactory = std::unique_ptr<AnonTag> (*)(int code, std::vector<std::uint8_t>&& raw, int headerSize,
                                                int nesting);

template <class T>
std::unique_ptr<AnonTag> Make(int code, std::vector<std::uint8_t>&& raw, int headerSize, int nesting) {
    return std::make_unique<T>(code, std::move(raw), headerSize, nesting);
}

// The tags whose character references the import renumbers, by the class that knows where
// they lie. Every other tag is a plain AnonTag.
struct ImportedKind {
    TagCode code;
    TagFactory make;
};
constexpr ImportedKind kImportedKinds[] = {
    {kTagDefineShape, Make<DefineShapeTag>},
    {kTagDefineShape2, Make<DefineShapeTag>},
    {kTagDefineShape3, Make<DefineShapeTag>},
    {kTagDefineShape4, Make<DefineShapeTag>},
    {kTagDefineMorphShape, Make<DefineMorphShapeTag>},
    {kTagDefineMorphShape2, Make<DefineMorphShapeTag>},
    {kTagDefineText, Make<DefineTextTag>},
    {kTagDefineText2, Make<DefineTextTag>},
    {kTagPlaceObject, Make<PlaceObjectTag>},
    {kTagRemoveObject, Make<RemoveObjectTag>},
    {kTagPlaceObject2, Make<PlaceObject2Tag>},
    {kTagPlaceObject3, Make<PlaceObject3Tag>},
    {kTagRemoveObject2, Make<RemoveObject2Tag>},
    {kTagDefineButton, Make<DefineButtonTag>},
    {kTagDefineButton2, Make<DefineButton2Tag>},
    {kTagDefineButtonSound, Make<DefineButtonSoundTag>},
    {kTagDefineEditText, Make<DefineEditTextTag>},
    {kTagDefineSprite, Make<DefineSpriteTag>},
    {kTagExportAssets, Make<ExportAssetsTag>},
    {kTagDefineFontInfo, Make<DefineFontInfoTag>},
    {kTagDefineFontInfo2, Make<DefineFontInfo2Tag>},
    {kTagVideoFrame, Make<VideoFrameTag>},
    // The first u16 after the header names the character the tag is about.
    {kTagStartSound, Make<AnonTranslateTag>},
    {kTagDefineButtonCxform, Make<AnonTranslateTag>},
    {kTagDoInitAction, Make<AnonTranslateTag>},
    {kTagDefineFontAlignZones, Make<AnonTranslateTag>},
    {kTagCSMTextSettings, Make<AnonTranslateTag>},
    {kTagDefineScalingGrid, Make<AnonTranslateTag>},
    {kTagDefineFontName, Make<AnonTranslateTag>},
};

// A code that is not in the table still gets a factory, so such a tag is kept as raw bytes and
// does not fail.
TagFactory FactoryOf(int code) {
    for (const ImportedKind& kind : kImportedKinds)
        if (kind.code == code) return kind.make;
    return Make<AnonTag>;
}

}  // namespace

std::unique_ptr<AnonTag> SWFReader::ReadTag(SWFBitstream& stream, int nesting) {
    // Depth 16 passes and 17 throws, before a byte is read.
    if (nesting > kMaxSpriteNesting)
        throw ErrorSWF(L"Sprites nested too deeply", VEX_WHERE("swf::SWFReader::ReadTag"));
    const std::uint16_t head = stream.ReadU16();
    // The upper 10 bits are the code, the lower 6 the length: 0x0043 is code 1 with 3 bytes of
    // body.
    const int code = head >> 6;
    std::uint32_t length = head & 0x3F;
    std::vector<std::uint8_t> raw;
    // The header bytes are kept ahead of the body, so Write can send out the tag in one piece and
    // offsets into it count from the header.
    byteorder::AppendLE16(raw, head);
    if (length == 0x3F) {
        length = stream.ReadU32();
        byteorder::AppendLE32(raw, length);
    }
    // Both checks come before the body is read, so a false length fails before memory is taken for
    // it.
    if (length > kMaxTagBytes) throw ErrorSWF(L"SWF tag too large", VEX_WHERE("swf::SWFReader::ReadTag"));
    stream.CheckFits(length);
    // Measured while raw holds the header alone: 2 bytes, or 6 with the long length.
    const int headerSize = static_cast<int>(raw.size());
    stream.AppendBytes(raw, length);
    return FactoryOf(code)(code, std::move(raw), headerSize, nesting);
}

void AnonTag::Write(FOutputStream& stream) {
    stream.AddDataRef(raw_.data(), raw_.size());
}

std::uint16_t AnonTag::U16At(std::size_t offset) const {
    // Subtracting avoids the wrap that offset + 2 could have. In a tag of 10 bytes offset 8
    // passes, while 9 leaves one byte and throws.
    if (offset > raw_.size() || raw_.size() - offset < 2)
        throw ErrorSWF(L"Unexpected end of SWF tag", VEX_WHERE("swf::AnonTag::U16At"));
    return byteorder::LoadLE16(raw_.data() + offset);
}

void AnonTag::SetU16At(std::size_t offset, std::uint16_t value) {
    U16At(offset);  // bounds
    byteorder::StoreLE16(raw_.data() + offset, value);
}

// Looks up the id that stands at offset now and leaves 0xFFFF as it is. Patch an offset only once:
// a second call would take the new id for an old one.
void AnonTag::TranslateCharID(const CharIdMap& ids, std::size_t offset) {
    std::uint16_t old = U16At(offset);
    if (old == 0xFFFF) return;
    auto it = ids.find(old);
    if (it == ids.end()) throw ErrorSWF(L"Character not defined", VEX_WHERE("swf::AnonTag::TranslateCharID"));
    SetU16At(offset, it->second);
}

void AnonTag::TranslateCharIDs(const CharIdMap& ids) {
    std::vector<std::size_t> offsets;
    FindCharRefs(offsets);
    // All or nothing: check every reference before patching any.
    for (std::size_t offset : offsets) {
        // U16At also throws for an offset outside the tag, so that failure too comes before any
        // patch.
        std::uint16_t old = U16At(offset);
        if (old != 0xFFFF && !ids.count(old))
            throw ErrorSWF(L"Character not defined", VEX_WHERE("swf::AnonTag::TranslateCharID"));
    }
    for (std::size_t offset : offsets) TranslateCharID(ids, offset);
}

void AnonTag::Rebuild(int newCode, const std::vector<std::uint8_t>& body) {
    FOutputStream head;
    head.WriteTagHeader(newCode, body.size(), headerSize_ == 6);
    std::vector<std::uint8_t> raw = head.Bytes();
    raw.insert(raw.end(), body.begin(), body.end());
    // Measured from the bytes written, as the new header may differ in form from the old one.
    // Offsets found before this call no longer hold.
    headerSize_ = static_cast<int>(head.Bytes().size());
    raw_ = std::move(raw);
    code = newCode;
}

}  // namespace swf
