#pragma once
// The precise mark-and-sweep collector of the scripts' cells. Cells are made through Make
// (which charges their bytes); a collection marks from the roots (the tracers registered
// here and every Rooted value) and frees the rest. Collections run only when the owner
// calls Collect (the interpreter does between actions when no native function is running,
// and the host between ticks); allocation only asks for one (CollectionWanted) once the
// bytes made since the last one pass a threshold that grows with the live size, or once the
// cells may hold more than their limit: then the owner is told at once (SetLimit), as a
// collection may come too late for work that cannot stop for one.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/swfplayer/avm1/Cell.h"

namespace swfplayer::avm1 {

class RootedBase;

class Heap {
  public:
    // The bytes made between collections before the next is asked for, at least.
    static constexpr std::size_t kMinCollectionStep = 8u << 20;
    // What a cell costs beside its own bytes: the allocator's header and its slot here.
    static constexpr std::size_t kCellOverhead = 16 + sizeof(Cell*);

    Heap();
    ~Heap();
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    template <class T, class... Args>
    T* Make(Args&&... args) {
        return Adopt(new T(std::forward<Args>(args)...));
    }
    // Takes a cell allocated by the caller (a cell with storage after it) under collection.
    template <class T>
    T* Adopt(T* cell) {
        cells_.push_back(cell);
        Charge(cell->Bytes() + kCellOverhead);
        return cell;
    }
    // Bytes a cell took on after it was made (a growing map, array or buffer).
    void Charge(std::size_t bytes) {
        allocated_ += bytes;
        if (allocated_ >= step_) wanted_ = true;
        if (live_ + allocated_ > limit_) OverLimit();
    }
    // The most the cells may hold. Past it a collection is wanted and overLimit called on
    // every charge until one runs: it may throw (the charge's cell is kept by then).
    void SetLimit(std::size_t bytes, std::function<void()> overLimit) {
        limit_ = bytes;
        overLimit_ = std::move(overLimit);
    }
    bool CollectionWanted() const { return wanted_; }
    // Memory outside the heap that only a collection lets go of (what collected cells hold)
    // has grown: the next safe point collects.
    void WantCollection() { wanted_ = true; }
    std::size_t AllocatedSinceCollection() const { return allocated_; }
    // The bytes the live cells held at the last collection.
    std::size_t LiveBytes() const { return live_; }
    std::size_t CellCount() const { return cells_.size(); }

    // Marks and sweeps; afterwards LiveBytes holds what survived.
    void Collect();

    // Root sets traced at every collection (the interpreter's frames and globals, the host's
    // display list). Returns an id for RemoveRoots.
    int AddRoots(std::function<void(Tracer&)> roots);
    void RemoveRoots(int id);
    // Tables that hold cells without keeping them alive: called after marking, when
    // IsMarked tells which cells survive, to drop the others.
    void AddWeakTable(std::function<void()> sweep) { weakTables_.push_back(std::move(sweep)); }
    static bool IsMarked(const Cell* cell) { return cell->marked_; }

  private:
    friend class RootedBase;
    std::vector<Cell*> cells_;
    std::vector<std::pair<int, std::function<void(Tracer&)>>> roots_;
    std::vector<std::function<void()>> weakTables_;
    void OverLimit() {
        wanted_ = true;
        if (overLimit_) overLimit_();
    }

    RootedBase* rooted_ = nullptr;  // the newest Rooted
    int nextRootsId_ = 1;
    std::size_t allocated_ = 0;
    std::size_t live_ = 0;
    std::size_t step_ = kMinCollectionStep;
    std::size_t limit_ = ~std::size_t(0);
    std::function<void()> overLimit_;
    bool wanted_ = false;
};

// A value C++ code holds while scripts may run and collect (the host between ticks, a
// caught exception's value while a finally block runs). Lives on the C++ stack only.
class RootedBase {
  public:
    RootedBase(const RootedBase&) = delete;
    RootedBase& operator=(const RootedBase&) = delete;

  protected:
    explicit RootedBase(Heap& heap) : heap_(heap), next_(heap.rooted_) {
        if (next_) next_->prev_ = this;
        heap.rooted_ = this;
    }
    ~RootedBase() {
        if (prev_)
            prev_->next_ = next_;
        else
            heap_.rooted_ = next_;
        if (next_) next_->prev_ = prev_;
    }
    virtual void TraceRoot(Tracer& tracer) const = 0;

  private:
    friend class Heap;
    Heap& heap_;
    RootedBase* next_;
    RootedBase* prev_ = nullptr;
};

template <class T>
class Rooted : public RootedBase {
  public:
    Rooted(Heap& heap, T value = T()) : RootedBase(heap), value_(value) {}
    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    T& get() { return value_; }
    Rooted& operator=(const T& value) {
        value_ = value;
        return *this;
    }

  private:
    void TraceRoot(Tracer& tracer) const override { tracer.Mark(value_); }
    T value_;
};

}  // namespace swfplayer::avm1
