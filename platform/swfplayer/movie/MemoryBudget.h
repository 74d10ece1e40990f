#pragma once
// What one movie makes outside its scripts' heap, against one limit: the movie as read (its
// bytes, what its tags make), display objects and their names, what scripts draw, text and
// its layout, decoded sounds, XML text, connections. A movie, its levels and the movies
// loaded into its clips share one budget (the player's). A charge past the limit takes
// nothing and throws MemoryExceeded, a std::bad_alloc: whatever stops the movie on a failed
// allocation stops it on this too. Bytes are estimates of what the holders allocate, their
// containers' spare room included.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace swfplayer {

class MemoryExceeded : public std::bad_alloc {
  public:
    const char* what() const noexcept override { return "the movie holds too much memory"; }
};

class MemoryBudget {
  public:
    // Room for the largest things ordinary movies make (a few fields of long text laid out,
    // tens of clips drawn full of edges, minutes of decoded sound) with the scripts' own heap
    // beside it; well below what a desktop has.
    static constexpr std::size_t kDefaultBytes = 512u << 20;

    explicit MemoryBudget(std::size_t limit = kDefaultBytes) : limit_(limit) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Takes bytes; past the limit nothing is taken, the budget is spent and MemoryExceeded
    // is thrown.
    void Take(std::size_t bytes) {
        if (bytes > limit_ - std::min(used_, limit_)) {
            spent_ = true;
            throw MemoryExceeded();
        }
        used_ += bytes;
        peak_ = std::max(peak_, used_);
    }
    void Give(std::size_t bytes) noexcept { used_ -= std::min(bytes, used_); }
    // A failed allocation was caught somewhere it could not stop the movie: it stops at the
    // next safe point all the same.
    void Fail() noexcept { spent_ = true; }

    std::size_t Used() const { return used_; }
    std::size_t Peak() const { return peak_; }
    std::size_t Limit() const { return limit_; }
    // A charge failed (or Fail was called): the movie is to be stopped.
    bool Spent() const { return spent_; }

  private:
    std::size_t limit_;
    std::size_t used_ = 0;
    std::size_t peak_ = 0;
    bool spent_ = false;
};

// One holder's part of a budget, kept at the size it says and given back when it goes.
// Without a budget it counts nothing.
class BudgetShare {
  public:
    BudgetShare() = default;
    explicit BudgetShare(std::shared_ptr<MemoryBudget> budget) : budget_(std::move(budget)) {}
    ~BudgetShare() {
        if (budget_) budget_->Give(bytes_);
    }
    // A copy of a holder holds no part until it is charged (the part is the first one's).
    BudgetShare(const BudgetShare&) {}
    BudgetShare& operator=(const BudgetShare& other) {
        if (this != &other) *this = BudgetShare();
        return *this;
    }
    // The part goes with its holder; the one left behind holds none.
    BudgetShare(BudgetShare&& other) noexcept
        : budget_(std::move(other.budget_)), bytes_(std::exchange(other.bytes_, 0)) {}
    BudgetShare& operator=(BudgetShare&& other) noexcept {
        if (this != &other) {
            if (budget_) budget_->Give(bytes_);
            budget_ = std::move(other.budget_);
            bytes_ = std::exchange(other.bytes_, 0);
        }
        return *this;
    }

    // Makes the part bytes; past the budget's limit it keeps the part it had and throws
    // MemoryExceeded.
    void Set(std::size_t bytes) {
        if (!budget_) return;
        if (bytes > bytes_)
            budget_->Take(bytes - bytes_);
        else
            budget_->Give(bytes_ - bytes);
        bytes_ = bytes;
    }
    // Adds bytes to the part; past the limit as Set.
    void Add(std::size_t bytes) {
        Set(bytes > std::numeric_limits<std::size_t>::max() - bytes_ ? std::numeric_limits<std::size_t>::max()
                                                                     : bytes_ + bytes);
    }
    // Moves the part to another budget; past its limit MemoryExceeded and nothing moves.
    void Rebind(std::shared_ptr<MemoryBudget> budget) {
        if (budget == budget_) return;
        if (budget) budget->Take(bytes_);
        if (budget_) budget_->Give(bytes_);
        budget_ = std::move(budget);
    }
    std::size_t Bytes() const { return bytes_; }
    MemoryBudget* Budget() const { return budget_.get(); }

  private:
    std::shared_ptr<MemoryBudget> budget_;
    std::size_t bytes_ = 0;
};

// What the allocator spends on a heap block beside what was asked for.
constexpr std::size_t kBlockBytes = 16;

// Before one more element goes into v: a full vector's next room (twice its elements, as it
// grows by itself) is charged to share, then reserved, so that nothing past the budget is
// allocated.
template <class T>
void RoomForOne(std::vector<T>& v, BudgetShare& share) {
    if (v.size() < v.capacity()) return;
    const std::size_t more = std::max<std::size_t>(v.capacity(), 1);
    share.Add(more * sizeof(T) + (v.capacity() == 0 ? kBlockBytes : 0));
    v.reserve(v.capacity() + more);
}

}  // namespace swfplayer
