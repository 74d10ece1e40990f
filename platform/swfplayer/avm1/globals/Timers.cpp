// setInterval, clearInterval, setTimeout and clearTimeout, and the timers the host runs.
#include "platform/swfplayer/avm1/globals/Timers.h"

#include <algorithm>
#include <cmath>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Arguments.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/avm1/globals/State.h"

namespace swfplayer::avm1 {

namespace {

// Timers a movie may keep at once: past this, new ones are refused (undefined).
constexpr std::size_t kMaxTimers = 10000;
// Timers looked through (for one by its id) for a unit of work.
constexpr std::size_t kTimersPerUnit = 16;
// Arguments a timer keeps for its calls.
constexpr std::size_t kMaxTimerArgs = 256;

bool IsFunction(const Value& v) {
    return v.IsObject() && v.o->Is(ObjectKind::Function);
}

// setInterval(function, ms, args...) and setInterval(object, "method", ms, args...).
Value Start(Interp& in, std::span<const Value> args, bool repeat) {
    Timers::Timer timer;
    timer.repeat = repeat;
    std::size_t next;
    if (IsFunction(Arg(args, 0))) {
        timer.target = args[0];
        next = 1;
    } else if (Arg(args, 0).IsObject() && args.size() >= 2) {
        timer.target = args[0];
        timer.method = in.Str().Intern(in.ToString(args[1]));
        next = 2;
    } else {
        return Value();
    }
    if (args.size() <= next) return Value();
    Timers& timers = TimersOf(in);
    if (timers.Count() >= kMaxTimers) return Value();
    double interval = in.ToNumber(args[next]);
    if (!(interval >= 1)) interval = 1;  // NaN, 0 and negatives: as often as the host runs them
    timer.interval = interval;
    timer.due = in.Host().Timer() + interval;
    const std::size_t extra = std::min(args.size() - next - 1, kMaxTimerArgs);
    timer.args.assign(args.begin() + next + 1, args.begin() + next + 1 + extra);
    return Value(static_cast<double>(timers.Add(std::move(timer))));
}

Value SetInterval(Interp& in, Value, std::span<const Value> args) {
    return Start(in, args, true);
}

Value SetTimeout(Interp& in, Value, std::span<const Value> args) {
    return Start(in, args, false);
}

Value Clear(Interp& in, Value, std::span<const Value> args) {
    if (!args.empty()) {
        const double id = in.ToNumber(args[0]);
        if (id >= 1 && id <= 0x7FFFFFFF && id == std::floor(id)) {
            in.Work(TimersOf(in).Count() / kTimersPerUnit);
            TimersOf(in).Remove(static_cast<std::int32_t>(id));
        }
    }
    return Value();
}

}  // namespace

std::int32_t Timers::Add(Timer timer) {
    timer.id = nextId_;
    nextId_ = nextId_ == 0x7FFFFFFF ? 1 : nextId_ + 1;
    timers_.push_back(std::move(timer));
    return timers_.back().id;
}

bool Timers::Remove(std::int32_t id) {
    const auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

double Timers::NextDue() const {
    double due = std::numeric_limits<double>::infinity();
    for (const Timer& t : timers_) due = std::min(due, t.due);
    return due;
}

std::size_t Timers::Run(Interp& in, double now) {
    // The timers due now, by due time and then by age; each looked up again before it
    // fires, since the ones before it may clear or add timers.
    std::vector<std::pair<double, std::int32_t>> due;
    for (const Timer& t : timers_)
        if (t.due <= now) due.emplace_back(t.due, t.id);
    std::sort(due.begin(), due.end());
    std::size_t fired = 0;
    for (const auto& [when, id] : due) {
        in.Spend(timers_.size() / kTimersPerUnit);  // the timer looked up among them all
        const auto it =
            std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
        if (it == timers_.end()) continue;
        // A copy on the running list (traced): the call may change or clear the timer.
        running_.push_back(*it);
        struct Pop {
            std::vector<Timer>& running;
            ~Pop() { running.pop_back(); }
        } pop{running_};
        const Timer& timer = running_.back();
        if (timer.repeat) {
            it->due = std::max(it->due + it->interval, now);
            if (it->due <= now) it->due = now + it->interval;
        } else {
            timers_.erase(it);
        }
        ++fired;
        try {
            if (timer.method)
                in.CallMethod(timer.target, timer.method, timer.args);
            else
                in.Call(timer.target, Value(), timer.args);
        } catch (const ScriptAbort& a) {
            in.Log(a.why + "; the interval's script was stopped");
        } catch (const ScriptThrow&) {
            in.Log("uncaught exception in an interval; the script was stopped");
        }
    }
    return fired;
}

void Timers::Trace(Tracer& tracer) const {
    for (const auto* list : {&timers_, &running_})
        for (const Timer& t : *list) {
            tracer.Mark(t.target);
            tracer.Mark(t.method);
            tracer.MarkAll(t.args);
        }
}

std::size_t Timers::Bytes() const {
    std::size_t n = timers_.capacity() * sizeof(Timer);
    for (const Timer& t : timers_) n += t.args.capacity() * sizeof(Value);
    return n;
}

Timers& TimersOf(Interp& in) {
    return BuiltinState::Of(in).timers;
}

void InstallTimers(Interp& in) {
    Object* global = in.Global();
    DefineMethod(in, global, "setInterval", SetInterval, property::kDontEnum, 250, 0);
    FunctionObject* clear = DefineMethod(in, global, "clearInterval", Clear, property::kDontEnum, 250, 1);
    DefineMethod(in, global, "setTimeout", SetTimeout, property::kDontEnum);
    // One function under both names.
    in.DefineOwn(global, in.Intern("clearTimeout"), Value(static_cast<Object*>(clear)), property::kDontEnum);
}

}  // namespace swfplayer::avm1
