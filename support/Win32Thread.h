#pragma once
// Owners of the system's waitable objects and the program's worker thread.
//
// win32::Handle owns one waitable object (a thread here); destruction closes it.
// win32::Thread runs the virtual Run on a thread of its own.
//
// Stopping a thread: a thread cannot be killed safely here (a killed thread keeps its locks
// and leaks what it owns), so destroying a Thread never kills it. Stop() asks the thread to
// stop (StopRequested() turns true, OnStopRequested wakes it) and then waits for Run to
// return, without a time limit; after each 100 s of waiting it writes a line to stderr.
// Run must therefore poll StopRequested() (or be woken through OnStopRequested) in every
// loop that can last.
//
// Every subclass calls Stop() in its own destructor: C++ destroys the subclass's members
// (and its Run) before the base destructor runs, so a thread still running then would use
// a half-destroyed object. The base destructor sets the stop request and waits as well, as
// a last resort that is only sound once Run has ended.

#include <memory>

#include "platform/Win32Types.h"

namespace win32 {

// Wait time meaning "no limit", in milliseconds.
constexpr DWORD Infinite = 0xFFFFFFFFu;

// A waitable object behind a Handle. Destroying it releases the object.
class KernelObject {
  public:
    virtual ~KernelObject() = default;
    // True when the object is signalled within ms milliseconds (Infinite: no limit).
    virtual bool Wait(DWORD ms) = 0;
};

class Handle {
  public:
    Handle() = default;
    explicit Handle(std::unique_ptr<KernelObject> object) : object_(std::move(object)) {}
    virtual ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool IsSet() const { return object_ != nullptr; }
    // True when the object becomes signalled within ms milliseconds; false when no object
    // is held or the time ran out.
    bool Wait(DWORD ms) const { return object_ && object_->Wait(ms); }
    // Releases the object (nothing when none is held).
    void Close() { object_.reset(); }

  protected:
    void Reset(std::unique_ptr<KernelObject> object) { object_ = std::move(object); }
    KernelObject* Get() const { return object_.get(); }

  private:
    std::unique_ptr<KernelObject> object_;
};

class Thread : public Handle {
  public:
    Thread() = default;
    // Sets the stop request and waits until Run has returned (see the top of this file).
    ~Thread() override;

    // Starts Run on a new thread with a 1 MiB stack. Throws win32::SystemError
    // "CreateThread: " while an earlier thread of this object still runs (EBUSY; nothing
    // changes) or when the thread cannot be made (the object then holds no thread).
    void Start();

    // Sets the stop request, calls OnStopRequested, and waits for Run to return.
    // Nothing when the thread was never started. Safe to call more than once.
    void Stop();

    // The thread's id (its kernel task id), 0 before Start. Read it on the owner's thread.
    DWORD GetThreadId() const { return threadId_; }
    // True once Stop or the destructor asked the thread to end.
    bool StopRequested() const;
    // The value Run returned; false while the thread runs or when it never started.
    bool GetExitCode(DWORD& code) const;

  protected:
    // The thread's work; its result is the exit code. An exception leaving Run is reported
    // on stderr and gives exit code 1.
    virtual DWORD Run() = 0;
    // Called on the stopping thread after the stop request is set, so that a subclass can
    // wake a Run that is waiting (set its event, close its socket). Not called from the
    // base destructor.
    virtual void OnStopRequested() {}

  public:
    // The new thread's body: Run, with an escaping exception turned into exit code 1.
    static DWORD ThreadProc(Thread* thread);
    // What the object and its running thread share; defined in the source file.
    struct State;

  private:
    void RequestStopAndJoin();

    DWORD threadId_ = 0;
    std::shared_ptr<State> state_;
};

}  // namespace win32
