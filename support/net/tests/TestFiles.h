#pragma once
// Files, random contents and failures for the network tests.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace nettest {

// n bytes from a seeded generator: the same seed gives the same bytes.
inline std::vector<char> RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<char> v(n);
    for (char& c : v) c = char(gen());
    return v;
}

// A file's bytes; empty when it cannot be read.
inline std::vector<char> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// What f throws, or "no error".
template <class F>
std::string ErrorOf(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace nettest
