// Fuzz entry point for the sound readers: the input is written to a file, opened as WAV or
// MP3 (the first byte chooses; the rest is the file) with a rate and channel conversion,
// and read to its end. Bad input must end in AudioFile::Error or a short read; a crash, a
// hang or any other exception is a fault.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/MP3ACMDecoder.h"
#include "audio/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    static const std::string path = [] {
        char name[] = "/tmp/sound-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    std::unique_ptr<AudioFile> source;
    if (data[0] & 1)
        source = std::make_unique<MP3ACMDecoder>();
    else
        source = std::make_unique<WaveFile>();
    const PcmFormat format((data[0] & 2) ? 22050 : 44100, (data[0] & 4) != 0);
    try {
        source->OpenAs(std::wstring(path.begin(), path.end()), format);
        std::vector<std::uint8_t> block(8192);
        // Bounded: at most the output sample count and a block more.
        std::uint64_t budget =
            std::uint64_t(source->GetOutputSampleCount()) * format.blockAlign + block.size();
        while (budget > 0) {
            const std::size_t n = source->Read(block.data(), block.size());
            if (n < block.size()) break;
            budget -= std::min<std::uint64_t>(budget, n);
        }
    } catch (const AudioFile::Error&) {
    }
    return 0;
}
