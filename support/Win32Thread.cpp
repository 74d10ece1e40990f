/*
 * Runs a subclass's Run on a POSIX thread and lets its owner wait for it, ask it to stop and read
 * its exit code. Start creates a fresh State and passes it to the trampoline, which records the
 * thread id, calls Run and then marks the state done. The mutex and condition variable cover the
 * two flags, the id and the exit code, while the stop flag is atomic so that it can be polled
 * without locking. Releasing the ThreadObject joins the thread.
 */
#include "support/Win32Thread.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>

#include "platform/Win32Error.h"
#include "support/Exceptions.h"

namespace win32 {

struct Thread::State {
    std::mutex mutex;
    // Signals both started and done, so each waiter checks its own flag in a predicate.
    std::condition_variable changed;
    bool started = false;  // the thread has stored its id
    bool done = false;     // Run has returned
    DWORD exitCode = 0;
    DWORD threadId = 0;
    std::atomic<bool> stop{false};
    pthread_t thread{};
};

namespace {

constexpr std::size_t StackBytes = 0x100000;
constexpr DWORD StopWarningMs = 100000;

// Carries two values through the single pointer pthread_create accepts. Its shared_ptr gives the
// new thread its own hold on the state.
struct Launch {
    Thread* thread;
    std::shared_ptr<Thread::State> state;
};

// The running thread, as the Handle's waitable object. Releasing it joins the thread, so
// no thread outlives its object.
class ThreadObject : public KernelObject {
  public:
    explicit ThreadObject(std::shared_ptr<Thread::State> state) : state_(std::move(state)) {}
    ~ThreadObject() override {
        Wait(Infinite);
        pthread_join(state_->thread, nullptr);
    }
    bool Wait(DWORD ms) override {
        std::unique_lock lock(state_->mutex);
        if (ms == Infinite) {
            state_->changed.wait(lock, [&] { return state_->done; });
            return true;
        }
        return state_->changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return state_->done; });
    }

  private:
    std::shared_ptr<Thread::State> state_;
};

void* ThreadTrampoline(void* argument) {
    // Takes over the object Start released and frees it when the thread function returns.
    std::unique_ptr<Launch> launch(static_cast<Launch*>(argument));
    Thread::State& state = *launch->state;
    {
        std::lock_guard lock(state.mutex);
        state.threadId = static_cast<DWORD>(gettid());
        state.started = true;
    }
    state.changed.notify_all();
    // Called without the lock, so Wait and GetExitCode are not held up while Run works.
    DWORD code = Thread::ThreadProc(launch->thread);
    {
        std::lock_guard lock(state.mutex);
        state.exitCode = code;
        state.done = true;
    }
    state.changed.notify_all();
    return nullptr;
}

}  // namespace

DWORD Thread::ThreadProc(Thread* thread) {
    try {
        return thread->Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "worker thread ended by an exception: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "worker thread ended by an unknown exception\n");
    }
    return 1;
}

void Thread::Start() {
    if (state_ && !Wait(0)) throw SystemError("CreateThread: ", EBUSY);
    // The earlier, finished thread (if any) is joined here. The new state is in place
    // before the thread exists, as Run may read it at once.
    Close();
    state_ = std::make_shared<State>();
    threadId_ = 0;
    std::shared_ptr<State> state = state_;
    pthread_attr_t attributes;
    int rc = pthread_attr_init(&attributes);
    if (rc == 0) {
        rc = pthread_attr_setstacksize(&attributes, StackBytes);
        auto launch = std::make_unique<Launch>(Launch{this, state});
        if (rc == 0) rc = pthread_create(&state->thread, &attributes, ThreadTrampoline, launch.get());
        // Ownership passes on only once the thread exists; after a failure the unique_ptr still
        // frees the Launch.
        if (rc == 0) launch.release();
        pthread_attr_destroy(&attributes);
    }
    if (rc != 0) {
        state_.reset();
        // The pthread functions return their error code instead of setting errno, so rc is what
        // gets reported.
        SetLastError(static_cast<DWORD>(rc));
        throw SystemError("CreateThread: ", static_cast<DWORD>(rc));
    }
    Reset(std::make_unique<ThreadObject>(state));
    std::unique_lock lock(state->mutex);
    // Ensures the id is known when Start returns. Run may already have finished by then.
    state->changed.wait(lock, [&] { return state->started; });
    threadId_ = state->threadId;
}

bool Thread::StopRequested() const {
    return state_ && state_->stop.load();
}

bool Thread::GetExitCode(DWORD& code) const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    // Until Run has ended, code is left untouched.
    if (!state_->done) return false;
    code = state_->exitCode;
    return true;
}

void Thread::Stop() {
    if (!state_) return;
    state_->stop = true;
    // The flag is set first, so a Run woken by this call already sees the request.
    OnStopRequested();
    RequestStopAndJoin();
}

void Thread::RequestStopAndJoin() {
    if (!state_) return;
    state_->stop = true;
    while (!Wait(StopWarningMs))
        std::fprintf(stderr, "still waiting for worker thread %u to stop\n",
                     static_cast<unsigned>(threadId_));
}

Thread::~Thread() {
    // The subclass part is already destroyed here, so its OnStopRequested could no longer be
    // reached; only the flag asks Run to end.
    RequestStopAndJoin();
    Close();
}

}  // namespace win32
