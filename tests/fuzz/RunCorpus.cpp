// Runs a fuzz entry point without libFuzzer, as a plain regression test: every file of the
// given folders (recursively) or files once, then with --mutations N that many
// deterministic mutations of them (bit flips, byte changes, cuts, runs copied or deleted).
// For a longer search: --seconds S keeps mutating until S seconds have passed (with
// --mutations as well, whichever ends first), --seed N picks another sequence of mutations,
// and --last FILE writes each input there before running it, so that a crash or a hang
// leaves the input that caused it. --shard K/N runs only the K-th of N shares of the same
// inputs and mutations (every N-th, from the K-th), so that N processes share one long run.
//
//   RUNNER [--mutations N] [--seconds S] [--seed N] [--last FILE] [--only .EXT] [--skip .EXT]
//          [--shard K/N] PATH...
//
// Exits 1 when no input was found, 2 on bad arguments.

#include <chrono>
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
    long mutations = 0, seconds = 0, seed = 20261212;
    long shard = 1, shards = 1;
    std::string only, skip, last;
    std::vector<fs::path> roots;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--mutations" || a == "--seconds" || a == "--seed" || a == "--last" || a == "--only" ||
             a == "--skip" || a == "--shard") &&
            i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "--shard") {
                char* end = nullptr;
                shard = std::strtol(v.c_str(), &end, 10);
                if (*end != '/') return 2;
                shards = std::strtol(end + 1, &end, 10);
                if (*end || shards < 1 || shard < 1 || shard > shards) return 2;
            } else if (a == "--mutations" || a == "--seconds" || a == "--seed") {
                char* end = nullptr;
                const long n = std::strtol(v.c_str(), &end, 10);
                if (*end || n < 0) return 2;
                (a == "--mutations" ? mutations : a == "--seconds" ? seconds : seed) = n;
            } else {
                (a == "--only" ? only : a == "--skip" ? skip : last) = v;
            }
        } else if (!a.starts_with("--")) {
            roots.emplace_back(a);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--mutations N] [--seconds S] [--seed N] [--last FILE] [--only .EXT] "
                         "[--skip .EXT] [--shard K/N] PATH...\n",
                         argv[0]);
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
    auto keep = [&](const std::vector<std::uint8_t>& d) {
        if (last.empty()) return;
        std::ofstream out(last, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(d.data()), std::streamsize(d.size()));
    };
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const fs::path& path : files) {
        const std::string ext = path.extension().string();
        if ((!only.empty() && ext != only) || (!skip.empty() && ext == skip)) continue;
        std::ifstream in(path, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (long(seeds.size() - 1) % shards != shard - 1) continue;
        keep(seeds.back());
        LLVMFuzzerTestOneInput(seeds.back().data(), seeds.back().size());
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }
    std::mt19937 rng{std::uint32_t(seed)};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long done = 0;
    for (; seconds ? std::chrono::steady_clock::now() < end && (!mutations || done < mutations) : done < mutations;
         ++done) {
        std::vector<std::uint8_t> d = seeds[std::size_t(rng() % seeds.size())];
        Mutate(d, rng);
        // Every share draws the whole sequence, so that each mutation is the same in any share.
        if (done % shards != shard - 1) continue;
        keep(d);
        LLVMFuzzerTestOneInput(d.data(), d.size());
    }
    if (shards > 1)
        std::printf("share %ld of %ld of %zu inputs and %ld mutations: no failure\n", shard, shards, seeds.size(),
                    done);
    else
        std::printf("%zu inputs, %ld mutations: no failure\n", seeds.size(), done);
    return 0;
}
