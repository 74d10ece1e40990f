#include "platform/swfplayer/load/LocalRules.h"

#include <algorithm>
#include <cctype>

#include "platform/AsciiCase.h"

namespace swfplayer::load {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = ascii::Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

Resolved Refuse(std::string why) {
    return Resolved{Verdict::Refused, {}, std::move(why), {}};
}

// Whether inner lies in base or below it (both canonical).
bool Within(const std::filesystem::path& base, const std::filesystem::path& inner) {
    const auto rel = inner.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

Resolved ResolveLocal(const std::filesystem::path& folder, std::string_view url) {
    while (!url.empty() && std::isspace(static_cast<unsigned char>(url.front()))) url.remove_prefix(1);
    while (!url.empty() && std::isspace(static_cast<unsigned char>(url.back()))) url.remove_suffix(1);
    if (url.empty()) return Refuse("no address");
    if (url.find('\0') != std::string_view::npos) return Refuse("a NUL in the address");
    const std::string lower = ascii::Lower(url.substr(0, std::min<std::size_t>(url.size(), 16)));
    std::string_view rest = url;
    bool absolute = false;
    if (lower.rfind("file:", 0) == 0) {
        rest.remove_prefix(5);
        // file:///path, file://localhost/path; a file URL always names an absolute path.
        if (rest.substr(0, 2) == "//") {
            rest.remove_prefix(2);
            const auto slash = rest.find('/');
            const std::string host = ascii::Lower(rest.substr(0, slash));
            if (!host.empty() && host != "localhost") return Refuse("a file on another machine");
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        }
        absolute = true;
    } else {
        const auto colon = url.find(':');
        const auto slash = url.find_first_of("/\\");
        // "c:\x" is a drive, not a scheme; anything else before a colon is a scheme.
        if (colon != std::string_view::npos && colon > 1 &&
            (slash == std::string_view::npos || colon < slash))
            return Resolved{Verdict::Network, {}, "no network access for a movie played from disk", {}};
        if (colon == 1) return Refuse("an absolute path outside the movie's folder");
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path = PercentDecoded(rest);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.find('\0') != std::string::npos) return Refuse("a NUL in the address");
    if (path.empty() || path.back() == '/') return Refuse("not a file");
    if (folder.empty()) return Refuse("a movie from memory loads no local files");
    if (path.front() == '/') absolute = true;
    std::error_code ec;
    const auto base = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    if (ec) return Refuse("the movie's folder cannot be read");
    const std::filesystem::path wanted = absolute ? std::filesystem::path(path) : base / path;
    if (!Within(base, wanted.lexically_normal())) return Refuse("a path outside the movie's folder");
    // Links are followed: one pointing out of the folder is refused too.
    const auto full = std::filesystem::weakly_canonical(wanted, ec);
    if (ec || !Within(base, full)) return Refuse("a path outside the movie's folder");
    std::string shown(rest);
    std::replace(shown.begin(), shown.end(), '\\', '/');
    if (!absolute) shown = base.generic_string() + (shown.front() == '/' ? "" : "/") + shown;
    return Resolved{Verdict::Local, full, {}, "file://" + shown};
}

}  // namespace swfplayer::load
