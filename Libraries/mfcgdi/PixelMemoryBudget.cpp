/*
 * Counts large pixel blocks against a limit shared by several threads. Reserve charges the calling
 * thread's member before the memory exists, waiting if need be; Allocated then records the block's
 * address with its charge, or takes the charge back if there is no block; Released looks the
 * charge up and wakes the waiters. The state is shared by the budget, its members and the recorded
 * charges, so it outlives the budget while blocks are out. Where both locks are held, the charges'
 * mutex is taken before the state's.
 */
#include "Libraries/mfcgdi/PixelMemoryBudget.h"

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

struct PixelMemoryBudgetState {
    struct Holding {
        std::size_t bytes = 0;
        std::uint64_t since = 0;  // when it began holding: the smallest holds first
    };
    explicit PixelMemoryBudgetState(std::size_t bytes) : limit(bytes) {}

    std::mutex mutex;
    std::condition_variable room;
    // Never changes, so Limit() reads it without the mutex.
    const std::size_t limit;
    std::size_t held = 0;
    std::size_t peak = 0;
    bool refuse = false;
    // Reserve keeps a reference to its own entry while it waits, which a map leaves valid as other
    // members come and go.
    std::map<std::size_t, Holding> members;  // live members by id
    // Ids are not reused, so a block freed after its member ended cannot be credited to a later
    // one.
    std::size_t nextMember = 1;
    std::uint64_t nextSince = 1;
};

namespace {

using State = PixelMemoryBudgetState;

constexpr std::size_t kCountedBlock = std::size_t(1) << 20;

struct CurrentMember {
    std::shared_ptr<State> state;
    std::size_t id = 0;
};
thread_local CurrentMember current;

// The blocks members allocated, with whom they count for.
struct Charge {
    std::shared_ptr<State> state;
    std::size_t member;
    std::size_t bytes;
};
struct Charges {
    std::mutex mutex;
    std::unordered_map<BYTE*, Charge> blocks;
};
Charges& TheCharges() {
    static Charges* charges = new Charges;  // never destroyed: pictures may be freed at exit
    return *charges;
}

// Gives back what a member held (state's mutex held).
void Unhold(State& s, std::size_t member, std::size_t bytes) {
    const auto it = s.members.find(member);
    if (it == s.members.end()) return;  // ended: its blocks stopped counting then
    it->second.bytes -= bytes;
    s.held -= bytes;
    // All are woken, since each may wait for a different size and a change of first holder can
    // also let one through.
    s.room.notify_all();
}

bool HoldsFirst(const State& s, std::size_t member) {
    const State::Holding& me = s.members.at(member);
    // While nothing is held, since is 0 or left over from an earlier holding, so it must not be
    // compared.
    if (me.bytes == 0) return false;
    for (const auto& [id, other] : s.members)
        if (id != member && other.bytes > 0 && other.since < me.since) return false;
    return true;
}

// A number from a line "Name: value" of a /proc file, or 0.
std::uint64_t ProcValue(const char* file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    // The number stays in the file's unit: "VmData:  1234 kB" gives 1234, and the callers multiply
    // by 1024.
    while (std::getline(in, line))
        if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() && line[name.size()] == ':')
            return std::strtoull(line.c_str() + name.size() + 1, nullptr, 10);
    return 0;
}

std::uint64_t FileNumber(const std::string& path, bool& found) {
    std::ifstream in(path);
    std::string word;
    // A missing file and the word "max", which means no limit, both count as not found; a limit of
    // 0 is a real one.
    found = bool(in >> word) && !word.empty() && std::isdigit(static_cast<unsigned char>(word[0]));
    return found ? std::strtoull(word.c_str(), nullptr, 10) : 0;
}

// What the control groups above this process leave (cgroup v2), or the largest number.
std::uint64_t ControlGroupRoom() {
    std::uint64_t room = std::numeric_limits<std::uint64_t>::max();
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 3, "0::") != 0) continue;
        std::string group = line.substr(3);
        // A group "/a/b" is checked as /a/b, then /a, then the root, as a limit on any level binds
        // the process.
        for (;;) {
            const std::string folder = "/sys/fs/cgroup" + group;
            bool limited = false, counted = false;
            const std::uint64_t max = FileNumber(folder + "/memory.max", limited);
            const std::uint64_t used = FileNumber(folder + "/memory.current", counted);
            if (limited) room = std::min(room, max > used ? max - used : 0);
            if (group.empty() || group == "/") break;
            group.erase(group.rfind('/'));
        }
    }
    return room;
}

}  // namespace

PixelMemoryBudget::PixelMemoryBudget(std::size_t limit) : state_(std::make_shared<State>(limit)) {}

PixelMemoryBudget::~PixelMemoryBudget() = default;

