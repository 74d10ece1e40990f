#pragma once
// What the collector manages: every string, string buffer, decoded action block, scope
// link and object of the scripts is a cell of one Heap. A cell reports the cells it points
// to (Trace) and the bytes it holds (Bytes), so that marking finds the live ones and
// measures them in the same pass.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace swfplayer::avm1 {

class Heap;
struct Value;

enum class CellKind : std::uint8_t { String, StringBuffer, Code, Scope, Object };

class Tracer;

class Cell {
  public:
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;
    virtual ~Cell() = default;

    CellKind Kind() const { return kind_; }
    // Marks what this cell points to.
    virtual void Trace(Tracer& tracer) const = 0;
    // The bytes this cell holds, itself and what it owns outside the collector.
    virtual std::size_t Bytes() const = 0;

  protected:
    explicit Cell(CellKind kind) : kind_(kind) {}

  private:
    friend class Heap;
    friend class Tracer;
    CellKind kind_;
    bool marked_ = false;
};

// Marks cells reachable from the roots without recursion: cells wait on a stack until
// their own references are traced.
class Tracer {
  public:
    void Mark(const Cell* cell) {
        if (!cell || cell->marked_) return;
        const_cast<Cell*>(cell)->marked_ = true;
        pending_.push_back(cell);
    }
    void Mark(const Value& value);
    template <class Range>
    void MarkAll(const Range& values) {
        for (const auto& v : values) Mark(v);
    }

  private:
    friend class Heap;
    std::vector<const Cell*> pending_;
};

}  // namespace swfplayer::avm1
