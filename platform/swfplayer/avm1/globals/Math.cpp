// Flash Player 8's Math: its constants (read-only) and functions. Arguments left out are
// NaN whatever the version (an undefined given is converted as the version converts it);
// every function converts its first two arguments; max and min compare those only; round is
// floor(x + 0.5); random comes from the host (its arguments converted all the same).
#include <cmath>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/globals/Natives.h"

namespace swfplayer::avm1 {

namespace {

enum Function : std::int32_t {
    kAbs,
    kAcos,
    kAsin,
    kAtan,
    kCeil,
    kCos,
    kExp,
    kFloor,
    kLog,
    kRound,
    kSin,
    kSqrt,
    kTan,  // one argument
    kAtan2,
    kPow,
    kMax,
    kMin,
    kRandom,
};

struct Named {
    const char* name;
    std::int32_t function;
};

constexpr Named kFunctions[] = {
    {"abs", kAbs},     {"min", kMin},       {"max", kMax},     {"sin", kSin},   {"cos", kCos},
    {"atan2", kAtan2}, {"tan", kTan},       {"exp", kExp},     {"log", kLog},   {"sqrt", kSqrt},
    {"round", kRound}, {"random", kRandom}, {"floor", kFloor}, {"ceil", kCeil}, {"atan", kAtan},
    {"asin", kAsin},   {"acos", kAcos},     {"pow", kPow},
};

struct Constant {
    const char* name;
    double value;
};

constexpr Constant kConstants[] = {
    {"E", 2.718281828459045},        {"LN10", 2.302585092994046},   {"LN2", 0.6931471805599453},
    {"LOG10E", 0.4342944819032518},  {"LOG2E", 1.4426950408889634}, {"PI", 3.141592653589793},
    {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
};

double Arg(Interp& in, std::span<const Value> args, std::size_t i) {
    return i < args.size() ? in.ToNumber(args[i]) : NAN;
}

double One(std::int32_t function, double x) {
    switch (function) {
        case kAbs:
            return std::fabs(x);
        case kAcos:
            return std::acos(x);
        case kAsin:
            return std::asin(x);
        case kAtan:
            return std::atan(x);
        case kCeil:
            return std::ceil(x);
        case kCos:
            return std::cos(x);
        case kExp:
            return std::exp(x);
        case kFloor:
            return std::floor(x);
        case kLog:
            return std::log(x);
        case kRound:
            return std::floor(x + 0.5);
        case kSin:
            return std::sin(x);
        case kSqrt:
            return std::sqrt(x);
        default:
            return std::tan(x);
    }
}

// max and min of two, -0 below +0.
double Max(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return NAN;
    if (a == b) return std::signbit(a) ? b : a;
    return a > b ? a : b;
}

double Min(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return NAN;
    if (a == b) return std::signbit(a) ? a : b;
    return a < b ? a : b;
}

Value Call(Interp& in, Value, std::span<const Value> args) {
    const std::int32_t function = in.NativeData();
    switch (function) {
        case kMax:
        case kMin:
            if (args.empty()) return Value(function == kMax ? -INFINITY : INFINITY);
            break;
        default:
            break;
    }
    // Every function converts its first two arguments, in order, whether it uses the
    // second or not (their valueOf runs).
    const double a = Arg(in, args, 0);
    const double b = Arg(in, args, 1);
    if (function == kRandom) return Value(in.Host().Random());
    if (function < kAtan2) return Value(One(function, a));
    switch (function) {
        case kAtan2:
            return Value(std::atan2(a, b));
        case kPow:
            // An infinite base to a power with a fraction is NaN.
            if (std::isinf(a) && std::isfinite(b) && b != std::trunc(b)) return Value(NAN);
            return Value(std::pow(a, b));
        case kMax:
            return Value(Max(a, b));
        default:
            return Value(Min(a, b));
    }
}

}  // namespace

void InstallMath(Interp& in) {
    using namespace property;
    Object* math = in.NewObject();
    for (const Constant& c : kConstants)
        in.DefineOwn(math, in.Intern(c.name), Value(c.value), kDontEnum | kDontDelete | kReadOnly);
    // In Flash's order: ASnative(200, n) is the table's nth function.
    for (int i = 0; i < int(std::size(kFunctions)); ++i) {
        const Named& f = kFunctions[i];
        in.DefineOwn(math, in.Intern(f.name), Value(in.NewNative(Call, f.function)), kBuiltinMethod);
        RegisterNative(in, 200, i, Call, f.function);
    }
    in.DefineOwn(in.Global(), in.Intern("Math"), Value(math), kDontEnum);
}

}  // namespace swfplayer::avm1
