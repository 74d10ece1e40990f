/*
 * Finds the video encoders an AVI can use by probing FFmpeg. A table pairs Windows handler codes
 * and names with FFmpeg encoders; VideoCompressors opens each encoder it finds at each frame size
 * and keeps what works in one list for the whole run. Lookups return pointers into the list they
 * are given, so changes made through them stay in it. MissingVideoSupport asks FFmpeg afresh, and
 * its result is turned into a message for the user.
 */
#include "publish/video/VideoCodecs.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cwctype>
#include <memory>

#include "support/StringConvert.h"

namespace {

struct StandIn {
    DWORD handler;
    const wchar_t* name;
    const char* encoder;
};

// The usual Windows video compressors and FFmpeg's encoders of the same formats.
constexpr StandIn kStandIns[] = {
    {MakeFourCC('M', 'S', 'V', 'C'), L"Microsoft Video 1", "msvideo1"},
    {MakeFourCC('c', 'v', 'i', 'd'), L"Cinepak Codec by Radius", "cinepak"},
    {MakeFourCC('M', 'J', 'P', 'G'), L"Motion JPEG", "mjpeg"},
    {MakeFourCC('X', 'V', 'I', 'D'), L"Xvid MPEG-4 Codec", "mpeg4"},
    {MakeFourCC('M', 'P', '4', '2'), L"Microsoft MPEG-4 Video Codec V2", "msmpeg4v2"},
    {MakeFourCC('M', 'P', '4', '3'), L"Microsoft MPEG-4 Video Codec V3", "msmpeg4"},
    {MakeFourCC('H', 'F', 'Y', 'U'), L"Huffyuv", "huffyuv"},
};

struct ContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};

// The compress query: does the encoder open for pictures of this size?
bool Accepts(const AVCodec* codec, const FrameSize& size) {
    std::unique_ptr<AVCodecContext, ContextDeleter> c(avcodec_alloc_context3(codec));
    if (!c || !codec->pix_fmts) return false;
    c->width = size.width;
    c->height = size.height;
    // An encoder lists the pixel formats it takes; the first is enough for this test, as no
    // picture is encoded here. The context is freed on each way out.
    c->pix_fmt = codec->pix_fmts[0];
    c->time_base = {1, 30};
    c->framerate = {30, 1};
    c->gop_size = 1;
    c->max_b_frames = 0;
    c->thread_count = 1;
    return avcodec_open2(c.get(), codec, nullptr) >= 0;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

std::wstring Version(unsigned major) {
    return std::to_wstring(major);
}

}  // namespace

const std::vector<FrameSize>& VideoFrameSizes() {
    static const std::vector<FrameSize> sizes = {{160, 120}, {176, 144}, {320, 240}, {352, 288},
                                                 {360, 240}, {640, 480}, {720, 480}};
    return sizes;
}

// The lambda runs once, on the first call; later calls return the same changeable list. An encoder
// that FFmpeg lacks, or that opens at no size, is left out, but Uncompressed is pushed first
// without a test, so the list is not empty as built.
std::vector<AviCodecInfo>& VideoCompressors() {
    static std::vector<AviCodecInfo> list = [] {
        std::vector<AviCodecInfo> codecs;
        AviCodecInfo raw;
        raw.sizes = VideoFrameSizes();
        // Index 4 of the size table is 360 x 240.
        raw.sizeIndex = 4;
        codecs.push_back(raw);
        for (const StandIn& s : kStandIns) {
            const AVCodec* codec = avcodec_find_encoder_by_name(s.encoder);
            if (!codec) continue;
            AviCodecInfo info;
            info.handler = s.handler;
            info.name = s.name;
            info.encoder = s.encoder;
            bool indexSet = false;
            for (const FrameSize& size : VideoFrameSizes()) {
                if (!Accepts(codec, size)) continue;
                info.sizes.push_back(size);
                // The index counts accepted sizes, not rows of the size table: if only 160 x 120
                // is refused, 640 x 480 gets 4 instead of 5. As 720 x 480 comes later in the
                // table, it replaces that choice.
                const std::size_t at = info.sizes.size() - 1;
                if (size == FrameSize{640, 480} && !indexSet) {
                    info.sizeIndex = at;
                    indexSet = true;
                }
                if (size == FrameSize{720, 480}) {
                    info.sizeIndex = at;
                    indexSet = true;
                }
            }
            if (!info.sizes.empty()) codecs.push_back(std::move(info));
        }
        return codecs;
    }();
    return list;
}

