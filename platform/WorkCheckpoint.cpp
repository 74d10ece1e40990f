/*
 * Ends long work on a thread from inside that work. Checkpoint asks the innermost scope's watch
 * for the stop flag on each call, and for time and memory only once enough work has added up;
 * EndWork then leaves by an exception. The open scope and the work count are kept per thread.
 */
#include "platform/WorkCheckpoint.h"

#include <time.h>

#include <algorithm>
#include <stdexcept>

#include "platform/ResidentMemory.h"

namespace platform {

namespace {

thread_local const CheckpointScope* current = nullptr;
// Work done on this thread since the clock was last read.
thread_local std::uint64_t workSinceReading = 0;

}  // namespace

std::int64_t ThreadProcessorNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t SteadyNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool WorkWatch::OverTime() const {
    if (!Bounded()) return false;
    const std::int64_t steady = SteadyNanoseconds();
    if (steady < noSoonerThan_) return false;
    const std::int64_t left = deadline_ - ThreadProcessorNanoseconds();
    if (left < 0) return true;
    // Thread time grows no faster than steady time: with 5 ms left, calls in the next 5 ms return
    // above without reading the thread's clock.
    noSoonerThan_ = steady + left;
    return false;
}

void WorkWatch::Allow(std::int64_t nanoseconds) {
    if (nanoseconds <= 0)
        Unbound();
    else if (paused_)
        left_ = nanoseconds;
    else
        deadline_ = ThreadProcessorNanoseconds() + nanoseconds;
    // The old value may lie beyond a new, shorter deadline and would hide its passing.
    noSoonerThan_ = 0;
}

void WorkWatch::Pause() {
    if (paused_) return;
    paused_ = true;
    // An unbounded watch stores kNoDeadline here, which tells Resume that there is nothing to
    // restore.
    left_ = Bounded() ? deadline_ - ThreadProcessorNanoseconds() : kNoDeadline;
    deadline_ = kNoDeadline;
}

void WorkWatch::Resume() {
    if (!paused_) return;
    paused_ = false;
    if (left_ == kNoDeadline) return;
    // Spent already: over time at the next reading.
    deadline_ = ThreadProcessorNanoseconds() + std::max<std::int64_t>(left_, -1);
    left_ = kNoDeadline;
    noSoonerThan_ = 0;
}

CheckpointScope::CheckpointScope(const WorkWatch& watch, End end, void* context)
    : watch_(watch), end_(end), context_(context), outer_(current) {
    current = this;
}

CheckpointScope::~CheckpointScope() {
    // Scopes must close in reverse order of opening, on the thread that opened them, or current
    // would point to a dead scope.
    current = outer_;
}

const CheckpointScope* CheckpointScope::Current() {
    return current;
}

void CheckpointScope::EndWork(WorkEnd why) const {
    end_(context_, why);
    // An end that returns would let the work run on: it is ended all the same.
    throw std::logic_error(why == WorkEnd::Stopping ? "work ended: stopping" : "work ended: over time");
}

void Checkpoint(std::uint64_t work) {
    const CheckpointScope* scope = current;
    if (!scope) return;
    const WorkWatch& watch = scope->Watch();
    if (watch.StopRequested()) scope->EndWork(WorkEnd::Stopping);
    workSinceReading += work;
    if (workSinceReading < kWorkBetweenClockReadings) return;
    // Reset before the checks, which may throw, so that the thread's next work counts from zero.
    workSinceReading = 0;
    if (watch.OverTime()) scope->EndWork(WorkEnd::OverTime);
    if (const MemoryBound* memory = watch.Memory()) memory->Check();
}

}  // namespace platform
