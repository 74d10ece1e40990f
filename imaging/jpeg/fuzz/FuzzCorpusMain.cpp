// Runs the fuzz entry point over a corpus folder as a plain regression test, each file as
// it is and with fixed truncations and byte changes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

// Replays the .jpg files of one folder through the fuzz entry point, whole, then cut short, then
// with bytes overwritten. Its return value is ignored, so a failure shows as a crash or an
// escaping exception.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    size_t files = 0, runs = 0;
    std::mt19937 rng(20240601);
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (!entry.is_regular_file() || entry.path().extension() != ".jpg") continue;
        std::ifstream f(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
        ++files;
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), ++runs;
        // The step bounds the runs for large files: 4000 bytes give a step of 101 and 40 prefixes,
        // from 1 to 3940 bytes.
        for (size_t cut = 1; cut < bytes.size(); cut += 1 + bytes.size() / 40)
            LLVMFuzzerTestOneInput(bytes.data(), cut), ++runs;
        for (int round = 0; round < 60 && !bytes.empty(); ++round) {
            std::vector<uint8_t> changed = bytes;
            // One to four positions change, and every third round writes 0xFF, the byte that
            // starts a marker.
            for (int k = 0; k < 1 + round % 4; ++k)
                changed[rng() % changed.size()] = uint8_t(round % 3 == 0 ? 0xFF : rng());
            LLVMFuzzerTestOneInput(changed.data(), changed.size()), ++runs;
        }
    }
    std::printf("%zu files, %zu runs\n", files, runs);
    // A folder without .jpg files fails, so a wrong path cannot pass unnoticed.
    return files ? 0 : 1;
}
