// Runs the fuzz entry point without libFuzzer: every file of a corpus folder once, then
// (with --mutations N) N deterministic mutations of them: bit flips, byte changes,
// truncations, duplicated and deleted runs, and the same on the zlib-inflated body of
// compressed ("CWS") seeds recompressed.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

// The C linkage must match that of the definition, or the linker would look for a mangled name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Binary mode keeps the bytes free of newline translation, and the stream buffer iterators do not
// skip whitespace. A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A compressed seed as its uncompressed form, so that mutations reach the tags.
std::vector<std::uint8_t> Inflated(const std::vector<std::uint8_t>& swf) {
    if (swf.size() < 9 || swf[0] != 'C') return swf;
    std::vector<std::uint8_t> out(swf.begin(), swf.begin() + 8);
    out[0] = 'F';
    // The room for the body is a guess, capped at 1 MiB: a seed of 1000 bytes gets 16064. If the
    // body needs more, or is damaged, uncompress fails and the seed is used as it came.
    std::vector<std::uint8_t> body(std::min<std::size_t>(1u << 20, 64 + 16 * swf.size()));
    uLongf len = static_cast<uLongf>(body.size());
    if (uncompress(body.data(), &len, swf.data() + 8, static_cast<uLong>(swf.size() - 8)) != Z_OK) return swf;
    out.insert(out.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(len));
    return out;
}

// Puts the 8 header bytes in front uncompressed and sets the first to 'C', whatever a mutation
// left there. Input without a byte after the header is returned unchanged.
std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& swf) {
    if (swf.size() < 9) return swf;
    uLongf len = compressBound(static_cast<uLong>(swf.size() - 8));
    std::vector<std::uint8_t> out(8 + len);
    std::copy(swf.begin(), swf.begin() + 8, out.begin());
    out[0] = 'C';
    compress(out.data() + 8, &len, swf.data() + 8, static_cast<uLong>(swf.size() - 8));
    // compressBound gave the worst case; compress has since set len to the bytes it really wrote.
    out.resize(8 + len);
    return out;
}

void Mutate(std::vector<std::uint8_t>& d, std::mt19937& rng) {
    // Gives an index from 0 to n - 1. For n = 0 it returns 0, as n - 1 would wrap to the largest
    // size.
    auto pick = [&](std::size_t n) {
        return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0;
    };
    int steps = 1 + static_cast<int>(pick(4));
    // One to four changes are stacked on one input. A truncation may leave it empty, which ends
    // the loop, so each case can count on at least one byte.
    for (int s = 0; s < steps && !d.empty(); ++s) {
        switch (pick(7)) {
            case 0:
                d[pick(d.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
                break;
            case 1:
                d[pick(d.size())] = static_cast<std::uint8_t>(rng());
                break;
            case 2:
                d.resize(pick(d.size() + 1));
                break;
            case 3: {  // duplicate a run
                // a lies inside the data and n is cut to what follows it: at 5 of 8 bytes a run is
                // at most 3 long.
                std::size_t a = pick(d.size()), n = std::min<std::size_t>(pick(64) + 1, d.size() - a);
                // The run is copied out first, because insert may not take its input from the
                // vector it changes.
                std::vector<std::uint8_t> run(d.begin() + a, d.begin() + a + n);
                d.insert(d.begin() + pick(d.size() + 1), run.begin(), run.end());
                break;
            }
            case 4: {  // delete a run
                std::size_t a = pick(d.size()), n = std::min<std::size_t>(pick(16) + 1, d.size() - a);
                d.erase(d.begin() + a, d.begin() + a + n);
                break;
            }
            case 5: {  // a 16-bit value at an interesting extreme
                std::size_t a = pick(d.size());
                static const std::uint16_t values[] = {0, 1, 0x3F, 0x40, 0xFF, 0xFFFF, 0x7FFF, 0x8000};
                std::uint16_t v = values[pick(std::size(values))];
                d[a] = static_cast<std::uint8_t>(v);
                // Stored low byte first, as the reader loads it; at the last index only the low
                // byte fits.
                if (a + 1 < d.size()) d[a + 1] = static_cast<std::uint8_t>(v >> 8);
                break;
            }
            default:
                d.push_back(static_cast<std::uint8_t>(rng()));
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [--mutations N]\n", argv[0]);
        return 2;
    }
    long mutations = 0;
    // Stopping at i + 1 < argc keeps argv[i + 1] valid, so a trailing --mutations without a number
    // is ignored. Text that is no number gives 0, so only the corpus is run.
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--mutations") mutations = std::strtol(argv[i + 1], nullptr, 10);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.is_regular_file() && entry.path().extension() == ".swf") files.push_back(entry.path());
    // Directory order is unspecified; sorting ties each seed index to the same file on every run
    // over the same folder.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no .swf files in %s\n", argv[1]);
        return 2;
    }
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const auto& file : files) {
        std::vector<std::uint8_t> bytes = ReadAll(file);
        // The file runs as it is, and only its inflated form is kept as a seed. An exception that
        // leaves the entry point is not caught here and ends the run.
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        seeds.push_back(Inflated(bytes));
    }
    // The fixed seed repeats the same random sequence in each run, so a failing mutation comes up
    // again with the same build and corpus.
    std::mt19937 rng(20261212);
    for (long i = 0; i < mutations; ++i) {
        std::vector<std::uint8_t> d = seeds[i % static_cast<long>(seeds.size())];
        Mutate(d, rng);
        // Every fifth input, from i = 0, is compressed after its mutation, so the damage lies in
        // the tags and the zlib data around them stays valid.
        if (i % 5 == 0) d = Compressed(d);
        LLVMFuzzerTestOneInput(d.data(), d.size());
    }
    std::printf("%zu corpus files, %ld mutations: clean\n", files.size(), mutations);
    return 0;
}
