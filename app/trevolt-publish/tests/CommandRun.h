#pragma once
// What the command-line tests share: a run's outcome, shell quoting, a file's bytes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace publishcli {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// The text as one shell word.
inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file's bytes; empty when it cannot be read.
inline std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace publishcli
