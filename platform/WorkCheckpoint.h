#pragma once
// Long work on a thread (a movie's tick and what it sets off: scripts, picture decoders, the
// tag reader, text layout, pixel work) looks here between its rows, scans, tags or blocks
// whether it is to end: once the program's stop flag is set, or once the thread has spent
// the processor time its work was allowed. Processor time, unlike the wall clock, does not
// grow while the machine is busy with other work, so the same work ends at the same point on
// a quiet machine and on a loaded one.
//
// The work itself does not know who asked for it: the one who did opens a CheckpointScope on
// the thread, and the scope says how the work ends (a script's abort, a loader's error).

#include <atomic>
#include <cstdint>

namespace platform {

class MemoryBound;

// The calling thread's processor time in nanoseconds, from an arbitrary start.
std::int64_t ThreadProcessorNanoseconds();
// The steady clock in nanoseconds, from an arbitrary start (far cheaper to read).
std::int64_t SteadyNanoseconds();

// What a piece of work may spend: the program's stop flag (set from a signal handler or
// another thread) and a deadline on the processor time of the thread that does it.
class WorkWatch {
  public:
    void SetStopFlag(const std::atomic<bool>* flag) { stop_ = flag; }
    const std::atomic<bool>* StopFlag() const { return stop_; }
    bool StopRequested() const { return stop_ && stop_->load(std::memory_order_relaxed); }

    // From now on, this thread may spend nanoseconds of processor time (0 or less: no bound).
    // While paused, the allowance waits for Resume.
    void Allow(std::int64_t nanoseconds);
    // No bound on the processor time from now on (the stop flag still counts).
    void Unbound() {
        deadline_ = left_ = kNoDeadline;
        noSoonerThan_ = 0;
    }
    bool Bounded() const { return deadline_ != kNoDeadline; }
    // Whether the time allowed is spent. The thread's clock is read only once the steady
    // clock shows that it may be (a thread spends no more processor time than passes): most
    // calls cost a steady clock's reading.
    bool OverTime() const;

    // Work done in pieces (a tick, then its timers and a host's reads of its variables):
    // between the pieces the thread does other things, which Pause keeps off the piece's
    // allowance (nothing is over time while paused); Resume goes on with what was left.
    void Pause();
    void Resume();

    // The bound on the process's memory the work looks at where it reads the clock (null:
    // none); it outlives the watch's use of it.
    void SetMemoryBound(const MemoryBound* bound) { memory_ = bound; }
    const MemoryBound* Memory() const { return memory_; }

  private:
    static constexpr std::int64_t kNoDeadline = INT64_MAX;
    const std::atomic<bool>* stop_ = nullptr;
    std::int64_t deadline_ = kNoDeadline;
    bool paused_ = false;
    std::int64_t left_ = kNoDeadline;  // while paused: the nanoseconds left (0 or less: spent)
    // The steady clock's time (nanoseconds) before which the deadline cannot have passed.
    mutable std::int64_t noSoonerThan_ = 0;
    const MemoryBound* memory_ = nullptr;
};

enum class WorkEnd { Stopping, OverTime };

// While a scope lives, Checkpoint on its thread asks the scope's watch, and when the work is
// to end calls end(context, why), which must throw: each layer ends work in its own way.
// Scopes nest; the innermost one answers.
class CheckpointScope {
  public:
    using End = void (*)(void* context, WorkEnd why);
    CheckpointScope(const WorkWatch& watch, End end, void* context);
    ~CheckpointScope();
    CheckpointScope(const CheckpointScope&) = delete;
    CheckpointScope& operator=(const CheckpointScope&) = delete;

    // The scope open on this thread (null when none).
    static const CheckpointScope* Current();
    const WorkWatch& Watch() const { return watch_; }
    [[noreturn]] void EndWork(WorkEnd why) const;

  private:
    const WorkWatch& watch_;
    End end_;
    void* context_;
    const CheckpointScope* outer_;
};

// How much work may pass between two readings of the clock, in the rough units Checkpoint
// takes (bytes or pixels touched): some tens of microseconds of work.
inline constexpr std::uint64_t kWorkBetweenClockReadings = 1u << 16;

// The work of a row of a picture, roughly, for pixel work that passes it between its rows.
inline constexpr std::uint64_t kRowWork = 1024;

// Between rows, scans, tags or blocks of long work. work: what was done since the last
// checkpoint, in rough bytes or pixels; the stop flag is looked at every time, the clock once
// kWorkBetweenClockReadings of work has passed on this thread (the default reads it every
// time: for steps that are each long), and there the watch's memory bound (MemoryBound::Check,
// which ends the work its own way). Ends the work through the open scope; nothing happens
// outside one.
void Checkpoint(std::uint64_t work = kWorkBetweenClockReadings);

}  // namespace platform
