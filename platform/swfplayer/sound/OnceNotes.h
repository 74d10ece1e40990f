#pragma once
// A decoder's notes on what it could not play: each line said once, and no more than a
// few dozen lines however many packets a damaged file holds.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace swfplayer {

class OnceNotes {
  public:
    static constexpr std::size_t kMaxLines = 64;

    explicit OnceNotes(std::function<void(const std::string&)> out) : out_(std::move(out)) {}
    void operator()(const std::string& line);

  private:
    std::function<void(const std::string&)> out_;
    std::vector<std::string> said_;
};

}  // namespace swfplayer
