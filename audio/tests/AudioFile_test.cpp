/*
 * Exercises what the sound readers share through AudioFile: error texts, choosing a reader by
 * extension, refusing or accepting paths, durations, and reads with and without format conversion.
 * The tests mostly write their input into the peer helpers' temporary folder, open it through
 * Create or a WaveFile, and compare error codes or samples. OpenNative keeps the file's own format
 * while OpenAs asks for a given one, and one of them comes before the reads. The read-size tests
 * repeat the same reading with different block sizes and take the first result as the reference.
 */
#include "audio/AudioFile.h"

#include <gtest/gtest.h>

#include "audio/wm/AFWma.h"

#include "audio/MP3ACMDecoder.h"
#include "audio/WaveFile.h"
#include "audio/tests/PeerTools.h"
#include "support/PathName.h"
#include "tests/fifo/NamedPipe.h"

#include <filesystem>
#include <string>

TEST(AudioFileError, Messages) {
    struct Case {
        int code, kind;
        const wchar_t* name;
        const wchar_t* text;
    } cases[] = {
        {2, 2, L"song.wav",
         L"The sound file:\nsong.wav\ncould not be opened because the file does not exist."},
        {67, 1, L"", L"The sound file could not be opened because the file format is not supported."},
        {1, 2, L"", L"The sound file could not be opened."},
        {66, 3, L"x.mp3", L"An error occurred reading the sound file:\nx.mp3\n"},
        // A path kept in the program's form is named as the desktop writes it.
        {2, 1, L"\\music\\song.wav",
         L"The sound file:\n/music/song.wav\ncould not be opened because the file does not exist."},
        {69, 3, L"x.mp3",
         L"An error occurred reading the sound file:\nx.mp3\nthe compressed data is corrupt."},
        {70, 3, L"", L"An error occurred reading the sound file\nthe file is copy protected."},
        {5, 2, L"/tmp/pipe.mp3",
         L"The sound file:\n/tmp/pipe.mp3\ncould not be opened because it is not a regular file (a folder, a "
         L"FIFO or a device)."},
        {2, 9, L"a", L""},
    };
    // Each case goes through both routes to the text: the name passed to FormatMessage, and the
    // name stored by SetFileName for GetMessage. Kinds 1 and 2 share the opening wording and kind
    // 3 has the reading one, while the unknown kind 9 gives an empty text even with a known code.
    for (const auto& c : cases) {
        AudioFile::Error e(c.code, c.kind);
        EXPECT_EQ(e.FormatMessage(c.name), c.text) << c.code << "/" << c.kind;
        e.SetFileName(c.name);
        EXPECT_EQ(e.GetMessage(), c.text);
    }
    // A 400-character name is cut to 259 characters instead of being refused, so a message about a
    // very long path may not show all of it.
    AudioFile::Error e(2, 2);
    e.SetFileName(std::wstring(400, L'a'));
    EXPECT_EQ(std::wstring(e.fileName).size(), 259u);
}

// Matching ignores case and looks only at the last path component: "a.b/c.Wav" is a wave file
// despite the dot in its folder, and "dir.mp3/file" has no extension.
TEST(AudioFile, CreateByExtension) {
    EXPECT_NE(dynamic_cast<MP3ACMDecoder*>(AudioFile::Create(L"/music/Song.MP3").get()), nullptr);
    EXPECT_NE(dynamic_cast<WaveFile*>(AudioFile::Create(L"a.b/c.Wav").get()), nullptr);
    EXPECT_NE(dynamic_cast<AFWaveform*>(AudioFile::Create(L"silence.waveform").get()), nullptr);
    // The Windows Media stand-in is built in, so .wma files get their reader.
    ASSERT_TRUE(IsWindowsMediaAvailable());
    EXPECT_NE(dynamic_cast<AFWma*>(AudioFile::Create(L"clip.WMA").get()), nullptr);
    // None of these names was made as a file, yet the code is 67 and not 2 (does not exist): the
    // extension alone decides, before a file is opened. No name is set on the error either, so the
    // message is the form without one.
    for (const wchar_t* path : {L"track.ogg", L"noextension", L"dir.mp3/file"}) {
        try {
            AudioFile::Create(path);
            ADD_FAILURE() << "created a source for " << path;
        } catch (const AudioFile::Error& e) {
            EXPECT_EQ(e.code, 67);
            EXPECT_EQ(e.kind, 1);
            EXPECT_EQ(e.GetMessage(),
                      L"The sound file could not be opened because the file format is not supported.");
        }
    }
    // The filter is a list of label and pattern pairs separated by NULs. The expected string is
    // built with an explicit length because construction from a bare pointer would stop at the
    // first NUL, after "Sound Files".
    const std::wstring filter = GetSoundFileFilter();
    const wchar_t expected[] =
        L"Sound Files\0*.wav;*.mp3;*.wma\0Wave Files (*.wav)\0*.wav\0MP3 Files (*.mp3)\0*.mp3\0"
        L"Windows Media Audio Files (*.wma)\0*.wma\0";
    EXPECT_EQ(filter, std::wstring(expected, std::size(expected)));  // the literal's own NUL ends the list
}

