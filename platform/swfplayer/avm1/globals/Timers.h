#pragma once
// The timers of setInterval and setTimeout. Scripts add and clear them; the host runs the
// due ones with the movie clock (the milliseconds DisplayHost::Timer counts), inside a tick
// whose budget it has started (Interp::StartTick). The timers and what they hold are traced
// with the interpreter's globals.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/swfplayer/avm1/Value.h"

namespace swfplayer::avm1 {

class Interp;
class String;
class Tracer;

class Timers {
  public:
    // A timer that calls function, or the method of object named method (looked up when
    // it fires), with args; this is undefined for a function.
    struct Timer {
        std::int32_t id = 0;
        Value target;              // the function, or the object of a method
        String* method = nullptr;  // null for a function
        double interval = 0;       // milliseconds
        double due = 0;
        std::vector<Value> args;
        bool repeat = true;
    };

    // Adds a timer and returns its id (ids count from 1, as Flash numbers them).
    std::int32_t Add(Timer timer);
    // False when there is no such timer.
    bool Remove(std::int32_t id);
    std::size_t Count() const { return timers_.size(); }
    // When the next timer is due; infinity when there is none.
    double NextDue() const;

    // Runs the timers due by now, oldest due first; each fires at most once a run (a timer
    // that fell behind is due again an interval after now). A script stopped by a bound
    // or an uncaught exception ends with a line in the log; the next timer still runs.
    // Returns how many fired.
    std::size_t Run(Interp& in, double now);

    void Trace(Tracer& tracer) const;
    std::size_t Bytes() const;

  private:
    std::vector<Timer> timers_;
    std::vector<Timer> running_;  // the timers whose calls run now
    std::int32_t nextId_ = 1;
};

// The interpreter's timers (for the host).
Timers& TimersOf(Interp& in);

}  // namespace swfplayer::avm1
