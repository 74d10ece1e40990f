#pragma once
// The movies a movie imports symbols from (ImportAssets): each read from beside it under the
// local rules and loaded, its own imports first, then lent to the importer. Imported files
// are untrusted like the movie: a missing, unreadable or damaged one, one that is not a
// regular file, and one that imports itself again along the way leave the symbols out with a
// line in the importer's notes; nesting, the number of movies read and their bytes are
// bounded for the whole load.

#include <filesystem>

#include "platform/swfplayer/movie/Movie.h"

namespace swfplayer::load {

constexpr int kMaxImportDepth = 4;        // a movie importing one that imports ...
constexpr int kMaxImportedMovies = 64;    // movies read for one load, at every depth

// folder: the importer's (empty for a movie from bytes: nothing is imported). The bytes of
// all the movies read together stay within limits.bytes; what they hold is charged to the
// importer's memory budget, and a movie past it fails the import with MovieError.
void ResolveImports(Movie& movie, const std::filesystem::path& folder, const MovieLimits& limits);

}  // namespace swfplayer::load