AviCodecInfo* FindCompressor(std::vector<AviCodecInfo>& list, DWORD handler) {
    for (AviCodecInfo& c : list)
        if (c.handler == handler) return &c;
    return nullptr;
}

AviCodecInfo* FindCompressor(std::vector<AviCodecInfo>& list, const std::wstring& nameOrCode) {
    const std::wstring wanted = Lower(nameOrCode);
    for (AviCodecInfo& c : list) {
        if (Lower(c.name) == wanted || Lower(FourCCText(c.handler)) == wanted ||
            (!c.encoder.empty() && Lower(Utf8ToWide(c.encoder)) == wanted))
            return &c;
    }
    // The uncompressed code reads as DIB with a trailing space, so a plain dib finds no match
    // above and needs this alias.
    if (wanted == L"raw" || wanted == L"dib") return FindCompressor(list, kUncompressedHandler);
    return nullptr;
}

// Searches the fixed table, not the probed list, so the answer can name an encoder that
// VideoCompressors left out.
std::string StandInEncoder(const std::wstring& nameOrCode) {
    const std::wstring wanted = Lower(nameOrCode);
    for (const StandIn& s : kStandIns)
        if (Lower(s.name) == wanted || Lower(FourCCText(s.handler)) == wanted ||
            Lower(Utf8ToWide(s.encoder)) == wanted)
            return s.encoder;
    return {};
}

std::wstring FourCCText(DWORD code) {
    std::wstring text;
    // Lowest byte first, the reverse of MakeFourCC: 0x20424944 gives 44, 49, 42 and 20 in
    // hexadecimal, which is D, I, B and a space.
    for (int i = 0; i < 4; ++i) text += wchar_t((code >> (8 * i)) & 0xFF);
    return text;
}

std::vector<std::wstring> MissingVideoSupport(const std::string& format, const std::string& encoder) {
    std::vector<std::wstring> missing;
    if (format == "avi") {
        if (!av_guess_format("avi", nullptr, nullptr)) missing.push_back(L"the AVI muxer");
        if (!encoder.empty() && !avcodec_find_encoder_by_name(encoder.c_str()))
            missing.push_back(L"the " + Utf8ToWide(encoder) + L" video encoder");
    } else {
        if (!av_guess_format("asf", nullptr, nullptr)) missing.push_back(L"the ASF muxer");
        if (!avcodec_find_encoder(AV_CODEC_ID_WMV2)) missing.push_back(L"the WMV2 video encoder");
        if (!avcodec_find_encoder(AV_CODEC_ID_WMAV2)) missing.push_back(L"the WMA audio encoder");
    }
    return missing;
}

std::wstring MissingVideoSupportText(const std::vector<std::wstring>& missing) {
    std::wstring list;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        // Three entries join as A, B and C; two as A and B.
        if (i) list += i + 1 == missing.size() ? L" and " : L", ";
        list += missing[i];
    }
    // The major numbers come from the FFmpeg headers used at build time and become part of the
    // package names.
    const std::wstring format = L"libavformat" + Version(LIBAVFORMAT_VERSION_MAJOR);
    const std::wstring codec = L"libavcodec" + Version(LIBAVCODEC_VERSION_MAJOR);
    const std::wstring extra = L"libavcodec-extra" + Version(LIBAVCODEC_VERSION_MAJOR);
    return L"Video export needs " + list + L", which this computer's FFmpeg libraries lack.\n" +
           L"Install the Debian packages " + format + L" and " + codec + L" (or " + extra +
           L" for more encoders), for example with \"apt-get install " + format + L" " + codec +
           L"\", then try again.";
}
