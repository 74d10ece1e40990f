// Runs a fuzz entry point without libFuzzer, as a plain regression test: every file of the
// given folders (recursively) or files once, then with --mutations N that many
// deterministic mutations of them (bit flips, byte changes, cuts, runs copied or deleted).
//
//   RUNNER [--mutations N] [--only .EXT] [--skip .EXT] PATH...
//
// Exits 1 when no input was found, 2 on bad arguments.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

void Mutate(std::vector<std::uint8_t>& d, std::mt19937& rng) {
    auto pick = [&](std::size_t n) {
        return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0;
    };
    for (int step = 0, steps = 1 + int(pick(4)); step < steps && !d.empty(); ++step) {
        switch (pick(5)) {
            case 0:
                d[pick(d.size())] ^= std::uint8_t(1u << pick(8));
                break;
            case 1:
                d[pick(d.size())] = std::uint8_t(pick(2) ? 0xFF : pick(256));
                break;
            case 2:
                d.resize(pick(d.size()));
                break;
            case 3: {
                const std::size_t at = pick(d.size()), n = std::min<std::size_t>(pick(64) + 1, d.size() - at);
                std::vector<std::uint8_t> run(d.begin() + long(at), d.begin() + long(at + n));
                d.insert(d.begin() + long(pick(d.size() + 1)), run.begin(), run.end());
                break;
            }
            default: {
                const std::size_t at = pick(d.size()), n = std::min<std::size_t>(pick(16) + 1, d.size() - at);
                d.erase(d.begin() + long(at), d.begin() + long(at + n));
                break;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    long mutations = 0;
    std::string only, skip;
    std::vector<fs::path> roots;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--mutations" || a == "--only" || a == "--skip") && i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "--mutations") {
                char* end = nullptr;
                mutations = std::strtol(v.c_str(), &end, 10);
                if (*end || mutations < 0) return 2;
            } else {
                (a == "--only" ? only : skip) = v;
            }
        } else if (!a.starts_with("--")) {
            roots.emplace_back(a);
        } else {
            std::fprintf(stderr, "usage: %s [--mutations N] [--only .EXT] [--skip .EXT] PATH...\n", argv[0]);
            return 2;
        }
    }
    std::vector<fs::path> files;
    for (const fs::path& root : roots) {
        if (fs::is_directory(root)) {
            for (const auto& entry : fs::recursive_directory_iterator(root))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else if (fs::exists(root)) {
            files.push_back(root);
        }
    }
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const fs::path& path : files) {
        const std::string ext = path.extension().string();
        if ((!only.empty() && ext != only) || (!skip.empty() && ext == skip)) continue;
        std::ifstream in(path, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(seeds.back().data(), seeds.back().size());
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }
    std::mt19937 rng(20261212);
    for (long i = 0; i < mutations; ++i) {
        std::vector<std::uint8_t> d = seeds[std::size_t(rng() % seeds.size())];
        Mutate(d, rng);
        LLVMFuzzerTestOneInput(d.data(), d.size());
    }
    std::printf("%zu inputs, %ld mutations: no failure\n", seeds.size(), mutations);
    return 0;
}
