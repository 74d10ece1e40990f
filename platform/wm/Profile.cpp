/*
 * Builds Profile values in two ways: from profile XML in one forward pass, and from a constant
 * table of system profiles. On the XML path, start elements fill local header structures, end
 * elements copy them into the current stream, and the stream is range-checked when its element
 * closes. Attribute text goes through small converters that throw on malformed numbers and GUIDs,
 * so a caller gets a finished profile or an exception. The table path fills the same stream
 * structures directly and numbers the streams as it adds them.
 */
#include "platform/wm/Profile.h"

#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

#include "platform/ByteOrder.h"

namespace wm {
namespace {

constexpr int kMaxStreams = 64;
constexpr LONG kMaxFrameSide = 4096;

// Holds only a reference, so the attribute list must outlive it. It has to stay an aggregate:
// brace initialisation then extends the life of the temporary list that ParseProfile binds to it,
// which a constructor would not do.
struct Attributes {
    const QXmlStreamAttributes& attrs;

    // Names compare without regard to case and the first match wins. An absent attribute gives a
    // null QString, which is what Has tests.
    QString Text(const char* name) const {
        for (const auto& a : attrs)
            if (a.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return a.value().toString();
        return {};
    }
    bool Has(const char* name) const { return !Text(name).isNull(); }
    // Decimal or 0x-hexadecimal; fails the profile when present and not a number.
    long long Number(const char* name, long long fallback = 0) const {
        QString t = Text(name).trimmed();
        if (t.isEmpty()) return fallback;
        bool ok = false;
        // For "0x10" the prefix is dropped and "10" is read in base 16, giving 16; "010" stays
        // decimal and gives 10.
        long long v = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16)
                                                                             : t.toLongLong(&ok, 10);
        if (!ok) throw Failure{NS_E_INVALID_PROFILE};
        return v;
    }
    GUID Guid(const char* name) const {
        GUID g;
        if (!GUID::Parse(Text(name).trimmed().toStdWString(), g)) throw Failure{NS_E_INVALID_PROFILE};
        return g;
    }
};

DWORD FourCC(const QString& text) {
    // "WMV2", or a number.
    if (text.size() == 4 && !text[0].isDigit()) {
        // Four characters become exactly four Latin-1 bytes, so the 32-bit load stays inside the
        // array.
        QByteArray b = text.toLatin1();
        return byteorder::LoadLE32(b.constData());
    }
    bool ok = false;
    // Base 0 picks the base from the prefix: "0x10" is 16 and, unlike in Number, "010" is octal
    // and gives 8. Text that is no number gives 0 and does not fail the profile.
    DWORD v = text.toUInt(&ok, 0);
    return ok ? v : 0;
}

// fromHex skips characters that are not hex digits, so spaces between bytes do no harm. Empty text
// gives an empty vector.
std::vector<BYTE> HexBytes(const QString& text) {
    QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

void Check(bool ok) {
    if (!ok) throw Failure{NS_E_INVALID_PROFILE};
}

// Runs when a streamconfig element closes, since the media type is filled in by the elements
// inside it. A stream that is neither video nor audio is refused.
void CheckStream(const StreamConfig& s) {
    Check(s.streamNumber >= 1 && s.streamNumber <= 63);
    if (s.mediaType.IsVideo()) {
        VIDEOINFOHEADER v;
        Check(s.mediaType.GetVideoInfo(v));
        Check(v.bmiHeader.biWidth >= 16 && v.bmiHeader.biWidth <= kMaxFrameSide);
        // The height may be negative, so its magnitude is what must lie between 16 and 4096.
        Check(std::abs(v.bmiHeader.biHeight) >= 16 && std::abs(v.bmiHeader.biHeight) <= kMaxFrameSide);
        // In 100-ns units: 100000 / 3 is 33333 in integer division, about 300 frames a second, and
        // 100000000 is ten seconds a frame.
        Check(v.AvgTimePerFrame >= 100000 / 3 && v.AvgTimePerFrame <= 100000000);  // 300 to 0.1 fps
    } else if (s.mediaType.IsAudio()) {
        WAVEFORMATEX w;
        Check(s.mediaType.GetWaveFormat(w));
        Check(w.nChannels >= 1 && w.nChannels <= 2);
        Check(w.nSamplesPerSec >= 8000 && w.nSamplesPerSec <= 96000);
    } else {
        Check(false);
    }
}

}  // namespace

// The pointer leads into the streams vector, so adding or removing a stream can invalidate it. If
// two streams share a number, the first is returned.
const StreamConfig* Profile::FindStream(WORD number) const {
    for (const auto& s : streams)
        if (s.streamNumber == number) return &s;
    return nullptr;
}

// Erases the first match only. The remaining streams keep their numbers, so numbers may have gaps
// afterwards and must not be used as indexes.
void Profile::RemoveStreamByNumber(WORD number) {
    auto it = std::find_if(streams.begin(), streams.end(),
                           [&](const StreamConfig& s) { return s.streamNumber == number; });
    if (it == streams.end()) throw Failure{E_INVALIDARG};
    streams.erase(it);
}

// Walks the XML once, with element and attribute names matched without regard to case. The locals
// carry state between tokens: stream is the open streamconfig, format tells which header was begun
// last, and video, wave and waveExtra gather a header until its end tag. Elements with unknown
// names inside the profile are ignored.
Profile ParseProfile(const std::wstring& xml) {
    QXmlStreamReader reader(QString::fromStdWString(xml));
    Profile profile;
    bool sawProfile = false;
    StreamConfig* stream = nullptr;
    VIDEOINFOHEADER video{};
    WAVEFORMATEX wave{};
    std::vector<BYTE> waveExtra;
    enum { None, Video, Audio } format = None;

    while (!reader.atEnd()) {
        QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            QString name = reader.name().toString().toLower();
            Attributes a{reader.attributes()};
            if (name == QLatin1String("profile")) {
                // A second profile element, nested or not, fails; the branch below refuses any
                // other element that comes before the first.
                Check(!sawProfile);
                sawProfile = true;
                profile.version = DWORD(a.Number("version", WMT_VERSION_8_0));
                profile.name = a.Text("name").toStdWString();
                profile.description = a.Text("description").toStdWString();
            } else if (!sawProfile) {
                Check(false);
            } else if (name == QLatin1String("streamconfig")) {
                Check(int(profile.streams.size()) < kMaxStreams);
                profile.streams.emplace_back();
                // Taken again after each emplace_back, because growth of the vector may move the
                // earlier streams.
                stream = &profile.streams.back();
                stream->mediaType.majortype = a.Guid("majortype");
                stream->streamNumber = WORD(a.Number("streamnumber"));
                stream->streamName = a.Text("streamname").toStdWString();
                stream->connectionName = a.Text("inputname").toStdWString();
                stream->bitrate = DWORD(a.Number("bitrate"));
                stream->bufferWindow = DWORD(a.Number("bufferwindow"));
                // Forgets the previous stream's header, so a bitmapinfoheader here is refused
                // until this stream has opened its own videoinfoheader.
                format = None;
            } else if (name == QLatin1String("wmmediatype")) {
                Check(stream != nullptr);
                stream->mediaType.subtype = a.Guid("subtype");
                stream->mediaType.bFixedSizeSamples = a.Number("bfixedsizesamples") != 0;
                stream->mediaType.bTemporalCompression = a.Number("btemporalcompression") != 0;
                stream->mediaType.lSampleSize = ULONG(a.Number("lsamplesize"));
            } else if (name == QLatin1String("videoinfoheader")) {
                Check(stream != nullptr);
                format = Video;
                // Starts from zeros, so fields the new header leaves out do not keep values from
                // an earlier stream.
                video = VIDEOINFOHEADER{};
                video.dwBitRate = DWORD(a.Number("dwbitrate"));
                video.dwBitErrorRate = DWORD(a.Number("dwbiterrorrate"));
                video.AvgTimePerFrame = a.Number("avgtimeperframe");
            } else if (name == QLatin1String("rcsource") || name == QLatin1String("rctarget")) {
                RECT& r = name == QLatin1String("rcsource") ? video.rcSource : video.rcTarget;
                r = RECT{LONG(a.Number("left")), LONG(a.Number("top")), LONG(a.Number("right")),
                         LONG(a.Number("bottom"))};
            } else if (name == QLatin1String("bitmapinfoheader")) {
                Check(format == Video);
                BITMAPINFOHEADER& b = video.bmiHeader;
                b.biSize = 40;
                b.biWidth = LONG(a.Number("biwidth"));
                b.biHeight = LONG(a.Number("biheight"));
                // The fallbacks apply only when the attribute is absent or blank: one plane and 24
                // bits per pixel.
                b.biPlanes = WORD(a.Number("biplanes", 1));
                b.biBitCount = WORD(a.Number("bibitcount", 24));
                b.biCompression = FourCC(a.Text("bicompression"));
                b.biSizeImage = DWORD(a.Number("bisizeimage"));
                b.biXPelsPerMeter = LONG(a.Number("bixpelspermeter"));
                b.biYPelsPerMeter = LONG(a.Number("biypelspermeter"));
                b.biClrUsed = DWORD(a.Number("biclrused"));
                b.biClrImportant = DWORD(a.Number("biclrimportant"));
            } else if (name == QLatin1String("waveformatex")) {
                Check(stream != nullptr);
                format = Audio;
                wave = WAVEFORMATEX{};
                wave.wFormatTag = WORD(a.Number("wformattag"));
                wave.nChannels = WORD(a.Number("nchannels"));
                wave.nSamplesPerSec = DWORD(a.Number("nsamplespersec"));
                wave.nAvgBytesPerSec = DWORD(a.Number("navgbytespersec"));
                wave.nBlockAlign = WORD(a.Number("nblockalign"));
                wave.wBitsPerSample = WORD(a.Number("wbitspersample"));
                waveExtra = HexBytes(a.Text("codecdata"));
                // Bounds the codec data taken from the file to 1024 bytes, that is 2048 hex
                // digits.
                Check(waveExtra.size() <= 1024);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            QString name = reader.name().toString().toLower();
            if (name == QLatin1String("videoinfoheader") && stream) {
                // Stored at the end tag, not the start tag, because the rectangles and the
                // bitmapinfoheader are child elements that are still changing video until then.
                stream->mediaType.SetVideoInfo(video);
            } else if (name == QLatin1String("waveformatex") && stream) {
                stream->mediaType.SetWaveFormat(wave, waveExtra);
            } else if (name == QLatin1String("streamconfig")) {
                CheckStream(*stream);
                stream = nullptr;
            }
        }
    }
    // atEnd is also true after an XML error, so malformed or truncated text leaves the loop like a
    // finished document and is told apart only here. Empty text fails too, while a profile element
    // without streams passes.
    Check(!reader.hasError() && sawProfile);
    return profile;
}

namespace {

// One row of the table. A row with a video bit rate needs a non-zero fps, since VideoStream
// divides by it; the audio-only row can leave the size and rate at 0 because VideoStream is not
// called for it.
struct SystemProfile {
    const wchar_t* name;
    const wchar_t* description;
    int width, height;
    double fps;
    DWORD videoBitrate;  // 0: no video stream
    DWORD audioBitrate;  // 0: no audio stream
    DWORD sampleRate;
    WORD channels;
};

// A row's position is the index LoadSystemProfile takes, so reordering rows changes which profile
// an index means.
constexpr SystemProfile kSystemProfiles[] = {
    {L"Windows Media Video 8 for Local Area Network (384 Kbps)",
     L"Target audience with a local area network connection; 320 x 240 video at 30 fps.", 320, 240, 30,
     320000, 64000, 44100, 2},
    {L"Windows Media Video 8 for Local Area Network (768 Kbps)",
     L"Target audience with a local area network connection; 640 x 480 video at 30 fps.", 640, 480, 30,
     640000, 128000, 44100, 2},
    {L"Windows Media Video 8 for Broadband (NTSC, 1400 Kbps)",
     L"Target audience with a broadband connection; 640 x 480 NTSC video at 29.97 fps.", 640, 480, 29.97,
     1272000, 128000, 44100, 2},
    {L"Windows Media Video 8 for Broadband (PAL, 384 Kbps)",
     L"Target audience with a broadband connection; 384 x 288 PAL video at 25 fps.", 384, 288, 25, 320000,
     64000, 44100, 2},
    {L"Windows Media Video 8 for Dial-up Modems (No audio, 56 Kbps)",
     L"Target audience with a 56 Kbps modem; 176 x 144 video at 15 fps, no audio.", 176, 144, 15, 50000, 0, 0,
     0},
    {L"Windows Media Audio 8 for Dial-up Modem (FM Radio Stereo, 28.8 Kbps)",
     L"Target audience with a 28.8 Kbps modem; audio only.", 0, 0, 0, 0, 32000, 22050, 2},
};

StreamConfig VideoStream(const SystemProfile& p, WORD number) {
    StreamConfig s;
    s.streamNumber = number;
    s.streamName = L"Video Stream";
    s.connectionName = L"Video" + std::to_wstring(number);
    s.bitrate = p.videoBitrate;
    s.bufferWindow = 5000;
    s.mediaType.majortype = WMMEDIATYPE_Video;
    s.mediaType.subtype = WMMEDIASUBTYPE_WMV2;
    s.mediaType.bTemporalCompression = true;
    VIDEOINFOHEADER v{};
    v.rcSource = v.rcTarget = RECT{0, 0, p.width, p.height};
    v.dwBitRate = p.videoBitrate;
    // Rounded to the nearest 100-ns unit: 30 fps gives 333333 and 29.97 gives 333667.
    v.AvgTimePerFrame = std::llround(10000000.0 / p.fps);
    v.bmiHeader.biSize = 40;
    v.bmiHeader.biWidth = p.width;
    v.bmiHeader.biHeight = p.height;
    v.bmiHeader.biPlanes = 1;
    v.bmiHeader.biBitCount = 24;
    v.bmiHeader.biCompression = FourCCOf("WMV2");
    s.mediaType.SetVideoInfo(v);
    return s;
}

StreamConfig AudioStream(const SystemProfile& p, WORD number) {
    StreamConfig s;
    s.streamNumber = number;
    s.streamName = L"Audio Stream";
    s.connectionName = L"Audio" + std::to_wstring(number);
    s.bitrate = p.audioBitrate;
    s.bufferWindow = 5000;
    s.mediaType.majortype = WMMEDIATYPE_Audio;
    s.mediaType.subtype = WMMEDIASUBTYPE_WMAudioV8;
    s.mediaType.bFixedSizeSamples = true;
    WAVEFORMATEX w{};
    w.wFormatTag = 0x161;
    w.nChannels = p.channels;
    w.nSamplesPerSec = p.sampleRate;
    w.nAvgBytesPerSec = p.audioBitrate / 8;
    // A tenth of a second of coded data: 64000 bits per second is 8000 bytes, so 800 a block. The
    // floor of 1 keeps the block from being zero at very low rates.
    w.nBlockAlign = WORD(std::max<DWORD>(1, p.audioBitrate / 8 / 10));
    w.wBitsPerSample = 16;
    s.mediaType.lSampleSize = w.nBlockAlign;
    s.mediaType.SetWaveFormat(w);
    return s;
}

}  // namespace

// Reads exactly four bytes, the first as the lowest, so text must hold at least four characters.
DWORD FourCCOf(const char* text) {
    return byteorder::LoadLE32(text);
}

// Only checks the version; nothing is stored, and the other methods work without this call.
HRESULT ProfileManager::SetSystemProfileVersion(DWORD version) {
    return version == WMT_VERSION_8_0 ? S_OK : E_INVALIDARG;
}

DWORD ProfileManager::GetSystemProfileCount() const {
    return DWORD(std::size(kSystemProfiles));
}

Profile ProfileManager::LoadSystemProfile(DWORD index) const {
    if (index >= GetSystemProfileCount()) throw Failure{E_INVALIDARG};
    const SystemProfile& p = kSystemProfiles[index];
    Profile profile;
    profile.name = p.name;
    profile.description = p.description;
    // Audio comes first, so with both kinds the sound is stream 1 and the picture stream 2.
    // Without audio the video takes number 1, and its connection name becomes "Video1".
    WORD number = 1;
    if (p.audioBitrate) profile.streams.push_back(AudioStream(p, number++));
    if (p.videoBitrate) profile.streams.push_back(VideoStream(p, number++));
    return profile;
}

}  // namespace wm
