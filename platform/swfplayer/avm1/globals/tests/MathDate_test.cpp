// Math and Date natives called from C++: what the script tables can't show (the host's
// random numbers, times at the ends of the range).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/tests/StubHost.h"

namespace swfplayer::avm1 {
namespace {

class MathDate : public ::testing::Test {
  protected:
    MathDate() : in(host) {
        setenv("TZ", "UTC", 1);
        InstallMath(in);
        InstallDate(in);
        in.StartTick(1);
    }
    Value Global(const char* name) { return in.GetMember(Value(in.Global()), in.Intern(name)); }
    Value Method(const Value& self, const char* name, std::vector<Value> args = {}) {
        return in.CallMethod(self, in.Intern(name), args);
    }
    Value NewDate(std::vector<Value> args) { return in.Construct(Global("Date"), args); }
    std::string Text(const Value& v) { return in.ToString(v)->ToUtf8(); }

    StubHost host;
    Interp in;
};

TEST_F(MathDate, RandomComesFromTheHost) {
    StubHost same;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Method(Global("Math"), "random").n, same.Random());
}

TEST_F(MathDate, TimesAtTheEndsOfTheRangeStayNumbers) {
    const double huge = 1e308;
    struct Case {
        std::vector<Value> args;
        const char* text;
    };
    const Case cases[] = {
        {{Value(huge), Value(0)}, "Invalid Date"},
        {{Value(2026), Value(-1e18)}, "Invalid Date"},
        {{Value(2026), Value(0), Value(huge)}, "Invalid Date"},
        {{Value(2026), Value(0), Value(1), Value(-huge)}, "Invalid Date"},
        {{Value(8.64e18)}, "Tue Sep 13 00:00:00 GMT+0000 273792670"},
        {{Value(-8.64e18)}, "Sat Apr 20 00:00:00 GMT+0000 -273788731"},
        {{Value(8.7e18)}, "Invalid Date"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(NewDate(c.args)), c.text) << c.args[0].n;

    const Value d = NewDate({Value(2026), Value(0)});
    for (const char* setter :
         {"setFullYear", "setMonth", "setDate", "setHours", "setUTCMinutes", "setMilliseconds"}) {
        Method(d, "setTime", {Value(0)});
        EXPECT_TRUE(std::isnan(Method(d, setter, {Value(huge), Value(huge)}).n)) << setter;
        EXPECT_TRUE(std::isnan(Method(d, "getDay").n)) << setter;
    }
    EXPECT_TRUE(Method(Global("Date"), "UTC", {Value(-huge), Value(huge)}).IsNumber());
}

}  // namespace
}  // namespace swfplayer::avm1
