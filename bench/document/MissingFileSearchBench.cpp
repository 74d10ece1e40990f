// The missing-file search answers every match with Yes to All over a tree of 64 folders
// of 64 files each (4,096 files), looking for 1,000 names of which half are in the tree.
// The bare walk visits the same tree and does nothing else.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/MissingFileSearch.h"
#include "support/PathName.h"

namespace {

namespace fs = std::filesystem;

class Tree {
  public:
    Tree() {
        std::string pattern = (fs::temp_directory_path() / "trevolt-bench-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        for (int f = 0; f < 64; ++f) {
            const fs::path folder = root_ / ("f" + std::to_string(f / 8)) / ("g" + std::to_string(f));
            fs::create_directories(folder);
            for (int i = 0; i < 64; ++i)
                std::ofstream(folder / ("pic" + std::to_string(f * 64 + i) + ".jpg"));
        }
    }
    ~Tree() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& Root() const { return root_; }

  private:
    fs::path root_;
};

const Tree& SharedTree() {
    static Tree tree;
    return tree;
}

class YesToAll : public DocumentUi {
  public:
    Answer AskReplaceFile(const std::wstring&, const std::wstring&) override { return Answer::kYesToAll; }
};

void BM_MissingFileSearch(benchmark::State& state) {
    const std::wstring root = FromNativePath(SharedTree().Root().string());
    YesToAll ui;
    for (auto _ : state) {
        std::vector<std::wstring> paths;
        // Every eighth file of the tree, and as many names that are nowhere.
        for (int i = 0; i < 500; ++i) paths.push_back(L"C:\\old\\pic" + std::to_wstring(i * 8) + L".jpg");
        for (int i = 0; i < 500; ++i) paths.push_back(L"C:\\old\\gone" + std::to_wstring(i) + L".jpg");
        MissingFileList missing;
        for (auto& path : paths) missing.push_back(&path);
        SearchFolderForMissingFiles(root, missing, ui);
        if (missing.size() != 500) state.SkipWithError("the search missed files");
        benchmark::DoNotOptimize(paths.data());
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_MissingFileSearch)->Unit(benchmark::kMillisecond);

void BM_BareTreeWalk(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(SharedTree().Root()))
            files += entry.is_regular_file();
        benchmark::DoNotOptimize(files);
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_BareTreeWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