// A sound file named by a show may be a FIFO, a device or a folder: every reader refuses it at
// once, and says that it is there but no regular file.
TEST(AudioFile, EveryReaderRefusesWhatIsNoRegularFileWithoutWaiting) {
    for (const char* extension : {"wav", "mp3", "wma"}) {
        const auto fifoPath = peer::TempDir() / (std::string("fifo.") + extension);
        const auto devicePath = peer::TempDir() / (std::string("zero.") + extension);
        const auto folderPath = peer::TempDir() / (std::string("folder.") + extension);
        // create_symlink throws if the name is taken, so a link left by an earlier pass has to go
        // first. Removing it deletes the link and leaves /dev/zero alone.
        std::filesystem::remove(devicePath);
        std::filesystem::create_symlink("/dev/zero", devicePath);
        std::filesystem::create_directories(folderPath);
        testfifo::NamedPipe fifo(fifoPath);
        ASSERT_TRUE(fifo.Made());
        for (const auto& path : {fifoPath, devicePath, folderPath}) {
            int code = 0, kind = 0;
            // Opening a FIFO for reading normally blocks until something opens it for writing,
            // hence the check that the call comes back without a writer. The error is caught
            // inside the lambda and handed out through code and kind; if nothing is thrown they
            // stay 0 and the checks below fail.
            EXPECT_TRUE(fifo.ReturnsWithoutAWriter([&] {
                try {
                    AudioFile::Create(path.wstring())->OpenNative(path.wstring());
                } catch (const AudioFile::Error& e) {
                    code = e.code;
                    kind = e.kind;
                }
            })) << path;
            EXPECT_EQ(code, 5) << path;
            EXPECT_EQ(kind, AudioFile::Error::kOpenFailed) << path;
        }
        std::filesystem::remove(devicePath);
        std::filesystem::remove(folderPath);
    }
}

// A show keeps its sounds' paths in the program's form, with names in any bytes: every reader
// opens them.
TEST(AudioFile, EveryReaderOpensAPathAsTheShowKeepsIt) {
    // The folder name is valid UTF-8, but the lone byte 0xE9 in the file names is not. A path
    // conversion that insists on UTF-8 would lose that byte and miss the file.
    const auto folder = peer::TempDir() / "Musik \xc3\xbc";
    std::filesystem::create_directories(folder);
    const auto wav = folder / "Caf\xe9.wav";
    // 11,025 mono samples at 11,025 Hz last exactly one second, the duration expected of all three
    // files. The tolerance of 0.1 s leaves room for the padding that lossy encoders add.
    std::vector<std::int16_t> samples(11025);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::int16_t((i * 40) % 4000 - 2000);
    peer::WriteWav(wav, 11025, 1, samples);
    for (const char* extension : {"mp3", "wma"}) {
        const auto encoded = folder / (std::string("Caf\xe9.") + extension);
        peer::Run(peer::Tool("ffmpeg") + " -v error -y -i " + peer::Quote(wav) + " " + peer::Quote(encoded));
    }
    for (const char* extension : {"wav", "mp3", "wma"}) {
        const std::wstring path = FromNativePath((folder / (std::string("Caf\xe9.") + extension)).string());
        // Without a backslash the path would still be in native form, and the durations below
        // would prove nothing about the conversion.
        ASSERT_NE(path.find(L'\\'), std::wstring::npos);
        try {
            EXPECT_NEAR(AudioFile::GetFileDuration(path), 1.0, 0.1) << extension;
        } catch (const AudioFile::Error& e) {
            // Recording the failure here, where a thrown error would end the test, lets the other
            // extensions run and the folder be removed.
            ADD_FAILURE() << extension << ": " << e.code;
        }
    }
    std::filesystem::remove_all(folder);
}

// No file of either name is created: the .waveform source makes silence by itself, with a fixed
// length of 1000 seconds.
TEST(AudioFile, SilenceSourceAndDuration) {
    EXPECT_DOUBLE_EQ(AudioFile::GetFileDuration(L"silence.waveform"), 1000.0);
    auto s = AudioFile::Create(L"x.waveform");
    s->OpenNative(L"x.waveform");
    EXPECT_EQ(s->GetOutputFormat(), PcmFormat(11025, true));
    // The buffer starts as 0xAB, so the zero checked at its end must have been written by Read.
    std::vector<BYTE> buf(1000, 0xAB);
    EXPECT_EQ(s->Read(buf.data(), buf.size()), 1000u);
    EXPECT_EQ(buf[999], 0);
}

