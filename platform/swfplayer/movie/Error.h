#pragma once
// The one failure the player raises for a movie it cannot load or a request it cannot
// carry out. In a debug build (NDEBUG not defined) the message starts with the thrower's
// qualified name and position; users' builds give only what went wrong.

#include <stdexcept>
#include <string>

namespace swfplayer {

class MovieError : public std::runtime_error {
  public:
    MovieError(const char* where, const char* file, int line, const std::string& what);
};

// A file whole and readable that is past what the player takes (a picture's pixels).
class TooLargeError : public MovieError {
  public:
    using MovieError::MovieError;
};

// Long work ended before it was done (platform::Checkpoint): the program is ending, or the
// work ran past the processor time it was allowed. What it was making is refused.
class WorkEndedError : public MovieError {
  public:
    using MovieError::MovieError;
};

// The work ran past the processor time it was allowed.
class OverTimeError : public WorkEndedError {
  public:
    using WorkEndedError::WorkEndedError;
};

// A movie whose load would hold more than the player's memory budget.
class OverBudgetError : public TooLargeError {
  public:
    using TooLargeError::TooLargeError;
};

}  // namespace swfplayer

#define SWFPLAYER_THROW(where, what) throw ::swfplayer::MovieError(where, __FILE__, __LINE__, what)
#define SWFPLAYER_THROW_TOO_LARGE(where, what) \
    throw ::swfplayer::TooLargeError(where, __FILE__, __LINE__, what)
