// sndconv: decodes a sound file through the audio library's sources and writes it as a
// 16-bit WAV file or encodes it to MP3; --info prints its format and duration.
//
//   sndconv --info IN
//   sndconv IN OUT.wav [-r RATE] [-c CHANNELS]
//   sndconv IN OUT.mp3 [-b KBPS] [-r RATE] [-c CHANNELS]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/AudioFile.h"
#include "audio/Mp3.h"
#include "platform/ByteOrder.h"
#include "platform/archive/CArchive.h"
#include "support/Exceptions.h"
#include "platform/NativePath.h"
#include "support/StringConvert.h"

namespace {

// Returns the exit status for a bad command line, so main can print and leave in one statement.
int Usage() {
    std::fprintf(stderr,
                 "usage: sndconv --info IN\n"
                 "       sndconv IN OUT.wav [-r RATE] [-c CHANNELS]\n"
                 "       sndconv IN OUT.mp3 [-b KBPS] [-r RATE] [-c CHANNELS]\n");
    return 2;
}

// Only the characters of s are lowered, so suffix must be given in lower case: "A.WAV" matches
// ".wav".
bool EndsWith(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

long Number(const char* text, long low, long high, const char* what) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Empty text is tested separately because strtol stops at its terminator and would pass it as
    // 0. Trailing characters, as in "44100Hz", are refused too.
    if (!*text || *end || v < low || v > high)
        throw std::runtime_error(std::string("bad ") + what + " '" + text + "' (" + std::to_string(low) +
                                 " to " + std::to_string(high) + ")");
    return v;
}

// Builds the 44-byte header of a 16-bit PCM file. Convert writes it twice, so its length must not
// depend on dataBytes.
std::string WavHeader(const PcmFormat& f, DWORD dataBytes) {
    using namespace byteorder;
    std::string h = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    AppendLE32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    // A 16-byte format chunk with tag 1 for PCM. The byte rate is frames per second times frame
    // size: 44,100 * 4 = 176,400 for 16-bit stereo.
    AppendLE32(h, 16), AppendLE16(h, 1), AppendLE16(h, WORD(f.channels)), AppendLE32(h, f.sampleRate),
        AppendLE32(h, f.sampleRate * f.blockAlign);
    AppendLE16(h, WORD(f.blockAlign)), AppendLE16(h, 16);
    h += "data";
    AppendLE32(h, dataBytes);
    return h;
}

// Reads the source to its end (or its sample count, for endless sources) block by block.
template <class Sink>
void Pump(AudioFile& source, Sink sink) {
    // The buffer holds 4,096 whole sample frames, so the sink gets at most that many per call; the
    // MP3 buffer in Convert is sized for it.
    const std::size_t align = source.GetOutputFormat().blockAlign;
    std::vector<BYTE> block(4096 * align);
    // Widened before multiplying, since a 32-bit sample count times the frame size can pass 4 GB.
    std::uint64_t left = std::uint64_t(source.GetOutputSampleCount()) * align;
    while (left > 0) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(left, block.size()));
        const std::size_t got = source.Read(block.data(), want);
        // Requests are whole frames, so a partial frame can only come from a short read, which
        // also ends the loop; its stray bytes are dropped.
        sink(block.data(), got - got % align);
        left -= got;
        if (got < want) break;
    }
}

int Info(const std::string& in) {
    const std::wstring path = FromNativePath(in);
    auto source = AudioFile::Create(path);
    source->OpenNative(path);
    const PcmFormat& f = source->GetOutputFormat();
    std::printf("file: %s\nrate: %u Hz\nchannels: %u\nframes: %u\nduration: %.3f s\n", in.c_str(),
                f.sampleRate, f.channels, source->GetOutputSampleCount(),
                f.sampleRate ? double(source->GetOutputSampleCount()) / f.sampleRate : 0.0);
    source->Close();
    return 0;
}

