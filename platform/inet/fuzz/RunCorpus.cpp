// Runs the fuzz entry point without libFuzzer: each file of the corpus folder, then
// (with a count) that many deterministic mutations of them: bit flips, byte changes,
// cuts, and runs copied or deleted.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER [MUTATIONS]\n", argv[0]);
        return 2;
    }
    // Text that is not a number gives 0, so only the seeds themselves are run.
    const long mutations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        // Subfolders are not entered, and files with another extension are passed over.
        if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(seeds.back().data(), seeds.back().size());
    }
    // Having nothing to run counts as a failure, so a wrong folder does not pass as a good run.
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 1;
    }
    // The fixed seed repeats the same draws on each run; which file a draw selects also depends on
    // the order directory_iterator lists them in, which is unspecified.
    std::mt19937 rng(12345);
    auto pick = [&](std::size_t n) {
        // Gives 0 to n - 1, and 0 for n = 0, where n - 1 would wrap around to the largest size_t.
        return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0;
    };
    for (long i = 0; i < mutations; ++i) {
        std::vector<std::uint8_t> d = seeds[pick(seeds.size())];
        // One to four changes pile up on the same copy, stopping once it is empty because each
        // change needs a byte to work on.
        for (int step = 0, steps = 1 + int(pick(4)); step < steps && !d.empty(); ++step) {
            switch (pick(5)) {
                case 0:
                    d[pick(d.size())] ^= std::uint8_t(1u << pick(8));
                    break;
                case 1:
                    d[pick(d.size())] = std::uint8_t(pick(256));
                    break;
                case 2:
                    d.resize(pick(d.size()));
                    break;
                case 3: {
                    // The run stays inside the data: with 10 bytes and at = 7, pick(3) + 1 gives n
                    // from 1 to 3.
                    const std::size_t at = pick(d.size()), n = pick(d.size() - at) + 1;
                    // Copied out first, since a vector may not insert a range of its own elements.
                    std::vector<std::uint8_t> run(d.begin() + long(at), d.begin() + long(at + n));
                    d.insert(d.begin() + long(pick(d.size())), run.begin(), run.end());
                    break;
                }
                default: {
                    const std::size_t at = pick(d.size()), n = pick(d.size() - at) + 1;
                    d.erase(d.begin() + long(at), d.begin() + long(at + n));
                    break;
                }
            }
        }
        LLVMFuzzerTestOneInput(d.data(), d.size());
    }
    // The entry point reports a bad result by trapping, so this line is reached only when no input
    // did.
    std::printf("%zu seeds, %ld mutations: no failure\n", seeds.size(), mutations);
    return 0;
}
