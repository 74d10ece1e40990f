#pragma once
// The loads a movie asks for, completed as Flash Player completes them: never inside the
// action that asked; text when the tick's scripts are done, a movie or picture on the next
// tick. Local files are read by the local rules (LocalRules.h); a refused path or a network address completes
// as a failure with its reason. Bounded: the size of one file, the requests waiting, the bytes read a tick
// (the rest wait for the next).

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace swfplayer::load {

struct LoaderLimits {
    std::uint64_t fileBytes = 32u << 20;
    std::size_t outstanding = 256;
    std::uint64_t bytesPerTick = 64u << 20;
};

class Loader {
  public:
    using Limits = LoaderLimits;
    struct Result {
        std::uint64_t id = 0;
        bool ok = false;
        std::vector<std::uint8_t> bytes;
        std::string why;  // why it failed, for the log
        std::filesystem::path path;
        std::string url;  // its address as a loaded movie's _url shows it
    };

    explicit Loader(std::filesystem::path folder, Limits limits = {});

    // Queues a load of url (relative to the movie's folder), to complete at the end of this
    // tick or, with nextTick, of the next; 0 when too many wait (nothing follows then).
    std::uint64_t Request(std::string_view url, bool nextTick = false);
    // Drops a request that has not completed.
    void Cancel(std::uint64_t id);
    // The end of a tick: completes the requests due, in the order made (those past the
    // tick's bytes wait for the next).
    std::vector<Result> Tick();
    // The same one request at a time, for a caller that may leave the rest for the next tick:
    // the next request due within the tick's bytes (none when there is none), then EndTick.
    std::optional<Result> Next();
    void EndTick();
    std::size_t Outstanding() const { return waiting_.size(); }
    const std::filesystem::path& Folder() const { return folder_; }

  private:
    struct Waiting {
        std::uint64_t id;
        std::string url;
        std::uint64_t due;  // the tick it completes at, at the earliest
    };
    Result Read(const Waiting& w) const;

    std::filesystem::path folder_;
    Limits limits_;
    std::deque<Waiting> waiting_;
    std::uint64_t nextId_ = 1;
    std::uint64_t tick_ = 0;
    std::uint64_t bytesThisTick_ = 0;  // read since the tick's first Next
};

}  // namespace swfplayer::load
