// Opening a movie, reading its tags and renumbering the character ids inside them.

#include <algorithm>
#include <cstring>

#include "support/StringConvert.h"
#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"
#include "swf/reader/ImportedTags.h"
#include "swf/reader/SWFReader.h"

namespace swf {

namespace {
bool IsSignature(const std::uint8_t* b) {
    return (b[0] == 'F' || b[0] == 'C') && b[1] == 'W' && b[2] == 'S';
}

std::uint32_t LittleEndian32(const std::uint8_t* b) {
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
           (std::uint32_t{b[3]} << 24);
}
}  // namespace

SWFReader::~SWFReader() {
    Close();
}

void SWFReader::Close() {
    stream_.reset();  // before the file it reads
    file_.reset();
    header_ = SWFHeader();
}

int SWFReader::Open(const std::wstring& path) {
    Close();
    file_.reset(std::fopen(WideToUtf8(path).c_str(), "rb"));
    if (!file_) throw ErrorSWF(L"File not found", VEX_WHERE("swf::SWFReader::Open"));
    std::uint8_t head[8];
    if (std::fread(head, 1, 8, file_.get()) != 8 || !IsSignature(head))
        throw ErrorSWF(L"Not a SWF file", VEX_WHERE("swf::SWFReader::Open"));
    header_.signature = LittleEndian32(head);
    header_.fileLength = LittleEndian32(head + 4);
    if (head[0] == 'C')
        stream_ = std::make_unique<SWFZFileBitstream>(file_.get());
    else
        stream_ = std::make_unique<SWFFileBitstream>(file_.get());
    return ReadHeaderFields();
}

int SWFReader::Open(const std::vector<std::uint8_t>& bytes) {
    Close();
    if (bytes.size() <= 8 || !IsSignature(bytes.data()))
        throw ErrorSWF(L"Not a SWF file", VEX_WHERE("swf::SWFReader::Open"));
    header_.signature = LittleEndian32(bytes.data());
    header_.fileLength = LittleEndian32(bytes.data() + 4);
    if (bytes[0] == 'C')
        stream_ = std::make_unique<SWFZMemBitstream>(bytes.data() + 8, bytes.size() - 8);
    else
        stream_ = std::make_unique<SWFMemBitstream>(bytes.data() + 8, bytes.size() - 8);
    return ReadHeaderFields();
}

int SWFReader::ReadHeaderFields() {
    header_.frameSize = ReadRect(*stream_);
    header_.frameRate = stream_->ReadU16();
    header_.frameCount = stream_->ReadU16();
    return header_.frameCount;
}

std::unique_ptr<AnonTag> SWFReader::ReadTag() {
    if (!stream_) throw ErrorSWF(L"No SWF file open", VEX_WHERE("swf::SWFReader::ReadTag"));
    return ReadTag(*stream_);
}

std::unique_ptr<AnonTag> SWFReader::ReadTag(SWFBitstream& stream, int nesting) {
    if (nesting > kMaxSpriteNesting)
        throw ErrorSWF(L"Sprites nested too deeply", VEX_WHERE("swf::SWFReader::ReadTag"));
    std::uint16_t head = stream.ReadU16();
    int code = head >> 6;
    std::uint32_t length = head & 0x3F;
    std::vector<std::uint8_t> raw{static_cast<std::uint8_t>(head), static_cast<std::uint8_t>(head >> 8)};
    if (length == 0x3F) {
        length = stream.ReadU32();
        for (int i = 0; i < 4; ++i) raw.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    }
    if (length > kMaxTagBytes) throw ErrorSWF(L"SWF tag too large", VEX_WHERE("swf::SWFReader::ReadTag"));
    int headerSize = static_cast<int>(raw.size());
    stream.AppendBytes(raw, length);

    switch (code) {
        case 2:
            return std::make_unique<DefineShapeTag>(code, std::move(raw), headerSize, nesting, 1);
        case 22:
            return std::make_unique<DefineShapeTag>(code, std::move(raw), headerSize, nesting, 2);
        case 32:
            return std::make_unique<DefineShapeTag>(code, std::move(raw), headerSize, nesting, 3);
        case 83:
            return std::make_unique<DefineShapeTag>(code, std::move(raw), headerSize, nesting, 4);
        case 46:
            return std::make_unique<DefineMorphShapeTag>(code, std::move(raw), headerSize, nesting, 1);
        case 84:
            return std::make_unique<DefineMorphShapeTag>(code, std::move(raw), headerSize, nesting, 2);
        case 4:
            return std::make_unique<PlaceObjectTag>(code, std::move(raw), headerSize, nesting);
        case 5:
            return std::make_unique<RemoveObjectTag>(code, std::move(raw), headerSize, nesting);
        case 7:
            return std::make_unique<DefineButtonTag>(code, std::move(raw), headerSize, nesting);
        case 11:
            return std::make_unique<DefineTextTag>(code, std::move(raw), headerSize, nesting, 1);
        case 33:
            return std::make_unique<DefineTextTag>(code, std::move(raw), headerSize, nesting, 2);
        case 13:
            return std::make_unique<DefineFontInfoTag>(code, std::move(raw), headerSize, nesting);
        case 17:
            return std::make_unique<DefineButtonSoundTag>(code, std::move(raw), headerSize, nesting);
        case 26:
            return std::make_unique<PlaceObject2Tag>(code, std::move(raw), headerSize, nesting);
        case 28:
            return std::make_unique<RemoveObject2Tag>(code, std::move(raw), headerSize, nesting);
        case 34:
            return std::make_unique<DefineButton2Tag>(code, std::move(raw), headerSize, nesting);
        case 37:
            return std::make_unique<DefineEditTextTag>(code, std::move(raw), headerSize, nesting);
        case 39:
            return std::make_unique<DefineSpriteTag>(code, std::move(raw), headerSize, nesting);
        case 56:
            return std::make_unique<ExportAssetsTag>(code, std::move(raw), headerSize, nesting);
        case 61:
            return std::make_unique<VideoFrameTag>(code, std::move(raw), headerSize, nesting);
        case 62:
            return std::make_unique<DefineFontInfo2Tag>(code, std::move(raw), headerSize, nesting);
        case 70:
            return std::make_unique<PlaceObject3Tag>(code, std::move(raw), headerSize, nesting);
        case 15:  // StartSound: sound
        case 23:  // DefineButtonCxform: button
        case 59:  // DoInitAction: sprite
        case 73:  // DefineFontAlignZones: font
        case 74:  // CSMTextSettings: text
        case 78:  // DefineScalingGrid: character
        case 88:  // DefineFontName: font
            return std::make_unique<AnonTranslateTag>(code, std::move(raw), headerSize, nesting);
        default:
            return std::make_unique<AnonTag>(code, std::move(raw), headerSize, nesting);
    }
}

void AnonTag::Write(FOutputStream& stream) {
    stream.AddDataRef(raw_.data(), raw_.size());
}

std::uint16_t AnonTag::U16At(std::size_t offset) const {
    if (offset > raw_.size() || raw_.size() - offset < 2)
        throw ErrorSWF(L"Unexpected end of SWF tag", VEX_WHERE("swf::AnonTag::U16At"));
    return static_cast<std::uint16_t>(raw_[offset] | (raw_[offset + 1] << 8));
}

void AnonTag::SetU16At(std::size_t offset, std::uint16_t value) {
    U16At(offset);  // bounds
    raw_[offset] = static_cast<std::uint8_t>(value);
    raw_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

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
        std::uint16_t old = U16At(offset);
        if (old != 0xFFFF && !ids.count(old))
            throw ErrorSWF(L"Character not defined", VEX_WHERE("swf::AnonTag::TranslateCharID"));
    }
    for (std::size_t offset : offsets) TranslateCharID(ids, offset);
}

