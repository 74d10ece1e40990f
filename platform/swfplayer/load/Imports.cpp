#include "platform/swfplayer/load/Imports.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/ReadableFile.h"
#include "platform/swfplayer/load/LocalRules.h"
#include "platform/swfplayer/movie/Error.h"

namespace swfplayer::load {

namespace {

namespace fs = std::filesystem;

struct Walk {
    MovieLimits limits;
    std::size_t bytesLeft;
    int moviesLeft = kMaxImportedMovies;
    std::vector<fs::path> chain;  // the movies being imported, outermost first
};

void Resolve(Movie& movie, const fs::path& folder, Walk& walk, int depth) {
    // Copied: lending adds to the importer's notes, never to its imports.
    const std::vector<Movie::Import> imports = movie.imports;
    for (const Movie::Import& import : imports) {
        const std::string what = "import of " + import.url;
        const Resolved where = ResolveLocal(folder, import.url);
        if (where.verdict != Verdict::Local) {
            movie.Note(what + " refused: " + (where.why.empty() ? "not a local file" : where.why));
            continue;
        }
        std::error_code error;
        const fs::path path = fs::weakly_canonical(where.path, error);
        if (error || std::find(walk.chain.begin(), walk.chain.end(), path) != walk.chain.end()) {
            movie.Note(what + " left out: it imports itself along the way");
            continue;
        }
        if (depth >= kMaxImportDepth || walk.moviesLeft <= 0) {
            movie.Note(what + " left out: too many imports");
            continue;
        }
        platform::ReadableFile file;
        if (const int failure = file.Open(path.string())) {
            movie.Note(what + " failed: " + platform::OpenErrorText(failure));
            continue;
        }
        if (file.Size() > walk.bytesLeft) {
            movie.Note(what + " left out: the imported movies are too large");
            continue;
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
        if (file.ReadExactly(bytes.data(), bytes.size()) != 0) {
            movie.Note(what + " failed: the file cannot be read");
            continue;
        }
        --walk.moviesLeft;
        walk.bytesLeft -= bytes.size();
        std::shared_ptr<Movie> lender;
        try {
            // Nothing decoded or held on the lender's own account: its pictures are drawn
            // through the importer's, within the one picture budget of the movie.
            MovieLimits lent = walk.limits;
            lent.heldPixels = lent.maxDecodeAllowance = 0;
            lender = Movie::Load(std::move(bytes), lent, movie.SharedBudget());
        } catch (const MovieError& e) {
            // Past the movie's memory budget the importer is refused with it.
            if (movie.SharedBudget()->Spent()) throw;
            movie.Note(what + " failed: " + e.what());
            continue;
        }
        walk.chain.push_back(path);
        Resolve(*lender, path.parent_path(), walk, depth + 1);
        walk.chain.pop_back();
        movie.Borrow(import, std::move(lender));
    }
}

}  // namespace

void ResolveImports(Movie& movie, const fs::path& folder, const MovieLimits& limits) {
    if (movie.imports.empty()) return;
    Walk walk{limits, limits.bytes, kMaxImportedMovies, {}};
    Resolve(movie, folder, walk, 0);
}

}  // namespace swfplayer::load
