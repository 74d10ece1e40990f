#pragma once
// Flash Player 8's rules for what a movie played from disk may load: files beside the movie
// and in folders below it. A path that leaves the movie's folder (through "..", an absolute
// path elsewhere, a link pointing out) is refused, and so is every network address: the
// player has no setting that would let a local movie reach the network.

#include <filesystem>
#include <string>
#include <string_view>

namespace swfplayer::load {

enum class Verdict { Local, Network, Refused };

struct Resolved {
    Verdict verdict = Verdict::Refused;
    std::filesystem::path path;  // the file, for Local
    std::string why;             // for the log line of a refusal
    // The file's address as a loaded movie's _url shows it: its %XX escapes as written.
    std::string url;
};

// url as a script gives it: relative to folder ("a.txt", "sub/b.jpg", "sub\\c.xml"), a
// "file:" address or an absolute path. A query ("?x=1") and a fragment are dropped and
// %XX escapes decoded, as a browser would before opening the file. An empty folder (a
// movie from bytes) refuses every local path.
Resolved ResolveLocal(const std::filesystem::path& folder, std::string_view url);

}  // namespace swfplayer::load