TEST(AudioFile, ConvertedReads) {
    // 22,050 Hz mono read as 44,100 Hz stereo: twice the frames, 4 bytes each.
    const auto path = peer::TempDir() / "conv.wav";
    std::vector<std::int16_t> x(22050);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::int16_t((i * 37) % 2000 - 1000);
    peer::WriteWav(path, 22050, 1, x);
    const std::wstring wpath = path.wstring();

    WaveFile plain;
    plain.OpenAs(wpath, PcmFormat(22050, false));  // the file's own format: no conversion
    EXPECT_EQ(peer::ReadAll(plain), x);

    WaveFile f;
    f.OpenAs(wpath, PcmFormat(44100, true));
    EXPECT_EQ(f.GetOutputSampleCount(), 44100u);
    BYTE one = 0;
    EXPECT_EQ(f.Read(&one, 1), 1u);  // one byte now, the rest of the block later
    auto rest = peer::ReadAll(f, 4096);
    // The whole output is 44,100 * 4 = 176,400 bytes. After the single byte, 176,399 remain, which
    // ReadAll turns into 88,199 whole values, dropping the odd byte: 88,199 * 2 + 1 = 176,399. The
    // values straddle sample boundaries here, so only their number is checked.
    EXPECT_EQ(rest.size() * 2 + 1, 44100u * 4 - 1);
    BYTE more[8];
    EXPECT_EQ(f.Read(more, 8), 0u);
}

// Converted output depends neither on the caller's read sizes nor on the source's rate
// ratio being whole; every source frame has its output frame.
TEST(AudioFile, ConvertedOutputIgnoresReadSizes) {
    const auto path = peer::TempDir() / "reads.wav";
    // 30,001 frames come out whole at neither rate: about 32,654.1 frames at 48,000 Hz and
    // 15,000.5 at 22,050 Hz. That is why the count below may differ by one frame.
    std::vector<std::int16_t> x(2 * 30001);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::int16_t((i * 7919) % 20000 - 10000);
    peer::WriteWav(path, 44100, 2, x);
    for (const PcmFormat& out : {PcmFormat(48000, true), PcmFormat(22050, false)}) {
        std::vector<std::int16_t> first;
        // Sizes are in bytes. A block of 7 ends inside a 4-byte stereo frame and inside a 2-byte
        // mono sample, so the reader has to keep the remainder for the next call.
        for (std::size_t block : {std::size_t(65536), std::size_t(7), std::size_t(1000)}) {
            WaveFile f;
            f.OpenAs(path.wstring(), out);
            const auto all = peer::ReadAll(f, block);
            EXPECT_NEAR(double(all.size() / out.channels), double(f.GetOutputSampleCount()), 1.0);
            if (first.empty())
                first = all;
            else
                EXPECT_EQ(all, first) << out.sampleRate << " in blocks of " << block;
        }
    }
}

// Each decoder hands over the same bytes whatever the caller's read sizes, also when a
// read ends inside a sample or a decoded block.
TEST(AudioFile, DecodedBytesIgnoreReadSizes) {
    const auto dir = peer::TempDir();
    // The option -D turns off sox's dither, which would add noise to the generated tone.
    const std::string sox = peer::Tool("sox") + " -D -n -r 22050 -c 2 ";
    const std::string synth = " synth 0.6 sine 300-3000 sine 650 vol 0.4";
    peer::Run(sox + "-b 24 " + peer::Quote(dir / "sizes24.wav") + synth);
    peer::Run(sox + "-e ima-adpcm " + peer::Quote(dir / "sizesima.wav") + synth);
    peer::Run(sox + "-b 16 " + peer::Quote(dir / "sizes16.wav") + synth);
    peer::Run(peer::Tool("lame") + " --quiet -b 64 " + peer::Quote(dir / "sizes16.wav") + " " +
              peer::Quote(dir / "sizes.mp3"));
    for (const char* name : {"sizes24.wav", "sizesima.wav", "sizes.mp3"}) {
        std::vector<std::int16_t> first;
        // The first size takes the whole sound in one read and becomes the reference; 1 and 4097
        // then split samples and decoded blocks.
        for (std::size_t block : {std::size_t(1) << 20, std::size_t(1), std::size_t(4097)}) {
            const auto f = AudioFile::Create((dir / name).wstring());
            f->OpenNative((dir / name).wstring());
            const auto all = peer::ReadAll(*f, block);
            if (first.empty()) {
                first = all;
                // 0.6 s of stereo at 22,050 Hz is about 26,460 16-bit values. The lower bound
                // keeps a decoder that returns next to nothing from passing by agreeing with
                // itself.
                EXPECT_GT(first.size(), 20000u) << name;
            } else {
                EXPECT_EQ(all, first) << name << " in blocks of " << block;
            }
        }
    }
}
