// Writes a moving test pattern (and a sound, if given) as a Windows Media video through
// the program's writer: wmvwrite OUT.wmv [--profile FILE.prx|NAME] [--frames N] [--audio FILE.wav]
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "audio/AudioFile.h"
#include "audio/wm/WMWrappers.h"
#include "platform/NativePath.h"
#include "support/StringConvert.h"

namespace {

// Hands back the exit status too, so main can end with return Usage(): 2 marks a bad command line,
// 1 a failure later on.
int Usage() {
    std::cerr << "usage: wmvwrite OUT.wmv [--profile FILE.prx|NAME] [--frames N] [--audio FILE.wav]\n";
    return 2;
}

// An empty name takes system profile 0 and a name ending in lower-case .prx is loaded as a file.
// Anything else must equal a system profile's name exactly; the first match wins, and no match
// throws, which main reports with status 1.
WMProfile ChooseProfile(const WMProfileManager& manager, const std::wstring& wanted) {
    if (wanted.empty()) return manager.LoadSystemProfile(0);
    // The length test comes first because size() - 4 would wrap around for a shorter name and make
    // substr throw.
    if (wanted.size() > 4 && wanted.substr(wanted.size() - 4) == L".prx") return manager.LoadProfile(wanted);
    for (DWORD i = 0; i < manager.GetSystemProfileCount(); ++i) {
        WMProfile p = manager.LoadSystemProfile(i);
        if (p.GetName() == wanted) return p;
    }
    throw std::runtime_error("no system profile named " + WideToUtf8(wanted));
}

// Colour bars that move one step per frame; rows bottom-up, blue-green-red.
void Pattern(BYTE* bits, int width, int height, int frame) {
    // Rows are padded to a multiple of 4 bytes: a width of 322 needs 966 bytes and gets 968. main
    // sizes the buffer with the same formula, so change both together.
    const int stride = (width * 3 + 3) & ~3;
    static const BYTE bars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                    {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
    for (int y = 0; y < height; ++y) {
        BYTE* row = bits + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            // Each frame shifts the bars left by 4 pixels, and % 8 wraps them round. At width 320
            // a bar is 40 pixels wide, so at frame 10 the left edge shows bar 1.
            const BYTE* c = bars[((x + frame * 4) * 8 / width) % 8];
            row[3 * x] = c[0];
            row[3 * x + 1] = c[1];
            row[3 * x + 2] = c[2];
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::wstring out, profileName, audioPath;
    long frames = 90;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option given last, without its value, fails this test and ends in the usage branch.
        if (arg == "--profile" && i + 1 < argc) {
            profileName = Utf8ToWide(argv[++i]);
        } else if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            // Trailing characters such as 90x are caught by *end; an empty value parses as 0 and
            // fails the range test.
            if (*end || frames < 1 || frames > 100000) return Usage();
        } else if (arg == "--audio" && i + 1 < argc) {
            audioPath = FromNativePath(argv[++i]);
        } else if (out.empty() && !arg.starts_with("--")) {
            out = FromNativePath(arg);
        } else {
            return Usage();
        }
    }
    if (out.empty()) return Usage();
    if (!IsWindowsMediaAvailable()) {
        std::cerr << "wmvwrite: Windows Media writing is not available\n";
        return 1;
    }
    try {
        WMProfileManager manager(wm::WMT_VERSION_8_0);
        WMProfile profile = ChooseProfile(manager, profileName);
        int width = 0, height = 0;
        double fps = 0;
        bool sound = false;
        for (DWORD i = 0; i < profile.GetStreamCount(); ++i) {
            WMStreamConfig stream = profile.GetStream(i);
            wm::WM_MEDIA_TYPE type;
            stream.GetMediaType(type);
            wm::VIDEOINFOHEADER v;
            if (type.IsVideo() && type.GetVideoInfo(v)) {
                width = v.bmiHeader.biWidth;
                // A negative height marks a top-down picture; only the size matters here.
                height = std::abs(v.bmiHeader.biHeight);
                // AvgTimePerFrame counts 100-nanosecond units, so 400000 gives 25 fps.
                fps = 10000000.0 / double(v.AvgTimePerFrame);
            } else if (type.IsAudio()) {
                sound = true;
            }
        }
        if (width == 0) {
            std::cerr << "wmvwrite: the profile has no video stream\n";
            return 1;
        }
        std::unique_ptr<AudioFile> audio;
        // Without an audio stream in the profile, the sound file is not opened and audio stays
        // null.
        if (sound && !audioPath.empty()) {
            audio = AudioFile::Create(audioPath);
            audio->OpenAs(audioPath, PcmFormat(44100, true));
        }

        WMWriter writer;
        writer.SetProfile(profile);
        const std::size_t frameBytes = std::size_t((width * 3 + 3) & ~3) * std::size_t(height);
        DWORD videoInput = 0, audioInput = 0;
        for (DWORD i = 0; i < writer.GetInputCount(); ++i) {
            WMInputProps props = writer.GetInputProps(i);
            wm::WM_MEDIA_TYPE type;
            props.GetMediaType(type);
            if (type.IsVideo()) {
                videoInput = i;
            } else if (type.IsAudio()) {
                audioInput = i;
                // The chunk arithmetic below relies on this format: 44100 x 2 channels x 2 bytes
                // is 176400 bytes a second.
                type.SetWaveFormat(MakePcm16Format(44100, 2));
                type.lSampleSize = 44100;
                props.SetMediaType(type);
                writer.SetInputProps(i, props);
            }
        }
        writer.SetOutputFilename(out);
        writer.BeginWriting();
        const DWORD chunk = 44100;  // a quarter second of 44.1 kHz stereo
        std::int64_t audioTime = 0;
        for (long j = 0; j < frames; ++j) {
            // Computed from the frame number, not summed, so rounding errors don't build up.
            std::int64_t t = std::int64_t(double(j) * 10000000.0 / fps);
            // Sound is sent once the picture time catches up with it: at 25 fps, with frames 0, 7
            // and 13.
            if (audio && t >= audioTime) {
                WMSampleBuffer pcm = writer.AllocateSample(chunk);
                std::size_t got = audio->Read(pcm.GetBuffer(), chunk);
                pcm.SetLength(DWORD(got));
                writer.WriteSample(audioInput, audioTime, 0, pcm);
                // A short read means the sound has ended; the time then jumps to 100000 seconds,
                // which 100000 frames at 1 fps or more never reach. Otherwise it advances a
                // quarter second.
                audioTime = got < chunk ? std::int64_t(1000000000000) : audioTime + 2500000;
            }
            WMSampleBuffer picture = writer.AllocateSample(DWORD(frameBytes));
            Pattern(picture.GetBuffer(), width, height, int(j));
            picture.SetLength(DWORD(frameBytes));
            writer.WriteSample(videoInput, t, 0, picture);
        }
        writer.EndWriting();
        std::cout << "wrote " << frames << " frames of " << width << " x " << height << " at " << fps
                  << " fps" << (audio ? " with sound" : "") << "\n";
    } catch (const WMException& e) {
        std::cerr << "wmvwrite: Windows Media error " << std::hex << std::uppercase << unsigned(e.code)
                  << (e.context.empty() ? "" : " in ") << e.context << "\n";
        return 1;
    } catch (const AudioFile::Error& e) {
        std::cerr << "wmvwrite: " << WideToUtf8(e.FormatMessage(audioPath)) << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "wmvwrite: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