std::size_t PixelMemoryBudget::Limit() const {
    return state_->limit;
}

std::size_t PixelMemoryBudget::Held() const {
    std::lock_guard lock(state_->mutex);
    return state_->held;
}

std::size_t PixelMemoryBudget::PeakHeld() const {
    std::lock_guard lock(state_->mutex);
    return state_->peak;
}

void PixelMemoryBudget::RefuseWaiting() {
    std::lock_guard lock(state_->mutex);
    // Stays set; a woken request that fits by now is still granted.
    state_->refuse = true;
    state_->room.notify_all();
}

PixelMemoryBudget::Member::Member(PixelMemoryBudget& budget) : state_(budget.state_) {
    {
        std::lock_guard lock(state_->mutex);
        id_ = state_->nextMember++;
        state_->members[id_];
    }
    current = {state_, id_};
}

PixelMemoryBudget::Member::~Member() {
    // Clears the membership of the thread running this, so a member must end on the thread that
    // made it.
    current = {};
    std::lock_guard lock(state_->mutex);
    const auto it = state_->members.find(id_);
    state_->held -= it->second.bytes;
    state_->members.erase(it);
    state_->room.notify_all();
}

std::size_t PixelMemoryBudget::DefaultLimit() {
    std::uint64_t room = ProcValue("/proc/meminfo", "MemAvailable") * 1024;
    // 0 means the line was not found, and is taken as no limit.
    if (room == 0) room = std::numeric_limits<std::uint64_t>::max();
    // Address space and data: what the process uses counts against them already.
    const std::pair<int, const char*> limits[] = {{RLIMIT_AS, "VmSize"}, {RLIMIT_DATA, "VmData"}};
    for (const auto& [resource, usage] : limits) {
        rlimit limit{};
        if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) continue;
        const std::uint64_t used = ProcValue("/proc/self/status", usage) * 1024;
        // With 16 GiB available and an address-space limit of 8 GiB, 2 of them used, room drops to
        // 6 GiB and the result is at most 3 GiB.
        room = std::min<std::uint64_t>(room, limit.rlim_cur > used ? limit.rlim_cur - used : 0);
    }
    room = std::min(room, ControlGroupRoom());
    // Half of it: the rest is for everything else a picture's work allocates.
    return std::size_t(std::min<std::uint64_t>(room / 2, std::numeric_limits<std::size_t>::max()));
}

namespace pixelmemory {

bool Reserve(std::size_t bytes) {
    if (!current.state || bytes < kCountedBlock) return true;
    State& s = *current.state;
    const std::size_t id = current.id;
    std::unique_lock lock(s.mutex);
    State::Holding& me = s.members.at(id);
    // Say the limit is 100, A holds 60 and B, who began later, 30. B asking for 20 waits, as 110
    // is over; A gets 20 at once and held goes to 110.
    const auto fits = [&] { return s.held + bytes <= s.limit || s.held == me.bytes || HoldsFirst(s, id); };
    while (!fits()) {
        if (s.refuse) return false;
        s.room.wait(lock);
    }
    // A member that gave everything back and starts again goes behind those still holding.
    if (me.bytes == 0) me.since = s.nextSince++;
    me.bytes += bytes;
    s.held += bytes;
    s.peak = std::max(s.peak, s.held);
    return true;
}

void Allocated(BYTE* memory, std::size_t bytes) {
    if (!current.state || bytes < kCountedBlock) return;
    if (!memory) {
        std::lock_guard lock(current.state->mutex);
        Unhold(*current.state, current.id, bytes);
        return;
    }
    Charges& charges = TheCharges();
    std::lock_guard lock(charges.mutex);
    try {
        charges.blocks.insert_or_assign(memory, Charge{current.state, current.id, bytes});
    } catch (...) {
        // Not counted, which only lets the others take more.
        std::lock_guard stateLock(current.state->mutex);
        Unhold(*current.state, current.id, bytes);
    }
}

void Released(BYTE* memory, std::size_t bytes,
              void (*dispose)(BYTE* memory, std::size_t bytes) noexcept) noexcept {
    // Stays without a state for blocks that were not counted, such as those of threads outside a
    // budget. Any thread may free a block: the charge names the member that allocated it.
    Charge charge;
    {
        Charges& charges = TheCharges();
        std::lock_guard lock(charges.mutex);
        const auto it = charges.blocks.find(memory);
        if (it != charges.blocks.end()) {
            charge = std::move(it->second);
            charges.blocks.erase(it);
        }
    }
    // Off the books first: once freed, the address may be another block's at once.
    dispose(memory, bytes);
    if (!charge.state) return;
    std::lock_guard lock(charge.state->mutex);
    Unhold(*charge.state, charge.member, charge.bytes);
}

}  // namespace pixelmemory