// Opens the source twice: first natively to learn its rate and channels, then in the output format
// built from them. A rate or channel count of 0 keeps the source's value.
int Convert(const std::string& in, const std::string& out, long rate, long channels, long kbps) {
    const std::wstring path = FromNativePath(in);
    auto source = AudioFile::Create(path);
    source->OpenNative(path);
    const PcmFormat native = source->GetSourceFormat();
    const PcmFormat format(rate ? DWORD(rate) : native.sampleRate,
                           channels ? channels == 2 : native.channels == 2);
    source->Close();
    source->OpenAs(path, format);

    CFileStream file(out, CFileStream::modeWrite);  // renamed into place by Commit only
    if (EndsWith(out, ".wav")) {
        // Reserves the header's place with a data size of 0, because the real size is known only
        // after pumping.
        file.Write(WavHeader(format, 0).data(), 44);
        std::uint64_t bytes = 0;
        Pump(*source, [&](const BYTE* data, std::size_t n) {
            file.Write(data, n);
            bytes += n;
        });
        // Headroom for the header keeps the 32-bit sizes from wrapping. Throwing here skips
        // Commit, so the output is not renamed into place.
        if (bytes > 0xFFFFFFFFull - 44) throw std::runtime_error("the sound is too long for a WAV file");
        file.Seek(0);
        file.Write(WavHeader(format, DWORD(bytes)).data(), 44);
    } else {
        MP3Encoder encoder;
        encoder.SetInSampleRate(int(format.sampleRate));
        encoder.SetNumChannels(int(format.channels));
        encoder.SetScale(1.0f);
        encoder.SetOutSampleRate(int(format.sampleRate));
        encoder.SetQuality(2);
        encoder.SetMode(format.channels == 1 ? 3 : 1);
        encoder.SetBitRate(int(kbps));
        encoder.SetWriteVbrTag(false);
        encoder.InitParams();
        // Worst case for one block in the LAME manner, 1.25 bytes per sample frame plus 7,200:
        // 12,320 bytes for 4,096 frames.
        std::vector<unsigned char> mp3(4096 * 5 / 4 + 7200);
        Pump(*source, [&](const BYTE* data, std::size_t n) {
            const auto* samples = reinterpret_cast<const std::int16_t*>(data);
            const int frames = int(n / format.blockAlign);
            // Mono passes the same samples as both left and right.
            const int r = format.channels == 2
                              ? encoder.EncodeInterleaved(samples, frames, mp3.data(), int(mp3.size()))
                              : encoder.Encode(samples, samples, frames, mp3.data(), int(mp3.size()));
            if (r < 0) throw std::runtime_error("MP3 encoding failed (" + std::to_string(r) + ")");
            file.Write(mp3.data(), std::size_t(r));
        });
        // The encoder holds back samples between calls, so the end of the sound would be missing
        // without this flush before Commit.
        const int r = encoder.Flush(mp3.data(), int(mp3.size()));
        if (r < 0) throw std::runtime_error("MP3 encoding failed (" + std::to_string(r) + ")");
        file.Write(mp3.data(), std::size_t(r));
    }
    file.Commit();
    std::printf("%s -> %s: %u Hz, %u channel(s)\n", in.c_str(), out.c_str(), format.sampleRate,
                format.channels);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::strcmp(argv[1], "--info") == 0) return Info(argv[2]);
        // Options come after both file names, so a leading dash in either place is an error.
        if (argc < 3 || argv[1][0] == '-' || argv[2][0] == '-') return Usage();
        const std::string in = argv[1], out = argv[2];
        const bool mp3 = EndsWith(out, ".mp3");
        if (!mp3 && !EndsWith(out, ".wav")) return Usage();
        long rate = 0, channels = 0, kbps = 128;
        // Options are read in name and value pairs; a name without a value ends in the usage text.
        for (int i = 3; i < argc; i += 2) {
            if (i + 1 >= argc) return Usage();
            // The upper limit depends on the output type: 48,000 Hz for MP3, 192,000 Hz for WAV.
            if (std::strcmp(argv[i], "-r") == 0)
                rate = Number(argv[i + 1], 8000, mp3 ? 48000 : 192000, "rate");
            else if (std::strcmp(argv[i], "-c") == 0)
                channels = Number(argv[i + 1], 1, 2, "channel count");
            else if (std::strcmp(argv[i], "-b") == 0 && mp3)
                kbps = Number(argv[i + 1], 8, 320, "bit rate");
            else
                return Usage();
        }
        return Convert(in, out, rate, channels, kbps);
    } catch (const AudioFile::Error& e) {
        // Caught apart from std::exception because its message is wide text and needs converting
        // to UTF-8.
        std::fprintf(stderr, "sndconv: %s\n", WideToUtf8(e.GetMessage()).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sndconv: %s\n", e.what());
    }
    // Both handlers fall through to here: 1 means the work failed, 2 a bad command line.
    return 1;
}
