#pragma once
// Long pixel work that a script sets off (a bitmap method, a filter it applies, a clip it
// draws) looks between rows whether it is to end: a program told to end must not wait for
// seconds of pixels. The script's method opens a scope for the work it runs; outside one,
// BetweenRows does nothing (the host's own drawing is bounded by the frame's work).

namespace swfplayer {

class StopBetweenRows {
  public:
    // check runs between rows of the work done on this thread while the scope lives; what
    // it throws ends the work there.
    StopBetweenRows(void (*check)(void*), void* context)
        : outer_(current_), check_(check), context_(context) {
        current_ = this;
    }
    ~StopBetweenRows() { current_ = outer_; }
    StopBetweenRows(const StopBetweenRows&) = delete;
    StopBetweenRows& operator=(const StopBetweenRows&) = delete;

    static void Check() {
        if (const StopBetweenRows* s = current_) s->check_(s->context_);
    }

  private:
    static inline thread_local StopBetweenRows* current_ = nullptr;
    StopBetweenRows* outer_;
    void (*check_)(void*);
    void* context_;
};

// Called between rows of long pixel work.
inline void BetweenRows() {
    StopBetweenRows::Check();
}

}  // namespace swfplayer
