// Strings to numbers and numbers to strings, by version.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/swfplayer/avm1/Convert.h"
#include "platform/swfplayer/avm1/Heap.h"
#include "platform/swfplayer/avm1/String.h"

namespace swfplayer::avm1 {
namespace {

TEST(ConvertTest, StringsToNumbers) {
    Heap heap;
    Strings strings(heap);
    const struct {
        const char16_t* text;
        double version7, version4;  // NaN written as NAN
    } cases[] = {
        {u"12", 12, 12},        {u"  -3.5e2", -350, -350},
        {u"12 ", NAN, 12},      {u"0x1F", 31, 0},
        {u"0xFFFFFFFF", -1, 0},                      // hex is a 32-bit integer, from version 6
        {u"010", 8, 10},        {u"-010", -8, -10},  // octal-looking from version 6
        {u"089", 89, 89},       {u"1e", 1, 1},
        {u".5", 0.5, 0.5},      {u"", NAN, 0},
        {u"   ", NAN, 0},       {u"abc", NAN, 0},
        {u"12px", NAN, 12},     {u"inf", NAN, 0},
        {u"0x", NAN, 0},        {u"1.2.3x", NAN, 1.23},  // version 4: the number a string starts with
        {u" 010", 10, 10},      {u" 0x10", NAN, 0},      // no hex or octal after white space
    };
    for (const auto& c : cases) {
        String* s = strings.Make(c.text);
        for (const auto& [version, expected] : {std::pair{7, c.version7}, std::pair{4, c.version4}}) {
            const double got = StringToNumber(*s, version);
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(got)) << s->ToUtf8() << " in " << version << ": " << got;
            else
                EXPECT_EQ(got, expected) << s->ToUtf8() << " in " << version;
        }
    }
}

TEST(ConvertTest, NumbersToStrings) {
    const struct {
        double n;
        const char* text;
    } cases[] = {{0, "0"},
                 {-0.0, "0"},
                 {42, "42"},
                 {-7, "-7"},
                 {1.0 / 3, "0.333333333333333"},
                 {1e15, "1e+15"},
                 {123456789012345, "123456789012345"},
                 {1e21, "1e+21"},
                 {1.5e-7, "1.5e-7"},
                 {0.00001, "0.00001"},
                 {0.000001, "1e-6"},
                 {-0.0000123456789012345, "-0.0000123456789012345"},
                 {100, "100"},
                 {1234567890123456, "1.23456789012346e+15"},
                 {0.1 + 0.2, "0.3"},
                 // Ties of the exact digits round away from zero; a 5 that rounding to 16
                 // digits made does not.
                 {4096.000244140625, "4096.00024414063"},
                 {-2.384185791015625e-7, "-2.38418579101563e-7"},
                 {999999999999999.5, "1e+15"},
                 {8.626903632435095, "8.62690363243509"},
                 {NAN, "NaN"},
                 {INFINITY, "Infinity"},
                 {-INFINITY, "-Infinity"}};
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.n), c.text) << c.n;
    Heap heap;
    Strings strings(heap);
    EXPECT_EQ(NumberToString(strings, 17), strings.InternLatin1("17"));
    EXPECT_EQ(NumberToString(strings, 2.5)->ToUtf8(), "2.5");
}

}  // namespace
}  // namespace swfplayer::avm1
