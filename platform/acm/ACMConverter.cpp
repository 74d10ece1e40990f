/*
 * Turns compressed wave data into 16-bit PCM through one codec at a time, chosen by the source's
 * format tag. Open creates the codec, PrepareHeader ties two buffers to a header, Convert runs the
 * codec over them, and UnprepareHeader and Close undo this. Having a codec in codec_ is what makes
 * a stream open, so the header steps throw code 0 without one. A CodecFailure is rethrown as an
 * Error that names the failed step.
 */
#include "platform/acm/ACMConverter.h"

#include <cstring>
#include <limits>
#include <vector>

#include "platform/acm/Codec.h"

namespace acm {

// Bytes before read_ are already handed out; the storage is emptied only when all are. With 10
// bytes held, a 4-byte destination takes 4 and leaves read_ at 4; an 8-byte one then takes 6 and
// resets both.
std::size_t Overflow::Drain(BYTE* dst, std::size_t dstBytes) {
    std::size_t n = std::min(dstBytes, bytes_.size() - read_);
    if (n) std::memcpy(dst, bytes_.data() + read_, n);
    read_ += n;
    if (read_ == bytes_.size()) bytes_.clear(), read_ = 0;
    return n;
}

}  // namespace acm

namespace {

struct FormatTagDetails {
    WORD tag;
    const char* name;
};

const std::vector<FormatTagDetails>& InstalledFormatTags() {
    static const std::vector<FormatTagDetails> list = [] {
        const FormatTagDetails all[] = {
            {WAVE_FORMAT_MPEGLAYER3, "MPEG Layer-3"}, {WAVE_FORMAT_MPEG, "MPEG"},
            {WAVE_FORMAT_ADPCM, "Microsoft ADPCM"},   {WAVE_FORMAT_IMA_ADPCM, "IMA ADPCM"},
            {WAVE_FORMAT_ALAW, "CCITT A-Law"},        {WAVE_FORMAT_MULAW, "CCITT u-Law"},
            {WAVE_FORMAT_GSM610, "GSM 6.10"},
        };
        std::vector<FormatTagDetails> found;
        for (const auto& d : all)
            if (d.tag == WAVE_FORMAT_IMA_ADPCM || acm::Mpg123Handles(d.tag) || acm::AvcodecHandles(d.tag))
                found.push_back(d);
        return found;
    }();
    return list;
}

}  // namespace

ACMConverter::ACMConverter() = default;
// Defined here, where Codec is a complete type, because codec_ must be able to delete it.
ACMConverter::~ACMConverter() = default;

bool ACMConverter::IsCodecInstalled(WORD formatTag) {
    for (const auto& d : InstalledFormatTags())
        if (d.tag == formatTag) return true;
    return false;
}

void ACMConverter::Open(std::span<const BYTE> source, const WAVEFORMATEX& destination) {
    Close();
    WAVEFORMATEX format;
    if (source.size() < sizeof format) throw Error{1, 0, 1};
    std::memcpy(&format, source.data(), sizeof format);
    if (!IsCodecInstalled(format.wFormatTag)) throw Error{1, 0, 1};
    // cbSize may claim more than the span holds: 32 with only 2 bytes after the structure gives 2.
    const std::size_t extensionBytes = std::min<std::size_t>(format.cbSize, source.size() - sizeof format);
    const auto extension = source.subspan(sizeof format, extensionBytes);
    if (destination.wFormatTag != WAVE_FORMAT_PCM || destination.wBitsPerSample != 16 ||
        destination.nChannels < 1 || destination.nChannels > 2 ||
        destination.nSamplesPerSec != format.nSamplesPerSec || format.nChannels < 1 || format.nChannels > 8)
        throw Error{2, -1, 1};
    try {
        // IMA ADPCM that is not 4-bit, or has more than two channels, falls through to libavcodec.
        if (acm::Mpg123Handles(format.wFormatTag))
            codec_ = acm::MakeMpg123Codec(format, destination);
        else if (format.wFormatTag == WAVE_FORMAT_IMA_ADPCM && format.wBitsPerSample == 4 &&
                 format.nChannels <= 2)
            codec_ = acm::MakeImaAdpcmCodec(format);
        else
            codec_ = acm::MakeAvcodecCodec(format, extension, destination);
    } catch (const acm::CodecFailure& f) {
        throw Error{2, f.result, 1};
    }
}

std::size_t ACMConverter::DestinationSize(std::size_t sourceBytes) const {
    return codec_ ? codec_->DestinationSize(sourceBytes) : 0;
}

void ACMConverter::PrepareHeader(ACMSTREAMHEADER& header, std::vector<BYTE>& source,
                                 std::vector<BYTE>& destination) {
    if (!codec_) throw Error{0, 0, 2};
    const std::size_t size = codec_->DestinationSize(source.size());
    // The header stores lengths as DWORDs, so larger sizes are refused instead of being cut. Size
    // 0 is refused too; the libavcodec codec gives it for a source shorter than one block.
    if (size == 0 || size > std::numeric_limits<DWORD>::max() ||
        source.size() > std::numeric_limits<DWORD>::max())
        throw Error{3, -1, 2};
    destination.resize(size);
    header = ACMSTREAMHEADER{};
    header.cbStruct = sizeof(ACMSTREAMHEADER);
    // The header points into the vectors' own storage, so neither may be reallocated while the
    // header is in use.
    header.pbSrc = source.data();
    header.cbSrcLength = DWORD(source.size());
    header.pbDst = destination.data();
    header.cbDstLength = DWORD(destination.size());
    header.fdwStatus = ACMSTREAMHEADER_STATUSF_PREPARED;
}

void ACMConverter::Convert(ACMSTREAMHEADER& header) {
    if (!codec_) throw Error{0, 0, 4};
    if (!(header.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) || header.cbStruct != sizeof(ACMSTREAMHEADER))
        throw Error{6, -1, 4};
    // Cleared first, so a conversion that throws leaves the header not done and both used lengths
    // at 0.
    header.fdwStatus &= ~ACMSTREAMHEADER_STATUSF_DONE;
    header.cbDstLengthUsed = 0;
    header.cbSrcLengthUsed = 0;
    std::size_t used = 0;
    try {
        header.cbDstLengthUsed =
            DWORD(codec_->Convert(header.pbSrc, header.cbSrcLength, used, header.pbDst, header.cbDstLength));
    } catch (const acm::CodecFailure& f) {
        throw Error{6, f.result, 4};
    }
    header.cbSrcLengthUsed = DWORD(used);
    header.fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;  // conversions are synchronous
}

void ACMConverter::UnprepareHeader(ACMSTREAMHEADER& header) {
    if (!codec_) throw Error{0, 0, 3};
    if (!(header.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) throw Error{5, -1, 3};
    header.fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
}

void ACMConverter::Close() {
    codec_.reset();
}

void ACMConverter::Close(ACMSTREAMHEADER& header) noexcept {
    // Unpreparing needs the codec, so it comes before Close. The flag is cleared again below for a
    // header whose stream is already closed.
    if (codec_ && (header.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) {
        try {
            UnprepareHeader(header);
        } catch (const Error&) {
        }
    }
    header.fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
    Close();
}
