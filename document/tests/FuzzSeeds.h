#pragma once
// Shows the tests make, offered to the show reader's fuzz entry as seeds (make_corpus.sh).

#include <cstdlib>
#include <filesystem>

namespace fuzzseeds {

// Where TREVOLT_WRITE_CORPUS names a folder, the file is copied there under its own name.
inline void OfferToCorpus(const std::filesystem::path& file) {
    if (const char* corpus = std::getenv("TREVOLT_WRITE_CORPUS"))
        std::filesystem::copy_file(file, std::filesystem::path(corpus) / file.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace fuzzseeds
