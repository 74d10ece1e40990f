/*
 * Frees the cells that no root reaches. Collect drains a list of pending cells, whose Trace calls
 * add more, so long object chains need no deep recursion. Live bytes are recounted on the way and
 * set the next threshold.
 */
#include "platform/swfplayer/avm1/Heap.h"

#include <algorithm>

#include "platform/swfplayer/avm1/Value.h"

namespace swfplayer::avm1 {

void Tracer::Mark(const Value& value) {
    // Strings and objects are the only values that point at cells.
    if (value.type == Value::Type::String)
        Mark(reinterpret_cast<const Cell*>(value.s));
    else if (value.type == Value::Type::Object)
        Mark(reinterpret_cast<const Cell*>(value.o));
}

Heap::Heap() = default;

Heap::~Heap() {
    for (Cell* c : cells_) delete c;
}

int Heap::AddRoots(std::function<void(Tracer&)> roots) {
    roots_.emplace_back(nextRootsId_, std::move(roots));
    return nextRootsId_++;
}

void Heap::RemoveRoots(int id) {
    std::erase_if(roots_, [id](const auto& r) { return r.first == id; });
}

void Heap::Collect() {
    Tracer tracer;
    for (auto& [id, roots] : roots_) roots(tracer);
    for (const RootedBase* r = rooted_; r; r = r->next_) r->TraceRoot(tracer);
    std::size_t live = 0;
    while (!tracer.pending_.empty()) {
        const Cell* c = tracer.pending_.back();
        tracer.pending_.pop_back();
        // The cell's slot is left out here, as the whole capacity of cells_ is added below.
        live += c->Bytes() + kCellOverhead - sizeof(Cell*);
        c->Trace(tracer);
    }
    // Must run before the sweep, which clears the marks and deletes cells.
    for (auto& sweep : weakTables_) sweep();
    std::size_t kept = 0;
    for (Cell* c : cells_) {
        if (c->marked_) {
            c->marked_ = false;
            cells_[kept++] = c;
        } else {
            delete c;
        }
    }
    cells_.resize(kept);
    live += cells_.capacity() * sizeof(Cell*);
    live_ = live;
    allocated_ = 0;
    wanted_ = false;
    // With 3 MiB live the step is 8 MiB; with 20 MiB live it is 20 MiB.
    step_ = std::max(kMinCollectionStep, live);
}

}  // namespace swfplayer::avm1