bool AnonTag::IsDefinitionCode(int code) {
    switch (code) {
        case 2:
        case 6:
        case 7:
        case 10:
        case 11:
        case 14:
        case 20:
        case 21:
        case 22:
        case 32:
        case 33:
        case 34:
        case 35:
        case 36:
        case 37:
        case 38:
        case 39:
        case 42:
        case 46:
        case 48:
        case 60:
        case 75:
        case 83:
        case 84:  // DefineMorphShape2
        case 87:
        case 90:
        case 91:  // DefineBinaryData, DefineBitsJPEG4, DefineFont4
            return true;
        default:
            return false;
    }
}

bool AnonTag::IsDefinition() const {
    return IsDefinitionCode(code);
}

void AnonTag::Rebuild(int newCode, const std::vector<std::uint8_t>& body) {
    if (body.size() > 0xFFFFFFFFu) throw ErrorSWF(L"SWF tag too large", VEX_WHERE("swf::AnonTag::Rebuild"));
    bool isLong = headerSize_ == 6 || body.size() >= 0x3F;
    std::vector<std::uint8_t> raw;
    raw.reserve(body.size() + 6);
    std::uint16_t head = static_cast<std::uint16_t>((newCode << 6) | (isLong ? 0x3F : body.size()));
    raw.push_back(static_cast<std::uint8_t>(head));
    raw.push_back(static_cast<std::uint8_t>(head >> 8));
    if (isLong)
        for (int i = 0; i < 4; ++i) raw.push_back(static_cast<std::uint8_t>(body.size() >> (8 * i)));
    raw.insert(raw.end(), body.begin(), body.end());
    raw_ = std::move(raw);
    headerSize_ = isLong ? 6 : 2;
    code = newCode;
}

}  // namespace swf
