#include "platform/WorkCheckpoint.h"

#include <time.h>

#include <stdexcept>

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

void WorkWatch::Allow(std::int64_t nanoseconds) {
    deadline_ = nanoseconds > 0 ? ThreadProcessorNanoseconds() + nanoseconds : kNoDeadline;
}

CheckpointScope::CheckpointScope(const WorkWatch& watch, End end, void* context)
    : watch_(watch), end_(end), context_(context), outer_(current) {
    current = this;
}

CheckpointScope::~CheckpointScope() {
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
    workSinceReading = 0;
    if (watch.OverTime()) scope->EndWork(WorkEnd::OverTime);
}

}  // namespace platform
