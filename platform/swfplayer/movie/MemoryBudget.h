#pragma once
// What one movie makes outside its scripts' heap, against one limit: the movie as read (its
// bytes, what its tags make), display objects and their names, what scripts draw, text and
// its layout, decoded sounds, XML text, connections, decoded pictures. A movie, its levels
// and the movies loaded into its clips share one budget (the player's). What can be made
// again (decoded pictures) is held in caches the budget knows: a charge that would pass the
// limit first has them let go of what they hold, the least recently used first. A charge
// past the limit even so takes nothing and throws MemoryExceeded, a std::bad_alloc: whatever
// stops the movie on a failed allocation stops it on this too. Bytes are estimates of what
// the holders allocate, their containers' spare room included.

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// A holder of what it can make again when asked (a movie's decoded pictures), charged to a
// budget that may have it let some go.
class BudgetCache {
  public:
    // The use (MemoryBudget::NextUse) of what it would let go first; 0 when it has nothing it
    // may let go now. Unless evenInUse, what the frame being drawn has used stays.
    virtual std::uint64_t OldestUse(bool evenInUse) const = 0;
    // Lets that go, its part given back to the budget.
    virtual void LetOldestGo(bool evenInUse) = 0;
    // Bytes its part holds.
    virtual std::size_t CachedBytes() const = 0;

  protected:
    ~BudgetCache() = default;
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

    // Takes bytes, the caches letting go what they must; past the limit even so nothing is
    // taken, the budget is spent and MemoryExceeded is thrown.
    void Take(std::size_t bytes) {
        if (bytes > Room() && !MakeRoom(bytes, true)) {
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

    // Bytes it can take without any cache letting go.
    std::size_t Room() const { return limit_ - std::min(used_, limit_); }
    // Has the caches let go of what they hold, the least recently used first, until bytes
    // fit; whether they do. Unless evenInUse, what frames being drawn use stays.
    bool MakeRoom(std::size_t bytes, bool evenInUse) {
        if (making_) return bytes <= Room();  // a cache letting go charges nothing more
        making_ = true;
        while (bytes > Room()) {
            BudgetCache* oldest = nullptr;
            std::uint64_t oldestUse = 0;
            for (BudgetCache* cache : caches_) {
                const std::uint64_t use = cache->OldestUse(evenInUse);
                if (use != 0 && (!oldest || use < oldestUse)) {
                    oldest = cache;
                    oldestUse = use;
                }
            }
            if (!oldest) break;
            oldest->LetOldestGo(evenInUse);
        }
        making_ = false;
        return bytes <= Room();
    }
    // Caches register for as long as they live.
    void AddCache(BudgetCache& cache) { caches_.push_back(&cache); }
    void RemoveCache(BudgetCache& cache) { std::erase(caches_, &cache); }
    // What the caches hold: bytes that could be made room for.
    std::size_t CachedBytes() const {
        std::size_t bytes = 0;
        for (const BudgetCache* cache : caches_) bytes += cache->CachedBytes();
        return bytes;
    }
    // Numbers the uses of what caches hold, in order, across them all.
    std::uint64_t NextUse() { return ++uses_; }
    // Drawing a frame of the movies that share it begins: what a movie not drawn since (a
    // hidden level) used in its last frame is no longer in use.
    void NewFrame() { ++frames_; }
    std::uint64_t Frame() const { return frames_; }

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
    std::vector<BudgetCache*> caches_;
    std::uint64_t uses_ = 0;
    std::uint64_t frames_ = 0;
    bool making_ = false;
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
    // A part of the same budget, holding nothing yet.
    BudgetShare Another() const { return BudgetShare(budget_); }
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
