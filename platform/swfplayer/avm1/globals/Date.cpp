// Flash Player 8's Date: the constructor (now, milliseconds, or year, month and the rest in
// local time), Date() as a function (the time now as text), Date.UTC, and the getters and
// setters in local time and UTC. Methods called on anything but a Date give undefined.
//
// Arguments end at the first undefined one: Date.UTC(2026, 1, undefined, 5) is February 1,
// and a setter without its first argument makes the date invalid. Setters leave an invalid
// date invalid. Times are not clipped to the ECMAScript range; fields that make a time
// beyond what the calendar names (about 270 million years) make an invalid date.
#include <algorithm>
#include <cmath>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Calendar.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/globals/Natives.h"

namespace swfplayer::avm1 {

namespace {

using namespace calendar;

enum Field { kYear, kMonth, kDate, kHours, kMinutes, kSeconds, kMs, kFieldCount };

enum Method : std::int32_t {
    kGetTime,
    kValueOf,
    kToString,
    kGetTimezoneOffset,
    kSetTime,
    // Getters and setters, local then UTC: the method plus kUtcBias is the UTC form.
    kGetFullYear,
    kGetYear,
    kGetMonth,
    kGetDate,
    kGetDay,
    kGetHours,
    kGetMinutes,
    kGetSeconds,
    kGetMilliseconds,
    kSetFullYear,
    kSetYear,
    kSetMonth,
    kSetDate,
    kSetHours,
    kSetMinutes,
    kSetSeconds,
    kSetMilliseconds,
    kUtcBias = 100,
};

struct Named {
    const char* name;
    std::int32_t method;
    int asnative;  // ASnative(103, n); -1 for none
};

constexpr Named kMethods[] = {
    {"getTime", kGetTime, 16},
    {"valueOf", kValueOf, -1},
    {"toString", kToString, 19},
    {"getTimezoneOffset", kGetTimezoneOffset, 18},
    {"setTime", kSetTime, 17},
    {"getFullYear", kGetFullYear, 0},
    {"getYear", kGetYear, 1},
    {"getMonth", kGetMonth, 2},
    {"getDate", kGetDate, 3},
    {"getDay", kGetDay, 4},
    {"getHours", kGetHours, 5},
    {"getMinutes", kGetMinutes, 6},
    {"getSeconds", kGetSeconds, 7},
    {"getMilliseconds", kGetMilliseconds, 8},
    {"setFullYear", kSetFullYear, 9},
    {"setYear", kSetYear, 20},
    {"setMonth", kSetMonth, 10},
    {"setDate", kSetDate, 11},
    {"setHours", kSetHours, 12},
    {"setMinutes", kSetMinutes, 13},
    {"setSeconds", kSetSeconds, 14},
    {"setMilliseconds", kSetMilliseconds, 15},
    {"getUTCFullYear", kUtcBias + kGetFullYear, 128},
    {"getUTCYear", kUtcBias + kGetYear, 129},
    {"getUTCMonth", kUtcBias + kGetMonth, 130},
    {"getUTCDate", kUtcBias + kGetDate, 131},
    {"getUTCDay", kUtcBias + kGetDay, 132},
    {"getUTCHours", kUtcBias + kGetHours, 133},
    {"getUTCMinutes", kUtcBias + kGetMinutes, 134},
    {"getUTCSeconds", kUtcBias + kGetSeconds, 135},
    {"getUTCMilliseconds", kUtcBias + kGetMilliseconds, 136},
    {"setUTCFullYear", kUtcBias + kSetFullYear, 137},
    {"setUTCMonth", kUtcBias + kSetMonth, 138},
    {"setUTCDate", kUtcBias + kSetDate, 139},
    {"setUTCHours", kUtcBias + kSetHours, 140},
    {"setUTCMinutes", kUtcBias + kSetMinutes, 141},
    {"setUTCSeconds", kUtcBias + kSetSeconds, 142},
    {"setUTCMilliseconds", kUtcBias + kSetMilliseconds, 143},
};

// The arguments up to the first undefined one.
std::size_t Given(std::span<const Value> args) {
    std::size_t n = 0;
    while (n < args.size() && !args[n].IsUndefined()) ++n;
    return n;
}

// A number argument as the calendar takes it: toward zero, NaN and infinities kept.
double Whole(Interp& in, const Value& v) {
    return std::trunc(in.ToNumber(v));
}

// Years 0 to 99 (and below) given to the constructor and Date.UTC are 1900 and on.
double FullYear(double year) {
    return year < 100 ? year + 1900 : year;
}

// The time of fields given from the second argument on, the others at their start.
double TimeOfFields(Interp& in, std::span<const Value> args, std::size_t given) {
    double f[kFieldCount] = {0, 0, 1, 0, 0, 0, 0};
    // Arguments past the milliseconds are converted all the same (their valueOf runs).
    for (std::size_t i = 0; i < given; ++i) {
        const double v = Whole(in, args[i]);
        if (i < kFieldCount) f[i] = v;
    }
    double t = MakeDate(MakeDay(FullYear(f[kYear]), f[kMonth], f[kDate]),
                        MakeTime(f[kHours], f[kMinutes], f[kSeconds], f[kMs]));
    const bool infiniteField =
        std::any_of(f + kDate, f + kFieldCount, [](double v) { return std::isinf(v); });
    if (infiniteField && std::isfinite(f[kYear]) && std::isfinite(f[kMonth])) {
        // An infinite day or time field sums as numbers do: an infinity is kept (infinities
        // of both signs make NaN).
        const double day = MakeDay(FullYear(f[kYear]), f[kMonth], 1) - 1 + f[kDate];
        t = day * calendar::kMsPerDay + f[kHours] * 3600000.0 + f[kMinutes] * 60000.0 + f[kSeconds] * 1000.0 +
            f[kMs];
        if (std::isinf(t)) return t;
    }
    return Valid(t) ? t : NAN;
}

// A local time looked up in the zone's rules (loaded once) takes a few tenths of a
// microsecond, as long as some forty actions.
constexpr std::uint64_t kLocalTimeUnits = 40;
// Utc takes three lookups, a setter one more for the fields it keeps.
constexpr std::uint64_t kUtcLookups = 3;

String* Text(Interp& in, double t) {
    in.Work(kLocalTimeUnits);
    return in.Str().MakeLatin1(Format(t));
}

Object* Allocate(Interp& in, Object* proto) {
    return in.GetHeap().Make<DateObject>(proto, NAN);
}

// Called as a function, on a Date or not, it only gives the time now as text and changes
// nothing; `new` (or a subclass's super()) sets the Date it made.
Value Construct(Interp& in, Value self, std::span<const Value> args) {
    const bool constructing = self.IsObject() && self.o == in.Constructing() && self.o->Is(ObjectKind::Date);
    if (!constructing) return Value(Text(in, Now()));
    auto* date = static_cast<DateObject*>(self.o);
    const std::size_t given = Given(args);
    if (given == 0)
        date->time = Now();
    else if (given == 1)
        date->time = in.ToNumber(args[0]);
    else {
        const double local = TimeOfFields(in, args, given);
        in.Work(kUtcLookups * kLocalTimeUnits);
        date->time = calendar::Utc(local);
    }
    return self;
}

Value DateUtc(Interp& in, Value, std::span<const Value> args) {
    const std::size_t given = Given(args);
    if (given < 2) return Value();
    return Value(TimeOfFields(in, args, given));
}

double Get(double t, std::int32_t method) {
    if (!Valid(t)) return NAN;
    const bool utc = method >= kUtcBias;
    const Fields f = Split(utc ? t : LocalTime(t));
    switch (utc ? method - kUtcBias : method) {
        case kGetFullYear:
            return f.year;
        case kGetYear:
            return f.year - 1900;
        case kGetMonth:
            return f.month;
        case kGetDate:
            return f.date;
        case kGetDay:
            return f.weekday;
        case kGetHours:
            return f.hours;
        case kGetMinutes:
            return f.minutes;
        case kGetSeconds:
            return f.seconds;
        default:
            return f.ms;
    }
}

double Set(Interp& in, double t, std::int32_t method, std::span<const Value> args) {
    const bool utc = method >= kUtcBias;
    const std::int32_t kind = utc ? method - kUtcBias : method;
    static constexpr Field kFirst[] = {kYear, kYear, kMonth, kDate, kHours, kMinutes, kSeconds, kMs};
    const Field first = kFirst[kind - kSetFullYear];
    // The date setters take fields up to the day, the time setters up to the milliseconds.
    const std::size_t most = first <= kDate ? kDate + 1 - first : kFieldCount - first;
    const std::size_t all = Given(args), given = std::min(all, most);
    double values[kFieldCount];
    for (std::size_t i = 0; i < all; ++i) {
        const double v = in.ToNumber(args[i]);
        if (i < given) values[i] = v;
    }
    if (given == 0 || !Valid(t)) return NAN;
    // setYear: 0 to 99 are 1900 to 1999.
    if (kind == kSetYear && values[0] >= 0 && values[0] <= 99) values[0] += 1900;
    const Fields now = Split(utc ? t : LocalTime(t));
    double f[kFieldCount] = {now.year, now.month, now.date, now.hours, now.minutes, now.seconds, now.ms};
    for (std::size_t i = 0; i < given; ++i) f[first + i] = std::trunc(values[i]);
    const double local = MakeDate(MakeDay(f[kYear], f[kMonth], f[kDate]),
                                  MakeTime(f[kHours], f[kMinutes], f[kSeconds], f[kMs]));
    const double result = utc ? local : calendar::Utc(local);
    return Valid(result) ? result : NAN;
}

Value Method(Interp& in, Value self, std::span<const Value> args) {
    if (!self.IsObject() || !self.o->Is(ObjectKind::Date)) return Value();
    auto* date = static_cast<DateObject*>(self.o);
    const std::int32_t method = in.NativeData();
    switch (method) {
        case kGetTime:
        case kValueOf:
            return Value(date->time);
        case kToString:
            return Value(Text(in, date->time));
        case kGetTimezoneOffset:
            in.Work(kLocalTimeUnits);
            return Value(Valid(date->time) ? -LocalOffset(date->time) / 60000 : NAN);
        case kSetTime:
            // The constructor keeps an infinite time; setTime makes it invalid.
            date->time = Given(args) == 0 ? NAN : Whole(in, args[0]);
            if (std::isinf(date->time)) date->time = NAN;
            return Value(date->time);
        default:
            break;
    }
    const std::int32_t kind = method >= kUtcBias ? method - kUtcBias : method;
    if (method < kUtcBias)
        in.Work(kind < kSetFullYear ? kLocalTimeUnits : (kUtcLookups + 1) * kLocalTimeUnits);
    if (kind < kSetFullYear) return Value(Get(date->time, method));
    date->time = Set(in, date->time, method, args);
    return Value(date->time);
}

}  // namespace

void InstallDate(Interp& in) {
    using namespace property;
    FunctionObject* ctor = in.NewNative(Construct);
    ctor->allocate = Allocate;
    Object* proto = in.NewObject();
    // Flash's numbers for ASnative: 103, then the method's (the UTC forms from 128).
    constexpr int kCategory = 103, kUtcIndex = 257;
    for (const Named& m : kMethods) {
        in.DefineOwn(proto, in.Intern(m.name), Value(in.NewNative(Method, m.method)), kBuiltinMethod);
        if (m.asnative >= 0) RegisterNative(in, kCategory, m.asnative, Method, m.method);
    }
    in.DefineOwn(proto, in.N().constructor, Value(ctor), kDontEnum);
    in.DefineOwn(ctor, in.N().prototype, Value(proto), kDontEnum | kDontDelete);
    in.DefineOwn(ctor, in.Intern("UTC"), Value(in.NewNative(DateUtc)), kBuiltinMethod);
    RegisterNative(in, kCategory, kUtcIndex, DateUtc);
    in.DefineOwn(in.Global(), in.Intern("Date"), Value(ctor), kDontEnum);
}

}  // namespace swfplayer::avm1
